// Reminders on the frame loop: the in-game timers of the notification client, the server-configured
// definitions scheduled as operating-system notifications (night window, count cap, removal by key,
// key overrides) and the received notifications read into DENotification, against the engine's
// notification services.
#include "tests/Shared/NotificationTestSupport.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ReminderDefinitions.h"

#include "game/core/json/JsonReader.h"
#include "game/core/protocol/LocalNotificationProtocol.h"
#include "game/features/social/notification/Notification.h"
#include "game/features/social/notification/NotificationDef.h"
#include "game/platform/CustomEvent.h"
#include "game/ui/framework/Popups.h"

#include "Platform/NotificationsPlugin/NotificationsPlugin.h"
#include "Runtime/ScriptApi/iOSNotifications.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ReravUveruv::iOS::NotificationServices;
namespace Reminder = Protocol::LocalNotification;

constexpr double kDay = 1797811200.0; // 2026-12-21 00:00 UTC
constexpr int32_t kOffset = 3600;     // the local zone, UTC+1
constexpr int64_t kTicksPerSecond = 10000000;

class RemindersTest : public GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        AtLocal(12, 0);
        note = Notification::get_instance();
    }
    void TearDown() override
    {
        note = nullptr;
        GameWorld::TearDown();
        korvotest::ResetNotificationState();
    }
    void AtLocal(int hour, int minute) { SetWallTime(kDay + hour * 3600.0 + minute * 60.0 - kOffset, kOffset); }
    // Frames of 20 ms for that long.
    void RunFor(double seconds)
    {
        for (double done = 0; done < seconds - 1e-9; done += 0.02)
            loop->Frame();
    }
    static size_t Scheduled()
    {
        const auto list = NotificationServices::get_scheduledLocalNotifications();
        return list ? list->GetLength() : 0;
    }
    static std::vector<std::string> ScheduledKeys()
    {
        std::vector<std::string> keys;
        if (const auto list = NotificationServices::get_scheduledLocalNotifications())
            for (size_t i = 0; i < list->GetLength(); ++i)
            {
                const Ref<ScriptRuntime::Hashtable> info = (*list)[i]->get_userInfo();
                auto* key = info ? dynamic_cast<ScriptingString*>(info->get_Item(String(Reminder::kKeyEntry).Get())) : nullptr;
                keys.push_back(key ? String(key).ToUTF8() : "");
            }
        return keys;
    }
    static std::vector<std::string> AnalyticsTexts()
    {
        std::vector<std::string> texts;
        for (const Json::Value& event : CustomEventBatchManager::Batch())
            texts.push_back(Json::Write(event));
        return texts;
    }
    // The plugin's events go nowhere: the device's lists hold what it does not report.
    static void Unplugged() { NotificationsPlugin::SetListener([](NotificationsPlugin::Event, const NotificationsPlugin::Payload&) {}); }
    static InGameNotificationCB Record(std::vector<std::string>& out)
    {
        return InGameNotificationCB::From([&out](String key, String text) { out.push_back(key.ToUTF8() + ":" + text.ToUTF8()); });
    }
    static std::string LocalClock(ScriptRuntime::DateTime time)
    {
        const int64_t seconds = (time.Ticks() - ReravUveruv::kDateTimeTicksAtUnixEpoch) / kTicksPerSecond;
        const int64_t day = seconds / 86400 - int64_t((kDay + kOffset) / 86400);
        char text[32];
        std::snprintf(text, sizeof text, "+%lldd %02lld:%02lld", static_cast<long long>(day), static_cast<long long>(seconds % 86400 / 3600),
                      static_cast<long long>(seconds % 3600 / 60));
        return text;
    }

    Ref<Notification> note;
};

// [SECTION] In-game notifications
TEST_F(RemindersTest, InGameTimersAreCheckedOnceASecondAndTheLastScheduleOfAKeyWins)
{
    std::vector<std::string> fired;
    loop->Frame(); // the first check time
    Notification::ScheduleInGameNotification(String("soon"), String("a"), 0.4, Record(fired));
    Notification::ScheduleInGameNotification(String("twice"), String("first"), 0.2, Record(fired));
    Notification::ScheduleInGameNotification(String("twice"), String("second"), 0.3, Record(fired));
    EXPECT_EQ(note->InGameNotificationCount(), 2u);
    RunFor(0.5);
    EXPECT_TRUE(fired.empty()) << "not a second since the last check";
    RunFor(0.6);
    EXPECT_EQ(fired, (std::vector<std::string>{"soon:a", "twice:second"}));
    RunFor(3.0);
    EXPECT_EQ(fired.size(), 2u) << "each fires once";
    EXPECT_EQ(note->InGameNotificationCount(), 0u);

    EXPECT_FALSE(Notification::CancelInGameNotification(String("unknown")));
    Notification::ScheduleInGameNotification(String("kept"), String(""), 60.0, Record(fired));
    EXPECT_FALSE(Notification::CancelInGameNotification(String("unknown")));
    EXPECT_EQ(note->InGameNotificationCount(), 1u) << "an unknown key changes nothing";
    EXPECT_TRUE(Notification::CancelInGameNotification(String("kept")));
}

TEST_F(RemindersTest, DueTimersFireInTableOrderEachRemovedBeforeItsCallbackWhichMayCancelTheNext)
{
    loop->Frame();
    std::vector<std::string> fired;
    bool firstWasRemoved = false;
    Notification::ScheduleInGameNotification(String("a"), String("1"), 0.1, InGameNotificationCB::From([&](String, String) {
                                                 firstWasRemoved = !note->FindInGameNotification(String("a"));
                                                 fired.push_back("a");
                                                 Notification::CancelInGameNotification(String("c"));
                                                 // Its own key again: a new timer, checked a second later at the earliest.
                                                 Notification::ScheduleInGameNotification(String("a"), String("2"), 0.0, Record(fired));
                                             }));
    Notification::ScheduleInGameNotification(String("b"), String("1"), 0.1, Record(fired));
    Notification::ScheduleInGameNotification(String("c"), String("1"), 0.1, Record(fired));
    RunFor(1.1);
    EXPECT_TRUE(firstWasRemoved);
    EXPECT_EQ(fired, (std::vector<std::string>{"a", "b:1"})) << "c was cancelled by a's callback";
    RunFor(1.0);
    EXPECT_EQ(fired, (std::vector<std::string>{"a", "b:1", "a:2"}));
}

TEST_F(RemindersTest, ACallbackThatDestroysTheClientEndsTheCheck)
{
    loop->Frame();
    std::vector<std::string> fired;
    Notification::ScheduleInGameNotification(String("a"), String(""), 0.1, InGameNotificationCB::From([&](String, String) {
                                                 fired.push_back("a");
                                                 ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(note->get_gameObject().Get()));
                                             }));
    Notification::ScheduleInGameNotification(String("b"), String(""), 0.1, Record(fired));
    RunFor(1.1);
    EXPECT_EQ(fired, (std::vector<std::string>{"a"})) << "a destroyed client runs nothing more";
    note = nullptr;
}

// [SECTION] Definitions and the operating system's notifications
TEST_F(RemindersTest, TheNightWindowMovesFireTimesToTenOClock)
{
    struct Case
    {
        int hour, minute;
        double delay;
        const char* expected;
        bool restricted;
    };
    for (const Case& c : {Case{23, 0, 1800.0, "+1d 10:00", true}, Case{7, 0, 900.0, "+0d 10:00", true}, Case{22, 0, 3540.0, "+0d 22:59", false},
                          Case{9, 0, 3600.0, "+0d 10:00", false}, Case{22, 0, 3600.0, "+1d 10:00", true}})
    {
        AtLocal(c.hour, c.minute);
        EXPECT_EQ(LocalClock(Notification::CalculateNotificationFireDateTime(c.delay, true)), c.expected) << c.hour << " + " << c.delay;
        EXPECT_EQ(Notification::IsTimeInRestrictedWindow(c.delay), c.restricted) << c.hour << " + " << c.delay;
    }
    AtLocal(23, 0);
    EXPECT_EQ(LocalClock(Notification::CalculateNotificationFireDateTime(1800.0, false)), "+0d 23:30") << "no night rule";

    SetNotificationDefinitions("{" + Definition("late", "late.key", Reminder::kLocalKind, 1800, true, ",\"avoid_night\":true") + "}");
    NotificationDef::TryNotify(String("late"), 0.0);
    ASSERT_EQ(Scheduled(), 1u);
    const Ref<ReravUveruv::iOS::LocalNotification> scheduled = (*NotificationServices::get_scheduledLocalNotifications())[0];
    EXPECT_EQ(scheduled->get_fireDate().Ticks(),
              Notification::CalculateNotificationFireDateTime(1800.0, true).Ticks() - int64_t(kOffset) * kTicksPerSecond)
        << "stored in universal time";
    EXPECT_EQ(scheduled->get_alertBody().ToUTF8(), "text of late");
    EXPECT_EQ(scheduled->get_alertAction().ToUTF8(), "Open");
}

TEST_F(RemindersTest, TheConfiguredDelayAddsOnlyPositiveFields)
{
    SetNotificationDefinitions(R"({"d":{"days":1,"hours":2,"minutes":0,"seconds":-5},"n":{"days":-1,"minutes":3}})");
    EXPECT_DOUBLE_EQ(NotificationDef::Definitions()->get_Item(String("d"))->timeSpan(), 26 * 3600.0);
    EXPECT_DOUBLE_EQ(NotificationDef::Definitions()->get_Item(String("n"))->timeSpan(), 180.0);
}

TEST_F(RemindersTest, AMalformedTableKeepsItsReadableDefinitionsAndSchedulesNothingOdd)
{
    SetNotificationDefinitions(R"({"list":[1,2],"text":"x","num":7,
        "odd":{"kind":["local"],"enabled":"yes","days":"1","hours":1e40,"notification_key":{"a":1}},
        "fine":{"kind":"local","enabled":true,"minutes":2,"notification_key":"fine.key"}})");
    const auto table = NotificationDef::Definitions();
    EXPECT_EQ(table->Count(), 2) << "entries that are no object are skipped";
    NotificationDef::TryNotify(String("odd"), 0.0);
    NotificationDef::TryNotify(String("list"), 0.0);
    EXPECT_EQ(Scheduled(), 0u) << "a kind that is no text does nothing";
    NotificationDef::TryNotify(String("fine"), 0.0);
    EXPECT_EQ(ScheduledKeys(), (std::vector<std::string>{"fine.key"}));
    EXPECT_EQ(log->TakeAll(0), 4) << "the reader names each value of the wrong kind";

    const UserInfo payload = ScriptRuntime::Dictionary<String, String>::New();
    for (const char* data : {"{", "null", "\"text\""})
    {
        payload->set_Item(String(Reminder::kDataEntry), String(data));
        EXPECT_FALSE(Notification::parseEtceteraNotification(DENotification::kRemote, payload)) << data;
        EXPECT_TRUE(log->Take(0, Reminder::kDataNotObjectError)) << data;
    }
    payload->set_Item(String(Reminder::kDataEntry), String(R"({"notification_key":[1,{"x":null}]})"));
    const Ref<DENotification> parsed = Notification::parseEtceteraNotification(DENotification::kRemote, payload);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->key.ToUTF8(), R"([1,{"x":null}])") << "a key that is no text is kept as its JSON text";
}

TEST_F(RemindersTest, AtMostTwentyFiveAreScheduledAndRemovalByKeyMakesRoom)
{
    SetNotificationDefinitions("{" + Definition("daily", "daily", Reminder::kLocalKind, 600) + "}");
    for (int i = 0; i < 25; ++i)
        Notification::ScheduleLocalNotification(String("filler." + std::to_string(i % 5)), 1, String("a"), String("b"), 60.0, false, nullptr);
    ASSERT_EQ(Scheduled(), 25u);
    const size_t events = CustomEventBatchManager::Batch().size();
    NotificationDef::TryNotify(String("daily"), 0.0);
    EXPECT_EQ(Scheduled(), 25u) << "the 26th is dropped";
    EXPECT_EQ(CustomEventBatchManager::Batch().size(), events) << "silently, without analytics";

    Notification::RemoveScheduledLocalNotification(String("filler.3"));
    EXPECT_EQ(Scheduled(), 20u) << "every one of the key";
    NotificationDef::TryNotify(String("daily"), 0.0);
    EXPECT_EQ(Scheduled(), 21u);
    EXPECT_EQ(ScheduledKeys().back(), "daily");
    ASSERT_EQ(CustomEventBatchManager::Batch().size(), events + 1);
    const std::string event = AnalyticsTexts().back();
    EXPECT_NE(event.find(std::string("\"") + Reminder::kScheduledCategory + "\""), std::string::npos) << event;
    EXPECT_NE(event.find("\"daily\""), std::string::npos) << event;
}

TEST_F(RemindersTest, UnknownOrDisabledDefinitionsAndUnknownKindsScheduleNothing)
{
    SetNotificationDefinitions("{" + Definition("off", "off", Reminder::kLocalKind, 60, false) + "," +
                               Definition("odd", "odd", "carrier_pigeon", 60) + "," + Definition("nokind", "nokind", "", 60) + "," +
                               Definition("timer", "timer", Reminder::kInGameKind, 60) + "}");
    for (const char* name : {"missing", "off", "odd", "nokind"})
        NotificationDef::TryNotify(String(name), 0.0);
    EXPECT_EQ(Scheduled(), 0u);
    EXPECT_EQ(note->InGameNotificationCount(), 0u);
    NotificationDef::TryNotify(String("timer"), 0.0);
    EXPECT_EQ(Scheduled(), 0u);
    ASSERT_TRUE(note->FindInGameNotification(String("timer")));
    EXPECT_EQ(note->FindInGameNotification(String("timer"))->text.ToUTF8(), "text of timer");

    const UserInfo info = ScriptRuntime::Dictionary<String, String>::New();
    info->set_Item(String("extra"), String("1"));
    info->set_Item(String(Reminder::kKeyEntry), String("mine"));
    Notification::ScheduleLocalNotification(String("k"), 1, String("a"), String("b"), 60.0, false, info);
    EXPECT_EQ(Scheduled(), 0u);
    EXPECT_TRUE(log->Take(0, Reminder::kUserInfoHasKeyError));

    info->Remove(String(Reminder::kKeyEntry));
    Notification::ScheduleLocalNotification(String("k"), 1, String("a"), String("b"), 60.0, false, info);
    ASSERT_EQ(Scheduled(), 1u);
    const Ref<ScriptRuntime::Hashtable> stored = (*NotificationServices::get_scheduledLocalNotifications())[0]->get_userInfo();
    EXPECT_EQ(String(dynamic_cast<ScriptingString*>(stored->get_Item(String("extra").Get()))).ToUTF8(), "1");
    EXPECT_EQ(ScheduledKeys(), (std::vector<std::string>{"k"}));
}

TEST_F(RemindersTest, AKeyOverrideSticksToLaterCallsUntilTheConfigurationReloads)
{
    const std::string table = "{" + Definition("voyage", "voyage.done", Reminder::kLocalKind, 60) + "}";
    SetNotificationDefinitions(table);
    NotificationDef::TryNotify(String("voyage"), 0.0, nullptr, {}, String("voyage.ship7"));
    NotificationDef::TryNotify(String("voyage"), 0.0);
    EXPECT_EQ(ScheduledKeys(), (std::vector<std::string>{"voyage.ship7", "voyage.ship7"}));
    SetNotificationDefinitions(table);
    NotificationDef::TryNotify(String("voyage"), 0.0);
    EXPECT_EQ(ScheduledKeys().back(), "voyage.done");
}

// [SECTION] Received notifications
TEST_F(RemindersTest, ReceivedPayloadsBecomeNotificationsWithTheirSource)
{
    const UserInfo local = ScriptRuntime::Dictionary<String, String>::New();
    local->set_Item(String(Reminder::kPayloadMarker), String("1"));
    local->set_Item(String(Reminder::kKeyEntry), String("shuttle_done"));
    local->set_Item(String(Reminder::kTagEntry), String("t9"));
    local->set_Item(String(Reminder::kIgnoredEntry), String("{}"));
    local->set_Item(String("x"), String("4"));
    const Ref<DENotification> fromLocal = Notification::parseEtceteraNotification(DENotification::kLocal, local);
    ASSERT_TRUE(fromLocal);
    EXPECT_EQ(fromLocal->source, 1);
    EXPECT_EQ(fromLocal->key.ToUTF8(), "shuttle_done");
    EXPECT_EQ(fromLocal->tag.ToUTF8(), "t9");
    EXPECT_EQ(fromLocal->extras->get_Item(String("x")).ToUTF8(), "4");
    EXPECT_FALSE(fromLocal->extras->ContainsKey(String(Reminder::kIgnoredEntry)));
    EXPECT_TRUE(fromLocal->extras->ContainsKey(String(Reminder::kPayloadMarker)));

    const UserInfo remote = ScriptRuntime::Dictionary<String, String>::New();
    remote->set_Item(String(Reminder::kTextEntry), String("Your fleet needs you"));
    remote->set_Item(String(Reminder::kDataEntry), String(R"({"notification_key":"mail_new","count":3})"));
    const Ref<DENotification> fromRemote = Notification::parseEtceteraNotification(DENotification::kRemote, remote);
    ASSERT_TRUE(fromRemote);
    EXPECT_EQ(fromRemote->source, 2);
    EXPECT_EQ(fromRemote->key.ToUTF8(), "mail_new");
    EXPECT_EQ(fromRemote->text.ToUTF8(), "Your fleet needs you");
    EXPECT_EQ(fromRemote->tag.ToUTF8(), Reminder::kDefaultTag);
    EXPECT_EQ(fromRemote->extras->get_Item(String("count")).ToUTF8(), "3");
    EXPECT_EQ(Notification::PendingNotifications()->Count(), 2);

    remote->Remove(String(Reminder::kDataEntry));
    EXPECT_FALSE(Notification::parseEtceteraNotification(DENotification::kRemote, remote)) << "no data entry";
    remote->set_Item(String(Reminder::kDataEntry), String("[1,2]"));
    EXPECT_FALSE(Notification::parseEtceteraNotification(DENotification::kRemote, remote));
    EXPECT_TRUE(log->Take(0, Reminder::kDataNotObjectError));
    EXPECT_EQ(Notification::PendingNotifications()->Count(), 2);
}

TEST_F(RemindersTest, TextPayloadsSplitIntoPairsAndAnOddCountGivesNull)
{
    const Ref<DENotification> parsed =
        Notification::parseEtceteraNotification(DENotification::kLocal, String("notification_key|daily|tag|t1|text|Hello|zone|7"));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->key.ToUTF8(), "daily");
    EXPECT_EQ(parsed->tag.ToUTF8(), "t1");
    EXPECT_EQ(parsed->text.ToUTF8(), "Hello");
    EXPECT_EQ(parsed->extras->get_Item(String("zone")).ToUTF8(), "7");
    EXPECT_EQ(Notification::PendingNotifications()->Count(), 0) << "a text payload is not kept";
    for (const char* odd : {"notification_key", "a|b|c", ""})
        EXPECT_FALSE(Notification::parseEtceteraNotification(DENotification::kLocal, String(odd))) << odd;
}

TEST_F(RemindersTest, ALaunchFromALocalNotificationSendsOneEventAndIsKeptForTheSignIn)
{
    // The device also lists a notification the plugin does not report; the plugin's report wins.
    Unplugged();
    UILocalNotification received;
    received.alertAction = "Play";
    KorvoSendLocalNotification(received);
    ASSERT_EQ(NotificationServices::get_localNotificationCount(), 1);

    const UserInfo payload = ScriptRuntime::Dictionary<String, String>::New();
    payload->set_Item(String(Reminder::kPayloadMarker), String("1"));
    payload->set_Item(String(Reminder::kKeyEntry), String("energy_full"));
    const size_t events = CustomEventBatchManager::Batch().size();
    Notification::localNotificationWasReceivedAtLaunchEvent(payload);
    ASSERT_EQ(CustomEventBatchManager::Batch().size(), events + 1);
    const std::string event = AnalyticsTexts().back();
    EXPECT_NE(event.find(Reminder::kOpenedAtLaunchCategory), std::string::npos) << event;
    EXPECT_NE(event.find("energy_full"), std::string::npos) << event;
    EXPECT_EQ(NotificationServices::get_localNotificationCount(), 0) << "the received list is cleared";

    KorvoSendLocalNotification(received); // arrives again before the sign-in reads
    const Ref<ScriptRuntime::List<Ref<DENotification>>> current = Notification::CurrentNotifications();
    ASSERT_EQ(current->Count(), 1) << "the device's list is not read again";
    EXPECT_EQ((*current)[0]->key.ToUTF8(), "energy_full");
    EXPECT_EQ(CustomEventBatchManager::Batch().size(), events + 1);
    EXPECT_EQ(Notification::PendingNotifications()->Count(), 0);
    EXPECT_EQ(NotificationServices::get_localNotificationCount(), 0);
    EXPECT_EQ(Notification::CurrentNotifications()->Count(), 0);
}

TEST_F(RemindersTest, WithoutAReportTheSignInReadsTheDevicesLists)
{
    Unplugged();
    UILocalNotification received;
    received.alertAction = "Play";
    received.userInfo = korvotest::JsonPayload(R"({"notification_key":"daily","tag":"t2","crew":"5"})");
    KorvoSendLocalNotification(received);
    KorvoSendRemoteNotification(korvotest::JsonPayload(R"({"aps":{"alert":"hi"},"notification_key":"mail"})"));
    const size_t events = CustomEventBatchManager::Batch().size();
    const Ref<ScriptRuntime::List<Ref<DENotification>>> current = Notification::CurrentNotifications();
    ASSERT_EQ(current->Count(), 2);
    EXPECT_EQ((*current)[0]->source, 1);
    EXPECT_EQ((*current)[0]->key.ToUTF8(), "daily");
    EXPECT_EQ((*current)[0]->text.ToUTF8(), "Play");
    EXPECT_EQ((*current)[0]->tag.ToUTF8(), "t2");
    EXPECT_EQ((*current)[0]->extras->get_Item(String("crew")).ToUTF8(), "5");
    EXPECT_EQ((*current)[1]->source, 2);
    EXPECT_EQ((*current)[1]->key.ToUTF8(), "mail");
    EXPECT_EQ((*current)[1]->text.ToUTF8(), "");
    EXPECT_EQ(CustomEventBatchManager::Batch().size(), events + 2);
    EXPECT_NE(AnalyticsTexts().back().find(Reminder::kRemoteSubcategory), std::string::npos);
    EXPECT_EQ(NotificationServices::get_remoteNotificationCount(), 0);
}
TEST_F(RemindersTest, TheSignInKeepsEachUserInformationValueByItsType)
{
    Unplugged();
    using P = NSPropertyList;
    const struct
    {
        const char* name;
        P value;
        const char* text;
    } cases[] = {
        {"text", P::MakeString("five"), "five"},
        {"int", P::MakeInt(-7), "-7"},
        {"long", P::MakeLongLong(int64_t(1) << 40), "1099511627776"},
        {"float", P::MakeFloat(1.5f), "1.5"},
        {"double", P::MakeDouble(0.25), "0.25"},
        {"bool", P::MakeBool(true), "true"},
        {"list", P::MakeArray({P::MakeInt(1), P::MakeString("a")}), R"([1,"a"])"},
        {"nested", P::MakeDictionary({{"depth", P::MakeDictionary({{"n", P::MakeInt(2)}})}}), R"({"depth":{"n":2}})"},
    };
    UILocalNotification received;
    P::Dictionary info{{"notification_key", P::MakeString("typed")}};
    for (const auto& c : cases)
        info[c.name] = c.value;
    received.userInfo = P::MakeDictionary(info);
    KorvoSendLocalNotification(received);

    const Ref<ScriptRuntime::List<Ref<DENotification>>> current = Notification::CurrentNotifications();
    ASSERT_EQ(current->Count(), 1);
    EXPECT_EQ((*current)[0]->key.ToUTF8(), "typed");
    for (const auto& c : cases)
        EXPECT_EQ((*current)[0]->extras->get_Item(String(c.name)).ToUTF8(), c.text) << c.name;
}
TEST_F(RemindersTest, AToastWithoutAPopupLogsAnError)
{
    NotificationPopupPanel::Build()->Title(String("lost"))->Show();
    EXPECT_TRUE(log->Take(0, Protocol::Toast::kNoPanelError));
}

// [SECTION] The plugin
TEST_F(RemindersTest, ThePluginRaisesTheDevicesNotificationsAtLaunchAndWhileRunning)
{
    // What the shell's launch options deliver before the game runs waits in the plugin.
    UILocalNotification launch;
    launch.alertAction = "Play";
    launch.userInfo = korvotest::JsonPayload(R"({"notification_key":"voyage_done","tag":"t4","ship":"7"})");
    KorvoSendLocalNotification(launch);
    KorvoSendRemoteNotification(korvotest::JsonPayload(R"({"aps":{"alert":"hi"},"text":"Mail","data":{"notification_key":"mail","n":2}})"));
    EXPECT_EQ(NotificationsPlugin::Waiting(), 2u);
    const size_t events = CustomEventBatchManager::Batch().size();

    const Ref<ScriptRuntime::List<Ref<DENotification>>> current = Notification::CurrentNotifications();
    ASSERT_EQ(current->Count(), 2);
    EXPECT_EQ((*current)[0]->source, 1);
    EXPECT_EQ((*current)[0]->key.ToUTF8(), "voyage_done");
    EXPECT_EQ((*current)[0]->tag.ToUTF8(), "t4");
    EXPECT_EQ((*current)[0]->extras->get_Item(String("ship")).ToUTF8(), "7");
    EXPECT_EQ((*current)[1]->source, 2);
    EXPECT_EQ((*current)[1]->key.ToUTF8(), "mail");
    EXPECT_EQ((*current)[1]->text.ToUTF8(), "Mail");
    EXPECT_EQ((*current)[1]->extras->get_Item(String("n")).ToUTF8(), "2");
    EXPECT_EQ(CustomEventBatchManager::Batch().size(), events + 2) << "one opened-at-launch event each";
    EXPECT_EQ(NotificationServices::get_localNotificationCount(), 0);
    EXPECT_EQ(NotificationServices::get_remoteNotificationCount(), 0);

    NotificationsPlugin::FinishLaunching();
    KorvoSendLocalNotification(launch);
    EXPECT_EQ(Notification::PendingNotifications()->Count(), 1) << "received while running";
    EXPECT_EQ(CustomEventBatchManager::Batch().size(), events + 2) << "without analytics";
    EXPECT_EQ(NotificationServices::get_localNotificationCount(), 0);
}
}
}
