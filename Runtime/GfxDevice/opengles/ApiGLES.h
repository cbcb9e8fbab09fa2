#pragma once
// ApiGLES: the only place the OpenGL ES back end calls the driver. It holds the table of GL entry
// points, resolved by name once per device, and a cache of the GL binding and enable state that
// drops calls which would change nothing. Every GL call goes through the table, so a test may put
// a wrapper in any slot.
//
// The cache is trusted only while cacheValid is true; Invalidate resends a known state and makes it
// valid again. Any GL call made around this class must be followed by an Invalidate.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/ApiFunctionsGLES.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Threads/Thread.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class EAGLContext;
class GfxContextGLES;

namespace gl
{
// The handle value meaning "no object" (and "unknown" in the cache).
constexpr GLuint kInvalidName = 0xFFFFFFFFu;

enum TextureSwizzleFunc : int32_t
{
    kSwizzle000One = 0, kSwizzleR00One, kSwizzleRG0One, kSwizzleRGBOne, kSwizzleRGBA, kSwizzleBGROne, kSwizzleBGRA,
    kSwizzle000R, kSwizzleARGB, kTextureSwizzleFuncCount,
};

struct FramebufferInfo
{
    GLint redBits, greenBits, blueBits, alphaBits, depthBits, stencilBits, samples, sampleBuffers, coverageSamples,
        coverageBuffers;
};

// Resolves one entry-point name; null when unknown.
typedef void* (*ProcResolver)(const char* name);
}

// Inert: GL debug output is never switched on.
class DebugGLES
{
};

class ApiGLES
{
public:
    enum
    {
        kMaxTextureUnits = 32,
        kMaxVertexAttribs = 11,
        kMaxUniformBufferBindings = 64,
        kMaxTransformFeedbackBufferBindings = 4,
        kMaxShaderStorageBufferBindings = 24,
        kMaxAtomicCounterBufferBindings = 8,
    };

    ApiGLES();
    ~ApiGLES();
    ApiGLES(const ApiGLES&) = delete;
    ApiGLES& operator=(const ApiGLES&) = delete;

    // Makes this the active API, loads the entry points and builds the translation tables for the
    // caps. Returns the core entry points that could not be resolved (empty when all were).
    std::vector<std::string> Init(const GfxContextGLES& context, GfxDeviceLevelGL& level,
                                  gl::ProcResolver resolver = nullptr);
    // Fills the entry-point table; returns the core names left unresolved.
    std::vector<std::string> Load(GfxDeviceLevelGL level, gl::ProcResolver resolver = nullptr);
    // Resends a known GL state and makes the cache valid.
    void Invalidate(const GfxContextGLES& context);

    // [SECTION] Queries
    GLint QueryCap(GLenum cap) const;
    bool QueryExtension(const char* name) const;
    std::string GetExtensionString() const;
    std::string GetDriverString(gl::DriverQuery query) const;
    gl::FramebufferInfo GetFramebufferInfo() const;
    GLuint GetFramebufferBinding(gl::FramebufferTarget target) const;

    // [SECTION] Drawing
    void DrawArrays(GfxPrimitiveType topology, GLint first, GLsizei count, GLsizei instances);
    // Indices are always 16-bit.
    void DrawElements(GfxPrimitiveType topology, const void* indices, GLsizei count, GLint baseVertex,
                      GLsizei instances);
    void DrawCapture(GfxPrimitiveType topology, GLsizei count);
    void DrawIndirect(GfxPrimitiveType topology, intptr_t offset);
    void Clear(GLbitfield mask, const ColorRGBAf& color, float depth, int stencil);
    void Submit(gl::SubmitMode mode);

    // [SECTION] Shaders and programs
    GLuint CreateShader(gl::ShaderStage stage, const char* source);
    // True when the shader compiled; otherwise logs (when asked), deletes it and sets it to -1.
    bool CheckShader(GLuint& shader, bool reportErrors = true);
    void DeleteShader(GLuint& shader);
    GLuint CreateProgram();
    GLuint CreateGraphicsProgram(GLuint vertex, GLuint control, GLuint evaluation, GLuint geometry, GLuint fragment);
    GLuint CreateComputeProgram(GLuint compute);
    void LinkProgram(GLuint program);
    // True when the program linked; otherwise logs, unbinds and deletes it and sets it to -1.
    bool CheckProgram(GLuint& program);
    void BindProgram(GLuint program, bool hasTessellation = false);
    void DeleteProgram(GLuint& program);

    // [SECTION] Framebuffers and renderbuffers
    GLuint CreateFramebuffer();
    void BindFramebuffer(gl::FramebufferTarget target, GLuint framebuffer);
    bool CheckFramebuffer(GLuint framebuffer, bool report);
    void DeleteFramebuffer(GLuint& framebuffer, GLuint fallback);
    void BindFramebufferDrawBuffers(GLuint framebuffer, GLsizei count, const GLenum* buffers);
    // Copies a rectangle between framebuffers; a scaled blit from a multisampled source without the
    // scaled-resolve extension goes through `resolve` in two steps. Restores the bindings.
    void BlitFramebuffer(GLuint src, gl::FramebufferRead read, GLuint dst, GLuint resolve, GLint srcX, GLint srcY,
                         GLsizei srcW, GLsizei srcH, GLint dstX, GLint dstY, GLsizei dstW, GLsizei dstH,
                         gl::FramebufferMask mask);
    void BlitFramebuffer(GLuint src, gl::FramebufferRead read, GLuint dst, GLsizei width, GLsizei height,
                         gl::FramebufferMask mask);
    GLuint CreateRenderbuffer(int samples, gl::TexFormat format, GLsizei width, GLsizei height);
    void DeleteRenderbuffer(GLuint& renderbuffer);

    // [SECTION] Textures and samplers
    void ActiveTextureUnit(int unit);
    void BindTexture(int unit, GLuint texture, TextureDimension dimension);
    void BindTexture(GLuint texture, TextureDimension dimension);
    GLuint GenTexture();
    // Generates a name and allocates it; returns the name.
    GLuint CreateTexture(TextureDimension dimension, gl::TexFormat format, int mipCount, int depth, int width,
                         int height, int layers);
    // Allocates storage for an existing name; returns the number of levels allocated.
    int CreateTexture(GLuint texture, TextureDimension dimension, gl::TexFormat format, int mipCount, int depth,
                      int width, int height, int layers);
    // The levels CreateTexture allocates: the mip chain stops at the smallest edge the format allows.
    static int TextureLevelCount(gl::TexFormat format, uint32_t formatFlags, TextureDimension dimension, int mipCount,
                                 int depth);
    // 0 (with an error) when the size is not a multiple of the format's page size.
    GLuint CreateSparseTexture(TextureDimension dimension, gl::TexFormat format, int mipCount, int width, int height);
    void CommitSparseTexturePages(GLuint texture, TextureDimension dimension, int level, int x, int y, int width,
                                  int height, bool commit);
    void DeleteTexture(GLuint& texture);
    void TextureSampler(GLuint texture, TextureDimension dimension, TextureFilterMode filter, TextureWrapMode wrap,
                        int aniso, float lodBias, bool hasMips, int shadowMode, int srgbDecode);
    void TextureSwizzle(GLuint texture, TextureDimension dimension, gl::TextureSwizzleFunc swizzle);
    // Level uploads; cubeFace 0..5 for cube maps, -1 otherwise. The active unit's binding is kept.
    void TextureImage(GLuint texture, TextureDimension dimension, int cubeFace, gl::TexFormat format, int level,
                      int width, int height, int depth, GLsizei imageSize, const void* data);
    void TextureSubImage(GLuint texture, TextureDimension dimension, int cubeFace, gl::TexFormat format, int level,
                         int x, int y, int z, int width, int height, int depth, GLsizei imageSize, const void* data);
    void GenerateMipmap(GLuint texture, TextureDimension dimension);
    GLuint CreateSampler(TextureFilterMode filter, TextureWrapMode wrap, int aniso);
    void DeleteSampler(GLuint& sampler);
    void BindSampler(int unit, GLuint sampler);

    // [SECTION] Buffers
    // Binds for an upload; returns the GL target used.
    GLenum BindMemoryBuffer(GLuint buffer, gl::BufferTarget target);
    void UnbindMemoryBuffer(gl::BufferTarget target);
    void BindElementArrayBuffer(GLuint buffer);
    void BindDrawIndirectBuffer(GLuint buffer);
    void BindUniformBuffer(int index, GLuint buffer);
    void BindTransformFeedbackBuffer(int index, GLuint buffer);
    void BindShaderStorageBuffer(int index, GLuint buffer);
    void BindAtomicCounterBuffer(int index, GLuint buffer);
    GLuint CreateBuffer(gl::BufferTarget target, GLsizeiptr size, const void* data, GLenum usage);
    void DeleteBuffer(GLuint& buffer);
    void RecreateBuffer(GLuint buffer, gl::BufferTarget target, GLsizeiptr size, const void* data, GLenum usage);
    void UploadBufferSubData(GLuint buffer, gl::BufferTarget target, GLintptr offset, GLsizeiptr size,
                             const void* data);
    void* MapBuffer(GLuint buffer, gl::BufferTarget target, GLintptr offset, GLsizeiptr length, GLbitfield access);
    void UnmapBuffer(GLuint buffer, gl::BufferTarget target);
    void FlushBuffer(GLuint buffer, gl::BufferTarget target, GLintptr offset, GLsizeiptr length);
    void CopyBufferSubData(GLuint src, GLuint dst, GLintptr srcOffset, GLintptr dstOffset, GLsizeiptr size);
    void ClearBuffer(GLuint buffer, gl::BufferTarget target);
    void ClearBufferSubData(GLuint buffer, gl::BufferTarget target, GLintptr offset, GLsizeiptr size);

    // [SECTION] Vertex input
    GLuint CreateVertexArray();
    void DeleteVertexArray(GLuint& vertexArray);
    void BindVertexArray(GLuint vertexArray);
    bool IsVertexArray(GLuint vertexArray);
    // channelFormat: the engine's vertex channel format (gl::kVertexFormat*).
    void EnableVertexArrayAttrib(GLuint index, GLuint buffer, gl::VertexArrayAttribKind kind, GLint size,
                                 int channelFormat, GLsizei stride, const void* pointer);
    void DisableVertexArrayAttrib(GLuint index);
    void SetPatchVertices(int count);

    // [SECTION] Fixed-function state
    void Enable(gl::EnabledCap cap);
    void Disable(gl::EnabledCap cap);
    bool IsEnabled(gl::EnabledCap cap) const { return (enabledCaps >> cap) & 1; }
    void BindStencilState(const GfxStencilState* state, int ref);
    void SetPolygonMode(bool wireframe);
    void SetCullMode(CullMode mode);

    // [SECTION] Labels
    void DebugLabel(gl::ObjectType type, GLuint name, GLsizei length, const char* text);
    void GetDebugLabel(gl::ObjectType type, GLuint name, GLsizei bufferSize, GLsizei* length, char* text);

    // [SECTION] The entry-point table
#define KORVO_GLES_SLOT(ret, name, params) ret(*name) params = nullptr;
    KORVO_GLES_FUNCTIONS(KORVO_GLES_SLOT)
#undef KORVO_GLES_SLOT

    std::unique_ptr<TranslateGLES> translate;
    std::unique_ptr<DebugGLES> debug;

    // [SECTION] The state cache
    struct VertexAttrib
    {
        const void* pointer;
        GLsizei stride;
        GLuint buffer;
        uint32_t descriptor;
    };

    GLuint boundProgram = 0;
    bool boundProgramHasTessellation = false;
    GLuint framebufferBinding[gl::kFramebufferTargetCount] = {};
    GLuint bufferBinding[gl::kBufferTargetSingleCount] = {};
    GLuint uniformBufferBinding[kMaxUniformBufferBindings] = {};
    GLuint transformFeedbackBufferBinding[kMaxTransformFeedbackBufferBindings] = {};
    GLuint shaderStorageBufferBinding[kMaxShaderStorageBufferBindings] = {};
    GLuint atomicCounterBufferBinding[kMaxAtomicCounterBufferBindings] = {};
    GLuint boundVertexArray = 0;
    VertexAttrib vertexAttribs[kMaxVertexAttribs] = {};
    GLuint defaultVertexArray = 0;
    uint32_t enabledVertexAttribMask = 0;
    CullMode cullMode = kCullBack;
    int32_t patchVertices = -1;
    const GfxStencilState* stencilState = nullptr;
    int32_t stencilRef = -1;
    uint64_t enabledCaps = 0;
    bool wireframe = false;
    GLuint activeTextureUnit = 0;
    GLuint textureBinding[kMaxTextureUnits] = {};
    TextureDimension textureDimension[kMaxTextureUnits] = {};
    GLuint samplerBinding[kMaxTextureUnits] = {};
    EAGLContext* currentContext = nullptr;
    ThreadId ownerThread{};
    bool cacheValid = false;

private:
    void BindBuffer(gl::BufferTarget target, GLuint buffer);
    void BindIndexedBuffer(gl::BufferTarget target, GLuint* cache, int count, int index, GLuint buffer);
    void ApplyStencilFace(GLenum face, const GfxStencilFace& state, int ref, uint8_t readMask);
    GLuint ActiveTexture() const { return textureBinding[activeTextureUnit % kMaxTextureUnits]; }
    TextureDimension ActiveDimension() const { return textureDimension[activeTextureUnit % kMaxTextureUnits]; }
};

// The active API.
extern ApiGLES* gGL;
