#pragma once
// Textures as the graphics device uses them. Stand-in: the texture classes come with the texture
// code; ReloadAll only records its call.

#include "Runtime/Threads/ThreadSharedObject.h"

// Texture data shared between the loading code and the device.
class SharedTextureData : public ThreadSharedObject
{
};

class Texture
{
public:
    // Unloads and/or uploads again every loaded texture.
    static void ReloadAll(bool unload, bool load, bool forceUnloadAll);
};
