// Local and remote notifications on the engine's side: payload parsing, the received lists and their
// copies, the local record's properties and calendar table, registration and the device token, and
// the property-list values read from JSON.

#include "PlatformDependent/iPhonePlayer/iPhoneNotifications.h"
#include "tests/Shared/NotificationTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace
{
class NotificationsTest : public ::testing::Test
{
protected:
    void TearDown() override { korvotest::ResetNotificationState(); }
    static NSPropertyList Json(const std::string& text) { return korvotest::JsonPayload(text); }
    static void RunOnePass() { korvotest::RunOneRunLoopPass(); }
};

TEST_F(NotificationsTest, PayloadWithTextAlertBadgeAndOneCustomEntry)
{
    iPhoneRemoteNotification n(Json(R"({"aps": {"alert": "Your crew is back", "badge": 3}, "mission": 42})"));
    EXPECT_EQ("Your crew is back", n.GetAlertBody());
    EXPECT_TRUE(n.HasAction());
    EXPECT_EQ(3, n.GetApplicationIconBadgeNumber());
    EXPECT_EQ("", n.GetSoundName());
    ASSERT_TRUE(n.GetUserInfo());
    ASSERT_EQ(1u, n.GetUserInfo()->dictionary().size());
    const NSPropertyList* mission = n.GetUserInfo()->find("mission");
    ASSERT_TRUE(mission);
    EXPECT_EQ("q", mission->objCType());
    EXPECT_EQ(42, mission->longLongValue());
}

TEST_F(NotificationsTest, PayloadAlertDictionaryAndOnlyAps)
{
    iPhoneRemoteNotification noBody(Json(R"({"aps": {"alert": {"show-view": false}, "sound": "ding.caf"}})"));
    EXPECT_EQ("", noBody.GetAlertBody());
    EXPECT_FALSE(noBody.HasAction());
    EXPECT_EQ("ding.caf", noBody.GetSoundName());
    EXPECT_FALSE(noBody.GetUserInfo()); // only "aps": no user info yet (an empty table for scripts)

    iPhoneRemoteNotification body(Json(R"({"aps": {"alert": {"body": "Hi", "show-view": true}}})"));
    EXPECT_EQ("Hi", body.GetAlertBody());
    EXPECT_TRUE(body.HasAction());

    // Wrong kinds of values are ignored rather than misread.
    iPhoneRemoteNotification odd(Json(R"({"aps": {"alert": 5, "badge": "x", "sound": 1}})"));
    EXPECT_EQ("", odd.GetAlertBody());
    EXPECT_EQ(0, odd.GetApplicationIconBadgeNumber());
    EXPECT_EQ("", odd.GetSoundName());
}

TEST_F(NotificationsTest, JsonNumbersBooleansAndLimits)
{
    NSPropertyList v = Json(R"({"i": 7, "d": 1.5, "t": true, "f": false, "big": 18446744073709551615, "n": null,
                                "a": [1, "x", null], "s": "text"})");
    EXPECT_EQ("q", v.find("i")->objCType());
    EXPECT_EQ("d", v.find("d")->objCType());
    EXPECT_EQ(1.5, v.find("d")->doubleValue());
    EXPECT_EQ("c", v.find("t")->objCType());
    EXPECT_TRUE(v.find("t")->boolValue());
    EXPECT_FALSE(v.find("f")->boolValue());
    EXPECT_EQ("d", v.find("big")->objCType());
    EXPECT_EQ(nullptr, v.find("n"));
    EXPECT_EQ(2u, v.find("a")->array().size());
    EXPECT_EQ("text", v.find("s")->string());

    NSPropertyList untouched = NSPropertyList::MakeString("kept");
    for (const std::string& bad : {std::string("{"), std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']'),
                                   "\"" + std::string(kMaxJsonBytes, 'a') + "\""})
    {
        EXPECT_FALSE(NSPropertyListFromJSON(bad, untouched));
        EXPECT_EQ("kept", untouched.string());
    }
    EXPECT_TRUE(NSPropertyListFromJSON(std::string(kMaxJsonDepth - 1, '[') + std::string(kMaxJsonDepth - 1, ']'),
                                       untouched));
}

TEST_F(NotificationsTest, ReceivedListsHandOutIndependentCopies)
{
    UILocalNotification platform;
    platform.alertBody = "first";
    KorvoSendLocalNotification(platform);
    KorvoSendRemoteNotification(Json(R"({"aps": {"alert": "r"}, "k": "v"})"));
    ASSERT_EQ(1u, GetLocalNotificationCount());
    ASSERT_EQ(1u, GetRemoteNotificationCount());

    std::unique_ptr<iPhoneLocalNotification> a = CopyLocalNotification(0), b = CopyLocalNotification(0);
    a->SetAlertBody(std::string("changed"));
    EXPECT_EQ("first", *b->GetAlertBody());
    EXPECT_EQ("first", *CopyLocalNotification(0)->GetAlertBody());

    std::unique_ptr<iPhoneRemoteNotification> r = CopyRemoteNotification(0);
    ClearLocalNotifications();
    ClearRemoteNotifications();
    EXPECT_EQ(0u, GetLocalNotificationCount() + GetRemoteNotificationCount());
    EXPECT_EQ("changed", *a->GetAlertBody());
    EXPECT_EQ("r", r->GetAlertBody());
    EXPECT_EQ("v", r->GetUserInfo()->find("k")->string());
}

TEST_F(NotificationsTest, LocalRecordPropertiesRoundTrip)
{
    iPhoneLocalNotification n;
    EXPECT_EQ(0.0, n.GetFireDate());
    n.SetFireDate(86400.5);
    EXPECT_EQ(86400.5, n.GetFireDate());
    n.SetTimeZone(std::string("Europe/Berlin"));
    EXPECT_EQ("Europe/Berlin", *n.GetTimeZone());
    n.SetTimeZone(std::string("not a zone"));
    EXPECT_FALSE(n.GetTimeZone());
    n.SetRepeatInterval(16);
    EXPECT_EQ(16u, n.GetRepeatInterval());
    n.SetAlertBody(std::string("body"));
    n.SetAlertBody(std::nullopt);
    EXPECT_FALSE(n.GetAlertBody());
    n.SetSoundName(std::string("s.caf"));
    EXPECT_EQ("s.caf", *n.GetSoundName());
    n.SetHasAction(false);
    EXPECT_FALSE(n.HasAction());
    n.SetApplicationIconBadgeNumber(-2);
    EXPECT_EQ(-2, n.GetApplicationIconBadgeNumber());
    EXPECT_TRUE(n.GetUserInfo().dictionary().empty());
    n.SetUserInfo(NSPropertyList::MakeDictionary({{"d", NSPropertyList::MakeData({1, 2})}}));
    EXPECT_EQ(std::vector<uint8_t>({1, 2}), n.GetUserInfo().find("d")->data());
    n.SetUserInfo(std::nullopt);
    EXPECT_TRUE(n.GetUserInfo().dictionary().empty());

    // Without the platform class every read is neutral and every write does nothing.
    UILocalNotifications::SetClassAvailableForTests(false);
    iPhoneLocalNotification none;
    none.SetFireDate(5);
    none.SetAlertBody(std::string("x"));
    none.Schedule();
    EXPECT_EQ(0.0, none.GetFireDate());
    EXPECT_FALSE(none.GetAlertBody());
    EXPECT_FALSE(none.HasAction());
    EXPECT_TRUE(UILocalNotifications::Scheduled().empty());
}

TEST_F(NotificationsTest, CalendarTableBySystemVersion)
{
    struct Case
    {
        const char* version;
        size_t rows;
    } cases[] = {{"3.2", 7}, {"4.0", 11}, {"17.1", 11}};
    for (const Case& c : cases)
    {
        InitCalendarTables(c.version);
        EXPECT_EQ(c.rows, CalendarIdentifierTable().size()) << c.version;
    }
    InitCalendarTables("4.0");
    iPhoneLocalNotification n;
    EXPECT_EQ(0, n.GetRepeatCalendar()); // the current (Gregorian) calendar
    n.SetRepeatCalendar(6);
    EXPECT_EQ(6, n.GetRepeatCalendar());
    n.SetRepeatCalendar(11);
    n.SetRepeatCalendar(-1);
    EXPECT_EQ(6, n.GetRepeatCalendar());
    n.SetRepeatCalendar(10);
    EXPECT_EQ(10, n.GetRepeatCalendar());
    InitCalendarTables("3.0");
    n.SetRepeatCalendar(8); // not in the table below 4.0
    EXPECT_EQ(0, n.GetRepeatCalendar()); // iso8601 is unmapped there
}

TEST_F(NotificationsTest, ScheduleCancelAndScheduledCopies)
{
    iPhoneLocalNotification a, b;
    a.SetAlertBody(std::string("a"));
    b.SetAlertBody(std::string("b"));
    a.Schedule();
    b.Schedule();
    std::vector<std::unique_ptr<iPhoneLocalNotification>> scheduled = iPhoneLocalNotification::GetScheduled();
    ASSERT_EQ(2u, scheduled.size());
    EXPECT_EQ("b", *scheduled[1]->GetAlertBody());
    a.Cancel();
    ASSERT_EQ(1u, UILocalNotifications::Scheduled().size());
    EXPECT_EQ("b", *UILocalNotifications::Scheduled()[0].alertBody);
}

TEST_F(NotificationsTest, RegistrationTokenAndError)
{
    UILocalNotifications::Receiver receiver;
    receiver.deviceToken = [](const std::vector<uint8_t>& t) { KorvoSendDeviceToken(t); };
    receiver.registrationError = [](const std::optional<std::string>& e) { KorvoSendRemoteNotificationError(e); };
    UILocalNotifications::SetReceiver(receiver);

    EXPECT_EQ(nullptr, iPhoneRemoteNotification::GetDeviceToken());
    UILocalNotifications::SetRemoteRegistrationAnswer({0xde, 0xad, 0x00, 0xff});
    RegisterForNotifications(7, true);
    ASSERT_EQ(2u, UILocalNotifications::Registrations().size());
    EXPECT_EQ(7u, UILocalNotifications::Registrations()[1].types);
    EXPECT_TRUE(UILocalNotifications::Registrations()[1].remote);
    EXPECT_EQ(nullptr, iPhoneRemoteNotification::GetDeviceToken()); // arrives on the next pass
    RunOnePass();
    ASSERT_NE(nullptr, iPhoneRemoteNotification::GetDeviceToken());
    EXPECT_EQ(std::vector<uint8_t>({0xde, 0xad, 0x00, 0xff}), *iPhoneRemoteNotification::GetDeviceToken());
    EXPECT_EQ(4u, iPhoneRemoteNotification::GetDeviceTokenLength());

    // Every new registration starts without a token; a failure without description.
    UILocalNotifications::SetRemoteRegistrationAnswer({}, std::string());
    RegisterForNotifications(7, true);
    EXPECT_EQ(nullptr, iPhoneRemoteNotification::GetDeviceToken());
    RunOnePass();
    EXPECT_EQ(nullptr, iPhoneRemoteNotification::GetDeviceToken());
    EXPECT_EQ("unknown error", iPhoneRemoteNotification::GetError());
    KorvoSendRemoteNotificationError(std::string("no network"));
    EXPECT_EQ("no network", iPhoneRemoteNotification::GetError());

    RegisterForNotifications(3, false);
    EXPECT_FALSE(UILocalNotifications::Registrations().back().remote);
}
}

// Writes the seeds of RemotePayloadFuzzer and RemotePayloadConversionFuzzer, payloads as the
// notification service writes them, each read here first:
// KORVO_REMOTE_PAYLOAD_SEED_DIR=tests/PlatformDependent/iPhonePlayer/RemotePayloadCorpus
// iPhoneNotificationsTests --gtest_also_run_disabled_tests --gtest_filter=*WriteFuzzSeeds
TEST_F(NotificationsTest, DISABLED_WriteFuzzSeeds)
{
    const char* dir = std::getenv("KORVO_REMOTE_PAYLOAD_SEED_DIR");
    ASSERT_NE(nullptr, dir);
    const std::string deep = std::string(kMaxJsonDepth - 2, '[') + "1" + std::string(kMaxJsonDepth - 2, ']');
    const std::pair<const char*, std::string> kSeeds[] = {
        {"alert-badge-sound", R"({"aps":{"alert":"Hi","badge":2,"sound":"default"},"notification_key":"mail"})"},
        {"alert-dictionary",
         R"({"aps":{"alert":{"title":"T","body":"B","loc-key":"K","loc-args":["a","b"],"action-loc-key":"Open"},"badge":0}})"},
        {"only-aps", R"({"aps":{"content-available":1}})"},
        {"nested-data", R"({"aps":{"alert":"hi"},"text":"Mail","data":{"notification_key":"mail","n":2,"ids":[1,2,3]}})"},
        {"numbers-and-flags",
         R"({"id":1.5,"ok":true,"no":false,"big":18446744073709551616,"neg":-7,"exp":2e10,"none":null,"list":[1,"two",[3],{"four":4}]})"},
        {"escapes", R"({"aps":{"alert":"\u00e9\ud83d\ude00"},"k":"line\nbreak\t\"quoted\"\\"})"},
        {"deep", "{\"aps\":{\"alert\":\"d\"},\"deep\":" + deep + "}"},
        {"no-object", R"(["aps",{"alert":"x"}])"},
    };
    for (const auto& [name, text] : kSeeds)
    {
        SCOPED_TRACE(name);
        const NSPropertyList payload = Json(text);
        const iPhoneRemoteNotification notification(payload);
        FILE* f = std::fopen((std::string(dir) + "/" + name).c_str(), "wb");
        ASSERT_NE(nullptr, f);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}
