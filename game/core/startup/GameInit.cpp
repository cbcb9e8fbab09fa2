#include "game/core/startup/GameInit.h"

#include "game/automation/AutomationMaster.h"
#include "game/core/config/Config.h"
#include "game/core/net/NetMsg.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/core/startup/BuildVersion.h"
#include "game/core/startup/ServerTargets.h"
#include "game/debug/LoadProfile.h"
#include "game/features/tutorial/TutorialRunner.h"
#include "game/platform/OutsideServices.h"
#include "game/platform/PlatformServices.h"

#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/ScriptApi/Logging.h"

#include "Platform/OutsideKits/OutsideKits.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
namespace Startup = Protocol::Startup;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
struct Statics
{
    bool isFullGame = false;
    String overlayText;
    int32_t overlayShown = 0;
};
Statics& S()
{
    static Statics s_Statics;
    return s_Statics;
}
[[maybe_unused]] const bool s_Reset = (ScriptRuntime::RegisterResetHook("GameInit.statics", [] { S() = Statics(); }), true);

void LogText(const char* text) { ReravUveruv::Debug::Log(Ref<ScriptingObject>(String(text).Get())); }
}

void GameInit::Awake()
{
    SingletonViroZizuvadez::Awake();
    TutorialRunner::EnsureExists();
}

void GameInit::Start()
{
    Config::Init();
    S().isFullGame = true;
    NetMsg::InitObjectTypesIfRequired();
    CrashReporting::Init(Config::GetString(String(Startup::kCrashReportingKey)), BuildVersion::get_Revision(), String(""));
    if (attributionCallbacks)
    {
        const ScriptRuntime::WeakRef<GameInit> self(this);
        attributionCallbacks->onConversionData += ScriptRuntime::Delegate<void(String)>::From([self](String data) {
            if (const Ref<GameInit> game = self.Lock(); game && ReravUveruv::Object::IsNativeObjectAlive(game.Get()))
                game->OnReceivedAttribution(data);
        });
    }
    AppsFlyerDelegate::Initialize();
    OutsideKits::CloudProvider::AddInitializeCompleteListener([] { CloudOnceDelegate::onCloudOnceInitializeComplete(); });
    {
        const ScriptRuntime::WeakRef<GameInit> self(this);
        OutsideKits::CloudProvider::AddLoadCompleteListener([self](bool success) {
            if (const Ref<GameInit> game = self.Lock(); game && ReravUveruv::Object::IsNativeObjectAlive(game.Get()))
                game->onCloudLoadComplete(success);
        });
        KorvoDeeplinks::OnSet() += ScriptRuntime::Delegate<void(bool)>::From([self](bool arrived) {
            if (const Ref<GameInit> game = self.Lock(); game && ReravUveruv::Object::IsNativeObjectAlive(game.Get()))
                game->onDeepLinkComplete(arrived);
        });
    }
    OutsideKits::CloudProvider::Initialize(true);
    if (OutsideKits::SocialSignIn::IsInitialized())
        LogText(Startup::kSocialAlreadyInitialized);
    else
    {
        const ScriptRuntime::WeakRef<GameInit> self(this);
        OutsideKits::SocialSignIn::Init([self] {
            if (const Ref<GameInit> game = self.Lock(); game && ReravUveruv::Object::IsNativeObjectAlive(game.Get()))
                game->OnFacebookInitComplete();
        });
    }
    ReravUveruv::AudioListener::set_volume(Config::GetFloat(String(Startup::kVolumeKey)));
    iPhoneSpeaker::ForceToSpeaker();
    AutomationMaster::Initialize();
}

void GameInit::Update()
{
    if (connected)
        return;
    if (readyToConnect)
    {
        if (cloudLoadDone)
            _connect();
        return;
    }
    if (cloudLoadDone && ++framesSinceCloudLoad >= Startup::kConnectFrames)
        readyToConnect = true;
}

void GameInit::onCloudLoadComplete(bool success)
{
    cloudLoadDone = true;
    cloudLoadSucceeded = success;
}

void GameInit::onDeepLinkComplete(bool) { readyToConnect = true; }

void GameInit::OnReceivedAttribution(String data)
{
    const Ref<ScriptRuntime::Array<String>> kvp = ScriptRuntime::NewArray<String>(2);
    (*kvp)[0] = String(Startup::kAttributionKey);
    (*kvp)[1] = data;
    NetMsg::Send(String(Startup::kAttributionPath), NetMsg::kPost, nullptr, nullptr, kvp);
}

void GameInit::_connect()
{
    connected = true;
    ServerTargets::ChooseTarget();
    CloudOnceDelegate::onCloudLoadComplete(cloudLoadSucceeded);
    if (!KorvoDeeplinks::GetParameter(String(Startup::kLoadProfileParameter)).IsEmpty())
        LoadProfile::enabled = true;
}

bool GameInit::get_isFullGame() { return S().isFullGame; }

void GameInit::DisplayEnvironentInfo(String info)
{
    S().overlayText = info;
    ++S().overlayShown;
    if (get_exists())
    {
        const Ref<GameInit> game = get_instance();
        if (game && game->environmentGroup)
            game->environmentGroup->set_alpha(1.0f);
    }
}

String GameInit::get_EnvironmentInfoText() { return S().overlayText; }
int32_t GameInit::get_EnvironmentInfoShowCount() { return S().overlayShown; }

void RegisterGameInitClasses(ScriptRuntime::ImageBuilder& image)
{
    ScriptRuntime::ClassBuilder<GameInit> game = image.Class<GameInit>("", "GameInit")
                                                     .Messages()
                                                     .Field("attributionCallbacks", &GameInit::attributionCallbacks)
                                                     .Field("environmentGroup", &GameInit::environmentGroup)
                                                     .Field("cloudLoadDone", &GameInit::cloudLoadDone)
                                                     .Field("cloudLoadSucceeded", &GameInit::cloudLoadSucceeded)
                                                     .Field("readyToConnect", &GameInit::readyToConnect)
                                                     .Field("connected", &GameInit::connected)
                                                     .Field("framesSinceCloudLoad", &GameInit::framesSinceCloudLoad);
    SingletonMessages(game);
}
}
