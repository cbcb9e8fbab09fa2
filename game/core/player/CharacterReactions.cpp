// What the captain's record does with what a load brings: the level achievements, the division a
// new ship opened, the event-boundary timer and the prompt to switch to a newly won ship.
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"

#include "game/core/config/PlayerEnvironment.h"
#include "game/features/events/EventsRecords.h"
#include "game/core/protocol/CaptainProtocol.h"
#include "game/features/arena/ArenaRecords.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/features/social/Social.h"
#include "game/platform/PlatformServices.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/util/ImageRef.h"
#include "game/util/SafeEvent.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using String = ScriptRuntime::String;
namespace Captain = Protocol::CaptainText;

namespace
{
// The grants' completion: created on first use and kept; the outcome is not looked at.
ScriptRuntime::Delegate<void(bool)>& GrantCompletion()
{
    static ScriptRuntime::Delegate<void(bool)> s_Completion;
    if (!s_Completion)
        s_Completion = ScriptRuntime::Delegate<void(bool)>::From([](bool) {});
    return s_Completion;
}
[[maybe_unused]] const bool s_GrantCompletionReset =
    (ScriptRuntime::RegisterResetHook("Character.grantCompletion", [] { GrantCompletion() = {}; }), true);
}

void Character::UnlockLevelAchievements()
{
    for (int32_t reached = 1; reached <= level; ++reached)
        CloudOnceDelegate::grantAchievement(String(std::string(Captain::kLevelAchievementPrefix) + std::to_string(reached)), GrantCompletion());
}

void Character::CheckForDivisionUnlock()
{
    const Ref<Account> account = Account::get_Instance();
    if (!account || !account->environment || !account->environment->arenaEnabled || !pvpDivisions ||
        !IsFeatureUnlocked(String(Captain::kShipMatchFeature)))
        return;
    const Ref<Ship> newest = GetNewestShip();
    for (int32_t i = 0; i < pvpDivisions->Count(); ++i)
    {
        const Ref<Division> division = (*pvpDivisions)[i];
        if (!division || !division->CanUseShip(newest) || division->CountUsable(ships) != 1)
            continue;
        division->unlockPending = true;
        NotificationPopupPanel::Build()
            ->Title(LanguageManager::Get(String(Captain::kDivisionUnlockedKey), division->name))
            ->Icon(ImageRef::New(String(Captain::kDivisionUnlockedIcon)))
            ->Show();
        return;
    }
}

void Character::SetupEventBoundryTrigger()
{
    const float delay = NextGameEventBoundry() + 1.0f;
    if (!(delay > 0.0f))
        return;
    const ScriptRuntime::WeakRef<Character> self(this);
    Notification::ScheduleInGameNotification(String(Captain::kEventBoundaryKey), String(""), double(delay),
                                             InGameNotificationCB::From([self](String, String) {
                                                 if (const Ref<Character> alive = self.Lock())
                                                 {
                                                     RaiseEvent(alive->EventsChanged);
                                                     alive->SetupEventBoundryTrigger();
                                                 }
                                             }));
}

// [SECTION] The new-ship prompt
void Character::PerformChainStateCheckForPopops()
{
    if (!newShipPending)
        return;
    newShipPending = false;
    const Ref<Character> captain = Captain();
    if (!captain || captain->GetNewestShip() == captain->get_CurrentShip())
        return;
    AskToChangeShips();
}

void Character::AskToChangeShips()
{
    const Ref<Ship> newest = GetNewestShip();
    if (!newest)
        return;
    const ScriptRuntime::WeakRef<Character> self(this);
    ConfirmationPopupPanel::Build()
        ->Title(LanguageManager::Get(String(Captain::kShipChangeTitleKey)))
        ->Message(LanguageManager::Get(String(Captain::kShipChangeMessageKey), newest->name))
        ->OnConfirm(Action::From([self] {
            if (const Ref<Character> alive = self.Lock())
                alive->SwapToLatestShip();
        }))
        ->OnCancel(Action::From([self] {
            if (const Ref<Character> alive = self.Lock())
                alive->PerformChainStateCheckForPopops();
        }))
        ->Show();
}

void Character::SwapToLatestShip()
{
    const Ref<Ship> newest = GetNewestShip();
    if (!newest)
        return;
    const ScriptRuntime::WeakRef<Character> self(this);
    ShipMessages::Switch(newest->id, CallbackDelegate::From([self](Ref<NetMsgResponse>) {
                             if (const Ref<Character> alive = self.Lock())
                                 alive->PerformChainStateCheckForPopops();
                         }),
                         ErrorPanel::StandardErrorCallback());
}
}
