// Shared pieces of the 2D physics tests: a headless engine with the 2D world in a
// temporary content folder (optionally with a project.json), builders for the usual
// bodies, and a component that writes every callback it gets into a shared list.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physics2d/physics2d.h"
#include "support/physics_fixture.h"

namespace pp::test {

/// Writes "<object> <event> <other>" for each callback into `log`.
class Recorder final : public Component {
public:
    std::vector<std::string>* log = nullptr;
    std::vector<Contact2D> began; // full copies of the began contacts

    void contactBegan2D(const Contact2D& c) override {
        began.push_back(c);
        add("began", c.other);
    }
    void contactStayed2D(const Contact2D& c) override { add("stayed", c.other); }
    void contactEnded2D(const Contact2D& c) override {
        EXPECT_TRUE(c.points.empty()) << "an end carries no points";
        add("ended", c.other);
    }
    void triggerEntered2D(const TriggerContact& t) override { add("entered", t.other); }
    void triggerStayed2D(const TriggerContact& t) override { add("inside", t.other); }
    void triggerExited2D(const TriggerContact& t) override { add("exited", t.other); }

private:
    void add(const char* what, GameObject* other) {
        if (log) log->push_back(object().name() + " " + what + " " + (other ? other->name() : "?"));
    }
};

class World2DTest : public PhysicsTest<PhysicsWorld2D, registerPhysics2DTypes> {
protected:
    GameObject& staticBox(const std::string& name, Vec2 at, Vec2 size, int layer = 0) {
        GameObject& o = scene().createObject(name);
        o.setPosition({at.x, at.y, 0});
        o.setLayer(layer);
        o.addComponent<BoxShape2D>().setSize(size);
        return o;
    }
    GameObject& ball(const std::string& name, Vec2 at, float radius = 0.5f,
                     BodyType2D type = BodyType2D::Dynamic, int layer = 0) {
        GameObject& o = scene().createObject(name);
        o.setPosition({at.x, at.y, 0});
        o.setLayer(layer);
        o.addComponent<Body2D>().setType(type);
        o.addComponent<CircleShape2D>().setRadius(radius);
        return o;
    }
    Recorder& record(GameObject& o) {
        auto& r = o.addComponent<Recorder>();
        r.log = &events;
        return r;
    }
    /// The engine log lines so far.
    std::vector<std::string> logLines() const {
        std::vector<std::string> out;
        for (auto& e : engine->journal().entries())
            if (e.kind == "log") out.push_back(e.data.value("text", ""));
        return out;
    }
};

/// "Name:distance" with two decimals, for compact comparisons of hit lists.
inline std::string describeHits(const std::vector<Hit2D>& hits) {
    std::string s;
    char buf[64];
    for (auto& h : hits) {
        std::snprintf(buf, sizeof buf, "%s%s:%.2f", s.empty() ? "" : " ", h.object->name().c_str(),
                      h.distance);
        s += buf;
    }
    return s;
}

} // namespace pp::test
