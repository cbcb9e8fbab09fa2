// The notification, presence and chat commands on the engine's local-notification lists and the
// frame loop's clock: the scheduling forms with their delays, the display coroutine's five looks,
// the in-game note in seconds, presence ids through the 64-bit reading, and the recording switch.
#include "tests/Shared/game/debug/AdminCommandRig.h"

#include "game/core/config/Config.h"
#include "game/core/protocol/AdminFeatureProtocol.h"
#include "game/core/protocol/HudProtocol.h"
#include "game/core/protocol/LocalNotificationProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/features/fleets/FleetsRecords.h"
#include "game/features/social/notification/Notification.h"

#include "PlatformDependent/iPhonePlayer/iPhoneNotifications.h"
#include "Platform/ScriptRuntime/ScriptingFormat.h"
#include "Runtime/ScriptApi/Screen.h"
#include "Runtime/ScriptApi/iOSNotifications.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace NotificationCases
{
using Game::TolvariCommands;
using ReravUveruv::iOS::NotificationServices;
namespace Notes = Game::Protocol::Admin::Notes;

class NotificationCommandsTest : public AdminCommandRig
{
protected:
    void SetUp() override
    {
        AdminCommandRig::SetUp();
        CancelAll();
        NotificationServices::ClearLocalNotifications();
    }
    void TearDown() override
    {
        CancelAll();
        NotificationServices::ClearLocalNotifications();
        AdminCommandRig::TearDown();
    }
    static void CancelAll()
    {
        if (const auto list = NotificationServices::get_scheduledLocalNotifications())
            for (size_t i = 0; i < list->GetLength(); ++i)
                NotificationServices::CancelLocalNotification((*list)[i]);
    }
    static size_t ScheduledCount()
    {
        const auto list = NotificationServices::get_scheduledLocalNotifications();
        return list ? list->GetLength() : 0;
    }
    // The scheduled notification of the kind (its user-info key entry); null for none.
    static Ref<ReravUveruv::iOS::LocalNotification> Scheduled(const char* kind)
    {
        const auto list = NotificationServices::get_scheduledLocalNotifications();
        for (size_t i = 0; list && i < list->GetLength(); ++i)
            if (const auto info = (*list)[i]->get_userInfo())
                if (ScriptingObject* value = info->get_Item(String(Game::Protocol::LocalNotification::kKeyEntry).Get()))
                    if (ScriptRuntime::ObjectToString(value) == kind)
                        return (*list)[i];
        return nullptr;
    }
    static double SecondsBetween(const Ref<ReravUveruv::iOS::LocalNotification>& a, const Ref<ReravUveruv::iOS::LocalNotification>& b)
    {
        return double(b->get_fireDate().Ticks() - a->get_fireDate().Ticks()) / 1e7;
    }
    void Seconds(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            loop->clock.Advance(1.0);
            loop->Frame();
        }
    }
    std::string Usage(const char* handler) { return std::string(Notes::kUsagePrefix) + commands->OwnHelp(handler).ToUTF8(); }
};

TEST_F(NotificationCommandsTest, TheSchedulingFormsUseTheirKindsAndDelaysAndBadFormsGiveUsage)
{
    EXPECT_EQ(Run(&TolvariCommands::NotificationCommand, {"time"}), Usage("NotificationCommand"));
    EXPECT_EQ(Run(&TolvariCommands::NotificationCommand, {"time", "soon"}), Usage("NotificationCommand"));
    EXPECT_TRUE(log->Take(0, Notes::kBadDelay));
    EXPECT_EQ(Run(&TolvariCommands::NotificationCommand, {"MAIL"}), Usage("NotificationCommand"));
    EXPECT_EQ(Run(&TolvariCommands::NotificationCommand, {"mail", "x"}), Usage("NotificationCommand"));
    EXPECT_EQ(ScheduledCount(), 0u);

    EXPECT_EQ(Run(&TolvariCommands::NotificationCommand, {"time", "2"}), Notes::kScheduled);
    for (const char* word : {Notes::kMailAndGiftWord, Notes::kDailyWord, Notes::kFourthWord})
        EXPECT_EQ(Run(&TolvariCommands::NotificationCommand, {word}), Notes::kScheduled) << word;
    ASSERT_EQ(ScheduledCount(), 5u);
    const auto timed = Scheduled(Notes::kNoteKind);
    ASSERT_TRUE(timed);
    EXPECT_EQ(timed->get_alertBody().ToUTF8(), Notes::kNoteText);
    EXPECT_EQ(timed->get_alertAction().ToUTF8(), Notes::kActionText);
    EXPECT_EQ(ScriptRuntime::ObjectToString(timed->get_userInfo()->get_Item(String(Notes::kExtraKeyA).Get())), Notes::kExtraValueA);
    for (const char* kind : {Game::Protocol::Hud::kMailboxNotificationKey, Notes::kSecondKind, Game::Protocol::DailyRewards::kNotificationKey,
                             Notes::kFourthKind})
    {
        const auto shortOne = Scheduled(kind);
        ASSERT_TRUE(shortOne) << kind;
        // Two minutes against fifteen seconds, both from the same moment.
        EXPECT_NEAR(SecondsBetween(shortOne, timed), 120.0 - 15.0, 1.0) << kind;
    }
    EXPECT_EQ(Run(&TolvariCommands::NotificationCommand, {"scheduled"}), "5 notifications scheduled.");
    EXPECT_EQ(log->TakeAll(3), 5);
}

TEST_F(NotificationCommandsTest, PastTheLimitNothingMoreIsScheduledAndTheTextStillComes)
{
    while (ScheduledCount() < size_t(Game::Protocol::LocalNotification::kMaxScheduled) - 1)
        Run(&TolvariCommands::NotificationCommand, {Notes::kMailboxWord});
    ASSERT_EQ(ScheduledCount(), 24u);
    EXPECT_EQ(Run(&TolvariCommands::NotificationCommand, {Notes::kDailyWord}), Notes::kScheduled);
    EXPECT_EQ(ScheduledCount(), 25u);
    EXPECT_EQ(Run(&TolvariCommands::NotificationCommand, {Notes::kDailyWord}), Notes::kScheduled);
    EXPECT_EQ(ScheduledCount(), 25u);
}

TEST_F(NotificationCommandsTest, TheDisplayCoroutineShowsAReceivedNotificationOnceAndGivesUpAfterFiveLooks)
{
    EXPECT_EQ(Run(&TolvariCommands::NotificationCommand, {"test"}), Notes::kScheduled);
    EXPECT_TRUE(Scheduled(Notes::kTestKind));
    Seconds(2);
    UILocalNotification platform;
    platform.alertBody = "Body";
    platform.alertAction = "Title";
    KorvoSendLocalNotification(platform);
    KorvoSendLocalNotification(platform);
    Seconds(3);
    EXPECT_TRUE(log->Take(3, "Received; local notifications: 2"));
    EXPECT_TRUE(log->Take(3, "Cancelled; local notifications:"));
    Seconds(6);
    EXPECT_FALSE(log->Take(3, "Received; local notifications:")) << "shown once";

    NotificationServices::ClearLocalNotifications();
    Run(&TolvariCommands::NotificationCommand, {"test"});
    Seconds(7);
    EXPECT_FALSE(log->Take(3, "Received; local notifications:")) << "none came: no popup";
    log->TakeAll(3);
    log->TakeAll(0);
}

TEST_F(NotificationCommandsTest, TheInGameNoteCountsSecondsAndCancels)
{
    const Ref<Game::Notification> client = Game::Notification::get_instance();
    ASSERT_TRUE(client);
    EXPECT_EQ(Run(&TolvariCommands::InGameNoteCommand, {"time", "90"}), Notes::kScheduled);
    const Ref<Game::InGameNotification> note = client->FindInGameNotification(String(Notes::kNoteKind));
    ASSERT_TRUE(note);
    const double left = double(note->fireTime.Ticks() - ReravUveruv::SystemClock::get_now().Ticks()) / 1e7;
    EXPECT_NEAR(left, 90.0, 1.0);
    EXPECT_EQ(Run(&TolvariCommands::InGameNoteCommand, {"cancel"}), Game::Protocol::Admin::Fleet::kPanelOpened);
    EXPECT_FALSE(client->FindInGameNotification(String(Notes::kNoteKind)));
    EXPECT_EQ(Run(&TolvariCommands::InGameNoteCommand, {"time", "x"}), Usage("InGameNoteCommand"));
    EXPECT_TRUE(log->Take(0, Notes::kBadDelay));
    EXPECT_EQ(Run(&TolvariCommands::InGameNoteCommand, {"time"}), Usage("InGameNoteCommand"));
}

TEST_F(NotificationCommandsTest, PresenceReadsIdsIn64BitsAndChecksTheFleetChannel)
{
    const std::string help = commands->OwnHelp("PresenceCommand").ToUTF8();
    const std::string overflow = Run(&TolvariCommands::PresenceCommand, {"friend", "12345678901234567890"});
    EXPECT_EQ(overflow, std::string("Value was either too large or too small.") + Notes::kSeparator + help);
    const std::string malformed = Run(&TolvariCommands::PresenceCommand, {"friend", "x1"});
    EXPECT_EQ(malformed.substr(malformed.size() - help.size()), help);
    EXPECT_EQ(Run(&TolvariCommands::PresenceCommand, {"friend", "9223372036854775807"}), Notes::kFriendRequested);
    EXPECT_EQ(Run(&TolvariCommands::PresenceCommand, {"online"}), Notes::kOnlineRequested);
    EXPECT_EQ(Run(&TolvariCommands::PresenceCommand, {"channel", "c1"}), Notes::kStatusRequested);
    EXPECT_EQ(Run(&TolvariCommands::PresenceCommand, {"lobby", "c1"}), Usage("PresenceCommand"));
    EXPECT_EQ(Run(&TolvariCommands::PresenceCommand, {}), Usage("PresenceCommand"));

    account->fleet = nullptr;
    EXPECT_EQ(Run(&TolvariCommands::PresenceCommand, {"fleet"}), Notes::kNotInFleet);
    account->fleet = ScriptRuntime::New<Game::FleetInfo>();
    account->fleet->id = 70;
    EXPECT_EQ(Run(&TolvariCommands::PresenceCommand, {"fleet"}), Notes::kNoFleetChannel);

    EXPECT_EQ(Run(&TolvariCommands::ChatHistoryCommand, {"c1"}), Notes::kHistoryRequested);
    EXPECT_EQ(Run(&TolvariCommands::ChatHistoryCommand, {}).rfind(Notes::kUsagePrefix, 0), 0u);
    log->TakeAll(0);
    log->TakeAll(2);
}

TEST_F(NotificationCommandsTest, TheRecordingSwitchAndPathStayInTheConfiguration)
{
    namespace Key = Game::Protocol::ConfigKey;
    EXPECT_EQ(Run(&TolvariCommands::SetLogPlay, {}), Notes::kRecordingUsage);
    EXPECT_EQ(Run(&TolvariCommands::SetLogPlay, {"ON"}), Notes::kRecordingUsage);
    EXPECT_EQ(Run(&TolvariCommands::SetLogPlay, {"on", "a", "b", "c"}), std::string(Notes::kRecordingPrefix) + Notes::kDefaultRecordingPath);
    EXPECT_TRUE(Game::Config::GetBool(String(Key::kRequestRecording)));
    EXPECT_EQ(Game::Config::GetString(String(Key::kRequestRecordingFile)).ToUTF8(), Notes::kDefaultRecordingPath);
    EXPECT_EQ(Run(&TolvariCommands::SetLogPlay, {"on", "/tmp/any/where.txt"}), std::string(Notes::kRecordingPrefix) + "/tmp/any/where.txt");
    EXPECT_EQ(Game::Config::GetString(String(Key::kRequestRecordingFile)).ToUTF8(), "/tmp/any/where.txt");
    EXPECT_EQ(Run(&TolvariCommands::SetLogPlay, {"off", "x"}), Notes::kRecordingOff);
    EXPECT_FALSE(Game::Config::GetBool(String(Key::kRequestRecording)));
    EXPECT_EQ(Game::Config::GetString(String(Key::kRequestRecordingFile)).ToUTF8(), "/tmp/any/where.txt") << "the path stays";
}
}
}
