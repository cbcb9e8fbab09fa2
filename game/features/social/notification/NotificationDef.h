#pragma once
// Reminders: the server-configured notification definitions and their scheduling as
// operating-system or in-game notifications, the in-game timer record and its callback, and the
// notification the device delivered (DENotification).

#include "game/core/json/JsonValue.h"
#include "game/core/serialize/DataRecord.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingDictionary.h"

#include <cstdint>

namespace Game
{
// (key, text); a combined callback calls its members in add order.
using InGameNotificationCB = ScriptRuntime::Delegate<void(ScriptRuntime::String, ScriptRuntime::String)>;
using UserInfo = ScriptRuntime::Ref<ScriptRuntime::Dictionary<ScriptRuntime::String, ScriptRuntime::String>>;

// One in-game timer of the notification client.
class InGameNotification final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(InGameNotification, ScriptingObject)
public:
    ScriptRuntime::String key;
    ScriptRuntime::String text;
    ScriptRuntime::DateTime fireTime{}; // local
    InGameNotificationCB callback;

    ScriptRuntime::DateTime GetEndpoint() const { return fireTime; }
    // callback(key, text) when one is set.
    void Notify();
};

// One server-configured definition, by name.
KORVO_DATA_RECORD(NotificationDef)
    ScriptRuntime::String name;
    ScriptRuntime::String notificationKey;
    ScriptRuntime::String kind;
    int32_t analyticsValue = 0;
    ScriptRuntime::String alertAction;
    ScriptRuntime::String message;
    bool enabled = false;
    bool avoidNight = false;
    int32_t days = 0;
    int32_t hours = 0;
    int32_t minutes = 0;
    int32_t seconds = 0;

    // The configured delay in seconds; a field at zero or below adds nothing.
    double timeSpan() const;
    // Schedules this definition by its kind; a zero delay stands for the configured one.
    void TryNotify(double delaySeconds, const UserInfo& userInfo, const InGameNotificationCB& callback);
    // Schedules the named definition of the server configuration; an unknown name does nothing.
    // A key override is kept by the definition for later calls (until the configuration reloads).
    static void TryNotify(const ScriptRuntime::String& name, double delaySeconds, const UserInfo& userInfo = nullptr,
                          const InGameNotificationCB& callback = {}, const ScriptRuntime::String& keyOverride = {});
    // The in-game callback that shows the text it receives in the notification popup, as a toast.
    static const InGameNotificationCB& ToastCallback();
    // The definitions of the loaded server configuration (read once per configuration), or null.
    static ScriptRuntime::Ref<ScriptRuntime::Dictionary<ScriptRuntime::String, ScriptRuntime::Ref<NotificationDef>>> Definitions();
    // The table from its JSON object (entries that are no object are skipped); never null.
    static ScriptRuntime::Ref<ScriptRuntime::Dictionary<ScriptRuntime::String, ScriptRuntime::Ref<NotificationDef>>> ReadTable(
        const Json::Value& table);
};

// A notification through which the game was opened, or that arrived while it ran.
class DENotification final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(DENotification, ScriptingObject)
public:
    static constexpr int32_t kLocal = 1;
    static constexpr int32_t kRemote = 2;

    ScriptRuntime::String key;  // empty when the payload has none
    ScriptRuntime::String text; // a local one's action text; a remote one's text entry
    ScriptRuntime::String tag;  // the analytics value
    int32_t source = 0;
    UserInfo extras; // every other payload entry, as text

    static ScriptRuntime::Ref<DENotification> New(ScriptRuntime::String key, int32_t source, ScriptRuntime::String text,
                                                  ScriptRuntime::String tag, UserInfo extras);
};

void RegisterNotificationDefClasses(ScriptRuntime::ImageBuilder& image);
}
