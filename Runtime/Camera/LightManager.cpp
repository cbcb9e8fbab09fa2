#include "Runtime/Camera/LightManager.h"

#include "Runtime/Camera/Light.h"

namespace
{
LightManager* s_LightManager = nullptr;
LightHooks s_LightHooks;
} // namespace

void LightManager::AddLight(Light* light) { m_Lights.push_back(light->GetListNode()); }

void LightManager::RemoveLight(Light* light) { light->GetListNode().RemoveFromList(); }

void LightManager::InitializeClass()
{
    if (s_LightManager == nullptr)
        s_LightManager = new LightManager();
}

void LightManager::CleanupClass()
{
    delete s_LightManager;
    s_LightManager = nullptr;
}

LightManager& GetLightManager() { return *s_LightManager; }
LightManager* GetLightManagerPtr() { return s_LightManager; }

const LightHooks& GetLightHooks() { return s_LightHooks; }
void SetLightHooks(const LightHooks& hooks) { s_LightHooks = hooks; }
