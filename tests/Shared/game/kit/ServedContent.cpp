#include "tests/Shared/game/kit/ServedContent.h"

#include "tests/Shared/TestPaths.h"

#include "game/core/assets/AssetBundleManager.h"

#include "Runtime/VirtualFileSystem/File.h"

namespace GameTests
{
bool ServedContent::Start(const char* tag, const std::vector<ContentBundle>& bundles)
{
    root = korvotest::MakeTempDir(tag);
    if (root.empty() || !m_Engine.Start(root) || !CreateDirectory((root + "/served").c_str()))
        return false;
    server.reset(new ContentServerDouble(root + "/served"));
    Game::AssetBundleManager::SetStartupComponentExists(true);
    if (!WriteContentBundles(root + "/served", "AssetBundles", bundles))
        return false;
    Game::AssetBundleManager::get_instance()->Initialize(ConfigFor(*server));
    return true;
}

void ServedContent::Stop(HeadlessFrameLoop& loop) { m_Engine.Stop(loop); }

void ServedContent::Finish()
{
    server.reset();
    m_Engine.Finish();
}

ScriptRuntime::Ref<Game::AssetConfig> ServedContent::ConfigFor(const ContentServerDouble& server)
{
    ScriptRuntime::Ref<Game::AssetConfig> config = Game::AssetConfig::New();
    config->assetHost = ScriptRuntime::String(server.BaseUrl() + "/");
    config->assetPath = ScriptRuntime::String("test");
    config->cacheCleanId = 0;
    return config;
}
}
