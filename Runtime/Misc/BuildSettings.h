#pragma once
// The build settings (class 141, manager slot 10): the scenes of the built player in build order,
// the engine options of the build, the version of the engine that wrote the data, the type hashes
// asset bundles are checked against, and the graphics APIs to try. Loaded from
// "globalgamemanagers"; read-only afterwards. Main thread.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Containers/vector_map.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/SerializedHash128.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTraitsContainers.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

class BuildSettings : public GlobalGameManager
{
    KORVO_DECLARE_OBJECT(BuildSettings, GlobalGameManager, 141)
    KORVO_DECLARE_SERIALIZE
public:
    BuildSettings(MemLabelIdentifier label, ObjectCreationMode mode);
    ~BuildSettings() override;

    // Rebuilds the level names ("level0", ...) and the numeric version.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // "level<index>", or empty for an index outside the scene list.
    std::string GetScenePathName(int index) const;
    // The first scene whose file name without extension, or whose path without its first
    // component and extension, equals name ignoring case; -1 if none.
    int GetSceneIndex(const std::string& name) const;
    // All zero when not listed.
    Hash128 GetHashOfClass(int classID) const;
    Hash128 GetHashOfScript(const Hash128& scriptHash) const;

    const std::vector<std::string>& GetScenes() const { return scenes; }
    const std::vector<std::string>& GetLevelNames() const { return m_LevelNames; }
    const std::string& GetVersion() const { return m_Version; }
    int GetNumericVersion() const { return m_IntVersion; }
    const std::vector<int>& GetGraphicsAPIs() const { return m_GraphicsAPIs; }
    bool GetHasShadows() const { return hasShadows; }
    bool GetHasSoftShadows() const { return hasSoftShadows; }
    bool GetHasLocalLightShadows() const { return hasLocalLightShadows; }
    bool GetEnableDynamicBatching() const { return enableDynamicBatching; }
    bool GetIsDebugBuild() const { return isDebugBuild; }
    bool GetUsesOnMouseEvents() const { return usesOnMouseEvents; }

    // The serialized fields, named as stored.
    std::vector<std::string> scenes;
    std::vector<std::string> preloadedPlugins;
    bool hasShadows;
    bool hasSoftShadows;
    bool hasLocalLightShadows;
    bool enableDynamicBatching;
    bool isDebugBuild;
    bool usesOnMouseEvents;
    bool hasClusterRendering;
    std::string m_Version;
    std::string m_AuthToken;
    vector_map<int, SerializedHash128> runtimeClassHashes;
    vector_map<SerializedHash128, SerializedHash128> scriptHashes;
    std::vector<int> m_GraphicsAPIs;

private:
    std::vector<std::string> m_LevelNames;
    int m_IntVersion;
};

template <class TransferFunction>
void BuildSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(scenes, "scenes");
    transfer.Transfer(preloadedPlugins, "preloadedPlugins");
    transfer.Transfer(hasShadows, "hasShadows");
    transfer.Transfer(hasSoftShadows, "hasSoftShadows");
    transfer.Transfer(hasLocalLightShadows, "hasLocalLightShadows");
    transfer.Transfer(enableDynamicBatching, "enableDynamicBatching");
    transfer.Transfer(isDebugBuild, "isDebugBuild");
    transfer.Transfer(usesOnMouseEvents, "usesOnMouseEvents");
    transfer.Transfer(hasClusterRendering, "hasClusterRendering");
    transfer.Align();
    transfer.Transfer(m_Version, "m_Version");
    transfer.Transfer(m_AuthToken, "m_AuthToken");
    transfer.Transfer(runtimeClassHashes, "runtimeClassHashes");
    transfer.Transfer(scriptHashes, "scriptHashes");
    transfer.Transfer(m_GraphicsAPIs, "m_GraphicsAPIs");
}

// The manager in slot 10: GetBuildSettings requires it to exist.
BuildSettings& GetBuildSettings();
BuildSettings* GetBuildSettingsPtr();

void RegisterClass_BuildSettings();
