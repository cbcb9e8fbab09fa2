// The game's own start-up content, made by the content build's own functions, over the loopback
// doubles: its first scene brings the game up and loads its login scene (the launch message fetch
// finds none); after a canned player reply, a navigation loader loads the four UI scene bundles and
// the map bundle, the shader bundle gives its variant collection, and the restart's reload of the
// first scene starts the game again.
#include "tests/game/core/assets/ContentTestSupport.h"
#include "tests/game/core/assets/StartupContentSupport.h"

#include "game/core/assets/AssetBundleLoadOperations.h"
#include "game/core/assets/NavigationLoader.h"
#include "game/core/assets/SceneLoaders.h"
#include "game/core/player/PlayerRecords.h"
#include "game/core/protocol/AssetsProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/core/startup/GameInit.h"
#include "game/core/startup/LoginMessages.h"
#include "game/features/map/Map.h"
#include "game/ui/screens/StartupScreens.h"
#include "tools/content/StartupContent.h"

#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/SceneManagement.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::SceneManagement::SceneManager;
namespace Startup = Protocol::Startup;

constexpr int kFrameLimit = 3000; // 2 ms apart: about 6 s of transfers

class StartupContentTest : public ContentWorld
{
protected:
    void SetUp() override
    {
        ContentWorld::SetUp();
        ASSERT_TRUE(content.Install(root, server->Folder(), server->BaseUrl(), game.BaseUrl(),
                                    [this](const std::string& path, const std::string& text) { AddTextResource(path, text); }));
        log->TakeAll(1); // the content's labels have no font
    }
    void TearDown() override
    {
        content.Uninstall();
        ContentWorld::TearDown();
    }
    static bool SceneLoaded(const char* name) { return StartupContent::SceneLoaded(name); }

    GameServerDouble game;
    StartupContent content;
};

TEST_F(StartupContentTest, TheFirstSceneReachesTheLoginSceneAndAfterThePlayerReplyTheLoaderEntersTheMap)
{
    SceneManager::LoadScene(String(Screens::kFirstScene));
    ASSERT_TRUE(Pump([] { return GameInit::get_exists() && SceneLoaded(Screens::kLoginScene); }, kFrameLimit));
    const Ref<GameInit> first = GameInit::get_instance();
    EXPECT_TRUE(GameInit::get_isFullGame()) << "Start ran";
    ASSERT_TRUE(Pump([] { return !ReravUveruv::Object::FindObjectOfType<LoadLoginScene>(); }, kFrameLimit)) << "the loader went";
    EXPECT_TRUE(ReravUveruv::GameObject::Find(String("Login")));

    // The canned player reply fills the account and its captain.
    StartupContent::CannedPlayerReply(game);
    bool replied = false;
    LoginMessages::Player(CallbackDelegate::From([&](Ref<NetMsgResponse>) { replied = true; }), {});
    ASSERT_TRUE(Pump([&] { return replied; }, kFrameLimit));
    ASSERT_TRUE(Account::get_Captain());
    EXPECT_EQ(Account::get_Captain()->displayName.ToUTF8(), "Jan") << "the reply filled the captain";
    StartupContent::PlaceCaptainOnTheMap();

    ASSERT_TRUE(StartManager());
    const Ref<NavigationLoader> loader = Add<NavigationLoader>(Make("signin"));
    ASSERT_TRUE(Pump([&] { return loader->loaded; }, kFrameLimit));
    for (const char* scene : Protocol::Assets::kUISceneNames)
        EXPECT_TRUE(SceneLoaded(scene)) << scene;
    EXPECT_TRUE(SceneLoaded(Startup::kMapSceneName));
    EXPECT_TRUE(SpaceWorld::get_instance()) << "the map scene's world root";
    EXPECT_EQ(first->currentMapBundle.ToUTF8(), kStartupMapBundle);
    EXPECT_EQ(loader->loadedFiles, loader->totalFiles);

    // The shader bundle holds the variant collection the start-up warms up.
    const Ref<AssetBundleLoadAssetOperation> shaders = AssetBundleManager::get_instance()->LoadAssetAsync(
        String(Protocol::Assets::kShaderBundle), String(Protocol::Assets::kShaderVariantCollection));
    ASSERT_TRUE(shaders);
    ASSERT_TRUE(Pump([&] { return shaders->IsDone(); }, kFrameLimit));
    EXPECT_TRUE(ReravUveruv::As<ReravUveruv::ShaderVariantCollection>(shaders->GetAsset().Get()));

    // The restart reloads the first scene: a new start-up component starts again with fresh fields.
    first->connected = true;
    GameInit::ForceRestart(true);
    ASSERT_TRUE(Pump([&] { return GameInit::get_exists() && GameInit::get_instance().Get() != first.Get(); }, kFrameLimit));
    const Ref<GameInit> again = GameInit::get_instance();
    EXPECT_FALSE(again->connected);
    EXPECT_TRUE(again->currentMapBundle.IsEmpty());
    ASSERT_TRUE(Pump([] { return SceneLoaded(Screens::kLoginScene); }, kFrameLimit)) << "its Start runs and loads the login scene again";
    EXPECT_TRUE(log->Take(0, "CrashReporting: already started")) << "the second Start of this process";
    // This world draws no canvases, and the fixture's manifest lists no variants.
    log->Take(0, "UI/UI-Default.shader");
    while (log->Take(0, "Canvas geometry needs the job system"))
    {
    }
    log->Take(0, "the manifest has no variant bundles");
    log->TakeAll(1);
}
} // namespace
} // namespace GameTests
