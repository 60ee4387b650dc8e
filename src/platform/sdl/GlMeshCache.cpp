/*
 * Turns meshes into vertex arrays that are ready to draw and keeps them by mesh address. Get
 * compares the entry's owner and version with the mesh and, when either differs, has Upload check,
 * interleave and send the data and measure its bounding sphere. The outcome is stored with the
 * entry, so a mesh with bad indices is reported once per version, not at every Get. Sweep and the
 * destructor delete GL objects, so both need the GL context current.
 */
#include "platform/sdl/GlMeshCache.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <vector>

#include "platform/Mesh.h"

namespace {
struct Vertex {
    float position[3];
    float normal[3];
    float uv[2];
    std::uint8_t color[4];
};

// Rounds to nearest: 0.5 gives 127.5 and so 128; values outside 0 to 1 are clamped first.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); }

bool IndicesInRange(const Mesh& mesh) {
    for (std::uint32_t i : mesh.indices)
        if (i >= mesh.positions.size()) return false;
    return mesh.indices.size() % 3 == 0;
}

std::vector<Vertex> Interleave(const Mesh& mesh) {
    std::vector<Vertex> out(mesh.positions.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        Vec3 p = mesh.positions[i];
        // Missing normals face up, missing colours are white.
        Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : Vec3::Up();
        // A zero normal has no direction, so it counts as missing.
        if (n.SqrMagnitude() < 1e-12f) n = Vec3::Up();
        Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2{};
        Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::White();
        out[i] = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}};
    }
    return out;
}

// Centres the sphere on the bounding box, then reaches for the farthest vertex: close, though not
// always the smallest sphere. The positions must not be empty, which Upload checks.
void Bounds(const Mesh& mesh, Vec3& center, float& radius) {
    Vec3 lo = mesh.positions[0], hi = lo;
    for (Vec3 p : mesh.positions) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    center = (lo + hi) * 0.5f;
    float r2 = 0;
    for (Vec3 p : mesh.positions) r2 = std::max(r2, (p - center).SqrMagnitude());
    radius = std::sqrt(r2);
}

void DescribeVertices() {
    auto attrib = [](GLuint slot, GLint n, GLenum type, GLboolean norm, std::size_t offset) {
        glEnableVertexAttribArray(slot);
        // The pointer call records the buffer bound to GL_ARRAY_BUFFER at that moment, so the
        // vertex buffer must be bound before.
        glVertexAttribPointer(slot, n, type, norm, sizeof(Vertex), reinterpret_cast<const void*>(offset));
    };
    attrib(GlMeshCache::kPosition, 3, GL_FLOAT, GL_FALSE, offsetof(Vertex, position));
    attrib(GlMeshCache::kNormal, 3, GL_FLOAT, GL_FALSE, offsetof(Vertex, normal));
    attrib(GlMeshCache::kUv, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex, uv));
    attrib(GlMeshCache::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(Vertex, color));
    for (GLuint i = 0; i < GlMeshCache::kInstanceSlots; ++i) {
        glEnableVertexAttribArray(GlMeshCache::kInstanceFirst + i);
        // A divisor of 1 moves these attributes on once per instance instead of once per vertex.
        glVertexAttribDivisor(GlMeshCache::kInstanceFirst + i, 1);
    }
}
}  // namespace

GlMeshCache::~GlMeshCache() {
    for (auto& [key, e] : entries_) Free(e.gpu);
}

void GlMeshCache::Free(GpuMesh& gpu) {
    if (gpu.vao) glDeleteVertexArrays(1, &gpu.vao);
    if (gpu.vbo) glDeleteBuffers(1, &gpu.vbo);
    if (gpu.ibo) glDeleteBuffers(1, &gpu.ibo);
    gpu = {};
}

bool GlMeshCache::Upload(const Mesh& mesh, GpuMesh& gpu) {
    if (mesh.positions.empty() || mesh.indices.empty()) return false;
    if (!IndicesInRange(mesh)) {
        std::fprintf(stderr, "renderer: mesh '%s' has indices outside its vertices; not drawn\n", mesh.name.c_str());
        return false;
    }
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ibo);
    }
    // Bound first because the attribute setup and the index buffer binding below are stored in the
    // vertex array.
    glBindVertexArray(gpu.vao);
    std::vector<Vertex> vertices = Interleave(mesh);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    DescribeVertices();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    // With 65535 vertices the highest index is 65534, so 16 bits hold it and 65535, the restart
    // index, never occurs.
    if (mesh.positions.size() <= 65535) {
        std::vector<std::uint16_t> small(mesh.indices.begin(), mesh.indices.end());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(small.size() * 2), small.data(), GL_STATIC_DRAW);
        gpu.indexType = GL_UNSIGNED_SHORT;
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * 4), mesh.indices.data(),
                     GL_STATIC_DRAW);
        gpu.indexType = GL_UNSIGNED_INT;
    }
    // Unbound so that a later index buffer binding cannot change this mesh's array.
    glBindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(mesh.indices.size());
    Bounds(mesh, gpu.center, gpu.radius);
    return true;
}

const GlMeshCache::GpuMesh* GlMeshCache::Get(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh) return nullptr;
    auto [it, fresh] = entries_.try_emplace(mesh.get());
    Entry& e = it->second;
    // A new mesh at the address of a freed one is a different mesh.
    bool stale = fresh || e.owner.lock() != mesh || e.version != mesh->version;
    if (stale) {
        e.owner = mesh;
        e.version = mesh->version;
        e.valid = Upload(*mesh, e.gpu);
    }
    // Points into the map; other insertions leave it valid, but Sweep may erase the entry.
    return e.valid ? &e.gpu : nullptr;
}

void GlMeshCache::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner.expired()) {
            Free(it->second.gpu);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}
