#pragma once
#include <GLES3/gl3.h>

#include <string>

// A linked vertex + fragment shader pair.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Sources are GLSL ES 3.00 bodies; `defines` goes right after the
    // version line. On failure `error` tells which stage failed and why.
    bool Build(const std::string& vertex, const std::string& fragment, const std::string& defines, std::string* error);
    GLuint id() const { return program_; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }
    void Use() const { glUseProgram(program_); }

private:
    static GLuint Compile(GLenum stage, const std::string& source, std::string* error);
    GLuint program_ = 0;
};
