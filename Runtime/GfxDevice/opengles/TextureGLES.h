#pragma once
// The OpenGL ES device's record of a texture, kept in the process's texture id map.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/IncludesGLES.h"

#include <cstdint>

struct GLESTexture
{
    GLuint texture = 0;            // 0: not created yet
    uint64_t imageStoreSerial = 0; // 0: never written by a shader
    TextureDimension dimension = kTexDim2D;
    int32_t renderTextureFormat = -1; // the format of the colour surface over it; -1: not a render texture
};

namespace gles
{
// Null for an unknown id.
GLESTexture* FindTexture(TextureID id);
// Creates the record on first use.
GLESTexture* FindOrCreateTexture(TextureID id);
// Forgets the record; returns its GL name (0 when there was none) for the caller to delete.
GLuint EraseTexture(TextureID id);
// The GL name of a texture id, 0 when unknown.
inline GLuint GetTextureName(TextureID id)
{
    const GLESTexture* t = FindTexture(id);
    return t ? t->texture : 0;
}
}
