// The canonical form of content files: what `pocketphone format` writes and what
// `pocketphone validate` warns about. One form, so that a diff shows what an author changed.
//
// Covered files (formattedFiles): scenes/*.json, the object files (levels/, templates/ and
// every file an include names) and the records of registered asset folders (animations/,
// chat/, materials/...). Left as they are: project.json and remote-config.json (no type in
// the registry to order them by), and everything under dialogues/: the stored graphs
// dialogues/<LANG>/ are written by `pocketphone dialogues build` (validate checks their exact
// text against it), and dialogues/src/ is that tool's own input.
//
// The form:
//   - fields equal to their type's default are left out: an object's own keys (active true,
//     position zero, scale one, the "Untagged" tag, layer 0, name "GameObject", empty
//     components and children), a component's "enabled": true, and every component or record
//     field whose value reads to what a fresh instance of its type holds. Keys of an include
//     and its overrides are kept: there they change the included object, whatever the value;
//     so are fields inside lists and nested records, which keep their authored keys;
//   - keys in a fixed order: an object's as the loader lists them (name, tag, layer, active,
//     keepAcrossLoads, position, rotation, scale, components, children), an include's
//     "include" first and "overrides" last, a component's "type" and "enabled" first, then
//     component and record fields in the order their type registers them; keys inside a
//     field's value keep their order;
//   - two-space indentation, one key or list entry per line, except number lists (numbers and
//     lists of numbers, [0.5, 0.5] or [[0, 1], [0.45, 1]]), which stay on one line when it
//     fits within 100 columns; a newline at the end.
// A file that does not load cleanly is left as it is (its errors are reported instead), so
// formatting never changes what a broken file means.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/scene/registry.h"

namespace pp {

class Engine;

/// The covered files of the engine's content folder, relative to it, sorted.
std::vector<std::string> formattedFiles(Engine& engine);

/// The canonical text of one covered content file; nullopt (errors appended) when the file
/// does not load cleanly. Reading values loads the assets they name through the engine.
std::optional<std::string> canonicalText(Engine& engine, const std::string& relativePath,
                                         std::vector<ContentError>& errors);

struct FormatReport {
    std::vector<std::string> changed; ///< files not in canonical form (rewritten when writing)
    std::vector<ContentError> errors; ///< files left as they are, and why
    long linesBefore = 0;             ///< lines of the covered files before
    long linesAfter = 0;              ///< and in canonical form
};

/// Brings every covered file into canonical form (`write` false: only reports). Running it
/// twice changes nothing the second time.
FormatReport formatContent(Engine& engine, bool write);

} // namespace pp
