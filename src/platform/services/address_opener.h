// Opening an address (a web page, a store page) with the platform.
//
// The desktop stand-in journals every call ("url", "open", {address}) and, only while a
// window is running, hands the address to SDL_OpenURL, which starts the desktop's opener
// directly (no shell). Headless it only journals, so tests never start a browser.
// Only addresses that begin with a scheme ("https:", "market:") are handed on, which also
// keeps an address from being read as an option of the opener. A failure is logged; it is
// never an error of the game.
#pragma once

#include <string_view>

#include "platform/services/journal.h"
#include "platform/services/service.h"

namespace pp {

class AddressOpener : public Service {
public:
    virtual void open(std::string_view address) = 0;
};

/// True when `address` begins with a URI scheme: a letter, then letters, digits, '+', '-'
/// or '.', then ':'.
bool hasAddressScheme(std::string_view address);

class DesktopAddressOpener final : public AddressOpener {
public:
    DesktopAddressOpener(Journal& journal, Log& log, bool windowRunning = false);

    void open(std::string_view address) override;
    /// The front end says when its window is up (and SDL with it).
    void setWindowRunning(bool running) { windowRunning_ = running; }

private:
    Journal& journal_;
    Log& log_;
    bool windowRunning_;
};

} // namespace pp
