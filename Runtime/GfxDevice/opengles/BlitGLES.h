#pragma once
// The full-screen blit: a texture copied into the current framebuffer by one triangle drawn with
// a tiny built-in program, opaque or keeping the source alpha, optionally converted from linear
// to sRGB. The record is built on first use; its modes are fixed by that first build.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/IncludesGLES.h"

#include <string>

class ApiGLES;
class GfxDevice;

namespace gles
{
enum BlitFramebufferAlphaMode : int32_t
{
    kBlitFramebufferAlphaOpaque = 0,
    kBlitFramebufferAlphaKeep = 1,
};

enum BlitFramebufferColorSpaceConversion : int32_t
{
    kBlitFramebufferNoConversion = 0,
    kBlitFramebufferLinearToSRGB = 1,
};

// All zero: not built.
struct BlitFramebufferDrawQuad
{
    GLuint program = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLint textureLocation = 0;
    GLint uvOffsetAndScaleLocation = 0;
    const DeviceDepthState* depthState = nullptr;
    const DeviceStencilState* stencilState = nullptr;
    const DeviceBlendState* blendState = nullptr;
    const DeviceRasterState* rasterState = nullptr;
};

// The two shader sources for a feature level (0 counts as ES 2.0).
std::string BlitVertexShaderSource(int featureLevel);
std::string BlitFragmentShaderSource(int featureLevel, BlitFramebufferAlphaMode alphaMode,
                                     BlitFramebufferColorSpaceConversion conversion);

// Builds the record when its program is 0; true when a program exists. The state objects are made
// only while a device state exists.
bool InitializeBlitFramebuffer(BlitFramebufferDrawQuad& quad, BlitFramebufferAlphaMode alphaMode,
                               BlitFramebufferColorSpaceConversion conversion);
bool InitializeBlitFramebuffer(ApiGLES& api, BlitFramebufferDrawQuad& quad, BlitFramebufferAlphaMode alphaMode,
                               BlitFramebufferColorSpaceConversion conversion);
void UninitializeBlitFramebuffer(BlitFramebufferDrawQuad& quad);
void UninitializeBlitFramebuffer(ApiGLES& api, BlitFramebufferDrawQuad& quad);

// Draws the whole texture into the whole current viewport.
void BlitFramebuffer(BlitFramebufferDrawQuad& quad, GfxDevice& device, TextureID texture);
// Draws a sub-rectangle of the texture into a rectangle of the current framebuffer; the viewport
// and scissor are restored afterwards.
void BlitFramebuffer(BlitFramebufferDrawQuad& quad, GfxDevice& device, int textureWidth, int textureHeight,
                     TextureID texture, int srcX, int srcY, int srcWidth, int srcHeight, int dstX, int dstY,
                     int dstWidth, int dstHeight);
}
