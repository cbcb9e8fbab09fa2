// The iOS classes as scripts use them: local and remote notifications, NotificationServices, the
// property-list conversion of their user information, Device and the ad destroy calls.

#include "tests/Shared/ScriptObjectApiTestSupport.h"

#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "Runtime/Export/iOS/PropertyListConversion.h"
#include "Runtime/Export/iOS/iOSInternalCalls.h"
#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/iOSNotifications.h"
#include "tests/Shared/NotificationTestSupport.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingException.h"

#include <gtest/gtest.h>

#include <functional>

namespace iOSThunkTests
{
using namespace ReravUveruv::iOS;
using ScriptRuntime::ArrayList;
using ScriptRuntime::DateTime;
using ScriptRuntime::Hashtable;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

struct Raised
{
    std::string type;
    std::string message;
    bool operator==(const Raised&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Raised& raised) { return out << raised.type << ": " << raised.message; }

Raised RaisedBy(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const ScriptRuntime::ThrownScriptException& thrown)
    {
        return {thrown.GetTypeName(), thrown.GetException()->message.ToUTF8()};
    }
    return {};
}
const Raised kInvalidType{"ReravUveruv.KorvoException", "Invalid key/value type."};
const Raised kGetRef{"System.NullReferenceException", "GetRef"};

template <class T>
ScriptingObject* Boxed(T value)
{
    return scripting_value_box(ScriptRuntime::ClassOf<T>(), &value);
}
template <class T>
T Unboxed(ScriptingObject* box)
{
    EXPECT_EQ(box->GetScriptingClass(), ScriptRuntime::ClassOf<T>());
    return *static_cast<T*>(scripting_object_unbox(box));
}
std::string Text(ScriptingObject* value) { return String(static_cast<ScriptingString*>(value)).ToUTF8(); }

class iOSThunkTest : public ObjectApiTests::ObjectApiTest
{
protected:
    void TearDown() override
    {
        korvotest::ResetNotificationState();
        SetAdDestroyCalls(nullptr, nullptr);
        ObjectApiTest::TearDown();
    }
    static Ref<RemoteNotification> Received(const std::string& payload)
    {
        KorvoSendRemoteNotification(korvotest::JsonPayload(payload));
        return NotificationServices::GetRemoteNotification(NotificationServices::get_remoteNotificationCount() - 1);
    }
    // The record behind a script notification.
    static iPhoneLocalNotification& Record(const Ref<LocalNotification>& notification)
    {
        return *static_cast<iPhoneLocalNotification*>(notification->notificationWrapper);
    }
};

// [SECTION] Remote payloads
TEST_F(iOSThunkTest, RemotePayloadGivesItsAlertBadgeSoundAndConvertedUserInfo)
{
    Ref<RemoteNotification> n = Received(R"({"aps": {"alert": "Your crew is back", "badge": 3}, "mission": 42})");
    EXPECT_EQ(n->get_alertBody().ToUTF8(), "Your crew is back");
    EXPECT_TRUE(n->get_hasAction());
    EXPECT_EQ(n->get_applicationIconBadgeNumber(), 3);
    EXPECT_EQ(n->get_soundName().ToUTF8(), "");
    EXPECT_FALSE(n->get_soundName().IsNull()) << "the texts of a remote notification are never null";
    Ref<Hashtable> userInfo = n->get_userInfo();
    ASSERT_EQ(userInfo->get_Count(), 1);
    EXPECT_EQ(Unboxed<int64_t>(userInfo->get_Item(String("mission").Get())), 42) << "a JSON whole number is \"q\"";

    Ref<RemoteNotification> noBody = Received(R"({"aps": {"alert": {"show-view": false}}})");
    EXPECT_EQ(noBody->get_alertBody().ToUTF8(), "");
    EXPECT_FALSE(noBody->get_hasAction());
    ASSERT_TRUE(noBody->get_userInfo()) << "only \"aps\": an empty table, not null";
    EXPECT_EQ(noBody->get_userInfo()->get_Count(), 0);
}

TEST_F(iOSThunkTest, RemoteNotificationReadsRaiseAfterDestroy)
{
    Ref<RemoteNotification> n = Received(R"({"aps": {"alert": "a"}})");
    n->Destroy();
    EXPECT_EQ(n->notificationWrapper, nullptr);
    n->Destroy(); // nothing the second time
    EXPECT_EQ(RaisedBy([&] { n->get_alertBody(); }), kGetRef);
    EXPECT_EQ(RaisedBy([&] { n->get_hasAction(); }), kGetRef);
    EXPECT_EQ(RaisedBy([&] { n->get_userInfo(); }), kGetRef);
}

// [SECTION] The conversion
TEST_F(iOSThunkTest, PropertyListValuesBecomeScriptValuesByTheirTypeCode)
{
    NSPropertyList::Dictionary entries{
        {"bool", NSPropertyList::MakeBool(true)},
        {"int", NSPropertyList::MakeInt(-7)},
        {"long", NSPropertyList::MakeLongLong(int64_t(1) << 40)},
        {"float", NSPropertyList::MakeFloat(1.5f)},
        {"double", NSPropertyList::MakeDouble(0.25)},
        {"text", NSPropertyList::MakeString("h\xC3\xA9")},
        {"date", NSPropertyList::MakeDate(1.5)},
        {"unknown code", NSPropertyList::MakeNumber("s", 3, 3)},
        {"two-letter code", NSPropertyList::MakeNumber("qq", 3, 3)},
        {"list", NSPropertyList::MakeArray({NSPropertyList::MakeNumber("s", 1, 1), NSPropertyList::MakeString("x")})},
        {"data", NSPropertyList::MakeData({0, 255})},
    };
    const NSPropertyList dictionary = NSPropertyList::MakeDictionary(entries);
    Ref<Hashtable> table(static_cast<Hashtable*>(NSDictionaryToZamo(&dictionary)));
    auto at = [&](const char* key) { return table->get_Item(String(key).Get()); };
    EXPECT_EQ(table->get_Count(), 9) << "numbers of other codes have no script value and are left out";
    EXPECT_TRUE(Unboxed<bool>(at("bool")));
    EXPECT_EQ(Unboxed<int32_t>(at("int")), -7);
    EXPECT_EQ(Unboxed<int64_t>(at("long")), int64_t(1) << 40);
    EXPECT_EQ(Unboxed<float>(at("float")), 1.5f);
    EXPECT_EQ(Unboxed<double>(at("double")), 0.25);
    EXPECT_EQ(Text(at("text")), "h\xC3\xA9");
    const DateTime date = Unboxed<DateTime>(at("date"));
    EXPECT_EQ(date.Ticks(), kReferenceDateTicks + 15000000);
    EXPECT_EQ(date.GetKind(), DateTime::kUnspecified);
    ArrayList* list = static_cast<ArrayList*>(at("list"));
    ASSERT_EQ(list->get_Count(), 1) << "elements without a script value are skipped";
    EXPECT_EQ(Text(list->get_Item(0)), "x");
    ArrayList* data = static_cast<ArrayList*>(at("data"));
    ASSERT_EQ(data->GetScriptingClass(), ScriptRuntime::ClassOf<ArrayList>()) << "a list, not a byte array";
    ASSERT_EQ(data->get_Count(), 2);
    EXPECT_EQ(Unboxed<uint8_t>(data->get_Item(1)), 255);

    EXPECT_EQ(static_cast<Hashtable*>(NSDictionaryToZamo(nullptr))->get_Count(), 0) << "no dictionary: an empty table";
}

TEST_F(iOSThunkTest, ScriptValuesGoBackToPropertyListsAndRefuseWhatTheyCannotBe)
{
    Ref<Hashtable> table = Hashtable::New();
    Ref<ArrayList> bytes = ArrayList::New();
    bytes->Add(Boxed<uint8_t>(1));
    bytes->Add(Boxed<uint8_t>(2));
    Ref<ArrayList> mixed = ArrayList::New();
    mixed->Add(String("a").Get());
    mixed->Add(nullptr);
    mixed->Add(Boxed<int32_t>(4));
    table->Add(String("bytes").Get(), bytes.Get());
    table->Add(String("mixed").Get(), mixed.Get());
    table->Add(String("empty").Get(), ArrayList::New().Get());
    table->Add(String("when").Get(), Boxed(DateTime::FromTicks(kReferenceDateTicks, DateTime::kUtc)));
    table->Add(String("flag").Get(), Boxed(false));
    table->Add(String("nothing").Get(), nullptr);
    table->Add(String("nested").Get(), Hashtable::New().Get());

    const NSPropertyList back = ZamoToNSDictionary(table.Get());
    EXPECT_EQ(back.dictionary().size(), 6u) << "a null value is left out";
    EXPECT_EQ(*back.find("bytes"), NSPropertyList::MakeData({1, 2})) << "a list starting with a byte is data";
    EXPECT_EQ(*back.find("mixed"), NSPropertyList::MakeArray({NSPropertyList::MakeString("a"), NSPropertyList::MakeInt(4)}));
    EXPECT_EQ(*back.find("empty"), NSPropertyList::MakeArray()) << "an empty list is an empty array";
    EXPECT_EQ(back.find("when")->date(), 0.0) << "2001-01-01 UTC is the reference date";
    EXPECT_EQ(*back.find("flag"), NSPropertyList::MakeBool(false));
    EXPECT_TRUE(back.find("nested")->isDictionary());

    // Round trip of data through a script list of boxed bytes.
    const NSPropertyList data = NSPropertyList::MakeData({9, 0, 200});
    EXPECT_EQ(ZamoToId(IdToZamo(data)), data);

    struct Case
    {
        const char* what;
        std::function<void(Hashtable&)> fill;
    } kRefused[] = {
        {"bytes then another value", [](Hashtable& t) {
             Ref<ArrayList> list = ArrayList::New();
             list->Add(Boxed<uint8_t>(1));
             list->Add(Boxed<int32_t>(2));
             t.Add(String("k").Get(), list.Get());
         }},
        {"a key that is not a string", [](Hashtable& t) { t.Add(Boxed<int32_t>(1), String("v").Get()); }},
        {"a value of another class", [](Hashtable& t) { t.Add(String("k").Get(), Boxed<int16_t>(1)); }},
        {"a table holding itself", [](Hashtable& t) { t.Add(String("self").Get(), &t); }},
    };
    for (const Case& c : kRefused)
    {
        SCOPED_TRACE(c.what);
        Ref<Hashtable> bad = Hashtable::New();
        c.fill(*bad);
        EXPECT_EQ(RaisedBy([&] { ZamoToNSDictionary(bad.Get()); }), kInvalidType);
        bad->Clear(); // the self-holding table lets go of itself
    }
}

TEST_F(iOSThunkTest, NestingDeeperThanTheBoundIsRefusedBothWays)
{
    NSPropertyList deep = NSPropertyList::MakeString("leaf");
    for (int i = 0; i <= kMaxConversionDepth; ++i)
        deep = NSPropertyList::MakeArray({deep});
    EXPECT_EQ(RaisedBy([&] { IdToZamo(deep); }), kInvalidType);

    NSPropertyList fits = NSPropertyList::MakeString("leaf");
    for (int i = 0; i < kMaxConversionDepth; ++i)
        fits = NSPropertyList::MakeArray({fits});
    EXPECT_EQ(ZamoToId(IdToZamo(fits)), fits);
}

// [SECTION] LocalNotification
TEST_F(iOSThunkTest, LocalNotificationPropertiesRoundTrip)
{
    Ref<LocalNotification> n = LocalNotification::New();
    ASSERT_NE(n->notificationWrapper, nullptr) << "the constructor makes an empty record";
    EXPECT_TRUE(n->get_alertBody().IsNull());
    EXPECT_EQ(n->get_userInfo()->get_Count(), 0);

    n->set_fireDate(DateTime::FromTicks(kReferenceDateTicks, DateTime::kUtc));
    EXPECT_EQ(Record(n).GetFireDate(), 0.0);
    n->set_fireDate(DateTime::FromTicks(kReferenceDateTicks + 36000000000ll, DateTime::kUtc));
    EXPECT_EQ(Record(n).GetFireDate(), 3600.0);
    EXPECT_EQ(n->get_fireDate().Ticks(), kReferenceDateTicks + 36000000000ll);
    EXPECT_EQ(n->get_fireDate().GetKind(), DateTime::kUnspecified);

    n->set_timeZone(String("Europe/Paris"));
    EXPECT_EQ(n->get_timeZone().ToUTF8(), "Europe/Paris");
    n->set_repeatInterval(CalendarUnit::Day);
    EXPECT_EQ(n->get_repeatInterval(), CalendarUnit::Day);
    n->set_repeatCalendar(CalendarIdentifier::JapaneseCalendar);
    EXPECT_EQ(n->get_repeatCalendar(), CalendarIdentifier::JapaneseCalendar);
    const struct
    {
        void (LocalNotification::*set)(String);
        String (LocalNotification::*get)();
    } kTexts[] = {
        {&LocalNotification::set_alertBody, &LocalNotification::get_alertBody},
        {&LocalNotification::set_alertAction, &LocalNotification::get_alertAction},
        {&LocalNotification::set_alertLaunchImage, &LocalNotification::get_alertLaunchImage},
        {&LocalNotification::set_soundName, &LocalNotification::get_soundName},
    };
    for (const auto& text : kTexts)
    {
        ((*n).*text.set)(String("t\xC3\xA9xt"));
        EXPECT_EQ(((*n).*text.get)().ToUTF8(), "t\xC3\xA9xt");
        ((*n).*text.set)(String());
        EXPECT_TRUE(((*n).*text.get)().IsNull()) << "a null text clears";
    }
    n->set_hasAction(false);
    EXPECT_FALSE(n->get_hasAction());
    n->set_applicationIconBadgeNumber(-3);
    EXPECT_EQ(n->get_applicationIconBadgeNumber(), -3);
    EXPECT_EQ(LocalNotification::get_defaultSoundName().ToUTF8(), UILocalNotificationDefaultSoundName);

    Ref<Hashtable> info = Hashtable::New();
    info->Add(String("quest").Get(), Boxed<int32_t>(12));
    n->set_userInfo(info);
    EXPECT_EQ(Unboxed<int32_t>(n->get_userInfo()->get_Item(String("quest").Get())), 12);
    EXPECT_NE(n->get_userInfo().Get(), n->get_userInfo().Get()) << "each read is a new table";

    Ref<Hashtable> bad = Hashtable::New();
    bad->Add(String("bad").Get(), Boxed<int16_t>(1));
    EXPECT_EQ(RaisedBy([&] { n->set_userInfo(bad); }), kInvalidType);
    EXPECT_EQ(n->get_userInfo()->get_Count(), 1) << "a refused dictionary leaves the record unchanged";
    n->set_userInfo(nullptr);
    EXPECT_EQ(n->get_userInfo()->get_Count(), 0) << "null clears";
}

TEST_F(iOSThunkTest, RepeatCalendarFollowsTheTableOfTheSystemVersion)
{
    Ref<LocalNotification> n = LocalNotification::New();
    SetNSCalendarCurrentIdentifierForTests(NSBuddhistCalendar);
    EXPECT_EQ(n->get_repeatCalendar(), CalendarIdentifier::BuddhistCalendar) << "none set: the current calendar";
    SetNSCalendarCurrentIdentifierForTests(NSGregorianCalendar);

    InitCalendarTables("3.2");
    n->set_repeatCalendar(CalendarIdentifier::HebrewCalendar);
    n->set_repeatCalendar(CalendarIdentifier::PersianCalendar); // no row 8 before "4.0"
    EXPECT_EQ(n->get_repeatCalendar(), CalendarIdentifier::HebrewCalendar);
    InitCalendarTables("4.0");
    n->set_repeatCalendar(CalendarIdentifier::ISO8601Calendar);
    EXPECT_EQ(n->get_repeatCalendar(), CalendarIdentifier::ISO8601Calendar);
    n->set_repeatCalendar(CalendarIdentifier(11));
    EXPECT_EQ(n->get_repeatCalendar(), CalendarIdentifier::ISO8601Calendar) << "11 changes nothing";
}

TEST_F(iOSThunkTest, DestroyFreesTheRecordOnceAndLaterCallsRaise)
{
    Ref<LocalNotification> n = LocalNotification::New();
    n->Destroy();
    EXPECT_EQ(n->notificationWrapper, nullptr);
    n->Destroy();
    EXPECT_EQ(RaisedBy([&] { n->get_alertBody(); }), kGetRef);
    EXPECT_EQ(RaisedBy([&] { n->set_applicationIconBadgeNumber(1); }), kGetRef);
    EXPECT_EQ(RaisedBy([&] { n->get_fireDate(); }), kGetRef);
    EXPECT_EQ(RaisedBy([&] { n->set_userInfo(Hashtable::New()); }), kGetRef);
    EXPECT_EQ(RaisedBy([&] { NotificationServices::ScheduleLocalNotification(n); }), kGetRef);
}

TEST_F(iOSThunkTest, WithoutThePlatformClassANotificationReadsNeutralValuesAndWritesNothing)
{
    UILocalNotifications::SetClassAvailableForTests(false);
    Ref<LocalNotification> n = LocalNotification::New();
    n->set_alertBody(String("x"));
    n->set_applicationIconBadgeNumber(5);
    EXPECT_TRUE(n->get_alertBody().IsNull());
    EXPECT_EQ(n->get_applicationIconBadgeNumber(), 0);
    EXPECT_EQ(n->get_fireDate().Ticks(), kReferenceDateTicks);
    EXPECT_EQ(n->get_userInfo()->get_Count(), 0);
    NotificationServices::ScheduleLocalNotification(n);
    EXPECT_EQ(NotificationServices::get_scheduledLocalNotifications()->GetLength(), 0u);
}

// [SECTION] NotificationServices
TEST_F(iOSThunkTest, ReceivedNotificationsAreBoundsCheckedCopies)
{
    UILocalNotification platform;
    platform.alertBody = "first";
    KorvoSendLocalNotification(platform);
    platform.alertBody = "second";
    KorvoSendLocalNotification(platform);
    ASSERT_EQ(NotificationServices::get_localNotificationCount(), 2);

    const Raised outOfBounds{"ReravUveruv.KorvoException", "Index out of bounds."};
    for (int32_t index : {-1, 2})
        EXPECT_EQ(RaisedBy([&] { NotificationServices::GetLocalNotification(index); }), outOfBounds) << index;
    EXPECT_EQ(RaisedBy([&] { NotificationServices::GetRemoteNotification(0); }), outOfBounds);

    Ref<LocalNotification> last = NotificationServices::GetLocalNotification(1);
    Ref<LocalNotification> again = NotificationServices::GetLocalNotification(1);
    last->set_alertBody(String("changed"));
    EXPECT_EQ(again->get_alertBody().ToUTF8(), "second") << "two reads are independent copies";
    NotificationServices::ClearLocalNotifications();
    EXPECT_EQ(NotificationServices::get_localNotificationCount(), 0);
    EXPECT_EQ(again->get_alertBody().ToUTF8(), "second") << "a copy outlives the cleared list";

    Received(R"({"aps": {}})");
    Ref<ScriptRuntime::Array<Ref<RemoteNotification>>> all = NotificationServices::get_remoteNotifications();
    EXPECT_EQ(all->GetLength(), 1u);
    NotificationServices::ClearRemoteNotifications();
    EXPECT_EQ(NotificationServices::get_remoteNotificationCount(), 0);
}

TEST_F(iOSThunkTest, ScheduleCancelAndTheScheduledList)
{
    const Raised nullNotification{"System.NullReferenceException", "(null)"};
    EXPECT_EQ(RaisedBy([] { NotificationServices::ScheduleLocalNotification(nullptr); }), nullNotification);
    EXPECT_EQ(RaisedBy([] { NotificationServices::CancelLocalNotification(nullptr); }), nullNotification);

    Ref<LocalNotification> a = LocalNotification::New();
    a->set_alertBody(String("a"));
    Ref<LocalNotification> b = LocalNotification::New();
    b->set_alertBody(String("b"));
    NotificationServices::ScheduleLocalNotification(a);
    NotificationServices::ScheduleLocalNotification(b);
    NotificationServices::CancelLocalNotification(a);
    NotificationServices::ScheduleLocalNotification(a);
    Ref<ScriptRuntime::Array<Ref<LocalNotification>>> scheduled = NotificationServices::get_scheduledLocalNotifications();
    ASSERT_EQ(scheduled->GetLength(), 2u);
    EXPECT_EQ((*scheduled)[0]->get_alertBody().ToUTF8(), "b");
    EXPECT_EQ((*scheduled)[1]->get_alertBody().ToUTF8(), "a");
    EXPECT_NE((*scheduled)[1].Get(), a.Get()) << "new objects around new records";
    EXPECT_NE((*scheduled)[1]->notificationWrapper, a->notificationWrapper);
}

TEST_F(iOSThunkTest, RegistrationAndTheDeviceToken)
{
    UILocalNotifications::Receiver receiver;
    receiver.deviceToken = [](const std::vector<uint8_t>& t) { KorvoSendDeviceToken(t); };
    receiver.registrationError = [](const std::optional<std::string>& e) { KorvoSendRemoteNotificationError(e); };
    UILocalNotifications::SetReceiver(receiver);
    EXPECT_FALSE(NotificationServices::get_deviceToken()) << "null before registration succeeded";

    UILocalNotifications::SetRemoteRegistrationAnswer({0xDE, 0x00, 0xAD});
    NotificationServices::RegisterForNotifications(NotificationType(7));
    ASSERT_FALSE(UILocalNotifications::Registrations().empty());
    EXPECT_EQ(UILocalNotifications::Registrations().back().types, 7u);
    EXPECT_TRUE(UILocalNotifications::Registrations().back().remote);
    korvotest::RunOneRunLoopPass();
    Ref<ScriptRuntime::Array<uint8_t>> token = NotificationServices::get_deviceToken();
    ASSERT_TRUE(token);
    EXPECT_EQ(std::vector<uint8_t>(token->begin(), token->end()), (std::vector<uint8_t>{0xDE, 0x00, 0xAD}));
    EXPECT_NE(NotificationServices::get_deviceToken().Get(), token.Get()) << "a new copy each read";

    UILocalNotifications::SetRemoteRegistrationAnswer({}, std::string());
    NotificationServices::RegisterForNotifications(NotificationType::Badge, true);
    EXPECT_FALSE(NotificationServices::get_deviceToken()) << "null again from the start of a registration";
    korvotest::RunOneRunLoopPass();
    EXPECT_EQ(iPhoneRemoteNotification::GetError(), "unknown error");

    const size_t registrations = UILocalNotifications::Registrations().size();
    NotificationServices::RegisterForNotifications(NotificationType::Sound, false);
    ASSERT_EQ(UILocalNotifications::Registrations().size(), registrations + 1);
    EXPECT_FALSE(UILocalNotifications::Registrations().back().remote);
}

// [SECTION] Device and ads
TEST_F(iOSThunkTest, DeviceAndAdDestroyCallsReachThePlatform)
{
    HeadlessDeviceProfile profile;
    profile.model = "iPad4,1";
    profile.systemVersion = "9.3.5";
    SetHeadlessDeviceProfile(profile);
    EXPECT_EQ(Device::get_generation(), KorvoDeviceGeneration());
    EXPECT_EQ(Device::get_systemVersion().ToUTF8(), "9.3.5");
    ResetDeviceSettingsForTests();

    static std::vector<std::pair<std::string, void*>> s_Destroyed;
    s_Destroyed.clear();
    SetAdDestroyCalls([](void* view) { s_Destroyed.emplace_back("banner", view); },
                      [](void* view) { s_Destroyed.emplace_back("interstitial", view); });
    int banner = 0, interstitial = 0;
    ADBannerView::Native_DestroyBanner(&banner);
    ADInterstitialAd::Native_DestroyInterstitial(&interstitial);
    EXPECT_EQ(s_Destroyed, (std::vector<std::pair<std::string, void*>>{{"banner", &banner}, {"interstitial", &interstitial}}));
}
}
