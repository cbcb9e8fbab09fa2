#pragma once
// The server's asset configuration: where the content server is and which download-cache clean
// generation applies.

#include "game/core/serialize/StreamSerializer.h"

namespace Game
{
class AssetConfig final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(AssetConfig, ScriptingObject)
public:
    ScriptRuntime::String assetHost;
    ScriptRuntime::String assetPath; // empty by default
    int32_t cacheCleanId;

    static ScriptRuntime::Ref<AssetConfig> New();
    void Serialize(IStreamSerializer& stream) override;
};

void RegisterAssetClasses(ScriptRuntime::ImageBuilder& image);
}
