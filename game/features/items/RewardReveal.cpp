#include "game/features/items/RewardReveal.h"

namespace Game::RewardReveal
{
Operations& Installed()
{
    static Operations operations;
    return operations;
}

bool ShowItem(const ScriptRuntime::Ref<EquipmentArchetype>& archetype, Vector3 from, Vector3 to, float hold, ScriptRuntime::String subtitle,
              bool particles)
{
    const Operations& operations = Installed();
    return operations.showItem && operations.showItem(archetype, from, to, hold, std::move(subtitle), particles);
}

bool ShowReward(const ScriptRuntime::Ref<Reward>& reward, Vector3 from, Vector3 to, float hold, ScriptRuntime::String subtitle, bool particles)
{
    const Operations& operations = Installed();
    return operations.showReward && operations.showReward(reward, from, to, hold, std::move(subtitle), particles);
}

void Listen(const Action& handler, bool on)
{
    if (const Operations& operations = Installed(); operations.listen && handler)
        operations.listen(handler, on);
}
}
