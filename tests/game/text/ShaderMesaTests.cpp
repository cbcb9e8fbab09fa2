// The kit's distance-field shader on Mesa: every sub-program text of the shader (each platform and
// keyword variant) compiles as a vertex and a fragment shader and links, as the OpenGL ES device
// builds them (the stage's define after the version line).

#include "tests/Shared/TestPaths.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The program texts: the quoted blocks of the "fp" programs (the "vp" ones are empty).
std::vector<std::string> ProgramTexts(const std::string& shader)
{
    std::vector<std::string> texts;
    std::istringstream lines(shader.substr(shader.find("Program \"fp\"")));
    std::string line, text;
    bool inside = false;
    while (std::getline(lines, line))
    {
        if (!inside && line.size() > 1 && line[0] == '"' && line != "\"\"")
        {
            inside = true;
            text = line.substr(1);
        }
        else if (inside)
            text += "\n" + line;
        else
            continue;
        if (inside && !text.empty() && text.back() == '"' && (text.size() < 2 || text[text.size() - 2] != '\\'))
        {
            text.pop_back();
            for (size_t at = text.find("\\\""); at != std::string::npos; at = text.find("\\\"", at + 1))
                text.erase(at, 1);
            texts.push_back(text);
            inside = false;
        }
    }
    return texts;
}

std::string WithDefine(const std::string& text, const char* define)
{
    if (text.rfind("#version", 0) == 0)
    {
        const size_t end = text.find('\n') + 1;
        return text.substr(0, end) + define + "\n" + text.substr(end);
    }
    return std::string(define) + "\n" + text;
}

std::string CompileError(GLenum stage, const std::string& text, GLuint& shader)
{
    shader = glCreateShader(stage);
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok)
        return "";
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
    return log;
}

TEST(TextShaderOnMesa, EveryVariantCompilesAndLinks)
{
    auto getPlatformDisplay = (PFNEGLGETPLATFORMDISPLAYEXTPROC)eglGetProcAddress("eglGetPlatformDisplayEXT");
    ASSERT_NE(nullptr, getPlatformDisplay);
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    ASSERT_TRUE(display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr) && eglBindAPI(EGL_OPENGL_ES_API));
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    ASSERT_TRUE(context != EGL_NO_CONTEXT && eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context));

    std::ifstream in(korvotest::TextShaderFile());
    const std::string shader((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<std::string> texts = ProgramTexts(shader);
    EXPECT_EQ(32u, texts.size()) << "two platforms times four effect and four masking variants";
    for (size_t i = 0; i < texts.size(); ++i)
    {
        SCOPED_TRACE("variant " + std::to_string(i) + ": " + texts[i].substr(0, texts[i].find("\n#ifdef VERTEX")));
        GLuint vertex = 0, fragment = 0;
        EXPECT_EQ("", CompileError(GL_VERTEX_SHADER, WithDefine(texts[i], "#define VERTEX"), vertex));
        EXPECT_EQ("", CompileError(GL_FRAGMENT_SHADER, WithDefine(texts[i], "#define FRAGMENT"), fragment));
        GLuint program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        EXPECT_TRUE(linked);
        glDeleteProgram(program);
        glDeleteShader(vertex);
        glDeleteShader(fragment);
    }
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, context);
    // The display stays initialised, as the engine keeps its own: terminating it loses a driver buffer.
}
}
