#include "platform/services/journal.h"

#include <cstdio>

#include <fmt/format.h>

namespace pp {

namespace {

// The console dumps the journal as JSON, and nlohmann's dump throws on bytes that are not
// UTF-8; log lines carry file contents and paths, so a stray byte must not end a run.
bool validUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int follow = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            follow = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            follow = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            follow = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + follow >= s.size()) return false; // truncated sequence
        for (int k = 1; k <= follow; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // overlong forms, surrogates and values past U+10FFFF are not UTF-8 either
        constexpr std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[follow] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += follow + 1;
    }
    return true;
}

std::string repairedUtf8(const std::string& s) {
    if (validUtf8(s)) return s;
    // the replace handler writes U+FFFD for each bad sequence; parsing it back unescapes it
    const std::string quoted =
        nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return nlohmann::json::parse(quoted).get<std::string>();
}

void repairUtf8(nlohmann::json& j) {
    if (j.is_string()) {
        auto& s = j.get_ref<std::string&>();
        if (!validUtf8(s)) s = repairedUtf8(s);
    } else if (j.is_array()) {
        for (auto& item : j)
            repairUtf8(item);
    } else if (j.is_object()) {
        bool keysValid = true;
        for (auto& [key, value] : j.items()) {
            keysValid = keysValid && validUtf8(key);
            repairUtf8(value);
        }
        if (!keysValid) {
            nlohmann::json fixed = nlohmann::json::object();
            for (auto& [key, value] : j.items())
                fixed[repairedUtf8(key)] = std::move(value);
            j = std::move(fixed);
        }
    }
}

} // namespace

void Journal::add(std::string_view kind, std::string_view name, nlohmann::json data) {
    if (data.is_null()) data = nlohmann::json::object();
    repairUtf8(data);
    if (entries_.size() >= capacity_) {
        entries_.pop_front();
        ++dropped_;
    }
    entries_.push_back({clock_.frame(), clock_.gameTime(), repairedUtf8(std::string(kind)),
                        repairedUtf8(std::string(name)), std::move(data)});
}

nlohmann::json Journal::toJson() const {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& e : entries_)
        out.push_back({{"frame", e.frame},
                       {"time", e.gameTime},
                       {"kind", e.kind},
                       {"name", e.name},
                       {"data", e.data}});
    return out;
}

void Log::line(std::string_view text) {
    write(text, !quiet_);
}

void Log::debug(std::string_view text) {
    write(text, verbose_ && !quiet_);
}

void Log::write(std::string_view text, bool shown) {
    // stdout carries the console's JSON answers; log text must never land there
    if (shown) {
        const std::string out = fmt::format("{}\n", text);
        std::fwrite(out.data(), 1, out.size(), stderr);
    }
    journal_.add("log", "line", {{"text", std::string(text)}});
}

} // namespace pp
