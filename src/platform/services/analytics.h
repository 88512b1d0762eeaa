// The analytics boundary: level-start, level-complete, progression and custom events, each
// with a dictionary of values. Calls return at once; delivery is the service's business.
//
// The desktop stand-in journals every call (kind "analytics") and writes the event to the
// stored settings' outbox, stamped with the game time, so that nothing sent is lost when
// the game is killed; a real service would drain the outbox. It keeps references to the
// journal, log, settings and clock, which must outlive it.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/services/journal.h"
#include "platform/services/service.h"

namespace pp {

class Settings;

enum class ProgressionStatus { Start, Complete };

/// "start" / "complete", as journaled and sent.
std::string_view progressionStatusName(ProgressionStatus status);

class Analytics : public Service {
public:
    /// `values` is a JSON object of the event's values (null means none).
    virtual void levelStart(int level, nlohmann::json values = nlohmann::json::object()) = 0;
    virtual void levelComplete(int level, nlohmann::json values = nlohmann::json::object()) = 0;
    virtual void custom(std::string_view name,
                        nlohmann::json values = nlohmann::json::object()) = 0;
    /// `levelText` is the level number as text, as the progression events want it.
    virtual void progression(ProgressionStatus status, std::string levelText) = 0;
};

/// Outbox events: name "levelStart" / "levelComplete" with payload {level, values};
/// "progression" with {status, level}; a custom event under its own name with {values}.
/// Values that are not an object are logged and kept as {"value": ...}.
class DesktopAnalytics final : public Analytics {
public:
    DesktopAnalytics(Journal& journal, Log& log, Settings& settings, const Clock& clock);

    void levelStart(int level, nlohmann::json values = nlohmann::json::object()) override;
    void levelComplete(int level, nlohmann::json values = nlohmann::json::object()) override;
    void custom(std::string_view name, nlohmann::json values = nlohmann::json::object()) override;
    void progression(ProgressionStatus status, std::string levelText) override;

private:
    nlohmann::json checkedValues(std::string_view event, nlohmann::json values);
    void send(std::string_view event, const nlohmann::json& payload);

    Journal& journal_;
    Log& log_;
    Settings& settings_;
    const Clock& clock_;
};

} // namespace pp
