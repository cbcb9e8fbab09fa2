#include "game/debug/admin/TolvariCommands.h"

#include "game/core/player/Account.h"
#include "game/debug/admin/AdminReplies.h"
#include "game/debug/admin/AdminFormat.h"
#include "game/core/protocol/AdminProtocol.h"
#include "game/core/startup/BuildVersion.h"
#include "game/util/Liveness.h"
#include "game/util/LogListener.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Input.h"
#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingFormat.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <cmath>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace AdminTexts = Protocol::Admin;

namespace
{
[[maybe_unused]] const bool s_AdminReset = (ScriptRuntime::RegisterResetHook("TolvariCommands", [] { TolvariCommands::Instance = nullptr; }), true);

std::vector<String> NamesOf(const AdminTexts::CommandRow& row)
{
    std::vector<String> names;
    for (size_t i = 0; i < row.NameCount(); ++i)
        names.emplace_back(row.names[i]);
    return names;
}

void RegisterRow(const AdminTexts::CommandRow& row, ConsoleCommand::ConsoleCommandCallback callback)
{
    if (row.NameCount() == 1)
        ConsoleCommandsDatabase::RegisterCommand(String(row.names[0]), String(row.description), String(row.usage), std::move(callback));
    else
        ConsoleCommandsDatabase::RegisterCommand(NamesOf(row), String(row.description), String(row.usage), callback);
}
}

// [SECTION] The ad and voyage sets

void ConsoleCommandSet::Register(const AdminTexts::CommandRow* rows, size_t count, const Handler* handlers)
{
    // The registry holds the set: it lives as long as its commands.
    const Ref<ConsoleCommandSet> self(this);
    for (size_t i = 0; i < count; ++i)
    {
        const Handler handler = handlers[i];
        RegisterRow(rows[i], [self, handler](const ConsoleArguments& arguments) { return ((*self).*handler)(arguments); });
    }
}

Ref<CommandSets::AdCommands> CommandSets::AdCommands::New(CallbackDelegate success, CallbackDelegate failure, ConsoleHelpFunction help)
{
    const Ref<AdCommands> set = ScriptRuntime::New<AdCommands>();
    set->successCallback = std::move(success);
    set->failureCallback = std::move(failure);
    set->helpFunction = std::move(help);
    return set;
}

void CommandSets::AdCommands::RegisterCommands()
{
    static const Handler kHandlers[] = {
        static_cast<Handler>(&AdCommands::AdsCheats),
        static_cast<Handler>(&AdCommands::AdsDebug),
        static_cast<Handler>(&AdCommands::VideoAdGive),
        static_cast<Handler>(&AdCommands::VideoAdInfo),
        static_cast<Handler>(&AdCommands::VideoAdReset),
    };
    static_assert(std::size(kHandlers) == std::size(AdminTexts::kAdCommands));
    Register(AdminTexts::kAdCommands, std::size(kHandlers), kHandlers);
}


Ref<CommandSets::VoyageCommands> CommandSets::VoyageCommands::New(CallbackDelegate success, CallbackDelegate failure, ConsoleHelpFunction help)
{
    const Ref<VoyageCommands> set = ScriptRuntime::New<VoyageCommands>();
    set->successCallback = std::move(success);
    set->failureCallback = std::move(failure);
    set->helpFunction = std::move(help);
    return set;
}

void CommandSets::VoyageCommands::RegisterCommands()
{
    static const Handler kHandlers[] = {
        static_cast<Handler>(&VoyageCommands::VoyageCheats),
        static_cast<Handler>(&VoyageCommands::DescribeVoyage),
        static_cast<Handler>(&VoyageCommands::StartVoyage),
        static_cast<Handler>(&VoyageCommands::SummarizeVoyage),
        static_cast<Handler>(&VoyageCommands::RefreshVoyage),
        static_cast<Handler>(&VoyageCommands::ReviveVoyage),
        static_cast<Handler>(&VoyageCommands::RecallVoyage),
        static_cast<Handler>(&VoyageCommands::SpeedupVoyage),
        static_cast<Handler>(&VoyageCommands::CompleteVoyage),
        static_cast<Handler>(&VoyageCommands::ChangeVoyageHP),
        static_cast<Handler>(&VoyageCommands::LaunchVoyagesPrototype),
        static_cast<Handler>(&VoyageCommands::FillCrewSlots),
        static_cast<Handler>(&VoyageCommands::OpenVoyageSelect),
        static_cast<Handler>(&VoyageCommands::FastForward),
        static_cast<Handler>(&VoyageCommands::QueueDilemma),
    };
    static_assert(std::size(kHandlers) == std::size(AdminTexts::kVoyageCommands));
    Register(AdminTexts::kVoyageCommands, std::size(kHandlers), kHandlers);
}


// [SECTION] TolvariCommands

TolvariCommands::TolvariCommands() : scriptVariables(ScriptRuntime::Dictionary<String, String>::New()) {}

bool TolvariCommands::get_AsynchCommandInProcess()
{
    const Ref<TolvariCommands> instance = Instance.Lock();
    return IsLive(instance) && instance->asyncCommandInProcess;
}

void TolvariCommands::set_AsynchCommandInProcess(bool value)
{
    if (const Ref<TolvariCommands> instance = Instance.Lock(); IsLive(instance))
        instance->asyncCommandInProcess = value;
}

void TolvariCommands::Start()
{
    const Ref<TolvariCommands> self(this);
    const WeakRef<TolvariCommands> weak(self);
    m_EntitlementListener = EntitlementInfo::Action::From([weak] {
        const Ref<TolvariCommands> commands = weak.Lock();
        if (IsLive(commands))
            commands->OnEntitlementsUpdated();
    });
    // The class-wide event follows every account's record, also one that replaces the first.
    EntitlementInfo::OnEntitlementsUpdated() += m_EntitlementListener;
    const Ref<Account> account = Account::get_Instance();
    if (account && account->HasAdmin())
    {
        RegisterAllCommands();
        commandsEnabled = true;
    }
    if (!IsLive(self))
        return;
    if (const Ref<ReravUveruv::GameObject> console = ReravUveruv::GameObject::Find(String(AdminTexts::kConsoleObjectName)); IsLive(console))
        consoleController = console->GetComponentInChildren<ConsoleController>(true);
    EnableController();
    Instance = self;
}

void TolvariCommands::OnEnable() { SubscribeLog<TolvariCommands, &TolvariCommands::OnHandleLogCallback>(this, m_LogListener); }

void TolvariCommands::OnDisable() { UnsubscribeLog(m_LogListener); }

void TolvariCommands::OnDestroy()
{
    if (!m_EntitlementListener.IsNull())
        EntitlementInfo::OnEntitlementsUpdated() -= m_EntitlementListener;
    m_EntitlementListener = nullptr;
    if (logForwardingOn)
        Console::onConsoleLog -= m_ForwardingListener;
    logForwardingOn = false;
}

void TolvariCommands::OnHandleLogCallback(String message, String stackTrace, ReravUveruv::LogType type)
{
    if (type != ReravUveruv::LogType::Exception)
        return;
    lastExceptionMessage = message;
    lastExceptionStackTrace = stackTrace;
}

void TolvariCommands::OnEntitlementsUpdated()
{
    const Ref<TolvariCommands> self(this);
    const Ref<Account> account = Account::get_Instance();
    commandsEnabled = account && account->HasAdmin();
    if (commandsEnabled)
        RegisterAllCommands();
    else
        ConsoleCommandsDatabase::ClearAll();
    if (IsLive(self))
        EnableController();
}

void TolvariCommands::EnableController()
{
    if (IsLive(consoleController))
        consoleController->set_enabled(commandsEnabled);
}

void TolvariCommands::RegisterAllCommands()
{
    ConsoleCommandsDatabase::ClearAll();
    const WeakRef<TolvariCommands> weak{Ref<TolvariCommands>(this)};
    const auto reply = [weak](void (TolvariCommands::*callback)(Ref<NetMsgResponse>)) {
        return CallbackDelegate::From([weak, callback](Ref<NetMsgResponse> response) {
            const Ref<TolvariCommands> commands = weak.Lock();
            if (IsLive(commands))
                ((*commands).*callback)(response);
        });
    };
    const auto help = [weak] {
        return ConsoleHelpFunction([weak](const String& name) {
            const Ref<TolvariCommands> commands = weak.Lock();
            return IsLive(commands) ? commands->HelpFor(name) : ConsoleCommandsDatabase::UnknownCommandText(name);
        });
    };
    CommandSets::AdCommands::New(reply(&TolvariCommands::StandardSuccess), reply(&TolvariCommands::StandardFailure), help())->RegisterCommands();
    CommandSets::VoyageCommands::New(reply(&TolvariCommands::StandardSuccess), reply(&TolvariCommands::StandardFailure), help())->RegisterCommands();

    const std::vector<Handler>& handlers = Handlers();
    for (size_t i = 0; i < AdminTexts::kCommandCount; ++i)
    {
        const Handler handler = handlers[i];
        const String name(AdminTexts::kCommands[i].names[0]);
        RegisterRow(AdminTexts::kCommands[i], [weak, handler, name](const ConsoleArguments& arguments) {
            const Ref<TolvariCommands> commands = weak.Lock();
            if (!IsLive(commands))
                return ConsoleCommandsDatabase::UnknownCommandText(name);
            return ((*commands).*handler)(arguments);
        });
    }
    if (IsLive(consoleUI))
        consoleUI->openMessage = AdminFormat::Texts(AdminTexts::kOpenMessageFormat, {BuildVersion::get_Revision()});
}

void TolvariCommands::Update()
{
    if (!commandsEnabled)
        return;
    std::vector<ReravUveruv::Touch> touches;
    const int32_t count = ReravUveruv::Input::touchCount();
    for (int32_t i = 0; i < count; ++i)
        touches.push_back(ReravUveruv::Input::GetTouch(i));
    TrackTouches(touches);
}

void TolvariCommands::TrackTouches(const std::vector<ReravUveruv::Touch>& touches)
{
    using ReravUveruv::TouchPhase;
    int32_t count = 0;
    float sumX = 0, sumY = 0;
    for (const ReravUveruv::Touch& touch : touches)
    {
        if (touch.phase() == TouchPhase::Ended || touch.phase() == TouchPhase::Canceled)
            continue;
        ++count;
        sumX += touch.position().x;
        sumY += touch.position().y;
    }
    if (count == 0)
    {
        gestureFired = false;
        lastTouchCount = 0;
        return;
    }
    if (count != AdminTexts::kDragTouchCount || gestureFired)
    {
        lastTouchCount = count;
        return;
    }
    const ReravUveruv::Vector2 centroid(sumX / float(count), sumY / float(count));
    const bool continuing = lastTouchCount == count;
    lastTouchCount = count;
    if (!continuing)
    {
        gestureStartCentroid = centroid;
        return;
    }
    const float dx = centroid.x - gestureStartCentroid.x, dy = centroid.y - gestureStartCentroid.y;
    if (std::sqrt(dx * dx + dy * dy) > AdminTexts::kDragThresholdPixels)
    {
        gestureFired = true;
        if (IsLive(consoleUI))
            consoleUI->ToggleConsole();
    }
}

void TolvariCommands::LogAndLowerFlag(std::initializer_list<String> lines)
{
    const Ref<TolvariCommands> self(this);
    for (const String& line : lines)
        Console::Log(line);
    // A console listener may have destroyed the component.
    if (IsLive(self))
        asyncCommandInProcess = false;
}

void TolvariCommands::StandardSuccess(Ref<NetMsgResponse>) { LogAndLowerFlag({String(AdminTexts::kRequestSucceeded)}); }

void TolvariCommands::StandardFailure(Ref<NetMsgResponse> response)
{
    LogAndLowerFlag({String(AdminTexts::kRequestFailed), AdminFormat::BodyText(response)});
}

void TolvariCommands::noOp(Ref<NetMsgResponse>) {}

String TolvariCommands::Help(const ConsoleArguments& arguments)
{
    if (arguments && arguments->GetLength() > 0)
        return HelpFor((*arguments)[0]);
    std::u16string text(String(AdminTexts::kHelpHeader).Units());
    text += u'\n';
    for (const Ref<ConsoleCommand>& command : ConsoleCommandsDatabase::AllCommands())
    {
        const String line = AdminFormat::Texts(AdminTexts::kHelpListingFormat, {command->get_usage(), command->get_description()});
        ReravUveruv::Debug::Log(Ref<::ScriptingObject>(line.Get()));
        text += line.Units();
    }
    return String(std::u16string_view(text));
}

String TolvariCommands::HelpFor(const String& name)
{
    const String upper = ConsoleUpper(name);
    Ref<ConsoleCommand> command;
    if (ConsoleCommandsDatabase::TryGetCommand(upper, command))
        return AdminFormat::Texts(AdminTexts::kHelpDetailFormat, {upper, command->get_description(), command->get_usage()});
    return AdminFormat::Texts(AdminTexts::kHelpNoSuchCommandFormat, {upper});
}

const std::vector<TolvariCommands::Handler>& TolvariCommands::Handlers()
{
    static const std::vector<Handler> s_Handlers = {
    &TolvariCommands::ShowAchievementsOverlay,
    &TolvariCommands::ActiveCameras,
    &TolvariCommands::ShowAdvertisingIdentifier,
    &TolvariCommands::ApptentiveDebug,
    &TolvariCommands::AssetBundlesShow,
    &TolvariCommands::AssetBundlesClear,
    &TolvariCommands::AssetServerCommand,
    &TolvariCommands::AssetVariantCommand,
    &TolvariCommands::BossFightCommand,
    &TolvariCommands::Background,
    &TolvariCommands::ButtonHelperCommand,
    &TolvariCommands::GiveCharacterXp,
    &TolvariCommands::CauseError,
    &TolvariCommands::ChatHistoryCommand,
    &TolvariCommands::Kairons,
    &TolvariCommands::ClearCache,
    &TolvariCommands::ClearQuestProgress,
    &TolvariCommands::ConfigCommand,
    &TolvariCommands::StartConflict,
    &TolvariCommands::ConflictGod,
    &TolvariCommands::CrashlyticsTest,
    &TolvariCommands::CreateUsers,
    &TolvariCommands::Crew,
    &TolvariCommands::CrewNotificationDebug,
    &TolvariCommands::CrewStats,
    &TolvariCommands::CadetTickets,
    &TolvariCommands::CompleteStarbaseRoom,
    &TolvariCommands::ZelboReset,
    &TolvariCommands::DailyRewardsIncrementOverride,
    &TolvariCommands::DailyRewardsOverride,
    &TolvariCommands::ShowDBID,
    &TolvariCommands::DeepLinkValue,
    &TolvariCommands::SetDebuffs,
    &TolvariCommands::DestroyGUI,
    &TolvariCommands::AdvanceDispute,
    &TolvariCommands::DonateAmountTo,
    &TolvariCommands::DisputePanel,
    &TolvariCommands::SkipDispute,
    &TolvariCommands::Echo,
    &TolvariCommands::EchoAPI,
    &TolvariCommands::EtPhoneHome,
    &TolvariCommands::EventCommand,
    &TolvariCommands::ExpireFactionWinnerCommand,
    &TolvariCommands::Foreground,
    &TolvariCommands::FleetEligibilityCommand,
    &TolvariCommands::FleetActivityCommand,
    &TolvariCommands::FleetEStateCommand,
    &TolvariCommands::FleetBoss,
    &TolvariCommands::FleetV2Command,
    &TolvariCommands::ForceRestart,
    &TolvariCommands::ForceSeeError,
    &TolvariCommands::FuseCrew,
    &TolvariCommands::FuseCrewWithItem,
    &TolvariCommands::StartTheGame,
    &TolvariCommands::GauntletCommands,
    &TolvariCommands::GCCollect,
    &TolvariCommands::Give,
    &TolvariCommands::GiveRandomItems,
    &TolvariCommands::GiveCrew,
    &TolvariCommands::GiveBuff,
    &TolvariCommands::GiveDailyActivityProgress,
    &TolvariCommands::GivePlace,
    &TolvariCommands::GiveShipLoadout,
    &TolvariCommands::GiveStarbaseItems,
    &TolvariCommands::Grant,
    &TolvariCommands::AssetHammer,
    &TolvariCommands::Help,
    &TolvariCommands::GiveHonor,
    &TolvariCommands::Info,
    &TolvariCommands::InGameNoteCommand,
    &TolvariCommands::Inspector,
    &TolvariCommands::ItemGod,
    &TolvariCommands::Items,
    &TolvariCommands::Language,
    &TolvariCommands::PrintLastError,
    &TolvariCommands::ShowLevelUpRewards,
    &TolvariCommands::LiveClone,
    &TolvariCommands::ListBuffs,
    &TolvariCommands::LocationTest,
    &TolvariCommands::SetLogPlay,
    &TolvariCommands::MapWithZoom,
    &TolvariCommands::ForceMastery,
    &TolvariCommands::ToggleMovieCapture,
    &TolvariCommands::NavigateToPlace,
    &TolvariCommands::NotificationCommand,
    &TolvariCommands::GiveNonpremium,
    &TolvariCommands::PaymentDebug,
    &TolvariCommands::GivePremiumEarnable,
    &TolvariCommands::PerformanceMgr,
    &TolvariCommands::ShowPlayerEnvironment,
    &TolvariCommands::PlayerInspect,
    &TolvariCommands::GivePremiumPurchasable,
    &TolvariCommands::PresenceCommand,
    &TolvariCommands::PrintLoadingProfile,
    &TolvariCommands::PrintLoadingState,
    &TolvariCommands::ShowPurchasePopup,
    &TolvariCommands::ShipBattleCommand,
    &TolvariCommands::StartQuest,
    &TolvariCommands::ForceQuest,
    &TolvariCommands::RemoveBuff,
    &TolvariCommands::RemoveStarbaseItems,
    &TolvariCommands::Reputation,
    &TolvariCommands::Replicator,
    &TolvariCommands::Reset,
    &TolvariCommands::ResetStarbaseRooms,
    &TolvariCommands::ResetDailyActivities,
    &TolvariCommands::Revoke,
    &TolvariCommands::ShowRewards,
    &TolvariCommands::ServerOverrideCommand,
    &TolvariCommands::ShowServerRewards,
    &TolvariCommands::SetCadetChallenge,
    &TolvariCommands::DoScan,
    &TolvariCommands::Starbase,
    &TolvariCommands::SetSteamDebugPurchase,
    &TolvariCommands::ToggleMask,
    &TolvariCommands::GiveMission,
    &TolvariCommands::SkipMission,
    &TolvariCommands::SetScroll,
    &TolvariCommands::RunScript,
    &TolvariCommands::TestShare,
    &TolvariCommands::ListShips,
    &TolvariCommands::OverrideCompletedShuttleMissionCount,
    &TolvariCommands::SuperSkip,
    &TolvariCommands::SpaceCameraInfo,
    &TolvariCommands::SquadronOps,
    &TolvariCommands::StartDispute,
    &TolvariCommands::Stim,
    &TolvariCommands::Storefront,
    &TolvariCommands::Support,
    &TolvariCommands::ListTextures,
    &TolvariCommands::ThrottleTextures,
    &TolvariCommands::Tickets,
    &TolvariCommands::Timescale,
    &TolvariCommands::ToggleGUI,
    &TolvariCommands::TutorialDebug,
    &TolvariCommands::TutorialRun,
    &TolvariCommands::TutorialSkip,
    &TolvariCommands::SetUtcOffset,
    &TolvariCommands::Vegas,
    &TolvariCommands::Version,
    &TolvariCommands::VipCommand,
    &TolvariCommands::WhereAmI,
    &TolvariCommands::GiveXp,
    &TolvariCommands::EmitEvent,
    &TolvariCommands::RunTest,
    &TolvariCommands::ReturnAutomationRequest,
    };
    return s_Handlers;
}


void RegisterAdminClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterAdminReplyClasses(image);
    image.Class<ConsoleCommandSet>("", "ConsoleCommandSet");
    image.Class<CommandSets::AdCommands>("", "AdCommands");
    image.Class<CommandSets::VoyageCommands>("", "VoyageCommands");
    image.Class<TolvariCommands>("", "TolvariCommands")
        .Field("consoleUI", &TolvariCommands::consoleUI)
        .Field("lastExceptionMessage", &TolvariCommands::lastExceptionMessage)
        .Field("lastExceptionStackTrace", &TolvariCommands::lastExceptionStackTrace)
        .Field("commandsEnabled", &TolvariCommands::commandsEnabled)
        .Field("consoleController", &TolvariCommands::consoleController)
        .Field("scriptLineIndex", &TolvariCommands::scriptLineIndex)
        .Field("asyncCommandInProcess", &TolvariCommands::asyncCommandInProcess)
        .Field("logForwardingOn", &TolvariCommands::logForwardingOn)
        .Field("userFilePath", &TolvariCommands::userFilePath)
        .Field("gestureStartCentroid", &TolvariCommands::gestureStartCentroid)
        .Field("lastTouchCount", &TolvariCommands::lastTouchCount)
        .Field("gestureFired", &TolvariCommands::gestureFired)
        .Method<&TolvariCommands::Start>("Start")
        .Method<&TolvariCommands::OnEnable>("OnEnable")
        .Method<&TolvariCommands::OnDisable>("OnDisable")
        .Method<&TolvariCommands::OnDestroy>("OnDestroy")
        .Method<&TolvariCommands::Update>("Update")
        .Method<&TolvariCommands::OnEntitlementsUpdated>("OnEntitlementsUpdated")
        .Method<&TolvariCommands::RegisterAllCommands>("RegisterAllCommands")
        .Method<&TolvariCommands::StandardSuccess>("StandardSuccess")
        .Method<&TolvariCommands::StandardFailure>("StandardFailure")
        .Method<&TolvariCommands::noOp>("noOp")
        .Method<&TolvariCommands::OnXPGrantSuccess>("OnXPGrantSuccess")
        .Method<&TolvariCommands::OnReputationResponse>("OnReputationResponse")
        .Method<&TolvariCommands::OnDisputeStarted>("OnDisputeStarted")
        .Method<&TolvariCommands::OnDisputeAdvanced>("OnDisputeAdvanced")
        .Method<&TolvariCommands::OnResetComplete>("OnResetComplete")
        .Method<&TolvariCommands::OnQuietResetComplete>("OnQuietResetComplete")
        .Method<&TolvariCommands::OnQuietResettSigninSuccess>("OnQuietResettSigninSuccess")
        .Method<&TolvariCommands::OnTokenFail>("OnTokenFail")
        .Method<&TolvariCommands::OnVegasConfirm>("OnVegasConfirm")
        .Method<&TolvariCommands::GauntletCrewSkipSuccess>("GauntletCrewSkipSuccess")
        .Method<&TolvariCommands::OnShipBattleStart>("OnShipBattleStart")
        .Method<&TolvariCommands::OnShipBossBattleStart>("OnShipBossBattleStart")
        .Method<&TolvariCommands::OnFleetBossBattleStart>("OnFleetBossBattleStart")
        .Method<&TolvariCommands::VariableTimescale>("VariableTimescale")
        .Method<&TolvariCommands::DisplayLocalNotification>("DisplayLocalNotification");
}
}
