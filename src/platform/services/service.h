// The common base of every service boundary (publisher, analytics, ads, haptics, addresses,
// device information). The engine owns the services through `Services` and calls frame()
// on each once per frame, in frame phase 1, so that a service can deliver its delayed
// reports on the main thread at a known point of the frame.
//
// Services are neither copied nor moved: handlers and the engine hold them by reference.
#pragma once

namespace pp {

class Service {
public:
    Service() = default;
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;
    virtual ~Service() = default;

    /// Frame phase 1. Reports raised here run their handlers at once.
    virtual void frame() {}
    /// Work waits for the coming frames (a report due, a fade to finish): an idle window
    /// must not sleep through it.
    virtual bool wantsFrames() const { return false; }
};

} // namespace pp
