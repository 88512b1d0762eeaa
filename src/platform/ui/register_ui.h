// The interface module's start-up: its component types, and its two engine systems.
#pragma once

#include <memory>

namespace pp {

class Engine;
class Registry;
class TextShaper;

/// Registers every interface component type (and the records they use).
void registerUiTypes(Registry& registry);
/// Adds the interface's systems to the engine: UiSystem (layout in phase 8, drawing), owning
/// `shaper` (may be null: labels then show nothing), and PointerRouter (phase 3). Call once,
/// before the first frame. In a window, labels rasterize in the layout pass. The interface
/// joins the engine's RenderSystem (see connectInterfaceToRenderer) now if there is one,
/// else at the first frame that has one: the two may be added in either order.
void addInterface(Engine& engine, std::unique_ptr<TextShaper> shaper);

} // namespace pp
