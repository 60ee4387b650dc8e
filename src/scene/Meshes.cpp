/*
 * Builds shapes from single triangles: each shape method works out corner points and hands them to
 * Quad or straight to Tri, which writes all their vertices, so the vertex arrays stay equally
 * long. Reversing a face's corners turns it inside out. Append instead copies one finished mesh
 * into another.
 */
#include "scene/Meshes.h"

#include <cmath>

namespace {
void Tri(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Color color) {
    Vec3 n = Vec3::Cross(b - a, c - a).Normalized();
    auto base = static_cast<std::uint32_t>(m.positions.size());
    for (Vec3 p : {a, b, c}) {
        m.positions.push_back(p);
        m.normals.push_back(n);
        // Both coordinates take a share of the height; without it a wall of constant z would have
        // one v all over. The point (2, 4, 6) gets u 0.2 + 0.2 = 0.4 and v 0.6 + 0.2 = 0.8.
        m.uvs.push_back({p.x * 0.1f + p.y * 0.05f, p.z * 0.1f + p.y * 0.05f});
        m.colors.push_back(color);
    }
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

void Quad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color color) {
    // Wound so that the face looks along cross(b - a, c - a) in our left-handed world.
    Tri(m, a, b, c, color);
    Tri(m, a, c, d, color);
}
}  // namespace

std::shared_ptr<Mesh> Meshes::Box(Vec3 s, Color color) {
    auto m = std::make_shared<Mesh>();
    m->name = "box";
    float x = s.x / 2, y = s.y / 2, z = s.z / 2;
    Vec3 p[8] = {{-x, -y, -z}, {x, -y, -z}, {x, y, -z}, {-x, y, -z}, {-x, -y, z}, {x, -y, z}, {x, y, z}, {-x, y, z}};
    Quad(*m, p[0], p[3], p[2], p[1], color);  // -z
    Quad(*m, p[4], p[5], p[6], p[7], color);  // +z
    Quad(*m, p[0], p[4], p[7], p[3], color);  // -x
    Quad(*m, p[1], p[2], p[6], p[5], color);  // +x
    Quad(*m, p[3], p[7], p[6], p[2], color);  // +y
    Quad(*m, p[0], p[1], p[5], p[4], color);  // -y
    return m;
}

std::shared_ptr<Mesh> Meshes::Sphere(float r, int segments, int rings, Color color) {
    auto m = std::make_shared<Mesh>();
    m->name = "sphere";
    auto at = [&](int i, int j) {
        float theta = Mathf::PI * static_cast<float>(j) / static_cast<float>(rings);
        float phi = 2 * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
        return Vec3{r * Mathf::Sin(theta) * Mathf::Cos(phi), r * Mathf::Cos(theta), r * Mathf::Sin(theta) * Mathf::Sin(phi)};
    };
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < segments; ++i) {
            // In the first row a and b meet at the top pole, in the last c and d meet at the
            // bottom one, so those rows take one triangle where a quad would add another without
            // area. This needs at least 2 rings.
            Vec3 a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            if (j == 0)
                Tri(*m, a, c, d, color);
            else if (j == rings - 1)
                Tri(*m, a, b, c, color);
            else
                Quad(*m, a, b, c, d, color);
        }
    return m;
}

std::shared_ptr<Mesh> Meshes::Cylinder(float rb, float rt, float h, int segments, Color color) {
    auto m = std::make_shared<Mesh>();
    m->name = "cylinder";
    auto ring = [&](int i, float radius, float y) {
        float phi = 2 * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
        return Vec3{radius * Mathf::Cos(phi), y, radius * Mathf::Sin(phi)};
    };
    for (int i = 0; i < segments; ++i) {
        Vec3 b0 = ring(i, rb, 0), b1 = ring(i + 1, rb, 0), t0 = ring(i, rt, h), t1 = ring(i + 1, rt, h);
        // With rt 0 the points t0 and t1 coincide at the tip, so one triangle closes the side and
        // no top cap is made.
        if (rt > 0)
            Quad(*m, b0, t0, t1, b1, color);
        else
            Tri(*m, b0, t0, b1, color);
        Tri(*m, Vec3{0, 0, 0}, b0, b1, color);
        if (rt > 0) Tri(*m, Vec3{0, h, 0}, t1, t0, color);
    }
    return m;
}

std::shared_ptr<Mesh> Meshes::Plane(float size, int divisions, Color color) {
    auto m = std::make_shared<Mesh>();
    m->name = "plane";
    // Starting at minus half the size centres the square: size 10 in 4 divisions runs from -5 to 5
    // in steps of 2.5.
    float step = size / static_cast<float>(divisions), o = -size / 2;
    for (int i = 0; i < divisions; ++i)
        for (int j = 0; j < divisions; ++j) {
            float x0 = o + step * static_cast<float>(i), z0 = o + step * static_cast<float>(j);
            Quad(*m, {x0, 0, z0}, {x0, 0, z0 + step}, {x0 + step, 0, z0 + step}, {x0 + step, 0, z0}, color);
        }
    return m;
}

void Meshes::Append(Mesh& into, const Mesh& part, Vec3 offset, Vec3 scale) {
    // Taken before anything is added, to shift the part's indices: after 24 vertices, its index 5
    // becomes 29.
    auto base = static_cast<std::uint32_t>(into.positions.size());
    for (std::size_t i = 0; i < part.positions.size(); ++i) {
        into.positions.push_back(Vec3::Scale(part.positions[i], scale) + offset);
        // Missing normals, uvs or colours get defaults, so these arrays grow in step with the
        // positions.
        into.normals.push_back(i < part.normals.size() ? part.normals[i] : Vec3::Up());
        into.uvs.push_back(i < part.uvs.size() ? part.uvs[i] : Vec2{});
        into.colors.push_back(i < part.colors.size() ? part.colors[i] : Color::White());
    }
    for (auto idx : part.indices) into.indices.push_back(base + idx);
    ++into.version;
}
