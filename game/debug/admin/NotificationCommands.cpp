// The notification, presence and chat commands: local notifications and their test sequence, the
// in-game note, presence and channel queries on the real-time client, channel history, and the
// recording of server requests.
#include "game/debug/admin/AdminFormat.h"
#include "game/debug/admin/TolvariCommands.h"

#include "game/core/config/Config.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/AdminFeatureProtocol.h"
#include "game/core/protocol/ChatProtocol.h"
#include "game/core/protocol/HudProtocol.h"
#include "game/core/protocol/LocalNotificationProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/debug/console/ConsoleCommands.h"
#include "game/features/social/notification/Notification.h"
#include "game/features/social/notification/NotificationDef.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/Yielders.h"
#include "game/util/NumberText.h"
#include "game/util/Liveness.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Screen.h"
#include "Runtime/ScriptApi/iOSNotifications.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingFormat.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cstdio>
#include <optional>
#include <string>

namespace Game
{
namespace
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace NoteTexts = Protocol::Admin::Notes;
using AdminFormat::Number;
using AdminFormat::Texts;

void EngineLog(const String& line) { ReravUveruv::Debug::Log(Ref<::ScriptingObject>(line.Get())); }
void EngineError(const String& line) { ReravUveruv::Debug::LogError(Ref<::ScriptingObject>(line.Get())); }

int32_t LocalCount() { return ReravUveruv::iOS::NotificationServices::get_localNotificationCount(); }

String TextOf(ScriptingObject* value) { return value ? String(ScriptRuntime::ObjectToString(value)) : String(""); }

// yyyy-MM-dd HH:mm:ss of a date's ticks.
std::string DateText(ScriptRuntime::DateTime date)
{
    const int64_t seconds = date.Ticks() / 10000000;
    int64_t days = seconds / 86400 + 306 + 365 - 1; // from 0000-03-01 to 0001-01-01
    const int64_t era = days / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const int64_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    const int64_t inDay = seconds % 86400;
    char text[32];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld", (long long)year, (long long)month, (long long)day,
                  (long long)(inDay / 3600), (long long)(inDay / 60 % 60), (long long)(inDay % 60));
    return text;
}

void ShortNotification(const char* kind, const char* body)
{
    Notification::ScheduleLocalNotification(String(kind), 0, String(NoteTexts::kActionText), String(body), NoteTexts::kShortDelaySeconds,
                                            false, UserInfo());
}

void ShowPopup(const String& title, const String& message)
{
    ConfirmationPopupPanel::Build()->Title(title)->Message(message)->UseBigConfirm(true)->Show();
}

bool Is(const ConsoleArguments& arguments, size_t index, const char* word) { return AdminFormat::Word(arguments, index) == word; }
}

String TolvariCommands::NotificationCommand(const ConsoleArguments& arguments)
{
    const String usage(NoteTexts::kUsagePrefix + OwnHelp("NotificationCommand").ToUTF8());
    const size_t count = AdminFormat::Count(arguments);
    const String scheduled(NoteTexts::kScheduled);
    if (count == 1)
    {
        if (Is(arguments, 0, NoteTexts::kTestWord))
        {
            EngineLog(Texts(NoteTexts::kCountBeforeFormat, {Number(LocalCount())}));
            ReravUveruv::iOS::NotificationServices::ClearLocalNotifications();
            EngineLog(Texts(NoteTexts::kCountClearedFormat, {Number(LocalCount())}));
            const Ref<ReravUveruv::iOS::LocalNotification> notification = ReravUveruv::iOS::LocalNotification::New();
            notification->set_alertBody(String(NoteTexts::kTestBody));
            notification->set_alertAction(String(NoteTexts::kTestAction));
            notification->set_fireDate(ScriptRuntime::DateTime::FromSecondsAfter(ReravUveruv::SystemClock::get_now().Ticks(), 1.0,
                                                                                 ScriptRuntime::DateTime::kLocal));
            const Ref<ScriptRuntime::Hashtable> info = ScriptRuntime::Hashtable::New();
            info->set_Item(String(Protocol::LocalNotification::kKeyEntry).Get(), String(NoteTexts::kTestKind).Get());
            notification->set_userInfo(Ref<ScriptingObject>(info.Get()));
            ReravUveruv::iOS::NotificationServices::ScheduleLocalNotification(notification);
            EngineLog(Texts(NoteTexts::kCountScheduledFormat, {Number(LocalCount())}));
            StartCoroutine(DisplayLocalNotification());
            return scheduled;
        }
        if (Is(arguments, 0, NoteTexts::kReceivedWord))
        {
            const auto received = Notification::CurrentNotifications();
            const int32_t total = received ? received->Count() : 0;
            for (int32_t i = 0; i < total; ++i)
            {
                const Ref<DENotification> each = (*received)[i];
                if (!each)
                    continue;
                std::u16string line(Texts(NoteTexts::kReceivedLineFormat, {Number(i), each->key, each->text}).Units());
                if (each->extras)
                    for (const auto& entry : *each->extras)
                        line += Texts(NoteTexts::kReceivedDataFormat, {entry.key, entry.value}).Units();
                EngineLog(String(std::u16string_view(line)));
            }
            return Texts(NoteTexts::kReceivedCountFormat, {Number(total)});
        }
        if (Is(arguments, 0, NoteTexts::kScheduledWord))
        {
            const auto entries = ReravUveruv::iOS::NotificationServices::get_scheduledLocalNotifications();
            const size_t total = entries ? entries->GetLength() : 0;
            for (size_t i = 0; i < total; ++i)
            {
                const Ref<ReravUveruv::iOS::LocalNotification> entry = (*entries)[i];
                if (!entry)
                    continue;
                const Ref<ScriptRuntime::Hashtable> info = entry->get_userInfo();
                const String kind = info ? TextOf(info->get_Item(String(Protocol::LocalNotification::kKeyEntry).Get())) : String("");
                EngineLog(Texts(NoteTexts::kScheduledLineFormat,
                                {Number(int64_t(i)), kind, String(DateText(entry->get_fireDate())), entry->get_alertBody()}));
            }
            return Texts(NoteTexts::kScheduledCountFormat, {Number(int64_t(total))});
        }
        const std::string word = AdminFormat::Word(arguments, 0);
        if (word == NoteTexts::kMailboxWord || word == NoteTexts::kMailAndGiftWord)
            ShortNotification(Protocol::Hud::kMailboxNotificationKey, NoteTexts::kMailboxBody);
        if (word == NoteTexts::kSecondWord || word == NoteTexts::kMailAndGiftWord)
            ShortNotification(NoteTexts::kSecondKind, NoteTexts::kSecondBody);
        if (word == NoteTexts::kDailyWord)
            ShortNotification(Protocol::DailyRewards::kNotificationKey, NoteTexts::kDailyBody);
        if (word == NoteTexts::kFourthWord)
            ShortNotification(NoteTexts::kFourthKind, NoteTexts::kFourthBody);
        if (word == NoteTexts::kMailboxWord || word == NoteTexts::kSecondWord || word == NoteTexts::kDailyWord ||
            word == NoteTexts::kFourthWord || word == NoteTexts::kMailAndGiftWord)
            return scheduled;
        return usage;
    }
    if (count == 2 && Is(arguments, 0, NoteTexts::kTimeWord))
    {
        int32_t minutes = 0;
        if (!AdminFormat::TryRead((*arguments)[1], &minutes))
        {
            EngineError(String(NoteTexts::kBadDelay));
            return usage;
        }
        const UserInfo extra = ScriptRuntime::New<ScriptRuntime::Dictionary<String, String>>();
        extra->Add(String(NoteTexts::kExtraKeyA), String(NoteTexts::kExtraValueA));
        extra->Add(String(NoteTexts::kExtraKeyB), String(NoteTexts::kExtraValueB));
        Notification::ScheduleLocalNotification(String(NoteTexts::kNoteKind), 0, String(NoteTexts::kActionText), String(NoteTexts::kNoteText),
                                                double(minutes) * 60.0, false, extra);
        return scheduled;
    }
    return usage;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef TolvariCommands::DisplayLocalNotification()
{
    for (int32_t looks = NoteTexts::kDisplayLooks; looks > 0; --looks)
    {
        const auto received = ReravUveruv::iOS::NotificationServices::get_localNotifications();
        if (!received || received->GetLength() == 0)
        {
            co_yield Ref<ScriptingObject>(Yielders::Seconds(NoteTexts::kDisplayWaitSeconds).Get());
            continue;
        }
        const Ref<ReravUveruv::iOS::LocalNotification> first = (*received)[0];
        EngineLog(Texts(NoteTexts::kCountSeenFormat, {Number(LocalCount())}));
        ReravUveruv::iOS::NotificationServices::CancelLocalNotification(first);
        EngineLog(Texts(NoteTexts::kCountCancelledFormat, {Number(LocalCount())}));
        if (first)
            ShowPopup(first->get_alertAction(), first->get_alertBody());
        co_return;
    }
}

String TolvariCommands::InGameNoteCommand(const ConsoleArguments& arguments)
{
    const String usage(NoteTexts::kUsagePrefix + OwnHelp("InGameNoteCommand").ToUTF8());
    const size_t count = AdminFormat::Count(arguments);
    if (count == 2 && Is(arguments, 0, NoteTexts::kTimeWord))
    {
        int32_t seconds = 0;
        if (!AdminFormat::TryRead((*arguments)[1], &seconds))
        {
            EngineError(String(NoteTexts::kBadDelay));
            return usage;
        }
        Notification::ScheduleInGameNotification(String(NoteTexts::kNoteKind), String(NoteTexts::kNoteText), double(seconds),
                                                 InGameNotificationCB::From([](String title, String message) { ShowPopup(title, message); }));
        return String(NoteTexts::kScheduled);
    }
    if (count == 1 && Is(arguments, 0, NoteTexts::kCancelWord))
    {
        Notification::CancelInGameNotification(String(NoteTexts::kNoteKind));
        return String(Protocol::Admin::Fleet::kPanelOpened);
    }
    return usage;
}

String TolvariCommands::PresenceCommand(const ConsoleArguments& arguments)
{
    const String usage(NoteTexts::kUsagePrefix + OwnHelp("PresenceCommand").ToUTF8());
    const size_t count = AdminFormat::Count(arguments);
    const Ref<Notification> client = Notification::get_instance();
    if (count == 1 && Is(arguments, 0, NoteTexts::kOnlineWord))
    {
        if (client)
            client->OnlineFriends();
        return String(NoteTexts::kOnlineRequested);
    }
    if (count == 1 && Is(arguments, 0, NoteTexts::kFleetWord))
    {
        const Ref<Account> account = Account::get_Instance();
        if (!account || !account->InFleet())
            return String(NoteTexts::kNotInFleet);
        const std::optional<std::string> channel = client ? client->ChannelByType(Protocol::Chat::kFleetType) : std::nullopt;
        if (!channel || channel->empty())
            return String(NoteTexts::kNoFleetChannel);
        client->ChannelStatus(*channel);
        return String(NoteTexts::kStatusRequested);
    }
    if (count == 2 && Is(arguments, 0, NoteTexts::kFriendWord))
    {
        int64_t playerId = 0;
        try
        {
            playerId = ParseIntegerText(AdminFormat::Word(arguments, 1), INT64_MIN, INT64_MAX);
        }
        catch (...)
        {
            const Ref<ScriptingException> error(ScriptRuntime::ExceptionFromCurrent());
            return String(error->message.ToUTF8() + NoteTexts::kSeparator + OwnHelp("PresenceCommand").ToUTF8());
        }
        if (client)
            client->FriendStatus(playerId);
        return String(NoteTexts::kFriendRequested);
    }
    if (count == 2 && Is(arguments, 0, NoteTexts::kChannelWord))
    {
        if (client)
            client->ChannelStatus(AdminFormat::Word(arguments, 1));
        return String(NoteTexts::kStatusRequested);
    }
    return usage;
}

String TolvariCommands::ChatHistoryCommand(const ConsoleArguments& arguments)
{
    if (AdminFormat::Count(arguments) != 1)
        return String(NoteTexts::kUsagePrefix + OwnHelp("ChatHistoryCommand").ToUTF8());
    if (const Ref<Notification> client = Notification::get_instance())
        client->LoadChannelHistory(AdminFormat::Word(arguments, 0));
    return String(NoteTexts::kHistoryRequested);
}

String TolvariCommands::SetLogPlay(const ConsoleArguments& arguments)
{
    const size_t count = AdminFormat::Count(arguments);
    if (count == 0)
        return String(NoteTexts::kRecordingUsage);
    // The tester's own path, kept across launches until switched off. The words are compared as
    // the culture-aware comparison does for these plain ASCII words: exactly.
    const String word = (*arguments)[0];
    if (word.ToUTF8() == NoteTexts::kOnWord)
    {
        const String path = count == 2 ? (*arguments)[1] : String(NoteTexts::kDefaultRecordingPath);
        Config::SetBool(String(Protocol::ConfigKey::kRequestRecording), true);
        Config::SetString(String(Protocol::ConfigKey::kRequestRecordingFile), path);
        return String(NoteTexts::kRecordingPrefix + path.ToUTF8());
    }
    if (word.ToUTF8() == NoteTexts::kOffWord)
    {
        Config::SetBool(String(Protocol::ConfigKey::kRequestRecording), false);
        return String(NoteTexts::kRecordingOff);
    }
    return String(NoteTexts::kRecordingUsage);
}
}
