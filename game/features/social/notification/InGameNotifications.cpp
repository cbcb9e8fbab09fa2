// In-game notifications: timers of the client singleton, due once their local fire time has come,
// checked at most once a second from the client's per-frame update.
#include "game/features/social/notification/Notification.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Runtime/ScriptApi/Screen.h"

#include <vector>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using InGameTable = ScriptRuntime::Dictionary<String, Ref<InGameNotification>>;

namespace
{
constexpr double kCheckIntervalSeconds = 1.0;
constexpr double kInGameTicksPerSecond = 10000000.0;

ScriptRuntime::DateTime InGameNow() { return ReravUveruv::SystemClock::get_now(); }
}

void Notification::ScheduleInGameNotification(const String& key, const String& text, double delaySeconds, const InGameNotificationCB& callback)
{
    ScheduleInGameNotificationAt(key, text, ScriptRuntime::DateTime::FromSecondsAfter(InGameNow().Ticks(), delaySeconds, ScriptRuntime::DateTime::kLocal),
                                 callback);
}

void Notification::ScheduleInGameNotificationAt(const String& key, const String& text, ScriptRuntime::DateTime fireTime,
                                                const InGameNotificationCB& callback)
{
    const Ref<Notification> self = get_instance();
    if (!self || key.IsNull())
        return;
    if (!self->_inGameNotifications)
        self->_inGameNotifications = InGameTable::New();
    CancelInGameNotification(key);
    const Ref<InGameNotification> notification = ScriptRuntime::New<InGameNotification>();
    notification->key = key;
    notification->text = text;
    notification->fireTime = fireTime;
    notification->callback = callback;
    self->_inGameNotifications->set_Item(key, notification);
}

bool Notification::CancelInGameNotification(const String& key)
{
    // The timers live on the client: without one there is nothing to cancel, and none is made for it.
    if (!get_exists())
        return false;
    const Ref<Notification> self = get_instance();
    return self && self->_inGameNotifications && !key.IsNull() && self->_inGameNotifications->Remove(key);
}

Ref<InGameNotification> Notification::FindInGameNotification(const String& key) const
{
    Ref<InGameNotification> found;
    if (_inGameNotifications && !key.IsNull())
        _inGameNotifications->TryGetValue(key, found);
    return found;
}

void Notification::RemoveAllInGameNotifications()
{
    if (_inGameNotifications)
        _inGameNotifications->Clear();
}

void Notification::CheckInGameNotifications()
{
    const ScriptRuntime::DateTime now = InGameNow();
    if (!_lastInGameCheck)
    {
        _lastInGameCheck = now;
        return;
    }
    if (double(now.Ticks() - _lastInGameCheck->Ticks()) / kInGameTicksPerSecond < kCheckIntervalSeconds)
        return;
    _lastInGameCheck = now;
    if (!_inGameNotifications || _inGameNotifications->Count() == 0)
        return;
    // Callbacks may schedule or cancel while the loop runs.
    std::vector<String> keys;
    keys.reserve(size_t(_inGameNotifications->Count()));
    for (const auto& entry : *_inGameNotifications)
        keys.push_back(entry.key);
    const Ref<Notification> self(this); // a callback may destroy the client: it then runs nothing more
    for (const String& key : keys)
    {
        if (!ReravUveruv::Object::IsNativeObjectAlive(this) || !_inGameNotifications)
            return;
        Ref<InGameNotification> due;
        if (!_inGameNotifications->TryGetValue(key, due) || !due || due->fireTime.Ticks() > now.Ticks())
            continue;
        _inGameNotifications->Remove(key);
        due->Notify();
    }
}
}
