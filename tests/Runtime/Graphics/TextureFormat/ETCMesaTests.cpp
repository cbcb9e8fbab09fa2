// A second opinion on the ETC2 decoder: Mesa's OpenGL ES 3 decodes the same blocks on the
// surfaceless context; a shader fetches every texel unfiltered into an RGBA8 target that is read
// back and compared byte for byte.

#include "Platform/EAGL/EAGL.h"
#include "Runtime/Graphics/TextureFormat/TextureDecompression.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace etcmesatest
{
const char* const kVertexShader = R"(#version 300 es
void main()
{
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    gl_Position = vec4(p, 0.0, 1.0);
}
)";
const char* const kFragmentShader = R"(#version 300 es
precision highp float;
uniform highp sampler2D tex;
out vec4 colour;
void main() { colour = texelFetch(tex, ivec2(gl_FragCoord.xy), 0); }
)";

GLuint CompileShader(GLenum kind, const char* text)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    EXPECT_TRUE(ok);
    return shader;
}

class ETCAgainstMesa : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string reason;
        if (!EAGLIsAvailable(&reason))
            GTEST_SKIP() << "no OpenGL ES on this machine: " << reason;
        m_Context = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3);
        ASSERT_NE(m_Context, nullptr);
        ASSERT_TRUE(EAGLContext::SetCurrentContext(m_Context));
        m_Program = glCreateProgram();
        const GLuint vs = CompileShader(GL_VERTEX_SHADER, kVertexShader);
        const GLuint fs = CompileShader(GL_FRAGMENT_SHADER, kFragmentShader);
        glAttachShader(m_Program, vs);
        glAttachShader(m_Program, fs);
        glLinkProgram(m_Program);
        GLint ok = 0;
        glGetProgramiv(m_Program, GL_LINK_STATUS, &ok);
        ASSERT_TRUE(ok);
        glDeleteShader(vs);
        glDeleteShader(fs);
    }
    void TearDown() override
    {
        if (!m_Context)
            return;
        glDeleteProgram(m_Program);
        EAGLContext::SetCurrentContext(nullptr);
        m_Context->Release();
    }

    // Mesa's pixels of the blocks, row-major RGBA bytes.
    std::vector<uint8_t> MesaDecode(GLenum internalFormat, const std::vector<uint8_t>& blocks, int w, int h)
    {
        GLuint textures[2], framebuffer, vao;
        glGenTextures(2, textures);
        glBindTexture(GL_TEXTURE_2D, textures[0]);
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, internalFormat, w, h, 0, GLsizei(blocks.size()), blocks.data());
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, textures[1]);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, w, h);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[1], 0);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, w, h);
        glUseProgram(m_Program);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, textures[0]);
        glUniform1i(glGetUniformLocation(m_Program, "tex"), 0);
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        std::vector<uint8_t> pixels(size_t(w) * h * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        glDeleteVertexArrays(1, &vao);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(2, textures);
        return pixels;
    }

    EAGLContext* m_Context = nullptr;
    GLuint m_Program = 0;
};

// Random blocks reach every mode: individual, differential and the T, H and planar overflows.
std::vector<uint8_t> RandomBlocks(size_t bytes, uint64_t seed)
{
    std::vector<uint8_t> out(bytes);
    uint64_t s = seed;
    for (uint8_t& b : out)
    {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        b = uint8_t(s >> 24);
    }
    return out;
}

TEST_F(ETCAgainstMesa, RandomBlocksDecodeAsMesaDecodesThem)
{
    struct Case
    {
        TextureFormat format;
        GLenum glFormat;
        int blockBytes;
    } cases[] = {
        {kTexFormatETC2RGB, GL_COMPRESSED_RGB8_ETC2, 8},
        {kTexFormatETC2RGBA1, GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 8},
        {kTexFormatETC2RGBA8, GL_COMPRESSED_RGBA8_ETC2_EAC, 16},
    };
    const int w = 64, h = 64;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        const std::vector<uint8_t> blocks = RandomBlocks(size_t(w / 4) * (h / 4) * size_t(c.blockBytes), 0x1234567u + c.format);
        std::vector<uint8_t> ours(size_t(w) * h * 4);
        ASSERT_TRUE(DecompressNativeTextureFormat(c.format, w, h, blocks.data(), w, h, ours.data()));
        const std::vector<uint8_t> mesa = MesaDecode(c.glFormat, blocks, w, h);
        size_t differing = 0, first = ours.size();
        for (size_t i = 0; i < ours.size(); ++i)
            if (ours[i] != mesa[i])
            {
                ++differing;
                first = std::min(first, i);
            }
        EXPECT_EQ(differing, 0u) << "first at pixel " << (first / 4) % w << "," << (first / 4) / w << " channel "
                                 << first % 4 << ": ours " << int(ours[first < ours.size() ? first : 0])
                                 << ", Mesa " << int(mesa[first < ours.size() ? first : 0]);
    }
}
TEST_F(ETCAgainstMesa, ETC1BlocksDecodeAsMesasETC1Decoder)
{
    // Mesa's own ETC1 path where the context offers it, else ETC1 as the ETC2 subset it is.
    const bool etc1 = m_Context->HasExtension("GL_OES_compressed_ETC1_RGB8_texture");
    RecordProperty("etc1Path", etc1 ? "extension" : "etc2");
    const GLenum glFormat = etc1 ? 0x8D64 /* ETC1_RGB8_OES */ : GLenum(GL_COMPRESSED_RGB8_ETC2);
    const int w = 64, h = 64;
    std::vector<uint8_t> blocks = RandomBlocks(size_t(w / 4) * (h / 4) * 8, 0xE7C1u);
    // Valid ETC1 only: a differential block whose second colour leaves 0..31 becomes individual.
    for (size_t i = 0; i < blocks.size(); i += 8)
    {
        const uint8_t* b = &blocks[i];
        auto overflows = [](int base5, int delta3) {
            const int v = base5 + (delta3 >= 4 ? delta3 - 8 : delta3);
            return v < 0 || v > 31;
        };
        if ((b[3] & 2) && (overflows(b[0] >> 3, b[0] & 7) || overflows(b[1] >> 3, b[1] & 7) ||
                           overflows(b[2] >> 3, b[2] & 7)))
            blocks[i + 3] &= uint8_t(~2u);
    }
    std::vector<uint8_t> ours(size_t(w) * h * 4);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatETC1RGB, w, h, blocks.data(), w, h, ours.data()));
    EXPECT_EQ(ours, MesaDecode(glFormat, blocks, w, h)) << (etc1 ? "ETC1 extension" : "ETC2 subset");
}
} // namespace etcmesatest
