#pragma once
// What the gauntlet screens share beyond the arena screens' parts: the active contest, the status
// cycle's callback into a screen, and the streak rewards' preview.

#include "game/features/arena/ArenaScreenParts.h"
#include "game/features/arena/gauntlet/ContestData.h"
#include "game/features/arena/gauntlet/Gauntlet.h"
#include "game/features/crew/SkillDisplay.h"
#include "game/features/items/results/ItemInfoPopup.h"
#include "game/ui/framework/LanguageManager.h"

#include "Runtime/ScriptApi/Animation.h"

namespace Game::GauntletScreenParts
{
using namespace ArenaScreenParts;

inline ScriptRuntime::Ref<ContestData> Contest()
{
    const ScriptRuntime::Ref<Gauntlet> gauntlet = Gauntlet::Active();
    return gauntlet ? gauntlet->contest : nullptr;
}

// The method once the status cycle is done, while the screen lives; else the lock is released.
template <class T>
Gauntlet::GauntletCallback Callback(T* self, void (T::*method)())
{
    const ScriptRuntime::WeakRef<T> weak(self);
    return Gauntlet::GauntletCallback::From([weak, method] {
        if (const ScriptRuntime::Ref<T> live = weak.Lock(); WidgetHelpers::Alive(live))
            (live.Get()->*method)();
        else
            Lock(false);
    });
}

// The skill with its proficiency range on the display.
inline void SetContestSkill(const ScriptRuntime::Ref<SkillDisplay>& display, const ScriptRuntime::Ref<ContestCrewSkill>& skill)
{
    if (!WidgetHelpers::Alive(display) || !skill)
        return;
    display->Set(skill->skill);
    display->set_MinProficiency(skill->minProficiency);
    display->set_MaxProficiency(skill->maxProficiency);
}

// Plays the animation's default clip from its start, also while it is still playing.
inline void Replay(const ScriptRuntime::Ref<ReravUveruv::Animation>& animation)
{
    if (!WidgetHelpers::Alive(animation))
        return;
    animation->Rewind();
    animation->Play();
}

inline void ShowStreakRewardPreview()
{
    ItemInfoPopup::ShowLootBoxes(LanguageManager::Get(ScriptRuntime::String("gauntlet_streak_rewards_title")),
                                 LanguageManager::Get(ScriptRuntime::String("gauntlet_streak_rewards_text")));
}
}
