// The two spellings of a language on the command line: the game's codes (KR, JP, CN...,
// what the settings store holds) and the device's ISO 639 names (ko, ja, zh...). --lang and
// --device-lang each take either.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pp {

/// The game's code of a language given either way ("ko" or "KR" -> "KR"); nothing when it
/// is none of the game's sixteen.
std::optional<std::string> gameLanguageCode(std::string_view given);
/// The device language for a game code ("KR" -> "ko"); anything else is kept as given (the
/// device stand-in reads locale names such as "pt_BR" and reports what it cannot read).
std::string deviceLanguageName(std::string_view given);
/// "ES/es DE/de ... VN/vi": both spellings of every language, for --help.
std::string languageSpellings();

} // namespace pp
