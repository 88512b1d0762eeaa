// The automation console: one command per line in, exactly one line of JSON out
// ({"ok":true,...} or {"ok":false,"error":"..."}). It drives the real game loop headless:
// frames advance only on `step`. A bad command answers ok:false and changes nothing: the
// word count is checked against the command's table row, and every handler reads all of
// its arguments before it acts.
//
// The commands are one table (commands()); `help` prints it and docs/ARCHITECTURE.md
// lists it row for row (a test compares the two).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace pp {

class Engine;
class GameObject;

class Console {
public:
    /// A command's words after its name, and the rest of the line from any of them (for a
    /// last argument that may hold spaces: JSON values, string settings).
    class Args;
    using Handler = std::function<void(const Args&, nlohmann::json& answer)>;
    /// The last argument takes the rest of the line, spaces included.
    static constexpr int kRestOfLine = -1;

    /// One row of the command table.
    struct Command {
        std::string name;   // the words that select it: "step", "settings get"
        std::string usage;  // what `help` shows: "step [N] [DT]"
        std::string effect; // one line on what it does
        int minArgs = 0;    // words after the name
        int maxArgs = 0;    // or kRestOfLine
        Handler handler;
    };

    explicit Console(Engine& engine);

    /// Handles one command line; answers one JSON object.
    nlohmann::json handle(std::string_view line);
    /// Set by `quit`.
    bool quitRequested() const { return quit_; }
    /// Every command, in the order `help` and the architecture guide list them.
    const std::vector<Command>& commands() const { return commands_; }
    /// Screenshots, when a renderer is present: (file) -> error text, "" on success.
    std::function<std::string(const std::string&)> screenshot;

private:
    void addCommands();
    const Command* select(const Args& words, std::size_t& nameWords) const;
    GameObject* object(std::string_view idOrPath) const;
    void setField(const Args& a, nlohmann::json& answer);
    void settingsSet(const Args& a);

    Engine& engine_;
    std::vector<Command> commands_;
    bool quit_ = false;
};

/// One answer as the single line the console prints: invalid UTF-8 replaced, never throws.
std::string answerLine(const nlohmann::json& answer);

/// Reads commands from stdin until end of input or quit, answering on stdout.
int runConsole(Engine& engine);

} // namespace pp
