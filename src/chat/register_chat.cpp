/*
 * Adds the chat component and data types to the registry it is given, then ties each asset folder
 * to the type its files are loaded as.
 */
#include "chat/register_chat.h"

#include <string>

#include "chat/board_path.h"
#include "chat/chat_panel.h"
#include "chat/dialogue_graph.h"
#include "chat/dialogue_parser.h"
#include "chat/typing_dots.h"
#include "core/language.h"
#include "platform/scene/registry.h"

namespace pp {

void registerChatTypes(Registry& registry) {
    registry.add<DialogueContainer>();
    registry.add<ChatPanelConfigFile>();
    registry.add<ChatPlaytest>();
    registry.add<BoardPathState>();
    registry.add<DialogueParser>();
    registry.add<ChatAnswer>();
    registry.add<WChatPanel>();
    registry.add<ChatElement>();
    registry.add<BoardPath>();
    registry.add<PathPoint>();
    registry.add<TypingDots>();
    // the stored graphs, one folder per language (the sources beside them are not assets)
    for (std::string_view code : kLanguageCodes)
        registry.addAssetFolder("dialogues/" + std::string(code), "DialogueContainer");
    // The folder that holds kChatPanelConfig, "chat/panel.json".
    registry.addAssetFolder("chat", "ChatPanelConfigFile");
}

} // namespace pp
