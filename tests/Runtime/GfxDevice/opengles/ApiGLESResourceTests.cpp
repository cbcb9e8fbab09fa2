// Buffers, shaders and programs, framebuffers and textures through ApiGLES on the real driver, with
// pixels read back where the result is pixels.
#include "Runtime/Logging/LogAssert.h"
#include "tests/Runtime/GfxDevice/opengles/ApiGLESTest.h"
#include "tests/Shared/GLCallRecorder.h"
#include "tests/Shared/GLTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Console text written while it lives (errors print there too).
class ConsoleCapture
{
public:
    ConsoleCapture()
    {
        m_File = open_memstream(&m_Text, &m_Size);
        SetConsoleFile(m_File);
    }
    ~ConsoleCapture()
    {
        Text();
        free(m_Text);
    }
    std::string Text()
    {
        if (m_File)
        {
            SetConsoleFile(nullptr);
            fclose(m_File);
            m_File = nullptr;
            m_Result = m_Text ? m_Text : "";
        }
        return m_Result;
    }

private:
    FILE* m_File = nullptr;
    char* m_Text = nullptr;
    size_t m_Size = 0;
    std::string m_Result;
};

class ApiGLESResourceTest : public glestest::SessionTest
{
protected:

    // A 2D RGBA8 texture with the given pixels and a framebuffer around it.
    GLuint MakeColorTarget(int width, int height, const std::vector<uint32_t>& pixels, GLuint* texture)
    {
        *texture = api().CreateTexture(kTexDim2D, gl::kTexFormatRGBA8, 1, 1, width, height, 1);
        if (!pixels.empty())
            api().TextureSubImage(*texture, kTexDim2D, -1, gl::kTexFormatRGBA8, 0, 0, 0, 0, width, height, 1, 0,
                                  pixels.data());
        GLuint framebuffer = api().CreateFramebuffer();
        api().BindFramebuffer(gl::kDrawFramebuffer, framebuffer);
        api().glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, *texture, 0);
        api().BindFramebuffer(gl::kDrawFramebuffer, 0);
        return framebuffer;
    }
    std::vector<uint32_t> ReadPixels(GLuint framebuffer, int width, int height)
    {
        std::vector<uint32_t> pixels((size_t)width * height);
        const GLuint previous = api().GetFramebufferBinding(gl::kReadFramebuffer);
        api().BindFramebuffer(gl::kReadFramebuffer, framebuffer);
        api().glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        api().BindFramebuffer(gl::kReadFramebuffer, previous);
        return pixels;
    }
};

// [SECTION] Buffers
TEST_F(ApiGLESResourceTest, DeletingABufferUnbindsEveryCachedBindingFirst)
{
    GLuint buffer = api().CreateBuffer(gl::kArrayBuffer, 64, nullptr, GL_DYNAMIC_DRAW);
    const GLuint name = buffer;
    api().BindUniformBuffer(5, buffer);
    api().BindElementArrayBuffer(buffer);
    DeviceStateGLES state;
    g_DeviceStateGLES = &state;
    GLCallRecorder gl(api());
    api().DeleteBuffer(buffer);
    g_DeviceStateGLES = nullptr;
    EXPECT_EQ(buffer, gl::kInvalidName);
    int deleteAt = -1;
    for (size_t i = 0; i < gl.Calls().size(); ++i)
        if (std::string(gl.Calls()[i].name) == "glDeleteBuffers")
            deleteAt = (int)i;
    ASSERT_GE(deleteAt, 0);
    for (const std::string& unbind : {GLCallText("glBindBufferBase", GL_UNIFORM_BUFFER, 5, 0),
                                      GLCallText("glBindBuffer", GL_ELEMENT_ARRAY_BUFFER, 0),
                                      GLCallText("glBindBuffer", GL_COPY_WRITE_BUFFER, 0)})
    {
        const int at = gl.Find(unbind);
        EXPECT_GE(at, 0) << unbind;
        EXPECT_LT(at, deleteAt) << unbind;
    }
    EXPECT_EQ(state.transformDirtyFlags, 7u) << "the element-array binding changed";
    EXPECT_EQ(api().uniformBufferBinding[5], 0u);
    GLint bound = -1;
    api().glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 5, &bound);
    EXPECT_EQ(bound, 0);
    api().glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_NE(name, 0u);

    // Deleting the handle again touches no binding: -1 is also the cache's "unknown".
    gl.Clear();
    api().DeleteBuffer(buffer);
    EXPECT_EQ(gl.Count("glBindBuffer") + gl.Count("glBindBufferBase"), 0);
    EXPECT_EQ(api().glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(ApiGLESResourceTest, UploadsUseTheUploadTargetUnlessAskedForTheRequestedOne)
{
    GLuint buffer = api().CreateBuffer(gl::kArrayBuffer, 16, nullptr, GL_DYNAMIC_DRAW);
    const uint32_t data[4] = {1, 2, 3, 4};
    GLCallRecorder gl(api());
    api().UploadBufferSubData(buffer, gl::kArrayBuffer, 0, 16, data);
    EXPECT_EQ(gl.Count("glBufferSubData"), 1);
    EXPECT_EQ(gl.Calls().back().args[0], GL_COPY_WRITE_BUFFER);

    GetGraphicsCaps().gles.bindToRequestedTarget = true;
    gl.Clear();
    EXPECT_EQ(api().BindMemoryBuffer(buffer, gl::kArrayBuffer), (GLenum)GL_ARRAY_BUFFER);
    api().UploadBufferSubData(buffer, gl::kArrayBuffer, 0, 16, data);
    EXPECT_EQ(gl.Texts(), (std::vector<std::string>{GLCallText("glBindBuffer", GL_ARRAY_BUFFER, buffer),
                                                    GLCallText("glBufferSubData", GL_ARRAY_BUFFER, 0, 16,
                                                               (intptr_t)data)}));
    api().DeleteBuffer(buffer);
}

TEST_F(ApiGLESResourceTest, ClearingARangeWithoutTheClearCallZeroesWholeWordsThroughAMapping)
{
    GetGraphicsCaps().gles.hasClearBufferData = false;
    std::vector<uint8_t> bytes(16, 0xAB);
    GLuint buffer = api().CreateBuffer(gl::kArrayBuffer, 16, bytes.data(), GL_DYNAMIC_DRAW);
    GLCallRecorder gl(api());
    api().ClearBufferSubData(buffer, gl::kArrayBuffer, 4, 10);
    EXPECT_EQ(gl.Count("glClearBufferSubData"), 0);
    EXPECT_EQ(gl.Count("glMapBufferRange"), 1);
    EXPECT_EQ(gl.Count("glUnmapBuffer"), 1);
    const uint8_t* mapped = (const uint8_t*)api().MapBuffer(buffer, gl::kArrayBuffer, 0, 16, GL_MAP_READ_BIT);
    ASSERT_NE(mapped, nullptr);
    const std::vector<uint8_t> after(mapped, mapped + 16);
    api().UnmapBuffer(buffer, gl::kArrayBuffer);
    const std::vector<uint8_t> expected = {0xAB, 0xAB, 0xAB, 0xAB, 0, 0, 0, 0, 0, 0, 0, 0, 0xAB, 0xAB, 0xAB, 0xAB};
    EXPECT_EQ(after, expected) << "two whole words from offset 4; the two bytes of a partial word stay";

    // Copies go from the copy-read binding into the upload target.
    GLuint copy = api().CreateBuffer(gl::kArrayBuffer, 16, nullptr, GL_DYNAMIC_DRAW);
    api().CopyBufferSubData(buffer, copy, 0, 0, 16);
    mapped = (const uint8_t*)api().MapBuffer(copy, gl::kArrayBuffer, 0, 16, GL_MAP_READ_BIT);
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(mapped, mapped + 16), expected);
    api().UnmapBuffer(copy, gl::kArrayBuffer);
    EXPECT_EQ(api().glGetError(), (GLenum)GL_NO_ERROR);
    api().DeleteBuffer(copy);
    api().DeleteBuffer(buffer);
}

// [SECTION] Shaders and programs
const char* const kVertexSource = "#version 300 es\nin vec4 p;\nvoid main() { gl_Position = p; }\n";
const char* const kFragmentSource =
    "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";

TEST_F(ApiGLESResourceTest, AFailedCompilePrintsTheSourceAndTheStageAndDropsTheShader)
{
    ConsoleCapture console;
    GLuint shader = api().CreateShader(gl::kFragmentShaderStage, "#version 300 es\nfirst line\nsecond line\n");
    EXPECT_FALSE(api().CheckShader(shader));
    EXPECT_EQ(shader, gl::kInvalidName);
    const std::string text = console.Text();
    const size_t header = text.find("-------- Shader compilation failed\n");
    const size_t source = text.find("first line\nsecond line\n");
    const size_t failed = text.find("-------- failed compiling:\n");
    const size_t title = text.find("fragment evaluation shader\n");
    EXPECT_NE(header, std::string::npos) << text;
    EXPECT_LT(header, source) << text;
    EXPECT_LT(source, failed) << text;
    EXPECT_LT(failed, title) << text;

    GLuint good = api().CreateShader(gl::kVertexShaderStage, kVertexSource);
    EXPECT_TRUE(api().CheckShader(good));
    api().DeleteShader(good);
}

TEST_F(ApiGLESResourceTest, DriverLogsAreReadWithinTheirReportedLength)
{
    GLCallRecorder gl(api());
    auto realShaderiv = GLCallRecorder::Original<&ApiGLES::glGetShaderiv>();
    GLint reportedLength = 0;
    gl.Replace<&ApiGLES::glGetShaderiv>([&](GLuint s, GLenum p, GLint* v) {
        realShaderiv(s, p, v);
        if (p == GL_INFO_LOG_LENGTH)
            *v = reportedLength;
    });

    // An empty log.
    {
        ConsoleCapture console;
        GLuint shader = api().CreateShader(gl::kVertexShaderStage, "not a shader");
        EXPECT_FALSE(api().CheckShader(shader));
        EXPECT_NE(console.Text().find("GLSL compilation failed, no infolog provided"), std::string::npos);
        EXPECT_EQ(console.Text().find("-------- Shader compilation failed"), std::string::npos);
    }
    // 100,000 characters, no terminating zero, and a written length beyond what was asked.
    reportedLength = 100000;
    gl.Replace<&ApiGLES::glGetShaderInfoLog>([](GLuint, GLsizei size, GLsizei* written, GLchar* log) {
        memset(log, 'x', (size_t)size);
        *written = size + 50;
    });
    {
        ConsoleCapture console;
        GLuint shader = api().CreateShader(gl::kVertexShaderStage, "not a shader");
        EXPECT_FALSE(api().CheckShader(shader));
        EXPECT_NE(console.Text().find(std::string(1023, 'x')), std::string::npos);
    }
    // A link log the same way.
    auto realProgramiv = GLCallRecorder::Original<&ApiGLES::glGetProgramiv>();
    gl.Replace<&ApiGLES::glGetProgramiv>([&](GLuint prog, GLenum p, GLint* v) {
        realProgramiv(prog, p, v);
        if (p == GL_INFO_LOG_LENGTH)
            *v = reportedLength;
    });
    gl.Replace<&ApiGLES::glGetProgramInfoLog>([](GLuint, GLsizei size, GLsizei* written, GLchar* log) {
        memset(log, 'y', (size_t)size);
        *written = -3;
    });
    {
        ConsoleCapture console;
        GLuint program = api().CreateProgram();
        api().LinkProgram(program);
        EXPECT_FALSE(api().CheckProgram(program));
        EXPECT_NE(console.Text().find("-------- GLSL link failed, no info log provided."), std::string::npos)
            << "a negative written length leaves nothing";
    }
    // A null driver string.
    gl.Replace<&ApiGLES::glGetString>([](GLenum) -> const GLubyte* { return nullptr; });
    EXPECT_EQ(api().GetDriverString(gl::kDriverQueryVendor), "");
    EXPECT_EQ(api().GetDriverString((gl::DriverQuery)9), "");
}

TEST_F(ApiGLESResourceTest, AFailedLinkLogsUnbindsAndDeletesTheProgram)
{
    GLuint vertex = api().CreateShader(gl::kVertexShaderStage, kVertexSource);
    GLuint fragment = api().CreateShader(gl::kFragmentShaderStage, kFragmentSource);
    ASSERT_TRUE(api().CheckShader(vertex));
    ASSERT_TRUE(api().CheckShader(fragment));
    GLuint program = api().CreateGraphicsProgram(vertex, 0, 0, 0, fragment);
    api().LinkProgram(program);
    ASSERT_TRUE(api().CheckProgram(program));
    api().BindProgram(program);
    api().DeleteProgram(program);
    EXPECT_EQ(api().boundProgram, 0u);
    EXPECT_EQ(program, gl::kInvalidName);

    // Vertex stage only: ES cannot link it.
    GLuint broken = api().CreateGraphicsProgram(vertex, 0, 0, 0, 0);
    const GLuint name = broken;
    api().LinkProgram(broken);
    api().BindProgram(broken);
    GLCallRecorder gl(api());
    ConsoleCapture console;
    EXPECT_FALSE(api().CheckProgram(broken));
    const std::string text = console.Text();
    EXPECT_TRUE(text.find("-------- GLSL link error: ") != std::string::npos ||
                text.find("-------- GLSL link failed, no info log provided.") != std::string::npos)
        << text;
    EXPECT_EQ(broken, gl::kInvalidName);
    EXPECT_EQ(api().boundProgram, 0u);
    EXPECT_TRUE(gl.InOrder({GLCallText("glUseProgram", 0), GLCallText("glDeleteProgram", name)}));
    api().DeleteShader(vertex);
    api().DeleteShader(fragment);
}

// [SECTION] Framebuffers
TEST_F(ApiGLESResourceTest, BlitsCopyScaleAndResolveAndRestoreTheBindings)
{
    const uint32_t red = 0xFF0000FF, blue = 0xFFFF0000;
    GLuint srcTexture = 0, dstTexture = 0, bigTexture = 0;
    GLuint src = MakeColorTarget(2, 1, {red, blue}, &srcTexture);
    GLuint dst = MakeColorTarget(2, 1, {}, &dstTexture);
    GLuint big = MakeColorTarget(8, 1, {}, &bigTexture);
    GLuint other = api().CreateFramebuffer();
    api().BindFramebuffer(gl::kDrawFramebuffer, other);
    api().BindFramebuffer(gl::kReadFramebuffer, 0);

    GLCallRecorder gl(api());
    api().BlitFramebuffer(src, gl::kReadColor0, dst, 0, 0, 0, 2, 1, 0, 0, 2, 1, gl::kFramebufferColor);
    EXPECT_EQ(ReadPixels(dst, 2, 1), (std::vector<uint32_t>{red, blue}));
    EXPECT_EQ(gl.Calls()[(size_t)gl.Find(GLCallText("glBlitFramebuffer", 0, 0, 2, 1, 0, 0, 2, 1, GL_COLOR_BUFFER_BIT,
                                                    GL_NEAREST))]
                  .args.size(),
              10u);
    EXPECT_EQ(api().GetFramebufferBinding(gl::kDrawFramebuffer), other);
    EXPECT_EQ(api().GetFramebufferBinding(gl::kReadFramebuffer), 0u);

    // Scaled from one sample: linear, so the middle of the stretched pair mixes red and blue.
    gl.Clear();
    api().BlitFramebuffer(src, gl::kReadColor0, big, 0, 0, 0, 2, 1, 0, 0, 8, 1, gl::kFramebufferColor);
    EXPECT_GE(gl.Find(GLCallText("glBlitFramebuffer", 0, 0, 2, 1, 0, 0, 8, 1, GL_COLOR_BUFFER_BIT, GL_LINEAR)), 0);
    const std::vector<uint32_t> stretched = ReadPixels(big, 8, 1);
    EXPECT_EQ(stretched.front(), red);
    EXPECT_EQ(stretched.back(), blue);
    const uint32_t middle = stretched[3];
    EXPECT_GT(middle & 0xFF, 0u);
    EXPECT_GT((middle >> 16) & 0xFF, 0u) << std::hex << middle;

    // Four samples, scaled: resolved at the source's size, then stretched.
    GLuint samples = api().CreateRenderbuffer(4, gl::kTexFormatRGBA8, 2, 1);
    GLuint msaa = api().CreateFramebuffer();
    api().BindFramebuffer(gl::kDrawFramebuffer, msaa);
    api().glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, samples);
    ASSERT_TRUE(api().CheckFramebuffer(msaa, true));
    api().Clear(GL_COLOR_BUFFER_BIT, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    api().BindFramebuffer(gl::kDrawFramebuffer, other);
    GLint readBufferBefore = 0;
    api().glGetIntegerv(GL_READ_BUFFER, &readBufferBefore);
    gl.Clear();
    api().BlitFramebuffer(msaa, gl::kReadColor0, big, dst, 0, 0, 2, 1, 0, 0, 8, 1, gl::kFramebufferColor);
    EXPECT_TRUE(gl.InOrder({GLCallText("glBindFramebuffer", GL_DRAW_FRAMEBUFFER, dst),
                            GLCallText("glBlitFramebuffer", 0, 0, 2, 1, 0, 0, 2, 1, GL_COLOR_BUFFER_BIT, GL_NEAREST),
                            GLCallText("glBindFramebuffer", GL_READ_FRAMEBUFFER, dst),
                            GLCallText("glBindFramebuffer", GL_DRAW_FRAMEBUFFER, big),
                            GLCallText("glBlitFramebuffer", 0, 0, 2, 1, 0, 0, 8, 1, GL_COLOR_BUFFER_BIT, GL_LINEAR)}))
        << ::testing::PrintToString(gl.Texts());
    EXPECT_EQ(ReadPixels(big, 8, 1), std::vector<uint32_t>(8, 0xFF00FF00u));
    EXPECT_EQ(api().glGetError(), (GLenum)GL_NO_ERROR);
    GLint draw = -1, read = -1, readBuffer = 0;
    api().glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    api().glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    api().glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    EXPECT_EQ((GLuint)draw, other);
    EXPECT_EQ(read, 0);
    EXPECT_EQ(readBuffer, readBufferBefore);

    // The short form blits the whole size.
    gl.Clear();
    api().BlitFramebuffer(src, gl::kReadColor0, dst, 2, 1, gl::kFramebufferColor);
    EXPECT_EQ(gl.Count("glBlitFramebuffer"), 1);

    api().DeleteRenderbuffer(samples);
    for (GLuint* fbo : {&src, &dst, &big, &other, &msaa})
        api().DeleteFramebuffer(*fbo, 0);
    for (GLuint* texture : {&srcTexture, &dstTexture, &bigTexture})
        api().DeleteTexture(*texture);
}

// [SECTION] Textures
TEST(ApiGLESTextureLevels, TheMipChainStopsAtTheSmallestEdgeOfTheFormat)
{
    struct Case
    {
        const char* what;
        gl::TexFormat format;
        uint32_t flags;
        TextureDimension dimension;
        int mipCount, depth, expected;
    } cases[] = {
        {"PVRTC 2-bit: 16", 39, gl::kFormatCompressed, kTexDim2D, 9, 1, 5},
        {"PVRTC 2-bit sRGB alpha: 16", 44, gl::kFormatCompressed, kTexDim2D, 9, 1, 5},
        {"PVRTC 4-bit on 2D: 8", 41, gl::kFormatCompressed, kTexDim2D, 9, 1, 6},
        {"PVRTC 4-bit on cube maps: 16", 45, gl::kFormatCompressed, kTexDimCUBE, 9, 1, 5},
        {"4x4 blocks: 4", 51, gl::kFormatCompressed | gl::kFormatBlock4x4, kTexDim2D, 9, 1, 7},
        {"others: 1", 3, gl::kFormatImmutable, kTexDim2D, 9, 1, 9},
        {"a chain shorter than the smallest edge", 39, gl::kFormatCompressed, kTexDim2D, 3, 1, 1},
        {"one level", 39, gl::kFormatCompressed, kTexDim2D, 1, 1, 1},
        {"no levels", 3, 0, kTexDim2D, 0, 1, 0},
        {"3D blocks stop at the edge, not the depth", 51, gl::kFormatBlock4x4, kTexDim3D, 9, 16, 7},
        {"a 4x4x16 volume keeps its 5 levels", 3, gl::kFormatImmutable, kTexDim3D, 5, 16, 5},
        {"a 4x4x4 volume keeps its 3 levels", 3, 0, kTexDim3D, 3, 4, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ApiGLES::TextureLevelCount(c.format, c.flags, c.dimension, c.mipCount, c.depth), c.expected);
    }
}

TEST_F(ApiGLESResourceTest, TexturesAllocateImmutableStorageWhereTheFormatSaysSo)
{
    GLCallRecorder gl(api());
    GLuint texture = api().CreateTexture(kTexDim2D, gl::kTexFormatRGBA8, 4, 1, 8, 8, 1);
    EXPECT_EQ(gl.Find(GLCallText("glTexStorage2D", GL_TEXTURE_2D, 4, GL_RGBA8, 8, 8)) >= 0, true)
        << ::testing::PrintToString(gl.Texts());
    EXPECT_EQ(gl.Count("glTexImage2D"), 0);
    GLint immutable = 0;
    api().BindTexture(0, texture, kTexDim2D);
    api().glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
    EXPECT_EQ(immutable, GL_TRUE);
    api().BindTexture(0, 0, kTexDim2D);
    gl.Clear();
    EXPECT_EQ(api().CreateTexture(texture, kTexDim2D, gl::kTexFormatRGBA8, 4, 1, 8, 8, 1), 4)
        << "an immutable texture is left as it is";
    EXPECT_EQ(gl.Count("glTexStorage2D"), 0);
    EXPECT_EQ(gl.Count("glTexParameteri"), 0);
    EXPECT_EQ(api().textureBinding[0], 0u) << "the active unit's texture is bound again";
    api().DeleteTexture(texture);

    // ETC2 in 4x4 blocks: the immutable chain stops at 4 texels unless the full chain is asked for.
    GetGraphicsCaps().gles.texStorageFullMipChain = false;
    gl.Clear();
    texture = api().CreateTexture(kTexDim2D, gl::kTexFormatRGB_ETC2, 7, 1, 64, 64, 1);
    EXPECT_GE(gl.Find(GLCallText("glTexStorage2D", GL_TEXTURE_2D, 5, GL_COMPRESSED_RGB8_ETC2, 64, 64)), 0)
        << ::testing::PrintToString(gl.Texts());
    EXPECT_GE(gl.Find(GLCallText("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 4)), 0);
    api().DeleteTexture(texture);

    // Without texture storage: level 0, then the mip chain generated.
    GetGraphicsCaps().gles.hasTextureStorage = false;
    session->Reinitialise();
    gl.Clear();
    texture = api().CreateTexture(kTexDim2D, gl::kTexFormatRGBA8, 4, 1, 8, 8, 1);
    EXPECT_EQ(gl.Count("glTexStorage2D"), 0);
    EXPECT_GE(gl.Find(GLCallText("glTexImage2D", GL_TEXTURE_2D, 0, GL_RGBA8, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, 0)),
              0);
    EXPECT_EQ(gl.Count("glGenerateMipmap"), 1);
    EXPECT_EQ(api().glGetError(), (GLenum)GL_NO_ERROR);
    api().DeleteTexture(texture);
}

TEST_F(ApiGLESResourceTest, DeletingATextureUnbindsItFromEveryUnit)
{
    GLuint texture = api().GenTexture(), kept = api().GenTexture();
    api().BindTexture(0, texture, kTexDim2D);
    api().BindTexture(3, kept, kTexDim2D);
    api().BindTexture(5, texture, kTexDim2D);
    api().BindTexture(7, texture, kTexDimCUBE);
    api().ActiveTextureUnit(2);
    GLCallRecorder gl(api());
    api().DeleteTexture(texture);
    EXPECT_EQ(texture, gl::kInvalidName);
    EXPECT_EQ(gl.Count("glBindTexture"), 3);
    EXPECT_GE(gl.Find(GLCallText("glBindTexture", GL_TEXTURE_CUBE_MAP, 0)), 0) << "with the unit's dimension";
    EXPECT_EQ(api().textureBinding[0], 0u);
    EXPECT_EQ(api().textureBinding[3], kept);
    EXPECT_EQ(api().textureBinding[5], 0u);
    EXPECT_EQ(api().activeTextureUnit, 2u);
    GLint active = 0;
    api().glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE2);
    api().DeleteTexture(kept);
}

TEST_F(ApiGLESResourceTest, SparseTexturesMustBeWholePages)
{
    GLCallRecorder gl(api());
    gl.Replace<&ApiGLES::glGetInternalformativ>([](GLenum, GLenum, GLenum name, GLsizei, GLint* value) {
        *value = name == GL_VIRTUAL_PAGE_SIZE_X_ARB ? 128 : 64;
    });
    ConsoleCapture console;
    EXPECT_EQ(api().CreateSparseTexture(kTexDim2D, gl::kTexFormatRGBA8, 1, 200, 128), 0u);
    EXPECT_NE(console.Text().find("Sparse textures on OpenGL must be multiple of tile size. Tile size for this format "
                                  "is 128x64; trying to create texture of size 200x128"),
              std::string::npos)
        << console.Text();
    EXPECT_EQ(gl.Count("glGenTextures"), 0);
}

TEST_F(ApiGLESResourceTest, SamplersAndSwizzlesReachTheTexture)
{
    GLuint sampler = api().CreateSampler(1, 1, 0);
    api().BindSampler(4, sampler);
    GLint value = 0;
    GLCallRecorder gl(api());
    api().DeleteSampler(sampler);
    EXPECT_EQ(sampler, gl::kInvalidName);
    ASSERT_EQ(gl.Calls().size(), 2u);
    EXPECT_EQ(gl.Calls()[0].Text(), GLCallText("glBindSampler", 4, 0));
    EXPECT_STREQ(gl.Calls()[1].name, "glDeleteSamplers");
    EXPECT_EQ(api().samplerBinding[4], 0u);

    GLuint texture = api().CreateTexture(kTexDim2D, gl::kTexFormatR8, 1, 1, 4, 4, 1);
    api().TextureSwizzle(texture, kTexDim2D, gl::kSwizzle000R);
    api().BindTexture(0, texture, kTexDim2D);
    api().glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, &value);
    EXPECT_EQ(value, GL_RED);
    api().TextureSampler(texture, kTexDim2D, 1, 1, 4, 0.0f, false, 2, -1);
    api().glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
    EXPECT_EQ(value, GL_CLAMP_TO_EDGE);
    api().glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
    EXPECT_EQ(value, GL_LINEAR);
    EXPECT_EQ(api().glGetError(), (GLenum)GL_NO_ERROR);
    api().DeleteTexture(texture);
}
}
