/*
 * Looks up nodes and properties of a loaded conversation, holds the outcome and tag words of the
 * sixteen languages, and cuts or fills message text. The lookups scan their list and take the
 * first match. The text functions keep no state: markers and tags are cut out through closeSeam,
 * which tidies the blanks left behind, while placeholders are replaced without it.
 */
#include "chat/dialogue_graph.h"

#include <array>

#include "core/language.h"

namespace pp {

// Assigning a SharedList copies its pointer, not its vector, so a change made through either
// container shows in both.
DialogueContainer DialogueContainer::Copy() const {
    DialogueContainer c;
    c.NodeLinks = NodeLinks;
    c.DialogueNodeData = DialogueNodeData;
    c.ExposedProperties = ExposedProperties;
    return c; // CommentBlockData: a fresh empty list
}

// The pointer leads into the shared vector and dangles once that vector reallocates or loses its
// last owner.
const pp::DialogueNodeData* DialogueContainer::node(std::string_view guid) const {
    for (const auto& n : *DialogueNodeData)
        if (n.NodeGUID == guid) return &n;
    return nullptr;
}

std::optional<std::string> DialogueContainer::property(std::string_view name) const {
    for (const auto& p : *ExposedProperties)
        if (p.PropertyName == name) return p.PropertyValue;
    return std::nullopt;
}

namespace {

struct WordsRow {
    std::string_view code, win, lose, truth, lie;
};

// EN stays in front, because chatWordsFor falls back to row 0. ChatWords adds the brackets.
constexpr std::array<WordsRow, 16> kWords = {{
    {"EN", "Win", "Lost", "Truth", "Lie"},
    {"DE", "Sieg", "Verloren", "Wahrheit", "Lüge"},
    {"FR", "Gagné", "Perdu", "Vérité", "Mensonge"},
    {"ES", "Victoria", "Derrota", "Verdad", "Mentira"},
    {"PT", "Vitória", "Derrota", "Verdade", "Mentira"},
    {"RU", "Вы выиграли", "Вы проиграли", "Правда", "Ложь"},
    {"TR", "Kazanıldı", "Kaybedildi", "Gerçek", "Yalan"},
    {"IN", "जीत", "हार", "सच", "झूठ"},
    {"TH", "ชนะ", "แพ้", "ความจริง", "โกหก"},
    {"VN", "Thắng", "Thua", "Sự thật", "Nói dối"},
    {"ID", "Menang", "Kalah", "Jujur", "Bohong"},
    {"MY", "Menang", "Kalah", "Benar", "Bohong"},
    {"PH", "Panalo", "Talo", "Katotohanan", "Kasinungalingan"},
    {"JP", "勝ち", "負け", "真実", "うそ"},
    {"KR", "승리", "패배", "진실", "거짓말"},
    {"CN", "获胜", "失败", "实话", "撒谎"},
}};

} // namespace

// The result may view the caller's own characters, so copy it before they go.
std::string_view safeLanguageCode(std::string_view code) {
    return languageIndexOfCode(code) ? code : std::string_view("EN");
}

ChatWords chatWordsFor(std::string_view code) {
    const WordsRow* row = &kWords[0];
    for (const auto& r : kWords)
        if (r.code == code) row = &r;
    ChatWords w;
    w.winWord = row->win;
    w.loseWord = row->lose;
    w.truthWord = row->truth;
    w.lieWord = row->lie;
    if (row->code == "CN") {
        w.lBracket = "（";
        w.rBracket = "）";
    }
    return w;
}

namespace {

// No byte of a multi-byte UTF-8 character equals one of these, so scanning by bytes cannot split a
// character.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

/// Closes up the blanks on both sides of `at`, where something was cut out of `text`: one
/// blank stays between two words (a line break if the blanks held one), none at either end
/// of the text and none where the cut had no blank beside it. Answers where the text after
/// the seam now starts.
std::size_t closeSeam(std::string& text, std::size_t at) {
    // Cutting "(Win)" from "Hi (Win) there" leaves two blanks and at = 3: left becomes 2, right 4,
    // one space replaces both and 3 is returned.
    std::size_t left = at, right = at;
    while (left > 0 && isBlank(text[left - 1]))
        --left;
    while (right < text.size() && isBlank(text[right]))
        ++right;
    if (left == right) return at;
    const std::string_view blanks(text.data() + left, right - left);
    std::string keep;
    if (left > 0 && right < text.size())
        keep = blanks.find('\n') != std::string_view::npos ? "\n" : " ";
    text.replace(left, right - left, keep);
    return left + keep.size();
}

} // namespace

bool removeAll(std::string& text, std::string_view what) {
    // An empty `what` would be found again at every turn and the loop would never end.
    if (what.empty()) return false;
    bool found = false;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at)) {
        text.erase(at, what.size());
        at = closeSeam(text, at);
        found = true;
    }
    return found;
}

std::string processProperties(std::string text, const std::vector<ExposedProperty>& properties) {
    for (const auto& p : properties) {
        const std::string key = "[" + p.PropertyName + "]";
        // The search resumes behind the inserted value, so a value holding its own key cannot
        // loop. A later property's key inside it is still filled.
        for (auto at = text.find(key); at != std::string::npos;
             at = text.find(key, at + p.PropertyValue.size())) {
            text.replace(at, key.size(), p.PropertyValue);
        }
    }
    return text;
}

std::string withoutBracketedSpan(std::string text, std::string_view l, std::string_view r) {
    const auto first = text.find(l);
    if (first == std::string::npos) return text;
    // Taking the last `r` means that words between two bracketed parts go too.
    const auto last = text.rfind(r);
    // a placeholder may bring in an opening bracket with no closing one after it
    if (last == std::string::npos || last < first + l.size()) return text;
    text.erase(first, last + r.size() - first);
    closeSeam(text, first);
    return text;
}

ChatEnding endingOf(std::string_view text, const ChatWords& words) {
    if (text.find(words.winMarker()) != std::string_view::npos) return ChatEnding::Win;
    if (text.find(words.loseMarker()) != std::string_view::npos) return ChatEnding::Lose;
    return ChatEnding::None;
}

} // namespace pp
