// Bounded JSON reading: nlohmann's own parser (iterative, so text of any depth is safe to
// scan) driven through a SAX builder of our own that refuses nesting past the limit and
// keeps the JSON path of the value in hand for messages.
#include "platform/content/json_read.h"

#include <exception>
#include <vector>

#include "platform/scene/registry.h"

namespace pp {

using Json = nlohmann::json;

namespace {

// A key as one JSON pointer step ("~" -> "~0", "/" -> "~1"); long keys are cut, since a
// path is for reading.
void appendStep(std::string& out, std::string_view key) {
    const std::string_view shown = key.substr(0, 64);
    appendPointerStep(out, shown);
    if (shown.size() < key.size()) out += "...";
}

// Builds the value as nlohmann's DOM parser does, and knows where it is.
class BoundedBuilder {
public:
    BoundedBuilder(Json& root, int maxDepth) : root_(root), maxDepth_(maxDepth) {}

    bool null() { return value(nullptr); }
    bool boolean(bool v) { return value(v); }
    bool number_integer(Json::number_integer_t v) { return value(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return value(v); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return value(v); }
    bool string(Json::string_t& v) { return value(std::move(v)); }
    bool binary(Json::binary_t& v) { return value(std::move(v)); }

    bool start_object(std::size_t) { return open(Json::object()); }
    bool key(Json::string_t& k) {
        Frame& f = frames_.back();
        f.key = k;
        f.hasKey = true;
        element_ = &(*stack_.back())[k];
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_array() { return close(); }

    bool parse_error(std::size_t position, const std::string& lastToken,
                     const Json::exception& ex) {
        failed_ = true;
        position_ = position;
        if (ex.id == 406) { // the parser's own number overflow
            message_ =
                "the number " + textPrefix(lastToken, 40) + " is out of the range of a double";
            return false;
        }
        std::string what = ex.what();
        if (auto p = what.find("syntax error"); p != std::string::npos) what = what.substr(p);
        message_ = textPrefix(what, 200);
        return false;
    }

    bool tooDeep() const { return tooDeep_; }
    bool failed() const { return failed_; }
    std::size_t position() const { return position_; }
    const std::string& message() const { return message_; }

    /// The JSON pointer of the value being read.
    std::string path() const {
        std::string out;
        for (const Frame& f : frames_) {
            if (f.isObject) {
                if (f.hasKey) appendStep(out, f.key);
            } else {
                out += '/';
                out += std::to_string(f.count);
            }
        }
        return out.empty() ? "/" : out;
    }

private:
    struct Frame {
        bool isObject = false;
        bool hasKey = false;
        std::string key;       // the key of the member being read
        std::size_t count = 0; // lists: the elements read so far
    };

    // Places a value where the parser is: the top, the next element, or the member of the
    // last key.
    template <class V> Json* place(V&& v) {
        if (stack_.empty()) {
            root_ = Json(std::forward<V>(v));
            return &root_;
        }
        Json& top = *stack_.back();
        if (top.is_array()) {
            top.emplace_back(std::forward<V>(v));
            return &top.back();
        }
        *element_ = Json(std::forward<V>(v));
        return element_;
    }
    template <class V> bool value(V&& v) {
        place(std::forward<V>(v));
        done();
        return true;
    }
    bool open(Json container) {
        if (int(frames_.size()) >= maxDepth_) {
            tooDeep_ = failed_ = true;
            message_ = "the value nests deeper than " + std::to_string(maxDepth_) +
                       " lists and objects (the most a JSON text may nest)";
            return false;
        }
        Frame f;
        f.isObject = container.is_object();
        stack_.push_back(place(std::move(container)));
        frames_.push_back(std::move(f));
        return true;
    }
    bool close() {
        stack_.pop_back();
        frames_.pop_back();
        done();
        return true;
    }
    void done() {
        if (!frames_.empty() && !frames_.back().isObject) ++frames_.back().count;
    }

    Json& root_;
    int maxDepth_;
    std::vector<Json*> stack_;
    std::vector<Frame> frames_;
    Json* element_ = nullptr;
    bool tooDeep_ = false;
    bool failed_ = false;
    std::size_t position_ = 0;
    std::string message_;
};

// Line and column (1-based) of byte `at`.
void lineAndColumn(std::string_view text, std::size_t at, int& line, int& column) {
    line = 1;
    column = 1;
    for (std::size_t i = 0; i < at && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

// The byte where nesting first passes `maxDepth` (the text up to it is valid JSON: the
// parser got there).
std::size_t tooDeepAt(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return text.size();
}

// Appends a value's JSON text to `out` until `out` passes `limit` bytes.
void appendBounded(const Json& j, std::string& out, std::size_t limit) {
    if (out.size() > limit) return;
    auto scalar = [&](const Json& v) {
        out += v.dump(-1, ' ', false, Json::error_handler_t::replace);
    };
    switch (j.type()) {
    case Json::value_t::string: {
        // only the part that can show is escaped
        const auto& s = j.get_ref<const std::string&>();
        scalar(Json(s.substr(0, limit - out.size() + 1)));
        return;
    }
    case Json::value_t::array: {
        out += '[';
        bool first = true;
        for (const auto& e : j) {
            if (out.size() > limit) return;
            if (!first) out += ',';
            first = false;
            appendBounded(e, out, limit);
        }
        out += ']';
        return;
    }
    case Json::value_t::object: {
        out += '{';
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (out.size() > limit) return;
            if (!first) out += ',';
            first = false;
            scalar(Json(it.key().substr(0, limit - out.size() + 1)));
            out += ':';
            appendBounded(*it, out, limit);
        }
        out += '}';
        return;
    }
    default:
        scalar(j);
    }
}

// `s` cut to `maxBytes` with "..." when longer, never inside a UTF-8 character.
std::string cut(std::string s, std::size_t maxBytes) {
    if (s.size() <= maxBytes) return s;
    std::size_t keep = maxBytes >= 3 ? maxBytes - 3 : 0;
    while (keep > 0 && (static_cast<unsigned char>(s[keep]) & 0xC0) == 0x80)
        --keep;
    s.resize(keep);
    return s + "...";
}

} // namespace

std::optional<Json> readJsonText(std::string_view text, JsonReadError* error, int maxDepth) {
    Json root;
    BoundedBuilder builder(root, maxDepth);
    bool ok = false;
    std::string thrown;
    try {
        ok = Json::sax_parse(text.data(), text.data() + text.size(), &builder);
    } catch (const std::exception& e) { // the parser routes its errors to the builder; this
                                        // is for memory running out on a huge text
        thrown = e.what();
    }
    if (ok && !builder.failed() && thrown.empty()) return root;
    if (error) {
        *error = {};
        error->jsonPath = builder.path();
        std::size_t at = builder.tooDeep() ? tooDeepAt(text, maxDepth)
                                           : (builder.position() > 0 ? builder.position() - 1 : 0);
        lineAndColumn(text, at, error->line, error->column);
        std::string why = !thrown.empty()    ? "cannot be read (" + thrown + ")"
                          : builder.failed() ? builder.message()
                                             : "not a JSON value";
        error->message = "not valid JSON at line " + std::to_string(error->line) + ", column " +
                         std::to_string(error->column) + ": " + why;
    }
    return std::nullopt;
}

std::string jsonPrefix(const Json& value, std::size_t maxBytes) {
    std::string out;
    appendBounded(value, out, maxBytes);
    return cut(std::move(out), maxBytes);
}

std::string textPrefix(std::string_view text, std::size_t maxBytes) {
    return cut(std::string(text.substr(0, maxBytes + 1)), maxBytes);
}

} // namespace pp
