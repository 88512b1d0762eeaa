// Shared by the benchmarks: a throwaway folder and the ratio counter.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace pp::bench {

/// The tests' temporary folder, removed when it goes out of scope.
using TempDir = pp::test::TempDir;

/// Seconds per call of `f`, the best of a few rounds of `reps` calls (the floor and the
/// measured side are timed the same way, in the same run).
template <class F> double secondsPerCall(F&& f, int reps, int rounds = 5) {
    double best = 1e30;
    for (int r = 0; r < rounds; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < reps; ++i)
            f();
        double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / reps;
        if (s < best) best = s;
    }
    return best;
}

} // namespace pp::bench
