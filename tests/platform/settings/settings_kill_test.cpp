// A kill at any moment leaves the last committed frame: never a torn store, never a frame
// half written, never a reported round lost.
#include "platform/settings/settings.h"
#include "settings_test_support.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>

extern char** environ;

namespace pp {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

class Child {
public:
    explicit Child(const fs::path& directory) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        const std::string program = PP_SETTINGS_KILL_CHILD;
        const std::string dir = directory.string();
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(dir.c_str()),
                        nullptr};
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out_ = fds[0];
    }
    ~Child() {
        kill();
        if (out_ >= 0) close(out_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0 && out_ >= 0; }

    /// Reads output until `until` or the end of output; false at the end of output.
    bool readUntil(Clock::time_point until) {
        for (;;) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
            pollfd fd{out_, POLLIN, 0};
            if (poll(&fd, 1, static_cast<int>(std::max<long>(0, left.count()))) <= 0) return true;
            char buffer[4096];
            const ssize_t n = read(out_, buffer, sizeof buffer);
            if (n <= 0) return false;
            output_.append(buffer, static_cast<std::size_t>(n));
            if (Clock::now() >= until) return true;
        }
    }
    bool hasReported() const { return output_.find('\n') != std::string::npos; }

    /// Kills, reaps, and takes what the child wrote before it died.
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        while (readUntil(Clock::now() + 1s)) {
        }
    }

    /// The last round on a complete line, or -1 when none was reported.
    int lastReported() const {
        const auto end = output_.rfind('\n');
        if (end == std::string::npos || end == 0) return -1;
        const auto start = output_.rfind('\n', end - 1);
        return std::stoi(output_.substr(start == std::string::npos ? 0 : start + 1));
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string output_;
};

TEST(SettingsDurability, KillAtRandomMomentsKeepsTheLastCommittedFrame) {
    test::TempDir dir;
    const fs::path file = dir.path() / "settings.db";
    std::mt19937 rng(20261223);
    std::uniform_int_distribution<int> delayMs(0, 30);
    std::bernoulli_distribution killAtStart(0.15);
    int stored = 0;
    for (int run = 0; run < 60; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        Child child(dir.path());
        ASSERT_TRUE(child.started());
        if (!killAtStart(rng)) {
            // The delay counts from the first reported round, so that the kill lands in
            // the loop, not in the child's start-up.
            const auto deadline = Clock::now() + 10s;
            while (!child.hasReported() && Clock::now() < deadline &&
                   child.readUntil(Clock::now() + 10ms)) {
            }
            ASSERT_TRUE(child.hasReported()) << "the child never reported a round";
            child.readUntil(Clock::now() + std::chrono::milliseconds(delayMs(rng)));
        }
        child.kill();

        if (fs::exists(file)) {
            ASSERT_EQ(test::rawQuery(file, "PRAGMA integrity_check"),
                      std::vector<std::string>{"ok"});
        }
        test::LogLines log;
        Settings settings(dir.path(), log.sink());
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
        const int round = settings.getInt("round");
        EXPECT_EQ(settings.getInt("roundCopy"), round);
        EXPECT_EQ(settings.getFloat("roundFloat"), static_cast<float>(round));
        EXPECT_EQ(settings.getString("roundText"), round ? std::to_string(round) : "");
        // one event a round, the oldest dropped past the outbox's cap
        EXPECT_EQ(test::rawQuery(file, "SELECT count(*) FROM outbox"),
                  std::vector<std::string>{
                      std::to_string(std::min<std::int64_t>(round, Settings::kOutboxCap))});
        // The child commits a round before reporting it: the store may be one ahead.
        const int reported = child.lastReported();
        const int floor = reported >= 0 ? reported : stored;
        EXPECT_GE(round, floor);
        EXPECT_LE(round, floor + 1);
        stored = round;
    }
}

} // namespace
} // namespace pp
