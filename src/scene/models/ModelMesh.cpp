/*
 * Turns simple solids into flat-shaded triangles collected in one growing mesh. The shape methods
 * work in local coordinates and go through Tri or Sheet, which apply the current placement and
 * settle the winding, then through Face, which drops slivers, and Emit, which appends vertices and
 * indices. Placement, colour, uv rule and shade rule are sticky: they act on what is added
 * afterwards and stay until set again, so they must be set before the shape they are meant for.
 */
#include "scene/models/ModelMesh.h"

#include <cmath>
#include <utility>

namespace {
// Width and height are full extents, hence the halves: angle 0 lies half a width along `side`, a
// quarter turn lies half a height along `up`.
Vec3 RingPoint(Vec3 centre, Vec3 side, Vec3 up, float width, float height, float angle) {
    return centre + side * (0.5f * width * Mathf::Cos(angle)) + up * (0.5f * height * Mathf::Sin(angle));
}

float SegmentAngle(int i, int sides) { return 2 * Mathf::PI * static_cast<float>(i) / static_cast<float>(sides); }
}  // namespace

ModelMesh::ModelMesh(std::string name) : mesh_(std::make_shared<Mesh>()) { mesh_->name = std::move(name); }

ModelMesh& ModelMesh::Place(Vec3 at, Quat turn, Vec3 scale) {
    at_ = at;
    turn_ = turn;
    scale_ = scale;
    return *this;
}

ModelMesh& ModelMesh::Colour(Color c) {
    colour_ = c;
    return *this;
}

ModelMesh& ModelMesh::Uv(UvRule rule) {
    uv_ = std::move(rule);
    return *this;
}

ModelMesh& ModelMesh::Shade(ShadeRule rule) {
    shade_ = std::move(rule);
    return *this;
}

// The scale acts along the shape's own axes because it comes before the turn.
Vec3 ModelMesh::Placed(Vec3 p) const { return at_ + turn_ * Vec3::Scale(p, scale_); }

void ModelMesh::Tri(Vec3 a, Vec3 b, Vec3 c, Vec3 inside) {
    Vec3 pa = Placed(a), pb = Placed(b), pc = Placed(c), in = Placed(inside);
    Vec3 n = Vec3::Cross(pb - pa, pc - pa);
    // The normal must point from `inside` towards the face's centre; if not, two corners change
    // places. Corners (0,0,0), (1,0,0), (0,0,1) with inside (0,-1,0) give the normal (0,-1,0) and
    // a negative dot product, so the face is flipped to look up. Testing placed points is what
    // keeps this right under a mirroring scale.
    if (Vec3::Dot(n, (pa + pb + pc) / 3 - in) < 0) std::swap(pb, pc);
    Face(pa, pb, pc);
}

// The corners must go round the outline in order, as the split runs along the diagonal a-c. Each
// half is wound on its own.
void ModelMesh::Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 inside) {
    Tri(a, b, c, inside);
    Tri(a, c, d, inside);
}

void ModelMesh::Sheet(Vec3 a, Vec3 b, Vec3 c) {
    Vec3 pa = Placed(a), pb = Placed(b), pc = Placed(c);
    Face(pa, pb, pc);
    Face(pa, pc, pb);
}

void ModelMesh::Face(Vec3 a, Vec3 b, Vec3 c) {
    // Slivers left by a pointed end would only carry a meaningless normal.
    if (Vec3::Cross(b - a, c - a).SqrMagnitude() < 1e-12f) return;
    Emit(a, b, c);
}

void ModelMesh::Emit(Vec3 a, Vec3 b, Vec3 c) {
    Vec3 n = Vec3::Cross(b - a, c - a).Normalized();
    // Taken before the corners are pushed, so the three indices point at the new vertices.
    auto base = static_cast<std::uint32_t>(mesh_->positions.size());
    for (Vec3 p : {a, b, c}) {
        mesh_->positions.push_back(p);
        mesh_->normals.push_back(n);
        // Both rules see the placed position and the final face normal, not the shape's local
        // coordinates.
        mesh_->uvs.push_back(uv_ ? uv_(p, n) : Vec2{});
        mesh_->colors.push_back(shade_ ? shade_(p, n, colour_) : colour_);
    }
    mesh_->indices.insert(mesh_->indices.end(), {base, base + 1, base + 2});
}

void ModelMesh::Box(Vec3 s) { Cuboid({s.x, s.z}, {s.x, s.z}, -s.y * 0.5f, s.y * 0.5f, {}); }

void ModelMesh::Block(Vec2 bottom, Vec2 top, float height, Vec2 shift) { Cuboid(bottom, top, 0, height, shift); }

void ModelMesh::Cuboid(Vec2 bottom, Vec2 top, float y0, float y1, Vec2 shift) {
    float bx = bottom.x / 2, bz = bottom.y / 2, tx = top.x / 2, tz = top.y / 2;
    // Corners 0 to 3 go round the bottom and 4 to 7 round the top in the same order, so corner i +
    // 4 stands above corner i.
    Vec3 p[8] = {{-bx, y0, -bz},
                 {bx, y0, -bz},
                 {bx, y0, bz},
                 {-bx, y0, bz},
                 {shift.x - tx, y1, shift.y - tz},
                 {shift.x + tx, y1, shift.y - tz},
                 {shift.x + tx, y1, shift.y + tz},
                 {shift.x - tx, y1, shift.y + tz}};
    // Halfway between the centres of bottom and top, so the point stays within the box when the
    // top is shifted.
    Vec3 inside{shift.x * 0.5f, (y0 + y1) * 0.5f, shift.y * 0.5f};
    Quad(p[0], p[1], p[2], p[3], inside);  // bottom
    Quad(p[4], p[5], p[6], p[7], inside);  // top
    Quad(p[0], p[1], p[5], p[4], inside);  // -z
    Quad(p[3], p[2], p[6], p[7], inside);  // +z
    Quad(p[0], p[3], p[7], p[4], inside);  // -x
    Quad(p[1], p[2], p[6], p[5], inside);  // +x
}

void ModelMesh::Prism(int sides, float rb, float rt, float h, float turn, bool bottomCap) {
    const float offset = turn * Mathf::Deg2Rad;
    auto ring = [&](int i, float r, float y) {
        float a = SegmentAngle(i, sides) + offset;
        return Vec3{r * Mathf::Cos(a), y, r * Mathf::Sin(a)};
    };
    const Vec3 inside{0, h * 0.5f, 0};
    for (int i = 0; i < sides; ++i) {
        Vec3 b0 = ring(i, rb, 0), b1 = ring(i + 1, rb, 0), t0 = ring(i, rt, h), t1 = ring(i + 1, rt, h);
        // With a top radius of 0, t0 and t1 coincide, so one triangle replaces the side's quad and
        // the top cap is left out.
        if (rt > 0)
            Quad(b0, b1, t1, t0, inside);
        else
            Tri(b0, b1, t0, inside);
        if (bottomCap && rb > 0) Tri(Vec3{0, 0, 0}, b0, b1, inside);
        if (rt > 0) Tri(Vec3{0, h, 0}, t0, t1, inside);
    }
}

void ModelMesh::Ball(int segments, int rings, float r) {
    auto at = [&](int i, int j) {
        float theta = Mathf::PI * static_cast<float>(j) / static_cast<float>(rings);
        float phi = SegmentAngle(i, segments);
        return Vec3{r * Mathf::Sin(theta) * Mathf::Cos(phi), r * Mathf::Cos(theta), r * Mathf::Sin(theta) * Mathf::Sin(phi)};
    };
    const Vec3 centre{};
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < segments; ++i) {
            Vec3 a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            // At the poles two corners of the quad fall together, so one triangle is enough. 8
            // segments and 4 rings give 8 * (1 + 2 + 2 + 1) = 48 triangles.
            if (j == 0)
                Tri(a, c, d, centre);
            else if (j == rings - 1)
                Tri(a, b, c, centre);
            else
                Quad(a, b, c, d, centre);
        }
}

void ModelMesh::Segment(Vec3 a, Vec3 b, float ra, float rb, int sides) {
    Vec3 axis = (b - a).Normalized();
    // `up` must not run along the limb, or the rings would have no side axis; limbs within about
    // 26 degrees of the vertical use the forward axis instead.
    Vec3 up = std::fabs(axis.y) > 0.9f ? Vec3::Forward() : Vec3::Up();
    Loft({{a, 2 * ra, 2 * ra}, {b, 2 * rb, 2 * rb}}, sides, up);
}

void ModelMesh::Loft(const std::vector<Ring>& rings, int sides, Vec3 up, bool capStart, bool capEnd) {
    const std::size_t n = rings.size();
    if (n < 2 || sides < 3) return;
    std::vector<std::vector<Vec3>> points(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The direction at a ring runs from its previous to its next neighbour, so bends are
        // shared between both stretches; the end rings use their single neighbour.
        Vec3 prev = rings[i == 0 ? 0 : i - 1].centre, next = rings[i + 1 < n ? i + 1 : n - 1].centre;
        Vec3 along = (next - prev).Normalized();
        Vec3 side = Vec3::Cross(up, along).Normalized();
        // When `up` runs along the path the cross product vanishes, and x serves as the side axis.
        if (side.SqrMagnitude() < 0.5f) side = Vec3::Right();
        Vec3 ringUp = Vec3::Cross(along, side).Normalized();
        for (int k = 0; k < sides; ++k)
            points[i].push_back(RingPoint(rings[i].centre, side, ringUp, rings[i].width, rings[i].height,
                                          SegmentAngle(k, sides) + Mathf::PI * 0.5f));
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const Vec3 inside = (rings[i].centre + rings[i + 1].centre) * 0.5f;
        for (int k = 0; k < sides; ++k) {
            int k1 = (k + 1) % sides;
            Tri(points[i][k], points[i][k1], points[i + 1][k1], inside);
            Tri(points[i][k], points[i + 1][k1], points[i + 1][k], inside);
        }
    }
    // The neighbouring ring's centre lies behind the cap, which makes the cap face outwards at
    // either end.
    auto cap = [&](std::size_t i, std::size_t neighbour) {
        for (int k = 0; k < sides; ++k)
            Tri(rings[i].centre, points[i][k], points[i][(k + 1) % sides], rings[neighbour].centre);
    };
    if (capStart) cap(0, 1);
    if (capEnd) cap(n - 1, n - 2);
}

std::shared_ptr<Mesh> ModelMesh::Build() const {
    auto m = std::make_shared<Mesh>(*mesh_);
    m->version = 1;
    return m;
}
