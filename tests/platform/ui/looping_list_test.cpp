// The looping list: filling from the end, reusing cells while scrolling, the ends of a
// bounded list, and its scroll bar.
#include <string>
#include <vector>

#include "platform/scene/field_traits.h"
#include "platform/ui/looping_list.h"
#include "platform/ui/ui_rect.h"
#include "ui_fixture.h"

namespace pp::test {
namespace {

struct CellCount {
    int made = 0;
    static void describe(Describe<CellCount>& d) {
        d.type("CellCount").runtime("made", &CellCount::made);
    }
};

/// Remembers the item it shows.
class CellProbe : public Component, public ListCell {
public:
    int index = -1;
    Json item;
    void created() override { ++engine().processValue<CellCount>().made; }
    void showCell(int i, const Json& it) override {
        index = i;
        item = it;
    }
    static void describe(Describe<CellProbe>& d) {
        d.type("CellProbe").runtime("index", &CellProbe::index);
    }
};

// A list 600 x 450 at the screen's centre (bottom edge at y 735, top at 1185) with cells 100
// high, and a scroll bar beside it.
class LoopingListTest : public UiTest {
protected:
    void SetUp() override {
        start();
        engine().registry().add<CellProbe>();
        t.content.write("templates/Cell.json", R"({"name": "Cell", "components": [
            {"type": "UiRect", "anchorFrom": [0, 1], "anchorTo": [1, 1], "pivot": [0.5, 1], "size": [0, 100]},
            {"type": "UiImage"}, {"type": "CellProbe"}]})");
    }
    void loadList(int count) {
        load(R"([{"name": "Main", "components": [{"type": "UiCanvas"}], "children": [
            {"name": "List", "components": [
                {"type": "UiRect", "size": [600, 450]},
                {"type": "LoopingList", "cellTemplate": "Cell", "itemCount": )" +
             std::to_string(count) + R"(, "glides": false, "scrollBar": "Main/Bar"}],
             "children": [{"name": "Content", "components": [{"type": "UiRect"}]}]},
            {"name": "Bar", "components": [{"type": "UiRect", "anchoredPosition": [330, 0], "size": [20, 450]},
                                          {"type": "ScrollBar", "handle": "Main/Bar/Handle"}],
             "children": [{"name": "Handle", "components": [{"type": "UiRect"}, {"type": "UiImage"}]}]}]}])");
        list = find("Main/List").getComponent<LoopingList>();
        frames(1);
    }
    std::vector<int> shown() {
        std::vector<int> out;
        for (int i = 0; i < list->cellCount(); ++i)
            out.push_back(list->cell(i)->getComponent<CellProbe>()->index);
        return out;
    }
    float cellTop(int i) { return list->cell(i)->getComponent<UiRect>()->screenCorners()[3].y; }
    float cellBottom(int i) { return list->cell(i)->getComponent<UiRect>()->screenCorners()[0].y; }
    void dragBy(float dy) {
        down({540, 960});
        moveTo({540, 960 + (dy > 0 ? 20.f : -20.f)});
        moveTo({540, 960 + dy});
        up({540, 960 + dy});
    }

    LoopingList* list = nullptr;
};

TEST_F(LoopingListTest, RefillsFromTheEndAndReusesCellsWhileScrolling) {
    loadList(20);
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2, 3, 4})); // filled from the top at first

    list->items = {"zero", "one"};
    list->refillFromEnd();
    EXPECT_EQ(shown(), (std::vector<int>{15, 16, 17, 18, 19}));
    EXPECT_FLOAT_EQ(cellBottom(4), 735); // the last item ends at the bottom
    EXPECT_FLOAT_EQ(cellTop(0), 1185 + 50);
    EXPECT_TRUE(list->cell(4)->getComponent<CellProbe>()->item.is_null()); // beyond the items
    frames(1);
    EXPECT_FLOAT_EQ(engine().scene().findByPath("Main/Bar")->getComponent<ScrollBar>()->value, 0);

    // pulling the content down shows earlier items in cells that went out at the bottom
    const int made = engine().processValue<CellCount>().made;
    dragBy(-300);
    EXPECT_EQ(shown(), (std::vector<int>{12, 13, 14, 15, 16, 17}));
    EXPECT_FLOAT_EQ(cellTop(0), 1185 + 50);
    EXPECT_EQ(engine().processValue<CellCount>().made, made + 1); // six cells now, five before

    // the start of a bounded list stops it
    dragBy(-2000);
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FLOAT_EQ(cellTop(0), 1185);
    EXPECT_EQ(list->cell(1)->getComponent<CellProbe>()->item, "one");
    frames(1);
    EXPECT_FLOAT_EQ(engine().scene().findByPath("Main/Bar")->getComponent<ScrollBar>()->value, 1);
}

TEST_F(LoopingListTest, AShortListFilledFromTheEndStartsAtTheTop) {
    loadList(3);
    list->refillFromEnd();
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2}));
    EXPECT_FLOAT_EQ(cellTop(0), 1185);
    dragBy(200); // nothing to scroll to
    EXPECT_FLOAT_EQ(cellTop(0), 1185);
}

TEST_F(LoopingListTest, AnEndlessListLoopsOverItsItems) {
    loadList(-1);
    list->items = {"a", "b", "c"};
    list->refill(0);
    dragBy(-250); // items above the first come round from the end
    const auto cells = shown();
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.front(), 0);
    EXPECT_EQ(list->cell(0)->getComponent<CellProbe>()->item, "a");
    EXPECT_EQ(list->firstIndex(), -3);
}

} // namespace
} // namespace pp::test
