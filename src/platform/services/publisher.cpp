/*
 * Plays the publisher's part on the desktop with a map of remote integers and a start-up that
 * reports through signals. The constructor fills the map from the JSON text and then from the
 * command-line overrides, so a later source overwrites an earlier one, and remoteInt() reads it.
 * start() only sets reportsDue_; the next frame() or raiseReady() consumes that flag and raises
 * the reports. The level, privacy and tracking-request calls do nothing beyond leaving a journal
 * entry.
 */
#include "platform/services/publisher.h"

#include "platform/content/json_read.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>

#include <fmt/format.h>

namespace pp {

namespace {

std::string_view trimmed(std::string_view s) {
    // The cast matters: isspace() is undefined for negative values, which a signed char holds for
    // bytes above 0x7F. Text made of spaces alone comes back empty, and the callers treat that as
    // missing.
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// is_number_integer() is false for booleans and for 4.0, as wanted; the range check turns
// away integers that would not survive as an int.
std::optional<int> intValue(const nlohmann::json& v) {
    // Unsigned goes first because nlohmann parses non-negative integers as unsigned, and
    // is_number_integer() is true for them too. Read as int64_t, 18446744073709551615 would turn
    // into -1 and pass the range check below.
    if (v.is_number_unsigned())
        return v.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max())
                   ? std::optional<int>(v.get<int>())
                   : std::nullopt;
    if (!v.is_number_integer()) return std::nullopt;
    const auto i = v.get<std::int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(i);
}

} // namespace

std::optional<RemoteOverride> parseRemoteOverride(std::string_view text, std::string* error) {
    auto fail = [&](std::string_view why) -> std::optional<RemoteOverride> {
        if (error)
            *error = fmt::format("remote override \"{}\": {}; expected KEY=VALUE with an "
                                 "integer VALUE, e.g. Interstitials=4",
                                 text, why);
        return std::nullopt;
    };
    // The first '=' splits the text, so "A=B=4" has the key A and the value "B=4", which then
    // fails as a non-integer.
    const auto eq = text.find('=');
    if (eq == std::string_view::npos) return fail("no '='");
    const auto key = trimmed(text.substr(0, eq));
    auto value = trimmed(text.substr(eq + 1));
    if (key.empty()) return fail("empty KEY");
    if (value.empty()) return fail("empty VALUE");
    // from_chars() accepts a minus sign but no plus, so "+4" must lose its sign to parse as 4.
    if (value.front() == '+') value.remove_prefix(1);
    int parsed = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), parsed);
    if (ec == std::errc::result_out_of_range) return fail("VALUE out of the integer range");
    // from_chars() stops without an error at the first character it cannot use: "4x" gives 4 with
    // end at the x, so the end is checked as well.
    if (ec != std::errc() || end != value.data() + value.size())
        return fail("VALUE is not an integer");
    return RemoteOverride{std::string(key), parsed};
}

DesktopPublisher::DesktopPublisher(Journal& journal, Log& log, std::string_view remoteConfigJson,
                                   std::string_view source,
                                   const std::vector<std::string>& overrides)
    : journal_(journal), log_(log) {
    if (!trimmed(remoteConfigJson).empty()) {
        pp::JsonReadError error;
        auto read = readJsonText(remoteConfigJson, &error);
        const nlohmann::json config = read ? std::move(*read) : nlohmann::json();
        if (!read) {
            log_.line(fmt::format("{}: {}; expected an object of key -> integer; no remote "
                                  "values from it",
                                  source, error.message));
        } else if (!config.is_object()) {
            log_.line(fmt::format("{}: expected an object of key -> integer, got {}; no remote "
                                  "values from it",
                                  source, config.type_name()));
        } else {
            for (const auto& [key, value] : config.items()) {
                if (const auto v = intValue(value)) {
                    remote_[key] = *v;
                } else {
                    // The key stays out of the map, so remoteInt() answers with its caller's
                    // default unless an override or setRemote() supplies a value.
                    log_.line(fmt::format("{}: key \"{}\": expected an integer, got {}; ignored",
                                          source, key, jsonPrefix(value)));
                }
            }
        }
    }
    for (const auto& text : overrides) {
        std::string error;
        if (auto o = parseRemoteOverride(text, &error))
            remote_[o->key] = o->value;
        else
            log_.line(error + "; ignored");
    }
}

void DesktopPublisher::raise(Signal<>& report, std::string_view name) {
    // Journaled before the emit, so that entries added by handlers follow the report that caused
    // them.
    journal_.add("publisher", name);
    report.emit();
}

void DesktopPublisher::frame() {
    if (!reportsDue_) return;
    // cleared first: a handler may call start() or raiseReady() again
    reportsDue_ = false;
    raise(loaded, "loaded");
    raise(ready, "ready");
}

void DesktopPublisher::start() {
    journal_.add("publisher", "start");
    // started_ never goes back to false, so a repeated call is journaled but cannot arm the
    // reports again.
    if (started_) return;
    started_ = true;
    reportsDue_ = true;
}

void DesktopPublisher::raiseReady() {
    if (reportsDue_) {
        // Takes over the pending start-up: with the flag down, the next frame() does not raise the
        // two reports a second time.
        reportsDue_ = false;
        raise(loaded, "loaded");
    }
    raise(ready, "ready");
}

void DesktopPublisher::levelStarted(int level) {
    journal_.add("publisher", "levelStarted", {{"level", level}});
}

void DesktopPublisher::levelCompleted(int level) {
    journal_.add("publisher", "levelCompleted", {{"level", level}});
}

void DesktopPublisher::levelFailed(int level) {
    journal_.add("publisher", "levelFailed", {{"level", level}});
}

int DesktopPublisher::remoteInt(std::string_view key, int defaultValue) {
    // The map's std::less<> lets find() take the string_view without building a string. With 4
    // stored and a default of 3, the journal gets default 3 and value 4, and the caller gets 4.
    const auto it = remote_.find(key);
    const int value = it == remote_.end() ? defaultValue : it->second;
    journal_.add("publisher", "remoteConfig",
                 {{"key", std::string(key)}, {"default", defaultValue}, {"value", value}});
    return value;
}

void DesktopPublisher::setRemote(std::string_view key, int value) {
    remote_.insert_or_assign(std::string(key), value);
}

void DesktopPublisher::showPrivacyScreen() {
    journal_.add("publisher", "privacyScreen");
}

void DesktopPublisher::requestTracking() {
    journal_.add("publisher", "trackingRequest");
}

} // namespace pp
