#include "Runtime/GfxDevice/opengles/BlitGLES.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/ContextGLES.h"
#include "Runtime/GfxDevice/opengles/RenderStatesGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"

#include <cstdio>
#include <cstring>

namespace
{
const char kBlitVertexFormat[] = "%s\n%s\nprecision highp float;\nATTRIBUTE_IN vec4 vertex;\nuniform vec4 "
                                 "uvOffsetAndScale;\nVARYING_OUT vec2 texCoord;\nvoid main()\n{\n    gl_Position = "
                                 "vec4(vertex.xy, 0.0, 1.0);\n    texCoord = vertex.zw * uvOffsetAndScale.zw + "
                                 "uvOffsetAndScale.xy;\n}\n";
const char kBlitFragmentFormat[] = "%s\n%s\nprecision mediump float;\nVARYING_IN vec2 texCoord;\n#ifdef "
                                   "DECLARE_FRAG_COLOR\n    DECLARE_FRAG_COLOR;\n#endif\nuniform sampler2D "
                                   "tex;\n%svoid main()\n{\n    vec4 c = SAMPLE_TEXTURE_2D(tex, texCoord);\n    "
                                   "FRAG_COLOR = %s;\n}\n";
const char kMacrosES2[] = "#define ATTRIBUTE_IN attribute\n#define VARYING_IN varying\n#define VARYING_OUT "
                          "varying\n#define FRAG_COLOR gl_FragColor\n#define SAMPLE_TEXTURE_2D texture2D\n";
const char kMacros[] = "#define ATTRIBUTE_IN in\n#define VARYING_IN in\n#define VARYING_OUT out\n#define "
                       "DECLARE_FRAG_COLOR out vec4 fragColor\n#define FRAG_COLOR fragColor\n#define "
                       "SAMPLE_TEXTURE_2D texture\n";
const char kLinearToSRGB[] = "vec3 LinearToSRGB(vec3 c)\n{\n    return mix(c * 12.92, pow(c, vec3(0.41666)) * 1.055 - "
                             "vec3(0.055), step(vec3(0.003130), c));\n}\n";

const char* BlitVersionLine(int level)
{
    if (IsGfxLevelCore((GfxDeviceLevelGL)level))
        return "#version 150";
    if (level >= kGfxLevelES3 && level <= kGfxLevelES31AEP)
        return "#version 300 es";
    return "";
}

bool IsBlitES2(int level) { return !IsGfxLevelCore((GfxDeviceLevelGL)level) && !(level >= kGfxLevelES3 && level <= kGfxLevelES31AEP); }

std::string BlitFormat(const char* format, const char* a, const char* b, const char* c = nullptr, const char* d = nullptr)
{
    const int size = std::snprintf(nullptr, 0, format, a, b, c, d);
    std::string out((size_t)size, '\0');
    std::snprintf(out.data(), (size_t)size + 1, format, a, b, c, d);
    return out;
}

void BlitDraw(gles::BlitFramebufferDrawQuad& quad, GfxDevice& device, TextureID texture, const float uvOffsetAndScale[4])
{
    DeviceStateGLES* state = g_DeviceStateGLES;
    if (!state || !quad.program)
        return;
    ApiGLES& api = *state->api;
    gles::UseGLSLProgram(*state, quad.program, false, 0);
    api.EnableVertexArrayAttrib(0, quad.vertexBuffer, gl::kVertexArrayAttribSNorm, 4, gl::kVertexFormatFloat, 0,
                                nullptr);
    api.BindElementArrayBuffer(quad.indexBuffer);
    const GLESTexture* record = gles::FindTexture(texture);
    gles::SetTexture(*state, record ? record->texture : 0, kTexDim2D, 0, kSamplerNone);
    api.glUniform1i(quad.textureLocation, 0);
    api.glUniform4fv(quad.uvOffsetAndScaleLocation, 1, uvOffsetAndScale);
    device.SetBlendState(quad.blendState);
    device.SetDepthState(quad.depthState);
    device.SetStencilState(quad.stencilState, 0);
    device.SetRasterState(quad.rasterState);
    device.BeforeDrawCall();
    api.DrawElements(kPrimitiveTriangles, nullptr, 3, 0, 1);
    api.BindElementArrayBuffer(0);
}
}

namespace gles
{
std::string BlitVertexShaderSource(int level)
{
    return BlitFormat(kBlitVertexFormat, BlitVersionLine(level), IsBlitES2(level) ? kMacrosES2 : kMacros);
}

std::string BlitFragmentShaderSource(int level, BlitFramebufferAlphaMode alphaMode,
                                     BlitFramebufferColorSpaceConversion conversion)
{
    const bool convert = conversion == kBlitFramebufferLinearToSRGB;
    const bool keepAlpha = alphaMode == kBlitFramebufferAlphaKeep;
    const char* output = convert ? (keepAlpha ? "vec4(LinearToSRGB(c.rgb), c.a)" : "vec4(LinearToSRGB(c.rgb), 1.0)")
                                 : (keepAlpha ? "c" : "vec4(c.rgb, 1.0)");
    return BlitFormat(kBlitFragmentFormat, BlitVersionLine(level), IsBlitES2(level) ? kMacrosES2 : kMacros,
                  convert ? kLinearToSRGB : "", output);
}

bool InitializeBlitFramebuffer(BlitFramebufferDrawQuad& quad, BlitFramebufferAlphaMode alphaMode,
                               BlitFramebufferColorSpaceConversion conversion)
{
    return gGL ? InitializeBlitFramebuffer(*gGL, quad, alphaMode, conversion) : quad.program != 0;
}

bool InitializeBlitFramebuffer(ApiGLES& api, BlitFramebufferDrawQuad& quad, BlitFramebufferAlphaMode alphaMode,
                               BlitFramebufferColorSpaceConversion conversion)
{
    if (quad.program != 0)
        return true;
    const int level = GetGraphicsCaps().gles.featureLevel;
    const std::string vertexSource = BlitVertexShaderSource(level);
    const std::string fragmentSource = BlitFragmentShaderSource(level, alphaMode, conversion);
    GLuint vertex = api.CreateShader(gl::kVertexShaderStage, vertexSource.c_str());
    GLuint fragment = api.CreateShader(gl::kFragmentShaderStage, fragmentSource.c_str());
    quad.program = api.CreateGraphicsProgram(vertex, 0, 0, 0, fragment);
    api.glBindAttribLocation(quad.program, 0, "vertex");
    api.LinkProgram(quad.program);
    api.DeleteShader(vertex);
    api.DeleteShader(fragment);
    quad.textureLocation = api.glGetUniformLocation(quad.program, "tex");
    quad.uvOffsetAndScaleLocation = api.glGetUniformLocation(quad.program, "uvOffsetAndScale");
    if (quad.program != 0)
    {
        const float vertices[] = {-1, 3, 0, 2, -1, -1, 0, 0, 3, -1, 2, 0};
        const uint16_t indices[] = {0, 1, 2};
        quad.vertexBuffer = api.CreateBuffer(gl::kArrayBuffer, sizeof(vertices), vertices, GL_STATIC_DRAW);
        quad.indexBuffer = api.CreateBuffer(gl::kElementArrayBuffer, sizeof(indices), indices, GL_STATIC_DRAW);
    }
    if (DeviceStateGLES* state = g_DeviceStateGLES; state && state->api == &api)
    {
        GfxDepthState depth = {};
        quad.depthState = CreateDepthState(*state, depth);
        GfxStencilState stencil;
        std::memset(&stencil, 0, sizeof(stencil));
        stencil.readMask = stencil.writeMask = 255;
        stencil.front = stencil.back = GfxStencilFace{8, 0, 0, 0};
        quad.stencilState = CreateStencilState(*state, stencil);
        GfxBlendState blend{};
        blend.colorWriteMask = 15;
        blend.sourceBlend = blend.sourceBlendAlpha = 1;
        quad.blendState = CreateBlendState(*state, blend);
        GfxRasterState raster;
        std::memset(&raster, 0, sizeof(raster));
        raster.cullMode = kCullOff;
        quad.rasterState = CreateRasterState(*state, raster);
    }
    return quad.program != 0;
}

void UninitializeBlitFramebuffer(BlitFramebufferDrawQuad& quad)
{
    if (gGL)
        UninitializeBlitFramebuffer(*gGL, quad);
    else
        quad = BlitFramebufferDrawQuad();
}

void UninitializeBlitFramebuffer(ApiGLES& api, BlitFramebufferDrawQuad& quad)
{
    if (quad.program)
        api.DeleteProgram(quad.program);
    if (quad.vertexBuffer)
        api.DeleteBuffer(quad.vertexBuffer);
    if (quad.indexBuffer)
        api.DeleteBuffer(quad.indexBuffer);
    quad = BlitFramebufferDrawQuad();
}

void BlitFramebuffer(BlitFramebufferDrawQuad& quad, GfxDevice& device, TextureID texture)
{
    const float uv[4] = {0, 0, 1, 1};
    BlitDraw(quad, device, texture, uv);
}

void BlitFramebuffer(BlitFramebufferDrawQuad& quad, GfxDevice& device, int textureWidth, int textureHeight,
                     TextureID texture, int srcX, int srcY, int srcWidth, int srcHeight, int dstX, int dstY,
                     int dstWidth, int dstHeight)
{
    if (textureWidth <= 0 || textureHeight <= 0)
        return;
    const float uv[4] = {(float)srcX / (float)textureWidth, (float)srcY / (float)textureHeight,
                         (float)srcWidth / (float)textureWidth, (float)srcHeight / (float)textureHeight};
    // Restores the viewport and scissor however the draw is left.
    struct Restore
    {
        GfxDevice& device;
        bool scissor;
        RectInt scissorRect, viewport;
        ~Restore()
        {
            device.SetViewport(viewport);
            if (scissor)
                device.SetScissorRect(scissorRect);
        }
    } restore{device, device.IsScissorEnabled(), device.GetScissorRect(), device.GetViewport()};
    device.SetViewport(RectInt(dstX, dstY, dstWidth, dstHeight));
    device.DisableScissor();
    BlitDraw(quad, device, texture, uv);
}
}
