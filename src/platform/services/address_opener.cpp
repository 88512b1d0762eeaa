/*
 * Journals every request to open an address, then passes it to the desktop through SDL if it
 * starts with a well-formed scheme and a window is running.
 */
#include "platform/services/address_opener.h"

#include <cctype>
#include <string>

#include <SDL.h>
#include <fmt/format.h>

namespace pp {

bool hasAddressScheme(std::string_view address) {
    const auto colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    // A letter must come first: "mailto:x" passes, "9p:x" and ":x" do not.
    if (!std::isalpha(static_cast<unsigned char>(address[0]))) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(address[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

DesktopAddressOpener::DesktopAddressOpener(Journal& journal, Log& log, bool windowRunning)
    : journal_(journal), log_(log), windowRunning_(windowRunning) {}

void DesktopAddressOpener::open(std::string_view address) {
    const std::string text(address);
    journal_.add("url", "open", {{"address", text}});
    // SDL takes a C string, so an embedded NUL would cut the address short.
    if (!hasAddressScheme(address) || text.find('\0') != std::string::npos) {
        log_.line(fmt::format("url: \"{}\" is not an address with a scheme (such as https:); "
                              "not opened",
                              text));
        return;
    }
    // Without a window the request is still journaled and checked, but nothing is launched.
    if (!windowRunning_) return;
    if (SDL_OpenURL(text.c_str()) != 0)
        log_.line(fmt::format("url: could not open \"{}\": {}", text, SDL_GetError()));
}

} // namespace pp
