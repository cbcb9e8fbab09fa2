// The friends screen on the fleet hub rig against the loopback game server: the list drawn from the
// account's summary, the rows' states, the remove mode, the friend requests from the mailbox, the
// add-friend popup's id and name forms, and every failure path.
#include "tests/game/features/fleets/FleetHubRig.h"

#include "game/core/config/WebSprite.h"
#include "game/core/protocol/FriendsProtocol.h"
#include "game/features/social/friends/FriendPanel.h"
#include "game/features/social/friends/Friends.h"
#include "game/features/social/friends/PlayerProfilePanel.h"
#include "game/ui/framework/Timestamp.h"

#include "Runtime/ScriptApi/Canvas.h"

namespace GameTests
{
namespace
{
namespace Screen = Protocol::FriendScreen;
namespace Seen = Protocol::PlayerInspector;
namespace FriendPath = Protocol::FriendsRequest;
namespace Mail = Protocol::Mail;

ReravUveruv::Color Rgb(int r, int g, int b) { return ReravUveruv::Color(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); }

// A friend-request message (a JSON object); with a sender record when the sender id is not 0.
std::string Request(int64_t id, int32_t sender)
{
    std::string json = "{\"" + std::string(Mail::kMessageId) + "\":" + std::to_string(id) + ",\"" + Mail::kReason + "\":\"" + Mail::kReason2 +
                       "\",\"" + Mail::kFrom + "\":\"mailer" + std::to_string(id) + "\",\"" + Mail::kCreatedAt + "\":1000";
    if (sender != 0)
        json += ",\"" + std::string(Mail::kSender) + "\":{\"" + Protocol::Response::kIdMember + "\":" + std::to_string(sender) +
                ",\"display_name\":\"sender" + std::to_string(sender) + "\"}";
    return json + "}";
}
std::string Requests(int count, int32_t firstSender)
{
    std::string list;
    for (int i = 0; i < count; ++i)
        list += (list.empty() ? "" : ",") + Request(100 + i, i == 0 ? firstSender : 40 + i);
    return GameServerDouble::PlainReply(std::string("\"") + Mail::kMessages + "\":[" + list + "]");
}

class FriendPanelTest : public FleetHubTest
{
protected:
    void SetUp() override
    {
        FleetHubTest::SetUp();
        for (const char* key : {Seen::kOnlineKey, Seen::kNeverSeenKey, Screen::kEnterNameKey, Screen::kRequestSentKey})
            SetLanguageText(key, key);
        SetLanguageText(Seen::kLastSeenKey, "seen {0}");
        const Ref<ReravUveruv::GameObject> root = Screens::NewCanvas("Friends", ReravUveruv::RenderMode::ScreenSpaceOverlay);
        Screens::AddCanvasGroup(root);
        panel = root->AddComponent<FriendPanel>();
        panel->closeButton = Button("close", root);
        panel->addFriendButton = Button("add", root);
        panel->removeFriendsButton = Button("removeMode", root);
        panel->countText = Label("count", root);
        panel->friendsList = Element("friends", root)->get_transform();
        panel->requestsSection = Screens::AddCanvasGroup(Element("requests", root));
        panel->requestsList = Element("requestList", panel->requestsSection->get_gameObject())->get_transform();
        panel->addFriendPopup = Screens::AddCanvasGroup(Element("popup", root));
        const Ref<ReravUveruv::GameObject> popupRoot = panel->addFriendPopup->get_gameObject();
        panel->friendInput = Input("input", popupRoot);
        panel->sendButton = Button("send", popupRoot);
        panel->popupCloseButton = Button("popupClose", popupRoot);
        panel->resultGroup = Screens::AddCanvasGroup(Element("result", popupRoot));
        panel->resultText = Label("resultText", panel->resultGroup->get_gameObject());
        const Ref<ReravUveruv::GameObject> templates = Element("templates", root);
        const Ref<ReravUveruv::GameObject> friendRow = Element("friendRow", templates);
        panel->friendRowPrefab = friendRow->AddComponent<FriendListItemPrefab>();
        panel->friendRowPrefab->nameText = Label("name", friendRow);
        panel->friendRowPrefab->statusText = Label("status", friendRow);
        panel->friendRowPrefab->inspectButton = Button("inspect", friendRow);
        panel->friendRowPrefab->removeGroup = Screens::AddCanvasGroup(Element("removeGroup", friendRow));
        panel->friendRowPrefab->removeGroup->set_alpha(0.0f);
        panel->friendRowPrefab->removeButton = Button("remove", panel->friendRowPrefab->removeGroup->get_gameObject());
        const Ref<ReravUveruv::GameObject> requestRow = Element("requestRow", templates);
        panel->requestRowPrefab = requestRow->AddComponent<FriendRequestItemPrefab>();
        panel->requestRowPrefab->nameText = Label("name", requestRow);
        panel->requestRowPrefab->ageText = Label("age", requestRow);
        panel->requestRowPrefab->acceptButton = Button("accept", requestRow);
        panel->requestRowPrefab->dismissButton = Button("dismiss", requestRow);
        panel->requestRowPrefab->avatar = Element("avatar", requestRow)->AddComponent<CrewAvatarDisplay>();
        panel->requestRowPrefab->avatar->inspectButton = Button("inspect", panel->requestRowPrefab->avatar->get_gameObject());
        templates->SetActive(false);
        RunFrames(2);
        server.Route("GET", FriendPath::kFriendsPath, {{200, GameServerDouble::PlainReply(""), {}}});
        server.Route("GET", MailPath::kListPath, {{200, Requests(0, 0), {}}});
        for (const char* path : {FriendPath::kInviteByNamePath, "/friends/invite/12345", "/friends/remove/901", "/friends/remove/902"})
            Route(path, 200, GameServerDouble::PlainReply(""));
    }
    void TearDown() override
    {
        panel = nullptr;
        account->friendsSummary->friends->Clear();
        FleetHubTest::TearDown();
    }

    static Ref<Friends::Player> Friend(int64_t dbid, const char* name, bool online, int64_t heartbeat)
    {
        const Ref<Friends::Player> player = ScriptRuntime::New<Friends::Player>();
        player->dbid = dbid;
        player->playerId = int32_t(dbid - 800);
        player->displayName = String(name);
        player->online = online;
        player->lastHeartbeat = heartbeat;
        return player;
    }
    // The summary holds the friends and tells its listeners, as a friends response does.
    void LoadFriends(const std::vector<Ref<Friends::Player>>& friends)
    {
        account->friendsSummary->friends->Clear();
        account->friendsSummary->onlineFriends->Clear();
        for (const Ref<Friends::Player>& player : friends)
        {
            account->friendsSummary->friends->Add(player);
            if (player->online)
                account->friendsSummary->onlineFriends->Add(player);
        }
        account->friendsSummary->OnFriendsLoaded.Invoke();
        Settle();
    }
    void Enter()
    {
        UIMgr::get_Instance()->GotoPanel<FriendPanel>();
        Settle();
    }
    Ref<FriendListItemPrefab> FriendRow(int32_t i) const { return panel->friendsList->GetChild(i)->GetComponent<FriendListItemPrefab>(); }
    Ref<FriendRequestItemPrefab> RequestRow(int32_t i) const
    {
        return panel->requestsList->GetChild(i)->GetComponent<FriendRequestItemPrefab>();
    }
    void Await(const std::string& path, size_t count)
    {
        for (int i = 0; i < 600 && CallsTo(path).size() < count; ++i)
        {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        Settle();
    }
    void CloseError()
    {
        if (ErrorShown())
            UIMgr::get_Instance()->FindPanel<ErrorPanel>()->Close();
        RunFrames(2);
    }

    Ref<FriendPanel> panel;
};

TEST_F(FriendPanelTest, RowsWaitForTheFriendsResponseAndEachLoadRedrawsThemWithTheirStates)
{
    Enter();
    EXPECT_EQ(CallsTo(FriendPath::kFriendsPath).size(), 1u);
    EXPECT_EQ(panel->friendsList->get_childCount(), 0) << "nothing before the friends response is applied";

    const int64_t lastWeek = 1700000000;
    LoadFriends({Friend(901, "ann", true, 0), Friend(902, "bo", false, lastWeek), Friend(903, "cy", false, 0)});
    LoadFriends({Friend(901, "ann", true, 0), Friend(902, "bo", false, lastWeek), Friend(903, "cy", false, 0)});
    ASSERT_EQ(panel->friendsList->get_childCount(), 3) << "a second load redraws from scratch";
    EXPECT_EQ(Text(panel->countText), std::string("1") + Screen::kCountSeparator + "3");

    struct Case
    {
        const char* name;
        std::string status;
        ReravUveruv::Color nameColour, statusColour;
    };
    const Case cases[] = {
        {"ann", Seen::kOnlineKey, Rgb(97, 138, 182), Rgb(71, 133, 60)},
        {"bo", "seen " + TimeUtil::FormatTimeAgo(TimeUtil::TimeSinceHeartbeat(lastWeek)).ToUTF8(), Rgb(93, 99, 111), Rgb(93, 99, 111)},
        {"cy", Seen::kNeverSeenKey, Rgb(93, 99, 111), Rgb(93, 99, 111)},
    };
    for (int32_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(cases[i].name);
        const Ref<FriendListItemPrefab> row = FriendRow(i);
        EXPECT_EQ(Text(row->nameText), cases[i].name);
        EXPECT_EQ(Text(row->statusText), cases[i].status);
        EXPECT_EQ(row->nameText->get_color(), cases[i].nameColour);
        EXPECT_EQ(row->statusText->get_color(), cases[i].statusColour);
    }

    // Leaving empties the list and stops listening.
    panel->Close();
    RunFrames(2);
    EXPECT_EQ(panel->friendsList->get_childCount(), 0);
    LoadFriends({Friend(901, "ann", true, 0)});
    EXPECT_EQ(panel->friendsList->get_childCount(), 0);
}

TEST_F(FriendPanelTest, RemoveModeTogglesAndARemovedRowGoesAtOnceWhileTheCountStays)
{
    Enter();
    LoadFriends({Friend(901, "ann", true, 0), Friend(902, "bo", false, 0)});
    const auto removable = [&](int32_t i) { return FriendRow(i)->removeGroup->get_alpha() != 0.0f; };
    Click(panel->removeFriendsButton->get_gameObject());
    EXPECT_TRUE(removable(0) && removable(1));
    Click(panel->removeFriendsButton->get_gameObject());
    EXPECT_FALSE(removable(0) || removable(1)) << "a second press hides the remove buttons again";

    Click(panel->removeFriendsButton->get_gameObject());
    server.ClearCalls();
    Click(FriendRow(1)->removeButton->get_gameObject());
    ASSERT_TRUE(WaitUntil([&] { return panel->friendsList->get_childCount() == 1; }));
    EXPECT_EQ(Text(FriendRow(0)->nameText), "ann");
    EXPECT_EQ(Text(panel->countText), std::string("1") + Screen::kCountSeparator + "2") << "the count keeps its numbers";

    // A failed removal: the standard error with the UI unlocked; the row stays.
    Route("/friends/remove/901", 500, "{}");
    Click(FriendRow(0)->removeButton->get_gameObject());
    ASSERT_TRUE(WaitUntil([&] { return ErrorShown(); }));
    EXPECT_EQ(panel->friendsList->get_childCount(), 1);
    CloseError();
}

TEST_F(FriendPanelTest, RequestsComeFromTheMailboxAndOnlyThoseWithASenderAreInspected)
{
    const Ref<PlayerInspectorPanel> inspector = MakePanel<PlayerInspectorPanel>("inspector");
    server.Route("GET", MailPath::kListPath, {{200, Requests(100, 0), {}}});
    server.Route("GET", "/player/inspect/41", {{200, GameServerDouble::PlainReply("\"player\":{\"dbid\":4141}"), {}}});
    Enter();
    LoadFriends({});
    const auto lists = CallsTo(MailPath::kListPath);
    ASSERT_FALSE(lists.empty());
    EXPECT_EQ(Value(lists.back(), MailPath::kCountKey), "100");
    EXPECT_EQ(Value(lists.back(), MailPath::kFirstKey), "0");
    EXPECT_EQ(Value(lists.back(), MailPath::kTypeKey), Screen::kRequestType);
    ASSERT_TRUE(WaitUntil([&] { return panel->requestsList->get_childCount() == 100; })) << "the hundred the server returned";
    EXPECT_TRUE(panel->requestsSection->get_gameObject()->get_activeSelf());
    EXPECT_EQ(panel->requestsSection->get_alpha(), 1.0f);

    const Ref<FriendRequestItemPrefab> anonymous = RequestRow(0);
    EXPECT_EQ(Text(anonymous->nameText), "mailer100") << "no sender record: the message's own name";
    EXPECT_EQ(anonymous->playerId, -1);
    EXPECT_EQ(Text(anonymous->ageText).rfind(Screen::kRequestAgePrefix, 0), 0u) << Text(anonymous->ageText);
    EXPECT_GT(Text(anonymous->ageText).size(), std::string(Screen::kRequestAgePrefix).size());
    server.ClearCalls();
    Click(anonymous->avatar->inspectButton->get_gameObject());
    Settle();
    EXPECT_TRUE(server.Calls().empty()) << "not inspectable";

    EXPECT_EQ(Text(RequestRow(1)->nameText), "sender41");
    Click(RequestRow(1)->avatar->inspectButton->get_gameObject());
    ASSERT_TRUE(WaitUntil([&] { return bool(inspector->player); }));
    EXPECT_EQ(inspector->player->dbid, 4141);
    inspector->Close();
    RunFrames(2);

    // Accepting: the message, then both lists again.
    server.Route("GET", MailPath::kListPath, {{200, Requests(0, 0), {}}});
    server.ClearCalls();
    Click(RequestRow(1)->acceptButton->get_gameObject());
    Await(MailPath::kListPath, 1);
    EXPECT_EQ(CallsTo(MailPath::kAcceptPath).size(), 1u);
    EXPECT_FALSE(panel->requestsSection->get_gameObject()->get_activeSelf()) << "an empty list leaves the section hidden";
}

TEST_F(FriendPanelTest, RequestFailuresShowTheStandardErrorAndFriendsFailuresAreIgnored)
{
    server.Route("GET", FriendPath::kFriendsPath, {{500, "{}", {}}});
    server.Route("GET", MailPath::kListPath, {{200, Requests(2, 41), {}}});
    Enter();
    EXPECT_FALSE(ErrorShown()) << "a failed friends request is ignored";
    LoadFriends({});
    ASSERT_TRUE(WaitUntil([&] { return panel->requestsList->get_childCount() == 2; }));
    Route(MailPath::kDenyPath, 500, "{}");
    Click(RequestRow(0)->dismissButton->get_gameObject());
    ASSERT_TRUE(WaitUntil([&] { return ErrorShown(); }));
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    EXPECT_EQ(panel->requestsList->get_childCount(), 2);
    CloseError();

    server.Route("GET", MailPath::kListPath, {{500, "{}", {}}});
    panel->DisplayFriendRequests();
    EXPECT_TRUE(WaitUntil([&] { return ErrorShown(); })) << "a failed request list";
    CloseError();
}

TEST_F(FriendPanelTest, TheAddFriendPopupSendsByIdOrByNameAndAnEmptyInputSendsNothing)
{
    Enter();
    Click(panel->addFriendButton->get_gameObject());
    EXPECT_EQ(panel->addFriendPopup->get_alpha(), 1.0f);
    struct Case
    {
        const char* input;
        std::string path;
        std::string name; // the name parameter of a send by name
    };
    const Case cases[] = {
        {"12345", "/friends/invite/12345", ""},
        {" 12345", "/friends/invite/12345", ""},
        {"ab12", FriendPath::kInviteByNamePath, "ab12"},
        {"12 34", FriendPath::kInviteByNamePath, "12 34"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.input);
        panel->friendInput->set_text(String(c.input));
        server.ClearCalls();
        Click(panel->sendButton->get_gameObject());
        ASSERT_TRUE(WaitUntil([&] { return panel->friendInput->get_text().IsEmpty(); }));
        ASSERT_EQ(CallsTo(c.path).size(), 1u);
        if (!c.name.empty())
            EXPECT_EQ(Value(CallsTo(c.path)[0], FriendPath::kNameKey), c.name);
        EXPECT_EQ(panel->friendInput->get_text().ToUTF8(), "") << "a sent request clears the input";
        EXPECT_EQ(Text(panel->resultText), Screen::kRequestSentKey);
        EXPECT_EQ(panel->resultText->get_color(), Rgb(71, 133, 60));
    }

    panel->friendInput->set_text(String(""));
    server.ClearCalls();
    Click(panel->sendButton->get_gameObject());
    Settle();
    EXPECT_TRUE(server.Calls().empty());
    EXPECT_EQ(Text(panel->resultText), Screen::kEnterNameKey);
    EXPECT_EQ(panel->resultText->get_color(), Rgb(208, 68, 68));
    EXPECT_EQ(panel->resultGroup->get_alpha(), 1.0f);

    // A refused send: the field errors under the fixed title, unlocked; the popup stays.
    Route(FriendPath::kInviteByNamePath, 422, "{\"" + std::string(Protocol::ServerError::kErrorsMember) + "\":{\"name\":[\"unknown\"]}}");
    panel->friendInput->set_text(String("zed"));
    Click(panel->sendButton->get_gameObject());
    ASSERT_TRUE(WaitUntil([&] { return ErrorShown(); }));
    EXPECT_EQ(UIMgr::get_Instance()->FindPanel<ErrorPanel>()->title.ToUTF8(), Screen::kSendFailedTitle);
    EXPECT_EQ(panel->friendInput->get_text().ToUTF8(), "zed");
    CloseError();

    Click(panel->popupCloseButton->get_gameObject());
    EXPECT_EQ(panel->addFriendPopup->get_alpha(), 0.0f);
}

TEST(FriendPanelDbid, OnlySignedDecimalTextWithBlanksAroundParses)
{
    struct Case
    {
        const char16_t* text;
        std::optional<int64_t> want;
    };
    const Case cases[] = {
        {u"12345", 12345}, {u" 12345 ", 12345}, {u"+7", 7}, {u"-7", -7}, {u"9223372036854775807", INT64_MAX},
        {u"9223372036854775808", std::nullopt}, {u"12 34", std::nullopt}, {u"ab", std::nullopt}, {u"", std::nullopt}, {u"-", std::nullopt},
        {u"1-2", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FriendPanel::ParseDbid(c.text), c.want);
}
} // namespace
} // namespace GameTests
