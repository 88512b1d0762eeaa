// The number-merging board: one frame of the main scene with the board level open and all
// sixteen tiles sliding (four rows of 2 2 4 4 swiped right: every tile moves, half of them
// into a merge), against one frame of the main scene with no level open, in the same run.
// Frames are 1 microsecond of game time, so the 0.1 s slides never finish while timed.
// `ratio` = board frame / empty frame.
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "chat/register_chat.h"
#include "core/register_core.h"
#include "minigames/grid/board/board.h"
#include "minigames/grid/board/node_object.h"
#include "minigames/grid/register_grid.h"
#include "minigames/phone/register_phone_games.h"
#include "minigames/physics/register_physics_games.h"
#include "minigames/repair/register_repair.h"
#include "platform/content/content.h"
#include "platform/engine/engine.h"
#include "platform/setup.h"
#include "presentation/register_presentation.h"

namespace {

constexpr float kFrame = 1e-6f;

std::unique_ptr<pp::Engine> mainScene(const pp::bench::TempDir& data) {
    pp::EngineOptions o;
    o.dataDir = data.path();
    o.quietLog = true;
    o.seed = 1;
    auto engine = std::make_unique<pp::Engine>(o);
    pp::Registry& r = engine->registry();
    pp::registerCoreTypes(r);
    pp::registerChatTypes(r);
    pp::registerGridTypes(r);
    pp::registerPhysicsGameTypes(r);
    pp::registerPhoneGameTypes(r);
    pp::registerRepairTypes(r);
    pp::registerPresentationTypes(r);
    pp::addPlatformSystems(*engine);
    engine->loadStartScene();
    if (pp::GameObject* levels = engine->scene().findByPath("/Levels"))
        for (std::size_t i = 0; i < levels->childCount(); ++i)
            levels->child(i)->setActive(false);
    engine->runFrame(1.f / 60);
    return engine;
}

/// Opens the board level, lays 2 2 4 4 on every row and swipes right.
pp::Board* openSlidingBoard(pp::Engine& engine) {
    std::vector<pp::ContentError> errors;
    auto level = engine.content().parseObjectFile("levels/board/board.json", errors);
    pp::GameObject* levels = engine.scene().findByPath("/Levels");
    if (!level || !levels) return nullptr;
    pp::GameObject& copy = engine.scene().instantiate(*level, levels);
    copy.setActive(true);
    engine.runFrame(1.f / 60);
    auto* board = engine.scene().findComponent<pp::Board>();
    if (!board) return nullptr;
    for (auto& tile : board->realNodeList)
        if (tile) tile->object().destroy();
    board->realNodeList.clear();
    for (pp::Node& n : board->nodeData) {
        n.value.reset();
        n.realNodeObj = nullptr;
    }
    engine.runFrame(1.f / 60);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            board->CreateBlock(x, y, x < 2 ? 2 : 4);
    engine.runFrame(1.f / 60);
    board->MoveTo(pp::Board::Direction::RIGHT);
    engine.runFrame(kFrame);
    return board;
}

void BoardFrameAllTilesSliding(benchmark::State& state) {
    pp::bench::TempDir data;
    auto engine = mainScene(data);
    const double floor = pp::bench::secondsPerCall([&] { engine->runFrame(kFrame); }, 200);
    pp::Board* board = openSlidingBoard(*engine);
    if (!board || board->state != pp::Board::State::PROCESSING) {
        state.SkipWithError("the board level did not open with its tiles sliding");
        return;
    }
    for (auto _ : state)
        engine->runFrame(kFrame);
    const double ours = pp::bench::secondsPerCall([&] { engine->runFrame(kFrame); }, 200);
    state.counters["ratio"] = ours / floor;
    state.counters["board_us"] = ours * 1e6;
    state.counters["empty_us"] = floor * 1e6;
    state.counters["sliding"] = double(board->realNodeList.size());
    state.counters["still_sliding"] = board->state == pp::Board::State::PROCESSING ? 1 : 0;
}
BENCHMARK(BoardFrameAllTilesSliding)->Unit(benchmark::kMicrosecond);

} // namespace
