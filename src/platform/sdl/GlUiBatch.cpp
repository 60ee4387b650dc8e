#include "platform/sdl/GlUiBatch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "platform/sdl/Mat4.h"

namespace {
const char* kVertex = R"(
layout(location = 0) in vec4 aPosUv;
layout(location = 1) in vec4 aLocalHalf;
layout(location = 2) in vec3 aRadiusShape;
layout(location = 3) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec2 vLocal;
flat out vec2 vHalf;
flat out vec3 vRadiusShape;
flat out vec4 vColor;
void main() {
    vUv = aPosUv.zw;
    vLocal = aLocalHalf.xy;
    vHalf = aLocalHalf.zw;
    vRadiusShape = aRadiusShape;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosUv.xy, 0.0, 1.0);
}
)";

// One program per shape, with or without a picture: a software rasteriser
// runs every line of a shader for every pixel, branches or not, so each
// pixel pays only for the shape it is part of. What is the same all over a
// shape (colour, size, radius) is flat: nothing to work out per pixel.
const char* kFragment = R"(
in vec2 vUv;
in vec2 vLocal;
flat in vec2 vHalf;
flat in vec3 vRadiusShape;
flat in vec4 vColor;
uniform sampler2D uTex;
out vec4 outColor;
void main() {
#ifdef TEXTURED
    vec4 c = vColor * texture(uTex, vUv);
#else
    vec4 c = vColor;
#endif
#if SHAPE != 0
    vec2 p = vLocal, h = vHalf;
    float d;
#if SHAPE == 1
    float r = min(vRadiusShape.x, min(h.x, h.y));
    vec2 q = abs(p) - h + vec2(r);
    d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
#elif SHAPE == 2
    d = (length(p / h) - 1.0) * min(h.x, h.y);
#else
    float a = clamp(1.0 - dot(p / h, p / h), 0.0, 1.0);
    c.a *= a * a * (3.0 - 2.0 * a);
    d = -1.0;
#endif
#if SHAPE != 3
    // A rim keeps only the band of that width inside the edge.
    if (vRadiusShape.z > 0.0) d = max(d, -d - vRadiusShape.z);
#endif
    // One pixel of soft edge.
    c.a *= clamp(0.5 - d, 0.0, 1.0);
#endif
    outColor = c;
}
)";

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); }
}  // namespace

GlUiBatch::~GlUiBatch() {
    if (sampler_) glDeleteSamplers(1, &sampler_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool GlUiBatch::Init(GLuint whiteTexture, std::string* error) {
    white_ = whiteTexture;
    for (int shape = 0; shape < kShapes; ++shape)
        for (int textured = 0; textured < 2; ++textured) {
            Program& p = programs_[shape][textured];
            std::string defines = "#define SHAPE " + std::to_string(shape) + (textured ? "\n#define TEXTURED" : "");
            if (!p.program.Build(kVertex, kFragment, defines, error)) return false;
            p.projection = p.program.Uniform("uProjection");
            p.tex = p.program.Uniform("uTex");
        }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, lx)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, radius)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(offsetof(Vertex, rgba)));
    glBindVertexArray(0);
    // Pictures on screen stop at their edges, whatever the world repeats of them.
    glGenSamplers(1, &sampler_);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    vertices_.reserve(6 * 512);
    return true;
}

void GlUiBatch::Begin(int widthPx, int heightPx) {
    drawCalls_ = 0;
    vertices_.clear();
    glViewport(0, 0, widthPx, heightPx);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    blend_ = Blend::Alpha;
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    projectionMatrix_ = Mat4::Ortho(0, static_cast<float>(widthPx), 0, static_cast<float>(heightPx));
    for (auto& shape : programs_)
        for (Program& p : shape) p.set = false;
    shape_ = 0;
    glActiveTexture(GL_TEXTURE0);
    texture_ = white_;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindSampler(0, sampler_);
}

void GlUiBatch::Flush() {
    if (vertices_.empty()) return;
    Program& p = programs_[shape_][texture_ != white_ ? 1 : 0];
    p.program.Use();
    if (!p.set) {
        glUniformMatrix4fv(p.projection, 1, GL_FALSE, projectionMatrix_.m);
        glUniform1i(p.tex, 0);
        p.set = true;
    }
    // Text uploads bind their own textures between shapes: bind ours again.
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glBindVertexArray(0);
    ++drawCalls_;
    vertices_.clear();
}

void GlUiBatch::Use(GLuint texture, int shape) {
    if (!texture) texture = white_;
    if (texture == texture_ && shape == shape_) return;
    Flush();
    texture_ = texture;
    shape_ = shape;
}

void GlUiBatch::SetBlend(Blend b) {
    if (b == blend_) return;
    Flush();
    blend_ = b;
    if (b == Blend::Additive)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void GlUiBatch::Push(const Vertex (&c)[4]) {
    for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back(c[i]);
}

bool GlUiBatch::RimHole(const Box& b, Shape shape, float radius, float border, Box& hole) {
    float hx = (b.x1 - b.x0) * 0.5f, hy = (b.y1 - b.y0) * 0.5f, cx = b.x0 + hx, cy = b.y0 + hy;
    // Inside the band and its pixel of soft edge a rim shows nothing.
    float ix, iy;
    if (shape == Shape::Rounded) {
        float inset = std::max(std::min(radius, std::min(hx, hy)), border) + 1;
        ix = hx - inset, iy = hy - inset;
    } else if (shape == Shape::Ellipse) {
        // The box inscribed in the ellipse that the band's inner edge follows.
        float k = (1 - (border + 1) / std::min(hx, hy)) * 0.7071f;
        ix = hx * k, iy = hy * k;
    } else {
        return false;
    }
    if (ix < 4 || iy < 4) return false;
    hole = {cx - ix, cy - iy, cx + ix, cy + iy};
    return true;
}

GlUiBatch::Vertex GlUiBatch::At(const Vertex& shape, const Box& b, const Uv& uv, float x, float y) {
    Vertex c = shape;
    c.x = x, c.y = y, c.lx = x - (b.x0 + b.x1) * 0.5f, c.ly = y - (b.y0 + b.y1) * 0.5f;
    c.u = uv.u0 + (uv.u1 - uv.u0) * (x - b.x0) / (b.x1 - b.x0);
    c.v = uv.v0 + (uv.v1 - uv.v0) * (y - b.y0) / (b.y1 - b.y0);
    return c;
}

void GlUiBatch::PushPart(const Vertex& shape, const Box& b, const Uv& uv, const Box& part) {
    auto at = [&](float x, float y) { return At(shape, b, uv, x, y); };
    const Vertex corners[4] = {at(part.x0, part.y0), at(part.x1, part.y0), at(part.x1, part.y1), at(part.x0, part.y1)};
    Push(corners);
}

void GlUiBatch::PushAround(const Vertex& v, const Box& b, const Uv& uv, const Box& hole) {
    // A software rasteriser pays for every pixel a quad covers, seen or not.
    PushPart(v, b, uv, {b.x0, b.y0, b.x1, hole.y0});
    PushPart(v, b, uv, {b.x0, hole.y1, b.x1, b.y1});
    PushPart(v, b, uv, {b.x0, hole.y0, hole.x0, hole.y1});
    PushPart(v, b, uv, {hole.x1, hole.y0, b.x1, hole.y1});
}

void GlUiBatch::PushOctagon(const Vertex& v, const Box& b, const Uv& uv, float edge) {
    // The octagon round an ellipse of half sizes h meets the box's sides at
    // c * h from the middle, c = sqrt(2) * k - 1, with the ellipse grown by
    // k to take in its soft edge of `edge` pixels.
    float hx = (b.x1 - b.x0) * 0.5f, hy = (b.y1 - b.y0) * 0.5f, cx = b.x0 + hx, cy = b.y0 + hy;
    float k = 1 + edge / std::min(hx, hy);
    float c = 1.41421356f * k - 1;
    if (c >= 0.95f) {
        PushPart(v, b, uv, b);
        return;
    }
    float ax = hx * c, ay = hy * c;
    auto at = [&](float x, float y) { return At(v, b, uv, x, y); };
    const Vertex ring[8] = {at(cx + ax, b.y0), at(b.x1, cy - ay), at(b.x1, cy + ay), at(cx + ax, b.y1),
                            at(cx - ax, b.y1), at(b.x0, cy + ay), at(b.x0, cy - ay), at(cx - ax, b.y0)};
    for (int i = 1; i + 1 < 8; ++i) {
        vertices_.push_back(ring[0]);
        vertices_.push_back(ring[i]);
        vertices_.push_back(ring[i + 1]);
    }
}

void GlUiBatch::PushRing(const Vertex& v, const Box& b, const Uv& uv, float inner, float outer) {
    // Segments between a polygon inside the band's inner edge and one round
    // its outer edge (radii as fractions of the half sizes), each cut to the
    // box as the whole shape would be.
    constexpr int kSegments = 32;
    const float hx = (b.x1 - b.x0) * 0.5f, hy = (b.y1 - b.y0) * 0.5f, cx = b.x0 + hx, cy = b.y0 + hy;
    const float out = outer / std::cos(Mathf::PI / kSegments);
    auto point = [&](int i, float r) {
        float a = 2 * Mathf::PI * static_cast<float>(i % kSegments) / kSegments;
        return Vec2{cx + hx * r * std::cos(a), cy + hy * r * std::sin(a)};
    };
    for (int i = 0; i < kSegments; ++i) {
        // A quad cut by the four sides keeps at most eight corners.
        Vec2 poly[12] = {point(i, inner), point(i, out), point(i + 1, out), point(i + 1, inner)};
        int n = 4;
        // Each side of the box in turn cuts away what lies beyond it.
        for (int side = 0; side < 4 && n >= 3; ++side) {
            const float edge = side == 0 ? b.x0 : side == 1 ? b.x1 : side == 2 ? b.y0 : b.y1;
            auto inside = [&](Vec2 p) {
                return side == 0 ? p.x >= edge : side == 1 ? p.x <= edge : side == 2 ? p.y >= edge : p.y <= edge;
            };
            auto cross = [&](Vec2 p, Vec2 q) {
                float t = side < 2 ? (edge - p.x) / (q.x - p.x) : (edge - p.y) / (q.y - p.y);
                return side < 2 ? Vec2{edge, p.y + (q.y - p.y) * t} : Vec2{p.x + (q.x - p.x) * t, edge};
            };
            Vec2 cut[12];
            int m = 0;
            for (int k = 0; k < n; ++k) {
                Vec2 p = poly[k], q = poly[(k + 1) % n];
                if (inside(p)) cut[m++] = p;
                if (inside(p) != inside(q)) cut[m++] = cross(p, q);
            }
            std::copy(cut, cut + m, poly);
            n = m;
        }
        for (int k = 1; k + 1 < n; ++k)
            for (Vec2 p : {poly[0], poly[k], poly[k + 1]}) vertices_.push_back(At(v, b, uv, p.x, p.y));
    }
}

GlUiBatch::Box GlUiBatch::Inside(Box b, Shape shape, float radius) {
    float hx = (b.x1 - b.x0) * 0.5f, hy = (b.y1 - b.y0) * 0.5f, cx = b.x0 + hx, cy = b.y0 + hy;
    // A pixel of soft edge runs inside the outline.
    float ix = hx - 1, iy = hy - 1;
    if (shape == Shape::Rounded) {
        float r = std::min(radius, std::min(hx, hy));
        // Of the two bands a rounded box is fully opaque in, the larger.
        if (hx >= hy) ix -= r;
        else iy -= r;
    } else if (shape == Shape::Ellipse) {
        ix = (hx - 1) * 0.7071f, iy = (hy - 1) * 0.7071f;
    } else if (shape == Shape::Soft) {
        return {};
    }
    if (ix <= 0 || iy <= 0) return {};
    return {cx - ix, cy - iy, cx + ix, cy + iy};
}

void GlUiBatch::Rect(Box b, Color color, Shape shape, float radius, GLuint texture, Uv uv, float border,
                     const Box* covered) {
    // Drawn at an alpha of 0, a shape would only cost its pixels.
    if (b.x1 <= b.x0 || b.y1 <= b.y0 || Byte(color.a) == 0) return;
    float hx = (b.x1 - b.x0) * 0.5f, hy = (b.y1 - b.y0) * 0.5f;
    // A plain box has no edge to measure a rim from: it is a box of no rounding.
    if (border > 0 && shape == Shape::Plain) shape = Shape::Rounded, radius = 0;
    Use(texture, static_cast<int>(shape));
    auto s = static_cast<float>(shape);
    Vertex v{b.x0, b.y0, uv.u0, uv.v0, -hx, -hy, hx, hy, radius, s, std::max(0.0f, border),
             {Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)}};
    Box hole{};
    if (trim_ && border > 0 && shape == Shape::Ellipse) {
        // The band and its pixel of soft edge on each side, as a ring.
        float m = std::min(hx, hy), inner = 1 - (border + 1) / m;
        if (inner > 0.3f) {
            PushRing(v, b, uv, inner, 1 + 1 / m);
            return;
        }
    }
    bool holed = border > 0 ? RimHole(b, shape, radius, border, hole) : false;
    if (!holed && covered && trim_) {
        hole = {std::max(b.x0, covered->x0), std::max(b.y0, covered->y0), std::min(b.x1, covered->x1),
                std::min(b.y1, covered->y1)};
        holed = hole.x1 - hole.x0 >= 4 && hole.y1 - hole.y0 >= 4;
    }
    if (holed) {
        PushAround(v, b, uv, hole);
    } else if (trim_ && border <= 0 && (shape == Shape::Ellipse || shape == Shape::Soft)) {
        PushOctagon(v, b, uv, shape == Shape::Ellipse ? 1.0f : 0.0f);
    } else {
        PushPart(v, b, uv, b);
    }
}

void GlUiBatch::Picture(Box b, Color color, GLuint texture, Uv uv, const GlTextureCache::Coverage& coverage) {
    if (!trim_ || coverage.All()) {
        Rect(b, color, Shape::Plain, 0, texture, uv);
        return;
    }
    if (b.x1 <= b.x0 || b.y1 <= b.y0 || Byte(color.a) == 0 || coverage.shown == 0) return;
    Use(texture, static_cast<int>(Shape::Plain));
    float hx = (b.x1 - b.x0) * 0.5f, hy = (b.y1 - b.y0) * 0.5f;
    Vertex v{b.x0, b.y0, uv.u0, uv.v0, -hx, -hy, hx, hy, 0, 0, 0,
             {Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)}};
    // Where on the box a uv falls; the cells are fractions of the whole picture.
    const int n = GlTextureCache::Coverage::kCells;
    auto x = [&](float u) { return b.x0 + (b.x1 - b.x0) * (u - uv.u0) / (uv.u1 - uv.u0); };
    auto y = [&](float w) { return b.y0 + (b.y1 - b.y0) * (w - uv.v0) / (uv.v1 - uv.v0); };
    for (int row = 0; row < n; ++row)
        for (int column = 0; column < n;) {
            if (!coverage.Shown(column, row)) {
                ++column;
                continue;
            }
            int end = column;
            while (end < n && coverage.Shown(end, row)) ++end;
            // Cells side by side in a row go as one quad.
            float xa = x(static_cast<float>(column) / n), xb = x(static_cast<float>(end) / n);
            float ya = y(static_cast<float>(row) / n), yb = y(static_cast<float>(row + 1) / n);
            Box part{std::max(b.x0, std::min(xa, xb)), std::max(b.y0, std::min(ya, yb)), std::min(b.x1, std::max(xa, xb)),
                     std::min(b.y1, std::max(ya, yb))};
            if (part.x1 > part.x0 && part.y1 > part.y0) PushPart(v, b, uv, part);
            column = end;
        }
}

void GlUiBatch::Quad(const Vec2 (&p)[4], Color color) {
    if (Byte(color.a) == 0) return;
    Use(white_, static_cast<int>(Shape::Plain));
    Vertex corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = {p[i].x, p[i].y, 0, 0, 0, 0, 1, 1, 0, 0, 0, {Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)}};
    Push(corners);
}

void GlUiBatch::End() {
    Flush();
    SetBlend(Blend::Alpha);
    glBindSampler(0, 0);
}
