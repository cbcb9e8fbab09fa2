#pragma once
// GL storage of render surfaces: a texture, or a renderbuffer when the surface has no texture
// (with a separate stencil renderbuffer where packed depth-stencil is missing), placeholders, and
// surfaces wrapped around GL objects made elsewhere (never owned by them).

#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"

class ApiGLES;

enum RenderSurfaceType : int32_t
{
    kRenderSurfaceDepth = 0,
    kRenderSurfaceColor = 1,
};

namespace gl
{
// -1 leaves the texture's sRGB decoding as it is.
typedef int32_t TextureSrgbDecode;
constexpr TextureSrgbDecode kTextureSrgbDecodeKeep = -1;
}

namespace gles
{
void CreateColorRenderSurface(ApiGLES* api, RenderSurfaceGLES* rs, gl::TexFormat format);
void CreateDepthRenderSurface(ApiGLES* api, RenderSurfaceGLES* rs, gl::TexFormat format);
void InitRenderSurfaceGLES(ApiGLES* api, RenderSurfaceGLES& rs, gl::TextureSrgbDecode srgbDecode);
// The surface's GL texture name, made on first use; 0 for a renderbuffer surface.
GLuint EnsureTextureCreated(ApiGLES* api, RenderSurfaceGLES* rs);
RenderSurfaceBase* CreateDummySurface(bool color, const RenderSurfaceDesc& desc);
bool IsDummySurface(const RenderSurfaceBase* surface);
TextureID TextureIDFromSurface(RenderSurfaceGLES* rs, GLuint glTexture);
RenderSurfaceGLES* CreateUpdateRenderSurface(ApiGLES* api, RenderSurfaceGLES* rs, RenderSurfaceType type,
                                             TextureDimension dim, TextureID tex, GLuint renderbuffer,
                                             gl::TexFormat format, unsigned flags, const RenderSurfaceDesc& desc);
// The same with a GL internal format made outside the engine.
RenderSurfaceGLES* CreateUpdateRenderSurfaceFromGL(ApiGLES* api, RenderSurfaceGLES* rs, RenderSurfaceType type,
                                                   TextureDimension dim, TextureID tex, GLuint renderbuffer,
                                                   GLenum internalFormat, unsigned flags,
                                                   const RenderSurfaceDesc& desc);
}
