#include "game/core/assets/AssetConfig.h"

#include "game/core/protocol/ServerConfigProtocol.h"

namespace Game
{
namespace Member = Protocol::ServerConfig;

ScriptRuntime::Ref<AssetConfig> AssetConfig::New()
{
    ScriptRuntime::Ref<AssetConfig> config = ScriptRuntime::New<AssetConfig>();
    config->assetPath = ScriptRuntime::String("");
    return config;
}

void AssetConfig::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Member::kAssetHost, assetHost);
    stream.Serialize(Member::kAssetPath, assetPath);
    stream.Serialize(Member::kCacheCleanId, cacheCleanId);
}

void RegisterAssetClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<AssetConfig>("", "AssetConfig")
        .Field("assetHost", &AssetConfig::assetHost)
        .Field("assetPath", &AssetConfig::assetPath)
        .Field("cacheCleanId", &AssetConfig::cacheCleanId);
}
}
