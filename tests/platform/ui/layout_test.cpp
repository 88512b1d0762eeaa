// Layout groups: a grid from its lower left corner, rows and columns with child alignment
// and sizes from preferred sizes, and laying a group out at once.
#include <string>
#include <vector>

#include "platform/ui/layout.h"
#include "platform/ui/ui_rect.h"
#include "ui_fixture.h"

namespace pp::test {
namespace {

// A 400 x 400 group at the screen's centre (lower left corner at 340, 760) with children.
std::string group(const std::string& layout, int children,
                  const std::string& child = R"({"type": "UiRect", "size": [60, 40]})") {
    std::string kids;
    for (int i = 0; i < children; ++i)
        kids += std::string(i ? "," : "") + R"({"name": "C)" + std::to_string(i) +
                R"(", "components": [)" + child + "]}";
    return R"([{"name": "Main", "components": [{"type": "UiCanvas"}], "children": [
        {"name": "Group", "components": [{"type": "UiRect", "size": [400, 400]}, )" +
           layout + R"(], "children": [)" + kids + "]}]}]";
}

class LayoutTest : public UiTest {
protected:
    void SetUp() override { start(); }
    // lower left corner of child i on screen
    Vec2 corner(int i) {
        return find("Main/Group/C" + std::to_string(i)).getComponent<UiRect>()->screenCorners()[0];
    }
    Vec2 size(int i) {
        return find("Main/Group/C" + std::to_string(i)).getComponent<UiRect>()->rectSize();
    }
};

TEST_F(LayoutTest, AGridFillsRowsFromItsStartCorner) {
    struct Case {
        const char* corner;
        std::vector<Vec2> expected; // children 0, 1, 2
    };
    // cells 100 x 50, spacing 10 x 20, padding 5 at the left and top, two columns: the
    // 210 x 120 block sits in the upper left, its rows at y 1035 and 1105
    const std::vector<Case> cases = {
        {"lowerLeft", {{345, 1035}, {455, 1035}, {345, 1105}}},
        {"upperLeft", {{345, 1105}, {455, 1105}, {345, 1035}}},
        {"lowerRight", {{455, 1035}, {345, 1035}, {455, 1105}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.corner);
        load(
            group(
                R"({"type": "GridLayout", "cellSize": [100, 50], "spacing": [10, 20], "firstCorner": ")" +
                    std::string(c.corner) +
                    R"(", "fixedLines": "columns", "fixedCount": 2,
                      "padding": {"left": 5, "top": 5}})",
                3),
            c.corner); // a scene of its own: content keeps what it parsed by name
        frames(1);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(corner(i), c.expected[std::size_t(i)]) << "child " << i;
            EXPECT_EQ(size(i), Vec2(100, 50));
        }
    }
}

// A fixed count is bounded by validate; past the bound (up to the int limit) the grid still
// lays out without overflowing its division.
TEST_F(LayoutTest, AGridsFixedCountIsBoundedAndTheIntLimitLaysOut) {
    const TypeInfo& type = *engine().registry().find("GridLayout");
    for (int count : {2, 10000, 0, 10001, 2147483647}) {
        SCOPED_TRACE(count);
        GridLayout g;
        g.fixedCount = count;
        std::vector<std::string> problems;
        type.check(&g, problems);
        EXPECT_EQ(problems.empty(), count >= 1 && count <= GridLayout::kMaxFixedCount);
    }
    struct Shape {
        const char* lines;
        Vec2i shape; // of three children
    };
    // cells so small that the 400-wide group holds more of them than an int counts
    for (Shape c : {Shape{"columns", {2147483647, 1}}, Shape{"rows", {1, 2147483647}},
                    Shape{"none", {3, 1}}}) {
        SCOPED_TRACE(c.lines);
        load(group(R"({"type": "GridLayout", "cellSize": [1e-30, 1e-30], "fixedLines": ")" +
                       std::string(c.lines) + R"(", "fixedCount": 2147483647})",
                   3),
             c.lines);
        frames(1);
        EXPECT_EQ(find("Main/Group").getComponent<GridLayout>()->gridShape(3), c.shape);
    }
}

TEST_F(LayoutTest, ARowAlignsItsChildrenAndSizesThemFromPreferredSizes) {
    load(group(
        R"({"type": "RowLayout", "spacing": 10, "align": "middleRight", "controlWidth": true,
                   "padding": {"right": 20}})",
        2,
        R"({"type": "UiRect", "size": [60, 40]}, {"type": "LayoutSize", "preferredWidth": 80})"));
    frames(1);
    // widths from the preferred size, heights kept; packed to the right and centred up and down
    EXPECT_EQ(size(0), Vec2(80, 40));
    EXPECT_EQ(corner(1), Vec2(740 - 20 - 80, 960 - 20));
    EXPECT_EQ(corner(0), Vec2(740 - 20 - 80 - 10 - 80, 940));

    // flexible children share the space left
    auto* row = find("Main/Group").getComponent<RowLayout>();
    row->expandWidth = true;
    row->layOutNow();
    EXPECT_EQ(size(0), Vec2((400 - 20 - 10) / 2.f, 40));
    EXPECT_EQ(corner(0), Vec2(340, 940));
}

TEST_F(LayoutTest, AColumnStacksFromTheTopAndFitsItsContent) {
    load(group(R"({"type": "ColumnLayout", "spacing": 8, "controlWidth": true, "expandWidth": true,
                   "align": "upperCenter", "fitHeight": true, "padding": {"top": 10, "bottom": 10}})",
               3));
    // laid out at once, without waiting for the frame's layout pass
    find("Main/Group").getComponent<ColumnLayout>()->layOutNow();
    EXPECT_EQ(size(0), Vec2(400, 40));
    const float height = 10 + 3 * 40 + 2 * 8 + 10;
    EXPECT_EQ(find("Main/Group").getComponent<UiRect>()->rectSize(), Vec2(400, height));
    const float top = 960 + height / 2;
    EXPECT_EQ(corner(0), Vec2(340, top - 10 - 40));
    EXPECT_EQ(corner(2), Vec2(340, top - 10 - 3 * 40 - 2 * 8));
}

} // namespace
} // namespace pp::test
