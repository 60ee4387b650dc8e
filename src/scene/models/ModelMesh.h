#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Mesh.h"

// Builds one flat-shaded low-poly mesh out of simple solids. Every face has
// vertices of its own, so its normal, colour and picture area are its own.
// Each solid knows its inside, and every face is wound to look away from it
// (the renderer culls faces seen from behind), also under a mirroring scale.
class ModelMesh {
public:
    // Texture coordinates of a vertex from its place in the mesh and the
    // normal of its face; a face can pick its own part of a picture.
    using UvRule = std::function<Vec2(Vec3 position, Vec3 normal)>;
    // Vertex colour from the same, for gradients over a part.
    using ShadeRule = std::function<Color(Vec3 position, Vec3 normal, Color base)>;

    // One cross-section of a loft: an ellipse of `width` (along the side
    // axis) by `height` (along the up axis) around `centre`.
    struct Ring {
        Vec3 centre;
        float width, height;
    };

    explicit ModelMesh(std::string name);

    // How what is added next is placed: scaled, then turned, then moved.
    ModelMesh& Place(Vec3 at, Quat turn = Quat::Identity(), Vec3 scale = Vec3::One());
    ModelMesh& Colour(Color c);
    ModelMesh& Uv(UvRule rule);        // none: every uv is 0
    ModelMesh& Shade(ShadeRule rule);  // none: the plain colour

    // Faces given by their corners; `inside` is a point behind the face.
    void Tri(Vec3 a, Vec3 b, Vec3 c, Vec3 inside);
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 inside);
    // A thin sheet seen from both sides (wing membranes, leaves, flags).
    void Sheet(Vec3 a, Vec3 b, Vec3 c);

    // A box of `size` centred on the placement's origin.
    void Box(Vec3 size);
    // A box that narrows from `bottom` (x, z) at y = 0 to `top` at y = height,
    // its top shifted by `topShift` in x and z.
    void Block(Vec2 bottom, Vec2 top, float height, Vec2 topShift = {});
    // Upright along y from 0 to `height`; a top radius of 0 makes a cone.
    // `turn` rotates the corners about y, in degrees.
    void Prism(int sides, float bottomRadius, float topRadius, float height, float turn = 0, bool bottomCap = true);
    // A ball of `segments` around and `rings` from pole to pole.
    void Ball(int segments, int rings, float radius);
    // A limb from `a` to `b` tapering from `ra` to `rb` (0 makes a spike).
    void Segment(Vec3 a, Vec3 b, float ra, float rb, int sides);
    // A tube through the rings, each facing along the path; `up` fixes which
    // way the rings' heights point.
    void Loft(const std::vector<Ring>& rings, int sides, Vec3 up = Vec3::Up(), bool capStart = true,
              bool capEnd = true);

    int triangles() const { return static_cast<int>(mesh_->indices.size() / 3); }
    // The mesh so far (a copy): the builder can go on.
    std::shared_ptr<Mesh> Build() const;

private:
    Vec3 Placed(Vec3 p) const;
    void Cuboid(Vec2 bottom, Vec2 top, float y0, float y1, Vec2 shift);
    void Face(Vec3 a, Vec3 b, Vec3 c);
    void Emit(Vec3 a, Vec3 b, Vec3 c);

    std::shared_ptr<Mesh> mesh_;
    Vec3 at_;
    Quat turn_;
    Vec3 scale_ = Vec3::One();
    Color colour_ = Color::White();
    UvRule uv_;
    ShadeRule shade_;
};
