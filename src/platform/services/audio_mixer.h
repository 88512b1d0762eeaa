// The SDL2_mixer backend of the desktop audio service (audio.h). SDL's audio subsystem and
// the mixer are one per process: each backend opens them (SDL and the mixer count the
// openings) and closes its own opening when destroyed, also when the window front end has
// already shut SDL down (then only the mixer's count and memory are left to release).
#pragma once

#include <memory>
#include <string>

#include "platform/services/audio.h"

namespace pp {

/// Opens the mixer on `driver` ("" = SDL's choice, "dummy" = no device needed); nullptr
/// and `error` set when no device could be opened.
std::unique_ptr<SoundBackend> openMixer(const std::string& driver, std::string& error);

} // namespace pp
