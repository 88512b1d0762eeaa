#include "presentation/register_presentation.h"

#include "platform/scene/registry.h"

namespace pp {

void registerPresentationTypes(Registry& /*registry*/) {}

} // namespace pp
