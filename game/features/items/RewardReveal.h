#pragma once
// The special reward reveal as the item screens ask for it. The popup lives with the result
// screens, which install these operations when they register; without them, or without a popup on
// screen, a show answers false and the caller goes on at once.
//
//   RewardReveal::Listen(onDone, true);
//   if (!RewardReveal::ShowItem(archetype, at, at, 1.0f, String(), false))
//       onDone(); // nothing shown

#include "Runtime/ScriptApi/Math/Vector.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

#include <functional>

namespace Game
{
class EquipmentArchetype;
class Reward;
}

namespace Game::RewardReveal
{
using Action = ScriptRuntime::Delegate<void()>;
using Vector3 = ReravUveruv::Vector3;

struct Operations
{
    // Each shows its content in the popup and answers whether it could.
    std::function<bool(const ScriptRuntime::Ref<EquipmentArchetype>&, Vector3 from, Vector3 to, float hold, ScriptRuntime::String subtitle,
                       bool particles)>
        showItem;
    std::function<bool(const ScriptRuntime::Ref<Reward>&, Vector3 from, Vector3 to, float hold, ScriptRuntime::String subtitle,
                       bool particles)>
        showReward;
    // Adds (on) or removes a handler of the popup's end of animation.
    std::function<void(const Action& handler, bool on)> listen;
};
Operations& Installed();

bool ShowItem(const ScriptRuntime::Ref<EquipmentArchetype>& archetype, Vector3 from, Vector3 to, float hold, ScriptRuntime::String subtitle,
              bool particles);
bool ShowReward(const ScriptRuntime::Ref<Reward>& reward, Vector3 from, Vector3 to, float hold, ScriptRuntime::String subtitle, bool particles);
void Listen(const Action& handler, bool on);
}
