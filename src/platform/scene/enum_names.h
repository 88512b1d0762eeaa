// Name tables of enum classes: one table per enum, beside it, giving each choice the name
// content spells it with (lowerCamel, "upperLeft") and an older spelling that still reads.
// The field traits (field_traits.h) read and write every enum that has one; code that names
// a choice in text uses enumName / enumFromName.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace pp {

/// One choice of an enum authored by name: its canonical name (lowerCamel, the spelling
/// written back) and an older spelling that still reads (empty when there is none).
template <class E> struct EnumChoice {
    E value;
    std::string_view name;
    std::string_view oldName = {};
};

/// Specialise beside an enum class to author it by name, one table per enum:
///
///   template <> struct EnumNames<GridFill> {
///       static constexpr std::string_view what = "a fill order";
///       static constexpr std::array choices{EnumChoice<GridFill>{GridFill::Rows, "rows"},
///                                           EnumChoice<GridFill>{GridFill::Columns, "columns"}};
///   };
///
/// `static constexpr bool readsIndex = true;` also reads a choice's position in `choices`
/// as a number, for content written when the value was stored as one; a long table may
/// give `static constexpr std::string_view expected` for messages in place of the list.
template <class E> struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::choices;
};

/// The canonical name of `v`, or empty for a value the table does not list.
template <NamedEnum E> constexpr std::string_view enumName(E v) {
    for (const auto& c : EnumNames<E>::choices)
        if (c.value == v) return c.name;
    return {};
}

/// The value named `name` in its canonical or its old spelling.
template <NamedEnum E> constexpr std::optional<E> enumFromName(std::string_view name) {
    for (const auto& c : EnumNames<E>::choices)
        if (c.name == name || (!c.oldName.empty() && c.oldName == name)) return c.value;
    return std::nullopt;
}

/// "an alignment: \"left\", \"center\" or \"right\"" for messages.
template <NamedEnum E> std::string enumExpected() {
    if constexpr (requires { EnumNames<E>::expected; }) return std::string(EnumNames<E>::expected);
    std::string text(EnumNames<E>::what);
    text += ": ";
    const auto& choices = EnumNames<E>::choices;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (i > 0) text += i + 1 == choices.size() ? " or " : ", ";
        text += '"';
        text += choices[i].name;
        text += '"';
    }
    return text;
}

} // namespace pp
