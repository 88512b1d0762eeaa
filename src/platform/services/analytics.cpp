/*
 * Turns each game event into two records: an entry in the journal and a JSON payload in the
 * settings' outbox, written by send() with the clock's game time. Event values pass through
 * checkedValues() first, so the payload's "values" is an object whatever the caller gave. The
 * level events journal only the level, while custom() journals its values too.
 */
#include "platform/services/analytics.h"

#include <fmt/format.h>

#include "platform/settings/settings.h"

namespace pp {

std::string_view progressionStatusName(ProgressionStatus status) {
    return status == ProgressionStatus::Start ? "start" : "complete";
}

DesktopAnalytics::DesktopAnalytics(Journal& journal, Log& log, Settings& settings,
                                   const Clock& clock)
    : journal_(journal), log_(log), settings_(settings), clock_(clock) {}

// Null becomes {} and an object passes unchanged; anything else is wrapped, so 42 is sent as
// {"value": 42} rather than lost.
nlohmann::json DesktopAnalytics::checkedValues(std::string_view event, nlohmann::json values) {
    if (values.is_null()) return nlohmann::json::object();
    if (values.is_object()) return values;
    log_.line(fmt::format("analytics: values of \"{}\" should be a JSON object, got {}; sent as "
                          "{{\"value\": ...}}",
                          event, values.type_name()));
    return {{"value", std::move(values)}};
}

void DesktopAnalytics::send(std::string_view event, const nlohmann::json& payload) {
    // replace: a stray non-UTF-8 byte in game text must not throw away the event
    settings_.appendEvent(clock_.gameTime(), event,
                          payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void DesktopAnalytics::levelStart(int level, nlohmann::json values) {
    journal_.add("analytics", "levelStart", {{"level", level}});
    send("levelStart",
         {{"level", level}, {"values", checkedValues("levelStart", std::move(values))}});
}

void DesktopAnalytics::levelComplete(int level, nlohmann::json values) {
    journal_.add("analytics", "levelComplete", {{"level", level}});
    send("levelComplete",
         {{"level", level}, {"values", checkedValues("levelComplete", std::move(values))}});
}

void DesktopAnalytics::custom(std::string_view name, nlohmann::json values) {
    std::string event(name);
    if (event.empty()) {
        log_.line("analytics: custom event without a name; sent as \"custom\"");
        event = "custom";
    }
    // Checked before either record is made, so the journal and the outbox hold the same wrapped
    // values.
    values = checkedValues(event, std::move(values));
    journal_.add("analytics", "custom", {{"name", event}, {"values", values}});
    send(event, {{"values", values}});
}

void DesktopAnalytics::progression(ProgressionStatus status, std::string levelText) {
    const std::string statusName(progressionStatusName(status));
    // The journal entry copies levelText; the move into the payload must come after it, or the
    // journal would get a moved-from string.
    journal_.add("analytics", "progression", {{"status", statusName}, {"level", levelText}});
    send("progression", {{"status", statusName}, {"level", std::move(levelText)}});
}

} // namespace pp
