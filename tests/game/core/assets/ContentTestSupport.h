#pragma once
// The bundle tests' world: the game world with the engine's bundle loading beneath it (the bundle
// and manifest classes, a download cache in a temporary home, the path-name persistent manager, the
// loading queue and its workers, the shell's libcurl connection), fixture bundles written by the
// content build into a folder, and the content-server double serving that folder over loopback.
//
// The manager reaches the double through the start-up component's URL layout (tests say the
// component runs); Pump() runs frames until a condition holds, sleeping a little between them, as
// the transfers run on their own threads.

#include "tests/Shared/game/doubles/ContentServerDouble.h"
#include "tests/Shared/game/kit/ContentEngine.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tools/content/ContentBundles.h"

#include "game/core/assets/AssetBundleManager.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace GameTests
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

// The bundle classes are registered with the native classes the start-up content's canvases,
// labels and cameras need.
//
class ContentWorld : public GameWorld
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The fixture set: "ui" (depends on "shared" and "fonts"), "shared", "fonts", "map", "art.low",
    // "art.medium", "art.ultra" (variants), each with text assets.
    static std::vector<ContentBundle> StandardBundles();
    // Writes the bundles and the manifest into the served folder.
    void WriteBundles(const std::vector<ContentBundle>& bundles);
    // An asset configuration pointing at the double.
    Ref<Game::AssetConfig> Config() const;
    // The manager, initialised against the double and pumped until ready; false when it is not.
    bool StartManager();
    // Frames until the condition holds; false after the limit (in frames, 2 ms apart).
    bool Pump(const std::function<bool()>& done, int limit = 5000);
    void Frames(int count);
    // The text of a loaded text asset, or "<none>".
    static std::string TextOf(const Ref<ReravUveruv::Object>& asset);

    std::unique_ptr<ContentServerDouble> server;
    ContentBundleSet bundles;
    std::string root;

private:
    ContentEngine m_Engine;
};
}
