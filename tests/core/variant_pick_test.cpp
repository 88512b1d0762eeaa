// The variant a stored level key plays: negative reads as 0 (and is logged), past the end
// follows the kind's rule, an empty list gives 0 and draws nothing.
#include <gtest/gtest.h>

#include "core/variant_pick.h"
#include "platform/random/random.h"
#include "platform/services/journal.h"
#include "platform/time/clock.h"

namespace pp::test {
namespace {

TEST(VariantPick, EachRuleReadsTheStoredIndex) {
    struct Case {
        PastEnd rule;
        int stored, count, want; // want -1: a draw in [0, count)
    };
    const Case cases[] = {
        {PastEnd::First, -3, 4, 0},         {PastEnd::First, 2, 4, 2},
        {PastEnd::First, 3, 4, 3},          {PastEnd::First, 4, 4, 0},
        {PastEnd::First, 0, 0, 0},          {PastEnd::Last, -1, 4, 0},
        {PastEnd::Last, 3, 4, 3},           {PastEnd::Last, 9, 4, 3},
        {PastEnd::Last, 5, 0, 0},           {PastEnd::Random, -2, 4, 0},
        {PastEnd::Random, 3, 4, 3},         {PastEnd::Random, 4, 4, -1},
        {PastEnd::Random, 7, 0, 0},         {PastEnd::LastPlaysFirst, -1, 4, 0},
        {PastEnd::LastPlaysFirst, 2, 4, 2}, {PastEnd::LastPlaysFirst, 3, 4, 0},
        {PastEnd::LastPlaysFirst, 8, 4, 0}, {PastEnd::LastPlaysFirst, 0, 1, 0},
        {PastEnd::LastPlaysFirst, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int(c.rule) << " stored " << c.stored << " of " << c.count);
        Random random(7), untouched(7);
        const int got = variantIndex(c.stored, c.count, c.rule, random);
        if (c.want >= 0) {
            EXPECT_EQ(got, c.want);
            // only a draw past the end moves the game's chance
            EXPECT_EQ(random.range(0, 1000), untouched.range(0, 1000));
        } else {
            EXPECT_GE(got, 0);
            EXPECT_LT(got, c.count);
        }
    }
}

TEST(VariantPick, ANegativeKeyIsLoggedWithTheKindsWords) {
    Clock clock;
    Journal journal(clock);
    Log log(journal);
    log.setQuiet(true);
    Random random(1);
    const VariantPick pick{.owner = "PinManager", .key = "PinLevel", .noun = "puzzle"};
    EXPECT_EQ(pickVariant(-4, 3, pick, random, log), 0);
    EXPECT_EQ(pickVariant(9, 3, pick, random, log), 0); // past the end is the rule, unlogged
    EXPECT_EQ(pickVariant(2, 3, pick, random, log), 2);
    ASSERT_EQ(journal.entries().size(), 1u);
    EXPECT_EQ(journal.entries()[0].data.value("text", ""),
              "PinManager: stored \"PinLevel\" is -4; playing puzzle 0");
}

} // namespace
} // namespace pp::test
