// The server push dispatcher: each of the 22 push types mapped to its requests, popups, toasts or
// restart; the forced logout; the client's error handler; and the location handler.
#include "game/features/social/notification/PushDispatch.h"

#include "game/automation/framework/Arbiter.h"
#include "game/core/json/JsonReader.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/PushProtocol.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/core/startup/GameInit.h"
#include "game/features/events/EventMessages.h"
#include "game/features/fleets/FleetMessages.h"
#include "game/features/map/FeatureSetup.h"
#include "game/features/ships/ShipBattleMessages.h"
#include "game/features/social/Social.h"
#include "game/features/social/friends/Friends.h"
#include "game/features/social/mail/Mailbox.h"
#include "game/features/social/notification/NotificationDef.h"
#include "game/features/social/notification/ToastQueue.h"
#include "game/features/starbase/StarbaseRecords.h"
#include "game/features/store/StoreRecords.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/util/ImageRef.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingFormat.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Screen.h"
#include "Runtime/ScriptApi/Time.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <string_view>
#include <vector>

namespace Game::PushHandlers
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Keys = Protocol::Push;
using Args = Ref<ScriptRuntime::List<String>>;

namespace
{
void Log(const std::string& text) { ReravUveruv::Debug::Log(Ref<ScriptingObject>(String(text).Get())); }
void LogError(const std::string& text) { ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(text).Get())); }
std::string Utf8(const String& text) { return text.IsNull() ? std::string() : text.ToUTF8(); }
std::string Fill(const char* format, const std::string& value)
{
    std::string text = format;
    if (const size_t at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, value);
    return text;
}

// The callbacks the rows pass, made once and reused.
struct Callbacks
{
    CallbackDelegate none;
    CallbackDelegate currencyRefreshed;
    CallbackDelegate fleetRefreshed;
};
Callbacks& C()
{
    static Callbacks s_Callbacks;
    if (!s_Callbacks.none)
    {
        s_Callbacks.none = CallbackDelegate::From([](Ref<NetMsgResponse>) {});
        s_Callbacks.currencyRefreshed = CallbackDelegate::From([](Ref<NetMsgResponse>) {
            CommerceMessages::RefreshPlayerInventory(C().none, C().none);
        });
        s_Callbacks.fleetRefreshed = CallbackDelegate::From([](Ref<NetMsgResponse>) {
            if (const Ref<Character> captain = Account::get_Captain())
                captain->ClearStarbase(); // the starbase is fetched again
        });
    }
    return s_Callbacks;
}
[[maybe_unused]] const bool s_Reset = (ScriptRuntime::RegisterResetHook("PushHandlers.callbacks", [] { C() = Callbacks(); }), true);

// The first argument as a decimal integer of the type; false (logged) when missing or not one.
template <class T>
bool NumericArgument(const NotificationMsg& msg, T& value)
{
    if (msg.args && msg.args->Count() > 0 && !(*msg.args)[0].IsNull())
    {
        const std::string text = (*msg.args)[0].ToUTF8();
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec == std::errc() && end == text.data() + text.size() && !text.empty())
            return true;
    }
    LogError(Keys::kBadArgumentLog + Utf8(msg.type));
    return false;
}
bool HasArgs(const NotificationMsg& msg)
{
    if (msg.args)
        return true;
    LogError(Keys::kNoArgumentsLog + Utf8(msg.type));
    return false;
}

void ServerMessagePopup(const String& title, const String& message, Action onConfirm = {})
{
    Ref<ConfirmationPopupBuilder> builder =
        ConfirmationPopupPanel::Build()->Title(title)->Message(message)->UseBigConfirm(true)->ConfirmText(String(Keys::kConfirmLabel));
    if (onConfirm)
        builder = builder->OnConfirm(std::move(onConfirm));
    builder->Show();
}
String ServerMessageTitle() { return LanguageManager::Get(String(Keys::kServerMessageTitleKey)); }

// An enabled definition of the server configuration, or null.
Ref<NotificationDef> EnabledDefinition(const char* name)
{
    const auto definitions = NotificationDef::Definitions();
    Ref<NotificationDef> definition;
    if (!definitions || !definitions->TryGetValue(String(name), definition) || !definition || !definition->enabled)
        return nullptr;
    return definition;
}

std::string LocalTimeText()
{
    const int64_t seconds = (ReravUveruv::SystemClock::get_now().Ticks() - ReravUveruv::kDateTimeTicksAtUnixEpoch) / 10000000;
    const std::time_t t = std::time_t(seconds);
    std::tm parts{};
    gmtime_r(&t, &parts); // a local date's ticks: its parts as they stand
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

void TimingDiagnostic(const NotificationMsg& msg)
{
    Log(Fill(Keys::kTimingStartLog, LocalTimeText()));
    const auto started = std::chrono::steady_clock::now();
    const std::string text = Notification::TimingText(Utf8(msg.message));
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    (void)text;
    Log(Fill(Keys::kTimingEndLog, std::to_string(elapsed)));
}

void ConfiguredToast(const NotificationMsg& msg, bool withValue)
{
    if (withValue && !HasArgs(msg))
        return;
    const Ref<NotificationDef> definition = EnabledDefinition(withValue ? Keys::kToastValueDefinition : Keys::kToastDefinition);
    if (!definition)
        return;
    String title = definition->message;
    if (withValue)
    {
        if (msg.args->Count() < 2)
        {
            Log(Keys::kNoValueLog);
            return;
        }
        const auto arguments = ScriptRuntime::NewArray<Ref<ScriptingObject>>(1);
        (*arguments)[0] = Ref<ScriptingObject>((*msg.args)[1].Get());
        title = ScriptRuntime::FormatComposite(definition->message.IsNull() ? String("") : definition->message, arguments.Get());
    }
    NotificationPopupPanel::Build()->Title(title)->Show();
}

void StartCutOff(const NotificationMsg& msg)
{
    int64_t cutOff = 0;
    if (!NumericArgument(msg, cutOff))
        return;
    if (Notification::StartedBeforeCutOff(Notification::ApplicationStartSeconds(), cutOff))
        Notification::ShowForceLogoutMessage();
}

void Toast(const NotificationMsg& msg)
{
    if (!HasArgs(msg))
        return;
    std::vector<String> arguments;
    for (int32_t i = 0; i < msg.args->Count(); ++i)
        arguments.push_back((*msg.args)[i]);
    std::string icon;
    bool withIcon = false;
    const std::string_view prefix = Keys::kIconPrefix;
    for (size_t i = arguments.size(); i-- > 0;)
        if (const String& argument = arguments[i]; !argument.IsNull() && argument.ToUTF8().starts_with(prefix))
        {
            icon = argument.ToUTF8().substr(prefix.size());
            withIcon = true;
            arguments.erase(arguments.begin() + std::ptrdiff_t(i));
            break;
        }
    const auto formatArguments = ScriptRuntime::NewArray<Ref<ScriptingObject>>(arguments.size());
    for (size_t i = 0; i < arguments.size(); ++i)
        (*formatArguments)[i] = Ref<ScriptingObject>(arguments[i].Get());
    const String title = LanguageManager::Get(msg.textKey.IsNull() ? String("") : msg.textKey, formatArguments);
    const Ref<NotificationPopupBuilder> builder = NotificationPopupPanel::Build()->Title(title);
    if (withIcon)
    {
        const Json::Value parsed = Json::Read(icon);
        if (parsed.AsDict())
        {
            const Ref<ImageRef> image = ScriptRuntime::New<ImageRef>();
            JsonSerializable::Deserialize(image.Get(), parsed, 0);
            builder->Icon(image);
        }
    }
    ToastQueue::queue(builder);
}

using Row = void (*)(const NotificationMsg&);
void RefreshCommerce(const NotificationMsg&) { CommerceMessages::RefreshPlayerCurrency(C().currencyRefreshed, C().none); }
void GetLocationPlayers() { LocationMessage::GetLocationPlayers(Keys::kLocationPlayersCount); }

const std::map<std::string, Row, std::less<>>& Rows()
{
    static const std::map<std::string, Row, std::less<>> s_Rows = {
        {Keys::kMailboxChanged,
         [](const NotificationMsg&) {
             MailboxMessages::RefreshCounts();
             const Ref<Account> account = Account::get_Instance();
             if (!account || !account->InFleet())
                 MailboxMessages::FleetInviteCount();
         }},
        {Keys::kCommerceRefresh, &RefreshCommerce},
        {Keys::kRealMoneyComplete, [](const NotificationMsg&) { CommerceInfo::RMTComplete(); }},
        {Keys::kFleetChanged, [](const NotificationMsg&) { FleetMessages::RefreshFleet(C().fleetRefreshed); }},
        {Keys::kEntitlementsChanged, [](const NotificationMsg&) { EntitlementMessages::RefreshEntitlements(); }},
        {Keys::kCommerceRefreshAlt, &RefreshCommerce},
        {Keys::kLocationPlayersChanged, [](const NotificationMsg&) { GetLocationPlayers(); }},
        {Keys::kFriendsChanged,
         [](const NotificationMsg&) {
             FriendMessages::GetFriendsAndBlocked(C().none, C().none);
             GetLocationPlayers();
         }},
        {Keys::kTimingDiagnostic, &TimingDiagnostic},
        {Keys::kServerMessage, [](const NotificationMsg& msg) { ServerMessagePopup(ServerMessageTitle(), msg.message); }},
        {Keys::kServerMessageTitled,
         [](const NotificationMsg& msg) {
             if (HasArgs(msg))
                 ServerMessagePopup(Notification::TitleFromArgs(msg.args), msg.message);
         }},
        {Keys::kConfiguredToast, [](const NotificationMsg& msg) { ConfiguredToast(msg, false); }},
        {Keys::kConfiguredToastValue, [](const NotificationMsg& msg) { ConfiguredToast(msg, true); }},
        {Keys::kRestartRequired,
         [](const NotificationMsg&) {
             ServerMessagePopup(ServerMessageTitle(), LanguageManager::Get(String(Keys::kRestartRequiredKey)),
                                Action::From([] { GameInit::ForceRestart(false); }));
         }},
        {Keys::kRestartOnResume, [](const NotificationMsg&) { GameInit::RestartOnResume(); }},
        {Keys::kEventChanged,
         [](const NotificationMsg& msg) {
             if (int32_t id = 0; NumericArgument(msg, id))
                 EventMessages::Refresh(id);
         }},
        {Keys::kBossFightChanged,
         [](const NotificationMsg& msg) {
             if (int32_t id = 0; NumericArgument(msg, id))
                 BossFightMessages::Refresh(id, nullptr, nullptr);
         }},
        {Keys::kAdaptiveOffer, [](const NotificationMsg&) { AdaptiveOfferMessages::GetOffer(); }},
        {Keys::kStartCutOff, &StartCutOff},
        {Keys::kAutomation, [](const NotificationMsg& msg) { Arbiter::OnAutomationNotification(Utf8(msg.message)); }},
        {Keys::kToast, &Toast},
        {Keys::kBuffsChanged, [](const NotificationMsg&) { BuffMessages::UpdateBuffs(nullptr, nullptr); }},
    };
    return s_Rows;
}
}

void Notification::ProcessReceived(Game::Notification::Sender, Ref<NotificationMsg> msg)
{
    if (!msg || msg->type.IsNull())
    {
        Log(Keys::kNoTypeLog);
        return;
    }
    const auto row = Rows().find(msg->type.ToUTF8());
    if (row == Rows().end())
        return;
    try
    {
        row->second(*msg);
    }
    catch (const ScriptRuntime::ThrownScriptException&)
    {
        LogError(Keys::kCastLog + Utf8(msg->type));
    }
}

void Notification::ProcessError(Game::Notification::Sender, String error) { Log(Keys::kErrorLog + Utf8(error)); }

void Notification::ShowForceLogoutMessage()
{
    const Action again = Action::From([] { OnForceLogoutConfirm(); });
    ErrorPanel::DoStandardError(LanguageManager::Get(String(Keys::kForceLogoutTitleKey)), LanguageManager::Get(String(Keys::kForceLogoutMessageKey)),
                                again, again);
}

void Notification::OnForceLogoutConfirm() { ShowForceLogoutMessage(); }

std::string Notification::TimingText(const std::string& message)
{
    std::string text = message;
    for (int32_t i = 0; i < Keys::kTimingInsertions; ++i)
        text.insert(0, Keys::kTimingLiteral);
    for (int32_t i = 0; i < Keys::kTimingInsertions; ++i)
        text.insert(0, std::to_string(1));
    return text;
}

String Notification::TitleFromArgs(const Args& args)
{
    String title("");
    for (int32_t i = 0; args && i + 1 < args->Count(); ++i)
        if (!(*args)[i].IsNull() && (*args)[i].ToUTF8() == Keys::kTitleMarker)
            title = (*args)[i + 1];
    return title.IsNull() ? String("") : title;
}

double Notification::ApplicationStartSeconds()
{
    const int64_t localTicks = ReravUveruv::SystemClock::get_now().Ticks();
    const int64_t offsetTicks = localTicks - ReravUveruv::SystemClock::get_utcNow().Ticks();
    const double sinceStartup = std::floor(double(ReravUveruv::Time::get_realtimeSinceStartup()));
    return double(localTicks - offsetTicks - ReravUveruv::kDateTimeTicksAtUnixEpoch) / 1e7 - sinceStartup;
}

void Location::ProcessLocationUpdate(Game::Notification::Sender, Ref<LocationMsg> msg)
{
    if (!msg || !msg->info)
    {
        LogError(Keys::kNoInfoLog);
        return;
    }
    if (const Ref<Account> account = Account::get_Instance(); account && int64_t(msg->info->playerId) == account->playerId)
        return; // our own ship is never added or removed this way
    using Apply = void (*)(const Ref<LocationInfo>&);
    static const std::map<std::string, Apply, std::less<>> s_Actions = {{Keys::kArrive, &FeatureSetup::AddVisibleShip},
                                                                       {Keys::kDepart, &FeatureSetup::RemoveVisibleShip}};
    const auto action = msg->action.IsNull() ? s_Actions.end() : s_Actions.find(msg->action.ToUTF8());
    if (action == s_Actions.end())
    {
        ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(String(Fill(Keys::kUnknownActionLog, msg->action.IsNull() ? "null" : Utf8(msg->action))).Get()));
        return;
    }
    action->second(msg->info);
}

void RegisterPushHandlers(Game::Notification& client)
{
    client.AddNotificationReceivedListener(Game::Notification::NotificationReceivedDelegate::From(&Notification::ProcessReceived));
    client.AddErrorListener(Game::Notification::ErrorDelegate::From(&Notification::ProcessError));
    client.AddLocationChangeListener(Game::Notification::LocationChangeDelegate::From(&Location::ProcessLocationUpdate));
}
}
