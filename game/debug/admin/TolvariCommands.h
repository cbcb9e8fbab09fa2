#pragma once
// The admin command set: while the signed-in account holds the admin right, TolvariCommands fills
// the console's registry with its own command table and the ad and voyage sets, enables the
// console controller and toggles the console with a three-finger drag; it follows the right as the
// server changes it. It carries what the handlers share: the reply callbacks of admin requests, the
// help text, the last logged error and the interpreter's state.

#include "game/core/net/NetMsg.h"
#include "game/core/protocol/AdminProtocol.h"
#include "game/features/store/Entitlements.h"
#include "game/debug/console/ConsoleCommands.h"
#include "game/debug/console/ConsoleWindow.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Input.h"
#include "Runtime/ScriptApi/Math/Vector.h"

#include "Platform/ScriptRuntime/ScriptingDictionary.h"

#include <functional>
#include <initializer_list>
#include <vector>

namespace Game
{
class AccessToken;
class GameEvent;
class OwnedCrew;
// Returns the help text of the named command.
using ConsoleHelpFunction = std::function<ScriptRuntime::String(const ScriptRuntime::String&)>;

// What the ad and voyage sets are given: the two reply callbacks and the help function.
class ConsoleCommandSet : public ::ScriptingObject
{
    KORVO_SCRIPT_CLASS(ConsoleCommandSet, ::ScriptingObject)
public:
    CallbackDelegate successCallback;
    CallbackDelegate failureCallback;
    ConsoleHelpFunction helpFunction;

protected:
    using Handler = ScriptRuntime::String (ConsoleCommandSet::*)(const ConsoleArguments&);
    void Register(const Protocol::Admin::CommandRow* rows, size_t count, const Handler* handlers);
};

// The ad and voyage sets; their own namespace keeps them apart from the voyage playback's
// commands (Game::VoyageCommands).
namespace CommandSets
{
class AdCommands final : public ConsoleCommandSet
{
    KORVO_SCRIPT_CLASS(AdCommands, ConsoleCommandSet)
public:
    static ScriptRuntime::Ref<AdCommands> New(CallbackDelegate success, CallbackDelegate failure, ConsoleHelpFunction help);
    void RegisterCommands();

    ScriptRuntime::String AdsCheats(const ConsoleArguments& arguments);
    ScriptRuntime::String AdsDebug(const ConsoleArguments& arguments);
    ScriptRuntime::String VideoAdGive(const ConsoleArguments& arguments);
    ScriptRuntime::String VideoAdInfo(const ConsoleArguments& arguments);
    ScriptRuntime::String VideoAdReset(const ConsoleArguments& arguments);
};

class VoyageCommands final : public ConsoleCommandSet
{
    KORVO_SCRIPT_CLASS(VoyageCommands, ConsoleCommandSet)
public:
    static ScriptRuntime::Ref<VoyageCommands> New(CallbackDelegate success, CallbackDelegate failure, ConsoleHelpFunction help);
    void RegisterCommands();

    ScriptRuntime::String VoyageCheats(const ConsoleArguments& arguments);
    ScriptRuntime::String DescribeVoyage(const ConsoleArguments& arguments);
    ScriptRuntime::String StartVoyage(const ConsoleArguments& arguments);
    ScriptRuntime::String SummarizeVoyage(const ConsoleArguments& arguments);
    ScriptRuntime::String RefreshVoyage(const ConsoleArguments& arguments);
    ScriptRuntime::String ReviveVoyage(const ConsoleArguments& arguments);
    ScriptRuntime::String RecallVoyage(const ConsoleArguments& arguments);
    ScriptRuntime::String SpeedupVoyage(const ConsoleArguments& arguments);
    ScriptRuntime::String CompleteVoyage(const ConsoleArguments& arguments);
    ScriptRuntime::String ChangeVoyageHP(const ConsoleArguments& arguments);
    ScriptRuntime::String LaunchVoyagesPrototype(const ConsoleArguments& arguments);
    ScriptRuntime::String FillCrewSlots(const ConsoleArguments& arguments);
    ScriptRuntime::String OpenVoyageSelect(const ConsoleArguments& arguments);
    ScriptRuntime::String FastForward(const ConsoleArguments& arguments);
    ScriptRuntime::String QueueDilemma(const ConsoleArguments& arguments);
};

}

class TolvariCommands final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(TolvariCommands, ReravUveruv::ViroZizuvadez)
public:
    using Handler = ScriptRuntime::String (TolvariCommands::*)(const ConsoleArguments&);

    // The instance whose Start ran last.
    static inline ScriptRuntime::WeakRef<TolvariCommands> Instance;

    ScriptRuntime::Ref<ConsoleUI> consoleUI;
    ScriptRuntime::String lastExceptionMessage;
    ScriptRuntime::String lastExceptionStackTrace;
    bool commandsEnabled = false;
    ScriptRuntime::Ref<ConsoleController> consoleController;
    // The console script interpreter's state.
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::String>> scriptLines; // null while no script runs
    int32_t scriptLineIndex = 0;
    bool asyncCommandInProcess = false;
    bool logForwardingOn = false; // console lines go to the server while set
    // The file CreateUsers and its callbacks append to (in the private data folder).
    ScriptRuntime::String userFilePath;
    ScriptRuntime::Ref<ScriptRuntime::Dictionary<ScriptRuntime::String, ScriptRuntime::String>> scriptVariables;
    // The three-finger drag.
    ReravUveruv::Vector2 gestureStartCentroid;
    int32_t lastTouchCount = 0;
    bool gestureFired = false;

    // The asynchronous-command flag of Instance (false without one).
    static bool get_AsynchCommandInProcess();
    static void set_AsynchCommandInProcess(bool value);
    static ScriptRuntime::Ref<TolvariCommands> get_Instance() { return Instance.Lock(); }

    TolvariCommands();

    void Start();
    void OnEnable();
    void OnDisable();
    void OnDestroy();
    void Update();
    // The three-finger drag over one frame's touches.
    void TrackTouches(const std::vector<ReravUveruv::Touch>& touches);
    void OnHandleLogCallback(ScriptRuntime::String message, ScriptRuntime::String stackTrace, ReravUveruv::LogType type);
    void OnEntitlementsUpdated();
    void RegisterAllCommands();

    // Prints the lines on the console, then lowers the flag (while the component lives).
    void LogAndLowerFlag(std::initializer_list<ScriptRuntime::String> lines);
    // The reply callbacks of admin requests.
    void StandardSuccess(ScriptRuntime::Ref<NetMsgResponse> response);
    void StandardFailure(ScriptRuntime::Ref<NetMsgResponse> response);
    void noOp(ScriptRuntime::Ref<NetMsgResponse> response);
    // The player-experience grant's reply: the success line, the flag lowered, the rewards shown.
    void OnXPGrantSuccess(ScriptRuntime::Ref<NetMsgResponse> response);
    // The start callbacks of console battles: the battle read from the reply, the boss flags and
    // background battles set, its screen opened, then the flag lowered.
    void OnShipBattleStart(ScriptRuntime::Ref<NetMsgResponse> response);
    void OnShipBossBattleStart(ScriptRuntime::Ref<NetMsgResponse> response);
    void OnFleetBossBattleStart(ScriptRuntime::Ref<NetMsgResponse> response);
    // The server-made rewards' reply: the bundle shown on the rewards screen with the badge switch
    // given, then the flag lowered; without the screen, a line says so.
    void OnServerRewards(bool badges, ScriptRuntime::Ref<NetMsgResponse> response);
    // The help desk's answer to a console ticket: the outcome line, then its text.
    void TicketResult(bool success, ScriptRuntime::String text);
    // The crew-timer skip's reply: the success line, the flag lowered, the gauntlet fetched again.
    void GauntletCrewSkipSuccess(ScriptRuntime::Ref<NetMsgResponse> response);
    // The callback into this component's reply method; nothing once the component is gone.
    CallbackDelegate ReplyTo(void (TolvariCommands::*callback)(ScriptRuntime::Ref<NetMsgResponse>));
    // The help text of the command the handler (its method name in the table) is registered under.
    ScriptRuntime::String OwnHelp(const char* handler);
    // A crew member of the captain by id, else (after a notice) by exact symbol; null for none.
    static ScriptRuntime::Ref<OwnedCrew> FindCrew(const ScriptRuntime::String& text);
    // The captain's current event for no word or the current-event word, the event of that id for
    // a number, else null.
    static ScriptRuntime::Ref<GameEvent> ResolveEvent(const ScriptRuntime::String& word = ScriptRuntime::String());
    // The faction listing, one console line each.
    static void PrintFactionsToConsole();
    void OnReputationResponse(ScriptRuntime::Ref<NetMsgResponse> response);
    void OnDisputeStarted(ScriptRuntime::Ref<NetMsgResponse> response);
    void OnDisputeAdvanced(ScriptRuntime::Ref<NetMsgResponse> response);
    // The clock offset requests, each raising the flag.
    void DoSetUtcOffset(int32_t minutes);
    void DoAddUtcOffset(int32_t minutes);
    // The account reset's replies: the reset scene reloaded, or (quiet) the player fetched anew.
    void OnResetComplete(ScriptRuntime::Ref<NetMsgResponse> response);
    void OnQuietResetComplete(ScriptRuntime::Ref<NetMsgResponse> response);
    void OnQuietResettSigninSuccess(ScriptRuntime::Ref<NetMsgResponse> response);
    // The test accounts: one user name of a batch, and the two replies of each registration, which
    // append a line to userFilePath as it stands when they arrive.
    static ScriptRuntime::String GetUserName(const ScriptRuntime::String& prefix, int32_t index);
    void OnTokenRetrieved(ScriptRuntime::Ref<AccessToken> token);
    void OnTokenFail(ScriptRuntime::Ref<NetMsgResponse> response);
    // The password of test accounts: the operator's setting, null when none is given.
    static ScriptRuntime::String TestAccountPassword();
    // The switch to a new guest account.
    void OnVegasConfirm();
    // Progresses the last daily activity of the id; no callbacks.
    ScriptRuntime::String ProgressOneTimeDailyActivity(const ConsoleArguments& arguments);
    // The player's vote points given: the expedition's quest resumes unless its vote is open.
    void OnPlayerVoteGiven(const ScriptRuntime::Ref<GameEvent>& event, ScriptRuntime::Ref<NetMsgResponse> response);

    // Every command without arguments, or the one named by the first argument.
    ScriptRuntime::String Help(const ConsoleArguments& arguments);
    ScriptRuntime::String HelpFor(const ScriptRuntime::String& name);
    // Up to five looks, a second apart, for a received local notification; the first one found is
    // cancelled and shown in a confirmation popup.
    ScriptRuntime::IEnumeratorRef DisplayLocalNotification();
    // The seconds of a stim-pack duration unit word; 1 for none or any other word.
    static int32_t ParseStimDuration(const ScriptRuntime::String& unit);
    // What the button helper's listeners call: nothing.
    void ButtonHelperOnClick(ScriptRuntime::String description);
    // Forever, each frame: the time scale at the square root of a random number in 0..20.
    ScriptRuntime::IEnumeratorRef VariableTimescale();
    // Forever: loads the asset from the bundle, unloads the bundle and logs the asset; at least one
    // frame per cycle, so a load that completes at once cannot hold the frame.
    ScriptRuntime::IEnumeratorRef RunAssetHammer(ScriptRuntime::String bundleName, ScriptRuntime::String assetName);
    // The restart popup's confirm action.
    void OnForceRestartConfirm();
    // The UI's root object, looked up by name again whenever it is empty or destroyed.
    static inline ScriptRuntime::Ref<ReravUveruv::GameObject> guiRoot;

    // The handlers of the command table, in its order.
    ScriptRuntime::String ShowAchievementsOverlay(const ConsoleArguments& arguments);
    ScriptRuntime::String ActiveCameras(const ConsoleArguments& arguments);
    ScriptRuntime::String ShowAdvertisingIdentifier(const ConsoleArguments& arguments);
    ScriptRuntime::String ApptentiveDebug(const ConsoleArguments& arguments);
    ScriptRuntime::String AssetBundlesShow(const ConsoleArguments& arguments);
    ScriptRuntime::String AssetBundlesClear(const ConsoleArguments& arguments);
    ScriptRuntime::String AssetServerCommand(const ConsoleArguments& arguments);
    ScriptRuntime::String AssetVariantCommand(const ConsoleArguments& arguments);
    ScriptRuntime::String BossFightCommand(const ConsoleArguments& arguments);
    ScriptRuntime::String Background(const ConsoleArguments& arguments);
    ScriptRuntime::String ButtonHelperCommand(const ConsoleArguments& arguments);
    ScriptRuntime::String GiveCharacterXp(const ConsoleArguments& arguments);
    ScriptRuntime::String CauseError(const ConsoleArguments& arguments);
    ScriptRuntime::String ChatHistoryCommand(const ConsoleArguments& arguments);
    ScriptRuntime::String Kairons(const ConsoleArguments& arguments);
    ScriptRuntime::String ClearCache(const ConsoleArguments& arguments);
    ScriptRuntime::String ClearQuestProgress(const ConsoleArguments& arguments);
    ScriptRuntime::String ConfigCommand(const ConsoleArguments& arguments);
    ScriptRuntime::String StartConflict(const ConsoleArguments& arguments);
    ScriptRuntime::String ConflictGod(const ConsoleArguments& arguments);
    ScriptRuntime::String CrashlyticsTest(const ConsoleArguments& arguments);
    ScriptRuntime::String CreateUsers(const ConsoleArguments& arguments);
    ScriptRuntime::String Crew(const ConsoleArguments& arguments);
    ScriptRuntime::String CrewNotificationDebug(const ConsoleArguments& arguments);
    ScriptRuntime::String CrewStats(const ConsoleArguments& arguments);
    ScriptRuntime::String CadetTickets(const ConsoleArguments& arguments);
    ScriptRuntime::String CompleteStarbaseRoom(const ConsoleArguments& arguments);
    ScriptRuntime::String ZelboReset(const ConsoleArguments& arguments);
    ScriptRuntime::String DailyRewardsIncrementOverride(const ConsoleArguments& arguments);
    ScriptRuntime::String DailyRewardsOverride(const ConsoleArguments& arguments);
    ScriptRuntime::String ShowDBID(const ConsoleArguments& arguments);
    ScriptRuntime::String DeepLinkValue(const ConsoleArguments& arguments);
    ScriptRuntime::String SetDebuffs(const ConsoleArguments& arguments);
    ScriptRuntime::String DestroyGUI(const ConsoleArguments& arguments);
    ScriptRuntime::String AdvanceDispute(const ConsoleArguments& arguments);
    ScriptRuntime::String DonateAmountTo(const ConsoleArguments& arguments);
    ScriptRuntime::String DisputePanel(const ConsoleArguments& arguments);
    ScriptRuntime::String SkipDispute(const ConsoleArguments& arguments);
    ScriptRuntime::String Echo(const ConsoleArguments& arguments);
    ScriptRuntime::String EchoAPI(const ConsoleArguments& arguments);
    ScriptRuntime::String EtPhoneHome(const ConsoleArguments& arguments);
    ScriptRuntime::String EventCommand(const ConsoleArguments& arguments);
    ScriptRuntime::String ExpireFactionWinnerCommand(const ConsoleArguments& arguments);
    ScriptRuntime::String Foreground(const ConsoleArguments& arguments);
    ScriptRuntime::String FleetEligibilityCommand(const ConsoleArguments& arguments);
    ScriptRuntime::String FleetActivityCommand(const ConsoleArguments& arguments);
    ScriptRuntime::String FleetEStateCommand(const ConsoleArguments& arguments);
    ScriptRuntime::String FleetBoss(const ConsoleArguments& arguments);
    ScriptRuntime::String FleetV2Command(const ConsoleArguments& arguments);
    ScriptRuntime::String ForceRestart(const ConsoleArguments& arguments);
    ScriptRuntime::String ForceSeeError(const ConsoleArguments& arguments);
    ScriptRuntime::String FuseCrew(const ConsoleArguments& arguments);
    ScriptRuntime::String FuseCrewWithItem(const ConsoleArguments& arguments);
    ScriptRuntime::String StartTheGame(const ConsoleArguments& arguments);
    ScriptRuntime::String GauntletCommands(const ConsoleArguments& arguments);
    ScriptRuntime::String GCCollect(const ConsoleArguments& arguments);
    ScriptRuntime::String Give(const ConsoleArguments& arguments);
    ScriptRuntime::String GiveRandomItems(const ConsoleArguments& arguments);
    ScriptRuntime::String GiveCrew(const ConsoleArguments& arguments);
    ScriptRuntime::String GiveBuff(const ConsoleArguments& arguments);
    ScriptRuntime::String GiveDailyActivityProgress(const ConsoleArguments& arguments);
    ScriptRuntime::String GivePlace(const ConsoleArguments& arguments);
    ScriptRuntime::String GiveShipLoadout(const ConsoleArguments& arguments);
    ScriptRuntime::String GiveStarbaseItems(const ConsoleArguments& arguments);
    ScriptRuntime::String Grant(const ConsoleArguments& arguments);
    ScriptRuntime::String AssetHammer(const ConsoleArguments& arguments);
    ScriptRuntime::String GiveHonor(const ConsoleArguments& arguments);
    ScriptRuntime::String Info(const ConsoleArguments& arguments);
    ScriptRuntime::String InGameNoteCommand(const ConsoleArguments& arguments);
    ScriptRuntime::String Inspector(const ConsoleArguments& arguments);
    ScriptRuntime::String ItemGod(const ConsoleArguments& arguments);
    ScriptRuntime::String Items(const ConsoleArguments& arguments);
    ScriptRuntime::String Language(const ConsoleArguments& arguments);
    ScriptRuntime::String PrintLastError(const ConsoleArguments& arguments);
    ScriptRuntime::String ShowLevelUpRewards(const ConsoleArguments& arguments);
    ScriptRuntime::String LiveClone(const ConsoleArguments& arguments);
    ScriptRuntime::String ListBuffs(const ConsoleArguments& arguments);
    ScriptRuntime::String LocationTest(const ConsoleArguments& arguments);
    ScriptRuntime::String SetLogPlay(const ConsoleArguments& arguments);
    ScriptRuntime::String MapWithZoom(const ConsoleArguments& arguments);
    ScriptRuntime::String ForceMastery(const ConsoleArguments& arguments);
    ScriptRuntime::String ToggleMovieCapture(const ConsoleArguments& arguments);
    ScriptRuntime::String NavigateToPlace(const ConsoleArguments& arguments);
    ScriptRuntime::String NotificationCommand(const ConsoleArguments& arguments);
    ScriptRuntime::String GiveNonpremium(const ConsoleArguments& arguments);
    ScriptRuntime::String PaymentDebug(const ConsoleArguments& arguments);
    ScriptRuntime::String GivePremiumEarnable(const ConsoleArguments& arguments);
    ScriptRuntime::String PerformanceMgr(const ConsoleArguments& arguments);
    ScriptRuntime::String ShowPlayerEnvironment(const ConsoleArguments& arguments);
    ScriptRuntime::String PlayerInspect(const ConsoleArguments& arguments);
    ScriptRuntime::String GivePremiumPurchasable(const ConsoleArguments& arguments);
    ScriptRuntime::String PresenceCommand(const ConsoleArguments& arguments);
    ScriptRuntime::String PrintLoadingProfile(const ConsoleArguments& arguments);
    ScriptRuntime::String PrintLoadingState(const ConsoleArguments& arguments);
    ScriptRuntime::String ShowPurchasePopup(const ConsoleArguments& arguments);
    ScriptRuntime::String ShipBattleCommand(const ConsoleArguments& arguments);
    ScriptRuntime::String StartQuest(const ConsoleArguments& arguments);
    ScriptRuntime::String ForceQuest(const ConsoleArguments& arguments);
    ScriptRuntime::String RemoveBuff(const ConsoleArguments& arguments);
    ScriptRuntime::String RemoveStarbaseItems(const ConsoleArguments& arguments);
    ScriptRuntime::String Reputation(const ConsoleArguments& arguments);
    ScriptRuntime::String Replicator(const ConsoleArguments& arguments);
    ScriptRuntime::String Reset(const ConsoleArguments& arguments);
    ScriptRuntime::String ResetStarbaseRooms(const ConsoleArguments& arguments);
    ScriptRuntime::String ResetDailyActivities(const ConsoleArguments& arguments);
    ScriptRuntime::String Revoke(const ConsoleArguments& arguments);
    ScriptRuntime::String ShowRewards(const ConsoleArguments& arguments);
    ScriptRuntime::String ServerOverrideCommand(const ConsoleArguments& arguments);
    ScriptRuntime::String ShowServerRewards(const ConsoleArguments& arguments);
    ScriptRuntime::String SetCadetChallenge(const ConsoleArguments& arguments);
    ScriptRuntime::String DoScan(const ConsoleArguments& arguments);
    ScriptRuntime::String Starbase(const ConsoleArguments& arguments);
    ScriptRuntime::String SetSteamDebugPurchase(const ConsoleArguments& arguments);
    ScriptRuntime::String ToggleMask(const ConsoleArguments& arguments);
    ScriptRuntime::String GiveMission(const ConsoleArguments& arguments);
    ScriptRuntime::String SkipMission(const ConsoleArguments& arguments);
    ScriptRuntime::String SetScroll(const ConsoleArguments& arguments);
    ScriptRuntime::String RunScript(const ConsoleArguments& arguments);
    ScriptRuntime::String TestShare(const ConsoleArguments& arguments);
    ScriptRuntime::String ListShips(const ConsoleArguments& arguments);
    ScriptRuntime::String OverrideCompletedShuttleMissionCount(const ConsoleArguments& arguments);
    ScriptRuntime::String SuperSkip(const ConsoleArguments& arguments);
    ScriptRuntime::String SpaceCameraInfo(const ConsoleArguments& arguments);
    ScriptRuntime::String SquadronOps(const ConsoleArguments& arguments);
    ScriptRuntime::String StartDispute(const ConsoleArguments& arguments);
    ScriptRuntime::String Stim(const ConsoleArguments& arguments);
    ScriptRuntime::String Storefront(const ConsoleArguments& arguments);
    ScriptRuntime::String Support(const ConsoleArguments& arguments);
    ScriptRuntime::String ListTextures(const ConsoleArguments& arguments);
    ScriptRuntime::String ThrottleTextures(const ConsoleArguments& arguments);
    ScriptRuntime::String Tickets(const ConsoleArguments& arguments);
    ScriptRuntime::String Timescale(const ConsoleArguments& arguments);
    ScriptRuntime::String ToggleGUI(const ConsoleArguments& arguments);
    ScriptRuntime::String TutorialDebug(const ConsoleArguments& arguments);
    ScriptRuntime::String TutorialRun(const ConsoleArguments& arguments);
    ScriptRuntime::String TutorialSkip(const ConsoleArguments& arguments);
    ScriptRuntime::String SetUtcOffset(const ConsoleArguments& arguments);
    ScriptRuntime::String Vegas(const ConsoleArguments& arguments);
    ScriptRuntime::String Version(const ConsoleArguments& arguments);
    ScriptRuntime::String VipCommand(const ConsoleArguments& arguments);
    ScriptRuntime::String WhereAmI(const ConsoleArguments& arguments);
    ScriptRuntime::String GiveXp(const ConsoleArguments& arguments);
    ScriptRuntime::String EmitEvent(const ConsoleArguments& arguments);
    ScriptRuntime::String RunTest(const ConsoleArguments& arguments);
    ScriptRuntime::String ReturnAutomationRequest(const ConsoleArguments& arguments);

    // The console script interpreter. The option words given to RunScript, in lower case.
    using ScriptOptions = std::vector<ScriptRuntime::String>;
    // One coroutine per RunScript runs the component's lines in order, waiting a frame at a time
    // while a request is out; its lines and position are the component's, shared by every run.
    ScriptRuntime::IEnumeratorRef RunScriptLines(ScriptOptions options, ConsoleArguments scriptArguments);
    void InterpretLine(const ScriptRuntime::String& line, const ConsoleArguments& scriptArguments);
    static bool LineIsComment(const ScriptRuntime::String& line);
    static bool LineIsEmpty(const ScriptRuntime::String& line);
    bool ProcessLine(const ScriptRuntime::String& line);
    void ExecuteCommandFromLine(const ScriptRuntime::String& line, const ConsoleArguments& scriptArguments);
    ScriptRuntime::String EvaluateExpression(const ScriptRuntime::String& value);
    ScriptRuntime::String ProcessArgument(const ScriptRuntime::String& argument, const ConsoleArguments& scriptArguments);

    // The table's handlers, in the order of Protocol::Admin::kCommands.
    static const std::vector<Handler>& Handlers();

private:
    void FollowAdminRight();
    void EnableController();
    ReravUveruv::LogCallback m_LogListener;
    EntitlementInfo::Action m_EntitlementListener;
    Console::OnConsoleLog m_ForwardingListener; // the phone-home listener while forwarding is on
};

void RegisterAdminClasses(ScriptRuntime::ImageBuilder& image);
}
