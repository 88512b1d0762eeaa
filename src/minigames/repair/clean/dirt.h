// The cleaning interaction of the clean level: a dirty phone (DirtyPhone, one per variant)
// covered in layers of dirt (DirtLayer: dust, smudges, stickers, a cracked protector...),
// each made of spots (DirtSpot) and lifted by one tool of the tray (CleaningTools).
//
// The player picks a tool and rubs with a finger: every spot of a layer that the tool
// lifts, and that lies under the finger, fades by the distance the finger travelled over
// it (`rubPerUnit` of its dirt per world unit). A spot that has faded away is gone; a layer
// whose spots are all gone is one step done, and when the last layer is gone the variant
// calls CleanMobile::Win. Layers may be cleaned in any order. Rubbing dirt with a tool that
// does not lift it lifts nothing and is answered at once (CleaningTools::refuse), once each
// time the finger meets such dirt.
//
// Layout: DirtyPhone sits on the variant's root; its DirtLayer children, in order, hold
// DirtSpot children, each with a SpriteView whose alpha shows the dirt left. `steps` is the
// authored number of layers (the validator checks it). Positions are world units.
//
// Input: the primary pointer (a first touch drives it too), read every frame while held;
// a finger on an interface element (the tray, a panel) rubs nothing. Once clean, later
// input decides nothing.
#pragma once

#include <string>
#include <vector>

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"

namespace pp {

class CleanMobile;
class CleaningTools;
class ParticleEmitter;
class TextLabel;

class DirtSpot final : public Component {
public:
    float radius = 0.6f; // authored: world units the dirt reaches from its centre
    float dirt = 1;      // runtime: 1 fresh, 0 gone
    float baseAlpha = 1; // runtime: the sprite's authored alpha at full dirt

    void created() override;
    /// Takes `amount` of dirt away; answers whether the spot is gone now (it hides then).
    bool rub(float amount);
    bool gone() const { return dirt <= 0; }

    static void describe(Describe<DirtSpot>& d) {
        d.type("DirtSpot")
            .authored("radius", &DirtSpot::radius)
            .runtime("dirt", &DirtSpot::dirt)
            .runtime("baseAlpha", &DirtSpot::baseAlpha);
    }

private:
    void showDirt();
};

class DirtLayer final : public Component {
public:
    std::string tool;   // authored: the tool that lifts this layer
    bool clean = false; // runtime: every spot is gone

    /// The spots of this layer (its direct children's DirtSpots, in order).
    std::vector<DirtSpot*> spots() const;
    /// Dirt left over all spots (each counts 0..1).
    float dirtLeft() const;

    static void describe(Describe<DirtLayer>& d) {
        d.type("DirtLayer")
            .authored("tool", &DirtLayer::tool)
            .runtime("clean", &DirtLayer::clean)
            .check([](const DirtLayer& l, std::vector<std::string>& problems) {
                if (l.tool.empty()) problems.push_back("\"tool\" names no tool");
            });
    }
};

class DirtyPhone final : public Component {
public:
    // ---- authored ----
    int steps = 0;                // the number of dirt layers
    Ref<CleanMobile> mobile;      // told when the phone is clean
    Ref<CleaningTools> tools;     // the tray
    Ref<GameObject> tutorial;     // the hand that shows the first rub; hidden at the first rub
    Ref<TextLabel> progressText;  // "Clean 40%"; optional
    Ref<ParticleEmitter> sparkle; // played where a spot vanishes; optional
    float rubPerUnit = 0.4f;      // dirt lifted per world unit rubbed (a spot holds 1)
    float fingerRadius = 0.45f;   // world units around the finger that it rubs
    float maxStroke = 1.5f;       // world units counted per frame at most (no jumps)
    SoundRef rubSound{"rub"};     // while the picked tool lifts dirt (copies capped)
    // ---- runtime ----
    int stepsDone = 0;    // layers cleaned
    bool clean = false;   // the last layer is gone: the phone called Win
    bool rubbing = false; // a stroke is under way
    bool hinted = false;  // the wrong tool was answered on the dirt now under the finger
    float rubbed = 0;     // world units rubbed in all (drives the cursor's wiggle)
    Vec3 lastFinger;      // world, the previous frame's finger

    void started() override;
    void frame() override;

    /// Every layer of this variant (its direct children's DirtLayers, in order).
    std::vector<DirtLayer*> layers() const;
    /// Percent of the dirt lifted, 0..100.
    int percentClean() const;

    static void describe(Describe<DirtyPhone>& d);

private:
    void rubAt(Vec3 finger, float distance);
    void layerDone(DirtLayer& layer);
    void showProgress();
    void endStroke();
};

} // namespace pp
