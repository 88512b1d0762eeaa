// The one list of the 3D physics component types.
#include "platform/physics3d/physics3d.h"

namespace pp {

void registerPhysics3DTypes(Registry& registry) {
    registry.add<Body3D>();
    registry.add<BoxShape3D>();
    registry.add<SphereShape3D>();
}

} // namespace pp
