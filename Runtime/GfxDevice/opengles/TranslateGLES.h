#pragma once
// Engine enums and formats to GL values, built once per device after capability detection.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/IncludesGLES.h"

#include <cstdint>

struct GraphicsCaps;

// 1 ES 2.0, 2 ES 3.0, 3 ES 3.1, 4 ES 3.1 with the extension pack, 6..13 desktop GL 3.2..4.5.
enum GfxDeviceLevelGL : int32_t
{
    kGfxLevelUninitialized = 0,
    kGfxLevelES2 = 1,
    kGfxLevelES3 = 2,
    kGfxLevelES31 = 3,
    kGfxLevelES31AEP = 4,
    kGfxLevelCore32 = 6,
    kGfxLevelCore33 = 7,
    kGfxLevelCore40 = 8,
    kGfxLevelCore41 = 9,
    kGfxLevelCore42 = 10,
    kGfxLevelCore43 = 11,
    kGfxLevelCore44 = 12,
    kGfxLevelCore45 = 13,
};

inline bool IsGfxLevelES2(int level) { return level == kGfxLevelES2; }
inline bool IsGfxLevelES(int level) { return level >= kGfxLevelES2 && level <= kGfxLevelES31AEP; }
inline bool IsGfxLevelES3(int level) { return level >= kGfxLevelES3 && level <= kGfxLevelES31AEP; }
inline bool IsGfxLevelCore(int level) { return level >= kGfxLevelCore32 && level <= kGfxLevelCore45; }

namespace gl
{
// The value a translation gives for an input with no GL form.
constexpr GLenum kInvalidValue = 0xBEEFBEEF;

enum BufferTarget : int32_t
{
    kElementArrayBuffer = 0,
    kArrayBuffer,
    kCopyWriteBuffer,
    kCopyReadBuffer,
    kPixelPackBuffer,
    kPixelUnpackBuffer,
    kDispatchIndirectBuffer,
    kDrawIndirectBuffer,
    kParameterBuffer,
    kQueryBuffer,
    kBufferTargetSingleCount, // targets with one binding each
    kUniformBuffer = kBufferTargetSingleCount,
    kTransformFeedbackBuffer,
    kShaderStorageBuffer,
    kAtomicCounterBuffer,
    kBufferTargetCount,
};

enum EnabledCap : int32_t
{
    kBlend = 0, kColorLogicOp, kCullFace, kDebugOutput, kDebugOutputSynchronous, kDepthClamp, kDepthTest, kDither,
    kFramebufferSRGB, kLineSmooth, kMultisample, kPolygonOffsetFill, kPolygonOffsetLine, kPolygonOffsetPoint,
    kPolygonSmooth, kPrimitiveRestart, kPrimitiveRestartFixedIndex, kRasterizerDiscard, kSampleAlphaToCoverage,
    kSampleAlphaToOne, kSampleCoverage, kSampleShading, kSampleMask, kScissorTest, kStencilTest,
    kTextureCubeMapSeamless, kProgramPointSize, kEnabledCapCount,
};

enum FramebufferTarget : int32_t
{
    kDrawFramebuffer = 0,
    kReadFramebuffer = 1,
    kFramebufferTargetCount = 2,
};

enum FramebufferRead : int32_t
{
    kReadNone = 0,
    kReadInvalid = 1,
    kReadBack = 2,
    kReadColor0 = 3, // .. kReadColor0 + 7
    kFramebufferReadCount = 11,
};

enum FramebufferMask : int32_t
{
    kFramebufferColor = 0,
    kFramebufferDepth,
    kFramebufferStencil,
    kFramebufferColorDepth,
    kFramebufferMaskCount,
};

enum ShaderStage : int32_t
{
    kVertexShaderStage = 0,
    kControlShaderStage,
    kEvalShaderStage,
    kGeometryShaderStage,
    kFragmentShaderStage,
    kComputeShaderStage,
    kShaderStageCount,
};

enum MemoryBarrierType : int32_t
{
    kBarrierVertexAttribArray = 0, kBarrierElementArray, kBarrierUniform, kBarrierTextureFetch,
    kBarrierShaderImageAccess, kBarrierCommand, kBarrierPixelBuffer, kBarrierTextureUpdate, kBarrierBufferUpdate,
    kBarrierFramebuffer, kBarrierTransformFeedback, kBarrierAtomicCounter, kBarrierShaderStorage,
    kMemoryBarrierTypeCount,
};

enum ObjectType : int32_t
{
    kBuffer = 0, kShader, kProgram, kVertexArray, kQuery, kProgramPipeline, kTransformFeedback, kSampler, kTexture,
    kRenderbuffer, kFramebuffer, kObjectTypeCount,
};

enum DriverQuery : int32_t
{
    kDriverQueryVendor = 0,
    kDriverQueryRenderer,
    kDriverQueryVersion,
    kDriverQueryShadingLanguage,
};

enum SubmitMode : int32_t
{
    kSubmitFlush = 0,
    kSubmitFinish = 1,
};

enum VertexArrayAttribKind : int32_t
{
    kVertexArrayAttribSNorm = 0, // plain
    kVertexArrayAttribNormalized = 1,
    kVertexArrayAttribInteger = 2,
    kVertexArrayAttribDouble = 3,
};

// Engine vertex channel formats: 0 float, 1 half, 2 unsigned byte, 3 signed byte, 4 unsigned int.
enum : int32_t
{
    kVertexFormatFloat = 0,
    kVertexFormatFloat16,
    kVertexFormatUNorm8,
    kVertexFormatSNorm8,
    kVertexFormatUInt32,
    kVertexFormatCount,
};

// Index into the format descriptor table.
typedef int32_t TexFormat;
enum : int32_t
{
    kTexFormatNone = 0,
    kTexFormatRGBA8 = 3,
    kTexFormatR8 = 12,
    kTexFormatDepth16 = 29,
    kTexFormatDepth24Stencil8 = 30,
    kTexFormatRGB_PVRTC2 = 39,
    kTexFormatRGB_PVRTC4 = 41,
    kTexFormatRGB_ETC2 = 51,
    kTexFormatRGBA_ASTC4x4 = 61,
    kTexFormatCount = 73,
};

// Render-texture map value of a format resolved by the device before translation.
constexpr TexFormat kTexFormatInvalid = -1;

enum FormatFlags : uint32_t
{
    kFormatCompressed = 1,
    kFormatBlock4x4 = 2,
    kFormatImmutable = 4,
    kFormatDepth = 8,
    kFormatStencil = 16,
    kFormatFloat32 = 32,
    kFormatFloat16 = 64,
    kFormatInteger = 128,
};

struct FormatDesc
{
    GLenum internalFormat;
    GLenum externalFormat;
    GLenum type;
    uint32_t flags;
    int32_t swizzle;
    uint32_t bytes;
};

// Format classification by the descriptor flags of the active API's table.
bool IsFormatDepthStencil(TexFormat format);
bool IsFormatIEEE754(TexFormat format);
bool IsFormatInteger(TexFormat format);
}

// The translation tables of one device; the capability-dependent entries follow the capability
// record the last Init was given.
class TranslateGLES
{
public:
    TranslateGLES();
    void Init(const GraphicsCaps& caps, GfxDeviceLevelGL level);

    const gl::FormatDesc& GetFormatDesc(gl::TexFormat format) const;
    const gl::FormatDesc& GetFormatDesc(TextureFormat format, TextureColorSpace colorSpace) const;
    const gl::FormatDesc& GetRenderFormatDesc(RenderTextureFormat format, TextureColorSpace colorSpace) const;

    // The descriptor entry of an engine format; the sRGB variant when colorSpace is not linear (0).
    // kTexFormatNone for a format without a GL form or outside the engine's range.
    gl::TexFormat GetFormat(TextureFormat format, TextureColorSpace colorSpace) const;
    gl::TexFormat GetRenderFormat(RenderTextureFormat format, TextureColorSpace colorSpace) const;
    gl::TexFormat GetFormat(DepthBufferFormat format) const;
    static gl::TexFormat GetSRGBFormat(gl::TexFormat format);
    // The entry of a GL internal format made outside the engine; entry 3 when unknown.
    gl::TexFormat GetFormatGLES(GLenum internalFormat) const;

    GLenum BlendFactor(int blendMode) const;
    GLenum BlendEquation(int blendOp) const;
    GLbitfield MemoryBarrierBits(gl::MemoryBarrierType type) const;
    static uint32_t VertexArrayKindBitfield(gl::VertexArrayAttribKind kind);
    static uint32_t VertexArraySizeBitfield(int size);
    static uint32_t VertexArrayTypeBitfield(int channelFormat);
    // Red, green, blue and alpha sources of a gl::TextureSwizzleFunc; null when out of range.
    static const GLint* GetTextureSwizzle(int swizzle);
    // The stage of a GL shader type; gl::kInvalidValue when none of the six matches.
    uint32_t GetShaderStageFromGL(GLenum type) const;

    GLenum Topology(GfxPrimitiveType type) const;
    GLenum GetBufferTarget(gl::BufferTarget target) const;
    GLenum Enable(gl::EnabledCap cap) const;
    GLenum FramebufferTarget(gl::FramebufferTarget target) const;
    GLenum FramebufferRead(gl::FramebufferRead read) const;
    GLbitfield FramebufferMask(gl::FramebufferMask mask) const;
    GLenum GetTextureTarget(TextureDimension dimension) const;
    GLenum GetShaderStage(gl::ShaderStage stage) const;
    static const char* GetShaderTitle(gl::ShaderStage stage);
    GLenum Func(int compareFunction) const;
    GLenum StencilOperation(int stencilOp) const;
    GLenum FilterMin(TextureFilterMode filter, bool hasMips) const;
    GLenum FilterMag(TextureFilterMode filter) const;
    GLenum Wrap(TextureWrapMode wrap) const;
    GLenum VertexType(int channelFormat) const;
    GLenum ObjectType(gl::ObjectType type) const;

private:
    gl::FormatDesc m_Formats[gl::kTexFormatCount];
    gl::TexFormat m_TextureFormats[62];
    gl::TexFormat m_RenderTextureFormats[22];
    gl::TexFormat m_DepthFormats[3];
    GLenum m_FramebufferTargets[gl::kFramebufferTargetCount];
    GLenum m_VertexTypes[gl::kVertexFormatCount];
    bool m_Has3DTextures = true;
};
