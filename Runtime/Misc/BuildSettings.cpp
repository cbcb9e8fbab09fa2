#include "Runtime/Misc/BuildSettings.h"

#include "PlatformDependent/CommonApple/PlayerServices.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Utilities/KorvoVersion.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

KORVO_IMPLEMENT_CLASS(BuildSettings, false)
KORVO_IMPLEMENT_SERIALIZE(BuildSettings)

namespace
{
void InitializePreloadedPluginsForwarder()
{
    PluginsInitializePreloadedPlugins();
}
}

BuildSettings::BuildSettings(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode),
      hasShadows(true),
      hasSoftShadows(true),
      hasLocalLightShadows(true),
      enableDynamicBatching(true),
      isDebugBuild(true),
      usesOnMouseEvents(true),
      hasClusterRendering(false),
      m_Version("1.6.0"),
      m_IntVersion(int(::GetNumericVersion(m_Version)))
{
    // Registered once: every build-settings object would otherwise add the same forwarder.
    CallbackArrayBase<void (*)()>& list = GlobalCallbacks::Get().initializedPreloadedPlugins;
    for (unsigned i = 0; i < list.Count(); ++i)
        if (list[i] == &InitializePreloadedPluginsForwarder)
            return;
    list.Register(&InitializePreloadedPluginsForwarder);
}

BuildSettings::~BuildSettings() {}

void BuildSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_LevelNames.resize(scenes.size());
    for (size_t i = 0; i < scenes.size(); ++i)
        m_LevelNames[i] = Format("level%d", int(i));
    m_IntVersion = int(::GetNumericVersion(m_Version));
}

std::string BuildSettings::GetScenePathName(int index) const
{
    if (index < 0 || size_t(index) >= scenes.size())
        return std::string();
    return Format("level%d", index);
}

int BuildSettings::GetSceneIndex(const std::string& name) const
{
    for (size_t i = 0; i < scenes.size(); ++i)
    {
        const std::string& path = scenes[i];
        const std::string shortName = DeletePathNameExtension(GetLastPathNameComponent(path));
        const std::string rest = DeleteFirstPathNameComponent(DeletePathNameExtension(path));
        if (StrICmp(name, shortName) == 0 || StrICmp(name, rest) == 0)
            return int(i);
    }
    return -1;
}

Hash128 BuildSettings::GetHashOfClass(int classID) const
{
    const auto it = runtimeClassHashes.find(classID);
    return it != runtimeClassHashes.end() ? it->second.value : Hash128();
}

Hash128 BuildSettings::GetHashOfScript(const Hash128& scriptHash) const
{
    SerializedHash128 key;
    key.value = scriptHash;
    const auto it = scriptHashes.find(key);
    return it != scriptHashes.end() ? it->second.value : Hash128();
}

BuildSettings& GetBuildSettings()
{
    return *GetBuildSettingsPtr();
}

BuildSettings* GetBuildSettingsPtr()
{
    Object* manager = GetManagerPtrFromContext(kBuildSettings);
    return manager != nullptr && manager->Is<BuildSettings>() ? static_cast<BuildSettings*>(manager) : nullptr;
}
