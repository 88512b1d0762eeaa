// The desktop window: runs frames at the display's pace until the window closes.
#pragma once

#include "platform/math/vec.h"

namespace pp {
class Engine;
/// Opens the window and plays; returns the process exit code.
int runWindow(Engine& engine, Vec2i windowSize);
} // namespace pp
