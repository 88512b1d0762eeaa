// Opening the messenger level directly: for `pocketphone --chat NAME --lang CODE [--node ID]`
// (play-testing one conversation) and for the scripted players. The start scene is loaded
// with the chat level showing: the level list's first chat level when the list has one
// (the stored "currentLevel" is set to it and the scene loaded again), else a copy of
// content/levels/chat/chat.json put in place of the level the list chose.
//
// Call between frames only (it loads scenes at once). It writes "currentLevel", so the
// caller runs it on a data folder of its own (the option uses a scratch one).
#pragma once

#include <string>

#include "chat/dialogue_parser.h"

namespace pp {

class Engine;

/// Shows the chat level; "" when done, else what went wrong.
std::string showChatLevel(Engine& engine);

/// Checks the request (a known language, a stored graph, a node of it), sets ChatPlaytest
/// and shows the chat level; "" when done, else what went wrong.
std::string openChatPlaytest(Engine& engine, const ChatPlaytest& request);

} // namespace pp
