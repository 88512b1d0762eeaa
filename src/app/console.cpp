#include "app/console.h"

#include <charconv>
#include <iostream>
#include <sstream>
#include <vector>

#include "platform/content/content.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/scene/actions.h"
#include "platform/services/services.h"
#include "platform/settings/settings.h"
#include "platform/ui/button.h"

namespace pp {

using Json = nlohmann::json;

namespace {

// Splits off whitespace-separated words; `rest` keeps the remainder for commands whose
// last argument may hold spaces (JSON values, string settings).
struct Words {
    std::vector<std::string_view> words;
    std::vector<std::size_t> offsets;
    std::string_view line;
    Words(std::string_view l) : line(l) {
        std::size_t i = 0;
        while (i < l.size()) {
            while (i < l.size() && std::isspace((unsigned char)l[i]))
                ++i;
            if (i >= l.size()) break;
            std::size_t start = i;
            while (i < l.size() && !std::isspace((unsigned char)l[i]))
                ++i;
            words.push_back(l.substr(start, i - start));
            offsets.push_back(start);
        }
    }
    std::size_t size() const { return words.size(); }
    std::string_view operator[](std::size_t i) const { return i < words.size() ? words[i] : ""; }
    std::string_view rest(std::size_t i) const {
        if (i >= words.size()) return "";
        std::string_view r = line.substr(offsets[i]);
        while (!r.empty() && std::isspace((unsigned char)r.back()))
            r.remove_suffix(1);
        return r;
    }
};

struct Failure {
    std::string message;
};
[[noreturn]] void fail(std::string message) {
    throw Failure{std::move(message)};
}

template <class T> T number(std::string_view s, std::string_view what) {
    T v{};
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size())
        fail(std::string(what) + ": \"" + std::string(s) + "\" is not a number");
    return v;
}
float realNumber(std::string_view s, std::string_view what) {
    std::string str(s);
    char* end = nullptr;
    float v = std::strtof(str.c_str(), &end);
    if (str.empty() || end != str.c_str() + str.size() || !std::isfinite(v))
        fail(std::string(what) + ": \"" + str + "\" is not a number");
    return v;
}

Json vec3(Vec3 v) {
    return {v.x, v.y, v.z};
}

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

Json argToJson(ArgKind kind, std::string_view word) {
    switch (kind) {
    case ArgKind::Int:
        return number<int>(word, "argument");
    case ArgKind::Float:
        return realNumber(word, "argument");
    case ArgKind::Bool:
        if (word == "true") return true;
        if (word == "false") return false;
        fail("argument: expected true or false, found \"" + std::string(word) + "\"");
    case ArgKind::String:
        return std::string(word);
    case ArgKind::Object: {
        ObjectId id{};
        auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), id);
        if (ec == std::errc() && p == word.data() + word.size()) return id;
        return std::string(word);
    }
    }
    return nullptr;
}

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

RenderSystem& renderSystemOf(Engine& engine) {
    auto* rs = engine.system<RenderSystem>();
    if (!rs) fail("this needs the render system, which this engine does not have");
    return *rs;
}

Camera& mainCameraOf(Engine& engine) {
    Camera* c = Camera::findMain(engine.scene());
    if (!c) fail("there is no active camera in the scene");
    return *c;
}

} // namespace

GameObject* Console::object(std::string_view idOrPath) const {
    if (idOrPath.empty()) fail("expected an object id or /path");
    GameObject* o = nullptr;
    if (idOrPath.front() == '/') {
        o = engine_.scene().findByPath(idOrPath);
    } else {
        o = engine_.scene().findById(number<ObjectId>(idOrPath, "object id"));
    }
    if (!o) fail("no object \"" + std::string(idOrPath) + "\"");
    return o;
}

Json Console::handle(std::string_view line) {
    Words w(line);
    Json ok = {{"ok", true}};
    try {
        if (w.size() == 0) fail("empty command");
        std::string_view cmd = w[0];

        if (cmd == "step") {
            int n = w.size() > 1 ? number<int>(w[1], "frame count") : 1;
            float dt = w.size() > 2 ? realNumber(w[2], "frame time") : 1.f / 60.f;
            if (n < 0 || n > 1000000) fail("frame count must be 0..1000000");
            if (dt < 0 || dt > 10) fail("frame time must be 0..10 seconds");
            for (int i = 0; i < n; ++i)
                engine_.runFrame(dt);
            ok["frame"] = engine_.clock().frame();
            ok["time"] = engine_.clock().gameTime();
            ok["realTime"] = engine_.clock().realTime();
        } else if (cmd == "pointer" || cmd == "finger") {
            if (w.size() != 4) fail(std::string(cmd) + " down|move|up X Y");
            PointerAction a;
            if (w[1] == "down")
                a = PointerAction::Down;
            else if (w[1] == "move")
                a = PointerAction::Move;
            else if (w[1] == "up")
                a = PointerAction::Up;
            else
                fail("pointer action must be down, move or up");
            Vec2 p{realNumber(w[2], "x"), realNumber(w[3], "y")};
            engine_.input().queuePointer(a, p);
            if (cmd == "finger") {
                // one finger on a phone: touch 0 and the primary pointer together
                TouchPhase ph = a == PointerAction::Down   ? TouchPhase::Began
                                : a == PointerAction::Move ? TouchPhase::Moved
                                                           : TouchPhase::Ended;
                engine_.input().queueTouch(0, ph, p);
            }
        } else if (cmd == "touch") {
            if (w.size() != 5) fail("touch began|moved|stationary|ended|canceled ID X Y");
            auto ph = phaseByName(w[1]);
            if (!ph) fail("touch phase must be began, moved, stationary, ended or canceled");
            int id = number<int>(w[2], "touch id");
            engine_.input().queueTouch(id, *ph, {realNumber(w[3], "x"), realNumber(w[4], "y")});
        } else if (cmd == "key") {
            if (w.size() != 3 || (w[1] != "down" && w[1] != "up")) fail("key down|up NAME");
            auto k = keyByName(w[2]);
            if (!k) fail("key must be up, down, left, right, a, b or escape");
            engine_.input().queueKey(*k, w[1] == "down");
        } else if (cmd == "tree") {
            if (w.size() > 1) {
                ok["tree"] = tree(*object(w[1]));
            } else {
                Json roots = Json::array();
                for (std::size_t i = 0; i < engine_.scene().rootCount(); ++i)
                    roots.push_back(tree(*engine_.scene().root(i)));
                ok["tree"] = roots;
            }
        } else if (cmd == "find") {
            if (w.size() < 3) fail("find name NAME | find tag TAG | find type COMPONENT");
            std::string what(w.rest(2));
            Json ids = Json::array();
            if (w[1] == "name") {
                for (auto* o : engine_.scene().findAllByName(what, true))
                    ids.push_back(o->id());
            } else if (w[1] == "tag") {
                for (auto* o : engine_.scene().findAllByTag(what, true))
                    ids.push_back(o->id());
            } else if (w[1] == "type") {
                if (!engine_.registry().find(what)) fail("no component type \"" + what + "\"");
                engine_.scene().forEach([&](GameObject& o) {
                    if (o.getComponentByName(what)) ids.push_back(o.id());
                });
            } else {
                fail("find name|tag|type ...");
            }
            ok["ids"] = ids;
        } else if (cmd == "get") {
            if (w.size() < 2 || w.size() > 3) fail("get ID|PATH [COMPONENT]");
            GameObject* o = object(w[1]);
            ok["object"] = summary(*o);
            if (w.size() == 3) {
                Component* c = o->getComponentByName(w[2]);
                if (!c) fail("the object \"" + o->name() + "\" has no " + std::string(w[2]));
                Json fields = c->type().writeFields(c->type().self(c), engine_.registry());
                ok["component"] = c->type().name;
                ok["enabled"] = c->enabled();
                ok["fields"] = fields;
            }
        } else if (cmd == "globals") {
            ok["globals"] = engine_.processValuesJson();
        } else if (cmd == "set") {
            if (w.size() < 5) fail("set ID|PATH COMPONENT FIELD JSON");
            GameObject* o = object(w[1]);
            Component* c = o->getComponentByName(w[2]);
            if (!c) fail("the object \"" + o->name() + "\" has no " + std::string(w[2]));
            const FieldInfo* f = c->type().field(w[3]);
            if (!f) fail(c->type().name + " has no field \"" + std::string(w[3]) + "\"");
            Json value;
            try {
                value = Json::parse(w.rest(4));
            } catch (const Json::parse_error&) {
                fail("the value is not valid JSON: " + std::string(w.rest(4)));
            }
            // read into a scratch component first: a bad value must change nothing
            std::vector<ContentError> errors;
            auto readInto = [&](Component& target) {
                ReadContext ctx(&engine_, "console", errors);
                ctx.setResolver([this, &errors](const Json& v, std::string at,
                                                std::function<std::string(GameObject*)> assign) {
                    GameObject* t = nullptr;
                    if (v.is_number_unsigned() || v.is_number_integer())
                        t = engine_.scene().findById(v.get<ObjectId>());
                    else if (v.is_string())
                        t = engine_.scene().findByPath(v.get<std::string>());
                    if (!t)
                        errors.push_back({"console", at, "no object " + v.dump()});
                    else if (std::string e = assign(t); !e.empty())
                        errors.push_back({"console", at, e});
                });
                f->read(target.type().self(&target), value, ctx);
            };
            if (!c->type().create) fail(c->type().name + " cannot be set from the console");
            auto scratch = c->type().create();
            scratch->setTypeForScratch(c->type());
            readInto(*scratch);
            if (!errors.empty()) fail(errors.front().message);
            readInto(*c);
        } else if (cmd == "active") {
            if (w.size() != 3 || (w[2] != "true" && w[2] != "false"))
                fail("active ID|PATH true|false");
            object(w[1])->setActive(w[2] == "true");
        } else if (cmd == "call") {
            if (w.size() < 4) fail("call ID|PATH COMPONENT ENTRY [ARG...]");
            GameObject* o = object(w[1]);
            Component* c = o->getComponentByName(w[2]);
            if (!c) fail("the object \"" + o->name() + "\" has no " + std::string(w[2]));
            const EntryInfo* e = c->type().entry(w[3]);
            if (!e) fail(c->type().name + " has no entry \"" + std::string(w[3]) + "\"");
            std::vector<Json> args;
            for (std::size_t i = 4; i < w.size(); ++i) {
                if (i - 4 >= e->params.size())
                    fail(c->type().name + "." + e->name + " takes " +
                         std::to_string(e->params.size()) + " argument(s)");
                args.push_back(argToJson(e->params[i - 4], w[i]));
            }
            std::string error;
            auto result = callEntry(*o, std::string(w[2]), std::string(w[3]), args, error);
            if (!result) fail(error);
            if (!result->is_null()) ok["result"] = *result;
        } else if (cmd == "click") {
            if (w.size() != 2) fail("click ID|PATH");
            GameObject* o = object(w[1]);
            auto* b = o->getComponent<Button>();
            if (!b) fail("the object \"" + o->name() + "\" has no Button");
            if (!b->interactable) fail("the button \"" + o->name() + "\" is not interactable");
            if (!b->isActiveAndEnabled()) fail("the button \"" + o->name() + "\" is not active");
            b->click();
        } else if (cmd == "settings") {
            Settings& s = engine_.settings();
            if (w[1] == "get" && w.size() == 3) {
                std::string key(w[2]);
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
            } else if (w[1] == "set" && w.size() >= 5) {
                std::string key(w[2]);
                if (w[3] == "int")
                    s.setInt(key, number<int>(w[4], "value"));
                else if (w[3] == "float")
                    s.setFloat(key, realNumber(w[4], "value"));
                else if (w[3] == "string")
                    s.setString(key, w.rest(4));
                else
                    fail("settings set KEY int|float|string VALUE");
                if (w[3] != "string" && w.size() > 5) fail("one value only");
            } else if (w[1] == "delete" && w.size() == 3) {
                s.remove(std::string(w[2]));
            } else if (w[1] == "clear" && w.size() == 2) {
                s.clear();
            } else {
                fail("settings get KEY | settings set KEY int|float|string VALUE | settings delete "
                     "KEY | settings clear");
            }
        } else if (cmd == "remote") {
            if (w.size() != 3) fail("remote KEY VALUE");
            auto* p = engine_.services().desktopPublisher();
            if (!p) fail("the publisher is not the desktop stand-in");
            p->setRemote(w[1], number<int>(w[2], "value"));
        } else if (cmd == "publisher") {
            if (w.size() != 2 || w[1] != "ready") fail("publisher ready");
            auto* p = engine_.services().desktopPublisher();
            if (!p) fail("the publisher is not the desktop stand-in");
            p->raiseReady();
        } else if (cmd == "tracking") {
            if (w.size() != 2)
                fail("tracking STATUS (-1 unsupported, 0 not determined, 1 "
                     "restricted, 2 denied, 3 authorised)");
            const int status = number<int>(w[1], "status");
            if (status < -1 || status > 3) fail("tracking: the status must be -1 to 3");
            auto* p = engine_.services().desktopPublisher();
            if (!p) fail("the publisher is not the desktop stand-in");
            p->setTrackingStatus(status);
        } else if (cmd == "ad") {
            auto* ads = engine_.services().desktopAds();
            if (!ads) fail("the ad service is not the desktop stand-in");
            if (w[1] == "available" && w.size() == 3 && (w[2] == "on" || w[2] == "off"))
                ads->setAvailable(w[2] == "on");
            else if (w[1] == "reward" && w.size() == 3)
                ads->deliverReward(w[2]);
            else if (w[1] == "close" && w.size() == 2) {
                if (!ads->showingPlacement()) fail("no video is showing");
                ads->closeVideo();
            } else
                fail("ad available on|off | ad reward PLACEMENT | ad close");
        } else if (cmd == "journal") {
            if (w.size() > 2 || (w.size() == 2 && w[1] != "clear")) fail("journal [clear]");
            ok["journal"] = engine_.journal().toJson();
            if (w.size() == 2) engine_.journal().clear();
        } else if (cmd == "screenshot") {
            if (w.size() != 2) fail("screenshot FILE");
            std::string file(w[1]);
            if (screenshot) {
                if (std::string e = screenshot(file); !e.empty()) fail(e);
            } else {
                std::string error;
                if (!renderSystemOf(engine_).saveScreenshot(file, error, true)) fail(error);
            }
            ok["file"] = file;
        } else if (cmd == "screen" || cmd == "tap") {
            if (w.size() != 2) fail(std::string(cmd) + " ID|PATH");
            GameObject* o = object(w[1]);
            auto bounds = renderSystemOf(engine_).screenBounds(*o);
            if (!bounds)
                fail("the object \"" + o->name() +
                     "\" has no place on the screen (no camera, or not drawn)");
            Vec2 p = bounds->centre();
            ok["position"] = {p.x, p.y};
            if (cmd == "screen") {
                ok["min"] = {bounds->min.x, bounds->min.y};
                ok["max"] = {bounds->max.x, bounds->max.y};
            } else {
                // one finger: down for a frame, then up for a frame
                for (bool down : {true, false}) {
                    engine_.input().queuePointer(down ? PointerAction::Down : PointerAction::Up, p);
                    engine_.input().queueTouch(0, down ? TouchPhase::Began : TouchPhase::Ended, p);
                    engine_.runFrame(1.f / 60.f);
                }
                ok["frame"] = engine_.clock().frame();
            }
        } else if (cmd == "worldtoscreen") {
            if (w.size() != 3 && w.size() != 4) fail("worldtoscreen X Y [Z]");
            Vec3 world{realNumber(w[1], "x"), realNumber(w[2], "y"),
                       w.size() == 4 ? realNumber(w[3], "z") : 0.f};
            Vec3 s = mainCameraOf(engine_).worldToScreen(world);
            ok["screen"] = {s.x, s.y};
            ok["depth"] = s.z;
        } else if (cmd == "screentoworld") {
            if (w.size() != 3 && w.size() != 4) fail("screentoworld X Y [DEPTH]");
            Vec2 s{realNumber(w[1], "x"), realNumber(w[2], "y")};
            float depth = w.size() == 4 ? realNumber(w[3], "depth") : 0.f;
            ok["world"] = vec3(mainCameraOf(engine_).screenToWorld(s, depth));
        } else if (cmd == "load") {
            if (w.size() != 2) fail("load SCENE");
            std::string name(w[1]);
            if (!engine_.content().scene(name))
                fail("scene \"" + name + "\" cannot be loaded (see the log)");
            engine_.requestSceneLoad(name);
        } else if (cmd == "quit") {
            quit_ = true;
        } else {
            fail("unknown command \"" + std::string(cmd) + "\"");
        }
    } catch (const Failure& f) {
        return {{"ok", false}, {"error", f.message}};
    }
    return ok;
}

int runConsole(Engine& engine) {
    Console console(engine);
    std::string line;
    while (!console.quitRequested() && std::getline(std::cin, line)) {
        Json answer = console.handle(line);
        std::cout << answer.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n'
                  << std::flush;
    }
    return 0;
}

} // namespace pp
