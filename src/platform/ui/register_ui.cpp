/*
 * Connects the interface module to the engine at start-up: one function makes its types known to
 * the registry, the other builds its two systems, hands them to the engine and links drawing to
 * the renderer.
 */
#include "platform/ui/register_ui.h"

#include "platform/engine/engine.h"
#include "platform/text/text.h"
#include "platform/ui/button.h"
#include "platform/ui/cell_text.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/fade_group.h"
#include "platform/ui/layout.h"
#include "platform/ui/looping_list.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/switch.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

namespace pp {

void registerUiTypes(Registry& registry) {
    registry.add<Padding>();
    registry.add<UiCanvas>();
    registry.add<UiRect>();
    registry.add<UiImage>();
    registry.add<TextLabel>();
    registry.add<Button>();
    registry.add<Dropdown>();
    registry.add<Switch>();
    registry.add<DropdownList>();
    registry.add<FadeGroup>();
    registry.add<LayoutSize>();
    registry.add<RowLayout>();
    registry.add<ColumnLayout>();
    registry.add<GridLayout>();
    registry.add<ScrollBar>();
    registry.add<LoopingList>();
    registry.add<CellText>();
}

void addInterface(Engine& engine, std::unique_ptr<TextShaper> shaper) {
    auto ui = std::make_unique<UiSystem>(engine, std::move(shaper));
    // Set while `ui` still owns the system, since the move into addSystem() leaves the pointer
    // empty. A headless engine needs text measured but not rasterized.
    ui->setRastersEveryFrame(!engine.options().headless);
    engine.addSystem(std::move(ui));
    engine.addSystem(std::make_unique<PointerRouter>(engine));
    // Comes after both systems are added, so the UiSystem is already in the engine when the
    // connection is made.
    connectInterfaceToRenderer(engine);
}

} // namespace pp
