// The one list of the 2D physics component types.
#include "platform/physics2d/physics2d.h"

namespace pp {

void registerPhysics2DTypes(Registry& registry) {
    registry.add<Body2D>();
    registry.add<CircleShape2D>();
    registry.add<BoxShape2D>();
    registry.add<EdgeShape2D>();
    registry.add<PolygonShape2D>();
}

} // namespace pp
