#pragma once
#include <GLES3/gl3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/sdl/GlProgram.h"
#include "platform/sdl/GlTextureCache.h"
#include "platform/sdl/Mat4.h"

// Screen shapes in pixels (origin lower-left), collected into one vertex
// stream and drawn together until the texture or blending changes. Rounded
// corners, circles and soft dots are cut out in the fragment shader, so
// every shape is a single quad.
class GlUiBatch {
public:
    enum class Shape { Plain = 0, Rounded = 1, Ellipse = 2, Soft = 3 };
    enum class Blend { Alpha, Additive };
    struct Box {
        float x0, y0, x1, y1;
    };
    struct Uv {
        float u0, v0, u1, v1;  // at (x0, y0) and (x1, y1)
    };

    GlUiBatch() = default;
    ~GlUiBatch();
    GlUiBatch(const GlUiBatch&) = delete;
    GlUiBatch& operator=(const GlUiBatch&) = delete;

    bool Init(GLuint whiteTexture, std::string* error);
    void Begin(int widthPx, int heightPx);
    // With `border` above 0 only a rim of that many pixels inside the edge is
    // drawn. `covered` is a box that something opaque will be drawn over
    // afterwards: the shape's pixels there are left out.
    void Rect(Box box, Color color, Shape shape = Shape::Plain, float radius = 0, GLuint texture = 0,
              Uv uv = {0, 0, 1, 1}, float border = 0, const Box* covered = nullptr);
    // A plain picture drawn only over the cells of it that show.
    void Picture(Box box, Color color, GLuint texture, Uv uv, const GlTextureCache::Coverage& coverage);
    // The box inside a shape where it is fully opaque, or an empty box.
    static Box Inside(Box box, Shape shape, float radius);
    // Leaves out the parts of shapes that never show; on by default.
    void SetTrimming(bool on) { trim_ = on; }
    // A plain four-cornered shape (corners in order around it), untextured.
    void Quad(const Vec2 (&corners)[4], Color color);
    void SetBlend(Blend b);
    void End();
    int drawCalls() const { return drawCalls_; }

private:
    struct Vertex {
        float x, y, u, v;
        float lx, ly, hx, hy;  // position from the centre, half size
        float radius, shape, border;
        std::uint8_t rgba[4];
    };
    void Use(GLuint texture, int shape);
    void Flush();
    void Push(const Vertex (&corners)[4]);
    // The corner at (x, y) of the shape `shape` that fills the box `b`.
    static Vertex At(const Vertex& shape, const Box& b, const Uv& uv, float x, float y);
    // The part `part` of the shape `shape` that fills the box `b`.
    void PushPart(const Vertex& shape, const Box& b, const Uv& uv, const Box& part);
    // The shape whole but the box's part of it around `hole`.
    void PushAround(const Vertex& shape, const Box& b, const Uv& uv, const Box& hole);
    // An ellipse's rim as a ring between the fractions `inner` and `outer` of its half sizes.
    void PushRing(const Vertex& shape, const Box& b, const Uv& uv, float inner, float outer);
    // An ellipse (or soft dot) whole, as the octagon round it inside its box.
    void PushOctagon(const Vertex& shape, const Box& b, const Uv& uv, float edge);
    // The middle of a rim's box where the rim draws nothing; false when too small to leave out.
    static bool RimHole(const Box& b, Shape shape, float radius, float border, Box& hole);

    static constexpr int kShapes = 4;
    struct Program {
        GlProgram program;
        GLint projection = -1, tex = -1;
        bool set = false;  // uniforms given since Begin
    };
    Program programs_[kShapes][2];  // by shape, then untextured / textured
    Mat4 projectionMatrix_;
    int shape_ = 0;
    GLuint vao_ = 0, vbo_ = 0, white_ = 0, texture_ = 0, sampler_ = 0;
    Blend blend_ = Blend::Alpha;
    std::vector<Vertex> vertices_;
    int drawCalls_ = 0;
    bool trim_ = true;
};
