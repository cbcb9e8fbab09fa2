#include "game/automation/suites/FleetTests.h"

#include "game/automation/driver/AutomationExtensions.h"
#include "game/automation/driver/DriverDetail.h"
#include "game/automation/driver/TestAccess.h"
#include "game/automation/framework/Assert.h"
#include "game/automation/framework/BuddyHandler.h"
#include "game/automation/framework/TestAttributes.h"
#include "game/automation/game/GameMaster.h"
#include "game/automation/game/GameSideDetail.h"
#include "game/automation/pages/CommonPages.h"
#include "game/automation/pages/FleetPages.h"
#include "game/automation/pages/PageObjectPages.h"
#include "game/automation/pages/PageReads.h"
#include "game/automation/suites/SuiteSteps.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/AutomationProtocol.h"
#include "game/features/fleets/FleetHubLists.h"
#include "game/features/fleets/FleetHubPanel.h"
#include "game/features/fleets/FleetMemberModule.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

namespace Game
{
using DriverDetail::Alive;
using GameSideDetail::Format;
using GameSideDetail::Lowered;
using GameSideDetail::TheDriver;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using Hub = FleetHubPanelTestObject;
using ButtonRef = Pages::ButtonRef;
using ComponentRef = Pages::ComponentRef;
using GameObjectRef = Pages::GameObjectRef;
using IEnumeratorRef = ScriptRuntime::IEnumeratorRef;
namespace FleetTexts = FleetTestTexts;
using FleetTexts::kApplicationSentMarker;
using FleetTexts::kEnrollmentStates;
using FleetTexts::kInviteSentMarker;
using FleetTexts::kTakenMarker;
using FleetTexts::kTargetEnrollment;

namespace
{
constexpr float kClickTimeout = 20;
constexpr char kFleetLabel[] = "fleet";
constexpr char kSquadronLabel[] = "squadron";
constexpr char kRefusalMarker[] = "already";
constexpr char kInvitationMarker[] = "invit";
constexpr char kJoinMarker[] = "join";
constexpr char kDisbandMarker[] = "disband";
constexpr char kFleetInviteMail[] = "Fleet Invitation";
constexpr char kSquadronInviteMail[] = "Squadron Invitation";
constexpr char kJoinRequestMail[] = "Fleet Join Request";
// The children every join option shows: its name, its member count and its action.
constexpr char kOptionName[] = "FleetName";
constexpr char kOptionCount[] = "MemberCount";
constexpr char kOptionAction[] = "Join";
constexpr char kMailEntries[] = "MailEntries";
constexpr char kFleetRows[] = "ActiveRows";
// How often the create selector's arrow is pressed at most while looking for the target state.
constexpr int32_t kMaxEnrollmentPresses = 10;

constexpr char kNoFreeName[] = "No free {0} name was found.";
constexpr char kCreateTimedOut[] = "The {0} was not created within 30 seconds.";
constexpr char kNameShown[] = "The {0} name shows \"{1}\", expected \"{2}\".";
constexpr char kNoFleetsOffered[] = "The fleet hub offers no fleets to join.";
constexpr char kSearchFailed[] = "The fleet search did not find the fleet searched for.";
constexpr char kNoSearchableName[] = "No fleet with a searchable name was found.";
constexpr char kOptionNameMissing[] = "A join option shows no fleet name.";
constexpr char kOptionPartMissing[] = "The join option of the fleet \"{0}\" lacks its {1}.";
constexpr char kMotdNotSaved[] = "The message of the day does not show \"{0}\" for the fleet \"{1}\".";
constexpr char kMotdNotExact[] = "The message of the day is not exactly \"{0}\".";
constexpr char kStatusUnexpected[] = "The enrollment status \"{0}\" is not among those left: {1}.";
constexpr char kStatusesLeft[] = "The enrollment status shows \"{0}\", and these were never shown: {1}.";
constexpr char kInviteTimedOut[] = "The invitation was not answered within 30 seconds.";
constexpr char kInviteNotSent[] = "The invitation was not sent: \"{0}\".";
constexpr char kFleetNotJoined[] = "The fleet shows \"{0}\", expected the fleet \"{1}\".";
constexpr char kMemberCount[] = "The fleet has {0} members, expected 2.";
constexpr char kMemberListShort[] = "The fleet's member list has fewer than 2 entries.";
constexpr char kMemberIdMissing[] = "The fleet lists no member with the player id {0} (captain \"{1}\").";
constexpr char kNoInviteOptions[] = "The squadron offers no one to invite.";
constexpr char kSquadInviteNotSent[] = "The squadron invitation was not confirmed: \"{0}\".";
constexpr char kSquadronListEmpty[] = "The squadron list shows no squadron to join.";
constexpr char kJoinNotAsked[] = "The squadron join was not confirmed: \"{0}\".";
constexpr char kJoinNotDone[] = "The squadron was not joined: \"{0}\".";
constexpr char kSquadCount[] = "The squadron has {0} members, expected 2.";
constexpr char kKickTimedOut[] = "The squadron still had 2 members after 15 seconds.";
constexpr char kDisbandNotAsked[] = "The squadron disbanding was not confirmed: \"{0}\".";
constexpr char kSquadronsLeft[] = "The squadron list still shows a squadron after the disbanding.";
constexpr char kApplicationNotSent[] = "The application was not sent: \"{0}\".";
constexpr char kNoMail[] = "The mailbox shows no mail.";
constexpr char kFleetlessView[] = "The fleet hub does not show the view of a player without a fleet.";
constexpr char kMotdHidden[] = "The message of the day is not shown after joining.";
constexpr char kManageHidden[] = "The fleet manage button is not shown after joining.";
constexpr char kEnrollmentNotFound[] = "The fleet selector never showed the enrollment state \"{0}\".";

bool Usable(const ComponentRef& control) { return Driver::IsActiveVisibleAndInteractable(control); }
bool Usable(const GameObjectRef& control) { return Driver::IsActiveVisibleAndInteractable(control); }

// The member of a page, or null while its panel is not open.
template <class Page, class F>
auto IfOpen(F read) -> decltype(read())
{
    return Page::get_primary() ? read() : decltype(read())();
}

ButtonRef HudFleets() { return IfOpen<HUDTestObject>([] { return HUDTestObject::get_button_fleets(); }); }
ButtonRef HubClose() { return IfOpen<Hub>([] { return Hub::get_button_closeFleets(); }); }
ButtonRef SmallConfirm() { return IfOpen<ConfirmationPopupPanelTestObject>([] { return ConfirmationPopupPanelTestObject::get_button_small_confirm(); }); }
std::string ConfirmText()
{
    return IfOpen<ConfirmationPopupPanelTestObject>([] { return ConfirmationPopupPanelTestObject::get_text_confirmText(); }).ToUTF8();
}
// The fleetless view, while the hub is open.
GameObjectRef FleetlessView() { return IfOpen<Hub>([] { return Hub::get_obj_fleetlessView(); }); }
bool NoJoinOptions() { return IfOpen<Hub>([] { return Hub::get_objs_all_fleetJoinOptions(); }).empty(); }
size_t JoinButtons() { return IfOpen<Hub>([] { return Hub::get_buttons_fleetJoin(); }).size(); }

// The join face opens on its promotional page while the player holds no invitation, and its list
// page on its tabs: the join-view steps browse the open fleets, then show the search group. Null
// when already there (or the hub is closed).
ButtonRef BrowseFleets()
{
    const Ref<FleetHubPanel> hub = Hub::get_primary();
    return Alive(hub.Get()) && Usable(ComponentRef(hub->browseBtn)) ? hub->browseBtn : ButtonRef();
}
ButtonRef ShowFleetSearch()
{
    const Ref<FleetHubPanel> hub = Hub::get_primary();
    const Ref<FleetHubSearchableList> list = Alive(hub.Get()) ? hub->searchableList : nullptr;
    return Alive(list.Get()) && !Usable(ComponentRef(Hub::get_input_fleetSearch())) ? list->searchGrpBtn : ButtonRef();
}

std::string TextShown(const Pages::LabelRef& label) { return Pages::TextOf(label).ToUTF8(); }
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

String Describe(const char* what) { return String(std::string("the ") + what); }

// Assert's checks are static; the call site is the suite's line. The condition, for the flow to
// end on a failed check.
bool Verify(bool condition, const std::string& message, CallSite site = CallSite::current())
{
    Assert::IsTrue(condition, message, FailureContext::Unspecified, {}, site);
    return condition;
}

int32_t CaptainLevel()
{
    const Ref<Account> account = Account::get_Instance();
    return account && account->character ? account->character->level : 0;
}

std::string RandomTitle() { return Pages::Live(Q::get_help<HelperFunctions>()).RandomTitleString(10, true); }

bool Excluded(const std::string& name)
{
    return Contains(name, PageNames::Fleet::kExcludedName) || Contains(name, PageNames::Fleet::kExcludedNameOther);
}

// The pages of the game with the suite's two flows for the buddy command, run from the suite's
// component on the host object (added when it has none).
class FleetSuitePages final : public PageObjectPages
{
public:
    IEnumeratorRef FleetTests_CloseAndReOpenFleetMenu(GameObjectRef host) override { return Suite(host)->CloseAndReOpenFleetMenu(); }
    IEnumeratorRef FleetTests_LeaveCurrentFleet(GameObjectRef host) override { return Suite(host)->LeaveCurrentFleet(); }

private:
    static Ref<FleetTests> Suite(const GameObjectRef& host)
    {
        if (const Ref<FleetTests> present = Pages::Live(host).GetComponent<FleetTests>())
            return present;
        return host->AddComponent<FleetTests>();
    }
};
}

// [SECTION] Support
KORVO_COROUTINE IEnumeratorRef FleetTests::SetUp()
{
    if (CaptainLevel() < FleetTexts::kFleetLevel)
        co_return;
    if (Usable(ComponentRef(Hub::get_primary())))
    {
        KORVO_AWAIT(CloseAndReOpenFleetMenu());
    }
    else
    {
        KORVO_AWAIT(OpenFleetMenuIfNotAlreadyOpen());
    }
}

KORVO_COROUTINE IEnumeratorRef FleetTests::OpenFleetMenuIfNotAlreadyOpen()
{
    KORVO_AWAIT(TheDriver()->TryClick(HudFleets(), 2));
}

KORVO_COROUTINE IEnumeratorRef FleetTests::CloseAndReOpenFleetMenu()
{
    KORVO_AWAIT(TheDriver()->TryClick(HubClose(), 2));
    if (!Alive(this))
        co_return;
    KORVO_AWAIT(TheDriver()->TryClick(HudFleets(), 2));
}

KORVO_COROUTINE IEnumeratorRef FleetTests::LeaveCurrentFleet()
{
    KORVO_AWAIT(OpenFleetMenuIfNotAlreadyOpen());
    if (!Alive(this))
        co_return;
    KORVO_AWAIT(TheDriver()->Click(IfOpen<Hub>([] { return Hub::get_button_fleetManage(); }), Describe("fleet manage button"), kClickTimeout));
    if (!Alive(this))
        co_return;
    const ButtonRef leave = IfOpen<Hub>([] { return Hub::get_button_leaveFleet(); });
    if (Usable(ComponentRef(leave)))
    {
        KORVO_AWAIT(TheDriver()->Click(leave, Describe("leave fleet button"), kClickTimeout));
        if (!Alive(this))
            co_return;
        KORVO_AWAIT(TheDriver()->WaitRealTime(1));
    }
    for (int pass = 0; pass < 2 && Alive(this); ++pass)
        KORVO_AWAIT(TheDriver()->TryClick(SmallConfirm(), 2));
    if (!Alive(this))
        co_return;
    KORVO_AWAIT(TheDriver()->WaitRealTime(2));
    Assert::IsActiveVisibleAndInteractable(FleetlessView(), kFleetlessView);
}

KORVO_COROUTINE IEnumeratorRef FleetTests::AcceptInviteFromMail(std::string mailItemName)
{
    KORVO_AWAIT(TheDriver()->TryClick(IfOpen<HUDTestObject>([] { return HUDTestObject::get_button_menu(); }), 5));
    KORVO_AWAIT(TheDriver()->TryClick(IfOpen<MenuPanelTestObject>([] { return MenuPanelTestObject::get_button_mail(); }), 5));
    KORVO_AWAIT(TheDriver()->WaitForCondition(ReravUveruv::SystemTypeOf<MailPanelTestObject>(), String(kMailEntries), Condition::HasItems,
                                                   String(kNoMail), 20, false));
    if (!Alive(this) || Assert::get_IsFailing())
        co_return;
    const GameObjectRef entry = IfOpen<MailPanelTestObject>([&] { return MailPanelTestObject::button_mailItem(String(mailItemName)); });
    KORVO_AWAIT(TheDriver()->Click(entry, String(Format("the mail \"{0}\"", {mailItemName})), kClickTimeout));
    if (!Alive(this) || Assert::get_IsFailing())
        co_return;
    KORVO_AWAIT(TheDriver()->Click(IfOpen<MailPanelTestObject>([] { return MailPanelTestObject::get_button_confirmButton(); }),
                                        Describe("mail confirm button"), kClickTimeout));
    if (!Alive(this) || Assert::get_IsFailing())
        co_return;
    KORVO_AWAIT(TheDriver()->Click(IfOpen<MailPanelTestObject>([] { return MailPanelTestObject::get_button_close(); }),
                                        Describe("mail close button"), kClickTimeout));
}

KORVO_COROUTINE IEnumeratorRef FleetTests::CreateFleetOrSquadron(bool createFleet)
{
    int32_t attempts = 0;
    const char* kind = createFleet ? kFleetLabel : kSquadronLabel;
    std::string name;
    const auto nameTaken = [createFleet] {
        return Contains(Lowered(TextShown(createFleet ? Hub::get_gui_fleetNameAvailable() : Hub::get_gui_squadNameAvailable())), kTakenMarker);
    };
    while (true)
    {
        name = RandomTitle();
        (createFleet ? fleetName : squadronName) = name;
        if (!createFleet)
        {
            KORVO_AWAIT(TheDriver()->Click(Hub::get_button_createSquadron(), Describe("create squadron button"), kClickTimeout));
            if (!Alive(this) || Assert::get_IsFailing())
                co_return;
        }
        KORVO_AWAIT(TheDriver()->SendKeys(createFleet ? Hub::get_input_fleetCreateName() : Hub::get_input_squadCreateName(), String(name)));
        if (!Alive(this) || Assert::get_IsFailing())
            co_return;
        // The squadron form answers its check button; the hub checks a fleet's name as it creates.
        if (!createFleet)
        {
            KORVO_AWAIT(TheDriver()->Click(Hub::get_button_checkSquadNameAvailability(), Describe("squadron name check button"), kClickTimeout));
            if (!Alive(this) || Assert::get_IsFailing())
                co_return;
        }
        bool taken = nameTaken();
        if (createFleet && !taken)
        {
            int32_t presses = 0;
            while (Lowered(TextShown(Hub::get_gui_fleetEnrollmentStateText())) != kTargetEnrollment)
            {
                if (presses++ == kMaxEnrollmentPresses)
                {
                    Assert::Fail(Format(kEnrollmentNotFound, {kTargetEnrollment}));
                    co_return;
                }
                KORVO_AWAIT(TheDriver()->Click(Hub::get_button_fleetEnrollmentState_rightOptionArrow(), Describe("enrollment state arrow"),
                                                    kClickTimeout));
                if (!Alive(this) || Assert::get_IsFailing())
                    co_return;
            }
        }
        const int32_t before = attempts++;
        if (before >= maxNameAttempts)
        {
            Assert::Fail(Format(kNoFreeName, {kind}));
            co_return;
        }
        if (taken)
            continue;
        KORVO_AWAIT(TheDriver()->Click(createFleet ? Hub::get_button_createFleet() : Hub::get_button_saveNewSquad(),
                                            Describe(createFleet ? "create fleet button" : "save squadron button"), kClickTimeout));
        if (!Alive(this) || Assert::get_IsFailing())
            co_return;
        taken = createFleet && nameTaken();
        if (!taken)
            break;
    }
    int32_t timer = 0;
    while (Usable(createFleet ? Hub::get_button_createFleet() : Hub::get_button_saveNewSquad()) && timer <= 30)
    {
        KORVO_AWAIT(TheDriver()->WaitRealTime(1));
        if (!Alive(this))
            co_return;
        ++timer;
    }
    if (timer > 30)
    {
        Assert::Fail(Format(kCreateTimedOut, {kind}));
        co_return;
    }
    const std::string shown = TextShown(createFleet ? Hub::get_gui_fleetName() : Hub::get_gui_squadronName());
    // The game shows a squadron's name in capitals.
    Verify(createFleet ? shown == name : Lowered(shown) == Lowered(name), Format(kNameShown, {kind, shown, name}));
}

// Pauses while the squadron lists 2 or more members, 16 pauses at most.
KORVO_COROUTINE IEnumeratorRef FleetTests::PollSquadronMembers()
{
    int32_t counter = 0;
    while (Hub::get_obj_squadMembers().size() >= 2 && counter <= 15)
    {
        KORVO_AWAIT(TheDriver()->WaitRealTime(1));
        if (!Alive(this))
            co_return;
        ++counter;
    }
    if (counter > 15)
        Assert::Fail(kKickTimedOut);
}

// [SECTION] Tests
KORVO_COROUTINE IEnumeratorRef FleetTests::Fleets_Existing_Open_CanJoinViewAndLeave()
{
    KORVO_AWAIT(TheDriver()->TryClick(HubClose(), 2));
    KORVO_AWAIT(TheDriver()->TryClick(HudFleets(), 2));
    // The hub's join control: one of the open fleets' join buttons, at random, once browsing.
    KORVO_AWAIT(TheDriver()->TryClick(BrowseFleets(), 2));
    for (int32_t counter = 0; Alive(this) && JoinButtons() == 0 && counter <= 10; ++counter)
        KORVO_AWAIT(TheDriver()->WaitRealTime(1));
    if (!Alive(this))
        co_return;
    KORVO_AWAIT(TheDriver()->Click(AutomationExtensions::Random(IfOpen<Hub>([] { return Hub::get_buttons_fleetJoin(); })),
                                        Describe("join fleet button"), kClickTimeout));
    if (!Alive(this) || Assert::get_IsFailing())
        co_return;
    for (int32_t counter = 0; Alive(this) && !Usable(ComponentRef(SmallConfirm())) && counter < 5; ++counter)
        KORVO_AWAIT(TheDriver()->WaitRealTime(1));
    if (!Alive(this))
        co_return;
    KORVO_AWAIT(TheDriver()->Click(SmallConfirm(), Describe("join confirm button"), kClickTimeout));
    if (!Alive(this) || Assert::get_IsFailing())
        co_return;
    KORVO_AWAIT(TheDriver()->WaitRealTime(4));
    Assert::IsActiveVisibleAndInteractable(ComponentRef(Hub::get_gui_motdText()), kMotdHidden);
    Assert::IsActiveVisibleAndInteractable(ComponentRef(Hub::get_button_fleetManage()), kManageHidden);
    KORVO_AWAIT(LeaveCurrentFleet());
}

KORVO_COROUTINE IEnumeratorRef FleetTests::Fleets_JoinView_CanSearch()
{
    KORVO_AWAIT(CloseAndReOpenFleetMenu());
    KORVO_AWAIT(TheDriver()->TryClick(BrowseFleets(), 2));
    int32_t counter = 0;
    while (JoinButtons() == 0 && counter <= 10)
    {
        KORVO_AWAIT(TheDriver()->WaitRealTime(1));
        ++counter;
    }
    if (counter > 10)
    {
        Assert::Fail(kNoFleetsOffered);
        co_return;
    }
    const size_t listed = JoinButtons();
    int32_t passes = 0;
    int32_t retries = 0;
    const Ref<ScriptRuntime::TypeObject> rows = ReravUveruv::SystemTypeOf<FleetHubListBoxPrefab>();
    while (true)
    {
        if (++passes == 5)
        {
            Assert::Fail(kSearchFailed);
            co_return;
        }
        if (JoinButtons() == 0)
            KORVO_AWAIT(TheDriver()->WaitRealTime(5));
        for (int32_t pause = 0; pause < 5 && NoJoinOptions(); ++pause)
            KORVO_AWAIT(TheDriver()->WaitRealTime(2.5f));
        std::string name = Hub::get_string_randomOpenFleetName().ToUTF8();
        for (int32_t unusable = 0; Excluded(name); name = Hub::get_string_randomOpenFleetName().ToUTF8())
            if (++unusable == 9)
            {
                Assert::Fail(kNoSearchableName);
                co_return;
            }
        KORVO_AWAIT(TheDriver()->TryClick(ShowFleetSearch(), 2));
        KORVO_AWAIT(TheDriver()->SendKeys(Hub::get_input_fleetSearch(), String(name)));
        KORVO_AWAIT(TheDriver()->Click(Hub::get_button_searchFleets(), Describe("fleet search button"), kClickTimeout));
        KORVO_AWAIT(TheDriver()->TryWaitForCondition(rows, String(kFleetRows), Condition::HasItems, 5, false));
        if (!(JoinButtons() == 0 && listed > 0))
        {
            KORVO_AWAIT(TheDriver()->SendKeys(Hub::get_input_fleetSearch(), String("")));
            KORVO_AWAIT(TheDriver()->Click(Hub::get_button_searchFleets(), Describe("fleet search button"), kClickTimeout));
            KORVO_AWAIT(TheDriver()->TryWaitForCondition(rows, String(kFleetRows), Condition::HasItems, 5, false));
            if (JoinButtons() == listed)
                co_return;
        }
        if (retries++ >= 5)
            co_return;
    }
}

KORVO_COROUTINE IEnumeratorRef FleetTests::Fleets_JoinView_AvailableFleetsShowExpectedDetails()
{
    KORVO_AWAIT(CloseAndReOpenFleetMenu());
    KORVO_AWAIT(TheDriver()->TryClick(BrowseFleets(), 2));
    int32_t counter = 0;
    while (NoJoinOptions() && counter <= 10)
    {
        KORVO_AWAIT(TheDriver()->WaitRealTime(1));
        ++counter;
    }
    if (counter > 10)
    {
        Assert::Fail(kNoFleetsOffered);
        co_return;
    }
    for (const GameObjectRef& option : Hub::get_objs_all_fleetJoinOptions())
    {
        const Pages::LabelRef label = Pages::RichTextOf(Driver::FindIn(option, By::Name, String(kOptionName), true));
        const std::string name = label ? label->get_text().ToUTF8() : std::string();
        if (!Verify(!name.empty(), kOptionNameMissing))
            co_return;
        Assert::NotNull(Driver::FindIn(option, By::Name, String(kOptionCount), true), Format(kOptionPartMissing, {name, "member count"}));
        Assert::NotNull(Driver::FindIn(option, By::Name, String(kOptionAction), true), Format(kOptionPartMissing, {name, "action"}));
    }
}

KORVO_COROUTINE IEnumeratorRef FleetTests::Fleets_MessageOfTheDay_CanModify()
{
    if (!Usable(ComponentRef(Hub::get_gui_fleetName())))
        KORVO_AWAIT(CreateFleetOrSquadron(true));
    if (Assert::get_IsFailing())
        co_return;
    const std::string message = RandomTitle();
    KORVO_AWAIT(TheDriver()->Click(Hub::get_button_editMotd(), Describe("edit message button"), kClickTimeout));
    KORVO_AWAIT(TheDriver()->SendKeys(Hub::get_input_motd(), String(message)));
    KORVO_AWAIT(TheDriver()->WaitRealTime(2));
    KORVO_AWAIT(TheDriver()->Click(Hub::get_button_editMotd(), Describe("edit message button"), kClickTimeout));
    KORVO_AWAIT(TheDriver()->SendKeys(Hub::get_input_motd(), String(message)));
    KORVO_AWAIT(TheDriver()->WaitRealTime(2));
    KORVO_AWAIT(TheDriver()->Click(Hub::get_button_saveMotd(), Describe("save message button"), kClickTimeout));
    KORVO_AWAIT(TheDriver()->WaitRealTime(2));
    if (!Verify(Contains(TextShown(Hub::get_gui_motdText()), message), Format(kMotdNotSaved, {message, fleetName})))
        co_return;
    KORVO_AWAIT(TheDriver()->WaitRealTime(1));
    Verify(TextShown(Hub::get_gui_motdText()) == message, Format(kMotdNotExact, {message}));
}

KORVO_COROUTINE IEnumeratorRef FleetTests::Fleets_EnrollmentStatus_CanModify()
{
    if (Usable(FleetlessView()))
        KORVO_AWAIT(CreateFleetOrSquadron(true));
    KORVO_AWAIT(TheDriver()->Click(Hub::get_button_fleetManage(), Describe("fleet manage button"), kClickTimeout));
    std::vector<std::string> left(std::begin(kEnrollmentStates), std::end(kEnrollmentStates));
    const auto joined = [&left] {
        std::string text;
        for (const std::string& state : left)
            text += (text.empty() ? "" : ", ") + state;
        return text;
    };
    for (int32_t pass = 0; pass < 3; ++pass)
    {
        KORVO_AWAIT(TheDriver()->WaitRealTime(2));
        const std::string current = Lowered(TextShown(Hub::get_gui_changeFleetEnrollmentStatus()));
        const auto found = std::find(left.begin(), left.end(), current);
        if (!Verify(found != left.end(), Format(kStatusUnexpected, {current, joined()})))
            co_return;
        left.erase(found);
        KORVO_AWAIT(TheDriver()->Click(Hub::get_button_fleetModify_EnrollmentState_rightOptionArrow(), Describe("enrollment arrow"), kClickTimeout));
        KORVO_AWAIT(TheDriver()->Click(Hub::get_button_fleetManage_changeFleetEnrollmentStatus(), Describe("change enrollment button"),
                                            kClickTimeout));
        KORVO_AWAIT(TheDriver()->Click(Hub::get_button_fleetManage_close(), Describe("fleet manage close button"), kClickTimeout));
        KORVO_AWAIT(TheDriver()->Click(Hub::get_button_fleetManage(), Describe("fleet manage button"), kClickTimeout));
        KORVO_AWAIT(TheDriver()->WaitRealTime(2));
    }
    KORVO_AWAIT(TheDriver()->Click(Hub::get_button_fleetManage_close(), Describe("fleet manage close button"), kClickTimeout));
    Verify(left.empty(), Format(kStatusesLeft, {Lowered(TextShown(Hub::get_gui_changeFleetEnrollmentStatus())), joined()}));
}

KORVO_COROUTINE IEnumeratorRef FleetTests::Fleets_CanInvite()
{
    if (Usable(ComponentRef(IfOpen<Hub>([] { return Hub::get_button_leaveFleet(); }))))
        KORVO_AWAIT(LeaveCurrentFleet());
    if (Assert::get_IsFailing())
        co_return;
    KORVO_AWAIT(CreateFleetOrSquadron(true));
    if (Assert::get_IsFailing())
        co_return;
    KORVO_AWAIT(TheDriver()->Click(Hub::get_button_fleetManage(), Describe("fleet manage button"), kClickTimeout));
    KORVO_AWAIT(TheDriver()->Click(Hub::get_button_inviteFleetMember(), Describe("invite member button"), kClickTimeout));
    KORVO_AWAIT(TheDriver()->SendKeys(Hub::get_input_inviteMember(), String(BuddyHandler::GetValueFromSecondaryBuddyTestDetails(FleetTexts::kPlayerIdKey))));
    KORVO_AWAIT(TheDriver()->Click(Hub::get_button_inviteDbidToFleet(), Describe("send invitation button"), kClickTimeout));
    int32_t counter = 0;
    while (!Usable(ComponentRef(Hub::get_gui_invitePlayerValidation())) && counter <= 30)
    {
        KORVO_AWAIT(TheDriver()->WaitRealTime(1));
        ++counter;
    }
    if (counter > 30)
    {
        Assert::Fail(kInviteTimedOut);
        co_return;
    }
    const std::string answer = TextShown(Hub::get_gui_invitePlayerValidation());
    if (!Verify(Contains(Lowered(answer), kInviteSentMarker), Format(kInviteNotSent, {answer})))
        co_return;
    KORVO_AWAIT(TheDriver()->Click(Hub::get_button_closeInviteMemberPopup(), Describe("invitation close button"), kClickTimeout));
    if (!Alive(this))
        co_return;
    // Opening the invitation closes the manage popup; it is closed here only if it is still shown.
    if (Usable(ComponentRef(Hub::get_button_fleetManage_close())))
        KORVO_AWAIT(TheDriver()->Click(Hub::get_button_fleetManage_close(), Describe("fleet manage close button"), kClickTimeout));
    GameMaster::SetInfoForBuddyTests(FleetTexts::kFleetNameKey, fleetName);
}

KORVO_COROUTINE IEnumeratorRef FleetTests::Fleets_Invitee_CanJoin()
{
    KORVO_AWAIT(TheDriver()->TryClick(HubClose(), 2));
    KORVO_AWAIT(AcceptInviteFromMail(kFleetInviteMail));
    if (Assert::get_IsFailing())
        co_return;
    KORVO_AWAIT(OpenFleetMenuIfNotAlreadyOpen());
    const std::string expected = BuddyHandler::GetValueFromBuddyPrimaryTestForSecondaryTest(FleetTexts::kFleetNameKey);
    const std::string shown = TextShown(Hub::get_gui_fleetName());
    Verify(Contains(shown, expected), Format(kFleetNotJoined, {shown, expected}));
}

KORVO_COROUTINE IEnumeratorRef FleetTests::Fleets_Invitee_AppearsInFleetAfterAccepting()
{
    KORVO_AWAIT(CloseAndReOpenFleetMenu());
    const int32_t members = Hub::get_num_fleetMembers();
    Verify(members == 2, Format(kMemberCount, {std::to_string(members)}));
}

KORVO_COROUTINE IEnumeratorRef FleetTests::Fleets_Invitee_CanBeModified()
{
    if (!Verify(Hub::get_objs_fleetMemberList().size() > 1, kMemberListShort))
        co_return;
    // The buddy information's captain name is the framework's fixed text, not the name the fleet
    // lists: the second device's player is found by its player id, which the information carries
    // as the fleet has it.
    const std::string id = BuddyHandler::GetValueFromSecondaryBuddyTestDetails(FleetTexts::kPlayerIdKey);
    const std::string player = BuddyHandler::GetValueFromSecondaryBuddyTestDetails(FleetTexts::kPlayerNameKey);
    bool listed = false;
    for (const GameObjectRef& entry : Hub::get_objs_fleetMemberList())
        if (const Ref<FleetHubListMembersPrefab> member = Alive(entry.Get()) ? entry->GetComponent<FleetHubListMembersPrefab>() : nullptr)
            listed = listed || (!id.empty() && std::to_string(member->memberId) == id);
    Verify(listed, Format(kMemberIdMissing, {id, player}));
    co_yield nullptr;
}

KORVO_COROUTINE IEnumeratorRef FleetTests::Fleets_Squad_CanCreateAndInvite()
{
    if (Usable(FleetlessView()))
        KORVO_AWAIT(CreateFleetOrSquadron(true));
    KORVO_AWAIT(CreateFleetOrSquadron(false));
    if (Assert::get_IsFailing())
        co_return;
    KORVO_AWAIT(TheDriver()->Click(Hub::get_button_manageSquadron(), Describe("manage squadron button"), kClickTimeout));
    if (Assert::get_IsFailing())
        co_return;
    KORVO_AWAIT(TheDriver()->Click(Hub::get_button_squad_invite(), Describe("squadron invite button"), kClickTimeout));
    const Pages::GameObjects options = Hub::get_buttons_squadInviteOptionList();
    if (!Verify(!options.empty(), kNoInviteOptions))
        co_return;
    KORVO_AWAIT(TheDriver()->Click(options.front(), Describe("first invite option"), kClickTimeout));
    if (Contains(Lowered(ConfirmText()), kRefusalMarker))
    {
        // The refusal is a notice with one big confirm button; the popup has no base close button.
        KORVO_AWAIT(TheDriver()->Click(IfOpen<ConfirmationPopupPanelTestObject>([] { return ConfirmationPopupPanelTestObject::get_button_big_confirm(); }),
                                            Describe("confirmation button"), kClickTimeout));
        KORVO_AWAIT(TheDriver()->Click(options.back(), Describe("last invite option"), kClickTimeout));
    }
    const std::string confirmation = ConfirmText();
    if (!Verify(Contains(Lowered(confirmation), kInvitationMarker), Format(kSquadInviteNotSent, {confirmation})))
        co_return;
    KORVO_AWAIT(TheDriver()->Click(Hub::get_button_closeAddMemberPopup(), Describe("add member close button"), kClickTimeout));
    // Opening the invite list closed the manage popup already.
    if (Usable(Hub::get_button_closeManageSquadronPopup()))
        KORVO_AWAIT(TheDriver()->Click(Hub::get_button_closeManageSquadronPopup(), Describe("manage squadron close button"), kClickTimeout));
}

KORVO_COROUTINE IEnumeratorRef FleetTests::Fleets_Squadron_Invitee_CanJoin_FromSquadronTab()
{
    const Pages::GameObjects squadrons = Hub::get_objs_squadronJoinList();
    if (!Verify(!squadrons.empty(), kSquadronListEmpty))
        co_return;
    KORVO_AWAIT(TheDriver()->Click(Hub::GetJoinButtonFromSquadron(squadrons.front()), Describe("first squadron to join"), kClickTimeout));
    const std::string asked = ConfirmText();
    Verify(Contains(Lowered(asked), kJoinMarker), Format(kJoinNotAsked, {asked}));
    KORVO_AWAIT(TheDriver()->Click(SmallConfirm(), Describe("confirm button"), kClickTimeout));
    // The hub answers the join by showing the player's squadron; no confirmation follows it.
    const std::string done = TextShown(Hub::get_gui_squadronName());
    Verify(!done.empty(), Format(kJoinNotDone, {done}));
}

KORVO_COROUTINE IEnumeratorRef FleetTests::Fleets_Squadron_Invitee_CanJoin_FromEmailInvite()
{
    if (Usable(ComponentRef(Hub::get_primary())))
        KORVO_AWAIT(TheDriver()->Click(Hub::get_button_closeFleets(), Describe("fleet hub close button"), kClickTimeout));
    KORVO_AWAIT(AcceptInviteFromMail(kSquadronInviteMail));
    if (Assert::get_IsFailing())
        co_return;
    KORVO_AWAIT(OpenFleetMenuIfNotAlreadyOpen());
    const std::string shown = TextShown(Hub::get_gui_squadronName());
    Verify(!shown.empty(), Format(kJoinNotDone, {shown}));
}

KORVO_COROUTINE IEnumeratorRef FleetTests::Fleets_Squadron_CanKickMember()
{
    const Pages::GameObjects members = Hub::get_obj_squadMembers();
    if (!Verify(members.size() == 2, Format(kSquadCount, {std::to_string(members.size())})))
        co_return;
    KORVO_AWAIT(TheDriver()->Click(members.back(), Describe("last squadron member"), kClickTimeout));
    GameObjectRef chosen = members.back();
    if (!Usable(Hub::GetDismissButtonFromSquadMember(chosen)))
    {
        chosen = members.front();
        KORVO_AWAIT(TheDriver()->Click(chosen, Describe("first squadron member"), kClickTimeout));
    }
    KORVO_AWAIT(TheDriver()->Click(Hub::GetDismissButtonFromSquadMember(chosen), Describe("dismiss button"), kClickTimeout));
    KORVO_AWAIT(TheDriver()->Click(SmallConfirm(), Describe("confirm button"), kClickTimeout));
    KORVO_AWAIT(PollSquadronMembers());
}

KORVO_COROUTINE IEnumeratorRef FleetTests::Fleets_Squadron_CanDisband()
{
    KORVO_AWAIT(TheDriver()->Click(Hub::get_button_disbandSquadron(), Describe("disband squadron button"), kClickTimeout));
    if (Assert::get_IsFailing())
        co_return;
    const std::string asked = ConfirmText();
    if (!Verify(Contains(Lowered(asked), kDisbandMarker), Format(kDisbandNotAsked, {asked})))
        co_return;
    KORVO_AWAIT(TheDriver()->Click(SmallConfirm(), Describe("confirm button"), kClickTimeout));
    KORVO_AWAIT(PollSquadronMembers());
    Verify(Hub::get_objs_squadronJoinList().empty(), kSquadronsLeft);
}

KORVO_COROUTINE IEnumeratorRef FleetTests::Fleets_Restricted_CanCreate()
{
    if (!Usable(FleetlessView()))
    {
        KORVO_AWAIT(LeaveCurrentFleet());
        if (Assert::get_IsFailing())
            co_return;
        KORVO_AWAIT(OpenFleetMenuIfNotAlreadyOpen());
        KORVO_AWAIT(CloseAndReOpenFleetMenu());
    }
    KORVO_AWAIT(CreateFleetOrSquadron(true));
    if (Assert::get_IsFailing())
        co_return;
    GameMaster::SetInfoForBuddyTests(FleetTexts::kRestrictedFleetKey, fleetName);
}

KORVO_COROUTINE IEnumeratorRef FleetTests::Fleets_Restricted_CanApply()
{
    // The hub opens on its promotional page, and its list page on the tabs: browse, then the search.
    if (const ButtonRef browse = BrowseFleets())
        KORVO_AWAIT(TheDriver()->Click(browse, Describe("browse fleets button"), kClickTimeout));
    if (!Alive(this) || Assert::get_IsFailing())
        co_return;
    if (const ButtonRef show = ShowFleetSearch())
        KORVO_AWAIT(TheDriver()->Click(show, Describe("show search button"), kClickTimeout));
    if (!Alive(this) || Assert::get_IsFailing())
        co_return;
    KORVO_AWAIT(TheDriver()->SendKeys(Hub::get_input_fleetSearch(), String(BuddyHandler::GetValueFromBuddyPrimaryTestForSecondaryTest(FleetTexts::kRestrictedFleetKey))));
    KORVO_AWAIT(TheDriver()->Click(Hub::get_button_searchFleets(), Describe("fleet search button"), kClickTimeout));
    KORVO_AWAIT(TheDriver()->Click(AutomationExtensions::First(Hub::get_buttons_fleetApply()), Describe("first apply button"), kClickTimeout));
    KORVO_AWAIT(TheDriver()->Click(SmallConfirm(), Describe("confirm button"), kClickTimeout));
    const std::string answer = ConfirmText();
    if (!Verify(Contains(Lowered(answer), kApplicationSentMarker), Format(kApplicationNotSent, {answer})))
        co_return;
    KORVO_AWAIT(TheDriver()->Click(IfOpen<ConfirmationPopupPanelTestObject>([] { return ConfirmationPopupPanelTestObject::get_button_big_confirm(); }),
                                        Describe("confirm button"), kClickTimeout));
}

KORVO_COROUTINE IEnumeratorRef FleetTests::Fleets_Restricted_Request_CanAccept()
{
    if (Usable(ComponentRef(HubClose())))
        KORVO_AWAIT(TheDriver()->Click(HubClose(), Describe("fleet hub close button"), kClickTimeout));
    KORVO_AWAIT(AcceptInviteFromMail(kJoinRequestMail));
    if (Assert::get_IsFailing())
        co_return;
    KORVO_AWAIT(OpenFleetMenuIfNotAlreadyOpen());
    const int32_t members = Hub::get_num_fleetMembers();
    Verify(members == 2, Format(kMemberCount, {std::to_string(members)}));
}

void RegisterFleetTestsClasses(ScriptRuntime::ImageBuilder& image)
{
    using F = FleetTests;
#define KORVO_FLEET_CATEGORIES KORVO_METHOD_ATTRIBUTE(Automation, FleetTexts::kCategory).KORVO_METHOD_ATTRIBUTE(Automation, FleetTexts::kSmokeTest)
    image.Class<F>(kAutomationNamespace, "FleetTests")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .KORVO_CLASS_ATTRIBUTE(Ignore, FleetTexts::kIgnoreReason)
        .Field("maxNameAttempts", &F::maxNameAttempts)
        .Method<&F::SetUp>("SetUp").KORVO_METHOD_ATTRIBUTE(SetUp)
        .Method<&F::Fleets_Existing_Open_CanJoinViewAndLeave>("Fleets_Existing_Open_CanJoinViewAndLeave")
        .KORVO_FLEET_CATEGORIES.KORVO_METHOD_ATTRIBUTE(TestRunnerFlag, {TestFlag::SkipSetUp})
        .Method<&F::Fleets_JoinView_CanSearch>("Fleets_JoinView_CanSearch").KORVO_FLEET_CATEGORIES
        .Method<&F::Fleets_JoinView_AvailableFleetsShowExpectedDetails>("Fleets_JoinView_AvailableFleetsShowExpectedDetails").KORVO_FLEET_CATEGORIES
        .Method<&F::Fleets_MessageOfTheDay_CanModify>("Fleets_MessageOfTheDay_CanModify").KORVO_FLEET_CATEGORIES
        .Method<&F::Fleets_EnrollmentStatus_CanModify>("Fleets_EnrollmentStatus_CanModify").KORVO_FLEET_CATEGORIES
        .Method<&F::Fleets_CanInvite>("Fleets_CanInvite").KORVO_FLEET_CATEGORIES
        .KORVO_METHOD_ATTRIBUTE(BuddySystem, BuddyRole::Action).KORVO_METHOD_ATTRIBUTE(BuddyCommand, {Protocol::Automation::kLeaveAnyEnrolledFleet})
        .Method<&F::Fleets_Invitee_CanJoin>("Fleets_Invitee_CanJoin").KORVO_FLEET_CATEGORIES
        .KORVO_METHOD_ATTRIBUTE(BuddySystem, BuddyRole::Reaction, "Fleets_CanInvite")
        .Method<&F::Fleets_Invitee_AppearsInFleetAfterAccepting>("Fleets_Invitee_AppearsInFleetAfterAccepting").KORVO_FLEET_CATEGORIES
        .KORVO_METHOD_ATTRIBUTE(BuddySystem, BuddyRole::CounterReaction, "Fleets_CanInvite")
        .Method<&F::Fleets_Invitee_CanBeModified>("Fleets_Invitee_CanBeModified").KORVO_FLEET_CATEGORIES
        .KORVO_METHOD_ATTRIBUTE(BuddySystem, BuddyRole::CounterReaction, "Fleets_CanInvite")
        .Method<&F::Fleets_Squad_CanCreateAndInvite>("Fleets_Squad_CanCreateAndInvite").KORVO_FLEET_CATEGORIES
        .KORVO_METHOD_ATTRIBUTE(BuddySystem, BuddyRole::Action)
        .Method<&F::Fleets_Squadron_Invitee_CanJoin_FromSquadronTab>("Fleets_Squadron_Invitee_CanJoin_FromSquadronTab").KORVO_FLEET_CATEGORIES
        .KORVO_METHOD_ATTRIBUTE(BuddySystem, BuddyRole::Reaction, "Fleets_Squad_CanCreateAndInvite")
        .Method<&F::Fleets_Squadron_Invitee_CanJoin_FromEmailInvite>("Fleets_Squadron_Invitee_CanJoin_FromEmailInvite").KORVO_FLEET_CATEGORIES
        .KORVO_METHOD_ATTRIBUTE(BuddySystem, BuddyRole::Reaction, "Fleets_Squad_CanCreateAndInvite")
        .Method<&F::Fleets_Squadron_CanKickMember>("Fleets_Squadron_CanKickMember").KORVO_FLEET_CATEGORIES
        .KORVO_METHOD_ATTRIBUTE(BuddySystem, BuddyRole::CounterReaction, "Fleets_Squad_CanCreateAndInvite")
        .Method<&F::Fleets_Squadron_CanDisband>("Fleets_Squadron_CanDisband").KORVO_FLEET_CATEGORIES
        .KORVO_METHOD_ATTRIBUTE(BuddySystem, BuddyRole::CounterReaction, "Fleets_Squad_CanCreateAndInvite")
        .Method<&F::Fleets_Restricted_CanCreate>("Fleets_Restricted_CanCreate").KORVO_FLEET_CATEGORIES
        .KORVO_METHOD_ATTRIBUTE(BuddySystem, BuddyRole::Action).KORVO_METHOD_ATTRIBUTE(BuddyCommand, {Protocol::Automation::kLeaveAnyEnrolledFleet})
        .Method<&F::Fleets_Restricted_CanApply>("Fleets_Restricted_CanApply").KORVO_FLEET_CATEGORIES
        .KORVO_METHOD_ATTRIBUTE(BuddySystem, BuddyRole::Reaction, "Fleets_Restricted_CanCreate")
        .Method<&F::Fleets_Restricted_Request_CanAccept>("Fleets_Restricted_Request_CanAccept").KORVO_FLEET_CATEGORIES
        .KORVO_METHOD_ATTRIBUTE(BuddySystem, BuddyRole::CounterReaction, "Fleets_Restricted_CanCreate")
        .Method<&F::OpenFleetMenuIfNotAlreadyOpen>("OpenFleetMenuIfNotAlreadyOpen")
        .Method<&F::CloseAndReOpenFleetMenu>("CloseAndReOpenFleetMenu")
        .Method<&F::LeaveCurrentFleet>("LeaveCurrentFleet")
        .Method<&F::CreateFleetOrSquadron>("CreateFleetOrSquadron");
#undef KORVO_FLEET_CATEGORIES
    GamePages::InstallDefault(std::make_unique<FleetSuitePages>());
}
}
