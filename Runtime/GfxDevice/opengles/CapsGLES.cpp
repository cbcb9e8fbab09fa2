#include "Runtime/GfxDevice/opengles/CapsGLES.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Argv.h"

#include <algorithm>
#include <climits>
#include <initializer_list>

#ifndef GL_MAX_TRANSFORM_FEEDBACK_BUFFERS
#define GL_MAX_TRANSFORM_FEEDBACK_BUFFERS 0x8E70
#endif

GraphicsCapsGLES* g_GraphicsCapsGLES = nullptr;

namespace
{
// Level classes: ES 2.0 (1), ES 3 (2-4), ES (1-4), desktop (6-13).
bool InRange(int level, int low, int high) { return level >= low && level <= high; }

// Extension and limit queries for one detection run; "Clamped" queries count as absent when the
// process was started with "force-clamped".
class CapsQuery
{
public:
    CapsQuery(ApiGLES& api, int level, bool forceClamped) : m_Api(api), level(level), fc(forceClamped) {}

    bool Has(std::initializer_list<const char*> names) const
    {
        for (const char* name : names)
            if (m_Api.QueryExtension(name))
                return true;
        return false;
    }
    bool Clamped(std::initializer_list<const char*> names) const { return !fc && Has(names); }
    // A driver limit, never below 0.
    int Limit(GLenum cap) const { return std::max(m_Api.QueryCap(cap), 0); }
    int Limit(GLenum cap, int most) const { return std::min(Limit(cap), most); }

    bool es2() const { return IsGfxLevelES2(level); }
    bool es3() const { return IsGfxLevelES3(level); }
    bool es() const { return IsGfxLevelES(level); }
    bool desktop() const { return IsGfxLevelCore(level); }

    ApiGLES& m_Api;
    const int level;
    const bool fc;
};

bool HasTextureRG(const CapsQuery& q)
{
    if (q.desktop() || q.es3())
        return true;
    return q.Clamped({"GL_EXT_texture_rg", "GL_ARB_texture_rg"});
}

bool HasS3TC(const CapsQuery& q)
{
    return q.Clamped({"GL_EXT_texture_compression_s3tc", "WEBGL_compressed_texture_s3tc",
                      "WEBKIT_WEBGL_compressed_texture_s3tc"});
}

bool HasMultiSampleAutoResolve(const CapsQuery& q)
{
    return q.Clamped({"GL_EXT_multisampled_render_to_texture", "GL_IMG_multisampled_render_to_texture"});
}

bool HasTextureStorage(const CapsQuery& q, int level, int versionStringMajor)
{
    if (InRange(level, kGfxLevelCore42, kGfxLevelCore45) || IsGfxLevelES3(level))
        return true;
    if (q.fc)
        return false;
    if (q.Has({"GL_ARB_texture_storage"}))
        return true;
    if (!q.Has({"GL_EXT_texture_storage"}))
        return false;
    if (IsGfxLevelES2(level) && !q.Has({"GL_APPLE_texture_max_level"}))
        return versionStringMajor > 2;
    return true;
}

bool HasDrawBuffers(const CapsQuery& q)
{
    if (q.es3() || q.desktop())
        return true;
    if (q.es2())
        return q.Has({"WEBGL_draw_buffers"}) || (q.Has({"GL_NV_draw_buffers"}) && q.Has({"GL_NV_fbo_color_attachments"}));
    return false;
}

bool Contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

int DefaultRTFormat(ApiGLES& api, bool desktop)
{
    if (desktop)
        return 0;
    const gl::FramebufferInfo info = api.GetFramebufferInfo();
    return info.redBits == 5 && info.greenBits == 6 && info.blueBits == 5 ? 4 : 0;
}

// Digits at the start of a word, at most nine of them (no overflow); 0 when there are none.
int LeadingInteger(const std::string& word)
{
    int value = 0;
    for (size_t i = 0; i < word.size() && i < 9 && word[i] >= '0' && word[i] <= '9'; ++i)
        value = value * 10 + (word[i] - '0');
    return value;
}

bool CheckRTFormatRenderable(ApiGLES& api, RenderTextureFormat format)
{
    const gl::TexFormat texFormat = api.translate->GetRenderFormat(format, 0);
    if (texFormat <= gl::kTexFormatNone)
        return false;
    GLuint texture = api.CreateTexture(kTexDim2D, texFormat, 1, 1, 16, 16, 1);
    GLuint framebuffer = api.CreateFramebuffer();
    const GLuint previous = api.framebufferBinding[gl::kDrawFramebuffer];
    api.BindFramebuffer(gl::kDrawFramebuffer, framebuffer);
    api.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const bool complete = api.CheckFramebuffer(framebuffer, false);
    api.BindFramebuffer(gl::kDrawFramebuffer, previous == framebuffer ? 0 : previous);
    api.DeleteFramebuffer(framebuffer, previous);
    api.DeleteTexture(texture);
    return complete;
}
}

namespace gles
{
VersionStringInfo ParseVersionString(const std::string& version)
{
    VersionStringInfo info;
    std::vector<std::string> words;
    for (size_t at = 0; at < version.size() && words.size() < 4;)
    {
        const size_t end = std::min(version.find(' ', at), version.size());
        if (end > at)
            words.push_back(version.substr(at, end - at));
        at = end + 1;
    }
    if (words.size() >= 3 && words[0] == "OpenGL" && words[1] == "ES")
    {
        info.versionStringMajor = LeadingInteger(words[2]);
        if (words.size() >= 4)
            info.driverInfo = words[3];
    }
    info.fullVersion = !words.empty() && words[0] == "OpenGL" ? version : "OpenGL " + version;
    return info;
}

void InitCaps(ApiGLES* api, GraphicsCaps* caps, GfxDeviceLevelGL& level)
{
    GraphicsCapsGLES& g = caps->gles;
    g_GraphicsCapsGLES = &g;

    // 1. Version and level.
    if (level == kGfxLevelES2)
    {
        g.majorVersion = 2;
        g.minorVersion = 0;
    }
    else
    {
        g.majorVersion = api->QueryCap(GL_MAJOR_VERSION);
        g.minorVersion = api->QueryCap(GL_MINOR_VERSION);
        if (IsGfxLevelCore(level))
        {
            const int minor = std::clamp(g.minorVersion, 0, 100);
            int supported = kGfxLevelCore45;
            if (g.majorVersion == 4)
                supported = kGfxLevelCore40 + minor;
            else if (g.majorVersion == 3)
                supported = minor > 2 ? kGfxLevelCore33 : kGfxLevelCore32;
            level = (GfxDeviceLevelGL)std::min<int>(level, supported);
        }
    }
    g.featureLevel = level;
    const bool fc = HasARGV("force-clamped");
    const CapsQuery q(*api, level, fc);
    const bool es2 = q.es2(), es3 = q.es3(), es = q.es(), desktop = q.desktop();
    const bool es3OrDesktop = es3 || desktop;
    const bool es31 = InRange(level, kGfxLevelES31, kGfxLevelES31AEP);

    // 2.
    caps->requiredShaderChannels = 134;
    if (InRange(level, kGfxLevelCore43, kGfxLevelCore45) || es31)
        caps->shaderLevel = 50;
    else if (InRange(level, kGfxLevelCore41, kGfxLevelCore42))
        caps->shaderLevel = 41;
    else if (InRange(level, kGfxLevelCore32, kGfxLevelCore40) || level == kGfxLevelES3)
        caps->shaderLevel = 40;
    else
        caps->shaderLevel = 30;
    caps->vendorID = caps->rendererID = 0;

    // 3. Strings.
    caps->vendorString = api->GetDriverString(gl::kDriverQueryVendor);
    caps->rendererString = api->GetDriverString(gl::kDriverQueryRenderer);
    caps->driverVersionString = api->GetDriverString(gl::kDriverQueryVersion);
    g.forceClamped = fc;
    const VersionStringInfo version = ParseVersionString(caps->driverVersionString);
    g.versionStringMajor = version.versionStringMajor;
    caps->driverInfoString = version.driverInfo;
    caps->fullVersionString = version.fullVersion;

    // 4.
    caps->usesGLConventions = true;
    g.defaultRTFormat = DefaultRTFormat(*api, desktop);

    // 5. Vendors.
    const std::string& renderer = caps->rendererString;
    g.isPowerVR = Contains(renderer, "PowerVR");
    g.isMali = Contains(renderer, "Mali");
    g.isAdreno = Contains(renderer, "Adreno");
    g.isTegra = Contains(renderer, "Tegra");
    g.isIntel = Contains(renderer, "Intel");
    g.isAMD = Contains(renderer, "AMD") || Contains(renderer, "ATI");
    g.isVivante = Contains(caps->vendorString, "Vivante");
    g.isNVIDIA = Contains(caps->vendorString, "NVIDIA");
    caps->clearHonoursViewport = false;
    g.isPowerVR = true;
    caps->prefersRenderTargetClear = true;
    caps->opaqueSortDefaultIsMode2 = true;
    g.discardDontCareAttachments = g.isAdreno;
    g.clearDontCareAttachments = g.isPowerVR || g.isMali;
    g.hasRenderToMipLevel = true;

    // 6.
    caps->videoMemoryMB = GraphicsCaps::EstimateVideoMemoryMB(GetGraphicsCapsPhysicalMemoryMB());
    g.hasDebugLabel = q.Has({"GL_EXT_debug_label"});
    g.hasNVDepthNonlinear = q.Clamped({"GL_NV_depth_nonlinear"});
    g.hasCoverageSample = q.Clamped({"GL_NV_coverage_sample"});

    // 7. Compute.
    caps->hasComputeShader = InRange(level, kGfxLevelCore43, kGfxLevelCore45) || es31 ||
                             (q.Clamped({"GL_ARB_compute_shader"}) && q.Clamped({"GL_ARB_shader_image_load_store"}) &&
                              q.Clamped({"GL_ARB_shader_storage_buffer_object"}));
    g.maxShaderStorageBufferBindings =
        caps->hasComputeShader ? q.Limit(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS, ApiGLES::kMaxShaderStorageBufferBindings) : 0;
    g.maxAtomicCounterBufferBindings =
        caps->hasComputeShader ? q.Limit(GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS, ApiGLES::kMaxAtomicCounterBufferBindings) : 0;

    // 8. Draw calls.
    g.hasDrawIndirect = InRange(level, kGfxLevelCore40, kGfxLevelCore45) || es31 || q.Clamped({"GL_ARB_draw_indirect"});
    g.hasDrawElementsBaseVertex = desktop || q.Clamped({"GL_EXT_draw_elements_base_vertex", "GL_OES_draw_elements_base_vertex",
                                                        "GL_ARB_draw_elements_base_vertex"});
    g.hasMultiDrawIndirect = InRange(level, kGfxLevelCore43, kGfxLevelCore45) ||
                             q.Clamped({"GL_EXT_multi_draw_indirect", "GL_ARB_multi_draw_indirect"});
    caps->hasInstancing =
        es3OrDesktop || q.Clamped({"GL_NV_draw_instanced", "GL_EXT_draw_instanced", "GL_ARB_draw_instanced"});

    // 9. Console.
    printf_console("Renderer: %s\n", caps->rendererString.c_str());
    printf_console("Vendor:   %s\n", caps->vendorString.c_str());
    printf_console("Version:  %s\n", caps->driverVersionString.c_str());
    printf_console("GLES:     %d\n", g.versionStringMajor);
    const std::string extensions = api->GetExtensionString();
    if (extensions.empty())
        printf_console("glGetString(GL_EXTENSIONS) - failure\n");
    else
        DebugTextLineByLine(extensions.c_str());

    // 10.
    g.hasDirectStateAccess = level == kGfxLevelCore45 || q.Clamped({"GL_ARB_direct_state_access"});
    g.restoreBindingsBeforeBlit =
        (g.majorVersion > 4 || (g.majorVersion == 4 && g.minorVersion >= 5)) && g.isAMD;
    g.hasCopyBuffer = es3OrDesktop || q.Clamped({"GL_ARB_copy_buffer"});
    g.uploadBufferTarget = g.hasCopyBuffer ? gl::kCopyWriteBuffer : gl::kArrayBuffer;

    // 11. Multisampling.
    caps->hasMultiSampleAutoResolve = HasMultiSampleAutoResolve(q);
    if (es3OrDesktop)
        caps->hasMultiSample = true;
    else
        caps->hasMultiSample =
            !fc && (caps->hasMultiSampleAutoResolve || q.Has({"GL_ARB_framebuffer_object", "GL_APPLE_framebuffer_multisample"}) ||
                    (q.Has({"GL_NV_framebuffer_multisample"}) && q.Has({"GL_NV_framebuffer_blit"})));
    if (!caps->hasMultiSample && !caps->hasMultiSampleAutoResolve)
        g.maxSamples = 1;
    else
    {
        g.maxSamples = q.Limit(q.Has({"GL_IMG_multisampled_render_to_texture"}) ? GL_MAX_SAMPLES_IMG : GL_MAX_SAMPLES);
        if (g.maxSamples == 0)
        {
            caps->hasMultiSample = caps->hasMultiSampleAutoResolve = false;
            g.maxSamples = 1;
        }
    }

    // 12. sRGB and mips.
    g.hasSRGB = es3OrDesktop || q.Clamped({"GL_EXT_sRGB", "GL_EXT_texture_sRGB"});
    g.hasSRGBDecode = q.Clamped({"GL_EXT_texture_sRGB_decode"});
    g.hasSRGBS3TC = desktop ? HasS3TC(q) : q.Has({"GL_NV_sRGB_formats"});
    g.hasPVRTCsRGB = es && q.Has({"GL_EXT_pvrtc_sRGB"});
    caps->hasMipLevelBias = desktop;
    caps->hasMipMaxLevel = es2 ? q.Has({"GL_APPLE_texture_max_level"}) : true;
    g.hasTextureBaseLevel = !es2;

    // 13. Textures.
    caps->npotTextures = es3OrDesktop || q.Clamped({"GL_OES_texture_npot", "GL_ARB_texture_non_power_of_two"}) ? 2 : 1;
    g.hasTextureStorage = HasTextureStorage(q, level, g.versionStringMajor);
    g.hasTextureMultisample = desktop || es31 || q.Clamped({"GL_ARB_texture_multisample"});
    caps->hasSparseTextures = q.Clamped({"GL_ARB_sparse_texture", "GL_EXT_sparse_texture"});
    g.hasTextureStorageES2 = es2 && HasTextureStorage(q, kGfxLevelES2, g.versionStringMajor);
    if (Contains(renderer, "Radeon HD 2") || Contains(renderer, "Radeon HD 3") || Contains(renderer, "Radeon HD 4"))
        g.bgraTextureSupport = 0;
    else if (es3 || InRange(level, kGfxLevelCore33, kGfxLevelCore45))
        g.bgraTextureSupport = 2;
    else if (level == kGfxLevelCore32)
        g.bgraTextureSupport = 1;
    else if (q.Clamped({"GL_ARB_texture_swizzle", "GL_EXT_texture_swizzle"}))
        g.bgraTextureSupport = 2;
    else if (q.Clamped({"GL_APPLE_texture_format_BGRA8888", "GL_EXT_texture_format_BGRA8888",
                        "GL_IMG_texture_format_BGRA8888"}))
        g.bgraTextureSupport = 1;
    else
        g.bgraTextureSupport = 0;
    g.isNotDesktopGL = !desktop;
    caps->has3DTextures = es2 ? q.Has({"GL_OES_texture_3D"}) : true;
    g.hasHalfFloatLinear = es2 ? q.Has({"GL_OES_texture_half_float_linear", "GL_ARB_texture_float"}) : true;
    g.hasFloatLinear = desktop ? true : q.Has({"GL_OES_texture_float_linear", "GL_ARB_texture_float"});
    g.isDesktopGL = !es;
    g.enableSeamlessCubemap = desktop || HasARGV("force-desktop-glcontext");
    g.hasStencilTexturing =
        InRange(level, kGfxLevelCore43, kGfxLevelCore45) || es31 || q.Clamped({"GL_ARB_stencil_texturing"});
    g.hasSamplerObjects = InRange(level, kGfxLevelCore33, kGfxLevelCore45) || es3 || q.Clamped({"GL_ARB_sampler_objects"});
    g.hasInternalFormatQuery =
        InRange(level, kGfxLevelCore43, kGfxLevelCore45) || q.Clamped({"GL_ARB_internalformat_query2"});

    // 14. Limits.
    caps->maxTexUnits = caps->maxTexCoords = caps->maxTexImageUnits =
        q.Limit(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, ApiGLES::kMaxTextureUnits);
    g.hasVertexTextureUnits = q.Limit(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS) > 0 ? 1 : 0;
    caps->maxTextureSize = q.Limit(GL_MAX_TEXTURE_SIZE);
    caps->maxCubeMapSize = q.Limit(GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    caps->maxAnisoLevel = 1;
    if (!fc && q.Has({"GL_EXT_texture_filter_anisotropic", "WEBKIT_EXT_texture_filter_anisotropic"}))
        caps->maxAnisoLevel = std::max(q.Limit(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT), 1);
    caps->hasAnisoFilter = caps->maxAnisoLevel > 1;
    g.defaultRTFormat = DefaultRTFormat(*api, desktop);

    // 15. Render targets.
    caps->hasRenderToTexture = caps->hasAutoMipMapGeneration = caps->hasRenderToCubemap = true;
    caps->hasRenderTo3D = caps->has3DTextures && caps->hasComputeShader;
    caps->hasMipMappedRenderTextures = true;
    caps->textureOriginAtBottom = true;
    caps->hasHalfFloatFilter = g.hasHalfFloatLinear;
    caps->hasFloatFilter = g.hasFloatLinear;
    caps->hasDepthTextureFilter = desktop; // ES filters depth textures only through comparison
    if (es3OrDesktop)
        caps->hasRenderTargetStencil = caps->hasNativeDepthTexture = true;
    else if (es2)
    {
        caps->hasRenderTargetStencil = g.isAdreno ? q.Has({"GL_OES_depth_texture_cube_map"}) : true;
        caps->hasNativeDepthTexture = q.Has({"GL_OES_depth_texture", "GL_GOOGLE_depth_texture", "WEBGL_depth_texture",
                                             "GL_WEBGL_depth_texture", "GL_ARB_depth_texture"});
    }
    else
    {
        caps->hasRenderTargetStencil = false;
        caps->hasNativeDepthTexture = true;
    }
    g.hasPackedDepthStencil =
        es3OrDesktop || (es2 && q.Has({"GL_OES_packed_depth_stencil", "GL_EXT_packed_depth_stencil"}));
    caps->hasStencilInDepthTexture =
        caps->hasRenderTargetStencil && caps->hasNativeDepthTexture && g.hasPackedDepthStencil;
    caps->hasRenderTextureDepthTexture = caps->hasNativeDepthTexture;
    caps->hasTwoSidedStencil = caps->hasStencil = true;
    g.hasInvalidateFramebuffer = InRange(level, kGfxLevelCore43, kGfxLevelCore45) || es3 ||
                                 q.Clamped({"GL_ARB_invalidate_subdata", "GL_EXT_discard_framebuffer"});
    g.hasBlitFramebuffer =
        es3OrDesktop ||
        (!fc && ((q.Has({"GL_NV_framebuffer_blit"}) && q.Has({"GL_NV_read_buffer"})) || q.Has({"GL_ARB_framebuffer_blit"})));
    g.hasReadDrawFramebuffers = g.hasBlitFramebuffer || q.Has({"GL_APPLE_framebuffer_multisample"});
    g.hasMultisampleBlitScaled = q.Clamped({"GL_EXT_framebuffer_multisample_blit_scaled"});
    g.drawBufferNoneForDepthOnly =
        desktop && (!q.Has({"GL_ARB_ES2_compatibility"}) || g.isIntel || g.isAMD);
    g.hasDrawBuffers = HasDrawBuffers(q);
    g.hasDepth24 = es2 ? q.Has({"GL_OES_depth24"}) : true;
    caps->hasDeferredShadingHDR = !es2;
    caps->maxMRTs = g.hasDrawBuffers ? std::clamp(api->QueryCap(GL_MAX_COLOR_ATTACHMENTS), 1, 8) : 1;
    caps->npotRenderTextures = caps->npotTextures;
    caps->disableSoftShadows = es2;
    caps->usesRGBMLightmaps = desktop;
    if (es)
        g.readFormatQueryUsable = true;
    else if (InRange(level, kGfxLevelCore41, kGfxLevelCore45))
        g.readFormatQueryUsable = !g.isIntel;
    else if (InRange(level, kGfxLevelCore32, kGfxLevelCore40))
        g.readFormatQueryUsable = q.Clamped({"GL_ARB_ES2_compatibility"}) && !g.isIntel;
    else
        g.readFormatQueryUsable = false;
    g.hasSRGBWriteControl = desktop || q.Clamped({"GL_EXT_sRGB_write_control", "GL_ARB_framebuffer_sRGB"});
    g.drawFramebufferTarget = g.hasReadDrawFramebuffers && g.isVivante ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    caps->hasSRGBReadWrite = false;
    g.hasClearDepthf = es || InRange(level, kGfxLevelCore41, kGfxLevelCore45) || q.Clamped({"GL_ARB_ES2_compatibility"});
    caps->maxRenderTextureSize = q.Limit(GL_MAX_RENDERBUFFER_SIZE);

    // 16. Shadows and buffers.
    caps->hasNativeShadowMap = caps->hasShadows = es2 ? q.Has({"GL_EXT_shadow_samplers"}) : true;
    g.hasMapBuffer = desktop || q.Clamped({"GL_OES_mapbuffer", "GL_ARB_vertex_buffer_object"});
    g.hasMapBufferRange = es3OrDesktop || q.Clamped({"GL_EXT_map_buffer_range", "GL_ARB_map_buffer_range"});
    caps->has16BitFloatVertex = es3OrDesktop || q.Clamped({"GL_OES_vertex_half_float"});
    g.hasVertexArrayObject = desktop || es31;
    g.hasIndirectParameters = q.Clamped({"GL_ARB_indirect_parameters"});
    g.hasQueryBuffer = InRange(level, kGfxLevelCore44, kGfxLevelCore45) ||
                       q.Clamped({"GL_ARB_query_buffer_object", "GL_AMD_query_buffer_object"});
    g.hasClearBufferData = InRange(level, kGfxLevelCore44, kGfxLevelCore45) || q.Clamped({"GL_ARB_clear_buffer_object"});
    g.hasES3Compatibility = desktop && q.Has({"GL_ARB_ES3_compatibility"});
    g.hasES31Compatibility = desktop && q.Has({"GL_ARB_ES3_1_compatibility"});
    g.hasFragmentHighPrecision = true;
    if (es2 && api->glGetShaderPrecisionFormat)
    {
        GLint range[2] = {0, 0};
        GLint precision = 0;
        api->glGetShaderPrecisionFormat(GL_FRAGMENT_SHADER, GL_HIGH_FLOAT, range, &precision);
        g.hasFragmentHighPrecision = range[0] != 0 || range[1] != 0 || precision != 0;
    }
    caps->pointShadowCubemapARGB32 = es;
    g.hasShaderTextureLod = es2 ? q.Has({"GL_EXT_shader_texture_lod"}) : true;
    g.hasFenceSync = es3OrDesktop;
    g.texStorageFullMipChain = es2 ? q.Has({"GL_APPLE_texture_max_level"}) : true;

    // 17. Shader targets and stages.
    g.shaderTargetTagCount = 0;
    if (desktop)
        g.shaderTargetTags[g.shaderTargetTagCount++] = "glcore ";
    else if (es2)
        g.shaderTargetTags[g.shaderTargetTagCount++] = "gles ";
    else if (es3)
        g.shaderTargetTags[g.shaderTargetTagCount++] = "gles3 ";
    const bool aep = level == kGfxLevelES31AEP;
    g.hasGeometryShader = desktop || ((!fc || aep) && q.Has({"GL_ARB_geometry_shader4", "GL_OES_geometry_shader",
                                                             "GL_EXT_geometry_shader"}));
    g.hasProgramPointSize = es3OrDesktop;
    g.hasTessellationShader =
        InRange(level, kGfxLevelCore40, kGfxLevelCore45) ||
        ((!fc || aep) && q.Has({"GL_ARB_tessellation_shader", "GL_OES_tessellation_shader", "GL_EXT_tessellation_shader"}));

    // 18. Transform feedback.
    int feedbackBuffers = 0;
    if (es2)
        feedbackBuffers = 0;
    else if (InRange(level, kGfxLevelCore40, kGfxLevelCore45))
        feedbackBuffers = q.Limit(GL_MAX_TRANSFORM_FEEDBACK_BUFFERS, ApiGLES::kMaxTransformFeedbackBufferBindings);
    else if (q.Clamped({"GL_ARB_transform_feedback3"}))
        feedbackBuffers = q.Limit(GL_MAX_TRANSFORM_FEEDBACK_BUFFERS, ApiGLES::kMaxTransformFeedbackBufferBindings);
    else
        feedbackBuffers = es3OrDesktop ? 1 : 0;
    g.maxTransformFeedbackBuffers = feedbackBuffers;
    caps->hasGPUSkinning = feedbackBuffers > 0;

    // 19. Uniforms.
    g.maxVertexUniformComponents = es2 ? q.Limit(GL_MAX_VERTEX_UNIFORM_VECTORS, INT_MAX / 4) * 4
                                       : q.Limit(GL_MAX_VERTEX_UNIFORM_COMPONENTS);
    g.hasBufferStorage = InRange(level, kGfxLevelCore44, kGfxLevelCore45) ||
                         q.Clamped({"GL_ARB_buffer_storage", "GL_EXT_buffer_storage"});
    g.hasUniformBuffer = es3OrDesktop || q.Clamped({"GL_ARB_uniform_buffer_object"});
    g.maxUniformBlockSize = g.hasUniformBuffer ? q.Limit(GL_MAX_UNIFORM_BLOCK_SIZE) : 0;
    g.maxUniformBufferBindings =
        g.hasUniformBuffer ? q.Limit(GL_MAX_UNIFORM_BUFFER_BINDINGS, ApiGLES::kMaxUniformBufferBindings) : 0;
    g.uniformBufferSkinning = g.hasUniformBuffer && !g.isAdreno;

    // 20. Vertex input and blending.
    g.maxVertexAttribs = q.Limit(GL_MAX_VERTEX_ATTRIBS, ApiGLES::kMaxVertexAttribs);
    g.bindToRequestedTarget = g.isMali;
    caps->hasBlendSquare = caps->hasSeparateAlphaBlend = caps->hasBlendSub = true;
    caps->hasBlendMinMax = es2 ? q.Has({"GL_EXT_blend_minmax"}) : true;
    caps->hasBlendAdvanced =
        (!fc || aep) && q.Has({"GL_KHR_blend_equation_advanced", "GL_NV_blend_equation_advanced"});
    caps->hasBlendAdvancedCoherent =
        q.Clamped({"GL_KHR_blend_equation_advanced_coherent", "GL_NV_blend_equation_advanced_coherent"});
    g.hasPolygonMode = desktop;

    // 21. Timers.
    caps->hasTimerQuery = InRange(level, kGfxLevelCore33, kGfxLevelCore45) ||
                          q.Clamped({"GL_ARB_timer_query", "GL_NV_timer_query", "GL_EXT_disjoint_timer_query",
                                     "GL_INTEL_timer_query"});
    g.hasDisjointTimerQuery = q.Clamped({"GL_EXT_disjoint_timer_query"});

    // 22. Texture formats.
    bool* formats = caps->supportsTextureFormat;
    const bool pvrtc = q.Clamped({"GL_IMG_texture_compression_pvrtc", "WEBGL_compressed_texture_pvrtc"});
    for (int f = kTexFormatPVRTC2RGB; f <= kTexFormatPVRTC4RGBA; ++f)
        formats[f] = pvrtc;
    formats[kTexFormatATCRGB] = formats[kTexFormatATCRGBA] =
        q.Clamped({"GL_AMD_compressed_ATC_texture", "GL_ATI_texture_compression_atitc", "WEBGL_compressed_texture_atc"});
    const bool astc = (!fc || aep) && q.Has({"GL_KHR_texture_compression_astc_ldr", "WEBGL_compressed_texture_astc_ldr"});
    for (int f = kTexFormatASTCRGB4x4; f <= kTexFormatASTCRGBA12x12; ++f)
        formats[f] = astc;
    bool etc2 = false;
    if (!g.isAMD)
        etc2 = InRange(level, kGfxLevelCore43, kGfxLevelCore45) || es3 ||
               q.Clamped({"GL_ARB_ES3_compatibility", "WEBGL_compressed_texture_es3"});
    for (int f = kTexFormatEACR; f <= kTexFormatETC2RGBA8; ++f)
        formats[f] = etc2;
    formats[kTexFormatETC1RGB] =
        q.Clamped({"GL_OES_compressed_ETC1_RGB8_texture", "WEBGL_compressed_texture_etc1"}) || etc2;
    const bool s3tc = HasS3TC(q);
    caps->hasS3TCCompression = s3tc;
    formats[kTexFormatDXT1] = s3tc || q.Clamped({"GL_EXT_texture_compression_dxt1", "GL_ANGLE_texture_compression_dxt1"});
    formats[kTexFormatDXT3] =
        s3tc || q.Clamped({"GL_CHROMIUM_texture_compression_dxt3", "GL_ANGLE_texture_compression_dxt3"});
    formats[kTexFormatDXT5] =
        s3tc || q.Clamped({"GL_CHROMIUM_texture_compression_dxt5", "GL_ANGLE_texture_compression_dxt5"});
    const bool floatTextures = es3OrDesktop || q.Clamped({"GL_OES_texture_float", "GL_ARB_texture_float"});
    const bool halfTextures = es3OrDesktop || q.Clamped({"GL_OES_texture_half_float", "GL_ARB_texture_float"});
    const bool rg = HasTextureRG(q);
    formats[kTexFormatRHalf] = formats[kTexFormatRGHalf] = rg && halfTextures;
    formats[kTexFormatRGBAHalf] = halfTextures;
    formats[kTexFormatRFloat] = formats[kTexFormatRGFloat] = rg && floatTextures;
    formats[kTexFormatRGBAFloat] = floatTextures;
    formats[kTexFormatUnnamed9] = (es ? q.Has({"GL_EXT_texture_norm16"}) : true) && g.bgraTextureSupport == 2;
    formats[kTexFormatARGB4444] = formats[kTexFormatARGB32] = formats[kTexFormatARGBFloat] = false;
    formats[kTexFormatRGB565] = true;
    formats[kTexFormatBGR24] = desktop;
    formats[kTexFormatBGRA32] = g.bgraTextureSupport != 0;

    // 23. Random-write formats.
    std::fill(std::begin(caps->supportsRandomWriteFormat), std::end(caps->supportsRandomWriteFormat), false);
    if (caps->hasComputeShader)
    {
        for (int f : {0, 2, 11, 14, 17, 19})
            caps->supportsRandomWriteFormat[f] = true;
        if (desktop)
            for (int f : {8, 12, 13, 15, 16, 18})
                caps->supportsRandomWriteFormat[f] = true;
    }
}

void InitRenderTextureFormatSupport(ApiGLES* api, GraphicsCaps* caps)
{
    const int level = caps->gles.featureLevel;
    const CapsQuery q(*api, level, caps->gles.forceClamped);
    const bool es3OrDesktop = q.es3() || q.desktop();
    const bool rg = HasTextureRG(q);
    const bool floatTargets =
        es3OrDesktop || q.Clamped({"GL_EXT_color_buffer_float", "GL_ARB_texture_float", "WEBGL_color_buffer_float"});
    const bool halfTargets = es3OrDesktop || q.Clamped({"GL_EXT_color_buffer_half_float", "GL_ARB_texture_float"});
    const bool tenBit = q.es2() ? q.Has({"GL_EXT_texture_type_2_10_10_10_REV"}) : true;
    auto test = [api](RenderTextureFormat format) { return CheckRTFormatRenderable(*api, format); };

    bool* rt = caps->supportsRenderTextureFormat;
    rt[0] = true;
    rt[1] = caps->hasNativeDepthTexture;
    rt[3] = caps->hasNativeShadowMap;
    for (int f : {4, 5, 6})
        rt[f] = test(f);
    rt[14] = rg && floatTargets && test(14);
    rt[12] = rg && floatTargets && test(12);
    rt[11] = floatTargets && test(11);
    rt[15] = rg && halfTargets && test(15);
    rt[13] = rg && halfTargets && test(13);
    rt[2] = halfTargets && test(2);
    rt[8] = tenBit && test(8);
    for (int f : {17, 18, 19})
        rt[f] = !q.es2() && test(f);
    rt[16] = rg;
    rt[10] = false;
}
}
