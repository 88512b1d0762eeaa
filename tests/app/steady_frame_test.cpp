// An idle frame allocates nothing: the real game on a settled level runs a frame with no
// call to operator new. This test program replaces the global operator new (here only)
// to count the calls made while a frame runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>

#include "support/game_session.h"

namespace {
// The counter this replacement needs; counting only between start and stop.
bool gCounting = false;
std::size_t gAllocations = 0;
} // namespace

// Every form of the global operator new and delete, so that nothing reaches the
// sanitizer's own operator new and is freed by ours (or the other way round).
namespace {
void* counted(std::size_t size, std::size_t align = 0) {
    if (gCounting) ++gAllocations;
    size = size ? size : 1;
    if (align > alignof(std::max_align_t))
        return std::aligned_alloc(align, (size + align - 1) / align * align);
    return std::malloc(size);
}
void* orThrow(void* p) {
    if (!p) throw std::bad_alloc();
    return p;
}
} // namespace

void* operator new(std::size_t n) {
    return orThrow(counted(n));
}
void* operator new[](std::size_t n) {
    return orThrow(counted(n));
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return counted(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return counted(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return orThrow(counted(n, std::size_t(a)));
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return orThrow(counted(n, std::size_t(a)));
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return counted(n, std::size_t(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return counted(n, std::size_t(a));
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace pp::test {
namespace {

std::size_t allocationsInFrames(Engine& engine, int frames) {
    gAllocations = 0;
    gCounting = true;
    for (int i = 0; i < frames; ++i)
        engine.runFrame(1.f / 60.f);
    gCounting = false;
    return gAllocations;
}

// One level of each kind, named as the level list names it, from a fresh store, left alone
// until it settles.
class SteadyFrame : public ::testing::TestWithParam<std::string> {};

TEST_P(SteadyFrame, ASettledLevelRunsAFrameWithoutAllocating) {
    const auto levels = authoredLevelList();
    const auto at = std::find(levels.begin(), levels.end(), "Levels/" + GetParam());
    ASSERT_NE(at, levels.end()) << GetParam() << " is not in the level list";
    GameSession game;
    game.settings().setInt("currentLevel", int(at - levels.begin()));
    game.start();
    game.step(600); // ten seconds: panels in, tweens done, bodies asleep
    EXPECT_EQ(allocationsInFrames(game.engine(), 1), 0u);
    EXPECT_EQ(allocationsInFrames(game.engine(), 30), 0u) << "nor do the frames after it";
}

INSTANTIATE_TEST_SUITE_P(Levels, SteadyFrame,
                         ::testing::Values("Lock1", "Clean", "Chat", "Board1", "Basket", "Popcorn",
                                           "Match1", "Repair", "Components", "Line1", "Pins1",
                                           "Calc1", "TicTacToe1", "Snake1", "Clock1", "Placement1",
                                           "Logo1", "Break1", "Cut1", "Swipe1", "Mail1",
                                           "Sorter1"));

} // namespace
} // namespace pp::test
