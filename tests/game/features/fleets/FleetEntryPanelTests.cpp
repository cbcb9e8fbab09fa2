// The fleet screen's entry panel on the UI harness against the loopback game server: the view the
// fleet record chooses, the tabs and their colours, the founding entitlement, the name check, the
// one creation per confirmation, the join list's rows and the join refusals, and option cycling.
#include "tests/game/features/fleets/FleetPanelRig.h"

namespace GameTests
{
namespace
{
TEST_F(FleetPanelTest, AMemberSeesHisFleetAndNoTabsWhileAnyoneElseSeesTheJoinView)
{
    EXPECT_EQ(panel->get_Layer(), 6);
    Enter();
    EXPECT_TRUE(Visible(join->group));
    EXPECT_FALSE(Visible(create->group));
    EXPECT_FALSE(Visible(view->group));
    EXPECT_TRUE(Active(panel->joinTab));
    EXPECT_TRUE(Active(panel->createTab));
    EXPECT_TRUE(panel->joinTabActive);
    EXPECT_TRUE(Tinted(panel->joinTab, PanelText::kActiveTabColor));
    EXPECT_TRUE(Tinted(panel->createTab, PanelText::kInactiveTabColor));
    EXPECT_EQ(Text(panel->titleText), PanelText::kTitleKey);
    EXPECT_EQ(Text(panel->subtitleText), PanelText::kFleetLabelKey);
    EXPECT_EQ(CallsTo(FleetPath::kSearchPath).size(), 1u);
    UIExtensions::SetVisible(createPage->canvasGroup, true);
    panel->Close();
    RunFrames(2);
    EXPECT_FALSE(Visible(join->group)) << "leaving hides every view";
    EXPECT_FALSE(Visible(createPage->canvasGroup)) << "and the squadron creation page";

    InFleet(Protocol::Fleets::kMemberRank);
    account->environment->squadronsEnabled = true;
    Enter();
    EXPECT_TRUE(Visible(view->group));
    EXPECT_FALSE(Visible(join->group));
    EXPECT_FALSE(Visible(create->group));
    EXPECT_FALSE(Active(panel->joinTab));
    EXPECT_FALSE(Active(panel->createTab));
    EXPECT_EQ(Text(panel->titleText), PanelText::kTitleSquadronsKey);
    EXPECT_EQ(Text(panel->subtitleText), "Iron Wing");
}

TEST_F(FleetPanelTest, TheSelectedTabChangesNothingAndEachSwitchMovesViewAndColours)
{
    Enter();
    server.ClearCalls();
    Click(panel->joinTab->get_gameObject());
    Settle();
    EXPECT_TRUE(CallsTo(FleetPath::kSearchPath).empty()) << "the join view is already shown";
    EXPECT_TRUE(Visible(join->group));

    Click(panel->createTab->get_gameObject());
    Settle();
    EXPECT_TRUE(Visible(create->group));
    EXPECT_FALSE(Visible(join->group));
    EXPECT_FALSE(panel->joinTabActive);
    EXPECT_TRUE(Tinted(panel->createTab, PanelText::kActiveTabColor));
    EXPECT_TRUE(Tinted(panel->joinTab, PanelText::kInactiveTabColor));
    server.ClearCalls();
    Click(panel->createTab->get_gameObject());
    Settle();
    EXPECT_TRUE(CallsTo(FleetPath::kCheckNamePath).empty()) << "the create view is already shown";

    Click(panel->joinTab->get_gameObject());
    Settle();
    EXPECT_TRUE(Visible(join->group));
    EXPECT_FALSE(Visible(create->group));
    EXPECT_TRUE(panel->joinTabActive);
    EXPECT_TRUE(Tinted(panel->joinTab, PanelText::kActiveTabColor));
    EXPECT_TRUE(Tinted(panel->createTab, PanelText::kInactiveTabColor));
    EXPECT_EQ(CallsTo(FleetPath::kSearchPath).size(), 1u);
}

TEST_F(FleetPanelTest, WithoutTheFoundingEntitlementTheCreateTabSelectsButShowsNoView)
{
    account->entitlements->granted->Clear();
    Enter();
    server.ClearCalls();
    Click(panel->createTab->get_gameObject());
    Settle();
    EXPECT_FALSE(panel->joinTabActive);
    EXPECT_FALSE(Visible(create->group));
    EXPECT_FALSE(Visible(join->group));
    EXPECT_TRUE(CallsTo(FleetPath::kCheckNamePath).empty());
    EXPECT_EQ(create->createButton->get_onClick()->GetCallCount(), 0) << "nothing is wired";
}

TEST_F(FleetPanelTest, TheNameCheckRunsOnOpeningAndItsAnswerDrivesTheCreateButtonWithoutAPopup)
{
    Enter();
    // The empty field is checked as it stands, and a refusal shows in red only.
    Get(FleetPath::kCheckNamePath, 409, "{}");
    Click(panel->createTab->get_gameObject());
    EXPECT_EQ(Sent(FleetPath::kCheckNamePath, FleetPath::kName), "");
    EXPECT_FALSE(create->createButton->get_interactable());
    EXPECT_EQ(Text(create->statusText), PanelText::kNameTakenKey);
    EXPECT_TRUE(Red(create->statusText));
    EXPECT_FALSE(ErrorShown());
    EXPECT_FALSE(ShownPopup());

    // Ending an edit checks again, the name as typed.
    server.ClearCalls();
    Get(FleetPath::kCheckNamePath, 200, GameServerDouble::PlainReply(""));
    create->nameField->set_text(String("Iron wing"));
    create->nameField->get_onEndEdit()->Invoke(String("Iron wing"));
    EXPECT_EQ(Sent(FleetPath::kCheckNamePath, FleetPath::kName), "Iron wing");
    EXPECT_TRUE(create->createButton->get_interactable());
    EXPECT_EQ(Text(create->statusText), PanelText::kNameAvailableKey);
    EXPECT_FALSE(Red(create->statusText));
}

TEST_F(FleetPanelTest, ShowingTheCreateViewTwiceStillAsksOnceAndSendsOneCreation)
{
    Enter();
    create->Show();
    create->Show();
    Settle();
    EXPECT_EQ(create->createButton->get_onClick()->GetCallCount(), 1);
    create->nameField->set_text(String("Iron wing"));
    create->FleetOptionsLeft(); // open -> restricted
    Click(create->createButton->get_gameObject());
    EXPECT_EQ(PopupMessage(), std::string(PanelText::kCreateMessageLeadKey) + "Iron wing" + PanelText::kCreateMessageTrailKey);
    EXPECT_TRUE(CallsTo(FleetPath::kCreatePath).empty()) << "nothing before the confirmation";
    InFleet(Protocol::Fleets::kLeaderRank); // as the creation's reply would make him
    ConfirmPopup();
    EXPECT_EQ(Sent(FleetPath::kCreatePath, FleetPath::kName), "IRON WING");
    const auto calls = CallsTo(FleetPath::kCreatePath);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(Value(calls[0], FleetPath::kIcon), PanelText::kCreateIcon);
    EXPECT_EQ(Value(calls[0], FleetPath::kMinLevel), PanelText::kCreateMinLevel);
    EXPECT_EQ(Value(calls[0], FleetPath::kType), "restricted");
    EXPECT_TRUE(Visible(view->group)) << "a created fleet shows the fleet view";
    EXPECT_FALSE(Active(panel->createTab));
}

TEST_F(FleetPanelTest, TheJoinListSkipsFullFleetsAndLabelsRestrictedOnes)
{
    namespace K = Protocol::Fleets;
    FleetJson roomy{1, "last seat", K::kOpen, 49, 50}, full{2, "packed", K::kOpen, 50, 50}, restricted{3, "invite only", K::kRestricted, 3, 50},
        closed{4, "closed doors", K::kClosed, 3, 50};
    struct Case
    {
        const char* name;
        std::vector<FleetJson> reply;
        std::vector<std::string> rows; // name and label of each row, in reply order
        bool nothingFound;
    };
    const Case cases[] = {
        {"mixed", {roomy, full, restricted, closed},
         {"LAST SEAT " + std::string(HubText::kJoinLabelKey), "INVITE ONLY " + std::string(HubText::kRequestLabelKey),
          "CLOSED DOORS " + std::string(HubText::kJoinLabelKey)},
         false},
        {"only full fleets", {full, full}, {}, false},
        {"nothing", {}, {}, true},
    };
    Enter();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Get(FleetPath::kSearchPath, 200, FleetListReply(c.reply));
        server.ClearCalls();
        join->searchField->set_text(String("wing"));
        Click(join->searchButton->get_gameObject());
        EXPECT_EQ(Sent(FleetPath::kSearchPath, FleetPath::kQuery), "wing");
        const auto call = CallsTo(FleetPath::kSearchPath)[0];
        EXPECT_EQ(Value(call, FleetPath::kCount), "40");
        EXPECT_EQ(Value(call, FleetPath::kType), PanelText::kJoinFilter);
        std::vector<std::string> rows;
        for (int32_t i = 0; i < join->listParent->get_childCount(); ++i)
        {
            const Ref<FleetListBoxPrefab> row = join->listParent->GetChild(i)->GetComponent<FleetListBoxPrefab>();
            rows.push_back(Text(row->nameText) + " " + Text(row->joinLabel));
            EXPECT_EQ(Text(row->limitText), PanelText::kRowLimitText);
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(Visible(join->nothingFoundGroup), c.nothingFound);
    }
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked()) << "a search does not lock";
}

TEST_F(FleetPanelTest, OnlyRefusal206HasAPopupAndEveryRefusalUnlocks)
{
    FleetJson fleet{kFleetId, "iron wing", Protocol::Fleets::kOpen, 10, 50};
    Get(FleetPath::kSearchPath, 200, FleetListReply({fleet}));
    Enter();
    ASSERT_EQ(join->listParent->get_childCount(), 1);
    const Ref<FleetListBoxPrefab> row = join->listParent->GetChild(0)->GetComponent<FleetListBoxPrefab>();
    struct Case
    {
        int status;
        std::string body;
        bool popup;
    };
    for (const Case& c : {Case{400, ErrorBody(206), true}, Case{400, ErrorBody(220), false}, Case{400, ErrorBody(400), false},
                          Case{500, "<html>down</html>", false}})
    {
        SCOPED_TRACE(c.body);
        Post(FleetPath::kJoinPath, c.status, c.body);
        server.ClearCalls();
        Click(row->joinButton->get_gameObject());
        EXPECT_EQ(PopupMessage(), std::string(PanelText::kJoinQuestionKey));
        ConfirmPopup();
        EXPECT_EQ(Sent(FleetPath::kJoinPath, Protocol::Response::kIdMember), std::to_string(kFleetId));
        EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
        EXPECT_EQ(PopupMessage(), c.popup ? PanelText::kJoinFullMessageKey : "");
        EXPECT_FALSE(ErrorShown());
        if (c.popup)
            ConfirmPopup();
    }
    // Accepted: the fleet view.
    Post(FleetPath::kJoinPath, 200, GameServerDouble::PlainReply(""));
    Click(row->joinButton->get_gameObject());
    InFleet(Protocol::Fleets::kMemberRank);
    ConfirmPopup();
    ASSERT_TRUE(WaitUntil([&] { return Visible(view->group); }));
    Settle();
    EXPECT_FALSE(Visible(join->group));
}

TEST_F(FleetPanelTest, OptionCyclingWrapsBothWays)
{
    struct Case
    {
        int32_t from;
        bool right;
        int presses;
        int32_t to;
        const char* title;
    };
    for (const Case& c : {Case{2, true, 1, 0, HubText::kRestrictedNameKey}, Case{0, false, 1, 2, HubText::kClosedNameKey},
                          Case{0, false, 2, 1, HubText::kOpenNameKey}, Case{1, true, 1, 2, HubText::kClosedNameKey}})
    {
        create->fleetType = c.from;
        for (int i = 0; i < c.presses; ++i)
            c.right ? create->FleetOptionsRight() : create->FleetOptionsLeft();
        EXPECT_EQ(create->fleetType, c.to) << c.from << (c.right ? " right" : " left") << " x" << c.presses;
        EXPECT_EQ(Text(create->optionTitle), c.title);
    }
    create->fleetType = 7;
    create->optionTitle->set_text(String("kept"));
    create->SetFleetOptions();
    EXPECT_EQ(Text(create->optionTitle), "kept") << "another value changes nothing";
}

TEST_F(FleetPanelTest, ASearchFromOutsideShowsTheJoinViewWithItsText)
{
    Enter();
    Click(panel->createTab->get_gameObject());
    Settle();
    server.ClearCalls();
    panel->SearchFleet(String(""));
    Settle();
    EXPECT_TRUE(CallsTo(FleetPath::kSearchPath).empty()) << "an empty text does nothing";
    EXPECT_TRUE(Visible(create->group));
    panel->SearchFleet(String("dawn"));
    EXPECT_EQ(Sent(FleetPath::kSearchPath, FleetPath::kQuery), "dawn");
    EXPECT_EQ(join->searchField->get_text().ToUTF8(), "dawn");
    EXPECT_TRUE(Visible(join->group));
    EXPECT_FALSE(Visible(create->group));
}
TEST_F(FleetPanelTest, FailedSearchesAndCreationsShowTheStandardErrorWithTheLockReleased)
{
    Get(FleetPath::kSearchPath, 500, "{}");
    Enter();
    EXPECT_TRUE(ErrorShown()) << "the search";
    EXPECT_EQ(join->listParent->get_childCount(), 0);
    CloseError();

    Post(FleetPath::kCreatePath, 500, "{}");
    Click(panel->createTab->get_gameObject());
    Settle();
    create->CreateFleet();
    ASSERT_TRUE(WaitUntil([&] { return ErrorShown(); })) << "the creation";
    Settle();
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    EXPECT_TRUE(Visible(create->group)) << "the form stays";
    CloseError();
}

TEST_F(FleetPanelTest, ARowOrViewDestroyedWhileItsRequestIsOutIsLeftAlone)
{
    FleetJson fleet{kFleetId, "iron wing", Protocol::Fleets::kOpen, 10, 50};
    server.Route("GET", FleetPath::kSearchPath, {{200, FleetListReply({fleet}), {}, 0, true}});
    Enter();
    ASSERT_TRUE(WaitUntil([&] { return server.Held() == 1; }));
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(join->get_gameObject().Get()));
    server.Release();
    Settle();
    EXPECT_FALSE(ErrorShown());
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
}
} // namespace
} // namespace GameTests
