// Shared pieces of the 3D physics tests: a headless engine with the 3D world in a
// temporary content folder (optionally with a project.json), builders for boxes and
// spheres, and a component that writes every trigger callback into a shared list.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physics3d/physics3d.h"
#include "support/physics_fixture.h"

namespace pp::test {

/// Writes "<object> entered|inside|exited <other>" for each trigger callback into `log`.
class TriggerRecorder final : public Component {
public:
    std::vector<std::string>* log = nullptr;
    void triggerEntered3D(const TriggerContact& t) override { add("entered", t); }
    void triggerStayed3D(const TriggerContact& t) override { add("inside", t); }
    void triggerExited3D(const TriggerContact& t) override { add("exited", t); }

private:
    void add(const char* what, const TriggerContact& t) {
        EXPECT_EQ(&t.collider->object(), &object());
        if (log)
            log->push_back(object().name() + " " + what + " " + (t.other ? t.other->name() : "?"));
    }
};

class World3DTest : public PhysicsTest<PhysicsWorld3D, registerPhysics3DTypes> {
protected:
    GameObject& box(const std::string& name, Vec3 at, Vec3 size, bool trigger = false,
                    int layer = 0) {
        GameObject& o = scene().createObject(name);
        o.setPosition(at);
        o.setLayer(layer);
        auto& b = o.addComponent<BoxShape3D>();
        b.setSize(size);
        b.setTrigger(trigger);
        return o;
    }
    /// A sphere with a Body3D.
    GameObject& sphere(const std::string& name, Vec3 at, float radius = 0.5f, int layer = 0) {
        GameObject& o = scene().createObject(name);
        o.setPosition(at);
        o.setLayer(layer);
        o.addComponent<Body3D>();
        o.addComponent<SphereShape3D>().setRadius(radius);
        return o;
    }
    TriggerRecorder& record(GameObject& o) {
        auto& r = o.addComponent<TriggerRecorder>();
        r.log = &events;
        return r;
    }
};

} // namespace pp::test
