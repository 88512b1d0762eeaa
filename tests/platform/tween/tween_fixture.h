// Shared pieces of the tween tests: an engine on empty temporary folders, and small
// components implementing the tween target interfaces.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/tween/tweens.h"
#include "support/temp_dir.h"

namespace pp::test {

struct Swatch : Component, Tintable {
    Colour colour;
    Colour tint() const override { return colour; }
    void setTint(Colour c) override { colour = c; }
};
struct Fader : Component, AlphaTarget {
    float value = 1;
    float alpha() const override { return value; }
    void setAlpha(float a) override { value = a; }
};
struct Anchor : Component, AnchoredTarget {
    Vec2 at;
    Vec2 anchoredPosition() const override { return at; }
    void setAnchoredPosition(Vec2 p) override { at = p; }
};

/// Frames of a quarter second: exact in binary, so loop ends fall on frame ends.
constexpr float kFrame = 0.25f;

class TweenTest : public ::testing::Test {
protected:
    TweenTest() {
        EngineOptions opts;
        opts.contentDir = content_.path();
        opts.dataDir = data_.path();
        opts.quietLog = true;
        opts.seed = 1;
        engine_ = std::make_unique<Engine>(opts);
    }

    Engine& engine() { return *engine_; }
    Tweens& tweens() { return engine_->tweens(); }
    GameObject& make(std::string name = "x") {
        return engine_->scene().createObject(std::move(name));
    }
    void frames(int n, float seconds = kFrame) {
        for (int i = 0; i < n; ++i)
            engine_->runFrame(seconds);
    }

private:
    TempDir content_, data_;
    std::unique_ptr<Engine> engine_;
};

} // namespace pp::test
