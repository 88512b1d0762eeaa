#include "platform/scene/sequence.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "platform/time/clock.h"

namespace pp {

void Sequence::promise_type::unhandled_exception() {
    // Game logic has no exceptions; one escaping a sequence is a programming fault.
    std::fputs("pocketphone: an exception escaped a sequence\n", stderr);
    std::terminate();
}

void WaitAwaiter::await_suspend(Sequence::Handle h) noexcept {
    Sequence::Task* task = h.promise().task;
    const Clock& clock = task->runner->clock();
    task->wait = std::move(wait);
    task->wait.frame = clock.frame();
    if (task->wait.kind == Wait::Kind::GameSeconds) task->wait.until += clock.gameTime();
    if (task->wait.kind == Wait::Kind::RealSeconds) task->wait.until += clock.realTime();
    task->current = h;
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
    w.wait.frames = n < 1 ? 1 : n;
    return w;
}

SequenceRunner::~SequenceRunner() { clear(); }

SequenceHandle SequenceRunner::start(const LifeTokenPtr& owner, Sequence sequence) {
    auto handle = sequence.release();
    if (!handle) return {};
    auto task = std::make_unique<Sequence::Task>();
    task->id = ++lastId_;
    task->owner = owner;
    task->root = handle;
    task->current = handle;
    task->runner = this;
    handle.promise().task = task.get();
    Sequence::Task& t = *task;
    tasks_.push_back(std::move(task));
    SequenceHandle result{t.id};
    resume(t);
    return result;
}

void SequenceRunner::resume(Sequence::Task& t) {
    t.running = true;
    t.wait = {};
    t.current.resume();
    t.running = false;
}

bool SequenceRunner::due(const Sequence::Task& t) const {
    const Wait& w = t.wait;
    if (w.frame >= clock_.frame()) return false; // begun this frame: first checked next frame
    switch (w.kind) {
    case Wait::Kind::None: return true;
    case Wait::Kind::GameSeconds: return clock_.gameTime() >= w.until - 1e-9;
    case Wait::Kind::RealSeconds: return clock_.realTime() >= w.until - 1e-9;
    case Wait::Kind::Until: return !w.condition || w.condition();
    case Wait::Kind::Frames: return clock_.frame() - w.frame >= w.frames;
    }
    return true;
}

void SequenceRunner::resumeDue() {
    // Index loop: sequences started while resuming are appended and not resumed now.
    const std::size_t n = tasks_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Sequence::Task& t = *tasks_[i];
        if (t.done || t.cancelled || !t.owner || !t.owner->alive) continue;
        if (due(t)) resume(t);
    }
    reapDead();
}

void SequenceRunner::destroyTask(Sequence::Task& t) {
    if (t.root) t.root.destroy(); // destroys nested coroutines held in its frame too
    t.root = {};
    t.done = true;
}

void SequenceRunner::reapDead() {
    std::erase_if(tasks_, [this](std::unique_ptr<Sequence::Task>& t) {
        if (t->running) return false;
        if (t->done || t->cancelled || !t->owner || !t->owner->alive) {
            destroyTask(*t);
            return true;
        }
        return false;
    });
}

void SequenceRunner::cancel(SequenceHandle handle) {
    for (auto& t : tasks_)
        if (t->id == handle.id) {
            t->cancelled = true;
            if (!t->running) destroyTask(*t);
        }
}

void SequenceRunner::cancelOwnedBy(const LifeToken* owner) {
    for (auto& t : tasks_)
        if (t->owner.get() == owner) {
            t->cancelled = true;
            if (!t->running) destroyTask(*t);
        }
}

bool SequenceRunner::running(SequenceHandle handle) const {
    for (auto& t : tasks_)
        if (t->id == handle.id) return !t->done && !t->cancelled && t->owner && t->owner->alive;
    return false;
}

void SequenceRunner::clear() {
    for (auto& t : tasks_) destroyTask(*t);
    tasks_.clear();
}

} // namespace pp
