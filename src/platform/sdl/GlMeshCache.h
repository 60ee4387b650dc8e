#pragma once
#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/Math.h"

struct Mesh;

// Meshes on the GPU: one vertex array per mesh, uploaded on first use and
// again after a version bump. The vertex array also enables the per-instance
// attributes; their pointers are set per draw, into the shared instance buffer.
class GlMeshCache {
public:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        GLenum indexType = GL_UNSIGNED_SHORT;
        Vec3 center;   // bounding sphere in mesh space
        float radius = 0;
    };
    // Vertex attribute slots shared with the world shaders.
    enum Slot : GLuint { kPosition = 0, kNormal = 1, kUv = 2, kColor = 3, kInstanceFirst = 4 };
    static constexpr GLuint kInstanceSlots = 6;  // four matrix columns, tint, emission

    GlMeshCache() = default;
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    // Null for an empty or malformed mesh (nothing is drawn for it).
    const GpuMesh* Get(const std::shared_ptr<Mesh>& mesh);
    // Frees the GPU copies of meshes nobody holds any more.
    void Sweep();

private:
    struct Entry {
        std::weak_ptr<Mesh> owner;
        std::uint64_t version = 0;
        bool valid = false;
        GpuMesh gpu;
    };
    static bool Upload(const Mesh& mesh, GpuMesh& gpu);
    static void Free(GpuMesh& gpu);
    std::unordered_map<const Mesh*, Entry> entries_;
};
