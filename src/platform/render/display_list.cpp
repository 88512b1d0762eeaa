/*
 * Records draw calls as a list of commands and compares that list with the one kept from an
 * earlier drawing. Point, colour and uv data go into arrays shared by the whole recording, and a
 * command holds only offsets and counts into them. beginFrame() starts a recording;
 * firstDifference() and matchingTail() then bound the part that changed, replay() with
 * restoreClip() draws a part of it into another renderer, and keep() makes it the reference for
 * the next comparison. Texture calls skip the recording and go to the attached target.
 */
#include "platform/render/display_list.h"

#include <algorithm>
#include <cstring>

namespace pp {

namespace {

// Bitwise, so that a NaN that stays put reads as unchanged.
template <class T> bool bitsEqual(const T& a, const T& b) {
    // The other side of comparing bits is that 0 and -0 read as different.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

template <class T>
bool rangesEqual(const std::vector<T>& a, std::uint32_t ai, const std::vector<T>& b,
                 std::uint32_t bi, std::uint32_t n) {
    // Two empty ranges are equal without touching the arrays, whose data() may be null when they
    // hold nothing.
    return n == 0 || std::memcmp(a.data() + ai, b.data() + bi, sizeof(T) * n) == 0;
}

template <class T>
void copyRange(const std::vector<T>& from, std::uint32_t first, std::uint32_t n,
               std::vector<T>& to) {
    // assign() reuses the scratch vector's storage, so repeated replays stop allocating once it is
    // large enough.
    to.assign(from.begin() + first, from.begin() + first + n);
}

} // namespace

// ---- textures pass through ----

Vec2i DisplayList::screenSize() const {
    // With no target attached, the texture calls do nothing or return a neutral value: size zero,
    // scale 1, texture id 0.
    return target_ ? target_->screenSize() : Vec2i{};
}
float DisplayList::pixelScale() const {
    return target_ ? target_->pixelScale() : 1;
}
TextureId DisplayList::createTexture(const ImageRGBA& image) {
    return target_ ? target_->createTexture(image) : 0;
}
void DisplayList::updateTexture(TextureId id, const ImageRGBA& image) {
    if (target_) target_->updateTexture(id, image);
}
void DisplayList::releaseTexture(TextureId id) {
    if (target_) target_->releaseTexture(id);
}
Vec2i DisplayList::textureSize(TextureId id) const {
    return target_ ? target_->textureSize(id) : Vec2i{};
}
TextureId DisplayList::spriteTexture(const std::string& contentPath, Vec2i pixelSize) {
    return target_ ? target_->spriteTexture(contentPath, pixelSize) : 0;
}
Vec2i DisplayList::spriteNaturalSize(const std::string& contentPath) {
    return target_ ? target_->spriteNaturalSize(contentPath) : Vec2i{};
}
const Renderer::Counters& DisplayList::counters() const {
    return target_ ? target_->counters() : none_;
}
ImageRGBA DisplayList::readFrame() {
    return target_ ? target_->readFrame() : ImageRGBA{};
}

// ---- recording ----

void DisplayList::Recording::clearAll() {
    // clear() keeps each vector's capacity, so later frames record into storage that is already
    // there.
    commands.clear();
    positions.clear();
    uvs.clear();
    colours.clear();
}

void DisplayList::beginFrame(Colour clear) {
    recorded_.clearAll();
    recorded_.clear = clear;
    recorded_.valid = true;
}

void DisplayList::drawQuad(TextureId texture, const Quad& quad, Colour tint) {
    Command c;
    c.kind = Kind::Quad;
    c.texture = texture;
    c.quad = quad;
    c.tint = tint;
    recorded_.commands.push_back(c);
}

void DisplayList::fillPolygon(const std::vector<Vec2>& points, Colour colour) {
    Command c;
    c.kind = Kind::Polygon;
    c.tint = colour;
    // The offset must be read before the points are appended. After a 4-point polygon, the next
    // command's points start at 4.
    c.points = std::uint32_t(recorded_.positions.size());
    c.pointCount = std::uint32_t(points.size());
    recorded_.positions.insert(recorded_.positions.end(), points.begin(), points.end());
    recorded_.commands.push_back(c);
}

void DisplayList::drawTriangles(const std::vector<Vec2>& positions,
                                const std::vector<Colour>& colours, TextureId texture,
                                const std::vector<Vec2>& uvs) {
    Command c;
    c.kind = Kind::Triangles;
    c.texture = texture;
    // Positions, colours and uvs have separate offsets and counts, because their arrays grow
    // independently: a call without uvs adds positions but leaves the uv array as it was.
    c.points = std::uint32_t(recorded_.positions.size());
    c.pointCount = std::uint32_t(positions.size());
    c.colours = std::uint32_t(recorded_.colours.size());
    c.colourCount = std::uint32_t(colours.size());
    c.uvs = std::uint32_t(recorded_.uvs.size());
    c.uvCount = std::uint32_t(uvs.size());
    recorded_.positions.insert(recorded_.positions.end(), positions.begin(), positions.end());
    recorded_.colours.insert(recorded_.colours.end(), colours.begin(), colours.end());
    recorded_.uvs.insert(recorded_.uvs.end(), uvs.begin(), uvs.end());
    recorded_.commands.push_back(c);
}

void DisplayList::setClip(Vec2 min, Vec2 max) {
    Command c;
    c.kind = Kind::Clip;
    // The clip rectangle borrows two corners of the quad, so comparing quads also compares clips.
    c.quad.corners[0] = min;
    c.quad.corners[1] = max;
    recorded_.commands.push_back(c);
}

void DisplayList::clearClip() {
    Command c;
    c.kind = Kind::NoClip;
    recorded_.commands.push_back(c);
}

// ---- comparing ----

bool DisplayList::same(const Recording& a, const Command& x, const Recording& b, const Command& y) {
    // The counts must match before the ranges are compared, since x's counts are used for both
    // sides. Offsets are left out on purpose: an unchanged command may have its data elsewhere in
    // the array when an earlier one gained or lost points.
    if (x.kind != y.kind || x.texture != y.texture || x.pointCount != y.pointCount ||
        x.colourCount != y.colourCount || x.uvCount != y.uvCount)
        return false;
    if (!bitsEqual(x.quad, y.quad) || !bitsEqual(x.tint, y.tint)) return false;
    return rangesEqual(a.positions, x.points, b.positions, y.points, x.pointCount) &&
           rangesEqual(a.colours, x.colours, b.colours, y.colours, x.colourCount) &&
           rangesEqual(a.uvs, x.uvs, b.uvs, y.uvs, x.uvCount);
}

std::size_t DisplayList::firstDifference() const {
    // A new clear colour touches the whole screen, so the difference starts at the first command.
    if (!kept_.valid || !bitsEqual(recorded_.clear, kept_.clear)) return 0;
    const std::size_t n = std::min(recorded_.commands.size(), kept_.commands.size());
    for (std::size_t i = 0; i < n; ++i)
        if (!same(recorded_, recorded_.commands[i], kept_, kept_.commands[i])) return i;
    // With 5 commands recorded, 7 kept and the first 5 the same, this gives 5.
    return n;
}

std::size_t DisplayList::matchingTail(std::size_t from) const {
    const std::size_t n = recorded_.commands.size(), m = kept_.commands.size();
    // Nothing is left to match when the common start already uses up either list.
    if (!kept_.valid || from >= n || from >= m) return 0;
    std::size_t tail = 0;
    // Stopping at `from` in both lists keeps the tail from overlapping the common start. With 5
    // recorded, 6 kept and `from` 3, the tail is at most 2.
    while (tail < n - from && tail < m - from &&
           same(recorded_, recorded_.commands[n - 1 - tail], kept_, kept_.commands[m - 1 - tail]))
        ++tail;
    return tail;
}

bool DisplayList::clippedAt(std::size_t at) const {
    // Walks back from the command before `at`. Clips do not nest, so the nearest Clip or NoClip
    // alone decides.
    for (std::size_t i = std::min(at, recorded_.commands.size()); i-- > 0;) {
        const Kind k = recorded_.commands[i].kind;
        if (k == Kind::Clip) return true;
        if (k == Kind::NoClip) return false;
    }
    return false;
}

bool DisplayList::sameAsKept(std::size_t first) const {
    // The validity and clear colour tests are needed beside `first`: firstDifference() gives 0
    // when either fails, and 0 is also the size of an empty recording.
    return kept_.valid && bitsEqual(recorded_.clear, kept_.clear) &&
           recorded_.commands.size() == kept_.commands.size() && first == recorded_.commands.size();
}

void DisplayList::replay(Renderer& r, std::size_t from, std::size_t to) {
    to = std::min(to, recorded_.commands.size());
    for (std::size_t i = from; i < to; ++i) {
        const Command& c = recorded_.commands[i];
        switch (c.kind) {
        case Kind::Quad:
            r.drawQuad(c.texture, c.quad, c.tint);
            break;
        case Kind::Polygon:
            // The renderer takes whole vectors, so the command's slice of the shared array is
            // copied out first.
            copyRange(recorded_.positions, c.points, c.pointCount, scratchPositions_);
            r.fillPolygon(scratchPositions_, c.tint);
            break;
        case Kind::Triangles:
            copyRange(recorded_.positions, c.points, c.pointCount, scratchPositions_);
            copyRange(recorded_.colours, c.colours, c.colourCount, scratchColours_);
            copyRange(recorded_.uvs, c.uvs, c.uvCount, scratchUvs_);
            r.drawTriangles(scratchPositions_, scratchColours_, c.texture, scratchUvs_);
            break;
        case Kind::Clip:
            r.setClip(c.quad.corners[0], c.quad.corners[1]);
            break;
        case Kind::NoClip:
            r.clearClip();
            break;
        }
    }
}

void DisplayList::restoreClip(Renderer& r, std::size_t at) const {
    for (std::size_t i = std::min(at, recorded_.commands.size()); i-- > 0;) {
        const Command& c = recorded_.commands[i];
        if (c.kind == Kind::Clip) return r.setClip(c.quad.corners[0], c.quad.corners[1]);
        if (c.kind == Kind::NoClip) break;
    }
    // Reached when the nearest clip command is NoClip or there is none before `at`: clipping left
    // over in `r` must be lifted.
    r.clearClip();
}

void DisplayList::keep() {
    // After the swap recorded_ holds the older kept drawing. It is marked invalid, and
    // beginFrame() clears it before it is filled again.
    std::swap(recorded_, kept_);
    recorded_.valid = false;
}

void DisplayList::forgetKept() {
    kept_.valid = false;
}

} // namespace pp
