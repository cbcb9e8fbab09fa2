#pragma once
// The crew picker's delegate types: how a host orders, filters and scores crew members in the
// picker (the conflict crew selection passes its own). An empty function is no delegate.

#include "game/features/crew/CrewTypes.h"

#include "Platform/ScriptRuntime/ScriptingObject.h"

#include <cstdint>
#include <functional>

namespace Game
{
class Crew;

// Negative when a sorts before b, 0 when equal, positive after.
using CrewSorter = std::function<int32_t(const ScriptRuntime::Ref<Crew>&, const ScriptRuntime::Ref<Crew>&)>;
// Whether the crew member is offered.
using CrewFilter = std::function<bool(const ScriptRuntime::Ref<Crew>&)>;
// The value a crew member ranks by for one skill.
using CrewSkillEvaluator = std::function<float(const ScriptRuntime::Ref<Crew>&, Skill)>;
}
