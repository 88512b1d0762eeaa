// The automation console: one command per line in, exactly one line of JSON out
// ({"ok":true,...} or {"ok":false,"error":"..."}). It drives the real game loop headless:
// frames advance only on `step`. A bad command answers ok:false and changes nothing.
// The command list is in console.cpp's dispatch table and in docs/ARCHITECTURE.md.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace pp {

class Engine;
class GameObject;

class Console {
public:
    explicit Console(Engine& engine) : engine_(engine) {}

    /// Handles one command line; answers one JSON object.
    nlohmann::json handle(std::string_view line);
    /// Set by `quit`.
    bool quitRequested() const { return quit_; }
    /// Screenshots, when a renderer is present: (file) -> error text, "" on success.
    std::function<std::string(const std::string&)> screenshot;

private:
    GameObject* object(std::string_view idOrPath) const;
    Engine& engine_;
    bool quit_ = false;
};

/// Reads commands from stdin until end of input or quit, answering on stdout.
int runConsole(Engine& engine);

} // namespace pp
