// The plural rule of a catalogue: the C expression of its header's Plural-Forms
// ("nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : ...);"), parsed once and evaluated for
// each count. The grammar is the one gettext documents: n, decimal numbers, ( ), ! and
// the binary operators * / % + - < <= > >= == != && || and ?: with C's precedence.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pp {

class PluralForms {
public:
    /// English's rule (two forms, the first for one).
    PluralForms();

    /// Parses a Plural-Forms header value; nothing (and `problem` says why) when it does
    /// not follow the grammar or nplurals is not 1..6.
    static std::optional<PluralForms> parse(std::string_view header,
                                            std::string* problem = nullptr);

    int count() const { return forms_; }
    /// The form for `n`: an index in 0..count()-1 (a rule answering outside reads as 0).
    int formFor(std::uint64_t n) const;

private:
    enum class Op : std::uint8_t {
        Number,
        N,
        Not,
        Mul,
        Div,
        Mod,
        Add,
        Sub,
        Less,
        LessEq,
        Greater,
        GreaterEq,
        Eq,
        NotEq,
        And,
        Or,
        Choose
    };
    struct Node {
        Op op = Op::Number;
        std::uint64_t value = 0;
        int a = -1, b = -1, c = -1; // operands, indices in nodes_
    };
    friend class PluralParser;
    std::uint64_t eval(int node, std::uint64_t n) const;

    int forms_ = 2;
    std::vector<Node> nodes_;
    int root_ = -1; // -1: English (n != 1)
};

} // namespace pp
