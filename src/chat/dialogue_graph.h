// Dialogue graphs: one stored asset per conversation and language
// (content/dialogues/<LANG>/<name>.json), made by `pocketphone dialogues build` from the
// language-free structure and one text file per language (content/dialogues/src/<name>/).
//
// A graph is message nodes joined by links; a link is one answer the player can pick. The
// first link leads from the entry point to the first message; the links leaving a node are
// those whose BaseNodeGUID is its NodeGUID, in list order; a node with none ends the
// conversation. Properties fill "[Name]" placeholders and name the contact, the goal line
// and the two photo indices. The runner trusts these rules; the validator checks them.
//
// Also here: the sixteen languages' outcome and answer-tag words, and the pure text rules
// the runner applies (markers, placeholders, the bracketed tag of an answer), so that the
// build tool, the validator and the runner share one definition.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/vec.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"

namespace pp {

struct DialogueNodeData {
    std::string NodeGUID;
    std::string DialogueText; // may hold placeholders and an outcome marker
    std::string winLoose;     // an editor note; the game does not read it
    Vec2 Position;            // on the editor's canvas

    static void describe(Describe<DialogueNodeData>& d) {
        d.type("DialogueNodeData")
            .authored("NodeGUID", &DialogueNodeData::NodeGUID)
            .authored("DialogueText", &DialogueNodeData::DialogueText)
            .authored("winLoose", &DialogueNodeData::winLoose)
            .authored("Position", &DialogueNodeData::Position);
    }
};

struct NodeLinkData {
    std::string BaseNodeGUID;
    std::string PortName; // the answer as shown; may hold placeholders and a tag
    std::string TargetNodeGUID;

    static void describe(Describe<NodeLinkData>& d) {
        d.type("NodeLinkData")
            .authored("BaseNodeGUID", &NodeLinkData::BaseNodeGUID)
            .authored("PortName", &NodeLinkData::PortName)
            .authored("TargetNodeGUID", &NodeLinkData::TargetNodeGUID);
    }
};

struct ExposedProperty {
    std::string PropertyName = "New String";
    std::string PropertyValue = "New Value";

    static ExposedProperty CreateInstance() { return {}; }

    static void describe(Describe<ExposedProperty>& d) {
        d.type("ExposedProperty")
            .authored("PropertyName", &ExposedProperty::PropertyName)
            .authored("PropertyValue", &ExposedProperty::PropertyValue);
    }
};

struct CommentBlockData {
    std::vector<std::string> ChildNodes;
    Vec2 Position;
    std::string Title = "Comment Block";

    static void describe(Describe<CommentBlockData>& d) {
        d.type("CommentBlockData")
            .authored("ChildNodes", &CommentBlockData::ChildNodes)
            .authored("Position", &CommentBlockData::Position)
            .authored("Title", &CommentBlockData::Title);
    }
};

/// A list held by shared pointer: copies of a container made by Copy() share it.
template <class X> struct SharedList {
    std::shared_ptr<std::vector<X>> list = std::make_shared<std::vector<X>>();
    std::vector<X>& operator*() const { return *list; }
    std::vector<X>* operator->() const { return list.get(); }
};

template <class X> struct FieldTraits<SharedList<X>> {
    static constexpr const char* expected = "a list";
    static void read(const Json& j, SharedList<X>& v, ReadContext& ctx) {
        FieldTraits<std::vector<X>>::read(j, *v.list, ctx);
    }
    static Json write(const SharedList<X>& v, const Registry& r) {
        return FieldTraits<std::vector<X>>::write(*v.list, r);
    }
    static void copy(const SharedList<X>& s, SharedList<X>& d, CloneContext& ctx) {
        // a copied field holds its own list: only Copy() shares
        d.list = std::make_shared<std::vector<X>>();
        FieldTraits<std::vector<X>>::copy(*s.list, *d.list, ctx);
    }
};

/// One conversation in one language (the stored asset).
struct DialogueContainer {
    SharedList<NodeLinkData> NodeLinks;                // the first: entry point -> first message
    SharedList<pp::DialogueNodeData> DialogueNodeData; // every message node
    SharedList<ExposedProperty> ExposedProperties;
    SharedList<pp::CommentBlockData> CommentBlockData; // the editor's; no effect in the game

    /// A container sharing the links, nodes and properties, with no comment blocks.
    DialogueContainer Copy() const;

    /// The first node with this id, or nullptr.
    const pp::DialogueNodeData* node(std::string_view guid) const;
    /// The value of the first property of this name, or nothing.
    std::optional<std::string> property(std::string_view name) const;

    static void describe(Describe<DialogueContainer>& d) {
        d.type("DialogueContainer")
            .authored("NodeLinks", &DialogueContainer::NodeLinks)
            .authored("DialogueNodeData", &DialogueContainer::DialogueNodeData)
            .authored("ExposedProperties", &DialogueContainer::ExposedProperties)
            .authored("CommentBlockData", &DialogueContainer::CommentBlockData);
    }
};

/// The story catalogue: data only, not read by the game.
struct Step {
    std::vector<DialogueContainer> variants;
};
struct Story {
    std::string Name;
    std::vector<Step> steps;
};
struct Stories {
    std::vector<Story> stories;
};

// ---- the languages' words ----

/// Outcome words, answer tags and brackets of one language.
struct ChatWords {
    std::string winWord, loseWord, truthWord, lieWord;
    std::string lBracket = "(", rBracket = ")";

    std::string winMarker() const { return lBracket + winWord + rBracket; }
    std::string loseMarker() const { return lBracket + loseWord + rBracket; }
    std::string truthTag() const { return lBracket + truthWord + rBracket; }
    std::string lieTag() const { return lBracket + lieWord + rBracket; }
};

/// The words of a language code; any code but the sixteen gives English's.
ChatWords chatWordsFor(std::string_view code);
/// `code` when it is one of the sixteen, else "EN" (for anything built into a file path).
std::string_view safeLanguageCode(std::string_view code);

// ---- text rules ----

/// Every "[" + name + "]" replaced by its value, property by property in list order.
std::string processProperties(std::string text, const std::vector<ExposedProperty>& properties);
/// Every occurrence of `what` removed. True when there was one. Where something is cut
/// out, the blanks around the cut close up: one space between two words, none at either
/// end of the text (the player never sees a doubled, leading or trailing space).
bool removeAll(std::string& text, std::string_view what);
/// The text without its bracketed span, from the first `l` through the last `r` after it,
/// the blanks around it closed up as removeAll does; a text with no closed span is
/// returned as it is.
std::string withoutBracketedSpan(std::string text, std::string_view l, std::string_view r);

/// How a node ends the conversation by its text: Win when it holds the win marker, else
/// Lose when it holds the lose marker.
enum class ChatEnding { None, Win, Lose };
ChatEnding endingOf(std::string_view text, const ChatWords& words);

} // namespace pp
