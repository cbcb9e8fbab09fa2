#include "game/features/ships/ShipContent.h"

#include "game/core/assets/AssetBundleManager.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
namespace
{
class BundleLoad final : public ContentLoad
{
public:
    explicit BundleLoad(ScriptRuntime::Ref<AssetBundleLoadAssetOperation> operation) : m_Operation(std::move(operation)) {}
    bool IsDone() override { return !m_Operation || m_Operation->IsDone(); }
    ScriptRuntime::Ref<ReravUveruv::Object> GetAsset() override { return m_Operation ? m_Operation->GetAsset() : nullptr; }

private:
    ScriptRuntime::Ref<AssetBundleLoadAssetOperation> m_Operation;
};

class BundleSource final : public ContentSource
{
public:
    std::shared_ptr<ContentLoad> Load(const ScriptRuntime::String& bundle, const ScriptRuntime::String& asset) override
    {
        return std::make_shared<BundleLoad>(AssetBundleManager::get_instance()->LoadAssetAsync(bundle, asset));
    }
    void Unload(const ScriptRuntime::String& bundle) override
    {
        if (AssetBundleManager::get_exists())
            AssetBundleManager::get_instance()->UnloadAssetBundle(bundle);
    }
};

ContentSource*& Installed()
{
    static ContentSource* source = nullptr;
    return source;
}
[[maybe_unused]] const bool s_SourceReset = (ScriptRuntime::RegisterResetHook("ShipContent", [] { Installed() = nullptr; }), true);
}

ScriptRuntime::Ref<ReravUveruv::GameObject> ContentSource::Instantiate(const ScriptRuntime::Ref<ReravUveruv::GameObject>& prefab)
{
    return ReravUveruv::Object::Instantiate<ReravUveruv::GameObject>(prefab);
}

ContentSource& ShipContent::Source()
{
    static BundleSource bundles;
    return Installed() ? *Installed() : bundles;
}

void ShipContent::Install(ContentSource* source) { Installed() = source; }
}
