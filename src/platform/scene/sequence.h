// Sequences: scripts that run over several frames, written as C++20 coroutines.
//
//   Sequence Lock::showPattern() {
//       for (int dot : pattern) {
//           light(dot);
//           co_await waitRealSeconds(0.5f);
//       }
//       co_await waitUntil([this] { return CanGo; });
//       co_await other->animate();   // a nested sequence runs to its end first
//   }
//   ...
//   startSequence(showPattern());   // runs at once up to its first wait
//
// Waits are checked once per frame, after the every-frame hooks; a wait begun in a frame
// is first checked in the next one. A sequence belongs to the component that started it
// and ends (its coroutine frame destroyed, locals' destructors run) when that component's
// object is destroyed, at a scene load, or when cancelled by its handle.
//
// A Sequence value not yet started owns its coroutine; destroying it unstarted is fine.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace pp {

class Clock;
class SequenceRunner;

/// What a suspended sequence waits for.
struct Wait {
    enum class Kind { None, GameSeconds, RealSeconds, Until, Frames };
    Kind kind = Kind::None;
    double until = 0; // game or real time at which it is due
    std::function<bool()> condition;
    std::int64_t frame = 0;  // frame in which the wait began
    std::int64_t frames = 0; // for Frames: frames to skip
};

class Sequence {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    /// Shared by every coroutine of one started sequence (the root and its nested ones).
    struct Task {
        std::uint64_t id = 0;
        LifeTokenPtr owner;
        Handle root;
        Handle current; // the innermost running or waiting coroutine
        Wait wait;
        SequenceRunner* runner = nullptr;
        std::size_t index = 0; // position in the runner's lists
        bool running = false;
        bool cancelled = false;
        bool done = false;
    };

    struct promise_type {
        Task* task = nullptr;
        std::coroutine_handle<promise_type> parent;

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept {
                auto& p = h.promise();
                if (p.parent) {
                    p.task->current = p.parent;
                    return p.parent;
                }
                p.task->done = true;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Sequence() {
        if (handle_) handle_.destroy();
    }

    /// Awaiting a sequence inside another runs it to its end before going on.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
        auto& p = handle_.promise();
        p.parent = parent;
        p.task = parent.promise().task;
        p.task->current = handle_;
        return handle_;
    }
    void await_resume() noexcept {}

    Handle release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return bool(handle_); }

private:
    Handle handle_;
};

// ---- waits: co_await these inside a sequence ----

struct WaitAwaiter {
    Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) noexcept;
    void await_resume() const noexcept {}
};

/// Seconds of game time (scaled by the time scale; a scale of 0 holds it).
WaitAwaiter waitSeconds(float seconds);
/// Seconds of real time (unaffected by the time scale).
WaitAwaiter waitRealSeconds(float seconds);
/// Until the condition holds, tested once per frame.
WaitAwaiter waitUntil(std::function<bool()> condition);
/// The next frame (n frames later).
WaitAwaiter waitFrames(int n = 1);

/// Runs the started sequences. The engine owns one; components use startSequence().
///
/// Per frame it looks at every live sequence, so the data it reads for that sits in one
/// compact array (`slots_`): a sequence waiting on time costs a comparison, and only one
/// that is due is touched further.
class SequenceRunner {
public:
    explicit SequenceRunner(const Clock& clock) : clock_(clock) {}
    ~SequenceRunner();
    SequenceRunner(const SequenceRunner&) = delete;
    SequenceRunner& operator=(const SequenceRunner&) = delete;

    /// Starts a sequence owned by `owner`; runs it now up to its first wait.
    SequenceHandle start(const LifeTokenPtr& owner, Sequence sequence);
    /// Cancels one sequence; a sequence may cancel itself (it ends at its next wait).
    void cancel(SequenceHandle handle);
    void cancelOwnedBy(const LifeToken* owner);
    bool running(SequenceHandle handle) const;
    /// Resumes every sequence whose wait is due (the frame's sequence phase).
    void resumeDue();
    /// Ends sequences whose owner has died. The scene calls it whenever owners die,
    /// before their components are deleted.
    void reapDead();
    /// Drops finished and cancelled sequences (cheap when there are none).
    void dropFinished();
    void clear();
    std::size_t size() const { return tasks_.size(); }
    const Clock& clock() const { return clock_; }
    /// What the waiting sequences wait for: the earliest game and real times of timed waits
    /// (infinity: none), and whether any waits on frames or a condition (tested each frame).
    struct Wakes {
        double gameAt, realAt;
        bool nextFrame = false;
    };
    Wakes wakes() const;

    // for the waits: a task's wait changed
    void waitBegan(Sequence::Task& task);

private:
    struct Slot {
        double until;       // for time waits
        std::int64_t frame; // the frame the wait began in
        Wait::Kind kind;
        bool finished; // done or cancelled: dropped at the next dropFinished
    };
    bool due(const Slot& s, const Sequence::Task& t) const;
    void resume(Sequence::Task& t);
    void finish(Sequence::Task& t);
    void destroyTask(Sequence::Task& t);
    template <class Pred> void erase(Pred dead);
    const Clock& clock_;
    std::vector<std::unique_ptr<Sequence::Task>> tasks_;
    std::vector<Slot> slots_; // parallel to tasks_
    std::size_t finished_ = 0;
    std::uint64_t lastId_ = 0;
};

} // namespace pp
