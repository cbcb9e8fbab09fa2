// The mail panel on the UI harness, built by its screen builder, against the loopback game server:
// the list page and the empty mailbox, the buttons of each reason, the reward sections, the sender
// lines, the countdown of an expiring entry, reloading after an action with the counts refresh, and
// failed requests.
#include "tests/ReravUveruv.UI/UITestSupport.h"
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/account/AccessToken.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/MailProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/features/items/Rewards.h"
#include "game/features/social/PlayerRecords.h"
#include "game/features/social/mail/MailPanel.h"
#include "game/features/social/mail/Mailbox.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/screens/MailScreens.h"
#include "game/ui/screens/StandardPanels.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/Screen.h"
#include "Runtime/ScriptApi/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::String;
namespace Key = Protocol::Mail;
namespace Path = Protocol::MailRequest;
namespace Texts = Protocol::MailScreen;

std::string Fixture()
{
    return korvotest::ReadFileBytes(korvotest::SourceDir() + "/tests/game/features/social/mail/Fixtures/messages.json");
}

// A list reply of the messages (JSON objects without braces).
std::string ListReply(const std::vector<std::string>& messages)
{
    std::string list;
    for (const std::string& message : messages)
        list += (list.empty() ? "{" : ",{") + message + "}";
    return GameServerDouble::PlainReply(std::string("\"") + Key::kMessages + "\":[" + list + "]");
}

std::string Message(int64_t id, const char* reason, const std::string& extra = "")
{
    return std::string("\"") + Key::kMessageId + "\":" + std::to_string(id) + ",\"" + Key::kReason + "\":\"" + reason + "\",\"" +
           Key::kTitle + "\":\"T" + std::to_string(id) + "\",\"" + Key::kFrom + "\":\"Ann\"" + extra;
}

class MailPanelTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        server.SetToken("tok");
        UseGameServer(resources, server.BaseUrl(), "tok");
        account = FileAccount();
        account->mailCounts->reasons = ScriptRuntime::New<ReasonCounts>();
        for (const char* key : {Texts::kTitle, Texts::kNoMail, Texts::kFromGame, Texts::kExpires, Texts::kAccept, Texts::kDeny,
                                Texts::kDismiss, Texts::kClaim})
            SetLanguageText(key, key);
        SetLanguageText(Texts::kFrom, "From:");
        SetLanguageText(Texts::kExpiresIn, "Expires in");
        server.Route("GET", Path::kCountsPath, {{200, GameServerDouble::PlainReply(""), {}}});
        server.Route("POST", Path::kAcceptPath, {{200, GameServerDouble::PlainReply(""), {}}});
        server.Route("POST", Path::kDenyPath, {{200, GameServerDouble::PlainReply(""), {}}});
        const Ref<ReravUveruv::GameObject> canvas = MakeCanvas("canvas")->get_gameObject();
        error = Screens::BuildErrorPanel(Screens::ScreenStyle());
        error.root->get_transform()->SetParent(canvas->get_transform(), false);
    }
    void TearDown() override
    {
        EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked()) << "every path releases the lock";
        built = Screens::BuiltScreen();
        error = Screens::BuiltScreen();
        panel = nullptr;
        account = nullptr;
        AccessToken::TokenInstance = nullptr;
        ClearLanguageTexts();
        ObjectApiTests::DestroyAllGameObjects();
        GameUITest::TearDown();
    }

    void SetReceived(int32_t count) { account->mailCounts->reasons->reason1 = count; }
    // Builds the panel, enters it and waits for the first list answer's entries.
    void Open(int32_t entries, Screens::TileRefs refs = Screens::TileRefs::Full)
    {
        built = Screens::BuildMailPanel(Screens::ScreenStyle(), refs);
        panel = built.root->GetComponent<MailPanel>();
        RunFrames(2);
        UIMgr::get_Instance()->GotoPanel<MailPanel>();
        ASSERT_TRUE(WaitUntil([&] { return Entries() == entries; }));
        AwaitCalls(Path::kListPath, 1);
    }
    size_t Calls(const std::string& path) const
    {
        size_t count = 0;
        for (const GameServerDouble::Call& call : server.Calls())
            count += call.path == path && call.accepted;
        return count;
    }
    // Frames until the server has seen that many calls of the path and their answers have come in.
    void AwaitCalls(const std::string& path, size_t count)
    {
        ASSERT_TRUE(WaitUntil([&] { return Calls(path) >= count; })) << path;
        for (int i = 0; i < 10; ++i)
        {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    int32_t Entries() const { return panel->listContainer->get_childCount(); }
    Ref<MailItemPrefab> Entry(int32_t index) const { return panel->listContainer->GetChild(index)->GetComponent<MailItemPrefab>(); }
    std::string Text(const char* name) const { return TextOf(built.Find(name)); }
    bool Visible(const Ref<ReravUveruv::CanvasGroup>& group) const { return group->get_alpha() > 0 && group->get_interactable(); }
    bool ErrorShown() const
    {
        const Ref<ErrorPanel> shown = UIMgr::get_Instance()->FindPanel<ErrorPanel>();
        return shown && shown->get_Entered();
    }

    GameServerDouble server;
    ResourceRegistry resources;
    Ref<Account> account;
    Ref<MailPanel> panel;
    Screens::BuiltScreen built, error;
};

TEST_F(MailPanelTest, TheListPageShowsOneEntryPerMessageAndAnEmptyMailboxTheNoMailHeader)
{
    SetReceived(12);
    server.Route("GET", Path::kListPath, {{200, Fixture(), {}}});
    Open(12);
    EXPECT_EQ(panel->get_Layer(), 6);
    const std::vector<GameServerDouble::Call> calls = server.Calls();
    ASSERT_FALSE(calls.empty());
    std::vector<std::pair<std::string, std::string>> own;
    for (const auto& pair : calls[0].query)
        if (pair.first != Protocol::Request::kClientParameter && pair.first != Protocol::Request::kTokenParameter)
            own.push_back(pair);
    EXPECT_EQ(own, (std::vector<std::pair<std::string, std::string>>{{Path::kFirstKey, "0"},
                                                                     {Path::kCountKey, "100"},
                                                                     {Path::kCategoryKey, Texts::kCategory},
                                                                     {Path::kTypeKey, Texts::kType},
                                                                     {Path::kBodyKey, Path::kWithBodyValue}}));
    ASSERT_EQ(Entries(), 12);
    EXPECT_EQ(Text("header"), Texts::kTitle);
    EXPECT_TRUE(Visible(panel->listView));
    EXPECT_FALSE(Visible(panel->detailView));
    EXPECT_EQ(TextOf(Entry(0)->titleText->get_gameObject()), "Title 1");
    EXPECT_EQ(TextOf(Entry(0)->fromText->get_gameObject()), Texts::kFromGame) << "no sender name and no sender record";
    EXPECT_EQ(TextOf(Entry(1)->fromText->get_gameObject()), "From: Captain 1");
    EXPECT_EQ(TextOf(Entry(3)->fromText->get_gameObject()), "From: Kim") << "the sender record's name first";
    EXPECT_FALSE(Entry(0)->rewardMark->get_activeSelf());
    EXPECT_TRUE(Entry(8)->rewardMark->get_activeSelf());
    EXPECT_FALSE(Entry(0)->durationText->get_gameObject()->get_activeSelf()) << "no expiry";
    EXPECT_TRUE(Entry(10)->durationText->get_gameObject()->get_activeSelf());
    EXPECT_EQ(Calls(Path::kCountsPath), 0u) << "the list agrees with the counter";

    // The mailbox empties: the no-mail header, no entries, and the counter asked again.
    server.Route("GET", Path::kListPath, {{200, ListReply({}), {}}});
    panel->ShowMail();
    ASSERT_TRUE(WaitUntil([&] { return Entries() == 0 && Text("header") == Texts::kNoMail; }));
    AwaitCalls(Path::kCountsPath, 1);
    EXPECT_TRUE(Visible(panel->listView));
}

// The entry's texts lie on its open button: a touch on the title or the sender line opens that
// message, and the title's nearest button is the entry's own.
TEST_F(MailPanelTest, ATouchOnAnEntrysTitleOrSenderOpensThatMessage)
{
    SetReceived(2);
    server.Route("GET", Path::kListPath, {{200, ListReply({Message(1, Key::kReason1), Message(2, Key::kReason4)}), {}}});
    const Ref<ReravUveruv::GameObject> events = Screens::NewEventSystem();
    Open(2);
    for (const bool title : {true, false})
    {
        SCOPED_TRACE(title);
        const Ref<MailItemPrefab> entry = Entry(1);
        Ref<ReravUveruv::Transform> at = entry->titleText->get_transform();
        while (at && !at->get_gameObject()->GetComponent<ReravUveruv::UI::Button>())
            at = at->get_parent();
        ASSERT_TRUE(at);
        EXPECT_EQ(at->get_gameObject().Get(), entry->openButton->get_gameObject().Get());
        Tap((title ? entry->titleText : entry->fromText)->get_gameObject());
        ASSERT_TRUE(WaitUntil([&] { return Visible(panel->detailView); }));
        EXPECT_EQ(Text("detail.title"), "T2");
        const size_t listed = Calls(Path::kListPath);
        panel->ShowMail();
        AwaitCalls(Path::kListPath, listed + 1);
        ASSERT_TRUE(WaitUntil([&] { return Entries() == 2 && Visible(panel->listView); }));
    }
}

TEST_F(MailPanelTest, TheDetailButtonsFollowTheReason)
{
    SetReceived(12);
    server.Route("GET", Path::kListPath, {{200, Fixture(), {}}});
    Open(12);
    struct Row
    {
        int index; // in the fixture; -1: an unknown reason
        const char* primary;   // the label; null: kept
        bool secondary;        // the deny button shown
        const char* sends;     // the primary button's path; null: nothing
        bool rewardsArea;
    };
    const Row rows[] = {
        {0, Texts::kDismiss, false, Path::kDenyPath, false},  {1, Texts::kAccept, true, Path::kAcceptPath, false},
        {2, Texts::kDismiss, false, Path::kDenyPath, false},  {3, Texts::kAccept, true, Path::kAcceptPath, false},
        {4, Texts::kAccept, true, Path::kAcceptPath, false},  {5, Texts::kAccept, true, Path::kAcceptPath, false},
        {6, Texts::kAccept, true, Path::kAcceptPath, false},  {7, nullptr, false, nullptr, false},
        {8, Texts::kClaim, false, Path::kAcceptPath, true},   {9, nullptr, false, nullptr, false},
        {10, Texts::kClaim, false, Path::kAcceptPath, true},  {11, Texts::kDismiss, false, Path::kDenyPath, false},
        {-1, nullptr, false, nullptr, false},
    };
    // After each action the list is loaded afresh and the next entry opened from it.
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.index);
        const size_t before = server.Calls().size();
        panel->primaryLabel->set_text(String("kept"));
        if (row.index >= 0)
            Entry(row.index)->openButton->get_onClick()->Invoke();
        else
        {
            const Ref<MessageDetails> unknown = ScriptRuntime::New<MessageDetails>();
            unknown->id = 5;
            unknown->reason = String("mystery");
            panel->DisplayContents(unknown);
        }
        EXPECT_TRUE(Visible(panel->detailView));
        EXPECT_FALSE(Visible(panel->listView));
        EXPECT_EQ(Text("header"), "");
        EXPECT_EQ(Text("detail.primary.label"), row.primary ? row.primary : "kept");
        EXPECT_EQ(Visible(panel->secondaryGroup), row.secondary);
        if (row.secondary)
            EXPECT_EQ(Text("detail.secondary.label"), Texts::kDeny);
        EXPECT_EQ(panel->rewardsArea->get_activeSelf(), row.rewardsArea);
        panel->primaryButton->get_onClick()->Invoke();
        if (!row.sends)
        {
            RunFrames(5);
            EXPECT_EQ(server.Calls().size(), before) << "the primary button does nothing";
            EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
            continue; // the details stay; the next entry is opened from them
        }
        else
        {
            EXPECT_TRUE(UIMgr::get_Instance()->get_IsUILocked()) << "while the action runs";
            AwaitCalls(Path::kListPath, Calls(Path::kListPath) + 1);
            const GameServerDouble::Call action = server.Calls()[before];
            EXPECT_EQ(action.path, row.sends);
            const auto id = std::find_if(action.form.begin(), action.form.end(), [](const auto& pair) { return pair.first == Path::kIdKey; });
            ASSERT_NE(id, action.form.end());
            EXPECT_EQ(id->second, std::to_string(1000 + row.index));
        }
        ASSERT_TRUE(WaitUntil([&] { return Entries() == 12 && Visible(panel->listView); }));
    }

    // The deny button of an invitation.
    Entry(1)->openButton->get_onClick()->Invoke();
    const size_t before = server.Calls().size();
    panel->secondaryButton->get_onClick()->Invoke();
    AwaitCalls(Path::kListPath, Calls(Path::kListPath) + 1);
    EXPECT_EQ(server.Calls()[before].path, Path::kDenyPath);
}

TEST_F(MailPanelTest, RewardMessagesShowTheirSectionAndAnExpiringRewardItsTitleTextAndDate)
{
    SetReceived(12);
    server.Route("GET", Path::kListPath, {{200, Fixture(), {}}});
    Open(12);
    const auto date = [](int64_t seconds) {
        const int64_t ticks = ReravUveruv::SystemClock::get_now().Ticks() + seconds * 10000000;
        return FormatMailboxDate((ticks - 621355968000000000) / 10000).ToUTF8();
    };
    const std::string early = date(7200);
    Entry(10)->openButton->get_onClick()->Invoke();
    const std::string late = date(7200);
    EXPECT_EQ(Text("detail.title"), "Reward 11");
    const std::string body = Text("detail.body");
    EXPECT_TRUE(body == std::string("Claim it ") + Texts::kExpires + " " + early || body == std::string("Claim it ") + Texts::kExpires + " " + late)
        << body;
    EXPECT_EQ(Text("detail.from"), "From: Captain 10");
    EXPECT_TRUE(panel->rewardsArea->get_activeSelf());
    ASSERT_TRUE(panel->rewardRow->items);
    const auto* loot = ReravUveruv::As<ScriptRuntime::List<Ref<Reward>>>(panel->rewardRow->items.Get()).Get();
    ASSERT_NE(loot, nullptr);
    EXPECT_EQ(loot->Count(), 2);
    EXPECT_EQ(Text("detail.primary.label"), Texts::kClaim);

    // A plain reward keeps its own title and body.
    Entry(8)->openButton->get_onClick()->Invoke();
    EXPECT_EQ(Text("detail.title"), "Title 9");
    EXPECT_EQ(Text("detail.body"), "Body 9");

    // A reward without rewards still shows the reward section, its row not refilled.
    const Ref<MessageDetails> bare = ScriptRuntime::New<MessageDetails>();
    bare->id = 9;
    bare->reason = String(Key::kReason9);
    bare->title = String("Bare");
    bare->fromName = String("");
    panel->rewardRow->items = nullptr;
    panel->DisplayContents(bare);
    EXPECT_TRUE(panel->rewardsArea->get_activeSelf());
    EXPECT_FALSE(panel->rewardRow->items);
    EXPECT_EQ(Text("detail.primary.label"), Texts::kClaim);
    EXPECT_EQ(Text("detail.from"), Texts::kFromGame);
    EXPECT_EQ(Text("detail.title"), "Bare");
}

TEST_F(MailPanelTest, TheSenderLinePrefersTheRecordsNameThenTheGameForAnEmptyName)
{
    SetLanguageText(Texts::kFromGame, "From the game");
    struct Case
    {
        const char* fromName;
        const char* recordName; // null: no sender record
        const char* line;
    };
    const Case cases[] = {
        {"", nullptr, "From the game"}, {"Bob", nullptr, "From: Bob"}, {"Bob", "Kim", "From: Kim"},
        {"", "", "From the game"},      {"Bob", "", "From: Bob"},      {nullptr, nullptr, "From the game"},
    };
    for (const Case& c : cases)
    {
        MessageSubject message;
        message.fromName = String(c.fromName);
        if (c.recordName)
        {
            message.sender = ScriptRuntime::New<PlayerBrief>();
            message.sender->displayName = String(c.recordName);
        }
        EXPECT_EQ(MailSenderLine(message).ToUTF8(), c.line) << (c.fromName ? c.fromName : "null") << " / "
                                                            << (c.recordName ? c.recordName : "none");
    }
}

TEST_F(MailPanelTest, AnEntryExpiringIn90SecondsCountsDownOnceASecondAndStopsAtExpiry)
{
    SetReceived(1);
    server.Route("GET", Path::kListPath, {{200, ListReply({Message(1, Key::kReason9, std::string(",\"") + Key::kExpiresIn + "\":90")}), {}}});
    Open(1, Screens::TileRefs::Bare);
    const Ref<ReravUveruv::GameObject> duration = Entry(0)->durationText->get_gameObject();
    std::string shown = TextOf(duration);
    EXPECT_EQ(shown.rfind("Expires in 1:", 0), 0u) << shown;
    // Frames of a quarter second for 100 seconds: the text changes only every fourth frame.
    std::vector<int> changes;
    for (int frame = 1; frame <= 400; ++frame)
    {
        RunFrames(1, 0.25);
        if (TextOf(duration) != shown)
        {
            shown = TextOf(duration);
            changes.push_back(frame);
        }
    }
    ASSERT_GE(changes.size(), 85u) << "about one change a second";
    EXPECT_LE(changes.size(), 91u);
    for (size_t i = 1; i < changes.size(); ++i)
        EXPECT_EQ((changes[i] - changes[0]) % 4, 0) << "at frame " << changes[i];
    EXPECT_LT(changes.back(), 370) << "no change after expiry";
    EXPECT_TRUE(shown == "Expires in 0:00" || shown == "Expires in 0:01") << shown;
}

TEST_F(MailPanelTest, AnAcceptReloadsTheListAndADisagreeingCounterIsRefreshed)
{
    SetReceived(2);
    server.Route("GET", Path::kListPath,
                 {{200, ListReply({Message(1, Key::kReason4), Message(2, Key::kReason1)}), {}}, {200, ListReply({Message(2, Key::kReason1)}), {}}});
    Open(2);
    EXPECT_EQ(Calls(Path::kCountsPath), 0u);
    Entry(0)->openButton->get_onClick()->Invoke();
    panel->primaryButton->get_onClick()->Invoke();
    AwaitCalls(Path::kCountsPath, 1);
    ASSERT_TRUE(WaitUntil([&] { return Entries() == 1; })) << "the old entries are gone";
    EXPECT_EQ(Calls(Path::kAcceptPath), 1u);
    EXPECT_EQ(Calls(Path::kListPath), 2u);
    EXPECT_EQ(TextOf(Entry(0)->titleText->get_gameObject()), "T2");
    EXPECT_TRUE(Visible(panel->listView));
    EXPECT_FALSE(Visible(panel->detailView));
}

TEST_F(MailPanelTest, FailedRequestsShowTheStandardErrorUnlockedAndThePageStays)
{
    server.Route("GET", Path::kListPath, {{200, ListReply({Message(1, Key::kReason4)}), {}}, {500, R"({"error":"no"})", {}}});
    SetReceived(1);
    server.Route("POST", Path::kAcceptPath, {{500, R"({"error":"no"})", {}}});
    Open(1);
    Entry(0)->openButton->get_onClick()->Invoke();
    panel->primaryButton->get_onClick()->Invoke();
    ASSERT_TRUE(WaitUntil([&] { return ErrorShown(); }));
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    EXPECT_TRUE(Visible(panel->detailView)) << "the details stay";
    EXPECT_EQ(Text("detail.title"), "T1");
    EXPECT_EQ(Calls(Path::kListPath), 1u);
    UIMgr::get_Instance()->ClosePanel<ErrorPanel>();

    // The list fails: the list page stays, without entries.
    panel->ShowMail();
    ASSERT_TRUE(WaitUntil([&] { return ErrorShown(); }));
    RunFrames(2);
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    EXPECT_TRUE(Visible(panel->listView));
    EXPECT_EQ(Entries(), 0);
    EXPECT_TRUE(panel->get_Entered());
}

TEST_F(MailPanelTest, LeavingDestroysTheEntriesAndDropsALateListAnswer)
{
    SetReceived(1);
    server.Route("GET", Path::kListPath, {{200, ListReply({Message(1, Key::kReason1)}), {}}, {200, ListReply({Message(1, Key::kReason1)}), {}, 0, true}});
    Open(1);
    // The close button toggles the panel; leaving removes its listener and the entries.
    panel->closeButton->get_onClick()->Invoke();
    RunFrames(2);
    EXPECT_FALSE(panel->get_Entered());
    EXPECT_EQ(Entries(), 0);
    panel->closeButton->get_onClick()->Invoke();
    RunFrames(1);
    EXPECT_FALSE(panel->get_Entered()) << "no listener left to reopen it";

    // Entered again, then left before the list answers: the answer fills nothing.
    UIMgr::get_Instance()->GotoPanel<MailPanel>();
    ASSERT_TRUE(WaitUntil([&] { return server.Held() == 1; }));
    UIMgr::get_Instance()->ClosePanel<MailPanel>();
    server.Release();
    RunFrames(20);
    for (int i = 0; i < 20; ++i)
    {
        RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(Entries(), 0);
}
} // namespace
} // namespace GameTests
