#pragma once
// The script fronts of the avatar asset and the director player (Avatar.cpp). Every Avatar member is
// an internal call; a null or destroyed avatar raises NullReferenceException. Human ids are the
// human bones of HumanTrait's numbering.

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Math/Quaternion.h"
#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/ScriptApi/Object.h"

namespace ReravUveruv
{
// The base of the behaviours that play a playable graph.
class DirectorPlayer : public Behaviour
{
    KORVO_SCRIPT_CLASS(DirectorPlayer, Behaviour)
};

class Avatar : public Object
{
    KORVO_SCRIPT_CLASS(Avatar, Object)
public:
    bool get_isValid();
    // Valid, with a human description whose skeleton has a node.
    bool get_isHuman();
    // Degrees in; a muscle whose bone the avatar does not map changes nothing.
    void SetMuscleMinMax(int32_t muscleId, float min, float max);
    void SetParameter(int32_t parameterId, float value);
    float GetAxisLength(int32_t humanId);
    Quaternion GetPreRotation(int32_t humanId);
    Quaternion GetPostRotation(int32_t humanId);
    Quaternion GetZYPostQ(int32_t humanId, Quaternion parentQ, Quaternion q);
    Quaternion GetZYRoll(int32_t humanId, Vector3 uvw);
    Vector3 GetLimitSign(int32_t humanId);
};

// Avatar, DirectorPlayer and RuntimeAnimatorController (Avatar.cpp), before the script Animator.
void RegisterAvatarClasses(ScriptRuntime::ImageBuilder& image);
}
