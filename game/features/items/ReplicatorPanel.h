#pragma once
// The replicator's gate: replication is allowed while the account's uses are below its limit;
// otherwise a popup explains the limit and, below the top VIP level, offers the VIP panel.

#include "game/ui/framework/Popups.h"

namespace Game
{
class EquipmentArchetype;
class QuestContext;

class ReplicatorPanel
{
public:
    // True when allowed; else false after the popup, whose VIP offer runs onGoToVip after opening
    // the VIP panel.
    static bool CheckIfReplicationAllowed(Action onGoToVip);
    // Opens the replicator for the archetype, returning to the context afterwards (recorded,
    // "ReplicatorPanel.Open(id)", until the replicator's screen lands).
    static void Open(const ScriptRuntime::Ref<EquipmentArchetype>& target, const ScriptRuntime::Ref<QuestContext>& context);
};
}
