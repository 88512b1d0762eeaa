// Engine: owns every engine service for one run of the game and runs the frame.
//
// [SECTION] The frame — the one fixed order, carried out by runFrame():
//   1. Input: this frame's pointer, touches and keys (window events or console commands);
//      services tick (a publisher's delayed reports arrive here).
//   2. Fixed steps: as many physics steps (2D and 3D) as accumulated game time asks for,
//      each followed by its contact and trigger callbacks (systems' fixedStep).
//   3. Pointer events: interface elements first (top-most that catches the pointer), then
//      colliders (systems' pointerEvents).
//   4. started() of components that have not started yet.
//   5. frame() of every enabled component on an active object, in hierarchy order.
//   6. Sequences resume (waits that are due).
//   7. Tweens advance.
//   8. Late work: late() hooks, then layout and animators (systems' lateWork).
//   9. Render (systems' render; headless only when a screenshot is asked for).
//  10. End of frame: destructions, then a requested scene load; stored settings commit.
//
// Ownership: the engine owns the scene, the content cache, the registry and the services;
// they live as long as it does. One engine per process in the game; tests make several.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/project.h"
#include "platform/input/input.h"
#include "platform/random/random.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"
#include "platform/scene/sequence.h"
#include "platform/services/journal.h"
#include "platform/time/clock.h"

namespace pp {

class Content;
class Settings;
class Tweens;
struct Services;

/// A part of the engine that joins the frame at fixed points (physics, presentation).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void fixedStep(float /*seconds*/) {} // phase 2
    virtual void pointerEvents() {}              // phase 3
    virtual void lateWork() {}                   // phase 8
    virtual void render() {}                     // phase 9
    /// An object's destruction was requested: it leaves the system at once.
    virtual void objectLeaving(GameObject&) {}
    /// A component's own destruction was requested (its object stays): it leaves at once.
    virtual void componentLeaving(Component&) {}
    virtual void layerChanged(GameObject&) {}
    /// The scene is about to be replaced (after objectLeaving for each destroyed object).
    virtual void sceneUnloading() {}
};

/// When the next frame is wanted (Engine::nextFrame).
struct NextFrame {
    bool soon = false;    // at the display's pace
    double inSeconds = 0; // otherwise: real seconds until something is scheduled
};

/// How the engine starts. Every field has its default.
struct EngineOptions {
    std::filesystem::path contentDir;         // default: the source tree's content/
    std::filesystem::path dataDir;            // default: $XDG_DATA_HOME/pocketphone
    std::optional<std::uint64_t> seed;        // default: from the clock
    Vec2i screen{1080, 1920};                 // logical phone screen, pixels
    Vec2i safeArea{0, 0};                     // notch insets, pixels: top (x), bottom (y)
    bool headless = true;                     // no window
    std::string deviceLanguage;               // override of the system's; "" = system
    std::vector<std::string> remoteOverrides; // "KEY=VALUE"
    bool adsAvailable = true;                 // rewarded videos on the desktop stand-in
    bool quietLog = false;                    // log to the journal only (tests)
    bool verboseLog = false;                  // debug lines on stderr too (--verbose)
    bool memoryStore = false;                 // settings in memory, nothing on disk (tools)
    std::string startScene;                   // "" = the project's start scene
};

/// Where stored settings live when --data-dir is not given.
std::filesystem::path defaultDataDir();
/// The content folder when --content is not given: the source tree's content/.
std::filesystem::path defaultContentDir();

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// Loads the start scene now (once, at start-up). False if it could not be loaded.
    bool loadStartScene();
    /// One frame of `realSeconds` (see the frame order above).
    void runFrame(float realSeconds);
    /// Loads a scene by name at the end of this frame.
    void requestSceneLoad(std::string name);
    /// Loads a scene by name now (start-up and tests only). Refused with a log line during
    /// a frame or a scene load: use requestSceneLoad() there.
    bool loadSceneNow(const std::string& name);

    const EngineOptions& options() const { return options_; }
    const ProjectSettings& project() const { return project_; }
    Clock& clock() { return clock_; }
    Random& random() { return random_; }
    Registry& registry() { return registry_; }
    Scene& scene() { return *scene_; }
    Content& content() { return *content_; }
    SequenceRunner& sequences() { return sequences_; }
    Tweens& tweens() { return *tweens_; }
    Settings& settings() { return *settings_; }
    Services& services() { return *services_; }
    Journal& journal() { return journal_; }
    Log& log() { return log_; }
    Input& input() { return input_; }
    ObjectId nextObjectId() { return ++lastObjectId_; }

    void addSystem(std::unique_ptr<EngineSystem> system);
    const std::vector<std::unique_ptr<EngineSystem>>& systems() const { return systems_; }
    /// The added system of type S (physics, presentation), or nullptr.
    template <class S> S* system() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<S*>(s.get())) return t;
        return nullptr;
    }
    /// Set for the frame when a headless render is wanted (screenshots).
    void requestRender() { renderRequested_ = true; }
    bool renderRequested() const { return renderRequested_; }

    // ---- when the next frame is wanted (the window loop waits for input or for it) ----
    /// Something keeps moving (a drawing that changed, an awake body, a playing animator,
    /// live particles): the next frame is wanted at the display's pace. Said during a frame.
    void wantNextFrame() { nextSoon_ = true; }
    /// Something is scheduled `seconds` from now, in game time (or real time).
    void wakeIn(double seconds, bool realTime = false);
    /// Said by the last runFrame: whether the next frame is wanted soon, else in how many
    /// real seconds something is scheduled (sequence waits, the wakes above; infinity for
    /// nothing but input). Tweens and sequences waiting on frames count as soon.
    NextFrame nextFrame() const;

    /// Singletons keep the first live instance: true when `c` is (now) the live one of its
    /// type; a later duplicate gets false and should destroy itself.
    bool claimSingleton(Component& c);
    template <class T> T* singleton() const;

    /// The game's process-wide values (they survive scene loads), one instance per type,
    /// created on first use. Registered types are shown by the console's `globals`.
    template <class T> T& processValue();
    nlohmann::json processValuesJson() const;

private:
    bool loadScene(const std::string& name);

    EngineOptions options_;
    Clock clock_;
    Random random_;
    Journal journal_;
    Log log_;
    Registry registry_;
    ProjectSettings project_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<Services> services_;
    std::unique_ptr<Content> content_;
    SequenceRunner sequences_;
    std::unique_ptr<Tweens> tweens_;
    Input input_;
    std::unique_ptr<Scene> scene_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::optional<std::string> pendingLoad_;
    double fixedAccumulator_ = 0;
    bool renderRequested_ = false;
    bool nextSoon_ = false;
    double wakeGame_ = 0, wakeReal_ = 0; // absolute times; infinity = none
    bool inFrame_ = false;
    bool loading_ = false;
    ObjectId lastObjectId_ = 0;
    std::map<std::type_index, Ref<Component>> singletons_;
    struct ProcessValue {
        std::shared_ptr<void> value;
        const TypeInfo* type = nullptr;
    };
    std::map<std::type_index, ProcessValue> processValues_;
};

template <class T> T* Engine::singleton() const {
    auto it = singletons_.find(typeid(T));
    return it == singletons_.end() ? nullptr : static_cast<T*>(it->second.get());
}

template <class T> T& Engine::processValue() {
    auto& slot = processValues_[typeid(T)];
    if (!slot.value) {
        slot.value = std::make_shared<T>();
        slot.type = &registry_.ensure<T>();
    }
    return *static_cast<T*>(slot.value.get());
}

} // namespace pp
