#pragma once
// Fixture bundles served beside another harness (the UI harness): the engine's bundle loading
// (ContentEngine) over a temporary folder, the content-server double serving the bundles written
// there, and the bundle manager initialised against it. The bundle classes (AssetBundle,
// AssetBundleManifest) must be registered with the world's classes.
//
//   Start(tag, bundles)  after the world's set-up; the manager is ready once frames have run
//                        (AssetBundleManager::get_isReady)
//   Stop(loop)           before the world's tear-down
//   Finish()             after it

#include "tests/Shared/game/doubles/ContentServerDouble.h"
#include "tests/Shared/game/kit/ContentEngine.h"
#include "tools/content/ContentBundles.h"

#include "game/core/assets/AssetConfig.h"

#include <memory>
#include <string>
#include <vector>

namespace GameTests
{
class ServedContent
{
public:
    // False when the cache does not become ready or the bundles cannot be written.
    bool Start(const char* tag, const std::vector<ContentBundle>& bundles);
    void Stop(HeadlessFrameLoop& loop);
    void Finish();

    // An asset configuration pointing at the server.
    static ScriptRuntime::Ref<Game::AssetConfig> ConfigFor(const ContentServerDouble& server);

    std::string root;
    std::unique_ptr<ContentServerDouble> server;

private:
    ContentEngine m_Engine;
};
}
