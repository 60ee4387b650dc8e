/*
 * Builds GL programs from GLSL text, putting one shared header before both stages. Build compiles
 * the vertex stage, then the fragment stage, and links them; the first failure stops it and
 * releases the GL objects it had made. Use and Uniform need a successful Build first.
 */
#include "platform/sdl/GlProgram.h"

#include <vector>

namespace {
std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    isProgram ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the closing zero; with no log it is 0, and the single zero char
    // gives an empty string.
    std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    isProgram ? glGetProgramInfoLog(object, length, nullptr, log.data())
              : glGetShaderInfoLog(object, length, nullptr, log.data());
    return log.data();
}
}  // namespace

GlProgram::~GlProgram() {
    if (program_) glDeleteProgram(program_);
}

GLuint GlProgram::Compile(GLenum stage, const std::string& source, std::string* error) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        if (error) *error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

bool GlProgram::Build(const std::string& vertex, const std::string& fragment, const std::string& defines,
                      std::string* error) {
    // GLSL ES wants #version on the first line, and fragment shaders have no default float
    // precision.
    const std::string head = "#version 300 es\nprecision highp float;\n" + defines + "\n";
    GLuint vs = Compile(GL_VERTEX_SHADER, head + vertex, error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, head + fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // While attached, the shaders are only marked for deletion; they go with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        if (error) *error = "link: " + InfoLog(program_, true);
        glDeleteProgram(program_);
        program_ = 0;
        return false;
    }
    return true;
}
