#pragma once
// The factor a crew member's competency in a challenge is scaled by, and where it comes from.

#include "Platform/ScriptRuntime/ScriptingObject.h"

namespace Game
{
class OwnedCrew;

class ICrewSkillModifierSource
{
public:
    virtual ~ICrewSkillModifierSource() = default;
    virtual float GetCrewSkillModifier(const ScriptRuntime::Ref<OwnedCrew>& crew) const = 0;
};
}
