// Language: the first-start rule from the device's language, the dropdown's choice, and
// the stored code as the one safe input of file paths.
#include "core/shell_fixture.h"

#include "core/language.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/text_label.h"

namespace pp::test {
namespace {

// Boots a scene with a language chooser and a dropdown and follows the language from the device to
// the store, the menu and the labels. The stored value is a code such as "PH", while the dropdown
// works with an index, so the order of the options here fixes which index belongs to which code.
// The panel with the dropdown starts inactive; tests that read a synchronised menu open it and run
// a frame first. Restarts are played by resetting the engine and booting again.
std::string languageScene() {
    return R"({"objects": [
      {"name": "Chooser", "components": [{"type": "ChooseLanguage", "dropdownMenu": "Panel/Menu"}]},
      {"name": "Panel", "active": false, "children": [
        {"name": "Menu", "components": [{"type": "Dropdown",
           "options": ["es","de","pt","ja","ko","ru","fr","en","zh","id","hi","ms","fil","th","tr","vi"],
           "onChange": [{"object": "Chooser", "component": "ChooseLanguage", "entry": "changeLanguage"}]},
          {"type": "chooseLanguage2", "dropdownMenu": "Panel/Menu"}]}]}]})";
}

TEST_F(Shell, TheFirstStartTakesTheDevicesLanguage) {
    struct Case {
        const char* device;
        const char* code;
        int index;
    };
    // Some languages borrow another's texts: Catalan takes Spanish, Ukrainian and Belarusian take
    // Russian. Arabic and Finnish have no entry and end at English, index 7.
    const Case cases[] = {{"es", "ES", 0},  {"ca", "ES", 0},  {"de", "DE", 1},  {"pt", "PT", 2},
                          {"ja", "JP", 3},  {"ko", "KR", 4},  {"ru", "RU", 5},  {"uk", "RU", 5},
                          {"be", "RU", 5},  {"fr", "FR", 6},  {"en", "EN", 7},  {"zh", "CN", 8},
                          {"id", "ID", 9},  {"hi", "IN", 10}, {"ms", "MY", 11}, {"fil", "PH", 12},
                          {"th", "TH", 13}, {"tr", "TR", 14}, {"vi", "VN", 15}, {"ar", "EN", 7},
                          {"fi", "EN", 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        // A new data folder for each case; with a shared one the first stored language would be
        // kept and the later cases would not be first starts.
        TempDir fresh;
        EngineOptions o;
        o.deviceLanguage = c.device;
        o.dataDir = fresh.path();
        boot(languageScene(), o);
        EXPECT_EQ(store().getString("Language"), c.code);
        EXPECT_EQ(store().getInt("LanguageSettings"), 1);
        obj("Panel").setActive(true);
        frames(1);
        EXPECT_EQ(obj("Panel/Menu").getComponent<Dropdown>()->value(), c.index);
        // Ends the engine while its data folder still exists, since the folder object goes out of
        // scope at the end of this pass.
        engine.reset();
    }
}

TEST_F(Shell, ASecondStartKeepsTheStoredLanguage) {
    EngineOptions o;
    o.deviceLanguage = "de";
    boot(languageScene(), o);
    EXPECT_EQ(store().getString("Language"), "DE");
    engine.reset();
    // The device language changes between the starts, so a stored "DE" afterwards can only come
    // from the first one.
    o.deviceLanguage = "ja";
    boot(languageScene(), o);
    EXPECT_EQ(store().getString("Language"), "DE");
}

TEST_F(Shell, TheDropdownStoresTheChosenLanguage) {
    boot(languageScene());
    obj("Panel").setActive(true);
    frames(1);
    auto& menu = *obj("Panel/Menu").getComponent<Dropdown>();
    // Option 12 is "fil", stored as PH: the codes are not simply the option names in capitals, as
    // "ja" and JP also show.
    menu.setValue(12);
    EXPECT_EQ(store().getString("Language"), "PH");
    menu.setValue(3);
    EXPECT_EQ(store().getString("Language"), "JP");
}

TEST_F(Shell, AStoredLanguageThatIsNoCodeLeavesTheDropdownAndReadsAsEnglish) {
    boot(languageScene());
    store().setString("Language", "../../etc");
    // Sets a recognisable index while the panel is closed. Opening the panel with an unusable
    // stored value must leave it at 2, and the value must read as EN, not as the PT that index 2
    // stands for.
    obj("Panel/Menu").getComponent<Dropdown>()->setValue(2);
    obj("Panel").setActive(true);
    frames(1);
    EXPECT_EQ(obj("Panel/Menu").getComponent<Dropdown>()->value(), 2);
    EXPECT_EQ(storedLanguageCode(*engine), "EN");
    store().setString("Language", "KR");
    EXPECT_EQ(storedLanguageCode(*engine), "KR");
}

TEST_F(Shell, ChangingTheLanguageRelabelsTheOpenPanelAtOnce) {
    // Shared header without a plural rule, because the catalogues differ there: German declares
    // two forms, Japanese one.
    const std::string head =
        "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n";
    content.write("strings/DE.po", head + "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n\n"
                                          "msgid \"Settings\"\nmsgstr \"Einstellungen\"\n\n"
                                          "msgid \"Level %d\"\nmsgstr \"Level %d (DE)\"\n");
    content.write("strings/JP.po", head + "\"Plural-Forms: nplurals=1; plural=0;\\n\"\n\n"
                                          "msgid \"Settings\"\nmsgstr \"設定\"\n\n"
                                          "msgid \"Level %d\"\nmsgstr \"レベル%d\"\n");
    // This catalogue has no "Level %d", so the English level label is made from the message id
    // itself.
    content.write("strings/EN.po", head + "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n\n"
                                          "msgid \"Settings\"\nmsgstr \"Settings\"\n");
    std::string scene = languageScene();
    // The last "]}" closes the object list and the scene. Inserting before it, with a leading
    // comma, adds the canvas as one more top-level object.
    scene.insert(scene.rfind("]}"), R"(,
      {"name": "Canvas", "components": [{"type": "UiCanvas"}], "children": [
        {"name": "Title", "components": [{"type": "UiRect", "size": [600, 100]},
          {"type": "TextLabel", "text": "Settings", "translate": true}]},
        {"name": "Level", "components": [{"type": "UiRect", "size": [600, 100]},
          {"type": "TextLabel"}, {"type": "LevelNumberLabel"}]}]})");
    boot(scene);
    // The stored number counts from zero, so 5 is shown as "Level 6" in each language.
    store().setInt("currentLevelText", 5);
    obj("Panel").setActive(true);
    frames(1);
    auto shown = [&](const char* path) { return obj(path).getComponent<TextLabel>()->shownText(); };
    EXPECT_EQ(shown("Canvas/Title"), "Settings");
    EXPECT_EQ(shown("Canvas/Level"), "Level 6");
    auto& menu = *obj("Panel/Menu").getComponent<Dropdown>();
    menu.setValue(1); // Deutsch, while the panel is open
    frames(1);
    EXPECT_EQ(shown("Canvas/Title"), "Einstellungen");
    EXPECT_EQ(shown("Canvas/Level"), "Level 6 (DE)");
    EXPECT_EQ(obj("Canvas/Title").getComponent<TextLabel>()->text, "Settings"); // the id stays
    menu.setValue(3);                                                           // 日本語
    frames(1);
    EXPECT_EQ(shown("Canvas/Title"), "設定");
    EXPECT_EQ(shown("Canvas/Level"), "レベル6");
    menu.setValue(5); // Русский: no catalogue, English
    frames(1);
    EXPECT_EQ(shown("Canvas/Title"), "Settings");
    EXPECT_EQ(shown("Canvas/Level"), "Level 6");

    // the next start shows the stored language from the first frame
    engine.reset();
    boot(scene);
    frames(1);
    // The last choice was index 5, and it survives the restart even though that language has no
    // catalogue.
    EXPECT_EQ(store().getString("Language"), "RU");
    obj("Panel").setActive(true);
    frames(1);
    obj("Panel/Menu").getComponent<Dropdown>()->setValue(1);
    frames(1); // the choice is stored at the end of the frame
    engine.reset();
    boot(scene);
    frames(1);
    // The panel has not been opened since this boot, so the German title comes from the stored
    // language and not from the dropdown.
    EXPECT_EQ(shown("Canvas/Title"), "Einstellungen");
}

} // namespace
} // namespace pp::test
