// Test components shared by the scene tests.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/scene/field_traits.h"

namespace pp::test {

/// Where probes write what happened (a process value of the test's engine).
struct HookLog {
    std::vector<std::string> lines;
    static void describe(Describe<HookLog>& d) {
        d.type("HookLog").runtime("lines", &HookLog::lines);
    }
};

/// Records each hook as "<label>.<hook>".
class Probe : public Component {
public:
    std::string label = "probe";
    void created() override { note("created"); }
    void started() override { note("started"); }
    void frame() override { note("frame"); }
    void late() override { note("late"); }
    void destroyed() override { note("destroyed"); }
    void note(const std::string& what) {
        object().engine().processValue<HookLog>().lines.push_back(label + "." + what);
    }

    static void describe(Describe<Probe>& d) { d.type("Probe").authored("label", &Probe::label); }
};

/// A singleton: keeps the first live instance.
class Single : public Component {
public:
    void created() override {
        if (!engine().claimSingleton(*this)) object().destroy();
    }
    static void describe(Describe<Single>& d) { d.type("Single"); }
};

} // namespace pp::test
