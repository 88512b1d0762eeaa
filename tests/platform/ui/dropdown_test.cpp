// Dropdowns: the change action (from code, the console's fields and the player), and the
// open list.
#include <string>
#include <vector>

#include "platform/ui/dropdown.h"
#include "ui_fixture.h"

namespace pp::test {
namespace {

struct Picks {
    std::vector<int> values;
    static void describe(Describe<Picks>& d) { d.type("Picks").runtime("values", &Picks::values); }
};

class PickProbe : public Component {
public:
    void chosen(int v) { engine().processValue<Picks>().values.push_back(v); }
    static void describe(Describe<PickProbe>& d) {
        d.type("PickProbe").entry("chosen", &PickProbe::chosen);
    }
};

class DropdownTest : public UiTest {
protected:
    void SetUp() override {
        start();
        engine().registry().add<PickProbe>();
        // 600 x 120 at the screen's centre: its bottom edge at y 900
        load(R"([{"name": "Main", "components": [{"type": "UiCanvas"}], "children": [
            {"name": "Picker", "components": [{"type": "UiRect", "size": [600, 120]}, {"type": "UiImage"},
                {"type": "PickProbe"},
                {"type": "Dropdown", "options": ["ES", "DE", "PT"], "value": 0, "caption": "Main/Picker/Caption",
                 "onChange": [{"object": "Main/Picker", "component": "PickProbe", "entry": "chosen"}]}],
             "children": [{"name": "Caption", "components": [{"type": "UiRect"}, {"type": "TextLabel"}]}]}]}])");
        dropdown = find("Main/Picker").getComponent<Dropdown>();
    }
    std::vector<int>& picks() { return engine().processValue<Picks>().values; }
    std::string caption() { return find("Main/Picker/Caption").getComponent<TextLabel>()->text; }
    void tap(Vec2 p) {
        down(p);
        up(p);
    }
    Dropdown* dropdown = nullptr;
};

TEST_F(DropdownTest, RunsItsChangeActionWithTheNewValue) {
    EXPECT_EQ(caption(), "ES");
    dropdown->setValue(2);
    dropdown->setValue(2); // no change, no action
    EXPECT_EQ(picks(), std::vector<int>{2});
    EXPECT_EQ(caption(), "PT");
    dropdown->setValueWithoutNotify(1);
    EXPECT_EQ(caption(), "DE");
    dropdown->setValue(99); // clamped to the last option
    EXPECT_EQ(dropdown->value(), 2);

    // through its registered field, as the console sets it
    const TypeInfo& type = dropdown->type();
    std::vector<ContentError> errors;
    ReadContext ctx(&engine(), "console", errors);
    type.field("value")->read(type.self(dropdown), Json(0), ctx);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(picks(), (std::vector<int>{2, 2, 0}));
    EXPECT_EQ(type.writeFields(type.self(dropdown), engine().registry())["value"], 0);
}

TEST_F(DropdownTest, ATapOpensTheListAndATapOnAnOptionPicksIt) {
    tap({540, 960});
    ASSERT_TRUE(dropdown->isOpen());
    GameObject* rows = dropdown->listObject()->findChild("Content");
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->childCount(), 3u);

    tap({540, 900 - 120 * 2 - 60}); // the third row
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(picks(), std::vector<int>{2});
    EXPECT_FALSE(dropdown->isOpen());
    frames(1);
    EXPECT_EQ(engine().scene().findByName("DropdownList"), nullptr);

    // a tap beside the open list closes it and changes nothing
    tap({540, 960});
    ASSERT_TRUE(dropdown->isOpen());
    tap({100, 1800});
    EXPECT_FALSE(dropdown->isOpen());
    EXPECT_EQ(picks(), std::vector<int>{2});
}

} // namespace
} // namespace pp::test
