// The format table's capability-dependent columns, the engine-format maps and the fixed enum
// tables. No GL context is needed: the tables are built from a capability record.

#include "Runtime/GfxDevice/opengles/TranslateGLES.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"

#include <gtest/gtest.h>

namespace
{
struct TranslateCaps
{
    GraphicsCaps caps;
    TranslateGLES translate;
    TranslateGLES& Build(GfxDeviceLevelGL level)
    {
        caps.gles.featureLevel = level;
        translate.Init(caps, level);
        return translate;
    }
};
}

TEST(TranslateGLESFormats, SizedFormsFollowTheLevelAndTextureStorage)
{
    TranslateCaps t;
    t.caps.gles.hasTextureStorage = false;
    const TranslateGLES& es2 = t.Build(kGfxLevelES2);
    EXPECT_EQ(es2.GetFormatDesc(3).internalFormat, (GLenum)GL_RGBA) << "unsized on ES 2.0 without storage";
    EXPECT_EQ(es2.GetFormatDesc(1).internalFormat, (GLenum)GL_RGB8);
    EXPECT_EQ(es2.GetFormatDesc(3).flags & gl::kFormatImmutable, 0u);
    EXPECT_EQ(es2.GetFormatDesc(19).type, (GLenum)GL_HALF_FLOAT_OES);
    EXPECT_EQ(es2.GetFormatDesc(49).internalFormat, (GLenum)GL_ETC1_RGB8_OES);

    t.caps.gles.hasTextureStorage = true;
    const TranslateGLES& storage = t.Build(kGfxLevelES2);
    EXPECT_EQ(storage.GetFormatDesc(3).internalFormat, (GLenum)GL_RGBA8);
    EXPECT_EQ(storage.GetFormatDesc(3).flags, (uint32_t)gl::kFormatImmutable);
    EXPECT_EQ(storage.GetFormatDesc(22).flags, (uint32_t)(gl::kFormatImmutable | gl::kFormatFloat32));

    const TranslateGLES& es3 = t.Build(kGfxLevelES3);
    EXPECT_EQ(es3.GetFormatDesc(19).type, (GLenum)GL_HALF_FLOAT);
    EXPECT_EQ(es3.GetFormatDesc(49).internalFormat, (GLenum)GL_COMPRESSED_RGB8_ETC2);
    EXPECT_EQ(es3.GetFormatDesc(0).internalFormat, 0u);
    EXPECT_EQ(es3.GetFormatDesc(-1).internalFormat, 0u) << "out of range reads entry 0";
    EXPECT_EQ(es3.GetFormatDesc(73).internalFormat, 0u);
}

TEST(TranslateGLESFormats, BgraAndCompressedColumnsFollowTheCaps)
{
    const struct
    {
        GfxDeviceLevelGL level;
        int bgra;
        bool storage;
        GLenum internal7, external7, internal13;
    } cases[] = {
        {kGfxLevelES2, 1, false, GL_BGRA_EXT, GL_BGRA_EXT, GL_ALPHA},
        {kGfxLevelES2, 1, true, GL_BGRA8_EXT, GL_BGRA_EXT, GL_ALPHA},
        {kGfxLevelCore32, 1, true, GL_RGBA8, GL_BGRA_EXT, GL_ALPHA},
        {kGfxLevelES3, 2, true, GL_RGBA8, GL_RGBA, GL_R8},
        {kGfxLevelES2, 0, false, GL_RGBA, GL_RGBA, GL_ALPHA},
    };
    for (const auto& c : cases)
    {
        TranslateCaps t;
        t.caps.gles.bgraTextureSupport = c.bgra;
        t.caps.gles.hasTextureStorage = c.storage;
        const TranslateGLES& tr = t.Build(c.level);
        EXPECT_EQ(tr.GetFormatDesc(7).internalFormat, c.internal7) << c.level << " " << c.bgra;
        EXPECT_EQ(tr.GetFormatDesc(7).externalFormat, c.external7);
        EXPECT_EQ(tr.GetFormatDesc(13).internalFormat, c.internal13);
        EXPECT_EQ(tr.GetFormatDesc(13).flags, !IsGfxLevelES2(c.level) && c.storage && c.bgra ? 4u : 0u);
    }

    TranslateCaps t;
    t.caps.gles.hasTextureStorage = true;
    t.caps.gles.dxtWithoutTextureStorage = true;
    EXPECT_EQ(t.Build(kGfxLevelES3).GetFormatDesc(33).flags, (uint32_t)gl::kFormatCompressed);
    t.caps.gles.dxtWithoutTextureStorage = false;
    EXPECT_EQ(t.Build(kGfxLevelES3).GetFormatDesc(33).flags, (uint32_t)(gl::kFormatCompressed | gl::kFormatImmutable));
    EXPECT_EQ(t.Build(kGfxLevelES3).GetFormatDesc(34).internalFormat, (GLenum)GL_COMPRESSED_RGB_S3TC_DXT1_EXT);
    t.caps.gles.hasSRGBS3TC = true;
    EXPECT_EQ(t.Build(kGfxLevelES3).GetFormatDesc(34).internalFormat, (GLenum)GL_COMPRESSED_SRGB_S3TC_DXT1_EXT);

    // Depth: packed, 24-bit, then 16-bit.
    t.caps.hasStencil = true;
    t.caps.gles.hasPackedDepthStencil = true;
    EXPECT_EQ(t.Build(kGfxLevelES3).GetFormatDesc(30).internalFormat, (GLenum)GL_DEPTH24_STENCIL8);
    EXPECT_EQ(t.Build(kGfxLevelES3).GetFormatDesc(30).flags, (uint32_t)(4 | 8 | 16));
    t.caps.gles.hasPackedDepthStencil = false;
    t.caps.gles.hasDepth24 = true;
    EXPECT_EQ(t.Build(kGfxLevelES2).GetFormatDesc(30).internalFormat, (GLenum)GL_DEPTH_COMPONENT24);
    t.caps.gles.hasDepth24 = false;
    EXPECT_EQ(t.Build(kGfxLevelES2).GetFormatDesc(30).internalFormat, (GLenum)GL_DEPTH_COMPONENT16);
}

TEST(TranslateGLESFormats, EngineFormatsMapToEntriesAndTheirSRGBVariants)
{
    TranslateCaps t;
    t.caps.gles.hasSRGB = false;
    const TranslateGLES& plain = t.Build(kGfxLevelES3);
    EXPECT_EQ(plain.GetFormat(kTexFormatRGB24, 0), 1);
    EXPECT_EQ(plain.GetFormat(kTexFormatRGB24, 1), 2);
    EXPECT_EQ(plain.GetFormatDesc(kTexFormatRGB24, 1).internalFormat, (GLenum)GL_RGB8) << "plain RGB without sRGB";
    EXPECT_EQ(plain.GetFormatDesc(kTexFormatRGB24, 1).externalFormat, (GLenum)GL_RGB);

    t.caps.gles.hasSRGB = true;
    const TranslateGLES& tr = t.Build(kGfxLevelES3);
    EXPECT_EQ(tr.GetFormatDesc(kTexFormatRGBA32, 1).internalFormat, (GLenum)GL_SRGB8_ALPHA8);
    EXPECT_EQ(tr.GetFormatDesc(kTexFormatRGBA32, 0).internalFormat, (GLenum)GL_RGBA8);
    EXPECT_EQ(tr.GetFormat(kTexFormatAlpha8, 0), 13);
    EXPECT_EQ(tr.GetFormat(kTexFormatDXT5, 1), 38);
    EXPECT_EQ(tr.GetFormat(kTexFormatPVRTC4RGBA, 1), 46);
    EXPECT_EQ(tr.GetFormat(kTexFormatRHalf, 1), 19) << "no sRGB variant: the entry itself";
    EXPECT_EQ(tr.GetFormat(kTexFormatCrunched28, 0), 0) << "no GL form";
    EXPECT_EQ(tr.GetFormat(-1, 0), 0);
    EXPECT_EQ(tr.GetFormat(62, 0), 0);
    EXPECT_EQ(tr.GetFormat(kTexFormatABGR8888, 0), 0);

    // ASTC RGB and RGBA of one block size share an entry.
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(tr.GetFormat(kTexFormatASTCRGB4x4 + i, 0), tr.GetFormat(kTexFormatASTCRGBA4x4 + i, 0));
        EXPECT_EQ(tr.GetFormat(kTexFormatASTCRGB4x4 + i, 0), 61 + 2 * i);
        EXPECT_EQ(tr.GetFormat(kTexFormatASTCRGB4x4 + i, 1), 62 + 2 * i);
    }

    // Render-texture and depth formats.
    EXPECT_EQ(tr.GetRenderFormat(0, 0), 3);
    EXPECT_EQ(tr.GetRenderFormat(0, 1), 4);
    EXPECT_EQ(tr.GetRenderFormat(2, 0), 21);
    EXPECT_EQ(tr.GetRenderFormat(20, 0), 7);
    EXPECT_EQ(tr.GetRenderFormat(21, 0), gl::kTexFormatInvalid);
    EXPECT_EQ(tr.GetRenderFormatDesc(21, 0).internalFormat, 0u);
    EXPECT_EQ(tr.GetRenderFormat(22, 0), 0);
    EXPECT_EQ(tr.GetFormat(kDepthFormatNone), 0);
    EXPECT_EQ(tr.GetFormat(kDepthFormat16), 29);
    EXPECT_EQ(tr.GetFormat(kDepthFormat24), 30);
    EXPECT_EQ(tr.GetFormat((DepthBufferFormat)3), 0);
}

TEST(TranslateGLESFormats, InternalFormatsMadeOutsideMapBack)
{
    TranslateCaps t;
    t.caps.gles.hasSRGB = true;
    t.caps.gles.hasTextureStorage = true;
    t.caps.gles.bgraTextureSupport = 1;
    t.caps.gles.hasPackedDepthStencil = true;
    const TranslateGLES& tr = t.Build(kGfxLevelES3);
    const struct
    {
        GLenum internal;
        gl::TexFormat entry;
    } cases[] = {{GL_RGBA8, 3},         {0x1234, 3},           {GL_RGBA, 3},           {GL_RGB, 1},
                 {GL_RGB8, 1},          {GL_SRGB8, 2},         {GL_SRGB8_ALPHA8, 4},   {GL_BGRA8_EXT, 7},
                 {GL_BGRA_EXT, 7},      {GL_R16F, 19},         {GL_RGBA32I, 28},       {GL_DEPTH24_STENCIL8, 30},
                 {GL_COMPRESSED_RGBA_ASTC_8x8_KHR, 67},        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_8x8_KHR, 68}};
    for (const auto& c : cases)
        EXPECT_EQ(tr.GetFormatGLES(c.internal), c.entry) << std::hex << c.internal;
}

TEST(TranslateGLESFormats, ClassifiersReadTheActiveTable)
{
    ApiGLES api;
    GraphicsCaps& caps = GetGraphicsCaps();
    ResetGraphicsCaps();
    caps.hasStencil = true;
    caps.gles.hasPackedDepthStencil = true;
    api.translate->Init(caps, kGfxLevelES3);
    gGL = &api;
    EXPECT_TRUE(gl::IsFormatDepthStencil(30));
    EXPECT_FALSE(gl::IsFormatDepthStencil(29)) << "depth only";
    EXPECT_TRUE(gl::IsFormatIEEE754(19));
    EXPECT_TRUE(gl::IsFormatIEEE754(25));
    EXPECT_FALSE(gl::IsFormatIEEE754(26));
    EXPECT_TRUE(gl::IsFormatInteger(27));
    EXPECT_FALSE(gl::IsFormatInteger(3));
    EXPECT_FALSE(gl::IsFormatInteger(99));
    gGL = nullptr;
    ResetGraphicsCaps();
}

TEST(TranslateGLESTables, FixedTablesAndTheNoValueMarker)
{
    TranslateCaps t;
    t.caps.has3DTextures = true;
    const TranslateGLES& tr = t.Build(kGfxLevelES3);
    const GLenum none = gl::kInvalidValue;
    EXPECT_EQ(none, 0xBEEFBEEFu);

    EXPECT_EQ(tr.BlendFactor(0), (GLenum)GL_ZERO);
    EXPECT_EQ(tr.BlendFactor(9), (GLenum)GL_SRC_ALPHA_SATURATE);
    EXPECT_EQ(tr.BlendFactor(10), (GLenum)GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(tr.BlendFactor(11), none);
    EXPECT_EQ(tr.BlendEquation(0), (GLenum)GL_FUNC_ADD);
    EXPECT_EQ(tr.BlendEquation(4), (GLenum)GL_MAX);
    for (int op = 5; op <= 20; ++op)
        EXPECT_EQ(tr.BlendEquation(op), none) << "logical operation " << op;
    EXPECT_EQ(tr.BlendEquation(21), (GLenum)GL_MULTIPLY_KHR);
    EXPECT_EQ(tr.BlendEquation(35), (GLenum)GL_HSL_LUMINOSITY_KHR);
    EXPECT_EQ(tr.BlendEquation(36), none);
    EXPECT_EQ(tr.BlendEquation(-1), none);
    EXPECT_EQ(tr.Topology(kPrimitiveQuads), none);
    EXPECT_EQ(tr.FramebufferRead(gl::kReadInvalid), none);
    EXPECT_EQ(tr.FramebufferRead((gl::FramebufferRead)(gl::kReadColor0 + 7)), (GLenum)GL_COLOR_ATTACHMENT7);
    EXPECT_EQ(tr.FilterMin(2, false), none);
    EXPECT_EQ(tr.FilterMin(2, true), (GLenum)GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(tr.Func(0), (GLenum)GL_ALWAYS);
    EXPECT_EQ(tr.Func(9), none);

    const GLbitfield barriers[] = {0x1, 0x2, 0x4, 0x8, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000};
    for (int i = 0; i < gl::kMemoryBarrierTypeCount; ++i)
        EXPECT_EQ(tr.MemoryBarrierBits((gl::MemoryBarrierType)i), barriers[i]) << i;
    EXPECT_EQ(tr.MemoryBarrierBits(gl::kMemoryBarrierTypeCount), none);

    EXPECT_EQ(TranslateGLES::VertexArraySizeBitfield(1), 0u);
    EXPECT_EQ(TranslateGLES::VertexArraySizeBitfield(4), 12u);
    EXPECT_EQ(TranslateGLES::VertexArraySizeBitfield(5), none);
    EXPECT_EQ(TranslateGLES::VertexArrayTypeBitfield(gl::kVertexFormatUNorm8), 0x30u);
    EXPECT_EQ(TranslateGLES::VertexArrayTypeBitfield(gl::kVertexFormatUInt32), 0x40u);
    EXPECT_EQ(TranslateGLES::VertexArrayKindBitfield(gl::kVertexArrayAttribDouble), 3u);

    const GLint* swizzle = TranslateGLES::GetTextureSwizzle(gl::kSwizzleARGB);
    ASSERT_NE(swizzle, nullptr);
    EXPECT_EQ(swizzle[0], GL_ALPHA);
    EXPECT_EQ(swizzle[3], GL_BLUE);
    EXPECT_EQ(TranslateGLES::GetTextureSwizzle(gl::kTextureSwizzleFuncCount), nullptr);

    // Stages, their titles and the reverse lookup.
    const char* titles[] = {"vertex shader",           "tessellation control shader", "tessellation evaluation shader",
                            "geometry evaluation shader", "fragment evaluation shader",  "compute evaluation shader"};
    for (int s = 0; s < gl::kShaderStageCount; ++s)
    {
        EXPECT_STREQ(TranslateGLES::GetShaderTitle((gl::ShaderStage)s), titles[s]);
        EXPECT_EQ(tr.GetShaderStageFromGL(tr.GetShaderStage((gl::ShaderStage)s)), (uint32_t)s);
    }
    EXPECT_EQ(tr.GetShaderStageFromGL(GL_TEXTURE_2D), none);

    // 3D textures only with the capability.
    EXPECT_EQ(tr.GetTextureTarget(kTexDim3D), (GLenum)GL_TEXTURE_3D);
    t.caps.has3DTextures = false;
    EXPECT_EQ(t.Build(kGfxLevelES2).GetTextureTarget(kTexDim3D), none);
    EXPECT_EQ(t.translate.GetTextureTarget(kTexDimCUBE), (GLenum)GL_TEXTURE_CUBE_MAP);
}
