#include "Runtime/GfxDevice/opengles/TranslateGLES.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"

#include <algorithm>
#include <iterator>

namespace
{
using gl::FormatDesc;

constexpr uint32_t kCompressed = gl::kFormatCompressed, kBlock = gl::kFormatBlock4x4, kDepth = gl::kFormatDepth,
                   kStencil = gl::kFormatStencil, kF32 = gl::kFormatFloat32, kF16 = gl::kFormatFloat16,
                   kInt = gl::kFormatInteger;

template <typename T, size_t N>
T Lookup(const T (&table)[N], int index)
{
    if (index < 0 || (size_t)index >= N)
        return (T)gl::kInvalidValue;
    return table[index];
}

// Engine format -> descriptor entry (0: no GL form).
const gl::TexFormat kTextureFormatMap[62] = {0,  13, 18, 1,  3,  9,  25, 15, 5,  14, 33, 35, 37, 17, 7,  19,
                                             20, 21, 22, 23, 25, 0,  0,  24, 0,  0,  0,  0,  0,  0,  39, 43,
                                             41, 45, 49, 47, 48, 0,  0,  0,  0,  57, 58, 59, 60, 51, 53, 55,
                                             61, 63, 65, 67, 69, 71, 61, 63, 65, 67, 69, 71, 0,  0};
// Depth (1) and shadow map (3) use the depth map; the defaults (7, 9) are resolved by the device.
const gl::TexFormat kRenderTextureFormatMap[22] = {3,  0,  21, 0,  15, 17, 16, 0,  11, 0,  0,
                                                   25, 23, 20, 22, 19, 12, 28, 27, 26, 7,  gl::kTexFormatInvalid};
const gl::TexFormat kDepthFormatMap[3] = {0, 29, 30};

void BuildFormats(FormatDesc* f, const GraphicsCaps& caps, GfxDeviceLevelGL level)
{
    const GraphicsCapsGLES& g = caps.gles;
    const bool es2 = IsGfxLevelES2(level);
    const bool desktop = IsGfxLevelCore(level);
    const uint32_t S = g.hasTextureStorage ? (uint32_t)gl::kFormatImmutable : 0u;
    const bool sized = !es2 || g.hasTextureStorage;
    const GLenum half = es2 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT;
    const uint32_t X = g.dxtWithoutTextureStorage ? kCompressed : S | kCompressed;

    for (int i = 0; i < gl::kTexFormatCount; ++i)
        f[i] = FormatDesc{GL_NONE, GL_NONE, GL_NONE, 0, 4, 0};
    const GLenum srgb = g.hasSRGB ? (sized ? GL_SRGB8 : GL_SRGB_EXT) : (sized ? GL_RGB8 : GL_RGB);
    const GLenum srgbExternal = g.hasSRGB && !sized ? GL_SRGB_EXT : GL_RGB;
    const GLenum srgbA = g.hasSRGB ? (sized ? GL_SRGB8_ALPHA8 : GL_SRGB_ALPHA_EXT) : (sized ? GL_RGBA8 : GL_RGBA);
    const GLenum srgbAExternal = g.hasSRGB && !sized ? GL_SRGB_ALPHA_EXT : GL_RGBA;
    const GLenum rgba8 = sized ? GL_RGBA8 : GL_RGBA;
    const GLenum bgra = g.bgraTextureSupport == 1 ? (desktop ? GL_RGBA8 : (g.hasTextureStorage ? GL_BGRA8_EXT : GL_BGRA_EXT))
                                                  : rgba8;
    const GLenum bgraExternal = g.bgraTextureSupport == 1 ? GL_BGRA_EXT : GL_RGBA;

    f[1] = {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, S, 3, 3};
    f[2] = {srgb, srgbExternal, GL_UNSIGNED_BYTE, S, 3, 3};
    f[3] = {rgba8, GL_RGBA, GL_UNSIGNED_BYTE, S, 4, 4};
    f[4] = {srgbA, srgbAExternal, GL_UNSIGNED_BYTE, S, 4, 4};
    f[5] = {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, S, 5, 3};
    f[6] = {srgb, srgbExternal, GL_UNSIGNED_BYTE, S, 5, 3};
    f[7] = {bgra, bgraExternal, GL_UNSIGNED_BYTE, S, 6, 4};
    f[8] = {g.hasSRGB ? srgbA : bgra, bgraExternal, GL_UNSIGNED_BYTE, S, 6, 4};
    f[9] = {rgba8, GL_RGBA, GL_UNSIGNED_BYTE, S, 8, 4};
    f[10] = {sized ? (GLenum)GL_SRGB8_ALPHA8 : (GLenum)GL_SRGB_ALPHA_EXT, GL_RGBA, GL_UNSIGNED_BYTE, S, 8, 4};
    f[11] = {GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, S, 4, 4};
    f[12] = {GL_R8, GL_RED, GL_UNSIGNED_BYTE, S, 1, 1};
    f[13] = {g.bgraTextureSupport == 2 ? (GLenum)GL_R8 : (GLenum)GL_ALPHA,
             g.bgraTextureSupport == 2 ? (GLenum)GL_RED : (GLenum)GL_ALPHA, GL_UNSIGNED_BYTE,
             !es2 && g.hasTextureStorage && g.bgraTextureSupport != 0 ? (uint32_t)gl::kFormatImmutable : 0u, 7, 1};
    f[14] = {GL_R16_EXT, GL_RED, GL_UNSIGNED_SHORT, S, 7, 2};
    f[15] = {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, S, 3, 2};
    f[16] = {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, S, 4, 2};
    f[17] = {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, S, 4, 2};
    f[18] = {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, S, 6, 2};
    f[19] = {GL_R16F, GL_RED, half, S | kF16, 1, 2};
    f[20] = {GL_RG16F, GL_RG, half, S | kF16, 2, 4};
    f[21] = {GL_RGBA16F, GL_RGBA, half, S | kF16, 4, 8};
    f[22] = {GL_R32F, GL_RED, GL_FLOAT, S | kF32, 1, 4};
    f[23] = {GL_RG32F, GL_RG, GL_FLOAT, S | kF32, 2, 8};
    f[24] = {GL_RGB32F, GL_RGB, GL_FLOAT, S | kF32, 3, 12};
    f[25] = {GL_RGBA32F, GL_RGBA, GL_FLOAT, S | kF32, 4, 16};
    f[26] = {GL_R32I, GL_RED_INTEGER, GL_INT, S | kInt, 1, 4};
    f[27] = {GL_RG32I, GL_RG_INTEGER, GL_INT, S | kInt, 2, 8};
    f[28] = {GL_RGBA32I, GL_RGBA_INTEGER, GL_INT, S | kInt, 4, 16};
    f[29] = {g.hasNVDepthNonlinear ? (GLenum)GL_DEPTH_COMPONENT16_NONLINEAR_NV : (GLenum)GL_DEPTH_COMPONENT16,
             GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, S | kDepth, 4, 2};
    const uint32_t stencil = caps.hasStencil ? kStencil : 0;
    if (g.hasPackedDepthStencil)
        f[30] = {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, S | kDepth | stencil, 4, 3};
    else if (g.hasDepth24)
        f[30] = {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_BYTE, S | kDepth | stencil, 4, 3};
    else
        f[30] = {f[29].internalFormat, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, S | kDepth | stencil, 4, 3};
    f[31] = {GL_STENCIL_INDEX8, 0, 0, S | stencil, 4, 1};
    f[32] = {GL_COVERAGE_COMPONENT4_NV, 0, 0, S, 4, 0};
    f[33] = {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0, 0, X, 3, 8};
    f[34] = {g.hasSRGBS3TC ? (GLenum)GL_COMPRESSED_SRGB_S3TC_DXT1_EXT : (GLenum)GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0, 0,
             X, 3, 8};
    f[35] = {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, X, 4, 16};
    f[36] = {g.hasSRGBS3TC ? (GLenum)GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT : (GLenum)GL_COMPRESSED_RGBA_S3TC_DXT3_EXT,
             0, 0, X, 4, 16};
    f[37] = {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, X, 4, 16};
    f[38] = {g.hasSRGBS3TC ? (GLenum)GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT : (GLenum)GL_COMPRESSED_RGBA_S3TC_DXT5_EXT,
             0, 0, X, 4, 16};
    const GLenum pvrtc[4] = {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG,
                             GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG};
    const GLenum pvrtcSRGB[4] = {GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT, GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT,
                                 GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT, GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT};
    for (int i = 0; i < 4; ++i)
    {
        const int swizzle = i < 2 ? 3 : 4;
        f[39 + 2 * i] = {pvrtc[i], 0, 0, S | kCompressed, swizzle, 32};
        f[40 + 2 * i] = {g.hasPVRTCsRGB ? pvrtcSRGB[i] : pvrtc[i], 0, 0, S | kCompressed, swizzle, 32};
    }
    f[47] = {GL_ATC_RGB_AMD, 0, 0, S | kCompressed, 3, 8};
    f[48] = {GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, 0, 0, S | kCompressed, 4, 16};
    f[49] = {es2 ? (GLenum)GL_ETC1_RGB8_OES : (GLenum)GL_COMPRESSED_RGB8_ETC2, 0, 0, S | kCompressed | kBlock, 3, 16};
    f[50] = {es2 ? (GLenum)GL_ETC1_RGB8_OES : (GLenum)GL_COMPRESSED_SRGB8_ETC2, 0, 0, S | kCompressed | kBlock, 3, 16};
    const struct
    {
        GLenum format;
        int swizzle;
        uint32_t bytes;
    } etc[] = {{GL_COMPRESSED_RGB8_ETC2, 3, 8},
               {GL_COMPRESSED_SRGB8_ETC2, 3, 8},
               {GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 4, 8},
               {GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2, 4, 8},
               {GL_COMPRESSED_RGBA8_ETC2_EAC, 4, 16},
               {GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC, 4, 16},
               {GL_COMPRESSED_R11_EAC, 1, 8},
               {GL_COMPRESSED_SIGNED_R11_EAC, 1, 8},
               {GL_COMPRESSED_RG11_EAC, 2, 16},
               {GL_COMPRESSED_SIGNED_RG11_EAC, 2, 16}};
    for (int i = 0; i < 10; ++i)
        f[51 + i] = {etc[i].format, 0, 0, S | kCompressed | kBlock, etc[i].swizzle, etc[i].bytes};
    const GLenum astc[12] = {GL_COMPRESSED_RGBA_ASTC_4x4_KHR,           GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4_KHR,
                             GL_COMPRESSED_RGBA_ASTC_5x5_KHR,           GL_COMPRESSED_SRGB8_ALPHA8_ASTC_5x5_KHR,
                             GL_COMPRESSED_RGBA_ASTC_6x6_KHR,           GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6_KHR,
                             GL_COMPRESSED_RGBA_ASTC_8x8_KHR,           GL_COMPRESSED_SRGB8_ALPHA8_ASTC_8x8_KHR,
                             GL_COMPRESSED_RGBA_ASTC_10x10_KHR,         GL_COMPRESSED_SRGB8_ALPHA8_ASTC_10x10_KHR,
                             GL_COMPRESSED_RGBA_ASTC_12x12_KHR,         GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR};
    for (int i = 0; i < 12; ++i)
        f[61 + i] = {astc[i], 0, 0, S | kCompressed, 4, 16};
}
}

TranslateGLES::TranslateGLES()
{
    Init(GraphicsCaps(), kGfxLevelES3);
}

void TranslateGLES::Init(const GraphicsCaps& caps, GfxDeviceLevelGL level)
{
    BuildFormats(m_Formats, caps, level);
    const bool readDraw = caps.gles.hasReadDrawFramebuffers;
    m_FramebufferTargets[gl::kDrawFramebuffer] = readDraw ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    m_FramebufferTargets[gl::kReadFramebuffer] = readDraw ? GL_READ_FRAMEBUFFER : GL_FRAMEBUFFER;
    const GLenum half = IsGfxLevelES2(level) ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT;
    const GLenum vertexTypes[gl::kVertexFormatCount] = {GL_FLOAT, half, GL_UNSIGNED_BYTE, GL_BYTE, GL_UNSIGNED_INT};
    for (int i = 0; i < gl::kVertexFormatCount; ++i)
        m_VertexTypes[i] = vertexTypes[i];
    m_Has3DTextures = caps.has3DTextures;
    std::copy(std::begin(kTextureFormatMap), std::end(kTextureFormatMap), m_TextureFormats);
    std::copy(std::begin(kRenderTextureFormatMap), std::end(kRenderTextureFormatMap), m_RenderTextureFormats);
    std::copy(std::begin(kDepthFormatMap), std::end(kDepthFormatMap), m_DepthFormats);
}

const gl::FormatDesc& TranslateGLES::GetFormatDesc(gl::TexFormat format) const
{
    return m_Formats[format >= 0 && format < gl::kTexFormatCount ? format : 0];
}

const gl::FormatDesc& TranslateGLES::GetFormatDesc(TextureFormat format, TextureColorSpace colorSpace) const
{
    return GetFormatDesc(GetFormat(format, colorSpace));
}

const gl::FormatDesc& TranslateGLES::GetRenderFormatDesc(RenderTextureFormat format, TextureColorSpace colorSpace) const
{
    return GetFormatDesc(GetRenderFormat(format, colorSpace));
}

gl::TexFormat TranslateGLES::GetFormat(TextureFormat format, TextureColorSpace colorSpace) const
{
    if (format < 0 || format >= (int)std::size(m_TextureFormats))
        return gl::kTexFormatNone;
    const gl::TexFormat entry = m_TextureFormats[format];
    return colorSpace != 0 ? GetSRGBFormat(entry) : entry;
}

gl::TexFormat TranslateGLES::GetRenderFormat(RenderTextureFormat format, TextureColorSpace colorSpace) const
{
    if (format < 0 || format >= (int)std::size(m_RenderTextureFormats))
        return gl::kTexFormatNone;
    const gl::TexFormat entry = m_RenderTextureFormats[format];
    return colorSpace != 0 ? GetSRGBFormat(entry) : entry;
}

gl::TexFormat TranslateGLES::GetFormat(DepthBufferFormat format) const
{
    return format >= 0 && format < (int)std::size(m_DepthFormats) ? m_DepthFormats[format] : gl::kTexFormatNone;
}

gl::TexFormat TranslateGLES::GetSRGBFormat(gl::TexFormat format)
{
    switch (format)
    {
    case 1: case 3: case 5: case 7: case 9: case 33: case 35: case 37: case 39: case 41: case 43: case 45: case 49:
    case 51: case 53: case 55: case 61: case 63: case 65: case 67: case 69: case 71:
        return format + 1;
    default:
        return format;
    }
}

gl::TexFormat TranslateGLES::GetFormatGLES(GLenum internalFormat) const
{
    // Unsized forms and sRGB formats first: a table scan would find them in a variant entry.
    switch (internalFormat)
    {
    case GL_RGB: return 1;
    case GL_SRGB_EXT: case GL_SRGB8: return 2;
    case GL_RGBA: return 3;
    case GL_SRGB_ALPHA_EXT: case GL_SRGB8_ALPHA8: return 4;
    case GL_BGRA_EXT: case GL_BGRA8_EXT: return 7;
    case GL_RED: return 12;
    case GL_ALPHA: return 13;
    case GL_DEPTH_COMPONENT: return 29;
    case GL_DEPTH_STENCIL: return 30;
    default: break;
    }
    for (gl::TexFormat entry = 1; entry < gl::kTexFormatCount; ++entry)
        if (m_Formats[entry].internalFormat == internalFormat)
            return entry;
    return gl::kTexFormatRGBA8;
}

GLenum TranslateGLES::BlendFactor(int blendMode) const
{
    static const GLenum kTable[] = {GL_ZERO,
                                    GL_ONE,
                                    GL_DST_COLOR,
                                    GL_SRC_COLOR,
                                    GL_ONE_MINUS_DST_COLOR,
                                    GL_SRC_ALPHA,
                                    GL_ONE_MINUS_SRC_COLOR,
                                    GL_DST_ALPHA,
                                    GL_ONE_MINUS_DST_ALPHA,
                                    GL_SRC_ALPHA_SATURATE,
                                    GL_ONE_MINUS_SRC_ALPHA};
    return Lookup(kTable, blendMode);
}

GLenum TranslateGLES::BlendEquation(int blendOp) const
{
    // 5-20 are the logical operations, which have no blend equation.
    static const GLenum kTable[36] = {
        GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX, gl::kInvalidValue, gl::kInvalidValue,
        gl::kInvalidValue, gl::kInvalidValue, gl::kInvalidValue, gl::kInvalidValue, gl::kInvalidValue,
        gl::kInvalidValue, gl::kInvalidValue, gl::kInvalidValue, gl::kInvalidValue, gl::kInvalidValue,
        gl::kInvalidValue, gl::kInvalidValue, gl::kInvalidValue, gl::kInvalidValue, GL_MULTIPLY_KHR, GL_SCREEN_KHR,
        GL_OVERLAY_KHR, GL_DARKEN_KHR, GL_LIGHTEN_KHR, GL_COLORDODGE_KHR, GL_COLORBURN_KHR, GL_HARDLIGHT_KHR,
        GL_SOFTLIGHT_KHR, GL_DIFFERENCE_KHR, GL_EXCLUSION_KHR, GL_HSL_HUE_KHR, GL_HSL_SATURATION_KHR,
        GL_HSL_COLOR_KHR, GL_HSL_LUMINOSITY_KHR};
    return Lookup(kTable, blendOp);
}

GLbitfield TranslateGLES::MemoryBarrierBits(gl::MemoryBarrierType type) const
{
    static const GLbitfield kTable[gl::kMemoryBarrierTypeCount] = {
        GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT, GL_ELEMENT_ARRAY_BARRIER_BIT,  GL_UNIFORM_BARRIER_BIT,
        GL_TEXTURE_FETCH_BARRIER_BIT,       GL_SHADER_IMAGE_ACCESS_BARRIER_BIT, GL_COMMAND_BARRIER_BIT,
        GL_PIXEL_BUFFER_BARRIER_BIT,        GL_TEXTURE_UPDATE_BARRIER_BIT, GL_BUFFER_UPDATE_BARRIER_BIT,
        GL_FRAMEBUFFER_BARRIER_BIT,         GL_TRANSFORM_FEEDBACK_BARRIER_BIT, GL_ATOMIC_COUNTER_BARRIER_BIT,
        GL_SHADER_STORAGE_BARRIER_BIT};
    return Lookup(kTable, type);
}

uint32_t TranslateGLES::VertexArrayKindBitfield(gl::VertexArrayAttribKind kind)
{
    return kind >= 0 && kind <= 3 ? (uint32_t)kind : gl::kInvalidValue;
}

uint32_t TranslateGLES::VertexArraySizeBitfield(int size)
{
    return size >= 1 && size <= 4 ? (uint32_t)(size - 1) * 4 : gl::kInvalidValue;
}

uint32_t TranslateGLES::VertexArrayTypeBitfield(int channelFormat)
{
    static const uint32_t kTable[gl::kVertexFormatCount] = {0x00, 0x10, 0x30, 0x20, 0x40};
    return Lookup(kTable, channelFormat);
}

const GLint* TranslateGLES::GetTextureSwizzle(int swizzle)
{
    static const GLint kSources[gl::kTextureSwizzleFuncCount][4] = {
        {GL_ZERO, GL_ZERO, GL_ZERO, GL_ONE},  {GL_RED, GL_ZERO, GL_ZERO, GL_ONE},    {GL_RED, GL_GREEN, GL_ZERO, GL_ONE},
        {GL_RED, GL_GREEN, GL_BLUE, GL_ONE},  {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, {GL_BLUE, GL_GREEN, GL_RED, GL_ONE},
        {GL_BLUE, GL_GREEN, GL_RED, GL_ALPHA}, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED},  {GL_ALPHA, GL_RED, GL_GREEN, GL_BLUE}};
    return swizzle >= 0 && swizzle < gl::kTextureSwizzleFuncCount ? kSources[swizzle] : nullptr;
}

uint32_t TranslateGLES::GetShaderStageFromGL(GLenum type) const
{
    for (int stage = 0; stage < gl::kShaderStageCount; ++stage)
        if (GetShaderStage((gl::ShaderStage)stage) == type)
            return (uint32_t)stage;
    return gl::kInvalidValue;
}

namespace gl
{
static uint32_t ActiveFormatFlags(TexFormat format)
{
    return gGL && gGL->translate ? gGL->translate->GetFormatDesc(format).flags : 0;
}

bool IsFormatDepthStencil(TexFormat format)
{
    const uint32_t flags = ActiveFormatFlags(format);
    return (flags & kFormatDepth) && (flags & kFormatStencil);
}

bool IsFormatIEEE754(TexFormat format) { return (ActiveFormatFlags(format) & (kFormatFloat32 | kFormatFloat16)) != 0; }

bool IsFormatInteger(TexFormat format) { return (ActiveFormatFlags(format) & kFormatInteger) != 0; }
}

GLenum TranslateGLES::Topology(GfxPrimitiveType type) const
{
    static const GLenum kTable[] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, gl::kInvalidValue, GL_LINES, GL_LINE_STRIP,
                                    GL_POINTS};
    return Lookup(kTable, type);
}

GLenum TranslateGLES::GetBufferTarget(gl::BufferTarget target) const
{
    static const GLenum kTable[] = {GL_ELEMENT_ARRAY_BUFFER,    GL_ARRAY_BUFFER,
                                    GL_COPY_WRITE_BUFFER,       GL_COPY_READ_BUFFER,
                                    GL_PIXEL_PACK_BUFFER,       GL_PIXEL_UNPACK_BUFFER,
                                    GL_DISPATCH_INDIRECT_BUFFER, GL_DRAW_INDIRECT_BUFFER,
                                    GL_PARAMETER_BUFFER_ARB,    GL_QUERY_BUFFER,
                                    GL_UNIFORM_BUFFER,          GL_TRANSFORM_FEEDBACK_BUFFER,
                                    GL_SHADER_STORAGE_BUFFER,   GL_ATOMIC_COUNTER_BUFFER};
    return Lookup(kTable, target);
}

GLenum TranslateGLES::Enable(gl::EnabledCap cap) const
{
    static const GLenum kTable[gl::kEnabledCapCount] = {
        GL_BLEND, GL_COLOR_LOGIC_OP, GL_CULL_FACE, GL_DEBUG_OUTPUT, GL_DEBUG_OUTPUT_SYNCHRONOUS, GL_DEPTH_CLAMP,
        GL_DEPTH_TEST, GL_DITHER, GL_FRAMEBUFFER_SRGB, GL_LINE_SMOOTH, GL_MULTISAMPLE, GL_POLYGON_OFFSET_FILL,
        GL_POLYGON_OFFSET_LINE, GL_POLYGON_OFFSET_POINT, GL_POLYGON_SMOOTH, GL_PRIMITIVE_RESTART,
        GL_PRIMITIVE_RESTART_FIXED_INDEX, GL_RASTERIZER_DISCARD, GL_SAMPLE_ALPHA_TO_COVERAGE, GL_SAMPLE_ALPHA_TO_ONE,
        GL_SAMPLE_COVERAGE, GL_SAMPLE_SHADING, GL_SAMPLE_MASK, GL_SCISSOR_TEST, GL_STENCIL_TEST,
        GL_TEXTURE_CUBE_MAP_SEAMLESS, GL_PROGRAM_POINT_SIZE};
    return Lookup(kTable, cap);
}

GLenum TranslateGLES::FramebufferTarget(gl::FramebufferTarget target) const { return Lookup(m_FramebufferTargets, target); }

GLenum TranslateGLES::FramebufferRead(gl::FramebufferRead read) const
{
    static const GLenum kTable[] = {GL_NONE,
                                    gl::kInvalidValue,
                                    GL_BACK,
                                    GL_COLOR_ATTACHMENT0,
                                    GL_COLOR_ATTACHMENT1,
                                    GL_COLOR_ATTACHMENT2,
                                    GL_COLOR_ATTACHMENT3,
                                    GL_COLOR_ATTACHMENT4,
                                    GL_COLOR_ATTACHMENT5,
                                    GL_COLOR_ATTACHMENT6,
                                    GL_COLOR_ATTACHMENT7};
    return Lookup(kTable, read);
}

GLbitfield TranslateGLES::FramebufferMask(gl::FramebufferMask mask) const
{
    static const GLbitfield kTable[] = {GL_COLOR_BUFFER_BIT, GL_DEPTH_BUFFER_BIT, GL_STENCIL_BUFFER_BIT,
                                        GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT};
    return Lookup(kTable, mask);
}

GLenum TranslateGLES::GetTextureTarget(TextureDimension dimension) const
{
    switch (dimension)
    {
    case kTexDim2D: return GL_TEXTURE_2D;
    case kTexDim3D: return m_Has3DTextures ? (GLenum)GL_TEXTURE_3D : gl::kInvalidValue;
    case kTexDimCUBE: return GL_TEXTURE_CUBE_MAP;
    default: return gl::kInvalidValue;
    }
}

GLenum TranslateGLES::GetShaderStage(gl::ShaderStage stage) const
{
    static const GLenum kTable[] = {GL_VERTEX_SHADER,   GL_TESS_CONTROL_SHADER, GL_TESS_EVALUATION_SHADER,
                                    GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER,     GL_COMPUTE_SHADER};
    return Lookup(kTable, stage);
}

const char* TranslateGLES::GetShaderTitle(gl::ShaderStage stage)
{
    static const char* const kTitles[] = {"vertex shader",           "tessellation control shader",
                                          "tessellation evaluation shader", "geometry evaluation shader",
                                          "fragment evaluation shader", "compute evaluation shader"};
    return stage >= 0 && stage < gl::kShaderStageCount ? kTitles[stage] : "unknown shader";
}

GLenum TranslateGLES::Func(int compareFunction) const
{
    static const GLenum kTable[] = {GL_ALWAYS, GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                    GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return Lookup(kTable, compareFunction);
}

GLenum TranslateGLES::StencilOperation(int stencilOp) const
{
    static const GLenum kTable[] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                    GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return Lookup(kTable, stencilOp);
}

GLenum TranslateGLES::FilterMin(TextureFilterMode filter, bool hasMips) const
{
    static const GLenum kPlain[] = {GL_NEAREST, GL_LINEAR, gl::kInvalidValue};
    static const GLenum kMips[] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};
    return hasMips ? Lookup(kMips, filter) : Lookup(kPlain, filter);
}

GLenum TranslateGLES::FilterMag(TextureFilterMode filter) const
{
    static const GLenum kTable[] = {GL_NEAREST, GL_LINEAR, GL_LINEAR};
    return Lookup(kTable, filter);
}

GLenum TranslateGLES::Wrap(TextureWrapMode wrap) const
{
    static const GLenum kTable[] = {GL_REPEAT, GL_CLAMP_TO_EDGE};
    return Lookup(kTable, wrap);
}

GLenum TranslateGLES::VertexType(int channelFormat) const { return Lookup(m_VertexTypes, channelFormat); }

GLenum TranslateGLES::ObjectType(gl::ObjectType type) const
{
    static const GLenum kTable[] = {GL_BUFFER_OBJECT_EXT,           GL_SHADER_OBJECT_EXT, GL_PROGRAM_OBJECT_EXT,
                                    GL_VERTEX_ARRAY_OBJECT_EXT,     GL_QUERY_OBJECT_EXT,  GL_PROGRAM_PIPELINE_OBJECT_EXT,
                                    GL_TRANSFORM_FEEDBACK,          GL_SAMPLER,           GL_TEXTURE,
                                    GL_RENDERBUFFER,                GL_FRAMEBUFFER};
    return Lookup(kTable, type);
}
