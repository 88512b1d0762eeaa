/*
 * Turns a Plural-Forms header value into a small expression tree and computes the form for a count
 * from it. PluralForms::parse() cuts out the two values and hands the rule to PluralParser, which
 * appends nodes straight to the result's nodes_, operands before the node that uses them. The
 * parsing methods return a node's index, or -1 for a failure that passes up to parse(). formFor()
 * later walks the tree from root_ without reading the text again.
 */
#include "platform/strings/plural_forms.h"

#include <cctype>

namespace pp {

namespace {
constexpr int kMaxForms = 6;
constexpr int kMaxDepth = 64; // nesting of the expression: a rule is a line, not a program
} // namespace

// Recursive descent over the expression, lowest precedence first.
class PluralParser {
public:
    PluralParser(std::string_view text, PluralForms& out) : s_(text), out_(out) {}

    // Parses a ?: rule or a plain binary one. "n==1 ? 0 : 1" stores n, 1, the ==, 0, 1 and Choose
    // as nodes 0 to 5 and returns 5. Recursion on the last branch makes a chain of ?: group to the
    // right, as in C.
    int expression(int depth) {
        if (depth > kMaxDepth) return fail("the rule nests too deep");
        const int cond = binary(0, depth);
        if (cond < 0) return -1;
        skipSpace();
        if (!eat('?')) return cond;
        const int yes = expression(depth + 1);
        if (yes < 0) return -1;
        skipSpace();
        if (!eat(':')) return fail("':' expected");
        const int no = expression(depth + 1);
        if (no < 0) return -1;
        return add({PluralForms::Op::Choose, 0, cond, yes, no});
    }

    bool atEnd() {
        skipSpace();
        return pos_ == s_.size();
    }
    std::string problem;
    std::size_t pos_ = 0;

private:
    using Op = PluralForms::Op;
    struct Level {
        std::string_view token;
        Op op;
        int precedence; // 0 binds loosest
    };
    // Levels run from 0 to 5, and binary() at level 6 goes on to unary(); a new level needs a
    // higher count.
    static constexpr int kLevels = 6;
    // longer tokens before their prefixes
    static constexpr Level kBinary[] = {
        {"||", Op::Or, 0},     {"&&", Op::And, 1},       {"==", Op::Eq, 2},  {"!=", Op::NotEq, 2},
        {"<=", Op::LessEq, 3}, {">=", Op::GreaterEq, 3}, {"<", Op::Less, 3}, {">", Op::Greater, 3},
        {"+", Op::Add, 4},     {"-", Op::Sub, 4},        {"*", Op::Mul, 5},  {"/", Op::Div, 5},
        {"%", Op::Mod, 5},
    };

    // Each level takes its operands from the next tighter one, so in "n%10==1" the n%10 is
    // complete before == is looked for. The loop groups operators of equal precedence to the left:
    // n-2-1 is (n-2)-1.
    int binary(int lvl, int depth) {
        if (lvl == kLevels) return unary(depth);
        int left = binary(lvl + 1, depth);
        while (left >= 0) {
            skipSpace();
            const Level* found = nullptr;
            for (const Level& l : kBinary)
                if (l.precedence == lvl && s_.substr(pos_, l.token.size()) == l.token) {
                    found = &l;
                    break;
                }
            if (!found) break;
            pos_ += found->token.size();
            const int right = binary(lvl + 1, depth);
            if (right < 0) return -1;
            left = add({found->op, 0, left, right, -1});
        }
        return left;
    }

    // Has its own depth check because a row of '!' recurses here without passing through
    // expression(). '!' takes just the next operand, so !n%10 means (!n)%10.
    int unary(int depth) {
        if (depth > kMaxDepth) return fail("the rule nests too deep");
        skipSpace();
        if (eat('!')) {
            const int a = unary(depth + 1);
            return a < 0 ? -1 : add({Op::Not, 0, a, -1, -1});
        }
        if (eat('(')) {
            const int inner = expression(depth + 1);
            if (inner < 0) return -1;
            skipSpace();
            return eat(')') ? inner : fail("')' expected");
        }
        if (eat('n')) return add({Op::N, 0, -1, -1, -1});
        if (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
            std::uint64_t v = 0;
            while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
                // Tested before each further digit: 999999999 passes, while 1234567890 stops at
                // its tenth digit, long before v could overflow.
                if (v > 100000000) return fail("a number too large");
                v = v * 10 + std::uint64_t(s_[pos_++] - '0');
            }
            return add({Op::Number, v, -1, -1, -1});
        }
        return fail("a number, n, '!' or '(' expected");
    }

    int add(PluralForms::Node node) {
        out_.nodes_.push_back(node);
        return int(out_.nodes_.size()) - 1;
    }
    int fail(const char* what) {
        if (problem.empty()) problem = std::string(what) + " at column " + std::to_string(pos_ + 1);
        return -1;
    }
    void skipSpace() {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_])))
            ++pos_;
    }
    bool eat(char c) {
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    std::string_view s_;
    PluralForms& out_;
};

PluralForms::PluralForms() = default;

std::optional<PluralForms> PluralForms::parse(std::string_view header, std::string* problem) {
    auto report = [&](std::string why) -> std::optional<PluralForms> {
        if (problem) *problem = std::move(why);
        return std::nullopt;
    };
    auto valueOf = [&](std::string_view key) -> std::optional<std::string_view> {
        // the key as a whole word: "plural" is also the end of "nplurals"
        std::size_t at = header.find(key);
        while (at != std::string_view::npos && at > 0 && header[at - 1] != ' ' &&
               header[at - 1] != ';')
            at = header.find(key, at + 1);
        if (at == std::string_view::npos) return std::nullopt;
        std::size_t p = at + key.size();
        while (p < header.size() && header[p] == ' ')
            ++p;
        if (p >= header.size() || header[p] != '=') return std::nullopt;
        ++p;
        const auto end = header.find(';', p);
        return header.substr(p, end == std::string_view::npos ? header.size() - p : end - p);
    };
    const auto forms = valueOf("nplurals");
    const auto rule = valueOf("plural");
    if (!forms || !rule) return report("Plural-Forms names no nplurals or no plural");
    PluralForms out;
    // Drops the default of 2, which would otherwise become a leading digit and make "3" read as
    // 23. An empty value leaves 0 and is refused below.
    out.forms_ = 0;
    for (char c : *forms) {
        if (c == ' ') continue;
        // The size test comes before the next multiplication, so a long row of digits is refused
        // before it can overflow the int.
        if (!std::isdigit(static_cast<unsigned char>(c)) || out.forms_ > kMaxForms)
            return report("nplurals is not a number of 1 to 6");
        out.forms_ = out.forms_ * 10 + (c - '0');
    }
    if (out.forms_ < 1 || out.forms_ > kMaxForms)
        return report("nplurals is not a number of 1 to 6");
    PluralParser parser(*rule, out);
    out.root_ = parser.expression(0);
    if (out.root_ >= 0 && !parser.atEnd()) {
        // The parser stops at the first token it cannot use, so "n 2" yields a valid node;
        // resetting the root sends such leftovers through the report below.
        out.root_ = -1;
        parser.problem = "unexpected text at column " + std::to_string(parser.pos_ + 1);
    }
    if (out.root_ < 0) return report("plural=" + std::string(*rule) + ": " + parser.problem);
    return out;
}

int PluralForms::formFor(std::uint64_t n) const {
    const std::uint64_t form = root_ < 0 ? (n != 1 ? 1 : 0) : eval(root_, n);
    // Compared as 64 bits before narrowing, so a wrapped result, such as n-2 for n=1, gives form 0
    // too.
    return form < std::uint64_t(forms_) ? int(form) : 0;
}

// The lambdas evaluate an operand only when called: && and || stop early, ?: computes just the
// branch taken, and leaf nodes never follow their -1 indices. Comparisons give 0 or 1, so the rule
// "n!=1" is itself the form index. For "n%10==1 && n%100!=11 ? 0 : 1", 21 gives 0 and 11 gives 1.
std::uint64_t PluralForms::eval(int i, std::uint64_t n) const {
    const Node& x = nodes_[std::size_t(i)];
    auto a = [&] { return eval(x.a, n); };
    auto b = [&] { return eval(x.b, n); };
    switch (x.op) {
    case Op::Number:
        return x.value;
    case Op::N:
        return n;
    case Op::Not:
        return !a();
    case Op::Mul:
        return a() * b();
    case Op::Div: {
        // A rule may divide by n, which can be 0; that answers 0 instead of being an undefined
        // division.
        const auto d = b();
        return d ? a() / d : 0;
    }
    case Op::Mod: {
        const auto d = b();
        return d ? a() % d : 0;
    }
    case Op::Add:
        return a() + b();
    case Op::Sub:
        return a() - b();
    case Op::Less:
        return a() < b();
    case Op::LessEq:
        return a() <= b();
    case Op::Greater:
        return a() > b();
    case Op::GreaterEq:
        return a() >= b();
    case Op::Eq:
        return a() == b();
    case Op::NotEq:
        return a() != b();
    case Op::And:
        return a() && b();
    case Op::Or:
        return a() || b();
    case Op::Choose:
        return a() ? b() : eval(x.c, n);
    }
    return 0;
}

} // namespace pp
