#include "Runtime/Graphics/GraphicsStandInTrace.h"

#include "Runtime/GfxDevice/GfxDeviceResourceHooks.h"
#include "Runtime/Graphics/Texture.h"

std::vector<std::string>& GraphicsStandInTrace()
{
    static std::vector<std::string> s_Trace;
    return s_Trace;
}

namespace
{
const char* Bool(bool b) { return b ? "true" : "false"; }
void (*s_TextureReloadAll)(bool, bool, bool) = nullptr;

// Linking the textures lets a device reload reload them (a pointer store, no construction).
struct TextureReloadHookInstaller
{
    TextureReloadHookInstaller()
    {
        GetGfxDeviceResourceHooks().reloadTextures = [] { Texture::ReloadAll(true, true, false); };
    }
} s_TextureReloadHookInstaller;
} // namespace

void SetTextureReloadAllHandler(void (*handler)(bool, bool, bool)) { s_TextureReloadAll = handler; }

void Texture::ReloadAll(bool unload, bool load, bool forceUnloadAll)
{
    GraphicsStandInTrace().push_back(std::string("Texture::ReloadAll(") + Bool(unload) + ", " + Bool(load) + ", " +
                                     Bool(forceUnloadAll) + ")");
    if (s_TextureReloadAll)
        s_TextureReloadAll(unload, load, forceUnloadAll);
}

