#pragma once
// The crew picker's delegate types: how a caller orders, filters and scores the captain's crew
// members in the picker (the conflict crew selection passes its own).

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

namespace Game
{
class OwnedCrew;

// Negative when a sorts before b, 0 when equal, positive after.
using CrewSorter = ScriptRuntime::Delegate<int32_t(ScriptRuntime::Ref<OwnedCrew>, ScriptRuntime::Ref<OwnedCrew>)>;
// Whether the crew member is offered.
using CrewFilter = ScriptRuntime::Delegate<bool(ScriptRuntime::Ref<OwnedCrew>)>;
// The value the picker shows and ranks a crew member by.
using CrewSkillEvaluator = ScriptRuntime::Delegate<float(ScriptRuntime::Ref<OwnedCrew>)>;
}
