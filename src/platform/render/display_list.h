// DisplayList: one drawing's commands, recorded instead of drawn. The render system draws
// every frame through it, then compares the commands with those of the last drawing shown:
// a frame whose commands are the same (and that uploaded no texture) shows nothing new, so
// it is neither drawn nor presented. This is what marks a frame as changed, whatever
// changed it (a setter, a tween, a field written by game code, the console): the state the
// renderer reads is compared, not asked of each component.
//
// Texture calls pass straight through to the target renderer (ids are the target's), so
// the recorder stands for the target wherever a Renderer& is kept (text labels' textures).
// Ownership: the list keeps no reference to the target beyond attach()/detach(); the
// render system owns both.
// Not allowed: drawing into the list outside beginFrame()/endFrame().
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/renderer.h"

namespace pp {

class DisplayList final : public Renderer {
public:
    /// Texture calls and counters go to `target` from now on (nullptr: none).
    void attach(Renderer* target) { target_ = target; }
    Renderer* target() const { return target_; }

    // ---- Renderer: textures pass through ----
    Vec2i screenSize() const override;
    float pixelScale() const override;
    TextureId createTexture(const ImageRGBA& image) override;
    void updateTexture(TextureId id, const ImageRGBA& image) override;
    void releaseTexture(TextureId id) override;
    Vec2i textureSize(TextureId id) const override;
    TextureId spriteTexture(const std::string& contentPath, Vec2i pixelSize) override;
    Vec2i spriteNaturalSize(const std::string& contentPath) override;
    const Counters& counters() const override;
    ImageRGBA readFrame() override;

    // ---- Renderer: drawing is recorded ----
    void beginFrame(Colour clear) override;
    void drawQuad(TextureId texture, const Quad& quad, Colour tint) override;
    void fillPolygon(const std::vector<Vec2>& points, Colour colour) override;
    void drawTriangles(const std::vector<Vec2>& positions, const std::vector<Colour>& colours,
                       TextureId texture = 0, const std::vector<Vec2>& uvs = {}) override;
    void setClip(Vec2 min, Vec2 max) override;
    void clearClip() override;
    void endFrame() override {}

    // ---- comparing and replaying ----
    /// Commands recorded since the last beginFrame().
    std::size_t size() const { return recorded_.commands.size(); }
    /// The first command at which this recording and the last one kept (keep()) differ:
    /// the shorter one's size when one begins the other, 0 when the clear colour differs
    /// or nothing is kept.
    std::size_t firstDifference() const;
    /// True when the recording draws exactly what the kept one drew (`first`: the
    /// firstDifference() already found).
    bool sameAsKept(std::size_t first) const;
    /// How many commands at the end of the recording are the same as at the end of the
    /// kept one, reaching in neither back before command `from`.
    std::size_t matchingTail(std::size_t from) const;
    /// Whether the recording clips what it draws before command `at`.
    bool clippedAt(std::size_t at) const;
    /// Plays commands [from, to) of the recording into `r` (between its begin and end).
    void replay(Renderer& r, std::size_t from, std::size_t to);
    /// Sets `r`'s clipping as the recording has it before command `at`.
    void restoreClip(Renderer& r, std::size_t at) const;
    Colour clearColour() const { return recorded_.clear; }
    /// The recording becomes the kept one (storage is swapped: nothing is allocated once
    /// both have grown to a scene's size).
    void keep();
    /// Forgets the kept recording: the next one differs from it everywhere.
    void forgetKept();

private:
    enum class Kind : std::uint32_t { Quad, Polygon, Triangles, Clip, NoClip };
    struct Command {
        Kind kind = Kind::Quad;
        TextureId texture = 0;
        Quad quad;                                // Quad; Clip: corners[0] = min, corners[1] = max
        Colour tint;                              // Quad, Polygon
        std::uint32_t points = 0, pointCount = 0; // Polygon, Triangles: into positions
        std::uint32_t colours = 0, colourCount = 0;
        std::uint32_t uvs = 0, uvCount = 0;
    };
    struct Recording {
        Colour clear;
        bool valid = false;
        std::vector<Command> commands;
        std::vector<Vec2> positions, uvs;
        std::vector<Colour> colours;
        void clearAll();
    };
    static bool same(const Recording& a, const Command& x, const Recording& b, const Command& y);

    Renderer* target_ = nullptr;
    Recording recorded_, kept_;
    std::vector<Vec2> scratchPositions_, scratchUvs_; // replay
    std::vector<Colour> scratchColours_;
    Counters none_;
};

} // namespace pp
