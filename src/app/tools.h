// The program's tools beside the game, one function per subcommand of `pocketphone`:
// `validate`, `format`, `dialogues build` and `events`. Each writes its report to `out` and answers
// the exit code; none opens a window, a sound or the player's stored settings.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

namespace pp {

struct OutboxEvent;

/// `pocketphone validate [DIR]`: every content error, warnings, then a summary line; 1 when
/// any error was found. The settings store it needs lives in memory only.
int validateContent(const std::filesystem::path& contentDir, std::ostream& out);

/// `pocketphone format [DIR]`: every covered content file rewritten in canonical form; 1
/// when a file could not be read (it is left as it is).
int formatContentFiles(const std::filesystem::path& contentDir, std::ostream& out);

/// `pocketphone dialogues build [DIR]`: the stored conversation graphs from their sources.
int buildDialogueGraphs(const std::filesystem::path& contentDir, std::ostream& out);

/// `pocketphone events`: the analytics outbox, one JSON object a line.
int printEvents(const std::filesystem::path& dataDir, std::ostream& out);

/// One outbox row as a JSON line, whatever the row holds: a payload that is not JSON (or
/// nests past what a reader should follow) is given as a string, and bytes that are not
/// UTF-8 are written as \xNN text.
std::string eventLine(const OutboxEvent& event);

} // namespace pp
