// The cost of a frame's sequence and tween phases with many of each alive: 10,000 sequences
// waiting on game time and 10,000 scale tweens on 10,000 objects, all long enough to stay
// alive, against the floor of 20,000 plain {timer, callback} structs (10,000 standing in
// for each side) advanced by the same frame step. Both are timed in the same run. Like for
// like: the sequence-side structs call their callback when their timer runs out (as a
// sequence resumes only when due); the tween-side structs call theirs every frame with their
// progress (as a tween writes its property every frame).
//
// Counters: ratio = ours / floor per frame (target <= 5); ns_per_item = our nanoseconds per
// live sequence or tween per frame; floor_ns_per_item likewise for a plain struct;
// sequence_ns and tween_ns split ours by phase.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "platform/engine/engine.h"
#include "platform/scene/sequence.h"
#include "platform/tween/tweens.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPerSide = 10'000;
constexpr float kFrame = 1.f / 60;

struct Host : pp::Component {};

pp::Sequence waitForever() {
    for (;;)
        co_await pp::waitSeconds(1e5f);
}

struct PlainTimer {
    float timer = 1000;
    std::function<void()> callback;
};
struct PlainAnimation {
    float elapsed = 0, duration = 1e5f;
    std::function<void(float)> apply;
};

void SequencesAndTweensAgainstPlainTimers(benchmark::State& state) {
    pp::bench::TempDir content, data;
    pp::EngineOptions opts;
    opts.contentDir = content.path();
    opts.dataDir = data.path();
    opts.quietLog = true;
    opts.seed = 1;
    pp::Engine engine(opts);

    auto& host = engine.scene().createObject("host").addComponent<Host>();
    for (int i = 0; i < kPerSide; ++i)
        host.startSequence(waitForever());
    for (int i = 0; i < kPerSide; ++i) {
        pp::GameObject& o = engine.scene().createObject("t" + std::to_string(i));
        engine.tweens().scale(o, {2, 2, 2}, 1e5f).ease(pp::Ease::OutBack);
    }

    int fired = 0;
    std::vector<PlainTimer> timers(kPerSide);
    for (auto& t : timers)
        t.callback = [&fired] { ++fired; };
    std::vector<pp::Vec3> scales(kPerSide);
    std::vector<PlainAnimation> animations(kPerSide);
    for (int i = 0; i < kPerSide; ++i)
        animations[i].apply = [&scales, i](float t) { scales[i] = {1 + t, 1 + t, 1 + t}; };

    Clock::duration ours{}, floor{}, sequencesPart{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        engine.clock().beginFrame(kFrame);
        engine.sequences().resumeDue();
        const auto tSplit = Clock::now();
        engine.tweens().advance();
        const auto t1 = Clock::now();
        sequencesPart += tSplit - t0;
        for (auto& t : timers) {
            t.timer -= kFrame;
            if (t.timer <= 0) {
                t.timer += 1000;
                t.callback();
            }
        }
        for (auto& a : animations) {
            a.elapsed += kFrame;
            a.apply(a.elapsed / a.duration);
        }
        benchmark::DoNotOptimize(timers.data());
        benchmark::DoNotOptimize(scales.data());
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        ours += t1 - t0;
        floor += t2 - t1;
    }
    if (engine.sequences().size() != std::size_t(kPerSide) ||
        engine.tweens().size() != std::size_t(kPerSide))
        state.SkipWithError("sequences or tweens ended during the run");

    const auto ns = [](Clock::duration d) {
        return double(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count());
    };
    const double frames = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["ratio"] = ns(floor) > 0 ? ns(ours) / ns(floor) : 0;
    state.counters["ns_per_item"] = ns(ours) / frames / (2 * kPerSide);
    state.counters["floor_ns_per_item"] = ns(floor) / frames / (2 * kPerSide);
    // the two halves of ours, per sequence and per tween
    state.counters["sequence_ns"] = ns(sequencesPart) / frames / kPerSide;
    state.counters["tween_ns"] = ns(ours - sequencesPart) / frames / kPerSide;
    benchmark::DoNotOptimize(fired);
}
BENCHMARK(SequencesAndTweensAgainstPlainTimers)->Unit(benchmark::kMicrosecond);

} // namespace
