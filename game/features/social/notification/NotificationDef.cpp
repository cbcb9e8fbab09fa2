#include "game/features/social/notification/NotificationDef.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/protocol/LocalNotificationProtocol.h"
#include "game/core/serialize/Streams.h"
#include "game/features/social/notification/Notification.h"
#include "game/ui/framework/Popups.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace DefKeys = Protocol::LocalNotification;
using DefinitionTable = ScriptRuntime::Dictionary<String, Ref<NotificationDef>>;

namespace
{
struct CachedTable
{
    const ConfigFromServer* config = nullptr; // the configuration the table was read from
    uint64_t generation = 0;
    Ref<DefinitionTable> table;
};
CachedTable& Cached()
{
    static CachedTable s_Cached;
    return s_Cached;
}
[[maybe_unused]] const bool s_CachedReset = (ScriptRuntime::RegisterResetHook("NotificationDef.table", [] { Cached() = CachedTable(); }), true);

bool KindIs(const String& text, const char* expected) { return !text.IsNull() && text.ToUTF8() == expected; }
}

void InGameNotification::Notify()
{
    if (callback)
        callback(key, text);
}

void NotificationDef::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(DefKeys::kName, name);
    stream.Serialize(DefKeys::kNotificationKey, notificationKey);
    stream.Serialize(DefKeys::kKind, kind);
    stream.Serialize(DefKeys::kAnalyticsValue, analyticsValue);
    stream.Serialize(DefKeys::kAlertAction, alertAction);
    stream.Serialize(DefKeys::kMessage, message);
    stream.Serialize(DefKeys::kEnabled, enabled);
    stream.Serialize(DefKeys::kAvoidNight, avoidNight);
    stream.Serialize(DefKeys::kDays, days);
    stream.Serialize(DefKeys::kHours, hours);
    stream.Serialize(DefKeys::kMinutes, minutes);
    stream.Serialize(DefKeys::kSeconds, seconds);
}

double NotificationDef::timeSpan() const
{
    double total = 0.0;
    const auto add = [&total](int32_t field, double unit) {
        if (field > 0)
            total += double(field) * unit;
    };
    add(days, 86400.0);
    add(hours, 3600.0);
    add(minutes, 60.0);
    add(seconds, 1.0);
    return total;
}

void NotificationDef::TryNotify(double delaySeconds, const UserInfo& userInfo, const InGameNotificationCB& callback)
{
    if (!enabled)
        return;
    if (delaySeconds == 0.0)
        delaySeconds = timeSpan();
    if (KindIs(kind, DefKeys::kLocalKind))
        Notification::ScheduleLocalNotification(notificationKey, analyticsValue, alertAction, message, delaySeconds, avoidNight, userInfo);
    else if (KindIs(kind, DefKeys::kInGameKind))
        Notification::ScheduleInGameNotification(notificationKey, message, delaySeconds, callback);
}

void NotificationDef::TryNotify(const String& name, double delaySeconds, const UserInfo& userInfo, const InGameNotificationCB& callback,
                                const String& keyOverride)
{
    const Ref<DefinitionTable> table = Definitions();
    Ref<NotificationDef> definition;
    if (!table || name.IsNull() || !table->TryGetValue(name, definition) || !definition)
        return;
    if (!keyOverride.IsNull())
        definition->notificationKey = keyOverride;
    definition->TryNotify(delaySeconds, userInfo, callback);
}

Ref<DefinitionTable> NotificationDef::ReadTable(const Json::Value& table)
{
    const Ref<DefinitionTable> definitions = DefinitionTable::New();
    const Json::ArrayDict* members = table.AsDict();
    if (!members)
        return definitions;
    for (int32_t i = 0; i < members->get_Count(); ++i)
    {
        const Json::Value& entry = members->ValueAt(i);
        if (!entry.IsDict())
            continue;
        const Ref<NotificationDef> definition = ScriptRuntime::New<NotificationDef>();
        LoadStream stream(entry, 0);
        definition->Serialize(stream);
        // Keyed by the table's own key, which is the definition's name.
        const String name(std::string(members->KeyAt(i)));
        if (definition->name.IsNull())
            definition->name = name;
        definitions->set_Item(name, definition);
    }
    return definitions;
}

Ref<DefinitionTable> NotificationDef::Definitions()
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    if (!config)
        return nullptr;
    CachedTable& cached = Cached();
    if (cached.config != config.Get() || cached.generation != config->loadGeneration || !cached.table)
    {
        cached.config = config.Get();
        cached.generation = config->loadGeneration;
        cached.table = ReadTable(config->notificationsData);
    }
    return cached.table;
}

Ref<DENotification> DENotification::New(String key, int32_t source, String text, String tag, UserInfo extras)
{
    const Ref<DENotification> notification = ScriptRuntime::New<DENotification>();
    notification->key = key;
    notification->source = source;
    notification->text = text;
    notification->tag = tag;
    notification->extras = extras;
    return notification;
}

void RegisterNotificationDefClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<InGameNotification>("", "InGameNotification")
        .Field("key", &InGameNotification::key)
        .Field("text", &InGameNotification::text);
    image.Class<NotificationDef>("", "NotificationDef")
        .Field("name", &NotificationDef::name)
        .Field("notificationKey", &NotificationDef::notificationKey)
        .Field("kind", &NotificationDef::kind)
        .Field("alertAction", &NotificationDef::alertAction)
        .Field("message", &NotificationDef::message);
    image.Class<DENotification>("", "DENotification")
        .Field("key", &DENotification::key)
        .Field("text", &DENotification::text)
        .Field("tag", &DENotification::tag)
        .Field("source", &DENotification::source)
        .Field("extras", &DENotification::extras);
}

namespace
{
InGameNotificationCB& SharedToast()
{
    static InGameNotificationCB s_Toast;
    return s_Toast;
}
[[maybe_unused]] const bool s_ToastReset = (ScriptRuntime::RegisterResetHook("NotificationDef.toast", [] { SharedToast() = InGameNotificationCB(); }), true);
}

const InGameNotificationCB& NotificationDef::ToastCallback()
{
    InGameNotificationCB& toast = SharedToast();
    if (!toast)
        toast = InGameNotificationCB::From([](ScriptRuntime::String, ScriptRuntime::String text) { NotificationPopupPanel::Build()->Title(text)->Show(); });
    return toast;
}
}
