// The one reader of JSON text (content files, the console's values, stored strings) and the
// one way to quote a JSON value in a message.
//
// Both are bounded, so that a hostile or broken file costs what a sane one does:
// - nesting deeper than kMaxJsonDepth lists and objects is refused while parsing (every walk
//   of a value afterwards -- copies, the loader, messages -- recurses once per level, and a
//   value nested 100,000 deep would overflow the stack);
// - a number beyond the range of a double ("1e400") is refused, not thrown;
// - a message quotes at most a prefix of a value, and only that prefix is ever serialised.
// Nothing here throws for any input text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace pp {

/// The deepest nesting of lists and objects any JSON text may have. The shipped content
/// nests about a dozen deep; 256 leaves authors room and every recursive walk safe.
inline constexpr int kMaxJsonDepth = 256;

/// Why and where a JSON text was refused.
struct JsonReadError {
    int line = 1;         // 1-based
    int column = 1;       // 1-based, in bytes
    std::string jsonPath; // JSON pointer of the value being read when it failed ("/" = the top)
    std::string message;  // "not valid JSON at line 2, column 12: syntax error ..."
};

/// Parses `text`. Text that is not JSON, nests deeper than `maxDepth` lists and objects or
/// holds a number out of the range of a double yields nullopt, with `error` (when given)
/// saying why and where.
std::optional<nlohmann::json> readJsonText(std::string_view text, JsonReadError* error = nullptr,
                                           int maxDepth = kMaxJsonDepth);

/// A value's JSON text for a message: whole when it fits in `maxBytes`, else its first
/// bytes and "..." (never cut inside a UTF-8 character). Serialises only what it shows.
std::string jsonPrefix(const nlohmann::json& value, std::size_t maxBytes = 60);
/// A text for a message: whole when it fits in `maxBytes`, else its first bytes and "...".
std::string textPrefix(std::string_view text, std::size_t maxBytes = 60);

} // namespace pp
