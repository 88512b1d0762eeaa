// The shipped sounds: every sound a component or record names by default has its file, and
// every file decodes and plays on the dummy driver.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/game_setup.h"
#include "platform/content/content.h"
#include "platform/services/audio.h"
#include "platform/services/services.h"
#include "support/game_session.h"

namespace pp::test {
namespace {

// Checks the content folder's sounds from two sides. The first test builds a default object of
// each creatable registered type, reads its sound fields and looks for the file behind each name.
// The second goes from the files to the player: it plays each one and compares the journal with
// the list played. The tests share only this path.
const std::filesystem::path kContent = std::filesystem::path(POCKETPHONE_SOURCE_DIR) / "content";

TEST(Sounds, EveryDefaultSoundNameHasItsFile) {
    GameSession game; // the game's registry: platform and game types
    const Registry& registry = game.engine().registry();
    std::vector<std::string> named;
    for (const auto& type : registry.types()) {
        // Both owners live outside the branches because self is a bare pointer into one of them
        // and must stay valid through the field loop.
        std::shared_ptr<void> record;
        std::unique_ptr<Component> component;
        const void* self = nullptr;
        if (type->isComponent && type->create) {
            component = type->create();
            self = type->self(component.get());
        } else if (type->createRecord) {
            record = type->createRecord();
            self = record.get();
        }
        if (!self) continue;
        for (const FieldInfo& f : type->fields) {
            if (!f.authored || f.expected != FieldTraits<SoundRef>::expected) continue;
            const Json value = f.write(self, registry);
            if (!value.is_string()) continue;
            const std::string name = value.get<std::string>();
            // Counts fields, not distinct sounds: two fields naming the same sound add two. The
            // minimum below stops the test from passing when the filters match nothing.
            named.push_back(type->name + "." + f.name);
            EXPECT_TRUE(std::filesystem::exists(kContent / soundFile(name)))
                << type->name << "." << f.name << " names \"" << name << "\", which has no file";
        }
    }
    // the shell and the five kinds name theirs in code
    EXPECT_GE(named.size(), 15u) << ::testing::PrintToString(named);
}

TEST(Sounds, EveryShippedFileDecodesAndPlays) {
    Clock clock;
    Journal journal(clock);
    Log log(journal);
    log.setQuiet(true);
    AudioOptions options;
    options.contentDir = kContent.string();
    options.driver = "dummy";
    DesktopAudio audio(journal, log, clock, options);
    std::vector<std::string> files, heard;
    // Subfolders are not searched. The stem is the name to play, so tap.ogg gives "tap".
    for (const auto& entry : std::filesystem::directory_iterator(kContent / "sounds"))
        if (entry.path().extension() == ".ogg") files.push_back(entry.path().stem().string());
    // Directory order is unspecified; sorting keeps the play order the same on every run.
    std::sort(files.begin(), files.end());
    for (const std::string& name : files)
        if (name.starts_with("music_")) {
            audio.playMusic(name);
        } else {
            audio.play(name);
        }
    // The log writes to this journal, so any logged line fails the test with its data.
    for (const auto& e : journal.entries()) {
        if (e.kind == "sound") heard.push_back(e.name);
        if (e.kind == "music") heard.push_back(e.name);
        if (e.kind == "log") ADD_FAILURE() << e.data.dump();
    }
    // Compares order as well as names, so a skipped, repeated or extra entry fails.
    EXPECT_EQ(heard, files);
    EXPECT_TRUE(audio.hasDevice());
}

} // namespace
} // namespace pp::test
