// The authoring tools of the conversations: the build tool that turns each source folder
// (content/dialogues/src/<name>/: graph.json, the structure, and one <LANG>.json of texts
// per language) into the stored graphs the game loads (content/dialogues/<LANG>/<name>.json),
// and the checks `pocketphone validate` runs over sources and stored graphs.
//
// The build tool appends each language's outcome marker to end nodes and puts the
// truth/lie tag in front of tagged answers, so translators write plain texts only. Both
// tools only read and write under the content folder they are given; a source with any
// error builds nothing (the stored graph it had stays as it was).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace pp {

struct DialogueReport {
    std::vector<std::string> errors;   // each names the file, the node and the text
    std::vector<std::string> warnings; // art-of-writing hints; never fail a build
    std::vector<std::string> notes;    // what was done, completeness
};

/// The configuration asset of the chat panel (its photo list bounds photo indices).
inline constexpr std::string_view kChatPanelConfig = "chat/panel.json";

/// The stored graph of one conversation in one language, or nothing (errors appended,
/// each prefixed with `where`). Pure: no files.
std::optional<nlohmann::json> buildStoredGraph(const nlohmann::json& graph,
                                               const nlohmann::json& texts, std::string_view code,
                                               const std::string& where,
                                               std::vector<std::string>& errors);

/// Structure rules of a source graph.json (sizes, ends, links, reachability, tags, photo
/// indices below `photoCount`, or unchecked when it is negative).
void checkSourceGraph(const nlohmann::json& graph, const std::string& file, int photoCount,
                      std::vector<std::string>& errors);

/// Rules of one stored graph in language `code`: entry link, targets, markers and tags in
/// this language's words, ends without a marker, unreachable nodes, photo indices.
void checkStoredGraph(const nlohmann::json& stored, std::string_view code, const std::string& file,
                      int photoCount, std::vector<std::string>& errors);

/// Builds every source folder under `contentDir`; writes only files whose content changes.
DialogueReport buildDialogues(const std::filesystem::path& contentDir);

/// Every check over sources and stored graphs, with each language's completeness in notes.
DialogueReport validateDialogues(const std::filesystem::path& contentDir);

/// The JSON text a stored graph is written as (stable, so in-step files compare equal).
std::string storedGraphText(const nlohmann::json& stored);

// ---- shared by the build and the checks ----
namespace dialogue_files {
/// The names of the source folders (those holding a graph.json), sorted.
std::vector<std::string> sourceNames(const std::filesystem::path& contentDir);
/// A JSON file, or nothing with an error naming the file (and line for a parse error).
std::optional<nlohmann::json> read(const std::filesystem::path& file, const std::string& shown,
                                   std::vector<std::string>& errors);
/// The number of photos in the chat panel's configuration, -1 when it cannot be read.
int photoCount(const std::filesystem::path& contentDir);
/// A text shortened for a message: its first 40 characters, quoted.
std::string shownText(std::string_view text);
/// The string under `key` of a JSON object, or "" when there is none.
std::string stringField(const nlohmann::json& j, const char* key);
} // namespace dialogue_files

} // namespace pp
