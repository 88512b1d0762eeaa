// ShapeMesh: one of the few 3D objects (a phone cut, broken or taken apart on a table),
// drawn by orthographic projection of its object's transform: a primitive shape authored
// in content, flat-shaded per face from one fixed light, with a swappable material.
//
// Shapes (centred on the object, `size` in world units before the object's scale): "box",
// "roundedBox" (edges rounded by cornerRadius), "cylinder" (axis along local y), "sphere"
// (an ellipsoid filling size) and "quad" (in the local xy plane, facing the default camera,
// showing `sprite` when one is set; seen from both sides).
//
// Colour: the material's colour (content/materials/<name>.json, {"colour": ...}; white when
// none) times `colour`. Setting `material` swaps it: the next frame shows the new one.
// Meshes sort with the other world drawables by layer, order, then depth (their centre);
// within a mesh only faces turned to the camera are drawn, which is exact for these convex
// shapes.
#pragma once

#include <string>
#include <vector>

#include "platform/content/asset_refs.h"
#include "platform/render/world_draw.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/tween/tweens.h"

namespace pp {

/// A colour record: content/materials/*.json.
struct Material {
    Colour colour;
    static void describe(Describe<Material>& d) {
        d.type("Material").authored("colour", &Material::colour);
    }
};

enum class MeshShape { Box, RoundedBox, Cylinder, Sphere, Quad };

template <> struct EnumNames<MeshShape> {
    static constexpr std::string_view what = "a shape";
    static constexpr std::array choices{EnumChoice<MeshShape>{MeshShape::Box, "box"},
                                        EnumChoice<MeshShape>{MeshShape::RoundedBox, "roundedBox"},
                                        EnumChoice<MeshShape>{MeshShape::Cylinder, "cylinder"},
                                        EnumChoice<MeshShape>{MeshShape::Sphere, "sphere"},
                                        EnumChoice<MeshShape>{MeshShape::Quad, "quad"}};
};

/// Triangles of a shape in its own space (unit extents scaled by `size`), wound so that
/// the right-handed normal of (a, b, c) points out of the shape.
std::vector<Vec3> shapeTriangles(MeshShape shape, Vec3 size, float cornerRadius, int segments);

class ShapeMesh : public Component, public Tintable, public WorldDrawable {
public:
    MeshShape shape = MeshShape::Box;
    Vec3 size{1, 1, 1};
    float cornerRadius = 0.1f; // roundedBox, world units
    int segments = 24;         // cylinder and sphere: around the axis
    MaterialRef material;
    Colour colour;    // multiplies the material's colour
    SpriteRef sprite; // quad only
    int sortingLayer = 0;
    int sortingOrder = 0;

    Colour tint() const override { return colour; }
    void setTint(Colour c) override { colour = c; }
    /// Material colour times `colour`.
    Colour shownColour();

    DrawOrder drawOrder(const OrthoView& view) const override;
    void draw(WorldView& view) override;
    bool screenBounds(const OrthoView& view, SpriteSizes& sprites, ScreenRect& out) override;

    static void describe(Describe<ShapeMesh>& d) {
        d.type("ShapeMesh")
            .authored("shape", &ShapeMesh::shape)
            .authored("size", &ShapeMesh::size)
            .authored("cornerRadius", &ShapeMesh::cornerRadius)
            .authored("segments", &ShapeMesh::segments)
            .authored("material", &ShapeMesh::material)
            .authored("colour", &ShapeMesh::colour)
            .authored("sprite", &ShapeMesh::sprite)
            .authored("sortingLayer", &ShapeMesh::sortingLayer)
            .authored("sortingOrder", &ShapeMesh::sortingOrder);
    }

private:
    void rebuild();
    // the shape's triangles, rebuilt when its parameters change
    std::vector<Vec3> triangles_;
    MeshShape builtShape_ = MeshShape::Box;
    Vec3 builtSize_;
    float builtRadius_ = -1;
    int builtSegments_ = -1;
    // the material last looked up
    std::string materialPath_;
    const Material* materialAsset_ = nullptr;
};

} // namespace pp
