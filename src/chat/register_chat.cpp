#include "chat/register_chat.h"

#include "platform/scene/registry.h"

namespace pp {

void registerChatTypes(Registry& /*registry*/) {}

} // namespace pp
