// The game's own start-up content, made by the content build's own functions, over the loopback
// doubles: its first scene
// brings the game up and loads its login scene (the launch message fetch finds none); after a
// canned player reply, a navigation loader loads the four UI scene bundles and the map bundle,
// and the restart's reload of the first scene starts the game again.
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/game/core/assets/ContentTestSupport.h"

#include "game/core/account/AccessToken.h"
#include "game/core/assets/NavigationLoader.h"
#include "game/core/assets/SceneLoaders.h"
#include "game/core/config/Config.h"
#include "game/core/player/PlayerRecords.h"
#include "game/core/protocol/AssetsProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/core/startup/GameInit.h"
#include "game/core/startup/LoginMessages.h"
#include "game/features/map/Map.h"
#include "game/ui/screens/StartupScreens.h"
#include "tools/content/StartupContent.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManifest.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/SpriteFrame.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"

#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/ScriptApi/SceneManagement.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"

#include <gtest/gtest.h>

#include <fstream>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::SceneManagement::SceneManager;
namespace Startup = Protocol::Startup;

constexpr char kToken[] = "tok-1";
constexpr uint32_t kDontUnloadUnusedAsset = 32; // the hide flag the unused-asset sweep leaves alone
constexpr int kFrameLimit = 3000; // 2 ms apart: about 6 s of transfers

// The bundle world's native classes and those the content's canvases, labels and camera need;
// this program's registration (it follows the bundle world's own, which it repeats).
void StartupContentClasses()
{
    RegisterClass_AssetBundle();
    RegisterClass_AssetBundleManifest();
    RegisterClass_BuildSettings();
    RegisterClass_Camera();
    UI::RegisterClass_Canvas();
    UI::RegisterClass_CanvasGroup();
    UI::RegisterClass_CanvasRenderer();
    RegisterClass_Mesh();
    RegisterClass_Shader();
    Korvo::RegisterClass_Material();
    RegisterClass_Texture();
    RegisterClass_Texture2D();
    RegisterClass_Cubemap();
    RegisterClass_Texture3D();
    RegisterClass_Sprite();
    RegisterClass_InputManager();
    TextRenderingPrivate::RegisterClass_Font();
}
const bool s_StartupContentClasses = (ScriptComponentTests::ScriptComponentExtraClasses() = &StartupContentClasses, true);

class StartupContentTest : public ContentWorld
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_StartupContentClasses && ScriptComponentTests::ScriptComponentExtraClasses() == &StartupContentClasses);
        ContentWorld::SetUp();
        InstallLoadSceneOperation();
        if (GetSceneManager().GetActiveScene() == nullptr)
            GetSceneManager().PrepareNewBootstrapScene();
        game.SetToken(kToken);
        // The content's configuration, pointed at the doubles.
        for (auto [path, text] : StartupConfigResources())
        {
            for (const auto& [from, to] : {std::pair<std::string, std::string>{"http://127.0.0.1:8080/launch", server->BaseUrl() + "/launch"},
                                           {"http://127.0.0.1:8080", game.BaseUrl()}})
                for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
                    text.replace(at, from.size(), to);
            AddTextResource(path, text);
        }
        AddTextResource(Startup::kBuildInfoResource, std::string(Startup::kRevisionMarker) + "r1\n");
        // Scene loads in single mode unload unused assets: these live only in memory.
        for (auto& [path, asset] : GetResourceManagerPtr()->GetContainer())
            if (::Object* object = asset)
                object->SetHideFlags(object->GetHideFlags() | kDontUnloadUnusedAsset);

        m_Build = ProduceObject<BuildSettings>();
        m_Build->scenes = {Screens::kFirstScene, Screens::kLoginScene};
        m_Build->AwakeFromLoad(kDefaultAwakeFromLoad);
        SetManagerPtrInContext(kBuildSettings, m_Build);
        const std::vector<std::vector<uint8_t>> scenes = StartupSceneFiles();
        ASSERT_EQ(scenes.size(), 2u);
        for (size_t i = 0; i < scenes.size(); ++i)
        {
            const std::string path = root + "/level" + std::to_string(i);
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(scenes[i].data()), std::streamsize(scenes[i].size()));
            GetSerializedFilePersistentManager()->SetPathRemap(m_Build->GetScenePathName(int(i)), path);
        }
        WriteBundles(StartupBundles());
        log->TakeAll(1); // the content's labels have no font
    }
    void TearDown() override
    {
        for (int i = 0; i < 2; ++i)
            GetSerializedFilePersistentManager()->SetPathRemap(m_Build->GetScenePathName(i), "");
        SetManagerPtrInContext(kBuildSettings, nullptr);
        DestroySingleObject(m_Build);
        SetLoadSceneOperationFactory(nullptr);
        ContentWorld::TearDown();
    }
    static bool SceneLoaded(const char* name) { return SceneManager::GetSceneByName(String(name)).isLoaded(); }

    GameServerDouble game;
    BuildSettings* m_Build = nullptr;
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
    game.Store(Protocol::ObjectType::kAccount, 1, R"("vipLevel":0)");
    game.Store(Protocol::ObjectType::kCharacter, 2, R"("name":"Jan","level":3)");
    game.Route("GET", std::string("/") + Protocol::ObjectType::kAccount,
               {GameServerDouble::Reply{200, game.UpdateReply({{Protocol::ObjectType::kAccount, 1}, {Protocol::ObjectType::kCharacter, 2}}), {}}});
    AccessToken::TokenInstance = AccessToken::New(String(kToken), String("r"), 864000000);
    bool replied = false;
    LoginMessages::Player(CallbackDelegate::From([&](Ref<NetMsgResponse>) { replied = true; }), {});
    ASSERT_TRUE(Pump([&] { return replied; }, kFrameLimit));
    ASSERT_TRUE(Account::get_Captain());
    NavMap::AddSystem(String("home"));
    const Ref<Location> location = ScriptRuntime::New<Location>();
    location->system = String("home");
    location->mapFile = String(kStartupMapBundle);
    Account::get_Captain()->location = location; // until the player data model reads it

    ASSERT_TRUE(StartManager());
    const Ref<NavigationLoader> loader = Add<NavigationLoader>(Make("signin"));
    ASSERT_TRUE(Pump([&] { return loader->loaded; }, kFrameLimit));
    for (const char* scene : Protocol::Assets::kUISceneNames)
        EXPECT_TRUE(SceneLoaded(scene)) << scene;
    EXPECT_TRUE(SceneLoaded(Startup::kMapSceneName));
    EXPECT_TRUE(SpaceWorld::get_instance()) << "the map scene's world root";
    EXPECT_EQ(first->currentMapBundle.ToUTF8(), kStartupMapBundle);
    EXPECT_EQ(loader->loadedFiles, loader->totalFiles);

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
