// Every server reply of the sign-in road through the scripted transport: the first byte picks the
// step (configuration, guest provisioning, player, store fronts), the rest is that step's reply as
// raw header lines (a status line among them, or none) up to the first empty line, then the body.
// The steps before it get their good replies. The road ends in a popup or goes on (another
// request, or the hand-over to the navigation loader), never a crash, and never with the UI left
// locked once nothing is asked any more, unless a reply's bad entry ended its send (the send then
// reports neither success nor failure, and its caller's lock stays, as the response processing
// is specified).
#include "tests/Shared/game/doubles/ScriptedTransport.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/account/AccessToken.h"
#include "game/core/account/CredentialStore.h"
#include "game/core/assets/AssetBundleManager.h"
#include "game/core/config/Config.h"
#include "game/core/net/NetMsg.h"
#include "game/core/net/PlatformService.h"
#include "game/core/protocol/PlatformProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/core/startup/AutoSignInPanel.h"
#include "game/platform/OutsideServices.h"
#include "game/platform/PlatformServices.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/UI/CanvasGroup.h"
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"

#include "Kits/CloudSave/CloudSave.h"
#include "Platform/SecureStore/SecureStore.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using GameTests::ScriptedTransport;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace SignIn = Game::Protocol::Startup::SignIn;
constexpr char kGame[] = "http://game.test";
constexpr char kAccounts[] = "https://accounts.test";

struct World
{
    World()
    {
        ScriptComponentTests::ScriptComponentExtraClasses() = [] { UI::RegisterClass_CanvasGroup(); };
        world.reset(new GameTests::GameBenchmarkWorld());
        namespace Key = Game::Protocol::ConfigKey;
        world->AddTextResource(Game::Protocol::ConfigResource::kDefault,
                               std::string("{\"") + Key::kGameServer + "\":\"" + kGame + "\",\"" + Key::kRequestRecording +
                                   "\":false,\"" + Key::kRequestRecordingFile + "\":\"\",\"" + Game::Protocol::OAuth::kServiceAddressKey +
                                   "\":\"" + kAccounts + "\",\"" + Game::Protocol::OAuth::kClientIdField + "\":\"korvo-client\",\"" +
                                   SignIn::kGuestProvisioningKey + "\":1}");
        Game::CredentialStore::Install(&secure, &cloud);
    }
    std::unique_ptr<GameTests::GameBenchmarkWorld> world;
    GameTests::GameLogCapture log; // the lines stay off the console
    SecureStore::MemoryStore secure;
    CloudSave::Storage cloud{""};
};

ScriptedTransport& Transport() { return ScriptedTransport::Get(); }

// The newest unanswered request whose "METHOD url" begins with the text; Count() when none.
size_t Last(const std::string& prefix)
{
    for (size_t i = Transport().Count(); i-- > 0;)
        if ((Transport().At(i).method + " " + Transport().At(i).url).rfind(prefix, 0) == 0 && !Transport().At(i).answered)
            return i;
    return Transport().Count();
}

bool Pending()
{
    for (size_t i = 0; i < Transport().Count(); ++i)
        if (!Transport().At(i).answered && !Transport().At(i).cancelled && !Transport().At(i).destroyed)
            return true;
    return false;
}

// The objects an input made, destroyed before the next one.
std::vector<Ref<ReravUveruv::GameObject>>& Made()
{
    static std::vector<Ref<ReravUveruv::GameObject>> s_Made;
    return s_Made;
}

Ref<ReravUveruv::GameObject> Make(const char* name)
{
    Made().push_back(ReravUveruv::GameObject::New(String(name)));
    return Made().back();
}

Ref<ReravUveruv::CanvasGroup> Group(const char* name) { return Make(name)->AddComponent<ReravUveruv::CanvasGroup>(); }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World s_World;
    HeadlessFrameLoop& loop = s_World.world->Loop();
    if (size == 0)
        return 0;
    const int step = data[0] % 4;
    const std::string reply(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t split = reply.find("\n\n");
    const std::string headers = split == std::string::npos ? reply : reply.substr(0, split + 1);
    const std::string body = split == std::string::npos ? std::string() : reply.substr(split + 2);

    Game::Config::Init();
    Transport().Clear();
    Game::AssetBundleManager::SetStartupComponentExists(true);
    const Ref<ReravUveruv::GameObject> object = Make("AutoSignIn");
    object->SetActive(false);
    const Ref<Game::AutoSignInPanel> panel = object->AddComponent<Game::AutoSignInPanel>();
    const Ref<ReravUveruv::GameObject> play = Make("Play");
    play->AddComponent<ReravUveruv::CanvasGroup>();
    panel->playButton = play->AddComponent<ReravUveruv::UI::Button>();
    panel->introSourceA = Make("IntroA")->AddComponent<ReravUveruv::AudioSource>();
    panel->introSourceB = Make("IntroB")->AddComponent<ReravUveruv::AudioSource>();
    panel->backdropGroup = Group("Backdrop");
    panel->logoGroup1 = Group("Logo1");
    panel->logoGroup2 = Group("Logo2");
    panel->titleGroup = Group("Title");
    object->SetActive(true);
    loop.Frame();
    Game::CloudOnceDelegate::onCloudLoadComplete(true);
    loop.Frame();

    // The good replies up to the step, then the input.
    const std::string good[] = {
        std::string(R"({"action":"create","config":{"id":1,"asset_host":"http://content.test/","game_config":{"realm":{"id":7,"name":"Alpha"}}}})"),
        R"({"access_token":"guest","refresh_token":"r2","expires_in":864000000})",
        R"([{"action":"create","player":{"id":3,"account_id":42}},{"action":"create","character":{"id":5,"display_name":"Jan","level":4}}])",
        R"({"action":"data","store":[]})",
    };
    const std::string prefixes[] = {std::string("GET ") + kGame + "/config", std::string("POST ") + kAccounts + "/users",
                                    std::string("GET ") + kGame + "/player", std::string("GET ") + kGame + SignIn::kStoreFrontPath};
    for (int at = 0; at <= step; ++at)
    {
        const size_t index = Last(prefixes[at]);
        if (index == Transport().Count())
            break; // an earlier good reply ended the road (it cannot, but the world may differ)
        if (at < step)
            Transport().Reply(index, 200, good[at]);
        else
            Transport().ReplyRaw(index, headers, body);
        loop.Frame();
        loop.Frame();
        if (at == 0)
            if (const Ref<Game::AssetBundleManager> manager = Game::AssetBundleManager::get_instance())
                manager->set_isReady(true); // the manifest has arrived (its own tests cover the download)
        loop.Frame();
    }
    loop.Frame();
    loop.Frame();

    const Ref<Game::UIMgr> ui = Game::UIMgr::get_Instance();
    const Ref<Game::ErrorPanel> popup = ui ? ui->FindPanel<Game::ErrorPanel>() : nullptr;
    const bool popupShown = popup && popup->get_Entered();
    const bool locked = ui && ui->get_IsUILocked();
    if (popupShown && locked)
        std::abort(); // a popup with the lock still set
    // A bad entry ends the send with its exception logged: no callback runs.
    const auto& lines = s_World.log.Lines();
    const bool sendEnded =
        std::any_of(lines.begin(), lines.end(), [](const GameTests::LogLine& line) { return line.type == LogType_Exception; });
    if (!popupShown && locked && !Pending() && !sendEnded)
        std::abort(); // locked with nothing asked

    // Next input: no popup, no panel, no lock, no token, no requests.
    if (popupShown)
        popup->Exit();
    for (const Ref<ReravUveruv::GameObject>& made : Made())
        if (ReravUveruv::Object::IsNativeObjectAlive(made.Get()))
            ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(made.Get()));
    Made().clear();
    if (ui)
        ui->set_IsUILocked(false);
    Game::AccessToken::TokenInstance = nullptr;
    s_World.secure.Remove(Game::AccessToken::StorageKey().ToUTF8());
    s_World.cloud.Set(Game::AccessToken::StorageKey().ToUTF8(), "");
    Game::NetMsg::Reset();
    Game::PlatformService::Reset();
    if (const Ref<Game::AssetBundleManager> manager = Game::AssetBundleManager::get_instance())
        manager->set_isReady(false);
    Transport().Clear();
    loop.Frame();
    for (int type = 0; type <= 4; ++type)
        s_World.log.TakeAll(type);
    GameTests::ClearCustomEvents();
    return 0;
}
