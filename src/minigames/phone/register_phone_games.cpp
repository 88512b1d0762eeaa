#include "minigames/phone/register_phone_games.h"

#include "minigames/phone/calculator/calculator.h"
#include "minigames/phone/snake/snake.h"
#include "minigames/phone/tictactoe/tictactoe.h"
#include "platform/scene/registry.h"

namespace pp {

void registerPhoneGameTypes(Registry& registry) {
    registry.add<Calculator>();
    registry.add<GameStateController>();
    registry.add<TileController>();
    registry.add<SnakeGame>();
    registry.add<ButtonDirection>();
    registry.add<Food>();
    registry.add<Snake>();
}

} // namespace pp
