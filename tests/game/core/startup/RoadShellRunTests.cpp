// The road inside the test process: the player's own engine and services on the game data
// (bin/Game beside this program) through HeadlessShellRun, on the virtual clock, against the new
// guest's servers (tests/Shared/game/scenarios/RoadScenario.h) through the player preferences of a
// fresh home. Between frames the test watches the login panel: once loading is complete and the
// intro has played out it takes the picture of the intro's final frame a fixed count of frames
// later, then taps Play through the device's touches until the game is entered, and ends the run
// 120 frames after the entry. The road's calls in order (the HUD's start among them), the console
// lines of sign-in and game entry, that picture, and the HUD's in system mode over the map scene.
// The run goes on into the chat screen: the account's game chat, whose history holds five
// messages on the messaging broker, opened once the HUD's picture is taken, and pictured once its
// categories are built.
//
// One run per process (HeadlessShellRun::StartPlayer); the runs that need several on one home
// (the second run's same calls, the stored and the expired token, the failing scenarios) are
// GameRoadRunTests', on the player executable.

#include "game/core/protocol/FriendsProtocol.h"
#include "game/core/protocol/NotificationProtocol.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/ChatProtocol.h"
#include "game/core/startup/AutoSignInPanel.h"
#include "game/features/social/chat/ChatPanel.h"
#include "game/features/social/notification/Notification.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/HUD.h"

#include "Platform/UIKit/UIApplication.h"
#include "Runtime/Interfaces/IPlatformServices.h"
#include "Runtime/ScriptApi/Object.h"
#include "tests/Shared/GoldenImage.h"
#include "tests/Shared/HeadlessShellRun.h"
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/doubles/ChatRelay.h"
#include "tests/Shared/game/scenarios/RoadScenario.h"

#include "Platform/Messaging/Messaging.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
// The intro lasts 7.5 s: 450 frames of the 60 Hz virtual clock. Its final picture is taken this
// many frames after both it and the loading are over.
constexpr int kIntroFrames = 450;
constexpr int kSettleFrames = 10;
constexpr int kFrameLimit = 3000;
// The HUD's picture is taken this many frames after the game is entered.
constexpr int kHudFrames = 120;
// The chat is opened this many frames after the HUD's picture (past the frames its dump still
// draws), and pictured this many frames after its categories are built.
constexpr int kChatDelayFrames = 10;
constexpr int kChatFrames = 30;
// The history of the game chat (kRoadGameChat), oldest first: sender, name, text.
struct HistoryLine
{
    int64_t sender;
    const char* name;
    const char* text;
};
constexpr HistoryLine kRoadHistory[] = {{17, "Vorna", "Anyone near Sol?"},
                                        {23, "Kael", "Docked at Earth"},
                                        {42, "Guest", "On my way"},
                                        {17, "Vorna", "Bring shields"},
                                        {42, "Guest", "Will do"}};
// Play, across the middle of the 180 x 320 point screen.
constexpr float kPlayX = 162, kPlayY = 160;

// What the frames saw.
struct Watch
{
    int loadedFrame = -1;  // the first frame with loading complete
    int pictureFrame = -1; // the intro's final picture
    int enteredFrame = -1; // the first frame without the panel once it was seen
    bool panelSeen = false;
    int taps = 0;
    bool hudShown = false; // at the HUD's picture
    int chatOpenedFrame = -1;
    int chatBuiltFrame = -1; // the first frame with the chat's categories
    int chatPictureFrame = -1;
    size_t chatRows = 0;        // at the chat's picture
    std::string chatChannel;    // the selected category's
};
Watch s_Watch;

void Touch(HeadlessEvent event)
{
    ScenarioEvent touch;
    touch.event = event;
    touch.finger = 1;
    touch.x = kPlayX;
    touch.y = kPlayY;
    UIApplication::sharedApplication()->DeliverScenarioEvent(touch);
}

// The HUD entered on its layer, in system mode.
bool HudShownInSystemMode()
{
    const ScriptRuntime::Ref<Game::UIMgr> manager = Game::UIMgr::get_Instance();
    const ScriptRuntime::Ref<Game::HUD> hud = manager->FindPanel<Game::HUD>();
    return hud && hud->get_Entered() && manager->PanelOnLayer(Game::HUD::kLayer).Get() == hud.Get() && hud->systemModeGroup &&
           hud->systemModeGroup->get_alpha() == 1.0f && hud->mapModeGroup && hud->mapModeGroup->get_alpha() == 0.0f;
}

// The account's chat list gains the game chat, and the HUD's chat enters the chat screen.
void OpenChat()
{
    const ScriptRuntime::Ref<Game::Account> account = Game::Account::get_Instance();
    if (!account || !account->chatChannels || !Game::Notification::get_exists())
        return;
    account->chatChannels->chats->Add(Game::ChatInfo::Make(ScriptRuntime::String("Galaxy"), ScriptRuntime::String(kRoadGameChat),
                                                           ScriptRuntime::String(Game::Protocol::Chat::kGameChatType), false));
    Game::Notification::get_instance()->ChatUpdate(account->chatChannels->Channels());
    Game::UIMgr::get_Instance()->GotoPanel<Game::ChatPanel>();
}

void WatchChat(int frame)
{
    Watch& w = s_Watch;
    const ScriptRuntime::Ref<Game::ChatPanel> chat = Game::UIMgr::get_Instance()->FindPanel<Game::ChatPanel>();
    if (w.chatBuiltFrame < 0 && chat && !chat->Categories().empty())
    {
        w.chatBuiltFrame = frame;
        w.chatPictureFrame = frame + kChatFrames;
    }
    if (frame == w.chatPictureFrame && chat)
    {
        w.chatRows = size_t(chat->contentContainer->get_childCount());
        w.chatChannel = chat->currentChannel.ToUTF8();
    }
    if ((w.chatPictureFrame >= 0 && frame > w.chatPictureFrame) || frame > w.chatOpenedFrame + 600)
        GetPlatformServices().SetQuitFlag(true);
}

void WatchFrame(int frame, double)
{
    Watch& w = s_Watch;
    if (w.enteredFrame >= 0)
    {
        if (frame == w.enteredFrame + kHudFrames)
            w.hudShown = HudShownInSystemMode();
        if (frame == w.enteredFrame + kHudFrames + kChatDelayFrames)
        {
            w.chatOpenedFrame = frame;
            OpenChat();
        }
        if (w.chatOpenedFrame >= 0)
            WatchChat(frame);
        return;
    }
    const ScriptRuntime::Ref<Game::AutoSignInPanel> panel = ReravUveruv::Object::FindObjectOfType<Game::AutoSignInPanel>();
    if (!panel)
    {
        if (w.panelSeen)
            w.enteredFrame = frame;
        return;
    }
    w.panelSeen = true;
    if (w.loadedFrame < 0 && panel->get_loadingComplete())
    {
        w.loadedFrame = frame;
        w.pictureFrame = std::max(frame, kIntroFrames) + kSettleFrames;
    }
    // Taps of two frames each, once the picture is taken, until the game is entered.
    if (w.pictureFrame < 0 || frame <= w.pictureFrame)
        return;
    const int step = (frame - w.pictureFrame - 1) % 10;
    if (step == 0)
        Touch(kEventTouchBegan), ++w.taps;
    else if (step == 1)
        Touch(kEventTouchEnded);
}

class RoadShellRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Watch = Watch();
        home = korvotest::MakeTempDir("road-shell-home");
        frames = korvotest::MakeTempDir("road-shell-frames");
        ASSERT_TRUE(road.Valid());
        ASSERT_TRUE(road.WriteOverrides(home + "/Library/Preferences/standard.defaults"));
        // The messaging service, its game chat's history scripted.
        broker = std::make_shared<Messaging::Broker>();
        // The messages' times show in the picture: 30 December 2026, 12:00 UTC.
        broker->SetClock([] { return int64_t(1798632000) * 10000000; });
        int64_t sent = 100;
        for (const HistoryLine& line : kRoadHistory)
            broker->Publish(kRoadGameChat,
                            ChatRelay::Payload(ChatRelay::Message(0, line.sender, line.name, 0, Game::Protocol::Chat::kGameChatType, line.text, ++sent)));
        Messaging::SetTransport(broker);
        shell.StartPlayer(korvotest::ProgramDir() + "Game", home);
        SetPlayerLoopFrameCallback(WatchFrame);
    }
    void TearDown() override
    {
        shell.Stop();
        Messaging::SetTransport(nullptr);
    }

    RoadDoubles road{"new-guest", korvotest::ProgramDir() + "Game/Data/AssetBundles"};
    korvotest::HeadlessShellRun shell;
    std::shared_ptr<Messaging::Broker> broker;
    std::string home, frames;
};

} // namespace

TEST_F(RoadShellRun, ANewGuestIsSignedInThePictureTakenOnceLoadedAndPlayEntersTheGame)
{
    ASSERT_EQ(shell.Run("", {"--screen", "180x320@1", "--frames", std::to_string(kFrameLimit), "--dump-frames", frames}), 0)
        << shell.Console();
    const std::string console = shell.Console();
    const Watch w = s_Watch;
    ASSERT_GE(w.loadedFrame, 0) << "loading completed\n" << console;
    ASSERT_GE(w.enteredFrame, 0) << "the game was entered after " << w.taps << " taps\n" << console;
    EXPECT_EQ(w.taps, 1) << "the first tap on Play enters the game";
    const size_t signedIn = console.find("AutoSignIn: signed in as player 42");
    const size_t entered = console.find("AutoSignIn: game entered");
    ASSERT_NE(signedIn, std::string::npos) << console;
    ASSERT_NE(entered, std::string::npos) << console;
    EXPECT_LT(signedIn, entered);
    // The messaging service's calls go out when it connects, among the others: the chat list, then
    // the daily timer once it is ready. They are checked apart; the rest keeps its order.
    std::vector<std::string> paths = RoadPaths(road.CallLog());
    const std::string chatInfo = std::string("game GET ") + Game::Protocol::Chat::kChatInfoPath;
    const auto chatAt = std::find(paths.begin(), paths.end(), chatInfo);
    const auto dailyAt = std::find(paths.begin(), paths.end(), std::string("game GET /timer/daily"));
    ASSERT_TRUE(chatAt != paths.end() && dailyAt != paths.end()) << ::testing::PrintToString(paths);
    EXPECT_LT(chatAt, dailyAt);
    paths.erase(dailyAt);
    paths.erase(std::find(paths.begin(), paths.end(), chatInfo));
    EXPECT_EQ(paths,
              SettleSentTogether(std::vector<std::string>{"game GET /launch-ios.json", "game GET /launch.json", "game GET /config", "game GET /player",
                                        "game GET /commerce/store_layout", std::string("game GET ") + Game::Protocol::Notification::kDetailsPath,
                                        LocationPlayersCall(), std::string("game GET ") + Game::Protocol::FriendsRequest::kFriendsAndBlockedPath,
                                        "game GET /commerce/adaptive_offer", "game GET /mail/fleet_invite_count", "game GET /tutorials",
                                        std::string("game POST ") + Game::Protocol::Notification::kRegisterDevicePath,
                                        "game GET /commerce/store_layout/hud_special_offer", "accounts POST /users",
                                        std::string("accounts POST ") + Game::Protocol::Notification::kHeartbeatPath + "7/Alpha/42/30",
                                        "accounts GET /users"}));
    EXPECT_TRUE(StartsWithLaunchFetches(road.CallLog())) << ::testing::PrintToString(road.CallLog());

    EXPECT_TRUE(korvotest::DumpedFrameMatchesGolden(frames, w.pictureFrame, 180, 320, "tests/game/core/startup/golden", "road_intro_final"))
        << "loaded at frame " << w.loadedFrame << ", picture at " << w.pictureFrame;

    // The HUD over the map scene, in system mode, 120 frames after the game was entered.
    EXPECT_TRUE(w.hudShown);
    EXPECT_TRUE(korvotest::DumpedFrameMatchesGolden(frames, w.enteredFrame + kHudFrames, 180, 320, "tests/game/core/startup/golden", "road_hud"))
        << "entered at frame " << w.enteredFrame;

    // The chat over the game chat's history: its five messages, the game chat selected.
    ASSERT_GE(w.chatBuiltFrame, 0) << "the chat's categories were built\n" << console;
    EXPECT_EQ(w.chatChannel, kRoadGameChat);
    EXPECT_EQ(w.chatRows, std::size(kRoadHistory));
    EXPECT_TRUE(korvotest::DumpedFrameMatchesGolden(frames, w.chatPictureFrame, 180, 320, "tests/game/core/startup/golden", "road_chat"))
        << "built at frame " << w.chatBuiltFrame;
}
}
