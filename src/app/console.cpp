/*
 * Turns each line of text into one JSON answer. The line is split into words, a command is picked
 * from a table, its argument count is checked, and its handler acts on the engine and adds fields
 * to an answer that starts as ok. Handlers and helpers report a refusal by throwing Failure, which
 * is caught in one place and becomes an answer with ok false. Input commands only queue events, so
 * a step must follow before a frame sees them; tap runs its own frames. Handlers keep references
 * to the engine and the console, so both must outlive the command table's use.
 */
#include "app/console.h"

#include <charconv>
#include <cmath>
#include <iostream>
#include <optional>
#include <vector>

#include "platform/content/content.h"
#include "platform/content/json_read.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/scene/actions.h"
#include "platform/services/services.h"
#include "platform/settings/settings.h"
#include "platform/ui/button.h"

namespace pp {

using Json = nlohmann::json;

// Whitespace-separated words of the line; `rest` keeps the remainder from one word on.
// Arguments are counted from `first`, the first word after the command's name.
class Console::Args {
public:
    // Words are views into the caller's text, not copies, so that text must outlive this object.
    // Each word's offset is kept as well, so that rest can return the original text with its inner
    // spacing.
    explicit Args(std::string_view line) : line_(line) {
        std::size_t i = 0;
        while (i < line.size()) {
            // The cast matters: isspace is undefined for negative values, which bytes of non-ASCII
            // text can be where char is signed.
            while (i < line.size() && std::isspace((unsigned char)line[i]))
                ++i;
            // Without this, spaces at the end of the line would add an empty word.
            if (i >= line.size()) break;
            const std::size_t start = i;
            while (i < line.size() && !std::isspace((unsigned char)line[i]))
                ++i;
            words_.push_back(line.substr(start, i - start));
            offsets_.push_back(start);
        }
    }
    /// Words from `first` on.
    std::size_t size() const { return words_.size() - std::min(first_, words_.size()); }
    // An index past the end gives an empty view, so select can read a second word that may not be
    // there.
    std::string_view operator[](std::size_t i) const {
        return first_ + i < words_.size() ? words_[first_ + i] : "";
    }
    // For `settings set name string a  b`, after skip(2), rest(2) is `a  b` with both spaces kept.
    // Only whitespace at the end is dropped.
    std::string_view rest(std::size_t i) const {
        if (first_ + i >= words_.size()) return "";
        std::string_view r = line_.substr(offsets_[first_ + i]);
        while (!r.empty() && std::isspace((unsigned char)r.back()))
            r.remove_suffix(1);
        return r;
    }
    // Sets the position rather than adding to it: n counts from the start of the line.
    void skip(std::size_t n) { first_ = n; }

private:
    std::vector<std::string_view> words_;
    std::vector<std::size_t> offsets_;
    std::string_view line_;
    // Index of argument 0 in words_. It is zero while the command's name is being looked up, then
    // the number of words in that name.
    std::size_t first_ = 0;
};

namespace {

using Args = Console::Args;

// Not derived from std::exception, so handle can tell a refused command from a fault deeper down
// by the catch clause that takes it.
struct Failure {
    std::string message;
};
// Being noreturn lets functions that return a value or a reference end a branch with fail and no
// return after it.
[[noreturn]] void fail(std::string message) {
    throw Failure{std::move(message)};
}

// An argument quoted back in a message, cut short: a 1 MiB line must not answer 1 MiB.
std::string shownArg(std::string_view s) {
    constexpr std::size_t kShown = 83; // 80 bytes and "..."
    const std::string shown = "\"" + textPrefix(s, kShown) + "\"";
    if (s.size() <= kShown) return shown;
    return shown + " (" + std::to_string(s.size()) + " bytes)";
}

// An error from below (a file name, a value) may hold a whole argument: cut to a readable
// length.
std::string shortened(std::string message) {
    constexpr std::size_t kLongest = 1000;
    // The cut counts bytes and may split a UTF-8 character; answerLine replaces the broken bytes
    // when it prints.
    if (message.size() > kLongest)
        message =
            message.substr(0, kLongest) + "... (" + std::to_string(message.size()) + " bytes)";
    return message;
}

template <class T> T number(std::string_view s, std::string_view what) {
    T v{};
    // Both checks are needed: `12x` gives 12 without an error but stops before the end, while a
    // number too large for T reaches the end and sets ec.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size())
        fail(std::string(what) + ": " + shownArg(s) + " is not a number");
    return v;
}
float realNumber(std::string_view s, std::string_view what) {
    // strtof needs a terminated string, which a view into the line is not, hence the copy.
    std::string str(s);
    char* end = nullptr;
    float v = std::strtof(str.c_str(), &end);
    // strtof also accepts `inf` and `nan`, and turns `1e99` into infinity; the finite check
    // refuses all three, so callers need only test ranges.
    if (str.empty() || end != str.c_str() + str.size() || !std::isfinite(v))
        fail(std::string(what) + ": " + shownArg(s) + " is not a number");
    return v;
}

Json vec3(Vec3 v) {
    return {v.x, v.y, v.z};
}

// Here `rotation` and `scale` hold the local values, though only localPosition says so in its key.
Json summary(const GameObject& o) {
    Json comps = Json::array();
    for (std::size_t i = 0; i < o.componentCount(); ++i)
        comps.push_back(o.component(i)->type().name);
    return {{"id", o.id()},
            {"name", o.name()},
            {"path", o.path()},
            {"tag", o.tag()},
            {"layer", o.layer()},
            {"active", o.activeSelf()},
            {"activeInHierarchy", o.activeInHierarchy()},
            {"position", vec3(o.position())},
            {"localPosition", vec3(o.localPosition())},
            {"rotation", vec3(o.localEulerAngles())},
            {"scale", vec3(o.localScale())},
            {"components", comps}};
}

// Starts from summary and removes keys, so a key added there appears in every node here too. It
// recurses once per level of the hierarchy.
Json tree(const GameObject& o) {
    Json j = summary(o);
    j.erase("localPosition");
    j.erase("rotation");
    j.erase("scale");
    Json children = Json::array();
    for (std::size_t i = 0; i < o.childCount(); ++i)
        children.push_back(tree(*o.child(i)));
    j["children"] = children;
    return j;
}

// The entry's declared kind decides the conversion, not the look of the word: `12` becomes the
// number 12 for Int but stays the text "12" for String.
Json argToJson(ArgKind kind, std::string_view word) {
    switch (kind) {
    case ArgKind::Int:
        return number<int>(word, "argument");
    case ArgKind::Float:
        return realNumber(word, "argument");
    case ArgKind::Bool:
        if (word == "true") return true;
        if (word == "false") return false;
        fail("argument: expected true or false, found " + shownArg(word));
    case ArgKind::String:
        return std::string(word);
    // A word that is a whole number becomes an id; everything else is passed on as text. So `12`
    // is an id, while `/Board/12` and `12a` remain strings.
    case ArgKind::Object: {
        ObjectId id{};
        auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), id);
        if (ec == std::errc() && p == word.data() + word.size()) return id;
        return std::string(word);
    }
    }
    // Reached only when kind is none of the values listed above.
    return nullptr;
}

// Names are matched exactly, in lower case. An empty result leaves the error message to the
// caller.
std::optional<Key> keyByName(std::string_view n) {
    if (n == "up") return Key::Up;
    if (n == "down") return Key::Down;
    if (n == "left") return Key::Left;
    if (n == "right") return Key::Right;
    if (n == "a") return Key::A;
    if (n == "b") return Key::B;
    if (n == "escape") return Key::Escape;
    return std::nullopt;
}

std::optional<TouchPhase> phaseByName(std::string_view n) {
    if (n == "began") return TouchPhase::Began;
    if (n == "moved") return TouchPhase::Moved;
    if (n == "stationary") return TouchPhase::Stationary;
    if (n == "ended") return TouchPhase::Ended;
    if (n == "canceled") return TouchPhase::Canceled;
    return std::nullopt;
}

PointerAction pointerAction(std::string_view n) {
    if (n == "down") return PointerAction::Down;
    if (n == "move") return PointerAction::Move;
    if (n == "up") return PointerAction::Up;
    fail("pointer action must be down, move or up");
}

bool onOff(std::string_view n) {
    if (n == "on") return true;
    if (n == "off") return false;
    fail("expected on or off, found " + shownArg(n));
}

// An engine may run without a render system; only the commands that come through here fail then.
RenderSystem& renderSystemOf(Engine& engine) {
    auto* rs = engine.system<RenderSystem>();
    if (!rs) fail("this needs the render system, which this engine does not have");
    return *rs;
}

// The camera is looked up afresh for each command, so none is held from one frame to the next.
Camera& mainCameraOf(Engine& engine) {
    Camera* c = Camera::findMain(engine.scene());
    if (!c) fail("there is no active camera in the scene");
    return *c;
}

Component& componentOf(GameObject& o, std::string_view type) {
    Component* c = o.getComponentByName(type);
    if (!c) fail("the object \"" + o.name() + "\" has no " + shownArg(type));
    return *c;
}

DesktopPublisher& publisherOf(Engine& engine) {
    auto* p = engine.services().desktopPublisher();
    if (!p) fail("the publisher is not the desktop stand-in");
    return *p;
}

DesktopRewardedAds& adsOf(Engine& engine) {
    auto* ads = engine.services().desktopAds();
    if (!ads) fail("the ad service is not the desktop stand-in");
    return *ads;
}

} // namespace

// The handlers built here capture this, so a copied or moved Console would hold handlers that
// still act on the old one.
Console::Console(Engine& engine) : engine_(engine) {
    addCommands();
}

// [SECTION] The command table. Each handler reads every argument before it acts.
void Console::addCommands() {
    // The handlers capture this local reference by reference, which binds them to the engine
    // itself, so they stay valid after addCommands returns.
    Engine& e = engine_;
    // minArgs and maxArgs do not count the words of the name. handle checks them before calling a
    // handler, so a handler may read its required arguments without testing for them; kRestOfLine
    // as maxArgs lifts the upper limit.
    auto add = [this](std::string name, std::string usage, std::string effect, int minArgs,
                      int maxArgs, Handler h) {
        commands_.push_back(
            {std::move(name), std::move(usage), std::move(effect), minArgs, maxArgs, std::move(h)});
    };

    add("step", "step [N] [DT]",
        "run N frames (default 1) of DT seconds (default 1/60); answers frame, time, realTime", 0,
        2, [&e](const Args& a, Json& ok) {
            const int n = a.size() > 0 ? number<int>(a[0], "frame count") : 1;
            const float dt = a.size() > 1 ? realNumber(a[1], "frame time") : 1.f / 60.f;
            // Zero frames is allowed and simply answers the current clock.
            if (n < 0 || n > 1000000) fail("frame count must be 0..1000000");
            if (dt < 0 || dt > 10) fail("frame time must be 0..10 seconds");
            // All the frames run inside this one command, so its answer comes only after the last
            // of them.
            for (int i = 0; i < n; ++i)
                e.runFrame(dt);
            ok["frame"] = e.clock().frame();
            ok["time"] = e.clock().gameTime();
            ok["realTime"] = e.clock().realTime();
        });
    add("pointer", "pointer down|move|up X Y",
        "primary pointer for the next frame (screen pixels, origin bottom-left)", 3, 3,
        [&e](const Args& a, Json&) {
            const PointerAction action = pointerAction(a[0]);
            const Vec2 p{realNumber(a[1], "x"), realNumber(a[2], "y")};
            e.input().queuePointer(action, p);
        });
    add("finger", "finger down|move|up X Y", "touch 0 and the primary pointer together", 3, 3,
        [&e](const Args& a, Json&) {
            const PointerAction action = pointerAction(a[0]);
            const Vec2 p{realNumber(a[1], "x"), realNumber(a[2], "y")};
            // one finger on a phone: touch 0 and the primary pointer together
            const TouchPhase phase = action == PointerAction::Down   ? TouchPhase::Began
                                     : action == PointerAction::Move ? TouchPhase::Moved
                                                                     : TouchPhase::Ended;
            // Both events carry the same point and wait for the same frame, since no frame runs
            // here.
            e.input().queuePointer(action, p);
            e.input().queueTouch(0, phase, p);
        });
    add("touch", "touch began|moved|stationary|ended|canceled ID X Y", "a touch for the next frame",
        4, 4, [&e](const Args& a, Json&) {
            auto phase = phaseByName(a[0]);
            if (!phase) fail("touch phase must be began, moved, stationary, ended or canceled");
            const int id = number<int>(a[1], "touch id");
            const Vec2 p{realNumber(a[2], "x"), realNumber(a[3], "y")};
            e.input().queueTouch(id, *phase, p);
        });
    add("key", "key down|up NAME", "a key for the next frame: up, down, left, right, a, b, escape",
        2, 2, [&e](const Args& a, Json&) {
            if (a[0] != "down" && a[0] != "up") fail("key down|up NAME");
            auto k = keyByName(a[1]);
            if (!k) fail("key must be up, down, left, right, a, b or escape");
            // The first check has ruled out all but down and up, so false can only mean up.
            e.input().queueKey(*k, a[0] == "down");
        });
    add("tree", "tree [ID|PATH]", "the object tree", 0, 1, [this, &e](const Args& a, Json& ok) {
        // The answer's shape depends on the argument: with one, `tree` is a single object;
        // without, it is an array of roots, even if there is only one.
        if (a.size() > 0) {
            ok["tree"] = tree(*object(a[0]));
            return;
        }
        Json roots = Json::array();
        for (std::size_t i = 0; i < e.scene().rootCount(); ++i)
            roots.push_back(tree(*e.scene().root(i)));
        ok["tree"] = roots;
    });
    add("find", "find name|tag|type X", "ids in hierarchy order, inactive included", 2, kRestOfLine,
        [&e](const Args& a, Json& ok) {
            // Takes the rest of the line, so a name with spaces needs no quotes.
            const std::string what(a.rest(1));
            Json ids = Json::array();
            if (a[0] == "name") {
                for (auto* o : e.scene().findAllByName(what, true))
                    ids.push_back(o->id());
            } else if (a[0] == "tag") {
                for (auto* o : e.scene().findAllByTag(what, true))
                    ids.push_back(o->id());
            } else if (a[0] == "type") {
                // An unregistered type is an error, whereas a registered type that no object has
                // answers an empty list.
                if (!e.registry().find(what)) fail("no component type " + shownArg(what));
                e.scene().forEach([&](GameObject& o) {
                    if (o.getComponentByName(what)) ids.push_back(o.id());
                });
            } else {
                fail("find name|tag|type X");
            }
            ok["ids"] = ids;
        });
    add("get", "get ID|PATH [COMPONENT]", "object summary, and a component's registered fields", 1,
        2, [this, &e](const Args& a, Json& ok) {
            GameObject* o = object(a[0]);
            Component* c = a.size() > 1 ? &componentOf(*o, a[1]) : nullptr;
            ok["object"] = summary(*o);
            if (!c) return;
            ok["component"] = c->type().name;
            ok["enabled"] = c->enabled();
            // The field functions take the pointer that self returns rather than the Component
            // pointer; setField does the same.
            ok["fields"] = c->type().writeFields(c->type().self(c), e.registry());
        });
    add("globals", "globals", "process-wide values", 0, 0,
        [&e](const Args&, Json& ok) { ok["globals"] = e.processValuesJson(); });
    add("set", "set ID|PATH COMPONENT FIELD JSON",
        "set a field (the value is checked first); answers the value the field holds", 4,
        kRestOfLine, [this](const Args& a, Json& ok) { setField(a, ok); });
    add("active", "active ID|PATH true|false", "set the active flag", 2, 2,
        [this](const Args& a, Json&) {
            if (a[1] != "true" && a[1] != "false") fail("active ID|PATH true|false");
            object(a[0])->setActive(a[1] == "true");
        });
    add("call", "call ID|PATH COMPONENT ENTRY [ARG...]", "invoke an entry; answers result", 3,
        kRestOfLine, [this](const Args& a, Json& ok) {
            GameObject* o = object(a[0]);
            Component& c = componentOf(*o, a[1]);
            const EntryInfo* entry = c.type().entry(a[2]);
            if (!entry) fail(c.type().name + " has no entry " + shownArg(a[2]));
            // minArgs is 3, so the subtraction cannot wrap. `call 7 Lock open 2 3` has five
            // arguments and so passes two to the entry. This match also keeps params[i - 3] below
            // in range.
            if (a.size() - 3 != entry->params.size())
                fail(c.type().name + "." + entry->name + " takes " +
                     std::to_string(entry->params.size()) + " argument(s)");
            std::vector<Json> args;
            for (std::size_t i = 3; i < a.size(); ++i)
                args.push_back(argToJson(entry->params[i - 3], a[i]));
            std::string error;
            auto result = callEntry(*o, std::string(a[1]), std::string(a[2]), args, error);
            // An empty optional means the call failed, with the reason in error. A null JSON value
            // means it succeeded with nothing to return, so `result` is left out.
            if (!result) fail(error);
            if (!result->is_null()) ok["result"] = *result;
        });
    add("click", "click ID|PATH", "run a button's click actions when interactable", 1, 1,
        [this](const Args& a, Json&) {
            GameObject* o = object(a[0]);
            auto* b = o->getComponent<Button>();
            if (!b) fail("the object \"" + o->name() + "\" has no Button");
            if (!b->interactable) fail("the button \"" + o->name() + "\" is not interactable");
            if (!b->isActiveAndEnabled()) fail("the button \"" + o->name() + "\" is not active");
            // The handler queues no input and runs no frame, so unlike tap it does not need the
            // button to have a place on the screen.
            b->click();
        });
    add("settings get", "settings get KEY", "a stored setting's type and value", 1, 1,
        [&e](const Args& a, Json& ok) {
            Settings& s = e.settings();
            const std::string key(a[0]);
            // The stored type picks the getter, so a value is read as what it was stored as. A
            // missing key is not an error: it answers type "missing" and null.
            switch (s.typeOf(key)) {
            case SettingType::Missing:
                ok["type"] = "missing";
                ok["value"] = nullptr;
                break;
            case SettingType::Int:
                ok["type"] = "int";
                ok["value"] = s.getInt(key);
                break;
            case SettingType::Float:
                ok["type"] = "float";
                ok["value"] = s.getFloat(key);
                break;
            case SettingType::String:
                ok["type"] = "string";
                ok["value"] = s.getString(key);
                break;
            }
        });
    add("settings set", "settings set KEY int|float|string VALUE",
        "store a setting (a string may hold spaces)", 3, kRestOfLine,
        [this](const Args& a, Json&) { settingsSet(a); });
    add("settings delete", "settings delete KEY", "remove a stored setting", 1, 1,
        [&e](const Args& a, Json&) { e.settings().remove(std::string(a[0])); });
    add("settings clear", "settings clear", "remove every stored setting (the outbox stays)", 0, 0,
        [&e](const Args&, Json&) { e.settings().clear(); });
    add("remote", "remote KEY VALUE", "publisher stand-in: a remote-configuration integer", 2, 2,
        [&e](const Args& a, Json&) {
            // The number is read before the publisher is fetched, so a bad value is reported
            // whichever publisher is in use.
            const int value = number<int>(a[1], "value");
            publisherOf(e).setRemote(a[0], value);
        });
    add("publisher ready", "publisher ready", "publisher stand-in: reports ready", 0, 0,
        [&e](const Args&, Json&) { publisherOf(e).raiseReady(); });
    add("tracking", "tracking STATUS",
        "the tracking-authorisation status the publisher stand-in reports (-1 unsupported, 0 "
        "not determined, 1 restricted, 2 denied, 3 authorised; also --tracking)",
        1, 1, [&e](const Args& a, Json&) {
            const int status = number<int>(a[0], "status");
            if (status < -1 || status > 3) fail("tracking: the status must be -1 to 3");
            publisherOf(e).setTrackingStatus(status);
        });
    add("ad available", "ad available on|off", "rewarded-ad stand-in: videos available or not", 1,
        1, [&e](const Args& a, Json&) {
            const bool on = onOff(a[0]);
            adsOf(e).setAvailable(on);
        });
    add("ad reward", "ad reward PLACEMENT", "rewarded-ad stand-in: the reward of a video", 1, 1,
        [&e](const Args& a, Json&) { adsOf(e).deliverReward(a[0]); });
    add("ad close", "ad close", "rewarded-ad stand-in: the showing video closes", 0, 0,
        [&e](const Args&, Json&) {
            auto& ads = adsOf(e);
            if (!ads.showingPlacement()) fail("no video is showing");
            ads.closeVideo();
        });
    add("journal", "journal [clear]",
        "the latest entries of the journal of service calls; clear empties it", 0, 1,
        [&e](const Args& a, Json& ok) {
            if (a.size() == 1 && a[0] != "clear") fail("journal [clear]");
            // The entries are copied into the answer before the clear, so `journal clear` still
            // answers what it removes.
            ok["journal"] = e.journal().toJson();
            ok["dropped"] = e.journal().dropped();
            if (a.size() == 1) e.journal().clear();
        });
    add("screenshot", "screenshot FILE", "draws the current state and saves a PNG", 1, 1,
        [this, &e](const Args& a, Json& ok) {
            const std::string file(a[0]);
            // A screenshot function set on the console takes over the whole job, and no render
            // system is asked for. It reports failure by returning a non-empty message, while
            // saveScreenshot returns false and fills error.
            if (screenshot) {
                if (std::string error = screenshot(file); !error.empty()) fail(error);
            } else {
                std::string error;
                if (!renderSystemOf(e).saveScreenshot(file, error, true)) fail(error);
            }
            ok["file"] = file;
        });
    // Shared by screen and tap, which capture it by value because this local is gone by the time
    // they run. It throws rather than return empty bounds.
    auto screenOf = [this, &e](std::string_view idOrPath) {
        GameObject* o = object(idOrPath);
        auto bounds = renderSystemOf(e).screenBounds(*o);
        if (!bounds)
            fail("the object \"" + o->name() +
                 "\" has no place on the screen (no camera, or not drawn)");
        return *bounds;
    };
    add("screen", "screen ID|PATH", "the object's screen position and bounds", 1, 1,
        [screenOf](const Args& a, Json& ok) {
            const auto bounds = screenOf(a[0]);
            const Vec2 p = bounds.centre();
            ok["position"] = {p.x, p.y};
            ok["min"] = {bounds.min.x, bounds.min.y};
            ok["max"] = {bounds.max.x, bounds.max.y};
        });
    add("tap", "tap ID|PATH",
        "presses there for one frame and releases the next: runs two frames itself", 1, 1,
        [screenOf, &e](const Args& a, Json& ok) {
            // The point is taken once, before the first frame, so the release lands where the
            // press did even if the object moves or disappears in between.
            const Vec2 p = screenOf(a[0]).centre();
            ok["position"] = {p.x, p.y};
            // Press and release need a frame each. Both drive the primary pointer and touch 0, as
            // finger does.
            for (bool down : {true, false}) {
                e.input().queuePointer(down ? PointerAction::Down : PointerAction::Up, p);
                e.input().queueTouch(0, down ? TouchPhase::Began : TouchPhase::Ended, p);
                e.runFrame(1.f / 60.f);
            }
            ok["frame"] = e.clock().frame();
        });
    add("worldtoscreen", "worldtoscreen X Y [Z]", "a world point through the main camera", 2, 3,
        [&e](const Args& a, Json& ok) {
            const Vec3 world{realNumber(a[0], "x"), realNumber(a[1], "y"),
                             a.size() == 3 ? realNumber(a[2], "z") : 0.f};
            const Vec3 s = mainCameraOf(e).worldToScreen(world);
            ok["screen"] = {s.x, s.y};
            ok["depth"] = s.z;
        });
    add("screentoworld", "screentoworld X Y [DEPTH]", "a screen point through the main camera", 2,
        3, [&e](const Args& a, Json& ok) {
            const Vec2 s{realNumber(a[0], "x"), realNumber(a[1], "y")};
            const float depth = a.size() == 3 ? realNumber(a[2], "depth") : 0.f;
            ok["world"] = vec3(mainCameraOf(e).screenToWorld(s, depth));
        });
    add("load", "load SCENE", "loads the scene at the end of the next frame", 1, 1,
        [&e](const Args& a, Json&) {
            const std::string name(a[0]);
            // Checked now so that a bad name is answered at once; the request itself only takes
            // effect in a later frame, which this command does not run.
            if (!e.content().scene(name))
                fail("scene " + shownArg(name) + " cannot be loaded (see the log)");
            e.requestSceneLoad(name);
        });
    // Only sets a flag. The reading loop tests it before the next line, so quit itself still gets
    // its answer.
    add("quit", "quit", "stops reading commands", 0, 0,
        [this](const Args&, Json&) { quit_ = true; });
    add("help", "help", "this table", 0, 0, [this](const Args&, Json& ok) {
        Json rows = Json::array();
        // Runs after the table is complete, so the rows include help itself, in the order of the
        // add calls.
        for (const Command& c : commands_)
            rows.push_back({{"name", c.name}, {"usage", c.usage}, {"effect", c.effect}});
        ok["commands"] = rows;
    });
}

// Never returns null: a name that matches nothing throws Failure. nameWords is written only on a
// match, and words must hold at least one word, which handle checks first.
const Console::Command* Console::select(const Args& words, std::size_t& nameWords) const {
    // a two-word name ("settings get") wins over a one-word one
    const std::string first(words[0]);
    const std::string two = first + " " + std::string(words[1]);
    bool group = false;
    for (const Command& c : commands_) {
        if (words.size() > 1 && c.name == two) {
            nameWords = 2;
            return &c;
        }
        // Notes that the word begins some two-word name. The added space makes it match whole
        // words only, so `s` does not count as the start of `settings get`.
        group = group || c.name.starts_with(first + " ");
    }
    // One-word names are tried only after the whole table has been searched for a two-word match,
    // so the order of the add calls does not matter.
    for (const Command& c : commands_)
        if (c.name == first) {
            nameWords = 1;
            return &c;
        }
    // A group's first word alone lists its members' usages: `ad` answers `ad available on|off | ad
    // reward PLACEMENT | ad close`.
    if (group) {
        std::string usages;
        for (const Command& c : commands_)
            if (c.name.starts_with(first + " ")) usages += (usages.empty() ? "" : " | ") + c.usage;
        fail(usages);
    }
    fail("unknown command " + shownArg(first) + " (help lists them)");
}

// Returns a live object or throws, so callers use the result without a null check. Text starting
// with a slash is a path; everything else must be a numeric id.
GameObject* Console::object(std::string_view idOrPath) const {
    // Must come first: front() on an empty view is undefined.
    if (idOrPath.empty()) fail("expected an object id or /path");
    GameObject* o = nullptr;
    if (idOrPath.front() == '/') {
        o = engine_.scene().findByPath(idOrPath);
    } else {
        o = engine_.scene().findById(number<ObjectId>(idOrPath, "object id"));
    }
    if (!o) fail("no object " + shownArg(idOrPath));
    return o;
}

// The value is read into a detached copy of the field first: no setter runs on anything
// but the live component, and a value that does not read changes nothing.
void Console::setField(const Args& a, Json& ok) {
    GameObject* o = object(a[0]);
    Component& c = componentOf(*o, a[1]);
    const FieldInfo* f = c.type().field(a[2]);
    if (!f) fail(c.type().name + " has no field " + shownArg(a[2]));
    if (!f->readDetached) fail(c.type().name + "." + f->name + " cannot be set from the console");
    JsonReadError bad;
    // The rest of the line is parsed as JSON, so it may hold spaces, and a text value needs its
    // quotes: `"hi there"`, not `hi there`.
    std::optional<Json> read = readJsonText(a.rest(3), &bad);
    if (!read) fail("the value " + shownArg(a.rest(3)) + " is " + bad.message);
    const Json value = std::move(*read);
    std::vector<ContentError> errors;
    ReadContext ctx(&engine_, "console", errors);
    // references resolve at once, while the detached value they assign to still exists
    ctx.setResolver([this, &errors](const Json& v, std::string at,
                                    std::function<std::string(GameObject*)> assign) {
        // A number is looked up as an id and a string as a path. Any other JSON value leaves this
        // null and is reported as no object.
        GameObject* t = nullptr;
        if (v.is_number_unsigned() || v.is_number_integer())
            t = engine_.scene().findById(v.get<ObjectId>());
        else if (v.is_string())
            t = engine_.scene().findByPath(v.get<std::string>());
        if (!t)
            errors.push_back({"console", at, "no object " + jsonPrefix(v)});
        else if (std::string e = assign(t); !e.empty())
            errors.push_back({"console", at, e});
    });
    void* self = c.type().self(&c);
    f->readDetached(self, value, ctx, engine_.registry());
    // Several errors may have been collected; only the first is answered.
    if (!errors.empty()) fail(errors.front().message);
    f->read(self, value, ctx);
    if (!errors.empty()) fail(errors.front().message); // checked above; kept as a guard
    // a value a field's rule refuses (a negative friction) failed above; a setter may still
    // adjust a value (a clamp) or keep its own: the answer shows what the field holds now
    ok["value"] = f->write(self, engine_.registry());
}

void Console::settingsSet(const Args& a) {
    const std::string key(a[0]);
    const std::string_view type = a[1];
    Settings& s = engine_.settings();
    if (type == "string") {
        // The stored text keeps its inner spaces but loses whitespace at the end of the line,
        // which rest removes.
        s.setString(key, a.rest(2));
        return;
    }
    if (type != "int" && type != "float") fail("settings set KEY int|float|string VALUE");
    // The table sets no upper limit because strings may hold spaces, so numbers are checked here:
    // `settings set k int 3 4` has four arguments and is refused.
    if (a.size() != 3) fail("settings set KEY " + std::string(type) + " VALUE: one value only");
    if (type == "int")
        s.setInt(key, number<int>(a[2], "value"));
    else
        s.setFloat(key, realNumber(a[2], "value"));
}

Json Console::handle(std::string_view line) {
    Args args(line);
    // Handlers add their fields to this object. If one throws, the object is dropped and a fresh
    // error answer is returned, so no half-filled answer gets out; effects the handler already had
    // on the engine are not undone.
    Json ok = {{"ok", true}};
    try {
        if (args.size() == 0) fail("empty command");
        std::size_t nameWords = 1;
        const Command* c = select(args, nameWords);
        // From here on, argument 0 is the first word after the command's name, whether that name
        // has one word or two. The count below depends on this.
        args.skip(nameWords);
        const int n = int(args.size());
        if (n < c->minArgs || (c->maxArgs != kRestOfLine && n > c->maxArgs))
            fail("usage: " + c->usage);
        c->handler(args, ok);
    } catch (const Failure& f) {
        return {{"ok", false}, {"error", shortened(f.message)}};
    } catch (const std::exception& e) {
        // a fault below the console: answered, so one line still gets one answer
        return {{"ok", false}, {"error", shortened(std::string("internal error: ") + e.what())}};
    }
    return ok;
}

std::string answerLine(const Json& answer) {
    try {
        // The replace handler swaps invalid UTF-8 for a replacement character instead of throwing.
        // With no indent and with line breaks inside strings escaped, the answer always fits on
        // one line.
        return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
    } catch (const Json::exception& e) {
        return Json{{"ok", false}, {"error", std::string("unprintable answer: ") + e.what()}}.dump(
            -1, ' ', false, Json::error_handler_t::replace);
    }
}

int runConsole(Engine& engine) {
    Console console(engine);
    std::string line;
    // The quit flag is tested before the read, so after quit no further line is taken from the
    // input. Flushing each answer lets a program at the other end of a pipe wait for it before
    // sending the next command.
    while (!console.quitRequested() && std::getline(std::cin, line))
        std::cout << answerLine(console.handle(line)) << '\n' << std::flush;
    // The result is 0 whether quit or the end of input stopped the loop; failed commands show only
    // in their answers.
    return 0;
}

} // namespace pp
