/*
 * Keeps the CPU and GL state for turning a DrawList into instanced OpenGL ES 3 draws. Instances
 * are bucketed by Key, and a Run names a stretch of them that one key covers. The buffer and
 * vertex array names start at zero, so Init has to succeed before Draw is of use.
 */
#pragma once
#include <GLES3/gl3.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Math.h"
#include "platform/sdl/DrawList.h"
#include "platform/sdl/GlMeshCache.h"
#include "platform/sdl/GlProgram.h"
#include "platform/sdl/LightSettings.h"

class GlTextureCache;
class SdlTextCache;

// The world pass: meshes in instanced batches (opaque, then transparent back
// to front), world text, then particles, under the first camera with fog.
class GlWorldRenderer {
public:
    struct Stats {
        int drawCalls = 0, instances = 0, culled = 0, particles = 0;
    };

    GlWorldRenderer() = default;
    ~GlWorldRenderer();
    // A copy would hold the same GL object names as the original, and both would then claim to own
    // them.
    GlWorldRenderer(const GlWorldRenderer&) = delete;
    GlWorldRenderer& operator=(const GlWorldRenderer&) = delete;

    bool Init(std::string* error);
    // Clears the target and draws the list; without a camera only clears.
    void Draw(const DrawList& list, int width, int height, GlMeshCache& meshes, GlTextureCache& textures,
              SdlTextCache& text);

    LightSettings light;
    const Stats& stats() const { return stats_; }

private:
    // 16 floats of matrix leave 8 for tint and emission: 24 floats, or 96 bytes, an instance. The
    // vertex attribute layout must agree with this.
    static constexpr int kInstanceFloats = 24;  // model matrix, tint, emission
    // kVariants is the count that sizes meshPrograms_; a new variant goes before it.
    enum Variant { kPlain = 0, kTextured = 1, kNormalMapped = 2, kVariants = 3 };
    // GL ignores a uniform set at location -1, so a variant may lack some of these.
    struct MeshProgram {
        GlProgram program;
        GLint viewProj = -1, camPos = -1, lightDir = -1, lightColor = -1, ambient = -1, fog = -1, fogColor = -1,
              tex = -1;
    };
    struct View {
        Mat4 viewProj;
        Vec3 position, right, up;
        float fogStart = 0, fogEnd = 0;
        Color fogColor;
        float planes[6][4];
    };
    // Everything that cannot change within one instanced draw. A mirrored matrix reverses triangle
    // winding, hence its place here.
    struct Key {
        const GlMeshCache::GpuMesh* mesh;
        GLuint texture;
        int variant;
        bool mirrored;
        bool operator==(const Key&) const = default;
    };
    // Equal keys must hash alike, so only fields that operator== compares may feed this.
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Group {
        Key key;
        std::vector<float> instances;
        std::vector<std::pair<float, std::uint32_t>> nearest;  // squared distance, instance
    };
    // Carries its own key and floats, so that sorting by distance can mix instances of different
    // meshes.
    struct Blended {
        float distance;
        Key key;
        float data[kInstanceFloats];
    };
    struct Run {
        Key key;
        std::size_t firstInstance, count;
    };

    bool BuildMeshPrograms(std::string* error);
    bool BuildBillboardPrograms(std::string* error);
    void CreateBuffers();
    View MakeView(const DrawList& list, int width, int height) const;
    bool Visible(const View& v, Vec3 center, float radius) const;
    void Collect(const DrawList& list, const View& view, GlMeshCache& meshes, GlTextureCache& textures);
    void UploadInstances();
    void DrawRuns(const std::vector<Run>& runs, const View& view);
    void BindRun(const Run& run, int& program, GLuint& texture, const View& view);
    void SetMeshUniforms(const MeshProgram& p, const View& view);
    void DrawTexts(const DrawList& list, const View& view, SdlTextCache& text);
    void DrawParticles(const DrawList& list, const View& view);
    void FillParticles(const DrawList& list, const View& view, bool additive);

    MeshProgram meshPrograms_[kVariants];
    GlProgram particleProgram_, textProgram_;
    GLuint instanceVbo_ = 0, cornerVbo_ = 0, particleVbo_ = 0, particleVao_ = 0, textVao_ = 0;
    std::vector<Group> groups_;
    std::size_t usedGroups_ = 0;
    // Holds indices into groups_, which stay valid when that vector grows and moves its elements.
    std::unordered_map<Key, std::size_t, KeyHash> groupIndex_;
    std::vector<Blended> blended_;
    std::vector<float> upload_, particleData_;
    std::vector<std::size_t> groupOrder_;
    std::vector<Run> opaqueRuns_, blendedRuns_;
    Stats stats_;
};
