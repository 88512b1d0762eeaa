/*
 * Adds the component types of the phone games to one registry, directly for some games and through
 * a game's own register function for swipe, mail and sorter.
 */
#include "minigames/phone/register_phone_games.h"

#include "minigames/phone/calculator/calculator.h"
#include "minigames/phone/clock/clock.h"
#include "minigames/phone/clock/clock_manager.h"
#include "minigames/phone/logo_quiz/logo_quiz.h"
#include "minigames/phone/mail/mail.h"
#include "minigames/phone/placement/app_icon.h"
#include "minigames/phone/placement/app_placer.h"
#include "minigames/phone/snake/snake.h"
#include "minigames/phone/sorter/sorter.h"
#include "minigames/phone/swipe/swipe.h"
#include "minigames/phone/tictactoe/tictactoe.h"
#include "platform/scene/registry.h"

namespace pp {

// A type added directly must be complete here, which is why its header is included above; the
// three register functions keep their games' type lists out of this one.
void registerPhoneGameTypes(Registry& registry) {
    registry.add<Calculator>();
    registry.add<GameStateController>();
    registry.add<TileController>();
    registry.add<SnakeGame>();
    registry.add<ButtonDirection>();
    registry.add<Food>();
    registry.add<Snake>();
    registry.add<ClockManager>();
    registry.add<AlarmClock>();
    registry.add<AppPlacer>();
    registry.add<App2>();
    registry.add<ItemSlot2>();
    registry.add<LogoQuiz>();
    registerSwipe(registry);
    registerMail(registry);
    registerSorter(registry);
}

} // namespace pp
