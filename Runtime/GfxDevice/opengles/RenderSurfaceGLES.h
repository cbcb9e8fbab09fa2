#pragma once
// The OpenGL ES device's render surface record: the shared surface fields, then the GL objects
// that hold the surface when it is not a texture.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"

enum : uint32_t
{
    kSurfacePlaceholder = kSurfaceNoStorage,
    kSurfaceAutoMips = kSurfaceHasMipMaps | kSurfaceAutoGenerateMips, // both set: mips made after rendering
};

struct RenderSurfaceGLES : RenderSurfaceBase
{
    GLuint colorBuffer = 0;   // renderbuffer (colour, or the depth buffer of a depth surface)
    gl::TexFormat format = gl::kTexFormatNone;
    GLuint stencilBuffer = 0; // a separate stencil renderbuffer of a depth surface

    RenderSurfaceGLES() : RenderSurfaceBase() {}
};

inline bool IsPlaceholderSurface(const RenderSurfaceBase* surface)
{
    return !surface || (surface->flags & kSurfacePlaceholder) != 0;
}
