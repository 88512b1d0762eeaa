// Shared pieces of the 3D physics tests: a headless engine with the 3D world in a
// temporary content folder (optionally with a project.json), builders for boxes and
// spheres, and a component that writes every trigger callback into a shared list.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/physics3d/physics3d.h"

namespace pp::test {

class TempDir3D {
public:
    TempDir3D() {
        std::string pattern = std::filesystem::temp_directory_path() / "pp-physics3d-XXXXXX";
        if (char* made = mkdtemp(pattern.data())) path_ = made;
    }
    ~TempDir3D() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir3D(const TempDir3D&) = delete;
    TempDir3D& operator=(const TempDir3D&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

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

class World3DTest : public ::testing::Test {
protected:
    void start(const nlohmann::json& project = nullptr) {
        world = nullptr;
        engine.reset();
        if (!project.is_null()) std::ofstream(dir.path() / "project.json") << project.dump();
        EngineOptions o;
        o.contentDir = dir.path();
        o.dataDir = dir.path() / "data";
        o.quietLog = true;
        o.seed = 1;
        engine = std::make_unique<Engine>(o);
        registerPhysics3DTypes(engine->registry());
        if (!engine->system<PhysicsWorld3D>())
            engine->addSystem(std::make_unique<PhysicsWorld3D>(*engine));
        world = engine->system<PhysicsWorld3D>();
    }
    void SetUp() override { start(); }

    Scene& scene() { return engine->scene(); }
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            engine->runFrame(0.02f);
    }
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
    std::size_t count(const std::string& e) const {
        return std::size_t(std::count(events.begin(), events.end(), e));
    }
    std::vector<std::string> firstOccurrences() const {
        std::vector<std::string> out;
        for (auto& e : events)
            if (std::find(out.begin(), out.end(), e) == out.end()) out.push_back(e);
        return out;
    }

    TempDir3D dir;
    std::unique_ptr<Engine> engine;
    PhysicsWorld3D* world = nullptr;
    std::vector<std::string> events;
};

} // namespace pp::test
