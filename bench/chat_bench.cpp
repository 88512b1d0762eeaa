// A long chat: a panel already holding 200 messages in five scripts takes its 201st
// (append, rebuild, lay out the visible cells), against laying out one bubble's text alone.
// Also reported: the append's share of a 60 Hz frame (it must stay well under 1).
#include <filesystem>
#include <memory>
#include <string>

#include "app/game_setup.h"
#include "bench_support.h"
#include "chat/chat_panel.h"
#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/ui/layout.h"
#include "platform/ui/text_label.h"
#include "support/game_engine.h"

namespace {

namespace fs = std::filesystem;

// Both loops pick a text with % 5, so that number has to change along with the length of this
// list.
const char* kTexts[] = {
    "Are you coming to the party on Saturday? Everyone will be there!",
    "Ты придёшь в субботу? Все будут там, даже Петя!",
    "你周六来聚会吗？大家都会去的！",
    "วันเสาร์นี้มางานปาร์ตี้ไหม ทุกคนจะไปกันหมดเลย",
    "क्या तुम शनिवार को पार्टी में आ रहे हो? सब वहाँ होंगे!",
};

// Members are destroyed in reverse order, so the engine goes before the two temporary folders it
// was given. The panel and label pointers are borrowed from the engine's scene and last no longer
// than it does.
struct ChatScene {
    pp::bench::TempDir content, data;
    std::unique_ptr<pp::Engine> engine;
    pp::WChatPanel* panel = nullptr;
    pp::TextLabel* lone = nullptr;

    ChatScene() {
        const fs::path source = fs::path(POCKETPHONE_SOURCE_DIR) / "content";
        // Only these three folders and the project file are copied; the one scene loaded here is
        // written below.
        for (const char* d : {"sprites/chat", "templates", "chat"}) {
            fs::create_directories(content.path() / d);
            fs::copy(source / d, content.path() / d, fs::copy_options::recursive);
        }
        fs::copy(source / "project.json", content.path() / "project.json");
        content.write("scenes/Chat.json", R"({"objects": [{"name": "C", "components": [
            {"type": "UiCanvas", "followHeight": 1}], "children": [
          {"name": "Panel", "components": [{"type": "UiRect", "size": [704, 684]},
            {"type": "WChatPanel", "configFile": "chat/panel.json", "chatElementName": "ChatCell"}],
           "children": [{"name": "List", "components": [{"type": "UiRect", "clipChildren": true},
             {"type": "UiImage"}, {"type": "LoopingList", "cellTemplate": "ChatCell",
              "spacing": 14}]}]},
          {"name": "Lone", "components": [{"type": "UiRect", "size": [322, 1920]},
            {"type": "TextLabel", "fontSize": 40}]}]}]})");
        engine = pp::test::makeGameEngine(content.path(), data.path());
        engine->loadSceneNow("Chat");
        engine->runFrame(1.f / 60);
        panel = engine->scene().findByPath("C/Panel")->getComponent<pp::WChatPanel>();
        lone = engine->scene().findByPath("C/Lone")->getComponent<pp::TextLabel>();
        // Each of the five texts goes in 40 times, with the first argument alternating from
        // message to message; one rebuild after the loop covers them all.
        for (int i = 0; i < 200; ++i)
            panel->AddChat(i % 2 == 0, kTexts[i % 5], i % 2 ? 0 : 1);
        panel->Rebuild();
        engine->runFrame(1.f / 60);
    }
};

void BM_ChatAppendTo200(benchmark::State& state) {
    ChatScene chat;
    int n = 0;
    // The running number makes every string different from the last. With 20 calls in each of the
    // default 5 rounds, n is 100 when the appends begin.
    const double floor = pp::bench::secondsPerCall(
        [&] {
            chat.lone->text = std::string(kTexts[n % 5]) + std::to_string(n);
            ++n;
            chat.lone->layOutNow();
        },
        20);
    double append = 0;
    for (auto _ : state) {
        // This makes 5 rounds of 10 calls, so 50 messages are appended and the fastest round's
        // average is kept.
        append = pp::bench::secondsPerCall(
            [&] {
                chat.panel->AddChatAndUpdate(n % 2 == 0,
                                             std::string(kTexts[n % 5]) + std::to_string(n), 0);
                ++n;
                pp::layOutTree(chat.panel->list()->object());
            },
            10);
    }
    state.counters["ratio"] = append / floor;
    // Seconds times 60 gives the share of a frame: an append of 0.002 s reads 0.12.
    state.counters["frameShare"] = append * 60;
    state.counters["messages"] = chat.panel->messageCount();
}
// A second iteration would append 50 more messages to the same panel and overwrite the first
// timing.
BENCHMARK(BM_ChatAppendTo200)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
