// The fleet hub's and the fleet panel's page objects on fixture panels of the real classes: every
// member against the control it answers (one fixture holding every named child, one table), the
// members with logic (the close button in use, the member count, the join list's filter, the
// cached title, the random picks) and the entry members' missing-entry failures.
#include "tests/Shared/game/automation/PageRig.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/automation/driver/AutomationExtensions.h"
#include "game/automation/driver/Driver.h"
#include "game/automation/framework/Assert.h"
#include "game/automation/game/GameMaster.h"
#include "game/automation/pages/FleetPages.h"
#include "game/core/protocol/FleetsProtocol.h"
#include "game/features/fleets/FleetHubLists.h"
#include "game/features/fleets/FleetListMembersPrefab.h"
#include "game/features/fleets/FleetMemberModule.h"
#include "game/features/fleets/FleetModuleParts.h"
#include "game/features/fleets/FleetSquadModule.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/screens/StartupScreens.h"
#include "game/ui/widgets/ProgressWidgets.h"

#include "ReravUveruv.UI/InputField.h"
#include "Runtime/ScriptApi/Canvas.h"
#include "ReravUveruv.UI/Text.h"
#include "ReravUveruv.UI/Toggle.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace DriverTests
{
namespace
{
using Game::FleetHubPanelTestObject;
using Game::FleetPanelTestObject;
namespace FleetNames = Game::PageNames::Fleet;
using HubPage = FleetHubPanelTestObject;
using ScreenPage = FleetPanelTestObject;
using ButtonRef = Ref<ReravUveruv::UI::Button>;
using InputRef = Ref<ReravUveruv::UI::InputField>;

template <class T>
const ReravUveruv::Object* Raw(const Ref<T>& reference)
{
    return reference.Get();
}

// The fixture's objects, let go before the rig's tear-down.
struct FleetFixtures
{
    Ref<Game::FleetHubPanel> hub;
    InputRef fleetSearch, createName, motdInput, inviteInput, squadName;
    GameObjectRef managePopup, manageRight, manageLeft, manageChange, invitePopup, inviteSend, members, squadCreatePopup, squadCheck, squadRight,
        squadLeft, squadSave, squadManagePopup, squadClose, squadManageRight, squadManageLeft, squadManageChange, squadInvite, addMemberPopup,
        addMemberClose;
    Ref<Game::Text::LumitextUI> manageStatus, inviteValidation, memberCount;
    Ref<Game::FleetSquadModule> squads;
    Ref<Game::FleetSquadModuleManage> ownSquad;
    GameObjectRef squadRow;

    Ref<Game::FleetPanel> screen;
    Ref<Game::FleetCreatePanel> create;
    Ref<Game::FleetViewPanel> view;
    Ref<Game::SquadronViewPanel> squad;
    Ref<Game::FleetJoinPanel> join;
    Ref<Game::SquadronCreatePanel> squadCreate;
    Ref<Game::Text::LumitextUI> fleetTabCount, squadTabCount, motdText, title;
    ButtonRef disbandSquadron, motdEdit, motdSubmit, motdClose, invitePlayer;
    GameObjectRef squadInviteButton, searchPanel, motdPopup, invitee;
    InputRef motdPopupInput, searchInput, inviteId;
    Ref<ReravUveruv::UI::Text> entered;
};

class FleetPagesTest : public PageRig, protected FleetFixtures
{
protected:
    void SetUp() override
    {
        PageRig::SetUp();
        host->AddComponent<Game::GameHelperFunctions>(); // the random picks
    }
    void TearDown() override
    {
        static_cast<FleetFixtures&>(*this) = FleetFixtures();
        gamesHub = Game::Screens::BuiltScreen();
        gameConfig.reset();
        gameServer.reset();
        PageRig::TearDown();
    }
    // The hub the game builds, under the rig's canvas unless `placed` is false; its join view marks
    // the player a prospective member on the game server double the test keeps.
    Ref<Game::FleetHubPanel> BuildGamesHub(bool placed = true)
    {
        gameServer = std::make_unique<GameTests::GameServerDouble>();
        gameServer->Route("GET", Game::Protocol::FleetRequest::kProspectivePath, {{200, GameTests::GameServerDouble::PlainReply(""), {}}}, true);
        gameConfig = std::make_unique<GameTests::GameServerConfig>(gameServer->BaseUrl());
        gamesHub = Game::Screens::BuildPanelsFleetHub(Game::Screens::ScreenStyle());
        if (placed)
            gamesHub.root->get_transform()->SetParent(canvas->get_transform(), false);
        return gamesHub.root->GetComponent<Game::FleetHubPanel>();
    }
    std::unique_ptr<GameTests::GameServerDouble> gameServer;
    std::unique_ptr<GameTests::GameServerConfig> gameConfig;
    Game::Screens::BuiltScreen gamesHub;
    // A panel that woke (so it is registered), then went inactive: it runs nothing more, and its
    // controls are fields a test sets.
    template <class P>
    Ref<P> FieldPanel(const char* name)
    {
        const Ref<P> panel = Panel<P>(name);
        Of(panel)->SetActive(false);
        return panel;
    }
    InputRef Input(const char* name, const GameObjectRef& parent) { return Rect(name, parent)->AddComponent<ReravUveruv::UI::InputField>(); }
    template <class T>
    GameObjectRef Of(const Ref<T>& component)
    {
        return component->get_gameObject();
    }
    Ref<Game::GenericListLeftRightFlipper> Flipper(const char* name, const GameObjectRef& parent, const char* shown)
    {
        const Ref<Game::GenericListLeftRightFlipper> flipper = Rect(name, parent)->AddComponent<Game::GenericListLeftRightFlipper>();
        flipper->leftButton = UiButton("Left", Of(flipper));
        flipper->rightButton = UiButton("Right", Of(flipper));
        flipper->valueLabel = Text("Value", Of(flipper), shown);
        return flipper;
    }
    // A fleet entry of the hub under the parent.
    Ref<Game::FleetHubListBoxPrefab> HubFleet(const GameObjectRef& parent, const char* name, const char* action)
    {
        const Ref<Game::FleetHubListBoxPrefab> entry = Rect(FleetNames::kFleetEntry, parent)->AddComponent<Game::FleetHubListBoxPrefab>();
        entry->joinButton = UiButton("Action", Of(entry));
        entry->joinLabel = Text("ActionLabel", Of(entry), action);
        entry->nameText = Text("Name", Of(entry), name);
        return entry;
    }
    // A fleet entry of the join view, with the children the entry members find.
    Ref<Game::FleetListBoxPrefab> JoinFleet(const GameObjectRef& parent, const char* name, const char* action)
    {
        const Ref<Game::FleetListBoxPrefab> entry = Rect(FleetNames::kFleetEntry, parent)->AddComponent<Game::FleetListBoxPrefab>();
        entry->joinButton = UiButton(FleetNames::kJoinButton, Of(entry));
        entry->joinLabel = Text("ActionLabel", Of(entry), action);
        entry->nameText = Text(FleetNames::kFleetNameLabel, Of(entry), name);
        entry->memberCountText = Text(FleetNames::kMemberCountLabel, Of(entry), "12");
        return entry;
    }

    // The hub with every control and named child its page reads.
    void BuildHub()
    {
        hub = FieldPanel<Game::FleetHubPanel>("FleetHubPanel");
        const GameObjectRef root = Of(hub);
        hub->closeBtn = UiButton("Close", root);
        hub->closeBtnAlt = UiButton("CloseAlt", root);
        hub->leaveBtn = UiButton("Leave", root);
        hub->searchBtn = UiButton("Search", root);
        hub->manageBtn = UiButton("Manage", root);
        hub->manageCloseBtn = UiButton("ManageClose", root);
        hub->manageInviteBtn = UiButton("ManageInvite", root);
        hub->inviteCloseBtn = UiButton("InviteClose", root);
        hub->motdEditBtn = UiButton("EditMessage", root);
        hub->motdSubmitBtn = UiButton("SaveMessage", root);
        hub->createBtn = UiButton("Create", root);
        hub->nameStatusText = Text("NameStatus", root, "Name available");
        hub->fleetName = Text("Name", root, "STARFARERS");
        hub->motdLabel = Text("Message", root, "Hello");
        hub->createEnrollmentFlipper = Flipper("CreateEnrollment", root, "Open");
        hub->manageEnrollmentFlipper = Flipper("ManageEnrollment", root, "Closed");
        hub->autoJoinBtn = UiButton("AutoJoin", root);
        hub->fleetHubIntroContainer = Rect("Intro", root);

        fleetSearch = Input(FleetNames::kFleetSearchInput, root);
        createName = Input(FleetNames::kFleetCreateNameInput, root);
        motdInput = Input(FleetNames::kMotdInput, root);
        managePopup = Rect(FleetNames::kFleetManagePopup, root);
        manageRight = Rect("RightArrowButton", managePopup);
        manageLeft = Rect("LeftArrowButton", managePopup);
        manageStatus = Text("EnrollmentStatusLabel", managePopup, "Open");
        manageChange = Rect("ChangeEnrollmentButton", managePopup);
        invitePopup = Rect(FleetNames::kInvitePopup, root);
        inviteInput = Input(FleetNames::kInviteInput, invitePopup);
        inviteSend = Rect("SendInviteButton", invitePopup);
        inviteValidation = Text("InviteValidationLabel", invitePopup, "Invitation sent");
        memberCount = Text("MemberCountLabel", root, "7");
        members = Rect("Members", root);
        // The squadron popups are the hub's squadron modules' own objects: the list module's
        // creation form, and the player's squadron's manage and add-member popups.
        squads = Rect("SquadronList", root)->AddComponent<Game::FleetSquadModule>();
        hub->squadModule = squads;
        squadCreatePopup = Rect(FleetNames::kSquadCreatePopup, root);
        squads->squadCreatePopup = squadCreatePopup;
        squadName = Input(FleetNames::kSquadNameInput, squadCreatePopup);
        squads->nameInput = squadName;
        squads->checkNameButton = UiButton("CheckNameButton", squadCreatePopup);
        squadCheck = Of(squads->checkNameButton);
        squads->typeRightButton = UiButton("TypeRightButton", squadCreatePopup);
        squadRight = Of(squads->typeRightButton);
        squads->typeLeftButton = UiButton("TypeLeftButton", squadCreatePopup);
        squadLeft = Of(squads->typeLeftButton);
        squads->createButton = UiButton("SaveSquadronButton", squadCreatePopup);
        squadSave = Of(squads->createButton);
        squads->statusText = Text("SquadNameStatus", squadCreatePopup, "Name available");
        squads->newSquadButton = UiButton("NewSquadron", Of(squads));
        squads->listParent = Rect("Squadrons", Of(squads))->get_transform();
        squadRow = Of(SquadronRow("IRON WING"));
        Of(SquadronRow("HIDDEN"))->SetActive(false); // a row not shown is no squadron to join

        ownSquad = Rect("OwnSquadron", root)->AddComponent<Game::FleetSquadModuleManage>();
        hub->squadManageModule = ownSquad;
        ownSquad->nameText = Text("SquadronTitle", Of(ownSquad), "IRON WING");
        ownSquad->manageButton = UiButton("ManageSquad", Of(ownSquad));
        ownSquad->leaveOrDisbandButton = UiButton("LeaveOrDisband", Of(ownSquad));
        squadManagePopup = Rect(FleetNames::kSquadManagePopup, root);
        ownSquad->squadManagePopup = squadManagePopup;
        ownSquad->closeManageButton = UiButton("ClosePopupButton", squadManagePopup);
        squadClose = Of(ownSquad->closeManageButton);
        ownSquad->optionRightButton = UiButton("RightArrowButton", squadManagePopup);
        squadManageRight = Of(ownSquad->optionRightButton);
        ownSquad->optionLeftButton = UiButton("LeftArrowButton", squadManagePopup);
        squadManageLeft = Of(ownSquad->optionLeftButton);
        ownSquad->saveButton = UiButton("ChangeEnrollmentButton", squadManagePopup);
        squadManageChange = Of(ownSquad->saveButton);
        ownSquad->inviteButton = UiButton("SquadronInviteButton", squadManagePopup);
        squadInvite = Of(ownSquad->inviteButton);
        addMemberPopup = Rect(FleetNames::kAddMemberPopup, root);
        ownSquad->squadInviteMemberPopup = addMemberPopup;
        Rect("InviteOption1", addMemberPopup);
        Rect("InviteOption2", addMemberPopup);
        ownSquad->closeInviteButton = UiButton("ClosePopupButton", addMemberPopup);
        addMemberClose = Of(ownSquad->closeInviteButton);
    }

    // A squadron row of the hub's squadron list, with its join button.
    Ref<Game::FleetHubSquadronListPrefab> SquadronRow(const char* name)
    {
        const Ref<Game::FleetHubSquadronListPrefab> row = Rect("SquadronRow", Of(squads->listParent))->AddComponent<Game::FleetHubSquadronListPrefab>();
        row->nameText = Text("Name", Of(row), name);
        row->joinButton = UiButton("Join", Of(row));
        return row;
    }

    // A member entry of the hub with its player's name and dismiss button.
    GameObjectRef HubMember(const char* player)
    {
        const Ref<Game::FleetHubListMembersPrefab> member = Rect("FleetListMembersRow", members)->AddComponent<Game::FleetHubListMembersPrefab>();
        member->nameText = Text("Player", Of(member), player);
        Rect("DismissButton", Of(member));
        return Of(member);
    }

    // The fleet panel with its four sub-panels and every named child its page reads.
    void BuildScreen()
    {
        screen = FieldPanel<Game::FleetPanel>("FleetPanel");
        const GameObjectRef root = Of(screen);
        screen->closeButton = UiButton("Close", root);
        screen->joinTab = UiButton("JoinTab", root);
        screen->createTab = UiButton("CreateTab", root);

        create = Rect("CreateView", root)->AddComponent<Game::FleetCreatePanel>();
        create->createButton = UiButton("Create", Of(create));
        create->optionLeft = UiButton("Left", Of(create));
        create->optionRight = UiButton("Right", Of(create));
        create->nameField = Input("NameField", Of(create));
        create->statusText = Text("Status", Of(create), "Available");
        create->optionTitle = Text("Option", Of(create), "Open");
        screen->createView = create;

        view = Rect("FleetView", root)->AddComponent<Game::FleetViewPanel>();
        const GameObjectRef viewRoot = Of(view);
        view->membersTab = Rect("FleetTab", viewRoot)->AddComponent<ReravUveruv::UI::Toggle>();
        fleetTabCount = Text("MembersCount", Rect("Inner", Of(view->membersTab)), "3");
        view->squadronViewButton = UiButton("SquadronTab", viewRoot);
        squadTabCount = Text("SquadCount", Rect("Inner", Of(view->squadronViewButton)), "2");
        view->fleetAdminToggle = Rect("ManagementTab", viewRoot)->AddComponent<ReravUveruv::UI::Toggle>();
        view->squadronAdminToggle = Rect("SquadronOptionsTab", viewRoot)->AddComponent<ReravUveruv::UI::Toggle>();
        view->closeButton = UiButton("ViewClose", viewRoot);
        view->memberListParent = Rect("MemberList", viewRoot)->get_transform();
        view->disbandButton = UiButton("Disband", viewRoot);
        view->fleetOptionTitle = Text("EnrollmentTitle", viewRoot, "Restricted");
        view->fleetOptionLeft = UiButton("OptionLeft", viewRoot);
        view->fleetOptionRight = UiButton("OptionRight", viewRoot);
        view->fleetApplyButton = UiButton("Apply", viewRoot);
        view->inviteButton = UiButton("Invite", viewRoot);
        view->inviteMembersText = Text("InviteLabel", viewRoot, "Invite");
        view->createSquadronButton = UiButton("NewSquadron", viewRoot);
        view->squadronAdminSection = Rect("SquadronAdmin", viewRoot);
        disbandSquadron = UiButton("DisbandSquadronButton", view->squadronAdminSection);
        motdText = Text(FleetNames::kMotdText, viewRoot, "Welcome");
        motdEdit = UiButton(FleetNames::kMotdEdit, viewRoot);
        squadInviteButton = Rect("InviteButton", Rect("SquadronInviteArea", viewRoot));
        title = Text(FleetNames::kTitleLabel, Rect("HeaderTitleArea", Rect("Header", viewRoot)), "STARFARERS");
        squad = Rect("SquadronView", viewRoot)->AddComponent<Game::SquadronViewPanel>();
        squad->squadronParent = Rect("Squadrons", Of(squad))->get_transform();
        squad->memberParent = Rect("SquadMembers", Of(squad))->get_transform();
        squad->leaveButton = UiButton("LeaveSquadron", Of(squad));
        view->squadronViewPanel = squad;
        screen->fleetView = view;

        join = Rect("JoinView", root)->AddComponent<Game::FleetJoinPanel>();
        join->searchButton = UiButton("SearchButton", Of(join));
        searchPanel = Rect(FleetNames::kSearchPanel, Rect("Wrapper", Of(join)));
        screen->joinView = join;

        squadCreate = Rect("SquadronCreate", root)->AddComponent<Game::SquadronCreatePanel>();
        squadCreate->backButton = UiButton("Back", Of(squadCreate));
        squadCreate->createButton = UiButton("CreateSquadron", Of(squadCreate));
        squadCreate->nameInput = Input("SquadName", Of(squadCreate));
        squadCreate->statusText = Text("SquadStatus", Of(squadCreate), "Available");
        screen->squadronCreatePanel = squadCreate;

        motdPopup = Rect(FleetNames::kMotdPopup, root);
        motdPopupInput = Input(FleetNames::kMotdInput, motdPopup);
        motdSubmit = UiButton(FleetNames::kMotdSubmit, motdPopup);
        motdClose = UiButton(FleetNames::kMotdClose, motdPopup);
        entered = Label(FleetNames::kMotdEnteredText, motdPopup, "typed")->GetComponent<ReravUveruv::UI::Text>();
        searchInput = Input(FleetNames::kSearchInput, root);
        Rect("InvitePlayerArea", root); // no button: passed over
        invitePlayer = UiButton("InvitePlayerButton", root);
        inviteId = Input("InviteIdInputField", root);
        invitee = Rect("InviteOptionA", Rect("SquadronAddMemberPopupList", root));
    }

};

struct MemberRow
{
    const char* member;
    std::function<const ReravUveruv::Object*()> read;
    std::function<const ReravUveruv::Object*()> expected;
};
#define KORVO_ROW(Page, member, expected) MemberRow{#member, [&] { return Raw(Page::member()); }, [&] { return Raw(expected); }}

TEST_F(FleetPagesTest, EveryHubMemberAnswersItsControl)
{
    BuildHub();
    const std::vector<MemberRow> rows = {
        KORVO_ROW(HubPage, get_primary, hub),
        KORVO_ROW(HubPage, get_button_closeFleets, hub->closeBtnAlt), // the panel's object is inactive: the first is not usable
        KORVO_ROW(HubPage, get_button_leaveFleet, hub->leaveBtn),
        KORVO_ROW(HubPage, get_button_searchFleets, hub->searchBtn),
        KORVO_ROW(HubPage, get_input_fleetSearch, fleetSearch),
        KORVO_ROW(HubPage, get_input_fleetCreateName, createName),
        KORVO_ROW(HubPage, get_gui_fleetNameAvailable, hub->nameStatusText),
        KORVO_ROW(HubPage, get_gui_fleetEnrollmentStateText, hub->createEnrollmentFlipper->valueLabel),
        KORVO_ROW(HubPage, get_button_fleetEnrollmentState_rightOptionArrow, hub->createEnrollmentFlipper->rightButton),
        KORVO_ROW(HubPage, get_button_fleetEnrollmentState_leftOptionArrow, hub->createEnrollmentFlipper->leftButton),
        KORVO_ROW(HubPage, get_button_createFleet, Of(hub->createBtn)),
        KORVO_ROW(HubPage, get_gui_fleetName, hub->fleetName),
        KORVO_ROW(HubPage, get_gui_motdText, hub->motdLabel),
        KORVO_ROW(HubPage, get_button_editMotd, hub->motdEditBtn),
        KORVO_ROW(HubPage, get_button_saveMotd, hub->motdSubmitBtn),
        KORVO_ROW(HubPage, get_input_motd, motdInput),
        KORVO_ROW(HubPage, get_button_fleetManage, hub->manageBtn),
        KORVO_ROW(HubPage, get_button_fleetManage_close, hub->manageCloseBtn),
        KORVO_ROW(HubPage, get_gui_fleetEnrollmentState, hub->manageEnrollmentFlipper->valueLabel),
        KORVO_ROW(HubPage, get_obj_fleetManagePopup, managePopup),
        KORVO_ROW(HubPage, get_button_fleetModify_EnrollmentState_rightOptionArrow, manageRight),
        KORVO_ROW(HubPage, get_button_fleetModify_EnrollmentState_leftOptionArrow, manageLeft),
        KORVO_ROW(HubPage, get_gui_changeFleetEnrollmentStatus, manageStatus),
        KORVO_ROW(HubPage, get_button_fleetManage_changeFleetEnrollmentStatus, manageChange),
        KORVO_ROW(HubPage, get_button_inviteFleetMember, hub->manageInviteBtn),
        KORVO_ROW(HubPage, get_obj_fleetMemberInvitePopup, invitePopup),
        KORVO_ROW(HubPage, get_input_inviteMember, inviteInput),
        KORVO_ROW(HubPage, get_button_inviteDbidToFleet, inviteSend),
        KORVO_ROW(HubPage, get_gui_invitePlayerValidation, inviteValidation),
        KORVO_ROW(HubPage, get_button_closeInviteMemberPopup, hub->inviteCloseBtn),
        KORVO_ROW(HubPage, get_obj_squadCreatePopup, squadCreatePopup),
        KORVO_ROW(HubPage, get_input_squadCreateName, squadName),
        KORVO_ROW(HubPage, get_button_checkSquadNameAvailability, squadCheck),
        KORVO_ROW(HubPage, get_button_squadCreate_EnrollmentState_rightOptionArrow, squadRight),
        KORVO_ROW(HubPage, get_button_squadCreate_EnrollmentState_leftOptionArrow, squadLeft),
        KORVO_ROW(HubPage, get_button_saveNewSquad, squadSave),
        KORVO_ROW(HubPage, get_obj_squadManagePopup, squadManagePopup),
        KORVO_ROW(HubPage, get_button_closeManageSquadronPopup, squadClose),
        KORVO_ROW(HubPage, get_button_squadManage_EnrollmentState_rightOptionArrow, squadManageRight),
        KORVO_ROW(HubPage, get_button_squadManage_EnrollmentState_leftOptionArrow, squadManageLeft),
        KORVO_ROW(HubPage, get_button_squadManage_changeEnrollmentState, squadManageChange),
        KORVO_ROW(HubPage, get_button_squad_invite, squadInvite),
        KORVO_ROW(HubPage, get_obj_squadAddMemberPopup, addMemberPopup),
        KORVO_ROW(HubPage, get_button_closeAddMemberPopup, addMemberClose),
        KORVO_ROW(HubPage, get_button_createSquadron, squads->newSquadButton),
        KORVO_ROW(HubPage, get_gui_squadNameAvailable, squads->statusText),
        KORVO_ROW(HubPage, get_gui_squadronName, ownSquad->nameText),
        KORVO_ROW(HubPage, get_button_manageSquadron, ownSquad->manageButton),
        KORVO_ROW(HubPage, get_button_disbandSquadron, ownSquad->leaveOrDisbandButton),
    };
    // The join control and the fleetless view are left unbound: no member answers them.
    const std::vector<const ReravUveruv::Object*> unbound = {Raw(hub->autoJoinBtn), Raw(hub->fleetHubIntroContainer)};
    for (const MemberRow& row : rows)
    {
        SCOPED_TRACE(row.member);
        const ReravUveruv::Object* answered = row.read();
        EXPECT_NE(answered, nullptr);
        EXPECT_EQ(answered, row.expected());
        EXPECT_EQ(std::find(unbound.begin(), unbound.end(), answered), unbound.end());
    }
    EXPECT_EQ(HubPage::get_num_fleetMembers(), 7);
    EXPECT_EQ(HubPage::get_buttons_squadInviteOptionList().size(), 2u);
    EXPECT_EQ(HubPage::get_objs_squadronJoinList(), (std::vector<GameObjectRef>{squadRow}));
    EXPECT_EQ(Raw(HubPage::GetJoinButtonFromSquadron(squadRow)), Raw(squadRow->GetComponent<Game::FleetHubSquadronListPrefab>()->joinButton));
    EXPECT_FALSE(HubPage::GetJoinButtonFromSquadron(nullptr));
    const GameObjectRef ada = HubMember("Ada");
    const GameObjectRef bo = HubMember("Bo");
    EXPECT_EQ(HubPage::get_objs_fleetMemberList(), (std::vector<GameObjectRef>{ada, bo}));
    EXPECT_EQ(HubPage::get_obj_squadMembers(), (std::vector<GameObjectRef>{ada, bo}));
    EXPECT_EQ(HubPage::SelectFleetMemberListItemByPlayerName(String("Bo")).Get(), bo.Get());
    EXPECT_FALSE(HubPage::SelectFleetMemberListItemByPlayerName(String("bo"))) << "names compare exactly";
    EXPECT_FALSE(HubPage::SelectFleetMemberListItemByPlayerName(String("")));
    EXPECT_EQ(Raw(HubPage::GetDismissButtonFromSquadMember(bo)), Raw(Game::Pages::Named(bo, "Dismiss", true)));
    EXPECT_TRUE(Failures().empty());
}

TEST_F(FleetPagesTest, EveryFleetPanelMemberAnswersItsControl)
{
    BuildScreen();
    const std::vector<MemberRow> rows = {
        KORVO_ROW(ScreenPage, get_primary, screen),
        KORVO_ROW(ScreenPage, get_button_close, screen->closeButton),
        KORVO_ROW(ScreenPage, get_button_joinFleetTab, screen->joinTab),
        KORVO_ROW(ScreenPage, get_button_createFleetTab, screen->createTab),
        KORVO_ROW(ScreenPage, get_panel_fleetCreate, create),
        KORVO_ROW(ScreenPage, get_panel_fleetView, view),
        KORVO_ROW(ScreenPage, get_panel_squadView, squad),
        KORVO_ROW(ScreenPage, get_panel_fleetJoin, join),
        KORVO_ROW(ScreenPage, get_panel_squadCreatePanel, squadCreate),
        KORVO_ROW(ScreenPage, get_panel_squadCreate, squadCreate),
        KORVO_ROW(ScreenPage, get_panel_fleetSearchPanel, searchPanel),
        KORVO_ROW(ScreenPage, get_input_searchFleet, searchInput),
        KORVO_ROW(ScreenPage, get_button_searchFleet, join->searchButton),
        KORVO_ROW(ScreenPage, get_button_fleetCreate, create->createButton),
        KORVO_ROW(ScreenPage, get_input_fleetName, create->nameField),
        KORVO_ROW(ScreenPage, get_gui_fleetAvailableFeedback, create->statusText),
        KORVO_ROW(ScreenPage, get_button_createFleet_leftOptionArrow, create->optionLeft),
        KORVO_ROW(ScreenPage, get_button_createFleet_rightOptionArrow, create->optionRight),
        KORVO_ROW(ScreenPage, get_gui_createFleet_enrollmentStatus, create->optionTitle),
        KORVO_ROW(ScreenPage, get_button_fleetTab, Of(view->membersTab)),
        KORVO_ROW(ScreenPage, get_button_fleetSquadronTab, Of(view->squadronViewButton)),
        KORVO_ROW(ScreenPage, get_button_managementTab, Of(view->fleetAdminToggle)),
        KORVO_ROW(ScreenPage, get_button_squadronOptionsTab, Of(view->squadronAdminToggle)),
        KORVO_ROW(ScreenPage, get_gui_fleetMembersTab, fleetTabCount),
        KORVO_ROW(ScreenPage, get_gui_squadMembersTab, squadTabCount),
        KORVO_ROW(ScreenPage, get_gui_fleetTitle, title),
        KORVO_ROW(ScreenPage, get_button_closeFleetViewPanel, view->closeButton),
        KORVO_ROW(ScreenPage, get_gui_messageOfTheDay, motdText),
        KORVO_ROW(ScreenPage, get_button_editMessageOfTheDay, motdEdit),
        KORVO_ROW(ScreenPage, get_popup_editMessageOfTheDay, motdPopup),
        KORVO_ROW(ScreenPage, get_input_messageOfTheDay, motdPopupInput),
        KORVO_ROW(ScreenPage, get_button_editMessageSubmit, motdSubmit),
        KORVO_ROW(ScreenPage, get_button_closeMessageOfTheDay, motdClose),
        KORVO_ROW(ScreenPage, get_text_messageEnteredText, entered),
        KORVO_ROW(ScreenPage, get_button_disbandFleet, view->disbandButton),
        KORVO_ROW(ScreenPage, get_gui_manageFleet_enrollmentStatus, view->fleetOptionTitle),
        KORVO_ROW(ScreenPage, get_button_manage_leftOptionArrow, view->fleetOptionLeft),
        KORVO_ROW(ScreenPage, get_button_manageFleet_rightOptionArrow, view->fleetOptionRight),
        KORVO_ROW(ScreenPage, get_button_manage_confirmEnrollmentStatus, view->fleetApplyButton),
        KORVO_ROW(ScreenPage, get_button_inviteFleetMembersBtn, view->inviteButton),
        KORVO_ROW(ScreenPage, get_gui_inviteMembersBtn, view->inviteMembersText),
        KORVO_ROW(ScreenPage, get_button_inviteSquadMembersBtn, squadInviteButton),
        KORVO_ROW(ScreenPage, get_button_invitePlayer, invitePlayer),
        KORVO_ROW(ScreenPage, get_input_inviteDbid, inviteId),
        KORVO_ROW(ScreenPage, get_button_openCreateSquadron, view->createSquadronButton),
        KORVO_ROW(ScreenPage, get_button_leaveSquadron, squad->leaveButton),
        KORVO_ROW(ScreenPage, get_button_disbandSquadron, disbandSquadron),
        KORVO_ROW(ScreenPage, get_input_squadronName, squadCreate->nameInput),
        KORVO_ROW(ScreenPage, get_button_createSquad, squadCreate->createButton),
        KORVO_ROW(ScreenPage, get_button_squadCreate, squadCreate->createButton),
        KORVO_ROW(ScreenPage, get_button_backButton, squadCreate->backButton),
        KORVO_ROW(ScreenPage, get_gui_squadAvailableFeedback, squadCreate->statusText),
    };
    for (const MemberRow& row : rows)
    {
        SCOPED_TRACE(row.member);
        EXPECT_NE(row.read(), nullptr);
        EXPECT_EQ(row.read(), row.expected());
    }
    EXPECT_EQ(ScreenPage::get_objects_squadronInvitees(), (std::vector<GameObjectRef>{invitee}));
    EXPECT_TRUE(Failures().empty());
}

TEST_F(FleetPagesTest, EntryMembersReadTheirEntrysWidget)
{
    BuildScreen();
    const Ref<Game::FleetListBoxPrefab> fleet = JoinFleet(Of(join), "STARFARERS", FleetNames::kJoinLabel);
    EXPECT_EQ(Raw(ScreenPage::button_joinFleet(Of(fleet))), Raw(fleet->joinButton));
    EXPECT_EQ(Raw(ScreenPage::gui_fleetName(Of(fleet))), Raw(fleet->nameText));
    EXPECT_EQ(Raw(ScreenPage::gui_fleetMemberCount(Of(fleet))), Raw(fleet->memberCountText));

    const Ref<Game::FleetListMembersPrefab> member =
        Rect("FleetListMembersRow", Rect("Page", Of(view->memberListParent)))->AddComponent<Game::FleetListMembersPrefab>();
    member->nameText = Text("Name", Of(member), "Ada");
    member->rankText = Text("Rank", Of(member), "Officer");
    member->promoteButton = UiButton("Promote", Of(member));
    member->demoteButton = UiButton("Demote", Of(member));
    member->kickButton = UiButton("Kick", Of(member));
    Rect("FleetListMembersDirect", Of(view->memberListParent)); // one level below: not an entry
    EXPECT_EQ(ScreenPage::get_objects_fleetMemberPrefab(), (std::vector<GameObjectRef>{Of(member)}));
    EXPECT_EQ(ScreenPage::string_fleetMember_name(Of(member)).ToUTF8(), "Ada");
    EXPECT_EQ(ScreenPage::string_fleetMember_rank(Of(member)).ToUTF8(), "Officer");
    EXPECT_EQ(Raw(ScreenPage::button_fleetMember_promote(Of(member))), Raw(member->promoteButton));
    EXPECT_EQ(Raw(ScreenPage::button_fleetMember_demote(Of(member))), Raw(member->demoteButton));
    EXPECT_EQ(Raw(ScreenPage::button_fleetMember_remove(Of(member))), Raw(member->kickButton));

    const Ref<Game::SquadronListBoxPrefab> squadron = Rect("SquadronListBoxAlpha", Of(squad->squadronParent))->AddComponent<Game::SquadronListBoxPrefab>();
    squadron->joinButton = UiButton("JoinSquadron", Of(squadron));
    const Ref<Game::SquadronListMemberPrefab> squadMember =
        Rect("SquadronListMemberAda", Of(squad->memberParent))->AddComponent<Game::SquadronListMemberPrefab>();
    squadMember->removeButton = UiButton("Remove", Of(squadMember));
    EXPECT_EQ(ScreenPage::get_objects_existingSquadrons(), (std::vector<GameObjectRef>{Of(squadron)}));
    EXPECT_EQ(Raw(ScreenPage::button_squad_join(Of(squadron))), Raw(squadron->joinButton));
    EXPECT_EQ(ScreenPage::get_objects_squadronMembers(), (std::vector<GameObjectRef>{Of(squadMember)}));
    EXPECT_EQ(Raw(ScreenPage::button_squadMember_remove(Of(squadMember))), Raw(squadMember->removeButton));
    EXPECT_TRUE(Failures().empty());
}

TEST_F(FleetPagesTest, AMissingEntryIsRecordedWithItsKindsMessageThenRaises)
{
    BuildScreen();
    struct Case
    {
        const char* member;
        std::function<void()> call;
        const char* message;
    };
    const GameObjectRef none;
    const std::vector<Case> cases = {
        {"button_squad_join", [&] { ScreenPage::button_squad_join(none); }, FleetNames::kNoSquadron},
        {"button_squadMember_remove", [&] { ScreenPage::button_squadMember_remove(none); }, FleetNames::kNoSquadronMember},
        {"string_fleetMember_name", [&] { ScreenPage::string_fleetMember_name(none); }, FleetNames::kNoFleetMember},
        {"string_fleetMember_rank", [&] { ScreenPage::string_fleetMember_rank(none); }, FleetNames::kNoFleetMember},
        {"button_fleetMember_promote", [&] { ScreenPage::button_fleetMember_promote(none); }, FleetNames::kNoFleetMember},
        {"button_fleetMember_demote", [&] { ScreenPage::button_fleetMember_demote(none); }, FleetNames::kNoFleetMember},
        {"button_fleetMember_remove", [&] { ScreenPage::button_fleetMember_remove(none); }, FleetNames::kNoFleetMember},
        {"button_joinFleet", [&] { ScreenPage::button_joinFleet(none); }, FleetNames::kNoFleet},
        {"gui_fleetName", [&] { ScreenPage::gui_fleetName(none); }, FleetNames::kNoFleet},
        {"gui_fleetMemberCount", [&] { ScreenPage::gui_fleetMemberCount(none); }, FleetNames::kNoFleet},
    };
    for (const Case& one : cases)
    {
        SCOPED_TRACE(one.member);
        context->TestInitialize(nullptr);
        Game::Assert::set_IsFailing(false);
        const size_t before = Failures().size();
        EXPECT_EQ(Raises(one.call), kNullReference);
        ASSERT_EQ(Failures().size(), before + 1);
        EXPECT_EQ(Failures().back(), one.message);
    }
}

TEST_F(FleetPagesTest, InputAndTextFindsAnswerNullWhenTheirObjectIsMissing)
{
    hub = FieldPanel<Game::FleetHubPanel>("FleetHubPanel");
    screen = FieldPanel<Game::FleetPanel>("FleetPanel");
    EXPECT_FALSE(HubPage::get_input_fleetSearch());
    EXPECT_FALSE(HubPage::get_input_fleetCreateName());
    EXPECT_FALSE(HubPage::get_input_motd());
    EXPECT_FALSE(HubPage::get_input_inviteMember());
    EXPECT_FALSE(HubPage::get_input_squadCreateName());
    EXPECT_FALSE(HubPage::get_gui_changeFleetEnrollmentStatus());
    EXPECT_FALSE(HubPage::get_gui_invitePlayerValidation());
    EXPECT_FALSE(ScreenPage::get_input_searchFleet());
    EXPECT_FALSE(ScreenPage::get_input_messageOfTheDay());
    EXPECT_FALSE(ScreenPage::get_input_inviteDbid());
    EXPECT_TRUE(Failures().empty()) << "a missing object is no failure";
    // A name found without its component is null too.
    Rect(FleetNames::kFleetSearchInput, Of(hub));
    EXPECT_FALSE(HubPage::get_input_fleetSearch());
    // Without the panel, a field getter raises.
    hub->get_gameObject()->SetActive(true);
    ReravUveruv::Object::DestroyImmediate(hub->get_gameObject());
    EXPECT_EQ(Raises([] { HubPage::get_button_leaveFleet(); }), kNullReference);
}

TEST_F(FleetPagesTest, TheHubsCloseButtonIsTheFirstWhileItIsUsableElseTheSecond)
{
    hub = Rect("FleetHubPanel")->AddComponent<Game::FleetHubPanel>();
    hub->closeBtn = UiButton("Close", Of(hub));
    hub->closeBtnAlt = UiButton("CloseAlt", Of(hub));
    EXPECT_EQ(HubPage::get_button_closeFleets().Get(), hub->closeBtn.Get());
    const Ref<ReravUveruv::CanvasGroup> group = Of(hub->closeBtn)->AddComponent<ReravUveruv::CanvasGroup>();
    group->set_interactable(false);
    EXPECT_EQ(HubPage::get_button_closeFleets().Get(), hub->closeBtnAlt.Get());
    group->set_interactable(true);
    EXPECT_EQ(HubPage::get_button_closeFleets().Get(), hub->closeBtn.Get());
    Of(hub->closeBtn)->SetActive(false);
    EXPECT_EQ(HubPage::get_button_closeFleets().Get(), hub->closeBtnAlt.Get());
}

// The hub the game builds: its close button is the page's, and the global tear-down closes a hub
// left open by that button's name.
TEST_F(FleetPagesTest, TheTearDownClosesTheGamesFleetHubLeftOpen)
{
    hub = BuildGamesHub();
    ASSERT_TRUE(hub);
    ASSERT_EQ(HubPage::get_primary().Get(), hub.Get()) << "registered as it woke";
    const Ref<Game::GameHelperFunctions> help = host->GetComponent<Game::GameHelperFunctions>();
    Game::UIMgr::get_Instance()->GotoPanel<Game::FleetHubPanel>();
    ASSERT_TRUE(hub->get_Entered());
    EXPECT_EQ(HubPage::get_button_closeFleets().Get(), hub->closeBtn.Get());
    Run(help->CloseAnyOpenHUDPanels());
    EXPECT_FALSE(hub->get_Entered());
    EXPECT_TRUE(Failures().empty());
}

// Typing clicks the field's parent after the text is set; in the hub the game builds, that click
// lands on no button or toggle beside the field (the message popup's close, the invitation's send,
// the creation form's arrows).
TEST_F(FleetPagesTest, TheClickOnEachHubFieldsParentLandsOnNoControl)
{
    const Ref<Game::FleetHubPanel> builtHub = BuildGamesHub(false);
    ASSERT_TRUE(builtHub);
    int fields = 0;
    for (const GameObjectRef& object : Game::AutomationExtensions::GetChildrenFromTop(gamesHub.root))
    {
        if (!object->GetComponent<ReravUveruv::UI::InputField>())
            continue;
        ++fields;
        const GameObjectRef parent = object->get_transform()->get_parent()->get_gameObject();
        const GameObjectRef target = Game::Driver::TryReturnFirstClickableObject(parent);
        EXPECT_FALSE(target->GetComponent<ReravUveruv::UI::Button>() || target->GetComponent<ReravUveruv::UI::Toggle>())
            << object->get_name().ToUTF8() << ": " << target->get_name().ToUTF8();
    }
    EXPECT_GE(fields, 5) << "the message, invitation, fleet name, search and squadron name fields";
    EXPECT_TRUE(builtHub->motdInput && builtHub->inviteInput && builtHub->fleetNameInput && builtHub->searchInput);
    EXPECT_TRUE(builtHub->squadModule && builtHub->squadModule->nameInput);
}

// The hub the game builds carries both squadron modules: each squadron member of the page finds
// the module's own control, and rows made from the templates are the ones the page lists (a
// member row folds out to its dismiss button).
TEST_F(FleetPagesTest, TheGamesHubAnswersEverySquadronMemberWithItsModulesControl)
{
    hub = BuildGamesHub();
    ASSERT_TRUE(hub && hub->squadModule && hub->squadManageModule);
    ASSERT_EQ(HubPage::get_primary().Get(), hub.Get());
    const Ref<Game::FleetSquadModule> list = hub->squadModule;
    const Ref<Game::FleetSquadModuleManage> own = hub->squadManageModule;
    const auto object = [](const ButtonRef& button) { return button ? button->get_gameObject() : GameObjectRef(); };
    const std::pair<GameObjectRef, GameObjectRef> controls[] = {
        {HubPage::get_obj_squadCreatePopup(), list->squadCreatePopup},
        {HubPage::get_button_checkSquadNameAvailability(), object(list->checkNameButton)},
        {HubPage::get_button_squadCreate_EnrollmentState_rightOptionArrow(), object(list->typeRightButton)},
        {HubPage::get_button_squadCreate_EnrollmentState_leftOptionArrow(), object(list->typeLeftButton)},
        {HubPage::get_button_saveNewSquad(), object(list->createButton)},
        {HubPage::get_obj_squadManagePopup(), own->squadManagePopup},
        {HubPage::get_button_closeManageSquadronPopup(), object(own->closeManageButton)},
        {HubPage::get_button_squadManage_EnrollmentState_rightOptionArrow(), object(own->optionRightButton)},
        {HubPage::get_button_squadManage_EnrollmentState_leftOptionArrow(), object(own->optionLeftButton)},
        {HubPage::get_button_squadManage_changeEnrollmentState(), object(own->saveButton)},
        {HubPage::get_button_squad_invite(), object(own->inviteButton)},
        {HubPage::get_obj_squadAddMemberPopup(), own->squadInviteMemberPopup},
        {HubPage::get_button_closeAddMemberPopup(), object(own->closeInviteButton)},
    };
    for (size_t i = 0; i < std::size(controls); ++i)
    {
        EXPECT_TRUE(controls[i].second) << "control " << i;
        EXPECT_EQ(controls[i].first.Get(), controls[i].second.Get()) << "control " << i;
    }
    EXPECT_EQ(HubPage::get_input_squadCreateName().Get(), list->nameInput.Get());
    EXPECT_TRUE(list->nameInput && list->statusText && list->closeFormButton && list->typeTitleText && list->namePlaceholder);
    EXPECT_EQ(HubPage::get_button_createSquadron().Get(), list->newSquadButton.Get());
    EXPECT_TRUE(HubPage::get_button_createSquadron() && HubPage::get_gui_squadNameAvailable() && HubPage::get_gui_squadronName() &&
                HubPage::get_button_manageSquadron() && HubPage::get_button_disbandSquadron() && own->leaveOrDisbandLabel);

    // Rows made from the templates.
    const Ref<Game::FleetHubSquadronListPrefab> squadron = Game::FleetModuleParts::NewRow(list->rowTemplate, list->listParent);
    ASSERT_TRUE(squadron && squadron->joinButton && squadron->joinLabel);
    EXPECT_EQ(HubPage::get_objs_squadronJoinList(), (std::vector<GameObjectRef>{Of(squadron)}));
    const Ref<Game::FleetHubSquadronListInvitePrefab> invitee = Game::FleetModuleParts::NewRow(own->inviteTemplate, own->inviteParent);
    ASSERT_TRUE(invitee && invitee->inviteButton);
    EXPECT_EQ(HubPage::get_buttons_squadInviteOptionList(), (std::vector<GameObjectRef>{Of(invitee->inviteButton)}));
    const Ref<Game::FleetHubListMembersPrefab> member = Game::FleetModuleParts::NewRow(own->memberTemplate, own->memberParent);
    ASSERT_TRUE(member && member->rowButton && member->dismissButton);
    EXPECT_EQ(HubPage::get_obj_squadMembers(), (std::vector<GameObjectRef>{Of(member)}));
    member->expandMarker->SetActive(true);
    member->ExpandCollapseMember();
    EXPECT_TRUE(member->actionGroup->get_activeSelf()) << "the tap folds the row out to its dismiss button";
    EXPECT_EQ(member->dismissButton->get_transform()->get_parent()->get_gameObject().Get(), member->actionGroup.Get());
    EXPECT_TRUE(Failures().empty());
}

// In the hub the game builds, the fleet's member count and rows are the member module's: not the
// row templates' nor the join list's rows, which show member counts too and stay while the player
// is in a fleet.
TEST_F(FleetPagesTest, TheFleetsMembersAreTheMemberModulesCountAndRows)
{
    hub = BuildGamesHub();
    ASSERT_TRUE(hub && hub->memberModule && hub->searchableList && hub->listContainer);
    const Ref<Game::FleetHubListBoxPrefab> fleet = ReravUveruv::Object::Instantiate<Game::FleetHubListBoxPrefab>(hub->searchableList->fleetRowPrefab);
    fleet->get_transform()->SetParent(hub->listContainer, false);
    fleet->memberCountText->set_text(String("3/50"));
    const Ref<Game::FleetMemberModule> module = hub->memberModule;
    std::vector<GameObjectRef> rows;
    for (const char* player : {"Jan", "Tavi"})
    {
        const Ref<Game::FleetHubListMembersPrefab> row = ReravUveruv::Object::Instantiate<Game::FleetHubListMembersPrefab>(module->rowTemplate);
        row->get_transform()->SetParent(module->listParent, false);
        row->nameText->set_text(String(player));
        rows.push_back(Of(row));
    }
    module->memberCountText->set_text(String("2"));
    EXPECT_EQ(HubPage::get_num_fleetMembers(), 2);
    EXPECT_EQ(HubPage::get_objs_fleetMemberList(), rows);
    EXPECT_EQ(HubPage::SelectFleetMemberListItemByPlayerName(String("Tavi")).Get(), rows[1].Get());
    EXPECT_TRUE(Failures().empty());
    hub = nullptr;
}

// The squadron's members are the rows of the player's squadron's member list, not the fleet's
// rows of the same kind.
TEST_F(FleetPagesTest, TheSquadronMembersAreThoseOfThePlayersSquadronsList)
{
    BuildHub();
    const GameObjectRef ada = HubMember("Ada");
    HubMember("Bo");
    ownSquad->memberParent = Rect("SquadronMembers", Of(ownSquad))->get_transform();
    ada->get_transform()->SetParent(ownSquad->memberParent, false);
    EXPECT_EQ(HubPage::get_obj_squadMembers(), (std::vector<GameObjectRef>{ada}));
    EXPECT_EQ(HubPage::get_objs_fleetMemberList().size(), 2u) << "the fleet's list is the hub's";
}

TEST_F(FleetPagesTest, TheMemberCountIsZeroWithoutALabelOrForATextThatIsNoNumber)
{
    hub = FieldPanel<Game::FleetHubPanel>("FleetHubPanel");
    EXPECT_EQ(HubPage::get_num_fleetMembers(), 0);
    Rect("MemberCountPlain", Of(hub)); // no text component
    EXPECT_EQ(HubPage::get_num_fleetMembers(), 0);
    ReravUveruv::Object::DestroyImmediate(Game::Pages::Named(Of(hub), FleetNames::kMemberCount, true));
    const Ref<Game::Text::LumitextUI> label = Text("MemberCountLabel", Of(hub), "12");
    for (const auto& [shown, count] : std::vector<std::pair<const char*, int32_t>>{
             {"12", 12}, {"0", 0}, {"", 0}, {"twelve", 0}, {"12 / 50", 0}, {"99999999999", 0}, {"-3", -3}, {"\xE5\x8D\x81", 0}})
    {
        label->set_text(String(shown));
        EXPECT_EQ(HubPage::get_num_fleetMembers(), count) << shown;
    }
    EXPECT_TRUE(Failures().empty());
}

TEST_F(FleetPagesTest, TheJoinListLeavesOutExcludedNamesAndSplitsJoinFromApply)
{
    BuildScreen();
    const Ref<Game::FleetListBoxPrefab> open = JoinFleet(Of(join), "STARFARERS", FleetNames::kJoinLabel);
    const Ref<Game::FleetListBoxPrefab> restricted = JoinFleet(Of(join), "WANDERERS", FleetNames::kApplyLabel);
    JoinFleet(Of(join), (std::string("MY ") + FleetNames::kExcludedName + " FLEET").c_str(), FleetNames::kJoinLabel);
    JoinFleet(Of(join), FleetNames::kExcludedNameOther, FleetNames::kJoinLabel);
    Rect(FleetNames::kFleetEntry, Of(join)); // named like an entry, without the widget
    EXPECT_EQ(ScreenPage::get_objects_joinFleetPrefab(), (std::vector<GameObjectRef>{Of(open), Of(restricted)}));
    EXPECT_EQ(ScreenPage::get_buttons_joinFleet(), (std::vector<ButtonRef>{open->joinButton}));
    EXPECT_EQ(ScreenPage::get_buttons_applyFleet(), (std::vector<ButtonRef>{restricted->joinButton}));
    EXPECT_EQ(ScreenPage::get_button_joinFleet_random().Get(), open->joinButton.Get());
    EXPECT_EQ(ScreenPage::get_button_applyFleet_random().Get(), restricted->joinButton.Get());
    ReravUveruv::Object::DestroyImmediate(Of(open));
    EXPECT_FALSE(ScreenPage::get_button_joinFleet_random()) << "no joinable fleet";
    EXPECT_TRUE(Failures().empty());
}

TEST_F(FleetPagesTest, TheHubsRandomOpenFleetIsAJoinableOneAndRaisesWithNone)
{
    hub = FieldPanel<Game::FleetHubPanel>("FleetHubPanel");
    const GameObjectRef list = Rect("List", Of(hub));
    const Ref<Game::FleetHubListBoxPrefab> applying = HubFleet(list, "WANDERERS", FleetNames::kApplyLabel);
    EXPECT_EQ(Raises([] { HubPage::get_string_randomOpenFleetName(); }), kNullReference);
    const Ref<Game::FleetHubListBoxPrefab> joining = HubFleet(list, "STARFARERS", FleetNames::kJoinLabel);
    EXPECT_EQ(HubPage::get_objs_all_fleetJoinOptions(), (std::vector<GameObjectRef>{Of(applying), Of(joining)}));
    EXPECT_EQ(HubPage::get_buttons_fleetJoin(), (std::vector<ButtonRef>{joining->joinButton}));
    EXPECT_EQ(HubPage::get_buttons_fleetApply(), (std::vector<ButtonRef>{applying->joinButton}));
    for (int draw = 0; draw < 5; ++draw)
        EXPECT_EQ(HubPage::get_string_randomOpenFleetName().ToUTF8(), "STARFARERS");
}

TEST_F(FleetPagesTest, TheFleetTitleIsSearchedOnceAndAgainOnlyOnceItIsDestroyed)
{
    BuildScreen();
    const Ref<Game::Text::LumitextUI> first = ScreenPage::get_gui_fleetTitle();
    ASSERT_EQ(first.Get(), title.Get());
    // Renamed, a search would miss it: the kept one answers.
    Of(title)->set_name(String("Renamed"));
    EXPECT_EQ(ScreenPage::get_gui_fleetTitle().Get(), first.Get());
    ReravUveruv::Object::DestroyImmediate(Of(title));
    const Ref<Game::Text::LumitextUI> again = Text(FleetNames::kTitleLabel, Game::Pages::Named(Of(view), FleetNames::kTitleArea, true), "NEW");
    EXPECT_EQ(ScreenPage::get_gui_fleetTitle().Get(), again.Get());
}

TEST_F(FleetPagesTest, PopupsAreFoundByTheirExactNames)
{
    hub = FieldPanel<Game::FleetHubPanel>("FleetHubPanel");
    const GameObjectRef lookalike = Rect((std::string(FleetNames::kFleetManagePopup) + "Old").c_str(), Of(hub));
    Rect("RightArrowButton", lookalike);
    EXPECT_FALSE(HubPage::get_obj_fleetManagePopup());
    EXPECT_FALSE(HubPage::get_gui_changeFleetEnrollmentStatus());
    const GameObjectRef popup = Rect(FleetNames::kFleetManagePopup, Of(hub));
    const GameObjectRef right = Rect("RightArrowButton", popup);
    EXPECT_EQ(HubPage::get_obj_fleetManagePopup().Get(), popup.Get());
    EXPECT_EQ(HubPage::get_button_fleetModify_EnrollmentState_rightOptionArrow().Get(), right.Get());
}
} // namespace
} // namespace DriverTests
