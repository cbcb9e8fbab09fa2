// The captain's local reminders: each update cancels its family, decides, then schedules its
// definitions through NotificationDef::TryNotify (a zero delay: the definition's own delay).
#include "game/core/player/Character.h"

#include "game/core/protocol/PlayerProtocol.h"
#include "game/features/store/StoreRecords.h"
#include "game/features/voyages/VoyagesRecords.h"
#include "game/ui/framework/Popups.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
namespace Keys = Protocol::CaptainNotification;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
// The three in-game callbacks show the notification's text as a toast; each is made on first use
// and kept (until a reset of the runtime).
struct Callbacks
{
    InGameNotificationCB energy, boost, scan;
};
Callbacks& Cached()
{
    static Callbacks s_Callbacks;
    return s_Callbacks;
}
[[maybe_unused]] const bool s_CallbacksReset =
    (ScriptRuntime::RegisterResetHook("Character.notificationCallbacks", [] { Cached() = Callbacks(); }), true);

const InGameNotificationCB& Toast(InGameNotificationCB& slot)
{
    if (!slot)
        slot = InGameNotificationCB::From([](String, String text) {
            if (const Ref<NotificationPopupBuilder> builder = NotificationPopupPanel::Build())
                builder->Title(text)->Show();
        });
    return slot;
}
const InGameNotificationCB& EnergyCallback() { return Toast(Cached().energy); }
const InGameNotificationCB& BoostCallback() { return Toast(Cached().boost); }
const InGameNotificationCB& ScanCallback() { return Toast(Cached().scan); }

void CancelBoth(const char* family)
{
    Notification::RemoveScheduledLocalNotification(String(family));
    Notification::CancelInGameNotification(String(family));
}

void Notify(const char* key, double delay, const InGameNotificationCB& callback = {}) { NotificationDef::TryNotify(String(key), delay, nullptr, callback); }
}

void Character::UpdateNotifications()
{
    UpdateLevelNotifications();
    UpdateEnergyNotifications();
    UpdateScanCooldownNotifications();
    UpdateVoyageDyingNotification();
    UpdateVoyageDilemmaNotification();
    UpdateVoyageRecalledNotification();
    if (dailyRewardsState)
        dailyRewardsState->UpdateNotifications();
}

void Character::UpdateLevelNotifications()
{
    Notification::RemoveScheduledLocalNotification(String(Keys::kLevelFamily));
    if (level == 3)
        Notify(Keys::kLevel3, 0.0);
    else if (level == 2)
        Notify(Keys::kLevel2, 0.0);
}

void Character::UpdateEnergyNotifications()
{
    CancelBoth(Keys::kEnergyFamily);
    if (!replayEnergy || replayEnergy->get_Balance() >= replayEnergy->regenerationCap)
        return;
    const double delay = double(replayEnergy->get_SecondsToRegenerationCompletion());
    Notify(Keys::kEnergyFull, delay);
    Notify(Keys::kEnergyFullInGame, delay, EnergyCallback());
}

void Character::UpdateEnergyBoostNotifications()
{
    CancelBoth(Keys::kBoostFamily);
    if (!replayEnergy)
        return;
    Ref<BoostWindow> window;
    bool inWindow = false;
    int32_t secondsUntilStart = -1;
    replayEnergy->NextBoostWindow(window, inWindow, secondsUntilStart);
    if (inWindow)
        return;
    // No window ahead today leaves -1: scheduled as it stands, the notification client decides.
    Notify(Keys::kBoost, double(secondsUntilStart));
    Notify(Keys::kBoostInGame, double(secondsUntilStart), BoostCallback());
}

void Character::UpdateScanCooldownNotifications()
{
    CancelBoth(Keys::kScanFamily);
    if (!scanCooldown.get_IsIncomplete())
        return;
    const double delay = double(scanCooldown.get_SecondsFromNow());
    Notify(Keys::kScan, delay);
    Notify(Keys::kScanInGame, delay, ScanCallback());
}

void Character::UpdateVoyageDyingNotification()
{
    Notification::RemoveScheduledLocalNotification(String(Keys::kVoyageDyingFamily));
    if (const Ref<Voyage> voyage = VoyageService::get_Instance()->FindActive())
        Notify(Keys::kVoyageDying, double(voyage->get_SecondsTilDeath()));
}

void Character::UpdateVoyageDilemmaNotification()
{
    Notification::RemoveScheduledLocalNotification(String(Keys::kVoyageDilemmaFamily));
    if (const Ref<Voyage> voyage = VoyageService::get_Instance()->FindActive())
        Notify(Keys::kVoyageDilemma, double(float(voyage->secondsBetweenDilemmas) - voyage->secondsSinceDilemma));
}

void Character::UpdateVoyageRecalledNotification()
{
    Notification::RemoveScheduledLocalNotification(String(Keys::kVoyageRecalledFamily));
    if (const Ref<Voyage> voyage = VoyageService::get_Instance()->FindActive())
        Notify(Keys::kVoyageRecalled, double(voyage->recallTimeLeft));
}
}
