// The publisher service: told when levels start, complete and fail; supplies the
// remote-configuration integers; owns the privacy screen and the tracking-authorisation
// request. Its start-up is asynchronous: after start() it raises `loaded`, then `ready`.
//
// Every call is journaled as kind "publisher". Handlers of `loaded` and `ready` run on the
// main thread inside frame() (or raiseReady()); they may call any service, but must not
// destroy the Services that owns this publisher.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/signal.h"
#include "platform/services/journal.h"
#include "platform/services/service.h"

namespace pp {

/// Tracking-authorisation status as the publisher reports it.
constexpr int kTrackingUnsupported = -1;
constexpr int kTrackingNotDetermined = 0;
constexpr int kTrackingRestricted = 1;
constexpr int kTrackingDenied = 2;
constexpr int kTrackingAuthorised = 3;

class Publisher : public Service {
public:
    /// Reports of the asynchronous start-up, in this order.
    Signal<> loaded, ready;

    virtual void start() = 0;
    virtual void levelStarted(int level) = 0;
    virtual void levelCompleted(int level) = 0;
    virtual void levelFailed(int level) = 0;
    /// The remote-configuration integer `key`, or `defaultValue` when it has none.
    virtual int remoteInt(std::string_view key, int defaultValue) = 0;
    virtual void showPrivacyScreen() = 0;
    /// One of the kTracking* values.
    virtual int trackingStatus() = 0;
    /// Asks the player for tracking authorisation; the answer shows in trackingStatus().
    virtual void requestTracking() = 0;
};

/// One `--remote KEY=VALUE` override.
struct RemoteOverride {
    std::string key;
    int value = 0;
};

/// Parses "KEY=VALUE" (spaces around either side allowed; VALUE a decimal int). On a bad
/// form returns nothing and, when `error` is given, says what was expected.
std::optional<RemoteOverride> parseRemoteOverride(std::string_view text,
                                                  std::string* error = nullptr);

/// The desktop stand-in. Remote configuration comes from the text of
/// content/remote-config.json (an object of key -> integer), then the command line's
/// overrides, then setRemote(); the latest word on a key wins. Bad values are logged and
/// skipped. Tracking is unsupported (-1) unless a test or the console sets a status;
/// requestTracking() only journals, since there is nobody to ask.
class DesktopPublisher final : public Publisher {
public:
    /// `remoteConfigJson` may be empty (no file); `source` names it in messages.
    DesktopPublisher(Journal& journal, Log& log, std::string_view remoteConfigJson = {},
                     std::string_view source = "content/remote-config.json",
                     const std::vector<std::string>& overrides = {});

    /// Raises loaded then ready when start() was called since the last frame. A second
    /// start() is journaled but the reports come only once.
    void frame() override;
    bool wantsFrames() const override { return reportsDue_; }

    void start() override;
    void levelStarted(int level) override;
    void levelCompleted(int level) override;
    void levelFailed(int level) override;
    int remoteInt(std::string_view key, int defaultValue) override;
    void showPrivacyScreen() override;
    int trackingStatus() override { return trackingStatus_; }
    void requestTracking() override;

    /// Raises ready now (console "publisher ready"); a loaded report still due from start()
    /// is raised first, so handlers always see loaded before ready.
    void raiseReady();
    /// Sets a remote value at run time (console).
    void setRemote(std::string_view key, int value);
    void setTrackingStatus(int status) { trackingStatus_ = status; }
    bool started() const { return started_; }

private:
    void raise(Signal<>& report, std::string_view name);

    Journal& journal_;
    Log& log_;
    std::map<std::string, int, std::less<>> remote_;
    int trackingStatus_ = kTrackingUnsupported;
    bool started_ = false;
    bool reportsDue_ = false;
};

} // namespace pp
