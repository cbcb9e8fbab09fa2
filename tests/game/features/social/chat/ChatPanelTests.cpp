// The chat screen over the broker and the loopback game server's chat relay: the waiting animation
// until a history load completes, the categories and the selected game chat, badges and read
// queues, appended live messages, labels by chat type, message rows, sending, inspecting a sender,
// removing a conversation, and leaving and entering again.
#include "tests/game/features/social/chat/ChatPanelTestSupport.h"
#include "tests/Shared/game/kit/ui/PanelKit.h"

#include "game/core/assets/LoadingServerPanel.h"
#include "game/core/protocol/LoginProtocol.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/hud/MenuPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
// The error lines logged so far that contain the text.
int ErrorLines(const std::string& text)
{
    int count = 0;
    for (const UILibraryTests::LoggedEntry& entry : UILibraryTests::RecordingLogHandler::Entries())
        if (entry.type == ReravUveruv::LogType::Error && entry.message.find(text) != std::string::npos)
            ++count;
    return count;
}

int LogLines(const std::string& text)
{
    int count = 0;
    for (const UILibraryTests::LoggedEntry& entry : UILibraryTests::RecordingLogHandler::Entries())
        if (entry.message.find(text) != std::string::npos)
            ++count;
    return count;
}

// A message as the chat queues keep it; the sender record in its first parameter unless null.
Ref<ChatMsg> Message(int64_t sender, const char* senderName, const char* text, int64_t sent, int64_t timeToken, const char* record)
{
    const Ref<ChatMsg> message = ScriptRuntime::New<ChatMsg>();
    message->senderId = sender;
    message->senderName = String(senderName);
    message->message = String(text);
    message->sentTime = sent;
    message->timeToken = timeToken;
    if (record)
    {
        message->parameters = ScriptRuntime::NewArray<String>(1);
        (*message->parameters)[0] = String(record);
    }
    return message;
}

class ChatPanelTest : public ChatPanelWorld
{
};

TEST_F(ChatPanelTest, OpeningWaitsForTheGameChatsHistoryThenListsChannelsThenPrivateChatsWithTheGameChatSelected)
{
    SignIn();
    Publish(kGameChannel, kChatOther, "Vo", "first", 1);
    Publish(kGameChannel, kChatPlayer, "Me", "second", 2);
    Publish(kGameChannel, kChatOther, "Vo", "third", 3);
    note->InitiatePrivateChat(kChatOther, String("Vo"));
    Build();
    broker->HoldConnectReports(true); // the game chat's subscription waits
    Enter();
    EXPECT_TRUE(IsShown(panel));
    EXPECT_EQ(panel->get_Layer(), 6);
    EXPECT_TRUE(panel->loadingIndicator->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(panel->loadingIndicator->playing);
    EXPECT_TRUE(panel->Categories().empty());
    EXPECT_EQ(panel->currentChannel.ToUTF8(), "");

    broker->HoldConnectReports(false);
    broker->ReleaseHeldReports();
    ASSERT_TRUE(WaitUntil([&] { return !panel->Categories().empty(); }));
    RunFrames(1);
    EXPECT_FALSE(panel->loadingIndicator->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(panel->loadingIndicator->playing);
    EXPECT_EQ(CategoryLabels(), (std::vector<std::string>{"Galaxy chat", "Fleet Wolves", "Squad Alpha", "Vo"}));
    EXPECT_EQ(panel->currentChannel.ToUTF8(), kGameChannel);
    EXPECT_EQ(panel->currentChatType.ToUTF8(), "game");
    EXPECT_TRUE(Selected(Category(kGameChannel)));
    EXPECT_FALSE(Selected(Category(kFleetChannel)));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Vo: first", "me: second", "Vo: third"})) << "oldest at the top";

    // A later history load (the fleet's) rebuilds the categories and selects the game chat again.
    panel->SetMessageView(Category(kFleetChannel));
    ASSERT_EQ(panel->currentChannel.ToUTF8(), kFleetChannel);
    const Ref<ChatContentCategoryPrefab> before = Category(kGameChannel);
    note->LoadChannelHistory(kFleetChannel);
    ASSERT_TRUE(WaitUntil([&] { return Category(kGameChannel) && Category(kGameChannel).Get() != before.Get(); }));
    EXPECT_EQ(panel->currentChannel.ToUTF8(), kGameChannel);
    EXPECT_EQ(panel->Categories().size(), 4u);
    EXPECT_EQ(Rows().size(), 3u);

    // The history-complete event naming the game chat type itself changes nothing.
    const Ref<ChatContentCategoryPrefab> kept = Category(kGameChannel);
    panel->HistoryCompleted(String(Protocol::Chat::kGameChatType));
    EXPECT_EQ(Category(kGameChannel).Get(), kept.Get());
}

TEST_F(ChatPanelTest, WithoutAHistoryLoadOnEntryTheCategoriesAreBuiltAtOnce)
{
    // No game chat known: subscribing loads nothing.
    const Ref<ChatInfo> fleet = (*account->chatChannels->chats)[1], squad = (*account->chatChannels->chats)[2];
    account->chatChannels->chats->Clear();
    account->chatChannels->chats->Add(fleet);
    account->chatChannels->chats->Add(squad);
    SignIn();
    Build();
    Enter();
    EXPECT_EQ(CategoryLabels(), (std::vector<std::string>{"Fleet Wolves", "Squad Alpha"}));
    EXPECT_FALSE(panel->loadingIndicator->get_gameObject()->get_activeSelf());
    EXPECT_EQ(panel->currentChannel.ToUTF8(), "") << "no game chat to select";
}

TEST_F(ChatPanelTest, SelectingClearsTheBadgeAndReadsTheChannelLiveMessagesAppendOrRaiseTheirBadge)
{
    SignIn();
    Build();
    EnterLoaded();
    Publish(kFleetChannel, kChatOther, "Vo", "to the fleet", 10);
    Publish(kFleetChannel, kChatOther, "Vo", "again", 11);
    ASSERT_TRUE(WaitUntil([&] { return note->NewChatsCount(kFleetChannel) == 2; }));
    RunFrames(1);
    EXPECT_EQ(Category(kFleetChannel)->badge->get_Count(), 2) << "another channel's message raises its badge";
    EXPECT_TRUE(Rows().empty());

    Click(Category(kFleetChannel)->selectButton->get_gameObject());
    RunFrames(1);
    EXPECT_TRUE(Selected(Category(kFleetChannel)));
    EXPECT_FALSE(Selected(Category(kGameChannel)));
    EXPECT_EQ(Category(kFleetChannel)->badge->get_Count(), 0);
    EXPECT_EQ(note->NewChatsCount(kFleetChannel), 0);
    EXPECT_EQ(note->GetOldChats(kFleetChannel).size(), 2u) << "moved to read";
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Vo: to the fleet", "Vo: again"}));

    // A message in the selected channel is appended: the rows shown stay.
    const Ref<ReravUveruv::Transform> first = panel->contentContainer->GetChild(0);
    Publish(kFleetChannel, kChatOther, "Vo", "third", 12);
    ASSERT_TRUE(WaitUntil([&] { return Rows().size() == 3; }));
    EXPECT_EQ(panel->contentContainer->GetChild(0).Get(), first.Get());
    EXPECT_EQ(Rows().back(), "Vo: third");
    EXPECT_EQ(note->NewChatsCount(kFleetChannel), 0);
    EXPECT_EQ(Category(kFleetChannel)->badge->get_Count(), 0);
}

TEST_F(ChatPanelTest, CategoryLabelsFollowTheChatType)
{
    SignIn();
    Build();
    EnterLoaded();
    struct Case
    {
        const char* type;
        const char* label;
        bool listens;
    };
    const Case cases[] = {
        {"game", "Galaxy chat", false}, {"squadron", "Squad Kim", true}, {"fleet", "Fleet Kim", true},
        {"location", "Near Kim", true}, {"event", "Event Kim", true},     {"private", "Kim", true},
        {"team", "Kim", true},
    };
    for (const Case& c : cases)
    {
        const Ref<ChatContentCategoryPrefab> category = ReravUveruv::Object::Instantiate<ChatContentCategoryPrefab>(panel->categoryTemplate);
        const size_t listeners = note->ChatReceivedListenerCount();
        category->Set(ChatInfo::Make(String("Kim"), String("c.1"), String(c.type), false));
        EXPECT_EQ(TextOf(category->label->get_gameObject()), c.label) << c.type;
        EXPECT_EQ(category->IsListening(), c.listens) << c.type;
        EXPECT_EQ(note->ChatReceivedListenerCount(), listeners + (c.listens ? 1 : 0)) << c.type;
        ReravUveruv::Object::DestroyImmediate(category->get_gameObject());
        EXPECT_EQ(note->ChatReceivedListenerCount(), listeners) << "a destroyed category stops listening: " << c.type;
    }
}

TEST_F(ChatPanelTest, RowsShowOwnAndOtherPlayersMessagesAndSkipThoseWithoutASenderRecord)
{
    SignIn();
    Build();
    EnterLoaded();
    const std::string key = "c.rows";
    const char* named = R"({"id":17,"display_name":"Vorna"})";
    note->QueueOldChatMessage(key, Message(kChatOther, "vo", "named", 1, 17000000000000000, named));
    note->QueueOldChatMessage(key, Message(kChatOther, "vo", "unnamed", 2, 0, R"({"id":17})"));
    note->QueueOldChatMessage(key, Message(kChatOther, "vo", "no record", 3, 0, nullptr));
    note->QueueOldChatMessage(key, Message(kChatOther, "vo", "bad record", 4, 0, "[1]"));
    note->QueueOldChatMessage(key, Message(kChatPlayer, "Me", "mine", 5, -1, R"({"id":42,"display_name":"Me"})"));
    const int noSender = ErrorLines(Protocol::Chat::kNoSenderLog), badSender = ErrorLines(Protocol::Chat::kBadSenderLog);
    panel->ShowChat(ChatInfo::Make(String("Rows"), String(key), String("team"), false));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Vorna: named", "vo: unnamed", "me: mine"}));
    EXPECT_EQ(ErrorLines(Protocol::Chat::kNoSenderLog), noSender + 1);
    EXPECT_EQ(ErrorLines(Protocol::Chat::kBadSenderLog), badSender + 1);

    const auto item = [&](int32_t i) { return panel->contentContainer->GetChild(i)->GetComponent<ChatContentTextItemPrefab>(); };
    EXPECT_TRUE(item(0)->timeText->get_gameObject()->get_activeSelf());
    EXPECT_EQ(TextOf(item(0)->timeText->get_gameObject()), "at " + Message(0, "", "", 0, 17000000000000000, nullptr)->TimeReceivedStr().ToUTF8());
    EXPECT_EQ(item(0)->inspectId, 17);
    EXPECT_FALSE(item(1)->timeText->get_gameObject()->get_activeSelf()) << "time token 0";
    const Ref<ChatContentPlayerResponsePrefab> own = panel->contentContainer->GetChild(2)->GetComponent<ChatContentPlayerResponsePrefab>();
    ASSERT_TRUE(own);
    EXPECT_FALSE(own->timeText->get_gameObject()->get_activeSelf()) << "time token below 0";
    EXPECT_FALSE(own->GetComponent<ChatContentTextItemPrefab>()) << "no name, no avatar";
}

TEST_F(ChatPanelTest, SendingClearsTheInputAndTheMessageComesBackThroughTheRelay)
{
    SignIn();
    Build();
    EnterLoaded();
    const auto publishes = [&] {
        size_t count = 0;
        for (const GameServerDouble::Call& call : server.Calls())
            count += call.path == Protocol::Chat::kGameChatPublishPath;
        return count;
    };
    panel->input->set_text(String(""));
    Click(panel->sendButton->get_gameObject());
    RunFrames(2);
    EXPECT_EQ(publishes(), 0u) << "the empty text sends nothing";

    // Without a captain name: the naming prompt, nothing sent, the input cleared.
    account->character->needsName = true;
    panel->input->set_text(String("hello"));
    Click(panel->sendButton->get_gameObject());
    RunFrames(2);
    const Ref<ConfirmationPopupPanel> prompt = UIMgr::get_Instance()->FindPanel<ConfirmationPopupPanel>();
    ASSERT_TRUE(prompt);
    EXPECT_TRUE(IsShown(prompt));
    EXPECT_EQ(panel->input->get_text().ToUTF8(), "");
    EXPECT_EQ(publishes(), 0u);
    prompt->Close();
    RunFrames(2);

    account->character->needsName = false;
    panel->input->set_text(String("hello galaxy"));
    Click(panel->sendButton->get_gameObject());
    EXPECT_EQ(panel->input->get_text().ToUTF8(), "");
    ASSERT_TRUE(WaitUntil([&] { return !Rows().empty(); }));
    EXPECT_EQ(publishes(), 1u);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"me: hello galaxy"}));

    // The input's end of edit sends too.
    panel->input->get_onEndEdit()->Invoke(String("from the keyboard"));
    ASSERT_TRUE(WaitUntil([&] { return Rows().size() == 2; }));
    EXPECT_EQ(Rows().back(), "me: from the keyboard");
}

TEST_F(ChatPanelTest, InspectingASenderOpensTheirProfileInTheInspectorAndAFailureOnlyLogs)
{
    SignIn();
    Build();
    EnterLoaded();
    const std::string key = "c.inspect";
    note->QueueOldChatMessage(key, Message(kChatOther, "vo", "nobody", 1, 0, R"({"id":-1})"));
    note->QueueOldChatMessage(key, Message(kChatOther, "vo", "somebody", 2, 0, R"({"id":17,"display_name":"Vorna"})"));
    panel->ShowChat(ChatInfo::Make(String("I"), String(key), String("team"), false));
    ASSERT_EQ(Rows().size(), 2u);
    const auto item = [&](int32_t i) { return panel->contentContainer->GetChild(i)->GetComponent<ChatContentTextItemPrefab>(); };
    const std::string path = "/player/inspect/17";
    server.ClearCalls();
    Click(item(0)->inspectButton->get_gameObject());
    RunFrames(3);
    EXPECT_TRUE(server.Calls().empty()) << "id -1 asks nothing";

    server.Route("GET", path, {{500, GameServerDouble::PlainReply("down"), {}}});
    const int failures = LogLines(Protocol::Chat::kInspectFailedLog);
    Click(item(1)->inspectButton->get_gameObject());
    ASSERT_TRUE(WaitUntil([&] { return LogLines(Protocol::Chat::kInspectFailedLog) == failures + 1; }));
    RunFrames(2);
    EXPECT_FALSE(inspector->player);
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    const Ref<ConfirmationPopupPanel> popup = UIMgr::get_Instance()->FindPanel<ConfirmationPopupPanel>();
    EXPECT_TRUE(!popup || !IsShown(popup)) << "no popup";

    server.Route("GET", path, {{200, R"({"player":{"id":17,"display_name":"Vorna"}})", {}}});
    Click(item(1)->inspectButton->get_gameObject());
    ASSERT_TRUE(WaitUntil([&] { return bool(inspector->player); }));
}

TEST_F(ChatPanelTest, RemovingAPrivateCategoryRemovesItsConversation)
{
    SignIn();
    note->InitiatePrivateChat(kChatOther, String("Vo"));
    Build();
    EnterLoaded();
    const Ref<ChatContentCategoryPrefab> chat = Category(std::to_string(kChatOther));
    ASSERT_TRUE(chat);
    chat->ToggleRemoveChat();
    EXPECT_EQ(chat->removeGroup->get_alpha(), 1.0f);
    Click(chat->removeButton->get_gameObject());
    EXPECT_FALSE(note->FindPrivateChat(std::to_string(kChatOther)));
    chat->ToggleRemoveChat();
    EXPECT_EQ(chat->removeGroup->get_alpha(), 0.0f);
}

TEST_F(ChatPanelTest, LeavingRemovesEveryListenerItAddedAndEnteringAgainBuildsTheCategoriesAnew)
{
    SignIn();
    Build();
    const size_t chatListeners = note->ChatReceivedListenerCount(), historyListeners = note->HistoryCompleteListenerCount();
    EnterLoaded();
    EXPECT_EQ(note->HistoryCompleteListenerCount(), historyListeners + 1);
    // The panel, the fleet's and the squadron's categories.
    EXPECT_EQ(note->ChatReceivedListenerCount(), chatListeners + 3);
    note->LoadChannelHistory(kFleetChannel); // rebuilt: the old categories' listeners leave with them
    RunFrames(10);
    EXPECT_EQ(note->ChatReceivedListenerCount(), chatListeners + 3);

    const Ref<ChatContentCategoryPrefab> old = Category(kFleetChannel);
    Click(panel->closeButton->get_gameObject());
    RunFrames(2);
    EXPECT_FALSE(panel->get_Entered());
    EXPECT_EQ(note->ChatReceivedListenerCount(), chatListeners);
    EXPECT_EQ(note->HistoryCompleteListenerCount(), historyListeners);
    EXPECT_EQ(panel->categoryContainer->get_childCount(), 0);
    EXPECT_EQ(panel->contentContainer->get_childCount(), 0);
    ASSERT_TRUE(WaitUntil([&] { return !note->_gameChatSubscribed; })) << "the game chat is left";

    Enter();
    ASSERT_TRUE(WaitUntil([&] { return !panel->Categories().empty(); }));
    EXPECT_NE(Category(kFleetChannel).Get(), old.Get());
    EXPECT_EQ(CategoryLabels().size(), 3u);
    EXPECT_EQ(note->ChatReceivedListenerCount(), chatListeners + 3);
    panel->input->set_text(String("once"));
    Click(panel->sendButton->get_gameObject());
    ASSERT_TRUE(WaitUntil([&] { return !Rows().empty(); }));
    RunFrames(10);
    EXPECT_EQ(Rows().size(), 1u) << "one send per press after entering again";
}
} // namespace
} // namespace GameTests
