// An idle frame allocates nothing: the real game on a settled level runs a frame with no
// call to operator new. This test program replaces the global operator new (here only)
// to count the calls made while a frame runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "support/game_session.h"

namespace {
// The counter this replacement needs; counting only between start and stop.
bool gCounting = false;
std::size_t gAllocations = 0;
} // namespace

void* operator new(std::size_t size) {
    if (gCounting) ++gAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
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

TEST(SteadyFrame, ASettledLevelRunsAFrameWithoutAllocating) {
    GameSession game;
    game.start();
    game.step(600); // ten seconds: panels in, tweens done, bodies asleep
    EXPECT_EQ(allocationsInFrames(game.engine(), 1), 0u);
    EXPECT_EQ(allocationsInFrames(game.engine(), 30), 0u) << "nor do the frames after it";
}

} // namespace
} // namespace pp::test
