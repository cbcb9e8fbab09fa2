#pragma once
// Render textures as the graphics device uses them. Stand-in: the render texture class comes with
// the texture code; these calls only record themselves.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class RenderTexture
{
public:
    // Makes target the current render target (null: the back buffer).
    static void SetActive(RenderTexture* target, int mipLevel, CubemapFace face, unsigned flags);
    // Makes the back buffer current and releases the surfaces of every render texture.
    static void ReleaseAll();
};

class RenderTextureMap
{
public:
    // Creates the empty map from render surfaces to the render textures that own them.
    static void Initialize();
};
