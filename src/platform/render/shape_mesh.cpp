/*
 * Turns a primitive shape into a list of loose triangles in its own space, then places, culls,
 * shades and projects them at each draw. Drawing settles the colour first, refreshes the cached
 * triangles if a shape parameter changed, and appends the visible ones to the view's shared
 * buffers, which reach the renderer in one call. The builders order the corners so that the cross
 * product points out of a closed shape; culling and lighting both depend on that.
 */
#include "platform/render/shape_mesh.h"

#include <algorithm>
#include <cmath>

#include "platform/content/content.h"
#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"

namespace pp {

namespace {

constexpr float kPi = 3.14159265358979f;

// Towards the light: above, a little to the right and towards the default camera.
constexpr Vec3 kLight{0.3478f, 0.7950f, -0.4969f}; // (0.35, 0.8, -0.5) normalised
constexpr float kAmbient = 0.5f;

float axis(Vec3 v, int i) {
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}
Vec3 unit(int i) {
    return i == 0 ? Vec3{1, 0, 0} : i == 1 ? Vec3{0, 1, 0} : Vec3{0, 0, 1};
}
Vec3 normalized(Vec3 v) {
    float l = v.length();
    return l > 0 ? v / l : v;
}
Vec3 clampBox(Vec3 q, Vec3 h) {
    return {std::clamp(q.x, -h.x, h.x), std::clamp(q.y, -h.y, h.y), std::clamp(q.z, -h.z, h.z)};
}

// Two triangles sharing the diagonal a-c, both wound like a, b, c, d; draw() relies on this corner
// order for sprites.
void quad(std::vector<Vec3>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    out.insert(out.end(), {a, b, c, a, c, d});
}

// A box whose edges are rounded by r: each face is a grid whose points are pushed onto the
// rounded surface; the grid is spaced so that the rounded band gets even angle steps.
void roundedBox(std::vector<Vec3>& out, Vec3 half, float r) {
    constexpr int kBandSteps = 3;
    // The core left when r is taken off each side; the surface lies at distance r from it. r must
    // not exceed the smallest half extent, which the caller's clamp ensures.
    Vec3 inner = {half.x - r, half.y - r, half.z - r};
    // Grid lines along axis k from -(h + r) to h + r. Tangents of 0, 15, 30 and 45 degrees put the
    // band's lines at h, h + 0.27r, h + 0.58r and h + r, which land 15 degrees apart on the
    // rounding.
    auto coords = [&](int k) {
        float h = axis(inner, k);
        std::vector<float> c;
        for (int m = kBandSteps; m >= 0; --m)
            c.push_back(-(h + r * std::tan(kPi / 4 * m / kBandSteps)));
        for (int m = 0; m <= kBandSteps; ++m) {
            float t = h + r * std::tan(kPi / 4 * m / kBandSteps);
            // When r equals the half extent, h is 0 and the two middle lines coincide; dropping
            // one leaves 7 lines, not 8, and no zero-width cells.
            if (t > c.back() + 1e-6f) c.push_back(t);
        }
        return c;
    };
    auto surface = [&](Vec3 q) {
        Vec3 c = clampBox(q, inner);
        return c + normalized(q - c) * r;
    };
    for (int a = 0; a < 3; ++a)
        for (int s = -1; s <= 1; s += 2) {
            // The in-face axes swap on the negative side so that u cross v points outwards on
            // both: y x z = +x, z x y = -x.
            int ua = s > 0 ? (a + 1) % 3 : (a + 2) % 3, va = s > 0 ? (a + 2) % 3 : (a + 1) % 3;
            auto cu = coords(ua), cv = coords(va);
            Vec3 n = unit(a) * (float(s) * axis(half, a));
            for (std::size_t i = 0; i + 1 < cu.size(); ++i)
                for (std::size_t j = 0; j + 1 < cv.size(); ++j) {
                    auto p = [&](std::size_t ii, std::size_t jj) {
                        return surface(n + unit(ua) * cu[ii] + unit(va) * cv[jj]);
                    };
                    quad(out, p(i, j), p(i + 1, j), p(i + 1, j + 1), p(i, j + 1));
                }
        }
}

} // namespace

std::vector<Vec3> shapeTriangles(MeshShape shape, Vec3 size, float cornerRadius, int segments) {
    std::vector<Vec3> out;
    const Vec3 h = size * 0.5f;
    const int n = std::clamp(segments, 3, 128);
    switch (shape) {
    case MeshShape::Box:
    case MeshShape::RoundedBox: {
        float r = std::clamp(cornerRadius, 0.f, std::min({h.x, h.y, h.z}));
        if (shape == MeshShape::RoundedBox && r > 0) {
            roundedBox(out, h, r);
            break;
        }
        for (int a = 0; a < 3; ++a)
            for (int s = -1; s <= 1; s += 2) {
                Vec3 u = unit(s > 0 ? (a + 1) % 3 : (a + 2) % 3),
                     v = unit(s > 0 ? (a + 2) % 3 : (a + 1) % 3);
                Vec3 c = unit(a) * float(s);
                auto p = [&](float du, float dv) { return (c + u * du + v * dv).scaled(h); };
                quad(out, p(-1, -1), p(1, -1), p(1, 1), p(-1, 1));
            }
        break;
    }
    case MeshShape::Cylinder:
        // Each step adds two side triangles and one for each cap, so 24 segments give 96
        // triangles.
        for (int i = 0; i < n; ++i) {
            float f0 = 2 * kPi * i / n, f1 = 2 * kPi * (i + 1) / n;
            Vec3 p0{h.x * std::cos(f0), 0, h.z * std::sin(f0)},
                p1{h.x * std::cos(f1), 0, h.z * std::sin(f1)};
            Vec3 up{0, h.y, 0};
            quad(out, p0 - up, p0 + up, p1 + up, p1 - up);
            out.insert(out.end(), {up, p1 + up, p0 + up});
            out.insert(out.end(), {-up, p0 - up, p1 - up});
        }
        break;
    case MeshShape::Sphere: {
        int rings = std::max(2, n / 2);
        auto p = [&](int ring, int i) {
            float t = -kPi / 2 + kPi * ring / rings, f = 2 * kPi * i / n;
            return Vec3{h.x * std::cos(t) * std::cos(f), h.y * std::sin(t),
                        h.z * std::cos(t) * std::sin(f)};
        };
        for (int ring = 0; ring < rings; ++ring)
            for (int i = 0; i < n; ++i) {
                // On ring 0 each i gives the same pole, so this triangle would have no area there;
                // the next test does likewise at the top pole.
                if (ring > 0) out.insert(out.end(), {p(ring, i), p(ring + 1, i), p(ring, i + 1)});
                if (ring + 1 < rings)
                    out.insert(out.end(), {p(ring, i + 1), p(ring + 1, i), p(ring + 1, i + 1)});
            }
        break;
    }
    case MeshShape::Quad:
        quad(out, {-h.x, -h.y, 0}, {h.x, -h.y, 0}, {h.x, h.y, 0}, {-h.x, h.y, 0});
        break;
    }
    return out;
}

// Looks the asset up only when the path has changed and keeps the result, null included. The raw
// pointer is held across frames, so the asset must stay alive meanwhile.
Colour ShapeMesh::shownColour() {
    if (material.path != materialPath_) {
        materialPath_ = material.path;
        materialAsset_ =
            material.empty() ? nullptr : object().engine().content().asset<Material>(material.path);
    }
    Colour m = materialAsset_ ? materialAsset_->colour : Colour{};
    return {m.r * colour.r, m.g * colour.g, m.b * colour.b, m.a * colour.a};
}

void ShapeMesh::rebuild() {
    // Moving, turning or scaling the object leaves the triangles valid, as they are in local
    // space; animating `size` rebuilds them at each change.
    if (shape == builtShape_ && size == builtSize_ && cornerRadius == builtRadius_ &&
        segments == builtSegments_ && !triangles_.empty())
        return;
    triangles_ = shapeTriangles(shape, size, cornerRadius, segments);
    builtShape_ = shape;
    builtSize_ = size;
    builtRadius_ = cornerRadius;
    builtSegments_ = segments;
}

DrawOrder ShapeMesh::drawOrder(const OrthoView& view) const {
    return {sortingLayer, sortingOrder, (object().position() - view.position).dot(view.forward())};
}

void ShapeMesh::draw(WorldView& view) {
    Colour base = shownColour();
    if (base.a <= 0) return;
    rebuild();
    const GameObject& o = object();
    const Vec3 pos = o.position(), scale = o.lossyScale();
    const Quat rot = o.rotation();
    const Vec3 fwd = view.camera.forward();
    // a mirrored object turns its triangles' winding inside out
    const float facing = scale.x * scale.y * scale.z < 0 ? -1.f : 1.f;
    const bool isQuad = shape == MeshShape::Quad;
    TextureId texture = 0;
    view.clearScratch();
    for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        Vec3 w[3];
        float nearest = 1e30f, farthest = -1e30f;
        for (int k = 0; k < 3; ++k) {
            w[k] = pos + rot.rotate(triangles_[i + k].scaled(scale));
            float d = view.depthOf(w[k]);
            nearest = std::min(nearest, d);
            farthest = std::max(farthest, d);
        }
        // Dropped only when all three corners lie outside the same plane; a triangle that crosses
        // a plane is drawn whole.
        if (farthest < view.camera.nearClip || nearest > view.camera.farClip) continue;
        // Taken from world-space corners, so uneven scaling needs no separate normal transform;
        // `facing` undoes the flip of a mirrored object.
        Vec3 nrm = (w[1] - w[0]).cross(w[2] - w[0]) * facing;
        float len = nrm.length();
        if (len < 1e-12f) continue;
        nrm = nrm / len;
        if (!isQuad && nrm.dot(fwd) >= 0) continue; // turned away
        // A quad shows both sides, so its normal is turned to the camera and the visible side is
        // the one lit.
        if (isQuad && nrm.dot(fwd) > 0) nrm = -nrm;
        // A sprite keeps its own brightness. Otherwise an upward face gets 0.5 + 0.5 * 0.795 =
        // 0.90, and one turned from the light 0.5.
        float shade = isQuad && !sprite.empty()
                          ? 1.f
                          : kAmbient + (1 - kAmbient) * std::max(0.f, nrm.dot(kLight));
        Colour c{base.r * shade, base.g * shade, base.b * shade, base.a};
        for (int k = 0; k < 3; ++k) {
            view.positions.push_back(view.toScreen(w[k]));
            view.colours.push_back(c);
        }
    }
    if (view.positions.empty()) return;
    // Six positions mean that both triangles were kept; the indices and texture coordinates below
    // hold only then.
    if (isQuad && !sprite.empty() && view.positions.size() == 6) {
        // the quad's corners were emitted as (BL, BR, TR), (BL, TR, TL)
        float wpx = (view.positions[1] - view.positions[0]).length(),
              hpx = (view.positions[5] - view.positions[0]).length();
        // Asked for at the quad's size on screen, rounded up. If the answer is 0, the quad is
        // drawn in plain colour without texture coordinates.
        texture =
            view.renderer.spriteTexture(sprite.path, {int(std::ceil(wpx)), int(std::ceil(hpx))});
        view.uvs.assign({{0, 1}, {1, 1}, {1, 0}, {0, 1}, {1, 0}, {0, 0}});
    }
    view.renderer.drawTriangles(view.positions, view.colours, texture,
                                texture ? view.uvs : std::vector<Vec2>{});
}

// Bounds the box around the shape, so a sphere's or cylinder's may be larger than what is drawn.
// The bits of i pick the corner's signs: 5 is +x, -y, +z.
bool ShapeMesh::screenBounds(const OrthoView& view, SpriteSizes&, ScreenRect& out) {
    const GameObject& o = object();
    const Vec3 pos = o.position(), scale = o.lossyScale(), h = size * 0.5f;
    const Quat rot = o.rotation();
    for (int i = 0; i < 8; ++i) {
        Vec3 c{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y,
               shape == MeshShape::Quad ? 0 : (i & 4 ? h.z : -h.z)};
        Vec2 p = view.worldToScreen(pos + rot.rotate(c.scaled(scale))).xy();
        if (i == 0) out = {p, p};
        out.min = {std::min(out.min.x, p.x), std::min(out.min.y, p.y)};
        out.max = {std::max(out.max.x, p.x), std::max(out.max.y, p.y)};
    }
    return true;
}

} // namespace pp
