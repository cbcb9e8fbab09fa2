// Capability detection on a driver made of fuzz input: the level, the vendor, renderer, version
// and extension strings and every integer limit come from the bytes. Detection must settle on
// bounded values whatever the driver says.

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/CapsGLES.h"
#include "Runtime/Logging/LogAssert.h"
#include "tests/Shared/FuzzInput.h"

#include <cstdarg>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
struct FuzzDriver
{
    std::string strings[4]; // vendor, renderer, version, extensions
    std::vector<std::string> extensions;
    std::vector<GLint> limits;
};
FuzzDriver* s_Driver = nullptr;

const GLubyte* FuzzGetString(GLenum name)
{
    if (name >= GL_VENDOR && name <= GL_VERSION)
        return (const GLubyte*)s_Driver->strings[name - GL_VENDOR].c_str();
    if (name == GL_EXTENSIONS)
        return (const GLubyte*)s_Driver->strings[3].c_str();
    return nullptr;
}
const GLubyte* FuzzGetStringi(GLenum, GLuint index)
{
    return index < s_Driver->extensions.size() ? (const GLubyte*)s_Driver->extensions[index].c_str() : nullptr;
}
void FuzzGetIntegerv(GLenum name, GLint* value)
{
    if (name == GL_NUM_EXTENSIONS)
    {
        *value = (GLint)s_Driver->extensions.size();
        return;
    }
    *value = s_Driver->limits.empty() ? 0 : s_Driver->limits[name % s_Driver->limits.size()];
}
void FuzzPrecision(GLenum, GLenum, GLint* range, GLint* precision)
{
    range[0] = range[1] = s_Driver->limits.empty() ? 0 : s_Driver->limits[0];
    *precision = 0;
}
bool Quiet(LogType, const char*, va_list) { return false; }

const char* const kKnownExtensions[] = {
    "GL_EXT_sRGB", "GL_EXT_texture_storage", "GL_APPLE_texture_max_level", "GL_OES_texture_3D",
    "GL_IMG_multisampled_render_to_texture", "GL_EXT_texture_filter_anisotropic", "GL_ARB_transform_feedback3",
    "GL_KHR_blend_equation_advanced", "GL_ARB_compute_shader", "GL_ARB_shader_image_load_store",
    "GL_ARB_shader_storage_buffer_object", "GL_NV_draw_buffers", "GL_NV_fbo_color_attachments",
    "GL_OES_depth_texture", "GL_EXT_shadow_samplers", "GL_ARB_ES2_compatibility"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool s_Setup = (SetLogEntryHandler(&Quiet), true);
    (void)s_Setup;
    korvotest::FuzzInput in{data, size};
    FuzzDriver driver;
    const int levels[] = {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13};
    GfxDeviceLevelGL level = (GfxDeviceLevelGL)levels[in.Take<uint8_t>() % 12];
    for (int i = 0; i < 8; ++i)
        driver.limits.push_back(in.Take<int32_t>());
    const uint16_t known = in.Take<uint16_t>();
    for (int i = 0; i < 16; ++i)
        if (known & (1u << i))
            driver.extensions.push_back(kKnownExtensions[i]);
    // The rest: four strings separated by zero bytes.
    int which = 0;
    for (; in.size > 0 && which < 4; --in.size, ++in.data)
    {
        if (*in.data == 0)
            ++which;
        else
            driver.strings[which] += (char)*in.data;
    }
    for (const std::string& e : driver.extensions)
        driver.strings[3] += " " + e;
    s_Driver = &driver;

    ResetGraphicsCaps();
    ApiGLES api;
    api.glGetString = &FuzzGetString;
    api.glGetStringi = &FuzzGetStringi;
    api.glGetIntegerv = &FuzzGetIntegerv;
    api.glGetShaderPrecisionFormat = &FuzzPrecision;
    gGL = &api;
    const GfxDeviceLevelGL requested = level;
    gles::InitCaps(&api, &GetGraphicsCaps(), level);

    const GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCapsGLES& g = caps.gles;
    if (caps.maxTexUnits < 0 || caps.maxTexUnits > ApiGLES::kMaxTextureUnits || g.maxVertexAttribs < 0 ||
        g.maxVertexAttribs > ApiGLES::kMaxVertexAttribs || caps.maxMRTs < 1 || caps.maxMRTs > 8 ||
        g.maxUniformBufferBindings < 0 || g.maxUniformBufferBindings > ApiGLES::kMaxUniformBufferBindings ||
        g.maxTransformFeedbackBuffers < 0 || g.maxTransformFeedbackBuffers > 4 || g.maxSamples < 1 ||
        g.shaderTargetTagCount < 0 || g.shaderTargetTagCount > 10 || g.versionStringMajor < 0 ||
        g.featureLevel != level || level > requested || caps.maxAnisoLevel < 1 || g.maxVertexUniformComponents < 0)
        abort();
    gGL = nullptr;
    s_Driver = nullptr;
    return 0;
}
