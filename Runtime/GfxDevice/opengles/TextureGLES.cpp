#include "Runtime/GfxDevice/opengles/TextureGLES.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"

namespace gles
{
GLESTexture* FindTexture(TextureID id)
{
    if (id == 0 || !TextureIdMap::IsInitialized())
        return nullptr;
    return reinterpret_cast<GLESTexture*>(TextureIdMap::Get().Find(id));
}

GLESTexture* FindOrCreateTexture(TextureID id)
{
    if (GLESTexture* found = FindTexture(id))
        return found;
    if (id == 0 || !TextureIdMap::IsInitialized())
        return nullptr;
    GLESTexture* created = KORVO_NEW(GLESTexture, kMemGfxDevice)();
    if (!TextureIdMap::Get().Insert(id, reinterpret_cast<intptr_t>(created)))
    {
        KORVO_DELETE(created, kMemGfxDevice);
        return nullptr;
    }
    return created;
}

GLuint EraseTexture(TextureID id)
{
    GLESTexture* found = FindTexture(id);
    if (!found)
        return 0;
    const GLuint name = found->texture;
    TextureIdMap::Get().Erase(id);
    KORVO_DELETE(found, kMemGfxDevice);
    return name;
}
}
