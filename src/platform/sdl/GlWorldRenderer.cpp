/*
 * Draws one frame of a 3D scene with OpenGL ES: instanced meshes, flat text panels and
 * camera-facing particle dots. Init builds shaders and buffers and must succeed before Draw. Draw
 * derives a View from the camera, Collect culls the meshes and splits them into opaque groups and
 * blended items, and UploadInstances packs both into one instance buffer described by runs. Opaque
 * runs are drawn first and write depth; blended runs, texts and particles follow and only test it.
 * The working vectors are members, cleared and refilled per frame, and stats_ gathers counts along
 * the way.
 */
#include "platform/sdl/GlWorldRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

#include "platform/Camera.h"
#include "platform/Material.h"
#include "platform/MeshRenderer.h"
#include "platform/ParticleSystem.h"
#include "platform/Text.h"
#include "platform/sdl/GlTextureCache.h"
#include "platform/sdl/SdlTextCache.h"

namespace {
// Attributes 4 to 7 are the columns of the model matrix, 8 the tint and 9 the emission. The 1e-10
// floor keeps an axis scaled to zero from causing a division by zero. With fog at 0.25, three
// quarters of the lit colour and emission remain and a quarter of the fog colour is added.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
layout(location = 8) in vec4 iTint;
layout(location = 9) in vec4 iEmission;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec2 uFog;
uniform vec3 uFogColor;
out vec4 vScale;   // lit colour, already faded by the fog
#ifdef TEXTURED
out vec3 vOffset;  // emission and fog colour
out vec2 vUv;
#endif
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 world = m * vec4(aPos, 1.0);
    // Normals go through the inverse transpose: for rotation * scale that is
    // the same matrix with each axis divided by its squared length.
    vec3 s2 = max(vec3(dot(iM0.xyz, iM0.xyz), dot(iM1.xyz, iM1.xyz), dot(iM2.xyz, iM2.xyz)), vec3(1e-10));
    vec3 n = normalize(mat3(m) * (aNormal / s2));
    float diffuse = max(dot(n, uLightDir), 0.0);
    vec4 base = aColor * iTint;
    float fog = clamp((distance(world.xyz, uCamPos) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    // fragment = mix(lit * texture + emission, fog colour, fog), split into
    // a factor and an offset so the fragment stage does one multiply-add.
    vScale = vec4(base.rgb * (uAmbient + uLightColor * diffuse) * (1.0 - fog), base.a);
    vec3 offset = iEmission.rgb * (1.0 - fog) + uFogColor * fog;
#ifdef TEXTURED
    vOffset = offset;
    vUv = aUv;
#else
    // Without a picture the sum is the fragment's colour: one value to
    // carry to the pixels instead of two.
    vScale.rgb += offset;
#endif
    gl_Position = uViewProj * world;
}
)";

// Lighting and fog are worked out per vertex: the meshes are low-poly with
// flat normals, and a software rasteriser pays for every fragment instruction.
const char* kMeshFragment = R"(
in vec4 vScale;
#ifdef TEXTURED
in vec3 vOffset;
in vec2 vUv;
uniform sampler2D uTex;
#endif
out vec4 outColor;
void main() {
#ifdef TEXTURED
    vec4 t = texture(uTex, vUv);
    vec4 c = vScale * t;
#ifdef NORMALMAP
    // A light relief from the picture's brightness.
    c.rgb *= 0.82 + 0.36 * dot(t.rgb, vec3(0.3, 0.59, 0.11));
#endif
    outColor = vec4(c.rgb + vOffset, c.a);
#else
    outColor = vScale;
#endif
}
)";

// The quad is spread along the camera's right and up axes. aCorner spans -0.5 to 0.5, which makes
// iPosSize.w the full width; doubled, it gives the fragment stage a square from -1 to 1 whose unit
// circle touches the edges.
const char* kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPosSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uCamPos;
uniform vec2 uFog;
out vec2 vCorner;
flat out vec4 vColor;  // one colour over the whole dot: nothing to work out per pixel
void main() {
    vec3 p = iPosSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * iPosSize.w;
    // The dot fades into the fog as one, by the distance of its middle.
    float fog = clamp((distance(iPosSize.xyz, uCamPos) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    vColor = vec4(iColor.rgb, iColor.a * (1.0 - fog));
    vCorner = aCorner * 2.0;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// The falloff is a smoothstep of 1 - r squared, so it needs no square root. Half way out, a is
// 0.75 and the weight 0.75 * 0.75 * 1.5 = 0.84; at the circle it reaches 0, and the clamp holds it
// there in the quad's corners.
const char* kParticleFragment = R"(
in vec2 vCorner;
flat in vec4 vColor;
out vec4 outColor;
void main() {
    float a = clamp(1.0 - dot(vCorner, vCorner), 0.0, 1.0);
    outColor = vec4(vColor.rgb, vColor.a * a * a * (3.0 - 2.0 * a));
}
)";

// World text reads from the side its forward points to, so x runs mirrored.
const char* kTextVertex = R"(
layout(location = 0) in vec2 aCorner;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform vec2 uSize;
uniform vec3 uCamPos;
uniform vec2 uFog;
out vec2 vUv;
out float vFog;
void main() {
    vec4 world = uModel * vec4(-aCorner.x * uSize.x, aCorner.y * uSize.y, 0.0, 1.0);
    vUv = vec2(aCorner.x + 0.5, 0.5 - aCorner.y);
    vFog = clamp((distance(world.xyz, uCamPos) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    gl_Position = uViewProj * world;
}
)";

// Fog changes the colour but not the alpha, so clear texels stay clear at any distance.
const char* kTextFragment = R"(
in vec2 vUv;
in float vFog;
uniform sampler2D uTex;
uniform vec3 uFogColor;
out vec4 outColor;
void main() {
    vec4 c = texture(uTex, vUv);
    c.rgb = mix(c.rgb, uFogColor, vFog);
    outColor = c;
}
)";

// A unit square in triangle strip order: lower left, lower right, upper left, upper right. Texts
// and particles share it.
constexpr float kCorners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
// Position, size, then colour. FillParticles writes this layout, and the attribute offsets in
// CreateBuffers and DrawParticles must agree with it.
constexpr int kParticleFloats = 8;
// Size passed to the text cache for world text. DrawTexts divides by the block's line height, so
// this number does not set the size in the world.
constexpr int kTextPixels = 96;

// The shaders divide by end - start, so an empty or reversed range must not reach them. With the
// replacement range a point 500 units away gives about -1, which clamps to no fog. The program
// that owns `loc` must be in use.
void FogUniform(GLint loc, float start, float end) {
    // No fog: a range no object reaches.
    if (end <= start) start = 1e8f, end = 2e8f;
    glUniform2f(loc, start, end);
}

Color Lerp(Color a, Color b, float t) {
    return {Mathf::Lerp(a.r, b.r, t), Mathf::Lerp(a.g, b.g, t), Mathf::Lerp(a.b, b.b, t), Mathf::Lerp(a.a, b.a, t)};
}

// Used for renderers without a material. The static is built on first use and outlives the
// references handed out.
const Material& DefaultMaterial() {
    static const Material m;
    return m;
}
}  // namespace

// Doubling at the end frees the lowest bit for the mirrored flag, so a key and its mirrored twin
// always hash apart.
std::size_t GlWorldRenderer::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<const void*>()(k.mesh);
    h = h * 31 + k.texture;
    h = h * 31 + static_cast<std::size_t>(k.variant);
    return h * 2 + (k.mirrored ? 1 : 0);
}

// The GL context must still be current here. GL ignores zero names in both calls.
GlWorldRenderer::~GlWorldRenderer() {
    GLuint buffers[3] = {instanceVbo_, cornerVbo_, particleVbo_};
    glDeleteBuffers(3, buffers);
    GLuint arrays[2] = {particleVao_, textVao_};
    glDeleteVertexArrays(2, arrays);
}

// A failed build returns before any buffer is created.
bool GlWorldRenderer::Init(std::string* error) {
    if (!BuildMeshPrograms(error) || !BuildBillboardPrograms(error)) return false;
    CreateBuffers();
    return true;
}

bool GlWorldRenderer::BuildMeshPrograms(std::string* error) {
    // Indexed by variant, so the order must match kPlain, kTextured and kNormalMapped, which
    // BindRun uses as an index. The last entry defines TEXTURED too, because the NORMALMAP code
    // sits inside that branch.
    const char* defines[kVariants] = {"", "#define TEXTURED", "#define TEXTURED\n#define NORMALMAP"};
    for (int v = 0; v < kVariants; ++v) {
        MeshProgram& p = meshPrograms_[v];
        if (!p.program.Build(kMeshVertex, kMeshFragment, defines[v], error)) return false;
        p.viewProj = p.program.Uniform("uViewProj");
        p.camPos = p.program.Uniform("uCamPos");
        p.lightDir = p.program.Uniform("uLightDir");
        p.lightColor = p.program.Uniform("uLightColor");
        p.ambient = p.program.Uniform("uAmbient");
        p.fog = p.program.Uniform("uFog");
        p.fogColor = p.program.Uniform("uFogColor");
        p.tex = p.program.Uniform("uTex");
    }
    return true;
}

bool GlWorldRenderer::BuildBillboardPrograms(std::string* error) {
    return particleProgram_.Build(kParticleVertex, kParticleFragment, "", error) &&
           textProgram_.Build(kTextVertex, kTextFragment, "", error);
}

// A vertex array records the buffer bound to GL_ARRAY_BUFFER at the moment of
// glVertexAttribPointer. So cornerVbo_ must be bound while attribute 0 is set in both arrays, and
// particleVbo_ before attributes 1 and 2. instanceVbo_ is attached later, by BindRun.
void GlWorldRenderer::CreateBuffers() {
    glGenBuffers(1, &instanceVbo_);
    glGenBuffers(1, &cornerVbo_);
    glGenBuffers(1, &particleVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, cornerVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof kCorners, kCorners, GL_STATIC_DRAW);

    glGenVertexArrays(1, &textVao_);
    glBindVertexArray(textVao_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

    glGenVertexArrays(1, &particleVao_);
    glBindVertexArray(particleVao_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    const GLsizei stride = kParticleFloats * sizeof(float);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
    // A divisor of 1 steps the attribute once per dot, while attribute 0 keeps stepping once per
    // corner.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(4 * sizeof(float)));
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);
}

GlWorldRenderer::View GlWorldRenderer::MakeView(const DrawList& list, int width, int height) const {
    const Camera& cam = *list.camera;
    View v;
    float aspect = static_cast<float>(width) / static_cast<float>(std::max(1, height));
    float nearClip = std::max(0.001f, cam.nearClip), farClip = std::max(nearClip + 0.01f, cam.farClip);
    v.viewProj = Mat4::Perspective(Mathf::Clamp(cam.VerticalFov(aspect), 1, 179), aspect, nearClip, farClip) *
                 Mat4::View(list.cameraPosition, list.cameraRotation);
    v.position = list.cameraPosition;
    v.right = list.cameraRotation * Vec3::Right();
    v.up = list.cameraRotation * Vec3::Up();
    v.fogStart = cam.fogStart;
    v.fogEnd = cam.fogEnd;
    v.fogColor = cam.fogColor;
    // Frustum planes from the rows of the combined matrix.
    const Mat4& m = v.viewProj;
    // Each plane is the w row plus or minus the x, y or z row: i = 3 takes row 1 with sign -1, the
    // top plane. Points inside the view are on the positive side of all six.
    for (int i = 0; i < 6; ++i) {
        int row = i / 2;
        float sign = i % 2 ? -1.0f : 1.0f;
        float len = 0;
        for (int c = 0; c < 4; ++c) {
            v.planes[i][c] = m.at(3, c) + sign * m.at(row, c);
            if (c < 3) len += v.planes[i][c] * v.planes[i][c];
        }
        // Dividing by the normal's length turns the plane equation into a distance in world units,
        // which Visible compares with a radius. A zero normal is divided by 1 instead.
        len = std::sqrt(len);
        for (float& x : v.planes[i]) x /= len > 0 ? len : 1;
    }
    return v;
}

// Fails only when the sphere lies wholly behind one plane: with radius 3, a centre 2 behind is
// kept and one 4 behind is dropped. A sphere just outside a corner of the view can still pass,
// which costs a draw but loses nothing.
bool GlWorldRenderer::Visible(const View& v, Vec3 c, float r) const {
    for (const auto& p : v.planes)
        if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -r) return false;
    return true;
}

void GlWorldRenderer::Collect(const DrawList& list, const View& view, GlMeshCache& meshes, GlTextureCache& textures) {
    // Only the count is reset. Entries of groups_ from usedGroups_ on are leftovers of earlier
    // frames.
    usedGroups_ = 0;
    groupIndex_.clear();
    blended_.clear();
    for (const auto& item : list.meshes) {
        const GlMeshCache::GpuMesh* gpu = meshes.Get(item.renderer->mesh);
        // Skipped without counting as culled.
        if (!gpu) continue;
        const Material& mat = item.renderer->material ? *item.renderer->material : DefaultMaterial();
        const Mat4& m = item.model;
        Vec3 center = m.TransformPoint(gpu->center);
        // The longest matrix column is the largest axis scale. With scale (1, 2, 3) a radius of 2
        // becomes 6, so the sphere still encloses an unevenly stretched mesh.
        float scale = std::sqrt(std::max({m.m[0] * m.m[0] + m.m[1] * m.m[1] + m.m[2] * m.m[2],
                                          m.m[4] * m.m[4] + m.m[5] * m.m[5] + m.m[6] * m.m[6],
                                          m.m[8] * m.m[8] + m.m[9] * m.m[9] + m.m[10] * m.m[10]}));
        if (!Visible(view, center, gpu->radius * scale)) {
            ++stats_.culled;
            continue;
        }
        auto tex = mat.GetTexture("_MainTex");
        // The keyword counts only together with a main texture, since the relief is computed from
        // that picture.
        int variant = !tex ? kPlain : mat.IsKeywordEnabled("_NORMALMAP") ? kNormalMapped : kTextured;
        Key key{gpu, tex ? textures.Get(tex) : 0, variant, item.mirrored};
        // Layout per instance: 16 floats of matrix, 4 of tint, then emission with a zero as
        // padding.
        float data[kInstanceFloats];
        std::memcpy(data, m.m, sizeof m.m);
        const float opacity = Mathf::Clamp01(item.renderer->opacity);
        const float tail[8] = {mat.color.r, mat.color.g, mat.color.b, mat.color.a * opacity,
                               mat.emission.r, mat.emission.g, mat.emission.b, 0};
        std::memcpy(data + 16, tail, sizeof tail);
        // Opacity below 1 sends even an opaque material to the blended pass. Alpha in the
        // material's colour does not: without `transparent` it is drawn with blending off.
        if (mat.transparent || opacity < 1) {
            Blended b{(center - view.position).SqrMagnitude(), key, {}};
            std::memcpy(b.data, data, sizeof data);
            blended_.push_back(b);
            continue;
        }
        // For a new key usedGroups_ is the index its group is about to get; for a known key the
        // stored index comes back.
        auto [it, fresh] = groupIndex_.try_emplace(key, usedGroups_);
        if (fresh) {
            // Groups keep their storage from frame to frame.
            if (usedGroups_ == groups_.size()) groups_.push_back({});
            groups_[usedGroups_].key = key;
            groups_[usedGroups_].instances.clear();
            groups_[usedGroups_].nearest.clear();
            ++usedGroups_;
        }
        // The reference is taken only now, because push_back on groups_ may move the groups.
        Group& g = groups_[it->second];
        // The size before the push is this instance's number in g.instances, so the two vectors
        // must grow together.
        g.nearest.push_back({(center - view.position).SqrMagnitude(), static_cast<std::uint32_t>(g.nearest.size())});
        g.instances.insert(g.instances.end(), data, data + kInstanceFloats);
    }
}

// Turns what Collect gathered into runs, each a key with a range of instances in upload_.
void GlWorldRenderer::UploadInstances() {
    upload_.clear();
    opaqueRuns_.clear();
    blendedRuns_.clear();
    // Near and small things first, so the depth test spares the shading of
    // what they hide (the ground behind the trees above all).
    groupOrder_.resize(usedGroups_);
    for (std::size_t i = 0; i < usedGroups_; ++i) groupOrder_[i] = i;
    std::sort(groupOrder_.begin(), groupOrder_.end(),
              [this](std::size_t a, std::size_t b) { return groups_[a].key.mesh->radius < groups_[b].key.mesh->radius; });
    for (std::size_t i : groupOrder_) {
        Group& g = groups_[i];
        // Sorting these small entries avoids shuffling whole instance records. Squared distance
        // gives the same order as distance, without the root.
        std::sort(g.nearest.begin(), g.nearest.end());
        // Counted in instances, not floats: after groups of 3 and 5 the next run starts at 8.
        std::size_t first = upload_.size() / kInstanceFloats;
        for (auto [distance, index] : g.nearest) {
            const float* src = g.instances.data() + static_cast<std::size_t>(index) * kInstanceFloats;
            upload_.insert(upload_.end(), src, src + kInstanceFloats);
        }
        opaqueRuns_.push_back({g.key, first, g.nearest.size()});
    }
    // See-through surfaces from the far end; neighbours that match share a draw.
    std::sort(blended_.begin(), blended_.end(), [](const Blended& a, const Blended& b) { return a.distance > b.distance; });
    for (const Blended& b : blended_) {
        std::size_t index = upload_.size() / kInstanceFloats;
        upload_.insert(upload_.end(), b.data, b.data + kInstanceFloats);
        // Only direct neighbours join, since gathering equal keys from further on would break the
        // far-to-near order. Keys A, A, B, A make three draws, of 2, 1 and 1 instances.
        if (!blendedRuns_.empty() && blendedRuns_.back().key == b.key)
            ++blendedRuns_.back().count;
        else
            blendedRuns_.push_back({b.key, index, 1});
    }
    // The runs of both passes point into this one buffer, so it must be filled before either is
    // drawn.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload_.size() * sizeof(float)), upload_.data(),
                 GL_STREAM_DRAW);
}

// glUniform calls write to the program in use, so BindRun selects it first.
void GlWorldRenderer::SetMeshUniforms(const MeshProgram& p, const View& view) {
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, view.viewProj.m);
    glUniform3f(p.camPos, view.position.x, view.position.y, view.position.z);
    // The shader's dot product needs the direction towards the light, hence the minus.
    Vec3 toLight = -light.direction.Normalized();
    glUniform3f(p.lightDir, toLight.x, toLight.y, toLight.z);
    glUniform3f(p.lightColor, light.color.r, light.color.g, light.color.b);
    glUniform3f(p.ambient, light.ambient.r, light.ambient.g, light.ambient.b);
    FogUniform(p.fog, view.fogStart, view.fogEnd);
    glUniform3f(p.fogColor, view.fogColor.r, view.fogColor.g, view.fogColor.b);
    // Unit 0 is the one Draw makes active before textures are bound.
    glUniform1i(p.tex, 0);
}

// `program` and `texture` are the caller's memory of what is bound, so matching neighbours skip
// the rebinding. An untextured run leaves `texture` alone, and its binding can serve a later run.
void GlWorldRenderer::BindRun(const Run& run, int& program, GLuint& texture, const View& view) {
    if (program != run.key.variant) {
        program = run.key.variant;
        meshPrograms_[program].program.Use();
        SetMeshUniforms(meshPrograms_[program], view);
    }
    if (run.key.texture && texture != run.key.texture) {
        texture = run.key.texture;
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    // Seen through the flip into GL's eye space, front faces wind clockwise.
    glFrontFace(run.key.mirrored ? GL_CCW : GL_CW);
    // The offsets are stored in the mesh's own vertex array, which other runs of that mesh also
    // use, so they are set again for every run. The run's start goes into the pointers because the
    // draw call takes no first instance. Slot 2 reads 32 bytes past base.
    glBindVertexArray(run.key.mesh->vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const GLsizei stride = kInstanceFloats * sizeof(float);
    std::size_t base = run.firstInstance * kInstanceFloats * sizeof(float);
    for (GLuint i = 0; i < GlMeshCache::kInstanceSlots; ++i)
        glVertexAttribPointer(GlMeshCache::kInstanceFirst + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + i * 4 * sizeof(float)));
}

void GlWorldRenderer::DrawRuns(const std::vector<Run>& runs, const View& view) {
    // -1 matches no variant, so the first run of each pass selects its program and sends the
    // uniforms.
    int program = -1;
    GLuint texture = 0;
    for (const Run& run : runs) {
        BindRun(run, program, texture, view);
        // The null is an offset of zero into the index buffer remembered by the mesh's vertex
        // array.
        glDrawElementsInstanced(GL_TRIANGLES, run.key.mesh->indexCount, run.key.mesh->indexType, nullptr,
                                static_cast<GLsizei>(run.count));
        ++stats_.drawCalls;
        stats_.instances += static_cast<int>(run.count);
    }
    glBindVertexArray(0);
}

// Texts are drawn in list order, one quad each, and rely on Draw having turned blending on and
// depth writes off.
void GlWorldRenderer::DrawTexts(const DrawList& list, const View& view, SdlTextCache& text) {
    if (list.texts.empty()) return;
    textProgram_.Use();
    glUniformMatrix4fv(textProgram_.Uniform("uViewProj"), 1, GL_FALSE, view.viewProj.m);
    glUniform3f(textProgram_.Uniform("uCamPos"), view.position.x, view.position.y, view.position.z);
    FogUniform(textProgram_.Uniform("uFog"), view.fogStart, view.fogEnd);
    glUniform3f(textProgram_.Uniform("uFogColor"), view.fogColor.r, view.fogColor.g, view.fogColor.b);
    glUniform1i(textProgram_.Uniform("uTex"), 0);
    // The winding rule is whatever the last mesh run left, so with culling on a panel's visibility
    // would depend on that run.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(textVao_);
    for (const auto& item : list.texts) {
        const SdlTextCache::Block* block = text.Outlined(item.text->text, kTextPixels, item.text->color, item.text->outline);
        // A line height of zero would divide by zero below.
        if (!block || block->lineSkip <= 0) continue;
        // `size` is world units per line of text.
        float unitsPerPixel = item.text->size / static_cast<float>(block->lineSkip);
        // With size 0.5 and a lineSkip of 100, a block 300 pixels wide becomes 1.5 units wide.
        glUniformMatrix4fv(textProgram_.Uniform("uModel"), 1, GL_FALSE, item.model.m);
        glUniform2f(textProgram_.Uniform("uSize"), static_cast<float>(block->width) * unitsPerPixel,
                    static_cast<float>(block->height) * unitsPerPixel);
        glBindTexture(GL_TEXTURE_2D, block->texture);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        ++stats_.drawCalls;
    }
    glBindVertexArray(0);
}

// Appends without clearing, which lets DrawParticles put both kinds in one buffer. The factor
// 0.7072 is just over half the diagonal of a unit square, so the tested sphere encloses the whole
// quad.
void GlWorldRenderer::FillParticles(const DrawList& list, const View& view, bool additive) {
    for (const ParticleSystem* ps : list.particles) {
        if (ps->additive != additive) continue;
        for (const auto& p : ps->particles()) {
            // A dot out of sight would still cost its corners and its two triangles.
            if (p.dead || !Visible(view, p.position, p.size * 0.7072f)) continue;
            // An age of 0.5 in a lifetime of 2 is a quarter of the way to endColor. A zero
            // lifetime takes endColor outright instead of dividing by it.
            Color c = Lerp(ps->startColor, ps->endColor, p.lifetime > 0 ? Mathf::Clamp01(p.age / p.lifetime) : 1);
            const float d[kParticleFloats] = {p.position.x, p.position.y, p.position.z, p.size, c.r, c.g, c.b, c.a};
            particleData_.insert(particleData_.end(), d, d + kParticleFloats);
        }
    }
}

void GlWorldRenderer::DrawParticles(const DrawList& list, const View& view) {
    particleData_.clear();
    FillParticles(list, view, true);
    // Marks the split: additive dots lie before it, alpha-blended ones after.
    std::size_t additiveCount = particleData_.size() / kParticleFloats;
    FillParticles(list, view, false);
    std::size_t total = particleData_.size() / kParticleFloats;
    stats_.particles = static_cast<int>(total);
    if (total == 0) return;
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleData_.size() * sizeof(float)), particleData_.data(),
                 GL_STREAM_DRAW);
    particleProgram_.Use();
    glUniformMatrix4fv(particleProgram_.Uniform("uViewProj"), 1, GL_FALSE, view.viewProj.m);
    glUniform3f(particleProgram_.Uniform("uRight"), view.right.x, view.right.y, view.right.z);
    glUniform3f(particleProgram_.Uniform("uUp"), view.up.x, view.up.y, view.up.z);
    glUniform3f(particleProgram_.Uniform("uCamPos"), view.position.x, view.position.y, view.position.z);
    FogUniform(particleProgram_.Uniform("uFog"), view.fogStart, view.fogEnd);
    // DrawTexts returns early when there are no texts, so culling may still be on here.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(particleVao_);
    const GLsizei stride = kParticleFloats * sizeof(float);
    // Moves the per-dot attributes to the first dot of the range. At 32 bytes per dot, first = 100
    // starts at byte 3200.
    auto draw = [&](std::size_t first, std::size_t count) {
        if (count == 0) return;
        std::size_t base = first * stride;
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + 4 * sizeof(float)));
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(count));
        ++stats_.drawCalls;
    };
    // Adds to the colour and keeps the target's alpha as it was.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    draw(0, additiveCount);
    // The separate alpha factors keep an opaque target opaque: a + 1 * (1 - a) = 1.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    draw(additiveCount, total - additiveCount);
    glBindVertexArray(0);
}

void GlWorldRenderer::Draw(const DrawList& list, int width, int height, GlMeshCache& meshes, GlTextureCache& textures,
                           SdlTextCache& text) {
    stats_ = {};
    glViewport(0, 0, width, height);
    // glClear obeys the depth mask, so depth writes must be on before either clear.
    glDepthMask(GL_TRUE);
    if (!list.camera) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    const Color& bg = list.camera->background;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    View view = MakeView(list, width, height);
    Collect(list, view, meshes, textures);
    UploadInstances();
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    DrawRuns(opaqueRuns_, view);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are tested against the opaque depth but leave none of their own, so one
    // cannot hide another drawn after it.
    glDepthMask(GL_FALSE);
    DrawRuns(blendedRuns_, view);
    DrawTexts(list, view, text);
    DrawParticles(list, view);
    // Blending is left on, with the ordinary alpha function whether or not particles were drawn.
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glFrontFace(GL_CCW);
}
