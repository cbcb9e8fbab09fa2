#include "tests/game/core/assets/StartupContentSupport.h"

#include "game/core/account/AccessToken.h"
#include "game/core/player/PlayerRecords.h"
#include "game/core/protocol/AccountProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/features/map/Map.h"
#include "game/ui/screens/StartupScreens.h"
#include "tools/content/SpaceContent.h"
#include "tools/content/StartupContent.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/ScriptApi/SceneManagement.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "Runtime/Shaders/ScriptMapper.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace GameTests
{
namespace
{
constexpr uint32_t kDontUnloadUnusedAsset = 32; // the hide flag the unused-asset sweep leaves alone
constexpr char kContentServer[] = "http://127.0.0.1:8080";
}

bool StartupContent::Install(const std::string& folder, const std::string& served, const std::string& contentBase,
                             const std::string& gameBase, const AddText& addText)
{
    InstallLoadSceneOperation();
    if (GetSceneManager().GetActiveScene() == nullptr)
        GetSceneManager().PrepareNewBootstrapScene();
    // The launch message goes to the content double, everything else to the game double.
    for (auto [path, text] : StartupConfigResources())
    {
        for (const auto& [from, to] : {std::pair<std::string, std::string>{std::string(kContentServer) + "/launch", contentBase + "/launch"},
                                       {kContentServer, gameBase}})
            for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
                text.replace(at, from.size(), to);
        addText(path, text);
    }
    namespace Startup = Game::Protocol::Startup;
    addText(Startup::kBuildInfoResource, std::string(Startup::kRevisionMarker) + "r1\n");
    for (auto& [path, asset] : GetResourceManagerPtr()->GetContainer())
        if (::Object* object = asset)
            object->SetHideFlags(object->GetHideFlags() | kDontUnloadUnusedAsset);

    m_Build = ProduceObject<BuildSettings>();
    m_Build->scenes = {Game::Screens::kFirstScene, Game::Screens::kLoginScene};
    m_Build->AwakeFromLoad(kDefaultAwakeFromLoad);
    SetManagerPtrInContext(kBuildSettings, m_Build);
    const std::vector<std::vector<uint8_t>> scenes = StartupSceneFiles();
    for (size_t i = 0; i < scenes.size(); ++i)
    {
        const std::string path = folder + "/level" + std::to_string(i);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(scenes[i].data()), std::streamsize(scenes[i].size()));
        GetSerializedFilePersistentManager()->SetPathRemap(m_Build->GetScenePathName(int(i)), path);
    }
    // The login scene's intro clip names its track file as the player's data folder holds it.
    const std::vector<uint8_t> track = IntroTrackBank();
    std::ofstream(folder + "/" + kIntroTrackFile, std::ios::binary).write(reinterpret_cast<const char*>(track.data()), std::streamsize(track.size()));
    m_PreviousDirectory = GetFileSystem().SetCurrentDirectory(folder);
    // The shader bundle's shaders by name, as the game's settings managers list them.
    ScriptMapper* mapper = GetScriptMapper();
    if (mapper == nullptr && (mapper = m_Mapper = ProduceObject<ScriptMapper>()) != nullptr)
        SetManagerPtrInContext(kScriptMapper, mapper);
    if (mapper != nullptr)
        ListBundledShaderNames(*mapper);
    // The space prefabs' file, listed in the resources container with what each load needs.
    ResourceManager& resources = *GetResourceManagerPtr();
    const std::string prefabFile = folder + "/" + kSpaceResourcesFile;
    const auto reference = [&prefabFile](int64_t pathID) {
        return PPtr<::Object>::FromInstanceID(GetSerializedFilePersistentManager()->GetInstanceIDFromPathAndFileID(prefabFile, pathID));
    };
    const std::vector<SpacePrefab> prefabs = WriteSpaceResources(folder);
    for (const SpacePrefab& prefab : prefabs)
    {
        std::string path = prefab.path;
        std::transform(path.begin(), path.end(), path.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        resources.GetContainer().emplace(path, reference(prefab.pathID));
        ResourceManager::Dependency record;
        record.object = reference(prefab.pathID);
        for (const std::vector<int64_t>* ids : {&prefab.scripts, &prefab.objects})
            for (int64_t id : *ids)
                record.dependencies.push_back(reference(id));
        resources.GetDependentAssets().push_back(std::move(record));
    }
    resources.SortDependencies();
    // Their scripts load with the settings managers and stay, as the player's preload list has them.
    for (const SpacePrefab& prefab : prefabs)
        for (int64_t id : prefab.scripts)
            if (::Object* script = InstanceIDToObject(reference(id).GetInstanceID()))
                script->SetHideFlags(script->GetHideFlags() | kDontUnloadUnusedAsset);
    return scenes.size() == 2 && !prefabs.empty() && WriteContentBundles(served, kStartupManifestBundle, StartupBundles());
}

void StartupContent::Uninstall()
{
    if (m_Build == nullptr)
        return;
    for (int i = 0; i < 2; ++i)
        GetSerializedFilePersistentManager()->SetPathRemap(m_Build->GetScenePathName(i), "");
    SetManagerPtrInContext(kBuildSettings, nullptr);
    DestroySingleObject(m_Build);
    if (m_Mapper != nullptr)
    {
        SetManagerPtrInContext(kScriptMapper, nullptr);
        DestroySingleObject(m_Mapper);
        m_Mapper = nullptr;
    }
    m_Build = nullptr;
    GetFileSystem().SetCurrentDirectory(m_PreviousDirectory);
    SetLoadSceneOperationFactory(nullptr);
}

void StartupContent::CannedPlayerReply(GameServerDouble& game)
{
    namespace Type = Game::Protocol::ObjectType;
    game.SetToken(kToken);
    namespace Captain = Game::Protocol::Captain;
    game.Store(Type::kAccount, 1,
               std::string(R"("vip_level":0,")") + Game::Protocol::AccountMember::kCharacter + "\":{\"id\":2,\"" + Captain::kNameMember +
                   "\":\"Jan\",\"" + Captain::kLevelMember + "\":3}");
    game.Route("GET", std::string("/") + Type::kAccount, {GameServerDouble::Reply{200, game.UpdateReply({{Type::kAccount, 1}}), {}}});
    Game::AccessToken::TokenInstance = Game::AccessToken::New(ScriptRuntime::String(kToken), ScriptRuntime::String("r"), 864000000);
}

void StartupContent::PlaceCaptainOnTheMap()
{
    PutOnTheMap("home", 0, 0, "base", kStartupMapBundle); // the map the reply does not hold
    const ScriptRuntime::Ref<Game::Location> location = ScriptRuntime::New<Game::Location>();
    location->system = ScriptRuntime::String("home");
    location->place = ScriptRuntime::String("base");
    Game::Account::get_Captain()->location = location;
}

bool StartupContent::SceneLoaded(const char* name)
{
    return ReravUveruv::SceneManagement::SceneManager::GetSceneByName(ScriptRuntime::String(name)).isLoaded();
}
}
