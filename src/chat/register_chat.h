// The registration list of the dialogue graphs, runner, chat panel, progress path: every component
// type of this subsystem is added here, and nowhere else (no self-registering statics).
#pragma once

namespace pp {
class Registry;
void registerChatTypes(Registry& registry);
} // namespace pp
