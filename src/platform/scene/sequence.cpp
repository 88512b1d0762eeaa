/*
 * Steps coroutines through the frames: a started one runs to its first wait, which is written into
 * its task and slot, and the once-per-frame pass resumes whatever has come due. Tasks and slots
 * are parallel lists tied together by each task's index, so both must change together. Ending a
 * sequence only marks its slot; entries leave the lists in a later sweep, which also renumbers the
 * survivors.
 */
#include "platform/scene/sequence.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <limits>

#include "platform/time/clock.h"

namespace pp {

void Sequence::promise_type::unhandled_exception() {
    // Game logic has no exceptions; one escaping a sequence is a programming fault.
    std::fputs("pocketphone: an exception escaped a sequence\n", stderr);
    std::terminate();
}

// Nested coroutines share one task, so recording h as current makes the next resume enter the
// innermost one, not the root.
void WaitAwaiter::await_suspend(Sequence::Handle h) noexcept {
    Sequence::Task* task = h.promise().task;
    const Clock& clock = task->runner->clock();
    task->wait = std::move(wait);
    task->wait.frame = clock.frame();
    // until arrives as a duration and becomes a point on the clock: 0.5 awaited at game time 12.0
    // is stored as 12.5.
    if (task->wait.kind == Wait::Kind::GameSeconds) task->wait.until += clock.gameTime();
    if (task->wait.kind == Wait::Kind::RealSeconds) task->wait.until += clock.realTime();
    task->current = h;
    task->runner->waitBegan(*task);
}

WaitAwaiter waitSeconds(float seconds) {
    WaitAwaiter w;
    w.wait.kind = Wait::Kind::GameSeconds;
    w.wait.until = seconds;
    return w;
}
WaitAwaiter waitRealSeconds(float seconds) {
    WaitAwaiter w;
    w.wait.kind = Wait::Kind::RealSeconds;
    w.wait.until = seconds;
    return w;
}
WaitAwaiter waitUntil(std::function<bool()> condition) {
    WaitAwaiter w;
    w.wait.kind = Wait::Kind::Until;
    w.wait.condition = std::move(condition);
    return w;
}
WaitAwaiter waitFrames(int n) {
    WaitAwaiter w;
    w.wait.kind = Wait::Kind::Frames;
    // The wait ends once the frame difference reaches this count: with n = 3, one begun in frame
    // 10 resumes in frame 13. Zero and negative counts become 1.
    w.wait.frames = n < 1 ? 1 : n;
    return w;
}

// Tasks hold plain coroutine handles, which free nothing when they go away, so the frames must be
// destroyed explicitly.
SequenceRunner::~SequenceRunner() {
    clear();
}

SequenceHandle SequenceRunner::start(const LifeTokenPtr& owner, Sequence sequence) {
    // Ownership passes from the Sequence to the task here; otherwise the parameter's destructor
    // would destroy the coroutine too. An empty Sequence yields a default handle and adds no
    // entry.
    auto handle = sequence.release();
    if (!handle) return {};
    auto task = std::make_unique<Sequence::Task>();
    task->id = ++lastId_;
    task->owner = owner;
    task->root = handle;
    task->current = handle;
    task->runner = this;
    task->index = tasks_.size();
    handle.promise().task = task.get();
    Sequence::Task& t = *task;
    tasks_.push_back(std::move(task));
    slots_.push_back({0, clock_.frame(), Wait::Kind::None, false});
    SequenceHandle result{t.id};
    resume(t);
    return result;
}

void SequenceRunner::waitBegan(Sequence::Task& t) {
    Slot& s = slots_[t.index];
    s.until = t.wait.until;
    s.frame = t.wait.frame;
    s.kind = t.wait.kind;
}

void SequenceRunner::resume(Sequence::Task& t) {
    t.running = true;
    // The old wait is cleared before resuming, because the coroutine may record its next one
    // during the call; clearing afterwards would erase it.
    t.wait = {};
    slots_[t.index].kind = Wait::Kind::None;
    t.current.resume();
    t.running = false;
    if (t.done || t.cancelled) finish(t);
}

void SequenceRunner::finish(Sequence::Task& t) {
    Slot& s = slots_[t.index];
    // A sequence that cancels itself gets here twice, from cancel and again when resume returns;
    // the flag keeps it counted once.
    if (!s.finished) {
        s.finished = true;
        ++finished_;
    }
}

bool SequenceRunner::due(const Slot& s, const Sequence::Task& t) const {
    if (s.frame >= clock_.frame()) return false; // begun this frame: first checked next frame
    switch (s.kind) {
    case Wait::Kind::None:
        return true;
    case Wait::Kind::GameSeconds:
        // The small tolerance absorbs rounding in summed times: with until at 12.5, a clock at
        // 12.4999999995 already counts as due.
        return clock_.gameTime() >= s.until - 1e-9;
    case Wait::Kind::RealSeconds:
        return clock_.realTime() >= s.until - 1e-9;
    case Wait::Kind::Until:
        return !t.wait.condition || t.wait.condition();
    case Wait::Kind::Frames:
        return clock_.frame() - s.frame >= t.wait.frames;
    }
    return true;
}

void SequenceRunner::resumeDue() {
    // Index loop: sequences started while resuming are appended and not resumed now.
    // Owners die only at the end of a frame (the scene reaps their sequences then), so a
    // sequence met here has a live owner unless it was cancelled.
    const std::size_t n = tasks_.size();
    const double game = clock_.gameTime(), real = clock_.realTime();
    const std::int64_t frame = clock_.frame();
    for (std::size_t i = 0; i < n; ++i) {
        // Fetched anew each turn and not read after resume, since a sequence started meanwhile can
        // grow slots_ and move its storage.
        const Slot& s = slots_[i];
        if (s.finished || s.frame >= frame) continue;
        if (s.kind == Wait::Kind::GameSeconds && game < s.until - 1e-9) continue;
        if (s.kind == Wait::Kind::RealSeconds && real < s.until - 1e-9) continue;
        Sequence::Task& t = *tasks_[i];
        if (t.cancelled || !t.owner || !t.owner->alive) continue;
        if (due(s, t)) resume(t);
    }
    dropFinished();
}

SequenceRunner::Wakes SequenceRunner::wakes() const {
    // Infinity lets the first timed wait win the minimum: game waits at 12.5 and 14 give gameAt
    // 12.5, while realAt stays infinite.
    constexpr double kNever = std::numeric_limits<double>::infinity();
    Wakes w{kNever, kNever};
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        const Slot& s = slots_[i];
        if (s.finished || tasks_[i]->cancelled) continue;
        if (s.kind == Wait::Kind::GameSeconds)
            w.gameAt = std::min(w.gameAt, s.until);
        else if (s.kind == Wait::Kind::RealSeconds)
            w.realAt = std::min(w.realAt, s.until);
        else
            w.nextFrame = true;
    }
    return w;
}

void SequenceRunner::destroyTask(Sequence::Task& t) {
    if (t.root) t.root.destroy(); // destroys nested coroutines held in its frame too
    // Emptying the handle lets a cancelled task, whose frame is already gone, pass through here
    // again when its entry is swept.
    t.root = {};
    t.done = true;
}

template <class Pred> void SequenceRunner::erase(Pred dead) {
    // the dead are moved out first and torn down after the lists are whole again: their
    // coroutine frames' destructors are game code and may start or cancel sequences
    std::vector<std::unique_ptr<Sequence::Task>> graveyard;
    std::size_t out = 0;
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        // A running task is kept even when dead, because a coroutine must not be destroyed while
        // it executes.
        if (!tasks_[i]->running && dead(*tasks_[i], slots_[i])) {
            graveyard.push_back(std::move(tasks_[i]));
            continue;
        }
        if (out != i) {
            tasks_[out] = std::move(tasks_[i]);
            slots_[out] = slots_[i];
        }
        // Survivors keep their order and close the gaps: if the second of three is dead, the third
        // moves from index 2 to 1.
        tasks_[out]->index = out;
        ++out;
    }
    tasks_.resize(out);
    slots_.resize(out);
    finished_ = 0;
    for (const Slot& s : slots_)
        if (s.finished) ++finished_; // a running one that finished waits for the next drop
    for (auto& t : graveyard)
        destroyTask(*t);
}

void SequenceRunner::dropFinished() {
    if (finished_ == 0) return;
    erase([](const Sequence::Task&, const Slot& s) { return s.finished; });
}

void SequenceRunner::reapDead() {
    erase([](const Sequence::Task& t, const Slot& s) {
        return s.finished || t.done || t.cancelled || !t.owner || !t.owner->alive;
    });
}

void SequenceRunner::cancel(SequenceHandle handle) {
    for (auto& t : tasks_)
        if (t->id == handle.id) {
            // The entry stays in both lists for now, so indices do not shift under a pass in
            // progress. A running coroutine keeps its frame until it has suspended and a later
            // sweep takes it.
            t->cancelled = true;
            finish(*t);
            if (!t->running) destroyTask(*t);
        }
}

void SequenceRunner::cancelOwnedBy(const LifeToken* owner) {
    for (auto& t : tasks_)
        if (t->owner.get() == owner) {
            t->cancelled = true;
            finish(*t);
            if (!t->running) destroyTask(*t);
        }
}

bool SequenceRunner::running(SequenceHandle handle) const {
    // A cancelled or ended sequence reads as not running even while its entry still awaits the
    // sweep.
    for (auto& t : tasks_)
        if (t->id == handle.id) return !t->done && !t->cancelled && t->owner && t->owner->alive;
    return false;
}

void SequenceRunner::clear() {
    for (auto& t : tasks_)
        destroyTask(*t);
    tasks_.clear();
    slots_.clear();
    finished_ = 0;
}

} // namespace pp
