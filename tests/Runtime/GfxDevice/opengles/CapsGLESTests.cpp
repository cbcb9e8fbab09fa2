// Capability detection on Mesa's driver, at the ES levels it offers, and on drivers faked through
// the entry-point table.

#include "Runtime/GfxDevice/opengles/CapsGLES.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/ContextGLES.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Utilities/Argv.h"
#include "tests/Runtime/GfxDevice/opengles/ApiGLESFixture.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/GLCallRecorder.h"
#include "tests/Shared/GLTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace capstest
{
// A current ES 3 context and an API that is not initialised yet: each test picks the path.
class CapsSession
{
public:
    CapsSession() : m_Session(false), api(m_Session.api), context(m_Session.context) {}
    ~CapsSession() { recorder.reset(); }
    bool Valid() const { return m_Session.Valid(); }

    // The device path: entry points, caps, tables, render-texture probes.
    GfxDeviceLevelGL Init(GfxDeviceLevelGL level)
    {
        api->Init(context, level);
        return level;
    }
    // Entry points only, with a recorder in front of them for fakes; then InitCaps on its own.
    GLCallRecorder& LoadWithRecorder(GfxDeviceLevelGL level)
    {
        ResetGraphicsCaps();
        gGL = api.get();
        api->Load(level);
        recorder.reset(new GLCallRecorder(*api));
        return *recorder;
    }
    GfxDeviceLevelGL InitCapsOnly(GfxDeviceLevelGL level)
    {
        GetGraphicsCaps().gles.featureLevel = level;
        gles::InitCaps(api.get(), &GetGraphicsCaps(), level);
        return level;
    }

private:
    glestest::GLESSession m_Session;

public:
    std::unique_ptr<ApiGLES>& api;
    GfxContextGLES& context;
    std::unique_ptr<GLCallRecorder> recorder;
};

// Driver strings and limits a test overrides; everything else reaches Mesa.
struct FakeStrings
{
    std::map<GLenum, std::string> strings;
    std::map<GLenum, GLint> limits;
};

void InstallFakes(GLCallRecorder& recorder, const std::shared_ptr<FakeStrings>& fakes)
{
    recorder.Replace<&ApiGLES::glGetString>([fakes](GLenum name) -> const GLubyte* {
        auto found = fakes->strings.find(name);
        if (found != fakes->strings.end())
            return (const GLubyte*)found->second.c_str();
        return GLCallRecorder::Original<&ApiGLES::glGetString>()(name);
    });
    recorder.Replace<&ApiGLES::glGetIntegerv>([fakes](GLenum name, GLint* value) {
        auto found = fakes->limits.find(name);
        if (found != fakes->limits.end())
            *value = found->second;
        else
            GLCallRecorder::Original<&ApiGLES::glGetIntegerv>()(name, value);
    });
}

// Sets the process arguments for the lifetime of the object.
class ScopedArgv
{
public:
    explicit ScopedArgv(std::vector<const char*> args) : m_Saved(GetArgv())
    {
        args.insert(args.begin(), "player");
        SetupArgv((int)args.size(), args.data());
    }
    ~ScopedArgv()
    {
        std::vector<const char*> restore;
        for (const std::string& a : m_Saved)
            restore.push_back(a.c_str());
        SetupArgv((int)restore.size(), restore.data());
    }

private:
    std::vector<std::string> m_Saved;
};

int Limit(ApiGLES& api, GLenum cap) { return api.QueryCap(cap); }
}

using capstest::CapsSession;
using capstest::Limit;

class CapsGLESTest : public ::testing::Test
{
protected:
    void SetUp() override { KORVO_REQUIRE_GLES(); }
    ConsoleCapture console;
};

// Every flag against its rule evaluated over the driver's own extension list, at ES 2.0 and 3.0.
TEST_F(CapsGLESTest, MesaLevelsFollowTheRulesOverTheRealExtensionList)
{
    for (GfxDeviceLevelGL requested : {kGfxLevelES2, kGfxLevelES3})
    {
        SCOPED_TRACE(testing::Message() << "level " << requested);
        CapsSession session;
        ASSERT_TRUE(session.Valid());
        EXPECT_EQ(session.Init(requested), requested);
        ApiGLES& api = *session.api;
        const GraphicsCaps& caps = GetGraphicsCaps();
        const GraphicsCapsGLES& g = caps.gles;
        const bool es2 = requested == kGfxLevelES2;
        auto has = [&](const char* name) { return api.QueryExtension(name); };
        auto es2Or = [&](bool rule) { return es2 ? rule : true; };

        const struct
        {
            const char* flag;
            bool actual, expected;
        } rules[] = {
            {"hasSRGB", g.hasSRGB, es2Or(has("GL_EXT_sRGB") || has("GL_EXT_texture_sRGB"))},
            {"hasSRGBDecode", g.hasSRGBDecode, has("GL_EXT_texture_sRGB_decode")},
            {"hasDebugLabel", g.hasDebugLabel, has("GL_EXT_debug_label")},
            {"hasMultiSample", caps.hasMultiSample,
             es2Or(has("GL_EXT_multisampled_render_to_texture") || has("GL_IMG_multisampled_render_to_texture") ||
                   has("GL_ARB_framebuffer_object") || has("GL_APPLE_framebuffer_multisample") ||
                   (has("GL_NV_framebuffer_multisample") && has("GL_NV_framebuffer_blit")))},
            {"hasMultiSampleAutoResolve", caps.hasMultiSampleAutoResolve,
             has("GL_EXT_multisampled_render_to_texture") || has("GL_IMG_multisampled_render_to_texture")},
            {"hasNativeShadowMap", caps.hasNativeShadowMap, es2Or(has("GL_EXT_shadow_samplers"))},
            {"hasTextureStorage", g.hasTextureStorage,
             es2 ? (has("GL_ARB_texture_storage") ||
                    (has("GL_EXT_texture_storage") && (has("GL_APPLE_texture_max_level") || g.versionStringMajor > 2)))
                 : true},
            {"has3DTextures", caps.has3DTextures, es2Or(has("GL_OES_texture_3D"))},
            {"hasDepth24", g.hasDepth24, es2Or(has("GL_OES_depth24"))},
            {"hasPackedDepthStencil", g.hasPackedDepthStencil,
             es2Or(has("GL_OES_packed_depth_stencil") || has("GL_EXT_packed_depth_stencil"))},
            {"hasNativeDepthTexture", caps.hasNativeDepthTexture,
             es2Or(has("GL_OES_depth_texture") || has("GL_GOOGLE_depth_texture") || has("WEBGL_depth_texture") ||
                   has("GL_WEBGL_depth_texture") || has("GL_ARB_depth_texture"))},
            {"hasDrawBuffers", g.hasDrawBuffers,
             es2Or(has("WEBGL_draw_buffers") || (has("GL_NV_draw_buffers") && has("GL_NV_fbo_color_attachments")))},
            {"hasBlitFramebuffer", g.hasBlitFramebuffer,
             es2Or((has("GL_NV_framebuffer_blit") && has("GL_NV_read_buffer")) || has("GL_ARB_framebuffer_blit"))},
            {"hasInvalidateFramebuffer", g.hasInvalidateFramebuffer,
             es2Or(has("GL_ARB_invalidate_subdata") || has("GL_EXT_discard_framebuffer"))},
            {"hasMapBufferRange", g.hasMapBufferRange,
             es2Or(has("GL_EXT_map_buffer_range") || has("GL_ARB_map_buffer_range"))},
            {"hasMapBuffer", g.hasMapBuffer, has("GL_OES_mapbuffer") || has("GL_ARB_vertex_buffer_object")},
            {"hasCopyBuffer", g.hasCopyBuffer, es2Or(has("GL_ARB_copy_buffer"))},
            {"hasUniformBuffer", g.hasUniformBuffer, es2Or(has("GL_ARB_uniform_buffer_object"))},
            {"hasInstancing", caps.hasInstancing,
             es2Or(has("GL_NV_draw_instanced") || has("GL_EXT_draw_instanced") || has("GL_ARB_draw_instanced"))},
            {"hasDrawElementsBaseVertex", g.hasDrawElementsBaseVertex,
             has("GL_EXT_draw_elements_base_vertex") || has("GL_OES_draw_elements_base_vertex") ||
                 has("GL_ARB_draw_elements_base_vertex")},
            {"hasVertexArrayObject", g.hasVertexArrayObject, false},
            {"hasSamplerObjects", g.hasSamplerObjects, es2Or(has("GL_ARB_sampler_objects"))},
            {"hasFenceSync", g.hasFenceSync, !es2},
            {"hasComputeShader", caps.hasComputeShader,
             has("GL_ARB_compute_shader") && has("GL_ARB_shader_image_load_store") &&
                 has("GL_ARB_shader_storage_buffer_object")},
            {"hasGeometryShader", g.hasGeometryShader,
             has("GL_ARB_geometry_shader4") || has("GL_OES_geometry_shader") || has("GL_EXT_geometry_shader")},
            {"hasTessellationShader", g.hasTessellationShader,
             has("GL_ARB_tessellation_shader") || has("GL_OES_tessellation_shader") ||
                 has("GL_EXT_tessellation_shader")},
            {"hasBlendAdvanced", caps.hasBlendAdvanced,
             has("GL_KHR_blend_equation_advanced") || has("GL_NV_blend_equation_advanced")},
            {"hasDisjointTimerQuery", g.hasDisjointTimerQuery, has("GL_EXT_disjoint_timer_query")},
            {"hasAnisoFilter", caps.hasAnisoFilter,
             has("GL_EXT_texture_filter_anisotropic") && Limit(api, GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT) > 1},
            {"hasS3TCCompression", caps.hasS3TCCompression, has("GL_EXT_texture_compression_s3tc")},
            {"hasSRGBWriteControl", g.hasSRGBWriteControl,
             has("GL_EXT_sRGB_write_control") || has("GL_ARB_framebuffer_sRGB")},
            {"hasShaderTextureLod", g.hasShaderTextureLod, es2Or(has("GL_EXT_shader_texture_lod"))},
            {"hasHalfFloatLinear", g.hasHalfFloatLinear,
             es2Or(has("GL_OES_texture_half_float_linear") || has("GL_ARB_texture_float"))},
            {"hasFloatLinear", g.hasFloatLinear, has("GL_OES_texture_float_linear") || has("GL_ARB_texture_float")},
            {"hasBufferStorage", g.hasBufferStorage, has("GL_ARB_buffer_storage") || has("GL_EXT_buffer_storage")},
            {"hasBlendMinMax", caps.hasBlendMinMax, es2Or(has("GL_EXT_blend_minmax"))},
            {"has16BitFloatVertex", caps.has16BitFloatVertex, es2Or(has("GL_OES_vertex_half_float"))},
            {"pvrtc", caps.supportsTextureFormat[kTexFormatPVRTC4RGBA], has("GL_IMG_texture_compression_pvrtc")},
            {"astc", caps.supportsTextureFormat[kTexFormatASTCRGBA8x8], has("GL_KHR_texture_compression_astc_ldr")},
            {"etc2", caps.supportsTextureFormat[kTexFormatETC2RGBA8], es2Or(has("GL_ARB_ES3_compatibility"))},
            {"etc1", caps.supportsTextureFormat[kTexFormatETC1RGB],
             has("GL_OES_compressed_ETC1_RGB8_texture") || !es2},
            {"dxt1", caps.supportsTextureFormat[kTexFormatDXT1],
             has("GL_EXT_texture_compression_s3tc") || has("GL_EXT_texture_compression_dxt1")},
            {"rgHalf", caps.supportsTextureFormat[kTexFormatRGHalf],
             es2Or(has("GL_EXT_texture_rg") && has("GL_OES_texture_half_float"))},
            {"rgbaFloat", caps.supportsTextureFormat[kTexFormatRGBAFloat], es2Or(has("GL_OES_texture_float"))},
            {"16-bit red", caps.supportsTextureFormat[kTexFormatUnnamed9],
             has("GL_EXT_texture_norm16") && g.bgraTextureSupport == 2},
        };
        for (const auto& rule : rules)
            EXPECT_EQ(rule.actual, rule.expected) << rule.flag;

        // On Mesa the rules come out as the driver is known to be.
        EXPECT_EQ(caps.hasMultiSample, !es2) << "ES 2.0 on Mesa has none of the multisample extensions";
        EXPECT_EQ(caps.hasNativeShadowMap, !es2);
        EXPECT_EQ(g.hasSRGB, !es2);
        EXPECT_TRUE(caps.hasS3TCCompression);
        EXPECT_FALSE(caps.supportsTextureFormat[kTexFormatPVRTC2RGB]);

        // Values the rules fix.
        EXPECT_EQ(caps.maxTexUnits, 32) << "min(" << Limit(api, GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS) << ", 32)";
        EXPECT_EQ(caps.maxTexImageUnits, 32);
        EXPECT_EQ(g.maxVertexAttribs, 11);
        EXPECT_TRUE(g.isPowerVR);
        EXPECT_TRUE(g.clearDontCareAttachments);
        EXPECT_FALSE(g.isMali || g.isAdreno || g.isIntel || g.isAMD);
        ASSERT_EQ(g.shaderTargetTagCount, 1);
        EXPECT_STREQ(g.shaderTargetTags[0], es2 ? "gles " : "gles3 ");
        EXPECT_EQ(caps.shaderLevel, es2 ? 30 : 40);
        EXPECT_EQ(caps.requiredShaderChannels, 134u);
        EXPECT_EQ(g.versionStringMajor, 3);
        EXPECT_EQ(caps.driverInfoString, "Mesa");
        EXPECT_EQ(caps.fullVersionString, caps.driverVersionString);
        EXPECT_EQ(g.majorVersion, es2 ? 2 : 3);
        EXPECT_EQ(g.featureLevel, requested);
        EXPECT_EQ(g.uploadBufferTarget, es2 ? gl::kArrayBuffer : gl::kCopyWriteBuffer);
        EXPECT_EQ(g.maxTransformFeedbackBuffers, es2 ? 0 : 1);
        EXPECT_EQ(caps.hasGPUSkinning, !es2);
        EXPECT_EQ(g.maxUniformBufferBindings,
                  es2 ? 0 : std::min(Limit(api, GL_MAX_UNIFORM_BUFFER_BINDINGS), 64));
        EXPECT_EQ(g.maxVertexUniformComponents,
                  es2 ? Limit(api, GL_MAX_VERTEX_UNIFORM_VECTORS) * 4 : Limit(api, GL_MAX_VERTEX_UNIFORM_COMPONENTS));
        EXPECT_EQ(g.maxSamples, es2 ? 1 : Limit(api, GL_MAX_SAMPLES));
        EXPECT_EQ(caps.maxMRTs, std::min(Limit(api, GL_MAX_COLOR_ATTACHMENTS), 8));
        EXPECT_EQ(g.bgraTextureSupport, es2 ? 1 : 2) << "ES 2.0: only the BGRA8888 extension";
        EXPECT_TRUE(caps.supportsTextureFormat[kTexFormatRGB565]);
        EXPECT_FALSE(caps.supportsTextureFormat[kTexFormatARGB32]);
        EXPECT_EQ(caps.videoMemoryMB, GraphicsCaps::EstimateVideoMemoryMB(GetGraphicsCapsPhysicalMemoryMB()));
        EXPECT_EQ(g_GraphicsCapsGLES, &g);
        EXPECT_EQ(caps.CheckGPUSupported(es2 ? kGfxRendererGLES2 : kGfxRendererGLES3), "");
    }
}

TEST_F(CapsGLESTest, EsThreeZeroHasNoVertexArrayObjectsThreeOneHas)
{
    for (GfxDeviceLevelGL level : {kGfxLevelES3, kGfxLevelES31})
    {
        CapsSession session;
        ASSERT_TRUE(session.Valid());
        session.Init(level);
        EXPECT_EQ(GetGraphicsCaps().gles.hasVertexArrayObject, level == kGfxLevelES31) << level;
        EXPECT_EQ(GetGraphicsCaps().hasComputeShader, level == kGfxLevelES31) << level;
        EXPECT_EQ(GetGraphicsCaps().shaderLevel, level == kGfxLevelES31 ? 50 : 40) << level;
    }
}

TEST_F(CapsGLESTest, TheConsoleShowsTheDriverStringsAndTheExtensionsInPieces)
{
    CapsSession session;
    ASSERT_TRUE(session.Valid());
    session.Init(kGfxLevelES3);
    const std::vector<std::string>& lines = console.Lines();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0].rfind("Renderer: llvmpipe (", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "Vendor:   " + GetGraphicsCaps().vendorString + "\n");
    EXPECT_EQ(lines[2].rfind("Version:  OpenGL ES 3.2 Mesa ", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3], "GLES:     3\n");
    // The extension string has no line breaks: it comes out in pieces of at most 1023 characters.
    std::string joined;
    for (size_t i = 4; i < lines.size(); ++i)
    {
        ASSERT_LE(lines[i].size(), 1024u);
        ASSERT_EQ(lines[i].back(), '\n');
        joined += lines[i].substr(0, lines[i].size() - 1);
    }
    EXPECT_EQ(joined, session.api->GetExtensionString());
    EXPECT_GT(lines.size(), 5u) << "Mesa's list is longer than one piece";
}

TEST_F(CapsGLESTest, AnEmptyExtensionListIsReportedAsAFailure)
{
    CapsSession session;
    ASSERT_TRUE(session.Valid());
    GLCallRecorder& recorder = session.LoadWithRecorder(kGfxLevelES2);
    auto fakes = std::make_shared<capstest::FakeStrings>();
    fakes->strings[GL_EXTENSIONS] = "";
    capstest::InstallFakes(recorder, fakes);
    session.InitCapsOnly(kGfxLevelES2);
    EXPECT_TRUE(console.Contains("glGetString(GL_EXTENSIONS) - failure\n"));
}

TEST_F(CapsGLESTest, DesktopRequestsSettleOnTheContextVersion)
{
    const struct
    {
        GLint major, minor;
        GfxDeviceLevelGL level;
        int shaderLevel;
    } cases[] = {{4, 1, kGfxLevelCore41, 41}, {3, 3, kGfxLevelCore33, 40}, {3, 2, kGfxLevelCore32, 40},
                 {4, 6, kGfxLevelCore45, 50}, {5, 0, kGfxLevelCore45, 50}, {4, INT_MAX, kGfxLevelCore45, 50}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.major << "." << c.minor);
        CapsSession session;
        ASSERT_TRUE(session.Valid());
        GLCallRecorder& recorder = session.LoadWithRecorder(kGfxLevelCore45);
        auto fakes = std::make_shared<capstest::FakeStrings>();
        fakes->limits[GL_MAJOR_VERSION] = c.major;
        fakes->limits[GL_MINOR_VERSION] = c.minor;
        capstest::InstallFakes(recorder, fakes);
        EXPECT_EQ(session.InitCapsOnly(kGfxLevelCore45), c.level);
        const GraphicsCaps& caps = GetGraphicsCaps();
        EXPECT_EQ(caps.gles.featureLevel, c.level);
        EXPECT_EQ(caps.shaderLevel, c.shaderLevel);
        EXPECT_TRUE(caps.gles.isDesktopGL);
        EXPECT_STREQ(caps.gles.shaderTargetTags[0], "glcore ");
        EXPECT_TRUE(caps.gles.hasVertexArrayObject);
    }
}

TEST_F(CapsGLESTest, ForceClampedTurnsOffTheClampedRulesAndKeepsTheCoreFeatures)
{
    const auto detect = [](bool clamped) {
        std::unique_ptr<capstest::ScopedArgv> argv;
        if (clamped)
            argv.reset(new capstest::ScopedArgv({"-force-clamped"}));
        CapsSession session;
        session.Init(kGfxLevelES3);
        return GetGraphicsCaps();
    };
    CapsSession probe;
    ASSERT_TRUE(probe.Valid());
    const GraphicsCaps open = detect(false);
    const GraphicsCaps clamped = detect(true);
    EXPECT_TRUE(clamped.gles.forceClamped);
    EXPECT_FALSE(open.gles.forceClamped);

    // Rules naming fc: true on Mesa when queried, false when clamped.
    const struct
    {
        const char* flag;
        bool open, clamped;
    } rules[] = {
        {"hasSRGBDecode", open.gles.hasSRGBDecode, clamped.gles.hasSRGBDecode},
        {"hasDisjointTimerQuery", open.gles.hasDisjointTimerQuery, clamped.gles.hasDisjointTimerQuery},
        {"hasDrawElementsBaseVertex", open.gles.hasDrawElementsBaseVertex, clamped.gles.hasDrawElementsBaseVertex},
        {"hasGeometryShader", open.gles.hasGeometryShader, clamped.gles.hasGeometryShader},
        {"hasTessellationShader", open.gles.hasTessellationShader, clamped.gles.hasTessellationShader},
        {"hasBlendAdvanced", open.hasBlendAdvanced, clamped.hasBlendAdvanced},
        {"hasBlendAdvancedCoherent", open.hasBlendAdvancedCoherent, clamped.hasBlendAdvancedCoherent},
        {"hasBufferStorage", open.gles.hasBufferStorage, clamped.gles.hasBufferStorage},
        {"hasS3TCCompression", open.hasS3TCCompression, clamped.hasS3TCCompression},
        {"dxt1", open.supportsTextureFormat[kTexFormatDXT1], clamped.supportsTextureFormat[kTexFormatDXT1]},
        {"astc", open.supportsTextureFormat[kTexFormatASTCRGB4x4], clamped.supportsTextureFormat[kTexFormatASTCRGB4x4]},
        {"hasAnisoFilter", open.hasAnisoFilter, clamped.hasAnisoFilter},
        {"hasSRGBWriteControl", open.gles.hasSRGBWriteControl, clamped.gles.hasSRGBWriteControl},
    };
    for (const auto& rule : rules)
    {
        EXPECT_TRUE(rule.open) << rule.flag << " is offered by Mesa";
        EXPECT_FALSE(rule.clamped) << rule.flag;
    }
    EXPECT_EQ(clamped.maxAnisoLevel, 1);
    EXPECT_GT(open.maxAnisoLevel, 1);
    EXPECT_FALSE(clamped.hasMultiSampleAutoResolve);
    EXPECT_FALSE(clamped.gles.hasMultiDrawIndirect);
    EXPECT_EQ(clamped.hasSparseTextures, 0);

    // The level's core features stay.
    for (bool core : {clamped.gles.hasSRGB, clamped.hasInstancing, clamped.hasMultiSample, clamped.gles.hasUniformBuffer,
                      clamped.gles.hasCopyBuffer, clamped.gles.hasMapBufferRange, clamped.gles.hasTextureStorage,
                      clamped.gles.hasBlitFramebuffer, clamped.gles.hasInvalidateFramebuffer,
                      clamped.supportsTextureFormat[kTexFormatETC2RGB], clamped.supportsTextureFormat[kTexFormatRGBAFloat]})
        EXPECT_TRUE(core);
    EXPECT_EQ(clamped.gles.bgraTextureSupport, 2);
    EXPECT_EQ(clamped.npotTextures, 2);

    // Rules without fc are queried as usual.
    EXPECT_EQ(clamped.gles.hasDebugLabel, open.gles.hasDebugLabel);
    EXPECT_TRUE(clamped.gles.hasDebugLabel);
    EXPECT_EQ(clamped.gles.hasFloatLinear, open.gles.hasFloatLinear);
    EXPECT_EQ(clamped.supportsTextureFormat[kTexFormatUnnamed9], open.supportsTextureFormat[kTexFormatUnnamed9]);
}

TEST_F(CapsGLESTest, NoExtensionsFallsBackToCoreFeatures)
{
    capstest::ScopedArgv argv({"-no-extensions"});
    CapsSession session;
    ASSERT_TRUE(session.Valid());
    session.Init(kGfxLevelES3);
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_FALSE(caps.gles.hasDebugLabel);
    EXPECT_FALSE(caps.gles.hasSRGBDecode);
    EXPECT_FALSE(caps.hasS3TCCompression);
    EXPECT_FALSE(caps.supportsTextureFormat[kTexFormatASTCRGBA4x4]);
    EXPECT_FALSE(caps.gles.hasGeometryShader);
    EXPECT_EQ(caps.maxAnisoLevel, 1);
    EXPECT_TRUE(caps.gles.hasSRGB);
    EXPECT_TRUE(caps.hasMultiSample);
    EXPECT_TRUE(caps.gles.hasTextureStorage);
    EXPECT_TRUE(caps.supportsTextureFormat[kTexFormatETC2RGBA8]);
    EXPECT_EQ(caps.CheckGPUSupported(kGfxRendererGLES3), "");
}

TEST_F(CapsGLESTest, VendorQuirksAndLimitsFromAFakedDriver)
{
    const struct
    {
        const char* what;
        GfxDeviceLevelGL level;
        std::map<GLenum, std::string> strings;
        std::map<GLenum, GLint> limits;
        std::function<void(const GraphicsCaps&)> check;
    } cases[] = {
        {"an old Radeon has no BGRA textures", kGfxLevelES3, {{GL_RENDERER, "AMD Radeon HD 3850"}}, {},
         [](const GraphicsCaps& c) {
             EXPECT_EQ(c.gles.bgraTextureSupport, 0);
             EXPECT_TRUE(c.gles.isAMD);
             EXPECT_FALSE(c.supportsTextureFormat[kTexFormatETC2RGB]) << "no ETC2 on AMD";
             EXPECT_FALSE(c.supportsTextureFormat[kTexFormatBGRA32]);
         }},
        {"no samples means no multisampling", kGfxLevelES3, {}, {{GL_MAX_SAMPLES, 0}},
         [](const GraphicsCaps& c) {
             EXPECT_FALSE(c.hasMultiSample);
             EXPECT_EQ(c.gles.maxSamples, 1);
         }},
        {"vendors", kGfxLevelES3, {{GL_RENDERER, "Mali-T880"}, {GL_VENDOR, "Vivante Corporation"}}, {},
         [](const GraphicsCaps& c) {
             EXPECT_TRUE(c.gles.isMali);
             EXPECT_TRUE(c.gles.bindToRequestedTarget);
             EXPECT_TRUE(c.gles.isVivante);
             EXPECT_EQ(c.gles.drawFramebufferTarget, (uint32_t)GL_DRAW_FRAMEBUFFER);
         }},
        {"Adreno discards, keeps bone matrices out of uniform buffers", kGfxLevelES3,
         {{GL_RENDERER, "Adreno (TM) 530"}}, {},
         [](const GraphicsCaps& c) {
             EXPECT_TRUE(c.gles.discardDontCareAttachments);
             EXPECT_FALSE(c.gles.uniformBufferSkinning);
             EXPECT_EQ(c.gles.drawFramebufferTarget, (uint32_t)GL_FRAMEBUFFER);
         }},
        {"a 565 default framebuffer", kGfxLevelES3, {}, {{GL_RED_BITS, 5}, {GL_GREEN_BITS, 6}, {GL_BLUE_BITS, 5}},
         [](const GraphicsCaps& c) { EXPECT_EQ(c.gles.defaultRTFormat, 4); }},
        {"negative limits", kGfxLevelES3, {},
         {{GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, -5}, {GL_MAX_VERTEX_ATTRIBS, -1}, {GL_MAX_COLOR_ATTACHMENTS, -3},
          {GL_MAX_UNIFORM_BUFFER_BINDINGS, -7}, {GL_MAX_SAMPLES, -4}, {GL_MAX_TEXTURE_SIZE, -1}},
         [](const GraphicsCaps& c) {
             EXPECT_EQ(c.maxTexUnits, 0);
             EXPECT_EQ(c.gles.maxVertexAttribs, 0);
             EXPECT_EQ(c.maxMRTs, 1);
             EXPECT_EQ(c.gles.maxUniformBufferBindings, 0);
             EXPECT_EQ(c.gles.maxSamples, 1);
             EXPECT_FALSE(c.hasMultiSample);
             EXPECT_EQ(c.maxTextureSize, 0);
         }},
        {"huge limits", kGfxLevelES3, {},
         {{GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, INT_MAX}, {GL_MAX_VERTEX_ATTRIBS, INT_MAX},
          {GL_MAX_COLOR_ATTACHMENTS, INT_MAX}, {GL_MAX_UNIFORM_BUFFER_BINDINGS, INT_MAX},
          {GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, INT_MAX}},
         [](const GraphicsCaps& c) {
             EXPECT_EQ(c.maxTexUnits, 32);
             EXPECT_EQ(c.gles.maxVertexAttribs, 11);
             EXPECT_EQ(c.maxMRTs, 8);
             EXPECT_EQ(c.gles.maxUniformBufferBindings, 64);
             EXPECT_EQ(c.maxAnisoLevel, INT_MAX);
         }},
        {"ES 2.0 with huge uniform vectors", kGfxLevelES2, {}, {{GL_MAX_VERTEX_UNIFORM_VECTORS, INT_MAX}},
         [](const GraphicsCaps& c) { EXPECT_GE(c.gles.maxVertexUniformComponents, 0); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CapsSession session;
        ASSERT_TRUE(session.Valid());
        GLCallRecorder& recorder = session.LoadWithRecorder(c.level);
        auto fakes = std::make_shared<capstest::FakeStrings>();
        fakes->strings = c.strings;
        fakes->limits = c.limits;
        capstest::InstallFakes(recorder, fakes);
        session.InitCapsOnly(c.level);
        c.check(GetGraphicsCaps());
    }
}

TEST_F(CapsGLESTest, MalformedVersionStringsParseToTheDefaults)
{
    const std::string longText(100 * 1024, 'x');
    const struct
    {
        std::string version;
        int major;
        const char* driver;
        std::string full;
    } cases[] = {
        {"", 0, "n/a", "OpenGL "},
        {"OpenGL ES", 0, "n/a", "OpenGL ES"},
        {"ES 3.x junk", 0, "n/a", "OpenGL ES 3.x junk"},
        {"OpenGLES3.2Mesa", 0, "n/a", "OpenGL OpenGLES3.2Mesa"},
        {"OpenGL ES 3.2", 3, "n/a", "OpenGL ES 3.2"},
        {"OpenGL ES 3.2 Mesa 22.3.6", 3, "Mesa", "OpenGL ES 3.2 Mesa 22.3.6"},
        {"OpenGL ES  2.0  Vendor", 2, "Vendor", "OpenGL ES  2.0  Vendor"},
        {"OpenGL ES x.y z", 0, "z", "OpenGL ES x.y z"},
        {"OpenGL ES 99999999999999999999 big", 999999999, "big", "OpenGL ES 99999999999999999999 big"},
        {"4.6.0 NVIDIA 535", 0, "n/a", "OpenGL 4.6.0 NVIDIA 535"},
        {longText, 0, "n/a", "OpenGL " + longText},
        {"OpenGL ES 3 " + longText, 3, "", ""},
    };
    for (const auto& c : cases)
    {
        const gles::VersionStringInfo info = gles::ParseVersionString(c.version);
        EXPECT_EQ(info.versionStringMajor, c.major) << c.version.substr(0, 40);
        if (c.full.empty())
        {
            EXPECT_EQ(info.driverInfo, longText);
            continue;
        }
        EXPECT_EQ(info.driverInfo, c.driver) << c.version.substr(0, 40);
        EXPECT_EQ(info.fullVersion, c.full) << c.version.substr(0, 40);
    }

    // Through detection: a 100 kB version string is stored and printed whole, nothing overruns.
    CapsSession session;
    ASSERT_TRUE(session.Valid());
    GLCallRecorder& recorder = session.LoadWithRecorder(kGfxLevelES3);
    auto fakes = std::make_shared<capstest::FakeStrings>();
    fakes->strings[GL_VERSION] = "OpenGL ES 3.1 " + longText;
    capstest::InstallFakes(recorder, fakes);
    session.InitCapsOnly(kGfxLevelES3);
    EXPECT_EQ(GetGraphicsCaps().gles.versionStringMajor, 3);
    EXPECT_EQ(GetGraphicsCaps().driverVersionString.size(), longText.size() + 14);
    EXPECT_TRUE(console.Contains("Version:  OpenGL ES 3.1 xxx"));
}

TEST_F(CapsGLESTest, RenderTextureFormatsAreProbedOnMesa)
{
    for (GfxDeviceLevelGL level : {kGfxLevelES2, kGfxLevelES3})
    {
        SCOPED_TRACE(testing::Message() << "level " << level);
        CapsSession session;
        ASSERT_TRUE(session.Valid());
        session.Init(level);
        GraphicsCaps& caps = GetGraphicsCaps();
        const std::vector<bool> first(caps.supportsRenderTextureFormat,
                                      caps.supportsRenderTextureFormat + kRenderTextureFormatCount);

        // Again, recorded: one 16 x 16 probe per tested format, every object deleted.
        GLCallRecorder recorder(*session.api);
        gles::InitRenderTextureFormatSupport(session.api.get(), &caps);
        const bool es2 = level == kGfxLevelES2;
        const int probes = recorder.Count("glCheckFramebufferStatus");
        EXPECT_EQ(probes, recorder.Count("glGenFramebuffers"));
        EXPECT_EQ(recorder.Count("glGenFramebuffers"), recorder.Count("glDeleteFramebuffers"));
        EXPECT_EQ(recorder.Count("glGenTextures"), recorder.Count("glDeleteTextures"));
        // Mesa offers RG, float and half colour buffers and 10-bit textures at ES 2.0 as well.
        EXPECT_EQ(probes, es2 ? 10 : 13) << "4, 5, 6, 14, 12, 11, 15, 13, 2, 8 and (not ES 2.0) 17-19";
        int allocations = 0;
        for (const GLCall& call : recorder.Calls())
        {
            const std::string name = call.name;
            if (name == "glTexStorage2D" || name == "glTexImage2D")
            {
                ++allocations;
                EXPECT_EQ(call.args[3], 16) << call.Text();
                EXPECT_EQ(call.args[4], 16) << call.Text();
                EXPECT_EQ(call.args[1], name == "glTexStorage2D" ? 1 : 0) // one level; level 0
                    << call.Text();
            }
        }
        EXPECT_EQ(allocations, probes);
        for (int f = 0; f < kRenderTextureFormatCount; ++f)
            EXPECT_EQ(caps.supportsRenderTextureFormat[f], (bool)first[(size_t)f]) << "format " << f;
        EXPECT_EQ(session.api->glGetError(), (GLenum)GL_NO_ERROR);

        const bool* rt = caps.supportsRenderTextureFormat;
        EXPECT_TRUE(rt[0]);
        EXPECT_TRUE(rt[7]) << "default kept";
        EXPECT_TRUE(rt[9]) << "default kept";
        EXPECT_FALSE(rt[10]);
        EXPECT_EQ(rt[1], caps.hasNativeDepthTexture);
        EXPECT_EQ(rt[3], caps.hasNativeShadowMap);
        EXPECT_TRUE(rt[16]) << "RG";
        EXPECT_TRUE(rt[4]) << "RGB565 renders on Mesa";
        if (es2)
            for (int f : {17, 18, 19})
                EXPECT_FALSE(rt[f]) << f;
        else
            for (int f : {2, 4, 5, 6, 8, 11, 12, 13, 14, 15, 17, 18, 19})
                EXPECT_TRUE(rt[f]) << "format " << f << " renders on Mesa's ES 3";
    }
}
