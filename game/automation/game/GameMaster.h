#pragma once
// The framework's game side on the host object: GameMaster, the adapter between the framework and
// this game (the player's balances, build and device facts for reports, the buddy details, the
// waits for loading, the dismissal of error popups, the pre-launch steps and the four hooks around
// every test and class); GameAssert, the game's assertions; GameHelperFunctions, the game flows
// the suites share. The adapter hands the driver its text type, visibility test, popup check and
// loading wait when its classes register. Panels are read through GamePages.
//
// A missing account, server configuration or running test context raises the runtime's
// null-reference error in the caller (the caller's coroutine, for the coroutines).

#include "game/automation/driver/Driver.h"
#include "game/automation/framework/Assert.h"
#include "game/automation/framework/AutomationMaster.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Game
{
class Commands;

// The asset-bundle variant level a report names.
enum class AssetVariant : int32_t
{
    None = 0,
    Level0 = 1,
    Level1 = 2,
    Level2 = 3,
    Level3 = 4,
};
const char* AssetVariantName(AssetVariant variant);

class GameMaster : public ReravUveruv::ViroZizuvadez, public IGameHooks
{
    KORVO_SCRIPT_CLASS(GameMaster, ReravUveruv::ViroZizuvadez)
public:
    using IEnumeratorRef = ScriptRuntime::IEnumeratorRef;
    using String = ScriptRuntime::String;

    // The component types whose displayed texts count as an object's text besides the canvas
    // Text: the rich text label.
    static std::vector<DriverGameSide::TextType> GameSpecificTextTypes();
    // (component type, ActableTypes) pairs the action listener attaches to: the price button.
    static std::vector<std::pair<ScriptingClass*, int32_t>> GameSpecificActableTypes();
    // The game's own test of an object the driver is to use: every object passes.
    static bool GameSpecificVisibilityChecks(const Ref<ReravUveruv::GameObject>& object);

    // [SECTION] The player (read on every call from the signed-in account)
    static int32_t get_Credits();
    static int32_t get_Veltrium();
    static int32_t get_Merits();
    static int32_t get_Honor();
    // The captain's energy.
    static int32_t get_Kairons();
    static int64_t get_DBID();
    static const std::string& get_Captain_Name();
    static void set_Captain_Name(const std::string& name);

    // [SECTION] Build and device
    // The bundle manager's variant level 0..3 as Level0..Level3, anything else None; every read.
    static AssetVariant get_Asset_Variant();
    static AssetVariant GetAssetVariant();
    // The server configuration's asset-bundle version, every read.
    static std::string get_Asset_Bundle_Version();
    // Read from the build information once each.
    static std::string get_Client_Version();
    static std::string get_Build_Number();
    static std::string get_Revision_Number();
    // The platform name of the first of four words the lower-cased operating system contains;
    // cached once found, "" (null) and tested again while none matches.
    static std::optional<std::string> get_Platform();

    // [SECTION] Buddy details
    // "id=<DBID>|captain=<name>": the information the secondary buddy sends.
    static std::string SecondaryBuddyInformation();
    // One run-storage entry under the running test's key: the buddy information, then one
    // "|key=value" part per pair.
    static void SetInfoForBuddyTests(const std::string& key, const std::string& value);
    static void SetInfoForBuddyTests(const std::vector<std::pair<std::string, std::string>>& pairs);
    // The run-storage key of a test's buddy details.
    static std::string BuddyDetailsKey(const std::string& testName);

    // [SECTION] Report texts
    static std::string GetDeviceDetails();
    static std::string GetGameSpecificEmailReportSubject();
    static std::string GetGameSpecificEmailReportTagLine();
    std::string GetReturnStatementForType(const std::string& typeName, const std::string& variableName);

    // [SECTION] Components and hooks
    // The Commands component of the host object, looked up once.
    Ref<Commands> get_commands();
    bool hasGrantedPlayer = false;

    IEnumeratorRef WaitForNoLoadingIndicators();
    IEnumeratorRef WaitForGameLoadingComplete();
    IEnumeratorRef TryDismissErrors() override;
    IEnumeratorRef PreTestLaunch() override;
    std::string ReportTagLine() override { return GetGameSpecificEmailReportTagLine(); }
    IEnumeratorRef GlobalSetUpClass() override;
    IEnumeratorRef GlobalSetUpTest() override;
    IEnumeratorRef GlobalTearDown() override;
    IEnumeratorRef GlobalTearDownClass() override;

private:
    Ref<Commands> m_Commands;
};

class GameAssert : public Assert
{
    KORVO_SCRIPT_CLASS(GameAssert, Assert)
public:
    using GameObjectRef = Ref<ReravUveruv::GameObject>;
    using ComponentRef = Ref<ReravUveruv::Component>;

    // The runner's check: an open error panel (or a confirmation popup titled as an error) is
    // reported to the runner; a test context that is not initialised fails too.
    void AssertNoErrorPopups() override;
    // The same check for callers without the component (the driver and the helpers).
    static void CheckNoErrorPopups();
    // The lock marker component inside the feature is shown.
    static void HudFeatureIsLocked(const GameObjectRef& feature, const std::string& message);
    static void HudFeatureIsLocked(const ComponentRef& feature, const std::string& message);
};

class GameHelperFunctions : public HelperFunctions
{
    KORVO_SCRIPT_CLASS(GameHelperFunctions, HelperFunctions)
public:
    using IEnumeratorRef = ScriptRuntime::IEnumeratorRef;
    using GameObjectRef = Ref<ReravUveruv::GameObject>;
    using ComponentRef = Ref<ReravUveruv::Component>;

    IEnumeratorRef DismissOpenPopups();
    IEnumeratorRef CloseAnyOpenHUDPanels();
    IEnumeratorRef ClickThroughMissionDialogues();
    IEnumeratorRef VerifyPurchasesOrRewards(std::vector<std::string> crewNames, std::vector<std::pair<std::string, int32_t>> items);
    IEnumeratorRef LaunchShipBattle();
    IEnumeratorRef LaunchShipBattle(std::vector<int32_t> crewChoices);
    IEnumeratorRef ShipBattleActivateAbilities();
    IEnumeratorRef GrantUpgradedCrewWithWideTraitCoverage(std::string crew, int32_t first, int32_t second);
    // Whether the lock marker below the feature has a shown parent.
    static bool IsFeatureLocked(const GameObjectRef& feature);
    static bool IsFeatureLocked(const ComponentRef& feature);
    // Sets the list's scroll content to the virtual list's centred position of the index.
    static void ScrollToIndex(const ComponentRef& list, const GameObjectRef& object, int32_t index);
};

// After the canvas text classes: the driver's text type is the rich text label's class.
void RegisterAutomationGameClasses(ScriptRuntime::ImageBuilder& image);
}
