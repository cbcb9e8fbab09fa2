#pragma once
// The fleet screen (layer 6). Without a fleet it shows the join/create view (the promotional
// page, the searchable fleet list, the creation form and auto-join); with one, the fleet view
// (icon, name, starbase level, message of the day, leave or disband, the management and
// invitation popups, the starbase button). Every flow that changes membership ends in
// CheckFleetStatus, which reads only the account's own fleet record.

#include "game/core/net/NetMsg.h"
#include "game/features/fleets/FleetsRecords.h"
#include "game/ui/framework/UIPanel.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include <cstdint>

namespace ReravUveruv::UI
{
class Button;
class InputField;
class Toggle;
}

namespace Game
{
class FleetActivitiesModule;
class FleetHubSearchableList;
class FleetLeaderboardModule;
class FleetMemberActivityModule;
class FleetMemberModule;
class FleetSettingsModule;
class FleetSquadModule;
class FleetSquadModuleManage;
class SquadronCreatePopup;
class SquadronSettingsPopup;
class GenericListLeftRightFlipper;
class TopHudBar;
namespace Text
{
class LumitextUI;
}

class FleetHubPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(FleetHubPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 6;
    using ButtonRef = ScriptRuntime::Ref<ReravUveruv::UI::Button>;
    using TextRef = ScriptRuntime::Ref<Text::LumitextUI>;
    using ObjectRef = ScriptRuntime::Ref<ReravUveruv::GameObject>;
    using InputRef = ScriptRuntime::Ref<ReravUveruv::UI::InputField>;
    using FlipperRef = ScriptRuntime::Ref<GenericListLeftRightFlipper>;

    // [SECTION] Join/Create Fleet
    ObjectRef fleetHubIntroContainer; // the join/create view
    TextRef joinTitle;
    TextRef joinIntroText;
    ObjectRef promoPage;
    ObjectRef listPage;
    ButtonRef returnToPromoBtn;
    ButtonRef browseBtn;
    ButtonRef autoJoinBtn;
    ButtonRef createBtn;
    InputRef fleetNameInput;
    TextRef nameStatusText;
    FlipperRef createEnrollmentFlipper;
    FlipperRef iconFlipper;
    FlipperRef levelFlipper;
    ButtonRef searchBtn;
    InputRef searchInput;
    ScriptRuntime::Ref<FleetHubSearchableList> searchableList;
    ScriptRuntime::Ref<ReravUveruv::Transform> listContainer;
    // [SECTION] Fleet Activities
    ObjectRef fleetHubActivityContainer; // the fleet view
    ObjectRef fleetViewSecond;           // the section's next element (the invite list takes its place)
    // [SECTION] Header
    ButtonRef closeBtn;
    ButtonRef closeBtnAlt;
    ScriptRuntime::Ref<TopHudBar> topHudBar;
    TextRef headerTitle;
    // [SECTION] Left Panel - Fixed
    TextRef fleetName;
    TextRef starbaseLevelText;
    ScriptRuntime::Ref<ImageRef> fleetIcon; // what the icon shows
    ButtonRef leaveBtn;
    TextRef leaveLabel;
    ButtonRef motdEditBtn;
    TextRef motdLabel;
    TextRef motdHeading;
    // [SECTION] Modules
    ObjectRef fleetActivitiesModule; // holds the FleetActivitiesModule
    ObjectRef memberActivityModule;  // its siblings hold the settings and leaderboard modules
    ScriptRuntime::Ref<FleetMemberModule> memberModule;
    ScriptRuntime::Ref<ReravUveruv::UI::Toggle> membersTab; // opening it lists the members
    // [SECTION] Module: Find Squadron
    ScriptRuntime::Ref<FleetSquadModule> squadModule;
    ScriptRuntime::Ref<FleetSquadModuleManage> squadManageModule;
    // The member activity rows open these.
    ScriptRuntime::Ref<SquadronCreatePopup> squadronCreatePopup;
    ScriptRuntime::Ref<SquadronSettingsPopup> squadronSettingsPopup;
    // [SECTION] MOTD Popup
    ObjectRef motdPopup;
    InputRef motdInput;
    ButtonRef motdCloseBtn;
    ButtonRef motdSubmitBtn;
    // [SECTION] Invite Member Popup
    ObjectRef fleetInviteMemberPopup;
    InputRef inviteInput;
    TextRef inviteStatusText;
    ButtonRef inviteConfirmBtn;
    ButtonRef inviteCloseBtn;
    // [SECTION] Fleet Management Popup
    ObjectRef fleetManagePopup;
    ButtonRef manageBtn;
    ButtonRef manageCloseBtn;
    ButtonRef manageInviteBtn;
    ButtonRef manageApplyBtn;
    ObjectRef manageLeaderOnly;
    FlipperRef manageEnrollmentFlipper;
    // [SECTION] Starbase
    ButtonRef starbaseBtn;
    ObjectRef starbaseElementA; // hidden with the starbase switch off
    ObjectRef starbaseElementB;

    // [SECTION] State
    int32_t currentEnrollment = 1;
    int32_t selectedEnrollment = 1;
    int32_t newFleetMinLevel = 0;
    int32_t newFleetIconIndex = 0;
    ScriptRuntime::String motdText;
    // Found at entry beside the member activity module.
    ScriptRuntime::Ref<FleetSettingsModule> settingsModule;
    ScriptRuntime::Ref<FleetLeaderboardModule> leaderboardModule;

    int32_t get_Layer() override { return kLayer; }
    void OnEnter() override;
    void OnExit() override;
    FleetType GetFleetType() const { return FleetType(currentEnrollment); }

    void CheckFleetStatus();
    void ResetFleetData();
    void GetDetails();
    // [SECTION] Auto-join
    void ConfirmAutoJoin();
    void DoAutoJoin();
    void AutoJoinSuccess();
    // [SECTION] Creation
    void CreateFleet();
    void InvalidateFleetName();
    void ChangeMinLevel(int32_t index);
    void ChangeIconIndex(int32_t index);
    // "No minimum", then 10, 20, ... up to the captain's level rounded down to a multiple of 10.
    static ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::String>> CreateLevelOptions();
    // [SECTION] Management
    void ManageFleet();
    void CloseManageFleet();
    void SetFleetOptions(int32_t index);
    void SetFleetEnrollment();
    void InviteMember();
    void CloseInvite();
    void ConfirmInviteMember();
    // [SECTION] MOTD
    void EditMotd();
    void CloseMotd();
    void SubmitMotd();
    // [SECTION] Leaving
    void ConfirmLeaveFleet();
    void LeaveFleet();
    void ConfirmDisbandFleet();
    void ConfirmDisbandFleetSquad();
    void DisbandFleet();
    // [SECTION] Navigation
    void ToStarbase();
    void OpenPromo();
    void showFleetJoinState();
    // [SECTION] Modules
    // The members tab: opening it wires the invite button and lists the members; closing it
    // removes the invite button's listeners.
    void ShowMembersTab(bool open);
    // The squadron list and creation form, and the player's own squadron while he is in one.
    void SetupSquadrons();

    // Whether the player environment's starbase switch is on (off without an environment).
    static bool StarbaseSwitchOn();
    // The activities module on fleetActivitiesModule's object; none without one.
    ScriptRuntime::Ref<FleetActivitiesModule> ActivitiesModule() const;
    // The member activity module on memberActivityModule's object; none without one.
    ScriptRuntime::Ref<FleetMemberActivityModule> MemberActivity() const;
    // The registered hub's member activity module while the hub lives; none otherwise.
    static ScriptRuntime::Ref<FleetMemberActivityModule> RegisteredMemberActivity();

private:
    void ShowInviteStatus(const char* key, bool refused);
    void WireManagePopup();
    void FindModules();
    void TeardownModules();
};

void RegisterFleetHubClasses(ScriptRuntime::ImageBuilder& image);
}
