#include "Runtime/ScriptApi/Avatar.h"

#include "Runtime/ScriptApi/Animation.h"
#include "Runtime/ScriptApi/AnimatorValues.h"
#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/ScriptApi/Playable.h"

namespace ReravUveruv
{
namespace
{
#define KORVO_AVATAR_CALL(Type, cell, method) \
    InternalCall<Type> cell(KORVO_ICALL_SIGNATURE(ReravUveruv_Avatar_##method))
KORVO_AVATAR_CALL(uint8_t (*)(ScriptingObject*), s_IsValid, get_isValid);
KORVO_AVATAR_CALL(uint8_t (*)(ScriptingObject*), s_IsHuman, get_isHuman);
KORVO_AVATAR_CALL(void (*)(ScriptingObject*, int32_t, float, float), s_SetMuscleMinMax, SetMuscleMinMax);
KORVO_AVATAR_CALL(void (*)(ScriptingObject*, int32_t, float), s_SetParameter, SetParameter);
KORVO_AVATAR_CALL(float (*)(ScriptingObject*, int32_t), s_GetAxisLength, GetAxisLength);
KORVO_AVATAR_CALL(void (*)(ScriptingObject*, int32_t, Quaternion*), s_GetPreRotation, INTERNAL_CALL_GetPreRotation);
KORVO_AVATAR_CALL(void (*)(ScriptingObject*, int32_t, Quaternion*), s_GetPostRotation, INTERNAL_CALL_GetPostRotation);
KORVO_AVATAR_CALL(void (*)(ScriptingObject*, int32_t, Quaternion*, Quaternion*, Quaternion*), s_GetZYPostQ,
                  INTERNAL_CALL_GetZYPostQ);
KORVO_AVATAR_CALL(void (*)(ScriptingObject*, int32_t, Vector3*, Quaternion*), s_GetZYRoll, INTERNAL_CALL_GetZYRoll);
KORVO_AVATAR_CALL(void (*)(ScriptingObject*, int32_t, Vector3*), s_GetLimitSign, INTERNAL_CALL_GetLimitSign);
#undef KORVO_AVATAR_CALL
InternalCall<ScriptingArray* (*)(ScriptingObject*)> s_AnimationClips(
    KORVO_ICALL_SIGNATURE(ReravUveruv_RuntimeAnimatorController_get_animationClips));
} // namespace

bool Avatar::get_isValid() { return s_IsValid(this) != 0; }
bool Avatar::get_isHuman() { return s_IsHuman(this) != 0; }
void Avatar::SetMuscleMinMax(int32_t muscleId, float min, float max) { s_SetMuscleMinMax(this, muscleId, min, max); }
void Avatar::SetParameter(int32_t parameterId, float value) { s_SetParameter(this, parameterId, value); }
float Avatar::GetAxisLength(int32_t humanId) { return s_GetAxisLength(this, humanId); }

Quaternion Avatar::GetPreRotation(int32_t humanId)
{
    Quaternion result;
    s_GetPreRotation(this, humanId, &result);
    return result;
}

Quaternion Avatar::GetPostRotation(int32_t humanId)
{
    Quaternion result;
    s_GetPostRotation(this, humanId, &result);
    return result;
}

Quaternion Avatar::GetZYPostQ(int32_t humanId, Quaternion parentQ, Quaternion q)
{
    Quaternion result;
    s_GetZYPostQ(this, humanId, &parentQ, &q, &result);
    return result;
}

Quaternion Avatar::GetZYRoll(int32_t humanId, Vector3 uvw)
{
    Quaternion result;
    s_GetZYRoll(this, humanId, &uvw, &result);
    return result;
}

Vector3 Avatar::GetLimitSign(int32_t humanId)
{
    Vector3 result;
    s_GetLimitSign(this, humanId, &result);
    return result;
}

Ref<Array<Ref<AnimationClip>>> RuntimeAnimatorController::get_animationClips()
{
    PrepareArrayOf<AnimationClip>();
    return CastToArrayOf<AnimationClip>(s_AnimationClips(this));
}

void RegisterAvatarClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = kEngineNameSpace;
    image.Class<DirectorPlayer>(ns, "DirectorPlayer").TypeAttributes(kTypeAttributeAbstract);
    image.Class<Avatar>(ns, "Avatar")
        .Method<&Avatar::get_isValid>("get_isValid")
        .Method<&Avatar::get_isHuman>("get_isHuman")
        .Property("isValid", "get_isValid")
        .Property("isHuman", "get_isHuman")
        .Method<&Avatar::SetMuscleMinMax>("SetMuscleMinMax")
        .Method<&Avatar::SetParameter>("SetParameter")
        .Method<&Avatar::GetAxisLength>("GetAxisLength")
        .Method<&Avatar::GetPreRotation>("GetPreRotation")
        .Method<&Avatar::GetPostRotation>("GetPostRotation")
        .Method<&Avatar::GetZYPostQ>("GetZYPostQ")
        .Method<&Avatar::GetZYRoll>("GetZYRoll")
        .Method<&Avatar::GetLimitSign>("GetLimitSign");
    image.Class<RuntimeAnimatorController>(ns, "RuntimeAnimatorController")
        .TypeAttributes(kTypeAttributeAbstract)
        .Method<&RuntimeAnimatorController::get_animationClips>("get_animationClips")
        .Property("animationClips", "get_animationClips");
}
}
