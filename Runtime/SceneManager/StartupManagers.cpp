#include "Runtime/SceneManager/StartupManagers.h"

KORVO_IMPLEMENT_CLASS(PreloadData, false)
KORVO_IMPLEMENT_SERIALIZE(PreloadData)

namespace
{
void PreloadDataInstanceIDs(Object& preloadData, dynamic_array<int>& out)
{
    // The manager loading has checked the class (150) before calling.
    static_cast<PreloadData&>(preloadData).GetInstanceIDArray(out);
}
}

void PreloadData::GetInstanceIDArray(dynamic_array<int>& out) const
{
    for (const PPtr<Object>& asset : m_Assets)
        out.push_back(asset.GetInstanceID());
}

void RegisterStartupManagerClasses()
{
    RegisterClass_InputManager();
    RegisterClass_GraphicsSettings();
    RegisterClass_QualitySettings();
    RegisterClass_PreloadData();
    SetPreloadDataInstanceIDsFunction(PreloadDataInstanceIDs);
}
