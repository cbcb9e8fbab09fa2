#include "Runtime/Graphics/LOD/LODGroupManager.h"

namespace
{
LODGroupManager* s_Manager = nullptr;
}

void InitializeLODGroupManager()
{
    if (s_Manager == nullptr)
        s_Manager = new LODGroupManager();
}

void CleanupLODGroupManager()
{
    delete s_Manager;
    s_Manager = nullptr;
}

LODGroupManager& GetLODGroupManager() { return *s_Manager; }
LODGroupManager* GetLODGroupManagerPtr() { return s_Manager; }
