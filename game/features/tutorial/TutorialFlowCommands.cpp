#include "game/features/tutorial/TutorialFlowCommands.h"

#include "game/core/account/panels/CharacterMessages.h"
#include "game/core/assets/AssetBundleManager.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/TutorialProtocol.h"
#include "game/core/serialize/SerializerExtensions.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/core/startup/AutoSignInPanel.h"
#include "game/features/crew/CrewMessages.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/store/CommerceMessages.h"
#include "game/platform/CloudOnce.h"
#include "game/platform/CustomEvent.h"
#include "game/platform/OutsideServices.h"
#include "game/presentation/SceneFader.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/UIPanel.h"
#include "game/ui/framework/UISoundMgr.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Key = Protocol::Tutorial;
namespace TText = Protocol::TutorialText;

namespace
{
void WarnOfFlow(const char* pattern, const String& name)
{
    const std::string line = FormatLogLine(pattern, {name.IsNull() ? std::string() : name.ToUTF8()});
    ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(String(line).Get()));
}
}

void PauseCommand::Serialize(IStreamSerializer& stream) { stream.Serialize(Key::kPausedKey, paused); }

void PauseCommand::Execute(Done onComplete)
{
    ReravUveruv::Time::set_timeScale(paused ? 0.0f : 1.0f);
    CompleteStep(onComplete);
}

void SoundCommand::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Key::kSoundKey, sound);
    ISerializableExtension::SerializeEnumNumber<UISoundMgr::ExclusiveChannel>(stream, Key::kChannelKey, channel);
}

void SoundCommand::Execute(Done onComplete)
{
    if (!sound.IsNull() && !sound.IsEmpty())
        UISoundMgr::PlayExclusive(sound, channel);
    CompleteStep(onComplete);
}

void PlayAnimationCommand::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Key::kEventsKey, events);
    stream.Serialize(Key::kMessageKey, subtitle);
    stream.Serialize(Key::kCinematicBarsKey, cinematicBars);
}

void PlayAnimationCommand::Execute(Done onComplete)
{
    std::vector<String> names;
    for (size_t i = 0; events && i < events->GetLength(); ++i)
        names.push_back((*events)[i]);
    PlaySceneAnimation(std::move(names), subtitle, cinematicBars, String(Key::kAnimationTag), [onComplete] { CompleteStep(onComplete); });
}

void PreloadAssetBundleCommand::Serialize(IStreamSerializer& stream) { stream.Serialize(Key::kBundlesKey, bundles); }

void PreloadAssetBundleCommand::Execute(Done onComplete)
{
    const Ref<AssetBundleManager> manager = AssetBundleManager::get_exists() ? AssetBundleManager::get_instance() : nullptr;
    for (size_t i = 0; bundles && i < bundles->GetLength(); ++i)
    {
        const String name = (*bundles)[i];
        if (manager && !name.IsNull() && manager->AssetBundleExists(name))
            manager->PreloadBundle(name, false);
        else
            WarnOfFlow(TText::kUnknownBundle, name);
    }
    CompleteStep(onComplete);
}

void SetSceneFaderPausedCommand::Serialize(IStreamSerializer& stream) { stream.Serialize(Key::kPausedKey, paused); }

void SetSceneFaderPausedCommand::Execute(Done onComplete)
{
    SceneFader::SetPaused(paused);
    CompleteStep(onComplete);
}

void WaitForLoadCompleteCommand::Execute(Done onComplete)
{
    const Ref<UIMgr> ui = UIMgr::get_Instance();
    const Ref<AutoSignInPanel> signIn = ui ? ui->FindPanel<AutoSignInPanel>() : nullptr;
    if (!signIn)
        return CompleteStep(onComplete);
    signIn->CallWhenComplete(Action::From([onComplete] { CompleteStep(onComplete); }));
}

void WaitForPanelCommand::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Key::kPanelKey, panel);
    ISerializableExtension::SerializeEnumNumber<PanelOperation>(stream, Key::kOperationKey, operation);
}

void WaitForPanelCommand::Execute(Done onComplete)
{
    const Ref<UIMgr> ui = UIMgr::get_Instance();
    const Ref<UIPanel> found = ui && !panel.IsNull() ? ui->FindPanelByName(panel.ToUTF8()) : nullptr;
    if (!found)
    {
        WarnOfFlow(TText::kUnknownPanel, panel);
        return CompleteStep(onComplete);
    }
    const bool entered = found->get_Entered();
    if ((operation == Exited) != entered)
        return CompleteStep(onComplete);
    m_Watched = found;
    m_OnComplete = std::move(onComplete);
    const auto listener = ScriptRuntime::Delegate<void()>::Bind<&WaitForPanelCommand::OnPanelEvent>(Ref<WaitForPanelCommand>(this));
    if (operation == Exited)
        found->OnExited += listener;
    else
        found->OnEntered += listener;
}

void WaitForPanelCommand::OnPanelEvent()
{
    const Ref<WaitForPanelCommand> self(this);
    const auto listener = ScriptRuntime::Delegate<void()>::Bind<&WaitForPanelCommand::OnPanelEvent>(self);
    if (const Ref<UIPanel> watched = std::exchange(m_Watched, nullptr))
    {
        watched->OnEntered -= listener;
        watched->OnExited -= listener;
    }
    const Done done = std::exchange(m_OnComplete, Done());
    CompleteStep(done);
}

void GrantAchievementCommand::Serialize(IStreamSerializer& stream) { stream.Serialize(Key::kSymbolKey, symbol); }

void GrantAchievementCommand::Execute(Done onComplete)
{
    CloudOnceDelegate::grantAchievement(symbol.IsNull() ? String("") : symbol, ScriptRuntime::Delegate<void(bool)>::From([](bool) {}));
    CompleteStep(onComplete);
}

void NPECompleteCommand::Serialize(IStreamSerializer& stream) { stream.Serialize(Key::kSkipContentKey, skipContent); }

void NPECompleteCommand::Execute(Done onComplete)
{
    if (const Ref<Account> account = Account::get_Instance())
        account->SetNPEComplete(true);
    CommerceMessages::RefreshFeaturedOffers({}, {});
    AppsFlyerDelegate::TrackNPEComplete();
    CustomEvent(String(Key::kNPECompleteEventName))
        .Category(String(Key::kNPECompleteCategory))
        .Subcategory(String(Key::kNPECompleteSubcategory))
        .Send();
    if (skipContent)
        CharacterMessages::SkipNPEContent(CompleteOnAnswer(onComplete), StandardErrorOnFailure());
    else
        CompleteStep(onComplete);
}

void RemoveAllNPECrewCommand::Execute(Done onComplete) { CrewMessages::RemoveAllNPECrew(CompleteOnAnswer(onComplete), StandardErrorOnFailure()); }

void RegisterTutorialFlowCommandClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterTutorialCommandClass(image);
    image.Class<PauseCommand>("", "PauseCommand").Field("paused", &PauseCommand::paused);
    image.Class<SoundCommand>("", "SoundCommand").Field("sound", &SoundCommand::sound).Field("channel", &SoundCommand::channel);
    image.Class<PlayAnimationCommand>("", "PlayAnimationCommand")
        .Field("events", &PlayAnimationCommand::events)
        .Field("subtitle", &PlayAnimationCommand::subtitle)
        .Field("cinematicBars", &PlayAnimationCommand::cinematicBars);
    image.Class<PreloadAssetBundleCommand>("", "PreloadAssetBundleCommand").Field("bundles", &PreloadAssetBundleCommand::bundles);
    image.Class<SetSceneFaderPausedCommand>("", "SetSceneFaderPausedCommand").Field("paused", &SetSceneFaderPausedCommand::paused);
    image.Class<GrantAchievementCommand>("", "GrantAchievementCommand").Field("symbol", &GrantAchievementCommand::symbol);
    image.Class<NPECompleteCommand>("", "NPECompleteCommand").Field("skipContent", &NPECompleteCommand::skipContent);
    image.Class<RemoveAllNPECrewCommand>("", "RemoveAllNPECrewCommand");
    image.Class<WaitForLoadCompleteCommand>("", "WaitForLoadCompleteCommand");
    image.Class<WaitForPanelCommand>("", "WaitForPanelCommand")
        .Field("panel", &WaitForPanelCommand::panel)
        .Field("operation", &WaitForPanelCommand::operation)
        .Method<&WaitForPanelCommand::OnPanelEvent>("OnPanelEvent");
    RegisterCommandType<PauseCommand>("PauseCommand");
    RegisterCommandType<SoundCommand>("SoundCommand");
    RegisterCommandType<PlayAnimationCommand>("PlayAnimationCommand");
    RegisterCommandType<PreloadAssetBundleCommand>("PreloadAssetBundleCommand");
    RegisterCommandType<SetSceneFaderPausedCommand>("SetSceneFaderPausedCommand");
    RegisterCommandType<GrantAchievementCommand>("GrantAchievementCommand");
    RegisterCommandType<NPECompleteCommand>("NPECompleteCommand");
    RegisterCommandType<RemoveAllNPECrewCommand>("RemoveAllNPECrewCommand");
    RegisterCommandType<WaitForLoadCompleteCommand>("WaitForLoadCompleteCommand");
    RegisterCommandType<WaitForPanelCommand>("WaitForPanelCommand");
}
}
