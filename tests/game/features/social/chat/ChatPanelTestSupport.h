#pragma once
// The chat screen's world on the UI harness: the loopback game server with the chat relay, the
// broker as the messaging transport, a signed-in notification client whose account lists a game
// chat, a fleet and a squadron channel, and the chat screen built by its builder beside the
// confirmation popup, the player inspector and the HUD's panel manager.

#include "tests/ReravUveruv.UI/UITestSupport.h"
#include "tests/Shared/NotificationTestSupport.h"
#include "tests/Shared/game/doubles/ChatRelay.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/account/AccessToken.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/ChatProtocol.h"
#include "game/core/protocol/NotificationProtocol.h"
#include "game/features/social/Social.h"
#include "game/features/social/chat/ChatPanel.h"
#include "game/features/social/chat/ChatScreen.h"
#include "game/features/social/friends/Friends.h"
#include "game/features/social/notification/Notification.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/screens/StandardPanels.h"
#include "game/features/social/friends/PlayerProfilePanel.h"

#include "Platform/Messaging/Messaging.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace GameTests
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

inline constexpr int64_t kChatPlayer = 42, kChatOther = 17;
inline const std::string kGameChannel = "game.1", kFleetChannel = "fleet.9", kSquadChannel = "squad.3";

class ChatPanelWorld : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        server.SetToken("tok");
        config = std::make_unique<GameServerConfig>(server.BaseUrl());
        AccessToken::TokenInstance = AccessToken::New(String("tok"), String("r"), 864000000);
        broker = std::make_shared<Messaging::Broker>();
        Messaging::SetTransport(broker);
        relay = std::make_unique<ChatRelay>(server, broker);
        relay->SetSender(kChatPlayer, "Me");
        relay->SetPlayerChannel(kChatPlayer, "player.42");
        account = FileAccount();
        account->playerId = kChatPlayer;
        account->character = ScriptRuntime::New<Character>();
        account->character->Init();
        account->character->needsName = false;
        account->friendsSummary = ScriptRuntime::New<Friends::Summary>();
        account->friendsSummary->Init();
        account->chatChannels = ScriptRuntime::New<ChatInfoList>();
        for (const auto& [name, channel, type] : {std::tuple{"Galaxy", kGameChannel, Protocol::Chat::kGameChatType},
                                                   std::tuple{"Wolves", kFleetChannel, Protocol::Chat::kFleetType},
                                                   std::tuple{"Alpha", kSquadChannel, Protocol::Chat::kSquadronType}})
            account->chatChannels->chats->Add(ChatInfo::Make(String(name), String(channel), String(type), false));
        SetLanguageText(Protocol::Chat::kGameChatTitleKey, "Galaxy chat");
        SetLanguageText(Protocol::Chat::kFleetLabelKey, "Fleet {0}");
        SetLanguageText(Protocol::Chat::kSquadronLabelKey, "Squad {0}");
        SetLanguageText(Protocol::Chat::kLocationLabelKey, "Near {0}");
        SetLanguageText(Protocol::Chat::kEventLabelKey, "Event {0}");
        SetLanguageText(Protocol::Chat::kTimeFormatKey, "at {0}");
        Screens::BuildConfirmationPopup(Screens::ScreenStyle());
        inspector = MakePanel<PlayerInspectorPanel>("Inspector");
        RunFrames(2);
    }
    void TearDown() override
    {
        panel = nullptr;
        inspector = nullptr;
        note = nullptr;
        account = nullptr;
        built = Screens::BuiltScreen();
        NetMsg::Reset();
        RunFrames(1);
        ObjectApiTests::DestroyAllGameObjects();
        relay.reset();
        Messaging::SetTransport(nullptr);
        AccessToken::TokenInstance = nullptr;
        ClearLanguageTexts();
        config.reset();
        korvotest::ResetNotificationState();
        GameUITest::TearDown();
    }

    // The client signed in, the account's channels subscribed (the game chat waits for the screen).
    void SignIn()
    {
        namespace Keys = Protocol::Notification;
        server.Route("GET", Keys::kDetailsPath,
                     {{200,
                       std::string("{\"") + Keys::kSubscribeKey + "\":\"sub-c\",\"" + Keys::kFirstChannelKey + "\":\"note.42\",\"" +
                           Keys::kSecondChannelKey + "\":\"player.42\",\"" + Keys::kServerChannelKey + "\":\"server.realm\",\"" +
                           Keys::kAuthKey + "\":\"auth-1\"}",
                       {}}});
        note = Notification::get_instance();
        note->NotificationAndChatSubscribe();
        ASSERT_TRUE(WaitUntil([&] { return note->_pubnub != nullptr; }));
        note->ChatUpdate(account->chatChannels->Channels());
        ASSERT_TRUE(WaitUntil([&] { return note->_operations.empty() && broker->Occupancy(kFleetChannel) > 0 && broker->Occupancy(kSquadChannel) > 0; }));
        RunFrames(4);
    }
    // The chat screen, built and registered (not entered).
    void Build()
    {
        built = Screens::BuildChatPanel(Screens::ScreenStyle());
        panel = built.root->GetComponent<ChatPanel>();
        RunFrames(1);
    }
    void Enter()
    {
        UIMgr::get_Instance()->GotoPanel<ChatPanel>();
        RunFrames(1);
    }
    // Entered and its categories built from the game chat's history.
    void EnterLoaded()
    {
        Enter();
        ASSERT_TRUE(WaitUntil([&] { return !panel->Categories().empty(); }));
        RunFrames(1);
    }
    void Publish(const std::string& channel, int64_t sender, const std::string& name, const std::string& text, int64_t sent)
    {
        broker->Publish(channel, ChatRelay::Payload(ChatRelay::Message(0, sender, name, 0, channel == kGameChannel ? "game" : "fleet", text, sent)));
    }
    // The texts of the rows under the content container, in order ("me: " for the player's own).
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (int32_t i = 0; i < panel->contentContainer->get_childCount(); ++i)
        {
            const Ref<ReravUveruv::GameObject> row = panel->contentContainer->GetChild(i)->get_gameObject();
            if (const Ref<ChatContentTextItemPrefab> item = row->GetComponent<ChatContentTextItemPrefab>())
                rows.push_back(TextOf(item->nameText->get_gameObject()) + ": " + TextOf(item->messageText->get_gameObject()));
            else if (const Ref<ChatContentPlayerResponsePrefab> own = row->GetComponent<ChatContentPlayerResponsePrefab>())
                rows.push_back("me: " + TextOf(own->messageText->get_gameObject()));
        }
        return rows;
    }
    std::vector<std::string> CategoryLabels() const
    {
        std::vector<std::string> labels;
        for (const Ref<ChatContentCategoryPrefab>& category : panel->Categories())
            labels.push_back(TextOf(category->label->get_gameObject()));
        return labels;
    }
    Ref<ChatContentCategoryPrefab> Category(const std::string& channel) const
    {
        for (const Ref<ChatContentCategoryPrefab>& category : panel->Categories())
            if (category->channel.ToUTF8() == channel)
                return category;
        return nullptr;
    }
    static bool Selected(const Ref<ChatContentCategoryPrefab>& category) { return category->selectedMark->get_alpha() > 0; }

    GameServerDouble server;
    std::unique_ptr<GameServerConfig> config;
    std::shared_ptr<Messaging::Broker> broker;
    std::unique_ptr<ChatRelay> relay;
    Ref<Account> account;
    Ref<Notification> note;
    Ref<PlayerInspectorPanel> inspector;
    Screens::BuiltScreen built;
    Ref<ChatPanel> panel;
};
} // namespace GameTests
