/*
 * Brings up the engine's services in dependency order, runs the frame, swaps scenes and works out
 * how long the window loop may wait. A scene change made outside a frame happens at once, while
 * one requested during a frame is parked in pendingLoad_ until runFrame's last phase. Wake-up
 * wishes live for one frame: runFrame clears them, code run by the frame lowers them, and
 * nextFrame() reads the result afterwards.
 */
#include "platform/engine/engine.h"

#include <chrono>
#include <cstdlib>
#include <limits>

#include "platform/content/content.h"
#include "platform/register.h"
#include "platform/services/services.h"
#include "platform/settings/settings.h"
#include "platform/tween/tweens.h"

namespace pp {

namespace {
// A frame longer than this many physics steps drops the backlog instead of spiralling.
constexpr int kMaxStepsPerFrame = 8;
} // namespace

// A variable that is set but empty counts as unset. XDG_DATA_HOME=/data gives /data/pocketphone;
// with only HOME=/home/u the result is /home/u/.local/share/pocketphone; with neither, a folder
// under the working directory.
std::filesystem::path defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "pocketphone";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "pocketphone";
    return std::filesystem::current_path() / "pocketphone-data";
}

std::filesystem::path defaultContentDir() {
    return std::filesystem::path(POCKETPHONE_SOURCE_DIR) / "content";
}

// Members initialise in the order engine.h declares them, so clock_ must stay declared before
// journal_, and journal_ before log_.
Engine::Engine(EngineOptions options)
    : options_(std::move(options)), journal_(clock_), log_(journal_), sequences_(clock_) {
    log_.setQuiet(options_.quietLog);
    log_.setVerbose(options_.verboseLog);
    // Resolved into options_ itself, so options() reports the folders really in use.
    if (options_.contentDir.empty()) options_.contentDir = defaultContentDir();
    if (options_.dataDir.empty()) options_.dataDir = defaultDataDir();
    // The optional is tested, not its value, so a seed of 0 still counts as given.
    random_.reseed(
        options_.seed ? *options_.seed
                      : std::uint64_t(std::chrono::system_clock::now().time_since_epoch().count()));

    registerPlatformTypes(registry_);
    // Content receives the engine while settings_, services_, tweens_ and scene_ are still null.
    content_ = std::make_unique<Content>(*this, options_.contentDir);
    {
        // Errors are logged and start-up goes on: a rejected entry costs only its own setting.
        std::vector<ContentError> errors;
        if (content_->exists("project.json")) {
            if (auto j = content_->readJson("project.json", errors))
                project_ = parseProject(*j, "project.json", errors);
        } else {
            log_.line("project.json: not found in " + options_.contentDir.string() +
                      "; using defaults");
        }
        for (auto& e : errors)
            log_.line(e.text());
    }
    clock_.setFixedStep(project_.fixedStep);

    // an empty folder asks the store for memory only
    settings_ = std::make_unique<Settings>(options_.memoryStore ? std::filesystem::path()
                                                                : options_.dataDir,
                                           [this](const std::string& l) { log_.line(l); });

    // Built after project.json is parsed, since applicationId comes from it, and after settings_,
    // which the services take by reference.
    ServicesOptions so;
    so.remoteConfigJson =
        content_->exists("remote-config.json") ? content_->readText("remote-config.json") : "";
    so.remoteOverrides = options_.remoteOverrides;
    so.adsAvailable = options_.adsAvailable;
    so.deviceLanguage = options_.deviceLanguage;
    so.applicationId = project_.build.applicationId;
    so.windowRunning = !options_.headless;
    so.stringsDir = content_->dir() / "strings";
    so.audio.contentDir = options_.contentDir.string();
    // headless runs (tests, the console, CI) need no sound card
    if (options_.headless) so.audio.driver = "dummy";
    services_ = std::make_unique<Services>(journal_, log_, *settings_, clock_, so);

    tweens_ = std::make_unique<Tweens>(clock_);
    scene_ = std::make_unique<Scene>(*this);
}

// Settings are committed last, so values changed by hooks during the teardown are included.
Engine::~Engine() {
    // the scene goes first, while everything its destroyed() hooks may use still exists
    scene_->clearAll();
    sequences_.clear();
    systems_.clear();
    if (settings_) settings_->commitFrame();
}

// Within each phase, systems run in the order they were added. Not to be called from a system's
// own phase method: push_back may invalidate the loop that is running.
void Engine::addSystem(std::unique_ptr<EngineSystem> system) {
    systems_.push_back(std::move(system));
}

bool Engine::loadStartScene() {
    return loadSceneNow(options_.startScene.empty() ? project_.startScene : options_.startScene);
}

bool Engine::loadSceneNow(const std::string& name) {
    // hooks and sequences of the scene being replaced would run on deleted objects
    if (inFrame_ || loading_) {
        log_.line("scene \"" + name + "\": not loaded now, since a " +
                  (loading_ ? "scene load" : "frame") +
                  " is running (requestSceneLoad loads it at the end of the frame)");
        return false;
    }
    return loadScene(name);
}

// The prototype is looked up before anything is torn down, so an unknown name leaves the current
// scene untouched.
bool Engine::loadScene(const std::string& name) {
    const ScenePrototype* proto = content_->scene(name);
    if (!proto) {
        log_.line("scene \"" + name + "\" could not be loaded; the current scene stays");
        return false;
    }
    journal_.add("scene", "load", {{"name", name}});
    // Makes loadSceneNow() refuse when a hook calls it while the scene is being replaced.
    loading_ = true;
    scene_->replaceWith(name, proto->roots); // reaps the unloaded objects' sequences and tweens
    loading_ = false;
    return true;
}

// One slot, so the last request before the end of the frame wins. The name is checked only when
// the load runs.
void Engine::requestSceneLoad(std::string name) {
    pendingLoad_ = std::move(name);
}

// The earliest wake wins: at game time 10, wakeIn(5) then wakeIn(2) leaves 12. A negative delay
// counts as now.
void Engine::wakeIn(double seconds, bool realTime) {
    double& at = realTime ? wakeReal_ : wakeGame_;
    at = std::min(at, (realTime ? clock_.realTime() : clock_.gameTime()) + std::max(0.0, seconds));
}

NextFrame Engine::nextFrame() const {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    NextFrame next;
    SequenceRunner::Wakes w = sequences_.wakes();
    next.soon = nextSoon_ || w.nextFrame || tweens_->size() > 0 || services_->wantFrames();
    const double gameAt = std::min(w.gameAt, wakeGame_), realAt = std::min(w.realAt, wakeReal_);
    const float scale = clock_.timeScale();
    // Game seconds become real ones: a wake 3 game seconds away at time scale 0.5 is 6 real
    // seconds away. At scale 0 game time stands still, so the wake never comes, and the test also
    // avoids dividing by zero.
    const double game =
        gameAt == kNever || scale <= 0 ? kNever : (gameAt - clock_.gameTime()) / scale;
    next.inSeconds = std::max(0.0, std::min(game, realAt - clock_.realTime()));
    return next;
}

void Engine::runFrame(float realSeconds) {
    inFrame_ = true;
    nextSoon_ = false;
    // Must precede every hook: a wish left from the last frame would keep the loop awake, and a
    // later reset would lose this frame's.
    wakeGame_ = wakeReal_ = std::numeric_limits<double>::infinity();
    // 1. input and services
    clock_.beginFrame(realSeconds);
    input_.beginFrame();
    services_->frame();

    // 2. fixed steps
    const float step = clock_.fixedStep();
    // The remainder carries over: with a step of 0.02, a frame of 0.05 runs two steps and leaves
    // about 0.01. The small tolerance below keeps rounding from delaying a step that is due.
    fixedAccumulator_ += clock_.deltaTime();
    int steps = 0;
    while (fixedAccumulator_ + 1e-7 >= step && steps < kMaxStepsPerFrame) {
        for (auto& s : systems_)
            s->fixedStep(step);
        fixedAccumulator_ -= step;
        ++steps;
    }
    // With a step of 0.02, a frame of 0.5 runs 8 steps (0.16) and drops the other 0.34. A
    // remainder of one step or less is kept.
    if (steps == kMaxStepsPerFrame && fixedAccumulator_ > step) fixedAccumulator_ = 0;

    // 3. pointer events
    for (auto& s : systems_)
        s->pointerEvents();
    // 4-5. start and frame hooks
    scene_->runStartHooks();
    scene_->runFrameHooks();
    // 6. sequences
    sequences_.resumeDue();
    // 7. tweens
    tweens_->advance();
    // 8. late work
    scene_->runLateHooks();
    for (auto& s : systems_)
        s->lateWork();
    // 9. render
    // (a render system draws headless only when asked: renderRequested())
    for (auto& s : systems_)
        s->render();
    // Cleared only after every system has rendered, so all of them see the same request.
    renderRequested_ = false;

    // 10. end of frame
    scene_->processDestructions(); // reaps the sequences and tweens of what it deletes
    sequences_.dropFinished();
    tweens_->reapDead();
    if (pendingLoad_) {
        // The slot is emptied before loading, so a request made by the new scene's hooks survives
        // until the next frame. loadSceneNow() would refuse here, as inFrame_ is still true.
        std::string name = std::move(*pendingLoad_);
        pendingLoad_.reset();
        loadScene(name);
    }
    // After the scene load, so settings changed while the old scene unloads are committed in this
    // frame.
    settings_->commitFrame();
    inFrame_ = false;
}

// A component claiming again still gets true. The key is typeid(c), which singleton<T>() looks up
// with typeid(T), so T must be the exact type and not a base.
bool Engine::claimSingleton(Component& c) {
    auto& slot = singletons_[typeid(c)];
    if (Component* live = slot.get(); live && live != &c) return false;
    slot = Ref<Component>(&c);
    return true;
}

nlohmann::json Engine::processValuesJson() const {
    nlohmann::json out = nlohmann::json::object();
    for (auto& [type, pv] : processValues_)
        if (pv.type) out[pv.type->name] = pv.type->writeFields(pv.value.get(), registry_);
    return out;
}

} // namespace pp
