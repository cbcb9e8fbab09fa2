// The captain's time-regenerating currencies: energy with its boost windows, tickets and the
// stasis-vault entries.
#include "game/core/player/Character.h"

#include "game/core/protocol/PlayerProtocol.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/store/StoreRecords.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/util/SafeEvent.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Screen.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Game
{
namespace Energy = Protocol::EnergyMember;
using ScriptRuntime::DateTime;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kTicksPerDay = 86400 * kTicksPerSecond;
constexpr uint64_t kUniversalKind = uint64_t(1) << ReravUveruv::kDateTimeKindShift;
constexpr uint64_t kLocalKind = uint64_t(2) << ReravUveruv::kDateTimeKindShift;

int64_t Ticks(DateTime value) { return ReravUveruv::DateTimeTicks(value); }
bool IsMinimum(DateTime value) { return Ticks(value) == 0; }
DateTime Make(int64_t ticks, uint64_t kind)
{
    // Never before the first tick: the minimum value means "none".
    return DateTime{uint64_t(std::max<int64_t>(ticks, 1)) | kind};
}
int64_t LocalNowTicks() { return Ticks(ReravUveruv::SystemClock::get_now()); }
int64_t UtcNowTicks() { return Ticks(ReravUveruv::SystemClock::get_utcNow()); }

// Now minus the seconds, on the given clock; a value no tick count holds saturates.
DateTime SecondsAgo(int64_t nowTicks, float seconds, uint64_t kind)
{
    const double ticks = double(nowTicks) - double(seconds) * double(kTicksPerSecond);
    if (!(ticks > 1.0))
        return Make(1, kind);
    if (ticks >= double(std::numeric_limits<int64_t>::max() / 2))
        return Make(std::numeric_limits<int64_t>::max() / 2, kind);
    return Make(int64_t(ticks), kind);
}

int32_t Saturate(int64_t value)
{
    return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Seconds since UTC midnight, whole.
int32_t UtcTimeOfDay()
{
    const int64_t ticks = UtcNowTicks();
    return int32_t((ticks % kTicksPerDay) / kTicksPerSecond);
}

}

// [SECTION] Energy
bool Character::ReplayEnergy::Serialize(IStreamSerializer& stream)
{
    bool changed = false;
    stream.Serialize(Energy::kBoostReward, boostReward);
    changed |= stream.Serialize(Energy::kCap, regenerationCap);
    changed |= stream.Serialize(Energy::kSecondsPerUnit, secondsPerUnit);
    // Saved as the seconds they are loaded from (-1: none), so a written record reads back the same.
    float fromBasis = stream.isSaving() ? float(get_SecondsFromBasis()) : -1.0f;
    if (stream.isSaving())
        stream.Serialize(Energy::kSecondsFromBasis, fromBasis);
    else if (stream.isLoading() && stream.Serialize(Energy::kSecondsFromBasis, fromBasis))
    {
        regenerationBasis = fromBasis != -1.0f ? SecondsAgo(LocalNowTicks(), fromBasis, kLocalKind) : DateTime{0};
        changed = true;
    }
    changed |= stream.Serialize(Energy::kOverflow, overflow);
    const bool windows = stream.SerializeArray(Energy::kBoostWindows, boostWindows);
    float fromBoost = -1.0f;
    if (stream.isSaving())
    {
        fromBoost = IsMinimum(lastBoostClaim) ? -1.0f : float(Saturate((UtcNowTicks() - Ticks(lastBoostClaim)) / kTicksPerSecond));
        stream.Serialize(Energy::kSecondsFromLastBoost, fromBoost);
    }
    const bool boost = stream.isLoading() && stream.Serialize(Energy::kSecondsFromLastBoost, fromBoost);
    const Ref<Character> character = owner.Lock();
    if (boost)
    {
        if (fromBoost == 0.0f && character && character->dailyActivities)
            for (int32_t i = 0; i < character->dailyActivities->Count(); ++i)
                if (const Ref<DailyActivity> activity = (*character->dailyActivities)[i]; activity && activity->id == Energy::kBoostActivityId)
                {
                    activity->DispatchChanged();
                    break;
                }
        lastBoostClaim = fromBoost != -1.0f ? SecondsAgo(UtcNowTicks(), fromBoost, kUniversalKind) : DateTime{0};
    }
    if (boost || windows)
    {
        if (const Ref<Character> captain = owner.Lock())
            captain->SetupBoostBoundryTrigger(true);
        changed = true;
    }
    if (stream.isLoading() && HasUnusableRate())
        ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(
            String(FormatLogLine(Protocol::PlayerLog::kEnergyRateNotPositive, {std::to_string(secondsPerUnit)})).Get()));
    return changed;
}

bool Character::ReplayEnergy::HasUnusableRate() const { return !IsMinimum(regenerationBasis) && secondsPerUnit <= 0; }

int32_t Character::ReplayEnergy::get_SecondsFromBasis() const
{
    if (IsMinimum(regenerationBasis))
        return -1;
    return Saturate((LocalNowTicks() - Ticks(regenerationBasis)) / kTicksPerSecond);
}

int32_t Character::ReplayEnergy::get_Balance() const
{
    if (overflow >= 1)
        return Saturate(int64_t(regenerationCap) + overflow);
    const int32_t seconds = get_SecondsFromBasis();
    if (seconds == -1 || secondsPerUnit <= 0)
        return regenerationCap;
    return std::min(seconds / secondsPerUnit, regenerationCap);
}

int32_t Character::ReplayEnergy::get_SecondsToNextRegeneration() const
{
    if (secondsPerUnit <= 0)
        return 0;
    return Saturate(int64_t(secondsPerUnit) - get_SecondsFromBasis() % secondsPerUnit);
}

int32_t Character::ReplayEnergy::get_SecondsToRegenerationCompletion() const
{
    if (secondsPerUnit <= 0)
        return 0;
    const int64_t missing = int64_t(regenerationCap) - get_Balance();
    const int64_t into = get_SecondsFromBasis() % secondsPerUnit;
    return Saturate(missing < 2 ? secondsPerUnit - into : int64_t(secondsPerUnit) * missing - into);
}

String Character::ReplayEnergy::BuildTimerText() const
{
    if (get_Balance() >= regenerationCap)
        return LanguageManager::Get(String(Energy::kEnergyFullKey));
    return LanguageManager::Get(String(Energy::kEnergyTimerKey), Timestamp::FormatSecondsFromNow(double(get_SecondsToNextRegeneration())),
                                Timestamp::FormatSecondsFromNow(double(get_SecondsToRegenerationCompletion())));
}

void Character::ReplayEnergy::NextBoostWindow(Ref<BoostWindow>& window, bool& inWindow, int32_t& secondsUntilStart) const
{
    if (!boostWindows)
        return;
    const int32_t now = UtcTimeOfDay();
    for (size_t i = 0; i < boostWindows->GetLength(); ++i)
    {
        const Ref<BoostWindow>& candidate = (*boostWindows)[i];
        if (!candidate || !candidate->times || candidate->times->GetLength() < 2)
            return; // ends the search
        if (candidate->Time(1) < now)
            continue;
        if (candidate->Time(0) >= now)
        {
            window = candidate;
            secondsUntilStart = candidate->Time(0) - now;
            return;
        }
        if (Ticks(lastBoostClaim) > Ticks(candidate->WindowTime(0)))
            continue; // this window's boost was taken
        inWindow = true;
        window = candidate;
        return;
    }
}

int32_t Character::ReplayEnergy::NextBoostBoundary() const
{
    if (!boostWindows)
        return -1;
    const int32_t now = UtcTimeOfDay();
    for (size_t i = 0; i < boostWindows->GetLength(); ++i)
    {
        const Ref<BoostWindow>& window = (*boostWindows)[i];
        if (!window || !window->times || window->times->GetLength() < 2)
            return -1;
        if (window->Time(1) >= now)
            return window->Time(0) >= now ? window->Time(0) - now : window->Time(1) - now;
    }
    return -1;
}

bool Character::ReplayEnergy::InBoostWindow()
{
    const Ref<Character> captain = Captain();
    if (!captain || !captain->replayEnergy)
        return false;
    Ref<BoostWindow> window;
    bool inWindow = false;
    int32_t seconds = -1;
    captain->replayEnergy->NextBoostWindow(window, inWindow, seconds);
    return inWindow;
}

// [SECTION] Boost windows
void Character::BoostWindow::Serialize(IStreamSerializer& stream)
{
    stream.SerializeArray(Energy::kWindowTimes, times);
    stream.Serialize(Energy::kWindowReward, reward);
}

int32_t Character::BoostWindow::Time(int32_t i) const
{
    return times && i >= 0 && size_t(i) < times->GetLength() ? (*times)[size_t(i)] : 0;
}

DateTime Character::BoostWindow::WindowTime(int32_t i) const
{
    const int64_t now = UtcNowTicks();
    return Make(now - now % kTicksPerDay + int64_t(Time(i)) * kTicksPerSecond, kUniversalKind);
}

DateTime Character::BoostWindow::LocalWindowTime(int32_t i) const
{
    const int64_t offset = LocalNowTicks() - UtcNowTicks();
    return Make(Ticks(WindowTime(i)) + offset, kLocalKind);
}

// [SECTION] Tickets and the vault
int32_t Character::Tickets::get_Balance() const { return refillTime.get_IsComplete() ? std::max(count, refillAmount) : count; }

String Character::Tickets::BuildTimerText() const
{
    if (get_Balance() >= refillAmount)
        return String();
    return LanguageManager::Get(String(Energy::kTicketsRefillKey), refillTime.FormatSecondsFromNow());
}

void Character::Tickets::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Energy::kTicketCount, count);
    stream.Serialize(Energy::kTicketRefillAmount, refillAmount);
    JsonSerializableExtensions::SerializeTimestamp(stream, Energy::kTicketSpentAt, spentAt);
    JsonSerializableExtensions::SerializeTimestamp(stream, Energy::kTicketRefillTime, refillTime);
    if (stream.isLoading())
        RaiseEvent(Changed);
}

void Character::StoredImmortal::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Protocol::Response::kIdMember, archetypeId);
    stream.Serialize(Energy::kImmortalQuantity, quantity);
}
}
