// The fleet suite: its attributes against the table it was written from, an All launch that
// reports every test ignored with the class's reason, and its flows on fixture panels of the real
// fleet hub: the set-up's level gate, the name attempts, the list polling's limit, the mailbox
// flow and the buddy command that leaves any fleet, twice in one process.
#include "tests/Shared/game/automation/AutomationWorld.h"
#include "tests/Shared/game/automation/PageRig.h"
#include "tests/Shared/game/automation/ValidationRunWorld.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/automation/framework/Assert.h"
#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/BuddyHandler.h"
#include "game/automation/framework/TestAttributes.h"
#include "game/automation/game/BuddyCommands.h"
#include "game/automation/game/GameMaster.h"
#include "game/automation/pages/CommonPages.h"
#include "game/automation/pages/FleetPages.h"
#include "game/automation/pages/PageObjectPages.h"
#include "game/automation/suites/FleetTests.h"
#include "game/features/fleets/FleetHubLists.h"
#include "game/features/fleets/FleetHubPanel.h"
#include "game/features/fleets/FleetMemberModule.h"
#include "game/features/fleets/FleetSquadModule.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/AutomationProtocol.h"
#include "game/features/social/mail/MailPanel.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/hud/HUD.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/ui/widgets/ProgressWidgets.h"

#include "ReravUveruv.UI/InputField.h"

#include "Runtime/ScriptApi/Canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;

bool Holds(const std::vector<std::string>& names, const std::string& name) { return std::find(names.begin(), names.end(), name) != names.end(); }

class FleetSuiteTest : public AutomationWorld
{
};

TEST_F(FleetSuiteTest, TheClassAndEveryTestCarryTheirAttributes)
{
    ScriptingClass* klass = ScriptRuntime::ClassOf<FleetTests>();
    ASSERT_NE(klass, nullptr);
    EXPECT_TRUE(GetCustomAttribute<AutomationClass>(klass));
    const Ref<Ignore> ignore = GetCustomAttribute<Ignore>(klass);
    ASSERT_TRUE(ignore);
    EXPECT_EQ(ignore->IgnoredBecauseReason, "Feature subject to major changes at this time.");
    EXPECT_FALSE(GetCustomAttribute<DependencyClass>(klass));
    EXPECT_FALSE(GetCustomAttribute<TestRunnerFlag>(klass));

    constexpr int kNone = -1;
    const struct
    {
        const char* test;
        int role;
        const char* reactionOf;
        bool command;
        bool skipSetUp;
    } table[] = {
        {"Fleets_Existing_Open_CanJoinViewAndLeave", kNone, "", false, true},
        {"Fleets_JoinView_CanSearch", kNone, "", false, false},
        {"Fleets_JoinView_AvailableFleetsShowExpectedDetails", kNone, "", false, false},
        {"Fleets_MessageOfTheDay_CanModify", kNone, "", false, false},
        {"Fleets_EnrollmentStatus_CanModify", kNone, "", false, false},
        {"Fleets_CanInvite", 0, "", true, false},
        {"Fleets_Invitee_CanJoin", 1, "Fleets_CanInvite", false, false},
        {"Fleets_Invitee_AppearsInFleetAfterAccepting", 2, "Fleets_CanInvite", false, false},
        {"Fleets_Invitee_CanBeModified", 2, "Fleets_CanInvite", false, false},
        {"Fleets_Squad_CanCreateAndInvite", 0, "", false, false},
        {"Fleets_Squadron_Invitee_CanJoin_FromSquadronTab", 1, "Fleets_Squad_CanCreateAndInvite", false, false},
        {"Fleets_Squadron_Invitee_CanJoin_FromEmailInvite", 1, "Fleets_Squad_CanCreateAndInvite", false, false},
        {"Fleets_Squadron_CanKickMember", 2, "Fleets_Squad_CanCreateAndInvite", false, false},
        {"Fleets_Squadron_CanDisband", 2, "Fleets_Squad_CanCreateAndInvite", false, false},
        {"Fleets_Restricted_CanCreate", 0, "", true, false},
        {"Fleets_Restricted_CanApply", 1, "Fleets_Restricted_CanCreate", false, false},
        {"Fleets_Restricted_Request_CanAccept", 2, "Fleets_Restricted_CanCreate", false, false},
    };
    std::vector<std::string> declared;
    for (const ScriptingMethodRecord* method : ScriptRuntime::PublicMethods(klass))
        if (method->declaringClass == klass && GetCustomAttribute<Automation>(method))
            declared.push_back(method->name);
    std::vector<std::string> expected;
    for (const auto& row : table)
        expected.push_back(row.test);
    EXPECT_EQ(declared, expected) << "the tests in declaration order, and no other";

    int buddies = 0;
    for (const auto& row : table)
    {
        SCOPED_TRACE(row.test);
        const ScriptingMethodRecord* method = nullptr;
        for (const ScriptingMethodRecord* candidate : ScriptRuntime::PublicMethods(klass))
            if (candidate->name == row.test)
                method = candidate;
        ASSERT_NE(method, nullptr);
        std::vector<std::string> categories;
        for (const Ref<Automation>& category : GetCustomAttributes<Automation>(method))
            categories.push_back(category->CategoryName);
        EXPECT_EQ(categories, (std::vector<std::string>{"FleetsAndSquadrons", "SMOKETEST"}));
        const Ref<BuddySystem> buddy = GetCustomAttribute<BuddySystem>(method);
        EXPECT_EQ(bool(buddy), row.role != kNone);
        if (buddy)
        {
            ++buddies;
            EXPECT_EQ(int(buddy->buddy), row.role);
            EXPECT_EQ(buddy->ReactionOf, row.reactionOf);
        }
        const Ref<BuddyCommand> command = GetCustomAttribute<BuddyCommand>(method);
        EXPECT_EQ(bool(command), row.command);
        if (command)
            EXPECT_EQ(command->Commands, std::vector<std::string>{"LEAVE_ANY_ENROLLED_FLEET"});
        const Ref<TestRunnerFlag> flags = GetCustomAttribute<TestRunnerFlag>(method);
        EXPECT_EQ(bool(flags), row.skipSetUp);
        if (flags)
            EXPECT_EQ(flags->Flags, std::vector<TestFlag>{TestFlag::SkipSetUp});
        EXPECT_FALSE(GetCustomAttribute<DependencyTest>(method));
        EXPECT_FALSE(GetCustomAttribute<DependencyWeb>(method));
    }
    EXPECT_EQ(buddies, 12);
    // The set-up is the class's one fixture; the support coroutines carry nothing.
    for (const ScriptingMethodRecord* method : ScriptRuntime::PublicMethods(klass))
        if (method->declaringClass == klass && !GetCustomAttribute<Automation>(method))
            EXPECT_EQ(method->name == "SetUp", bool(GetCustomAttribute<Game::SetUp>(method))) << method->name;
    EXPECT_EQ(ScriptRuntime::New<FleetTests>()->maxNameAttempts, 3);
}

class FleetLaunchTest : public ValidationRunWorld
{
};

// The suite's category: the five tests of the main loop and the twelve the buddy run's ending
// records (no buddy, but the class's Ignore comes first).
TEST_F(FleetLaunchTest, ALaunchOfTheSuiteReportsItsSeventeenTestsIgnoredWithTheClassesReason)
{
    const LaunchSeen seen = Launch("fleetsandsquadrons", false);
    ASSERT_TRUE(seen.ended);
    EXPECT_EQ(seen.phase1, std::optional<bool>(true));
    ASSERT_TRUE(seen.results);
    const std::vector<std::string>& ignored = seen.results->ignored.tests;
    EXPECT_EQ(ignored.size(), 17u);
    for (const char* test : {"Fleets_JoinView_CanSearch", "Fleets_CanInvite", "Fleets_Invitee_CanJoin", "Fleets_Restricted_Request_CanAccept"})
        EXPECT_TRUE(Holds(ignored, test)) << test;
    EXPECT_EQ(seen.results->passes.tests, std::vector<std::string>());
    EXPECT_TRUE(seen.results->fails.tests.empty());
    // The five tests of the main loop carry the class's reason in their details.
    EXPECT_EQ(seen.details.at("Fleets_JoinView_CanSearch"), "Ignored: Feature subject to major changes at this time.");
    log->TakeAll(0);
    log->TakeAll(2);
    log->TakeAll(3);
}

// The harness's lifted-ignore setting: it names one class exactly (trimmed); naming the fleet
// suite runs its tests (here without a fleet hub, so the main loop's five fail).
TEST_F(FleetLaunchTest, TheLiftedIgnoreSettingNamesOneClassExactlyAndRunsItsTests)
{
    const auto lift = [this](const std::string& name) {
        Configure(std::string(R"("automation_enabled":"true","environment":"qa",")") + AutomationNames::kLiftedIgnoreKey + "\":\"" + name + "\"");
    };
    for (const auto& [setting, lifted] : std::vector<std::pair<const char*, bool>>{
             {"FleetTests", true}, {" FleetTests ", true}, {"fleettests", false}, {"FleetTestsX", false}, {"TutorialTests", false}, {"", false}})
    {
        lift(setting);
        EXPECT_EQ(IgnoreLiftedFor("FleetTests"), lifted) << "\"" << setting << "\"";
    }
    lift("FleetTests");
    EXPECT_FALSE(IgnoreLiftedFor("")) << "no class";
    EXPECT_FALSE(IgnoreLiftedFor("TutorialTests"));
    lift(" FleetTests ");
    const LaunchSeen seen = Launch("fleetsandsquadrons", false);
    lift("");
    ASSERT_TRUE(seen.ended);
    ASSERT_TRUE(seen.results);
    for (const char* test : {"Fleets_Existing_Open_CanJoinViewAndLeave", "Fleets_JoinView_CanSearch", "Fleets_JoinView_AvailableFleetsShowExpectedDetails",
                             "Fleets_MessageOfTheDay_CanModify", "Fleets_EnrollmentStatus_CanModify"})
    {
        SCOPED_TRACE(test);
        EXPECT_FALSE(Holds(seen.results->ignored.tests, test)) << "run, not ignored";
        EXPECT_TRUE(seen.results->fails.Contains(test)) << "no fleet hub in this world";
        EXPECT_EQ(seen.details.at(test).find("Feature subject to major changes"), std::string::npos) << seen.details.at(test);
    }
    log->TakeAll(0);
    log->TakeAll(2);
    log->TakeAll(3);
    log->TakeAll(4); // the hub's members read without the hub
}
} // namespace
} // namespace GameTests

namespace DriverTests
{
namespace
{
using Game::FleetTests;
using HubPage = Game::FleetHubPanelTestObject;
namespace FleetNames = Game::PageNames::Fleet;

class FleetFlowTest : public PageRig
{
protected:
    void SetUp() override
    {
        PageRig::SetUp();
        host->AddComponent<Game::GameHelperFunctions>(); // the random names
        suite = host->AddComponent<FleetTests>();
        account = GameTests::FileAccount();
        if (!account->character)
            account->character = ScriptRuntime::New<Game::Character>();
        account->character->level = 20;
    }
    void TearDown() override
    {
        suite = nullptr;
        account = nullptr;
        hub = nullptr;
        hud = nullptr;
        PageRig::TearDown();
    }
    // The clicks logged so far, without their times.
    static std::vector<std::string> Clicks()
    {
        std::vector<std::string> clicks;
        for (const std::string& entry : EventLog())
            if (entry.rfind("click:", 0) == 0)
                clicks.push_back(entry.substr(0, entry.find('@')));
        return clicks;
    }
    template <class T>
    static GameObjectRef Of(const Ref<T>& component)
    {
        return component->get_gameObject();
    }
    // A panel on an active object, shown as the UI manager shows an entered panel.
    template <class P>
    Ref<P> ShownPanel(const char* name)
    {
        const Ref<P> panel = Panel<P>(name);
        panel->canvasGroup->set_alpha(1);
        panel->canvasGroup->set_interactable(true);
        panel->canvasGroup->set_blocksRaycasts(true);
        return panel;
    }
    // The hub, with its close buttons.
    void OpenHub()
    {
        hub = ShownPanel<Game::FleetHubPanel>("FleetHubPanel");
        hub->closeBtn = UiButton("HubClose", hub);
        hub->closeBtnAlt = UiButton("HubCloseAlt", hub);
        Of(hub->closeBtnAlt)->SetActive(false);
    }
    void OpenHud()
    {
        hud = ShownPanel<Game::HUD>("HUD");
        hud->btnFleets = UiButton("HudFleets", hud);
        hud->btnMenu = UiButton("HudMenu", hud);
    }
    // The creation form as the hub runs it: the name input (in a row of its own), its availability
    // text and the enrollment selector (its right arrow turns open to closed to restricted). Typing
    // clears the answer; the create button checks the name: "taken" for the first `taken` names,
    // else the fleet is made with the state shown (its name shown, the form gone).
    void CreationForm(int taken)
    {
        const GameObjectRef row = Rect("NameRow", Of(hub));
        const Ref<ReravUveruv::UI::InputField> input = Rect(FleetNames::kFleetCreateNameInput, row)->AddComponent<ReravUveruv::UI::InputField>();
        hub->nameStatusText = Text("NameStatus", hub, "");
        hub->fleetName = Text("FleetNameShown", hub, "");
        hub->createEnrollmentFlipper = Rect("Enrollment", Of(hub))->AddComponent<Game::GenericListLeftRightFlipper>();
        hub->createEnrollmentFlipper->valueLabel = Text("Value", Of(hub->createEnrollmentFlipper), "Open");
        hub->createEnrollmentFlipper->rightButton = UiButton("RightArrow", hub->createEnrollmentFlipper);
        hub->createBtn = UiButton("CreateFleet", hub);
        const ScriptRuntime::WeakRef<Game::FleetHubPanel> weak(hub.Get());
        hub->createEnrollmentFlipper->rightButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
            if (const Ref<Game::FleetHubPanel> panel = weak.Lock())
            {
                const Ref<Game::Text::LumitextUI> shown = panel->createEnrollmentFlipper->valueLabel;
                const std::string now = shown->get_text().ToUTF8();
                shown->set_text(String(now == "Open" ? "Closed" : now == "Closed" ? "Restricted" : "Open"));
            }
        }));
        input->get_onValueChanged()->AddListener(ReravUveruv::KorvoAction<String>::From([this, weak](String value) {
            const Ref<Game::FleetHubPanel> panel = weak.Lock();
            if (!panel || value.IsEmpty())
                return;
            typed.push_back(value.ToUTF8());
            panel->nameStatusText->set_text(String(""));
        }));
        hub->createBtn->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([this, weak, taken] {
            const Ref<Game::FleetHubPanel> panel = weak.Lock();
            if (!panel)
                return;
            ++creates;
            if (int(typed.size()) <= taken)
            {
                panel->nameStatusText->set_text(String("That name is taken"));
                return;
            }
            createdWith = panel->createEnrollmentFlipper->valueLabel->get_text().ToUTF8();
            panel->fleetName->set_text(String(typed.back()));
            Of(panel->createBtn)->SetActive(false);
        }));
    }
    bool Clicked(const std::string& name) const
    {
        const std::vector<std::string> clicks = Clicks();
        return std::find(clicks.begin(), clicks.end(), "click:" + name) != clicks.end();
    }

    Ref<FleetTests> suite;
    Ref<Game::Account> account;
    Ref<Game::FleetHubPanel> hub;
    Ref<Game::HUD> hud;
    std::vector<std::string> typed;
    int creates = 0;
    std::string createdWith;
};

TEST_F(FleetFlowTest, SetUpOpensTheFleetMenuOnlyForACaptainOfLevelNineOrMore)
{
    OpenHud();
    for (const auto& [level, opens] : std::vector<std::pair<int32_t, bool>>{{8, false}, {1, false}, {9, true}, {40, true}})
    {
        SCOPED_TRACE(level);
        EventLog().clear();
        account->character->level = level;
        ASSERT_GE(Run(suite->SetUp()), 0);
        EXPECT_EQ(Clicked("HudFleets"), opens);
    }
    // With the hub shown, it is closed and opened again.
    OpenHub();
    EventLog().clear();
    ASSERT_GE(Run(suite->SetUp()), 0);
    EXPECT_EQ(Clicks(), (std::vector<std::string>{"click:HubClose", "click:HudFleets"}));
}

// The create button is pressed for every free name; the hub's answer decides.
TEST_F(FleetFlowTest, AFreeNameCreatesTheFleetAndThreeTakenNamesMakeTheFourthAttemptFail)
{
    OpenHud();
    OpenHub();
    CreationForm(0);
    ASSERT_GE(Run(suite->CreateFleetOrSquadron(true)), 0);
    ASSERT_EQ(typed.size(), 1u);
    EXPECT_EQ(creates, 1) << "the create button is pressed";
    EXPECT_EQ(createdWith, "Restricted") << "the other device applies to the fleets the suite creates";
    EXPECT_EQ(suite->fleetName, typed[0]);
    EXPECT_EQ(typed[0].size(), 10u);
    EXPECT_TRUE(Failures().empty());

    ReravUveruv::Object::DestroyImmediate(Of(hub));
    OpenHub();
    typed.clear();
    creates = 0;
    CreationForm(3);
    ASSERT_GE(Run(suite->CreateFleetOrSquadron(true)), 0);
    EXPECT_EQ(typed.size(), 4u) << "the fourth name is typed";
    EXPECT_EQ(creates, 3) << "and never tried";
    EXPECT_EQ(Failures(), std::vector<std::string>{"No free fleet name was found."});
    EXPECT_EQ(suite->fleetName, typed.back());

    // Two taken names leave the third attempt free.
    ReravUveruv::Object::DestroyImmediate(Of(hub));
    OpenHub();
    typed.clear();
    creates = 0;
    context->TestInitialize(nullptr);
    Game::Assert::set_IsFailing(false);
    const size_t failures = Failures().size();
    CreationForm(2);
    ASSERT_GE(Run(suite->CreateFleetOrSquadron(true)), 0);
    EXPECT_EQ(typed.size(), 3u);
    EXPECT_EQ(creates, 3);
    EXPECT_EQ(Failures().size(), failures);
    EXPECT_EQ(suite->fleetName, typed.back());
    EXPECT_EQ(hub->fleetName->get_text().ToUTF8(), typed.back());
}

// A squadron: the list module's new-squadron button opens its form; the name is checked, then
// saved; the player's squadron shows it in capitals.
TEST_F(FleetFlowTest, ASquadronIsMadeThroughTheSquadronModulesFormAndItsNameCheck)
{
    OpenHud();
    OpenHub();
    const Ref<Game::FleetSquadModule> squads = Rect("SquadronList", Of(hub))->AddComponent<Game::FleetSquadModule>();
    hub->squadModule = squads;
    squads->newSquadButton = UiButton("NewSquadron", squads);
    squads->squadCreatePopup = Rect(FleetNames::kSquadCreatePopup, Of(hub));
    squads->squadCreatePopup->SetActive(false);
    squads->nameInput = Rect(FleetNames::kSquadNameInput, squads->squadCreatePopup)->AddComponent<ReravUveruv::UI::InputField>();
    squads->checkNameButton = UiButton("CheckNameButton", squads->squadCreatePopup);
    squads->createButton = UiButton("SaveSquadronButton", squads->squadCreatePopup);
    squads->statusText = Text("SquadNameStatus", squads->squadCreatePopup, "");
    const Ref<Game::FleetSquadModuleManage> own = Rect("OwnSquadron", Of(hub))->AddComponent<Game::FleetSquadModuleManage>();
    hub->squadManageModule = own;
    own->nameText = Text("SquadronTitle", own, "");
    int checks = 0;
    const ScriptRuntime::WeakRef<Game::FleetSquadModule> list(squads.Get());
    const ScriptRuntime::WeakRef<Game::FleetSquadModuleManage> mine(own.Get());
    squads->newSquadButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([list] { list.Lock()->squadCreatePopup->SetActive(true); }));
    squads->checkNameButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([list, &checks] {
        list.Lock()->statusText->set_text(String(++checks == 1 ? "squad_name_taken" : "squad_name_available"));
    }));
    squads->createButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([list, mine] {
        std::string name = list.Lock()->nameInput->get_text().ToUTF8();
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::toupper(c)); });
        mine.Lock()->nameText->set_text(String(name));
        list.Lock()->squadCreatePopup->SetActive(false);
    }));
    ASSERT_GE(Run(suite->CreateFleetOrSquadron(false)), 0);
    EXPECT_TRUE(Failures().empty());
    EXPECT_EQ(checks, 2) << "the first name was taken";
    const std::vector<std::string> clicks = Clicks();
    EXPECT_TRUE(Clicked("NewSquadron"));
    EXPECT_EQ(clicks.back(), "click:SaveSquadronButton");
    EXPECT_EQ(std::count(clicks.begin(), clicks.end(), "click:SaveSquadronButton"), 1) << "saved once, with the free name";
    EXPECT_EQ(suite->squadronName, squads->nameInput->get_text().ToUTF8());
}

TEST_F(FleetFlowTest, TheListPollingGivesUpAfterElevenPausesWhenTheHubListsNoFleets)
{
    OpenHud();
    OpenHub();
    const int reopen = Run(suite->CloseAndReOpenFleetMenu());
    ASSERT_GE(reopen, 0);
    const int seconds = Run(suite->Fleets_JoinView_AvailableFleetsShowExpectedDetails());
    EXPECT_EQ(seconds, reopen + 11) << "the menu opened again, then eleven one-second pauses";
    EXPECT_EQ(Failures(), std::vector<std::string>{"The fleet hub offers no fleets to join."});
}

// The seconds from the last logged click of the object to the end of the run.
int SecondsAfterClick(const std::vector<std::string>& log, const std::string& name, int total)
{
    for (auto entry = log.rbegin(); entry != log.rend(); ++entry)
        if (entry->rfind("click:" + name + "@", 0) == 0)
            return total - std::stoi(entry->substr(entry->find('@') + 1));
    return -1;
}

TEST_F(FleetFlowTest, TheInvitationPollingGivesUpAfterThirtyOnePausesWithoutAnAnswer)
{
    OpenHud();
    OpenHub();
    CreationForm(0);
    hub->manageBtn = UiButton("ManageFleet", hub);
    hub->manageInviteBtn = UiButton("InviteMember", hub);
    hub->manageCloseBtn = UiButton("ManageClose", hub);
    hub->inviteCloseBtn = UiButton("InviteClose", hub);
    const GameObjectRef popup = Rect(FleetNames::kInvitePopup, Of(hub));
    Rect(FleetNames::kInviteInput, popup)->AddComponent<ReravUveruv::UI::InputField>();
    Button("SendInviteButton", popup);
    const Ref<Game::Text::LumitextUI> answer = Text("InviteValidationLabel", popup, "Invitation sent");
    Of(answer)->SetActive(false); // the server never answers
    const int total = Run(suite->Fleets_CanInvite());
    EXPECT_EQ(Failures(), std::vector<std::string>{"The invitation was not answered within 30 seconds."});
    EXPECT_EQ(SecondsAfterClick(EventLog(), "SendInviteButton", total), 2 + 31) << "the click's own 2 s, then the pauses";
    EXPECT_FALSE(Clicked("InviteClose"));
}

// Opening the invitation closes the manage popup, as the hub does: the test closes the
// invitation and has no manage popup left to close.
TEST_F(FleetFlowTest, TheInvitationPassesWhenOpeningItClosedTheManagePopup)
{
    OpenHud();
    OpenHub();
    CreationForm(0);
    hub->manageBtn = UiButton("ManageFleet", hub);
    const GameObjectRef manage = Rect("FleetManagePopup", Of(hub));
    hub->manageInviteBtn = UiButton("InviteMember", manage);
    hub->manageCloseBtn = UiButton("ManageClose", manage);
    hub->manageInviteBtn->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([manage] { manage->SetActive(false); }));
    hub->inviteCloseBtn = UiButton("InviteClose", hub);
    const GameObjectRef popup = Rect(FleetNames::kInvitePopup, Of(hub));
    Rect(FleetNames::kInviteInput, Rect("InputHolder", popup))->AddComponent<ReravUveruv::UI::InputField>();
    Button("SendInviteButton", popup);
    Text("InviteValidationLabel", popup, "Invitation sent");
    Run(suite->Fleets_CanInvite());
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_TRUE(Clicked("InviteClose"));
    EXPECT_FALSE(Clicked("ManageClose"));
}

// The hub opens on its promotional page and its list page on the tabs: the application browses
// and shows the search before it types the fleet's name.
TEST_F(FleetFlowTest, TheApplicationBrowsesAndShowsTheSearchBeforeTyping)
{
    OpenHud();
    OpenHub();
    hub->promoPage = Rect("PromoPage", Of(hub));
    hub->browseBtn = UiButton("Browse", hub->promoPage);
    hub->listPage = Rect("ListPage", Of(hub));
    hub->listPage->SetActive(false);
    const Ref<Game::FleetHubSearchableList> list = Rect("FleetSearchList", hub->listPage)->AddComponent<Game::FleetHubSearchableList>();
    hub->searchableList = list;
    list->searchGrpBtn = UiButton("ShowSearch", Of(list));
    list->searchGrp = Rect("SearchGroup", Of(list));
    list->searchGrp->SetActive(false);
    const Ref<ReravUveruv::UI::InputField> input =
        Rect(FleetNames::kFleetSearchInput, Rect("SearchHolder", list->searchGrp))->AddComponent<ReravUveruv::UI::InputField>();
    hub->searchBtn = UiButton("SearchFleets", list->searchGrp);
    const ScriptRuntime::WeakRef<Game::FleetHubPanel> weak(hub.Get());
    hub->browseBtn->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
        if (const Ref<Game::FleetHubPanel> panel = weak.Lock())
        {
            panel->promoPage->SetActive(false);
            panel->listPage->SetActive(true);
        }
    }));
    list->searchGrpBtn->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
        if (const Ref<Game::FleetHubPanel> panel = weak.Lock())
            panel->searchableList->searchGrp->SetActive(true);
    }));
    Run(suite->Fleets_Restricted_CanApply());
    EXPECT_TRUE(Clicked("Browse"));
    EXPECT_TRUE(Clicked("ShowSearch"));
    EXPECT_TRUE(Clicked("SearchFleets")) << "the name was typed into the shown search";
    for (const std::string& failure : Failures())
        EXPECT_EQ(failure.find("FleetSearchInput"), std::string::npos) << failure;
}

// The hub opens on its promotional page: the join test browses the open fleets, joins the one
// listed and confirms, sees the fleet view, then leaves back to the join view.
TEST_F(FleetFlowTest, TheJoinBrowsesTheOpenFleetsJoinsOneConfirmsAndLeaves)
{
    OpenHud();
    OpenHub();
    hub->fleetHubIntroContainer = Rect("Intro", Of(hub));
    hub->promoPage = Rect("PromoPage", hub->fleetHubIntroContainer);
    hub->browseBtn = UiButton("Browse", hub->promoPage);
    hub->listPage = Rect("ListPage", hub->fleetHubIntroContainer);
    hub->listPage->SetActive(false);
    const GameObjectRef row = Rect("FleetListBoxVanguard", hub->listPage);
    const Ref<Game::FleetHubListBoxPrefab> entry = row->AddComponent<Game::FleetHubListBoxPrefab>();
    entry->joinButton = UiButton("JoinVanguard", row);
    entry->joinLabel = Text("JoinLabel", row, FleetNames::kJoinLabel);
    hub->fleetHubActivityContainer = Rect("FleetView", Of(hub));
    hub->fleetHubActivityContainer->SetActive(false);
    hub->motdLabel = Text("Motd", hub->fleetHubActivityContainer, "");
    hub->manageBtn = UiButton("ManageFleet", hub->fleetHubActivityContainer);
    hub->leaveBtn = UiButton("LeaveFleet", hub->fleetHubActivityContainer);
    const Ref<Game::ConfirmationPopupPanel> popup = ShownPanel<Game::ConfirmationPopupPanel>("ConfirmationPopupPanel");
    popup->standardLayout = ScriptRuntime::New<Game::PopupConfirm>();
    popup->standardLayout->confirmButton = UiButton("Confirm", popup);
    // The browse shows the list, a join waits for the popup's confirmation, the leave is at once.
    const ScriptRuntime::WeakRef<Game::FleetHubPanel> weak(hub.Get());
    bool pending = false;
    const auto joined = [weak](bool in) {
        weak.Lock()->fleetHubIntroContainer->SetActive(!in);
        weak.Lock()->fleetHubActivityContainer->SetActive(in);
    };
    hub->browseBtn->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
        weak.Lock()->promoPage->SetActive(false);
        weak.Lock()->listPage->SetActive(true);
    }));
    entry->joinButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([&pending] { pending = true; }));
    popup->standardLayout->confirmButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([joined, &pending] {
        if (pending)
            joined(true);
        pending = false;
    }));
    hub->leaveBtn->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([joined] { joined(false); }));
    Run(suite->Fleets_Existing_Open_CanJoinViewAndLeave());
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    std::vector<std::string> order;
    for (const std::string& click : Clicks())
        if (click != "click:HudFleets" && click != "click:HubClose")
            order.push_back(click.substr(6));
    order.resize(std::min<size_t>(order.size(), 5));
    EXPECT_EQ(order, (std::vector<std::string>{"Browse", "JoinVanguard", "Confirm", "ManageFleet", "LeaveFleet"}));
}

// The squadron's invitation: the first fleet member is already in (the notice's big button
// dismisses it), the last is invited; opening the fleet members to add closed the manage popup, so
// only the add-member popup is closed after the invitation is confirmed.
TEST_F(FleetFlowTest, TheSquadronInvitationPassesWhenOpeningTheListClosedTheManagePopup)
{
    OpenHud();
    OpenHub();
    const Ref<Game::FleetSquadModule> squads = Rect("SquadronList", Of(hub))->AddComponent<Game::FleetSquadModule>();
    hub->squadModule = squads;
    squads->newSquadButton = UiButton("NewSquadron", squads);
    const GameObjectRef form = Rect(FleetNames::kSquadCreatePopup, Of(hub));
    Rect(FleetNames::kSquadNameInput, Rect("NameHolder", form))->AddComponent<ReravUveruv::UI::InputField>();
    Button("CheckNameButton", form);
    const GameObjectRef save = Button("SaveSquadronButton", form);
    squads->statusText = Text("SquadNameStatus", form, "");
    const Ref<Game::FleetSquadModuleManage> own = Rect("OwnSquadron", Of(hub))->AddComponent<Game::FleetSquadModuleManage>();
    hub->squadManageModule = own;
    own->nameText = Text("SquadronTitle", own, "");
    own->manageButton = UiButton("ManageSquadron", own);
    const GameObjectRef manage = Rect(FleetNames::kSquadManagePopup, Of(hub));
    const GameObjectRef invite = Button(FleetNames::kSquadInvite, manage);
    Button("ClosePopupManage", manage);
    const GameObjectRef members = Rect(FleetNames::kAddMemberPopup, Of(hub));
    const GameObjectRef first = Button("InviteOptionJan", members);
    const GameObjectRef last = Button("InviteOptionTavi", members);
    Button("ClosePopupAddMember", members);
    const Ref<Game::ConfirmationPopupPanel> popup = ShownPanel<Game::ConfirmationPopupPanel>("ConfirmationPopupPanel");
    popup->messageText = Text("Message", popup, "");
    popup->bigLayout = ScriptRuntime::New<Game::PopupConfirm>();
    popup->bigLayout->confirmButton = UiButton("NoticeOk", popup);
    const Ref<Game::Text::LumitextUI> message = popup->messageText;
    for (const auto& [option, answer] : {std::pair{first, "That captain is already in a squadron."}, std::pair{last, "Invitation sent."}})
        option->GetComponent<ReravUveruv::UI::Button>()->get_onClick()->AddListener(
            ReravUveruv::KorvoAction<>::From([message, text = answer] { message->set_text(String(text)); }));
    const ScriptRuntime::WeakRef<Game::FleetSquadModuleManage> mine(own.Get());
    save->GetComponent<ReravUveruv::UI::Button>()->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([mine, form] {
        mine.Lock()->nameText->set_text(String(form->GetComponentInChildren<ReravUveruv::UI::InputField>(true)->get_text()));
        form->SetActive(false);
    }));
    invite->GetComponent<ReravUveruv::UI::Button>()->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([manage] { manage->SetActive(false); }));
    Run(suite->Fleets_Squad_CanCreateAndInvite());
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    const std::vector<std::string> clicks = Clicks();
    const auto at = [&clicks](const char* name) { return std::find(clicks.begin(), clicks.end(), std::string("click:") + name) - clicks.begin(); };
    EXPECT_LT(at("InviteOptionJan"), at("NoticeOk"));
    EXPECT_LT(at("NoticeOk"), at("InviteOptionTavi"));
    EXPECT_LT(at("InviteOptionTavi"), at("ClosePopupAddMember"));
    EXPECT_EQ(at("ClosePopupAddMember"), std::ptrdiff_t(clicks.size()) - 1);
    EXPECT_FALSE(Clicked("ClosePopupManage"));
}

// The join from the hub's squadron list: confirmed, it passes once the hub shows the player's
// squadron (no second confirmation comes), and fails while it shows none.
TEST_F(FleetFlowTest, TheJoinFromTheSquadronListPassesOnceTheHubShowsThePlayersSquadron)
{
    for (const bool joins : {true, false})
    {
        SCOPED_TRACE(joins);
        OpenHud();
        OpenHub();
        const Ref<Game::FleetSquadModule> squads = Rect("SquadronList", Of(hub))->AddComponent<Game::FleetSquadModule>();
        hub->squadModule = squads;
        squads->listParent = Rect("Rows", Of(squads))->get_transform();
        const Ref<Game::FleetHubSquadronListPrefab> row =
            Rect("SquadronListBox", squads->listParent->get_gameObject())->AddComponent<Game::FleetHubSquadronListPrefab>();
        row->joinButton = UiButton("JoinSquadron", row);
        const Ref<Game::FleetSquadModuleManage> own = Rect("OwnSquadron", Of(hub))->AddComponent<Game::FleetSquadModuleManage>();
        hub->squadManageModule = own;
        own->nameText = Text("SquadronTitle", own, "");
        const Ref<Game::ConfirmationPopupPanel> popup = ShownPanel<Game::ConfirmationPopupPanel>("ConfirmationPopupPanel");
        popup->messageText = Text("Message", popup, "Join the squadron ALPHA?");
        popup->standardLayout = ScriptRuntime::New<Game::PopupConfirm>();
        popup->standardLayout->confirmButton = UiButton("Confirm", popup);
        const ScriptRuntime::WeakRef<Game::FleetSquadModuleManage> mine(own.Get());
        popup->standardLayout->confirmButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([mine, joins] {
            if (joins)
                mine.Lock()->nameText->set_text(String("ALPHA"));
        }));
        const size_t before = Failures().size();
        Run(suite->Fleets_Squadron_Invitee_CanJoin_FromSquadronTab());
        EXPECT_TRUE(Clicked("JoinSquadron"));
        EXPECT_EQ(Failures().size() - before, joins ? 0u : 1u);
        ReravUveruv::Object::DestroyImmediate(Of(popup));
        ReravUveruv::Object::DestroyImmediate(Of(hub));
        ReravUveruv::Object::DestroyImmediate(Of(hud));
        context->TestInitialize(nullptr);
        Game::Assert::set_IsFailing(false);
        EventLog().clear();
    }
}

TEST_F(FleetFlowTest, TheMemberPollingGivesUpAfterSixteenPausesWhileTheSquadronKeepsTwoMembers)
{
    OpenHud();
    OpenHub();
    const GameObjectRef list = Rect("Squadron", Of(hub));
    for (const char* name : {"FleetListMembersAda", "FleetListMembersBo"})
        Button("DismissButton", Button(name, list));
    const Ref<Game::ConfirmationPopupPanel> popup = ShownPanel<Game::ConfirmationPopupPanel>("ConfirmationPopupPanel");
    popup->standardLayout = ScriptRuntime::New<Game::PopupConfirm>();
    popup->standardLayout->confirmButton = UiButton("Confirm", popup);
    const int total = Run(suite->Fleets_Squadron_CanKickMember());
    EXPECT_EQ(Failures(), std::vector<std::string>{"The squadron still had 2 members after 15 seconds."});
    EXPECT_EQ(SecondsAfterClick(EventLog(), "Confirm", total), 2 + 16) << "the click's own 2 s, then the pauses";
    EXPECT_TRUE(Clicked("FleetListMembersBo")) << "the last member first";
}

TEST_F(FleetFlowTest, AnInvitationIsAcceptedFromTheMailEntryWithItsLabel)
{
    OpenHud();
    const Ref<Game::MenuPanel> menu = ShownPanel<Game::MenuPanel>("MenuPanel");
    menu->btnMail = UiButton("MenuMail", menu);
    const Ref<Game::MailPanel> mail = ShownPanel<Game::MailPanel>("MailPanel");
    mail->primaryButton = UiButton("MailConfirm", mail);
    mail->closeButton = UiButton("MailClose", mail);
    for (const char* label : {"Crew Delivery", "Fleet Invitation"})
    {
        const GameObjectRef entry = Button((std::string(Game::PageNames::kMailEntry) + label).c_str(), Of(mail));
        Text(Game::PageNames::kMailLabel, entry, label);
    }
    ASSERT_GE(Run(suite->AcceptInviteFromMail("Fleet Invitation")), 0);
    EXPECT_TRUE(Failures().empty());
    const std::vector<std::string> clicks = Clicks();
    EXPECT_EQ(clicks, (std::vector<std::string>{"click:HudMenu", "click:MenuMail", "click:MailItemFleet Invitation", "click:MailConfirm",
                                                "click:MailClose"}));
}

// The invitee is the member with the second device's player id; its captain name is the
// framework's fixed text, which no member of the fleet shows.
TEST_F(FleetFlowTest, TheInviteeIsTheFleetMemberWithTheSecondDevicesPlayerId)
{
    OpenHub();
    const GameObjectRef list = Rect("Members", Of(hub));
    for (const auto& [name, id] : std::vector<std::pair<const char*, int64_t>>{{"Jan", 42}, {"Tavi", 43}})
    {
        const Ref<Game::FleetHubListMembersPrefab> member = Rect("FleetListMembers", list)->AddComponent<Game::FleetHubListMembersPrefab>();
        member->nameText = Text("MemberName", Of(member), name);
        member->memberId = id;
    }
    for (const auto& [details, failure] : std::vector<std::pair<const char*, const char*>>{
             {"id=43|captain=Automation Captain", ""},
             {"id=44|captain=Automation Captain", "The fleet lists no member with the player id 44 (captain \"Automation Captain\")."},
             {"captain=Tavi", "The fleet lists no member with the player id  (captain \"Tavi\")."}})
    {
        SCOPED_TRACE(details);
        Game::BuddyHandler::Shared().SecondaryBuddyDetails.clear();
        Game::BuddyHandler::SetCurrentBuddySecondaryRequiredDetails(details);
        context->TestInitialize(nullptr);
        Game::Assert::set_IsFailing(false);
        const size_t before = Failures().size();
        ASSERT_GE(Run(suite->Fleets_Invitee_CanBeModified()), 0);
        const std::vector<std::string> now = Failures();
        ASSERT_EQ(now.size(), before + (*failure ? 1 : 0));
        if (*failure)
            EXPECT_EQ(now.back(), failure);
    }
    Game::BuddyHandler::Shared().SecondaryBuddyDetails.clear();
}

// Leaving ends on the hub's fleetless view: shown after the leave, the flow passes; a fleet that
// stays joined fails it.
TEST_F(FleetFlowTest, LeavingTheFleetPassesOnlyWhenTheHubShowsTheFleetlessView)
{
    OpenHud();
    OpenHub();
    hub->manageBtn = UiButton("ManageFleet", hub);
    hub->leaveBtn = UiButton("LeaveFleet", hub);
    hub->fleetHubIntroContainer = Rect("FleetlessView", Of(hub));
    for (const bool leaves : {true, false})
    {
        SCOPED_TRACE(leaves);
        context->TestInitialize(nullptr);
        Game::Assert::set_IsFailing(false);
        const size_t failures = Failures().size();
        hub->fleetHubIntroContainer->SetActive(false);
        hub->leaveBtn->get_onClick()->RemoveAllListeners();
        if (leaves)
            hub->leaveBtn->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([this] { hub->fleetHubIntroContainer->SetActive(true); }));
        ASSERT_GE(Run(suite->LeaveCurrentFleet()), 0);
        EXPECT_TRUE(Clicked("LeaveFleet"));
        const std::vector<std::string> now = Failures();
        if (leaves)
            EXPECT_EQ(now.size(), failures);
        else
        {
            ASSERT_EQ(now.size(), failures + 1);
            EXPECT_EQ(now.back(), "The fleet hub does not show the view of a player without a fleet.");
        }
    }
}

TEST_F(FleetFlowTest, TheBuddyCommandAddsTheSuiteAndLeavesTheFleetEachTimeItIsAsked)
{
    ASSERT_TRUE(dynamic_cast<Game::PageObjectPages*>(&Game::GamePages::Current()));
    ReravUveruv::Object::DestroyImmediate(suite);
    OpenHud();
    OpenHub();
    // The join/create view shows while the player is in no fleet; its search button only on the
    // view's list page, never shown here.
    hub->fleetHubIntroContainer = Rect("FleetlessView", Of(hub));
    hub->listPage = Rect("ListPage", hub->fleetHubIntroContainer);
    hub->listPage->SetActive(false);
    hub->searchBtn = UiButton("SearchFleets", hub->listPage);
    hub->manageBtn = UiButton("ManageFleet", hub);
    hub->leaveBtn = UiButton("LeaveFleet", hub);
    int left = 0;
    hub->leaveBtn->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([this, &left] {
        ++left;
        hub->fleetHubIntroContainer->SetActive(true);
    }));
    const Ref<Game::BuddyCommands> commands = host->GetComponent<Game::BuddyCommands>() ? host->GetComponent<Game::BuddyCommands>()
                                                                                           : host->AddComponent<Game::BuddyCommands>();
    Game::BuddyHandler::Shared().BuddyCommandFailure.clear();
    for (int request = 1; request <= 2; ++request)
    {
        SCOPED_TRACE(request);
        hub->fleetHubIntroContainer->SetActive(false);
        EventLog().clear();
        ASSERT_GE(Run(commands->HandleCommand(std::vector<std::string>{Game::Protocol::Automation::kLeaveAnyEnrolledFleet})), 0);
        EXPECT_EQ(left, request);
        EXPECT_TRUE(host->GetComponent<FleetTests>()) << "the suite's component is added for its flows";
        EXPECT_EQ(Game::BuddyHandler::Shared().BuddyCommandFailure, "");
        EXPECT_TRUE(Clicked("ManageFleet"));
        EXPECT_TRUE(Clicked("LeaveFleet"));
        EXPECT_EQ(Clicks().back(), "click:HubClose");
    }
    const auto suites = host->GetComponents(ReravUveruv::SystemTypeOf<FleetTests>());
    EXPECT_EQ(suites ? suites->GetLength() : 0, 1u) << "one component, reused";

    // A player in no fleet is left alone, though the search button is not shown.
    EventLog().clear();
    ASSERT_GE(Run(commands->HandleCommand(std::vector<std::string>{Game::Protocol::Automation::kLeaveAnyEnrolledFleet})), 0);
    EXPECT_EQ(left, 2);
    EXPECT_FALSE(Clicked("ManageFleet"));
    EXPECT_EQ(Game::BuddyHandler::Shared().BuddyCommandFailure, "");

    // A fleet that cannot be left is reported.
    hub->fleetHubIntroContainer->SetActive(false);
    hub->leaveBtn->get_onClick()->RemoveAllListeners();
    ASSERT_GE(Run(commands->HandleCommand(std::vector<std::string>{Game::Protocol::Automation::kLeaveAnyEnrolledFleet})), 0);
    EXPECT_EQ(Game::BuddyHandler::Shared().BuddyCommandFailure, Game::Protocol::Automation::kLeaveAnyEnrolledFleet);
    Game::BuddyHandler::Shared().BuddyCommandFailure.clear();
}
} // namespace
} // namespace DriverTests
