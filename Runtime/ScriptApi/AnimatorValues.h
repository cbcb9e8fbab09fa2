#pragma once
// The values animator queries return and avatar descriptions use (AnimatorValues.cpp): plain structs
// whose field order is the engine's (checked below), so the engine fills them in place. Name tests
// hash with Animator.StringToHash.

#include "Runtime/ScriptApi/Math/Quaternion.h"
#include "Runtime/ScriptApi/Math/Vector.h"

#include "Platform/ScriptRuntime/ScriptingObject.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

#include <cstddef>
#include <cstdint>

namespace ReravUveruv
{
using ScriptRuntime::String;

// A state of an animator layer; loop is true when non-zero.
struct AnimatorStateInfo
{
    int32_t m_ShortNameHash;
    int32_t m_NameHash;
    int32_t m_FullPathHash;
    float m_NormalizedTime;
    float m_Length;
    float m_Speed;
    float m_SpeedMultiplier;
    int32_t m_TagHash;
    int32_t m_Loop;

    // The hash of the name is the full path's, the short name's or the name's hash.
    bool IsName(String name) const;
    bool IsTag(String tag) const;
    int32_t get_fullPathHash() const { return m_FullPathHash; }
    int32_t get_nameHash() const { return m_NameHash; }
    int32_t get_shortNameHash() const { return m_ShortNameHash; }
    float get_normalizedTime() const { return m_NormalizedTime; }
    float get_length() const { return m_Length; }
    float get_speed() const { return m_Speed; }
    float get_speedMultiplier() const { return m_SpeedMultiplier; }
    int32_t get_tagHash() const { return m_TagHash; }
    bool get_loop() const { return m_Loop != 0; }
};
static_assert(sizeof(AnimatorStateInfo) == 36 && offsetof(AnimatorStateInfo, m_NameHash) == 4 &&
                  offsetof(AnimatorStateInfo, m_FullPathHash) == 8 && offsetof(AnimatorStateInfo, m_NormalizedTime) == 12 &&
                  offsetof(AnimatorStateInfo, m_Length) == 16 && offsetof(AnimatorStateInfo, m_Speed) == 20 &&
                  offsetof(AnimatorStateInfo, m_SpeedMultiplier) == 24 && offsetof(AnimatorStateInfo, m_TagHash) == 28 &&
                  offsetof(AnimatorStateInfo, m_Loop) == 32,
              "nine 4-byte fields in the engine's order");

// A transition of an animator layer. Kind bits: 2 entry, 4 exit.
struct AnimatorTransitionInfo
{
    int32_t m_FullPath;
    int32_t m_UserName;
    int32_t m_Name;
    float m_NormalizedTime;
    bool m_AnyState;
    int32_t m_TransitionType;

    enum
    {
        kEntry = 2,
        kExit = 4,
    };

    // The hash of the name is the name's or the full path's hash.
    bool IsName(String name) const;
    bool IsUserName(String name) const;
    int32_t get_fullPathHash() const { return m_FullPath; }
    int32_t get_nameHash() const { return m_Name; }
    int32_t get_userNameHash() const { return m_UserName; }
    float get_normalizedTime() const { return m_NormalizedTime; }
    bool get_anyState() const { return m_AnyState; }
    bool get_entry() const { return (m_TransitionType & kEntry) != 0; }
    bool get_exit() const { return (m_TransitionType & kExit) != 0; }
};
static_assert(sizeof(AnimatorTransitionInfo) == 24 && offsetof(AnimatorTransitionInfo, m_UserName) == 4 &&
                  offsetof(AnimatorTransitionInfo, m_Name) == 8 && offsetof(AnimatorTransitionInfo, m_NormalizedTime) == 12 &&
                  offsetof(AnimatorTransitionInfo, m_AnyState) == 16 && offsetof(AnimatorTransitionInfo, m_TransitionType) == 20,
              "four 4-byte fields, the one-byte any-state flag, the kind bits");

// A clip of an animator state, by instance ID, and its weight.
// The position and rotation weights of a target match, as the engine takes them.
struct MatchTargetWeightMask
{
    Vector3 m_PositionXYZWeight;
    float m_RotationWeight;

    Vector3 get_positionXYZWeight() const { return m_PositionXYZWeight; }
    void set_positionXYZWeight(Vector3 value) { m_PositionXYZWeight = value; }
    float get_rotationWeight() const { return m_RotationWeight; }
    void set_rotationWeight(float value) { m_RotationWeight = value; }
};
static_assert(sizeof(MatchTargetWeightMask) == 16 && offsetof(MatchTargetWeightMask, m_RotationWeight) == 12,
              "the position weights, then the rotation weight");

struct AnimatorClipInfo
{
    int32_t m_ClipInstanceID;
    float m_Weight;

    float get_weight() const { return m_Weight; }
};
static_assert(sizeof(AnimatorClipInfo) == 8 && offsetof(AnimatorClipInfo, m_Weight) == 4, "instance ID, then weight");

// A parameter of an animator controller. Type: 1 float, 3 int, 4 bool, 9 trigger.
class AnimatorControllerParameter : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(AnimatorControllerParameter, ScriptingObject)
public:
    String m_Name;
    int32_t m_Type;
    float m_DefaultFloat;
    int32_t m_DefaultInt;
    bool m_DefaultBool;

    String get_name() const { return m_Name; }
    int32_t get_type() const { return m_Type; }
    void set_type(int32_t value) { m_Type = value; }
    float get_defaultFloat() const { return m_DefaultFloat; }
    void set_defaultFloat(float value) { m_DefaultFloat = value; }
    int32_t get_defaultInt() const { return m_DefaultInt; }
    void set_defaultInt(int32_t value) { m_DefaultInt = value; }
    bool get_defaultBool() const { return m_DefaultBool; }
    void set_defaultBool(bool value) { m_DefaultBool = value; }
    // True only for another parameter of exactly this class with equal fields.
    bool Equals(ScriptingObject* other) const;
    // The name's hash code; a null name raises NullReferenceException.
    int32_t GetHashCode() const;
};

// The limits of a human bone: min, max and center in degrees, the axis length, and whether the
// avatar's defaults apply (non-zero).
struct HumanLimit
{
    Vector3 m_Min;
    Vector3 m_Max;
    Vector3 m_Center;
    float m_AxisLength;
    int32_t m_UseDefaultValues;

    bool get_useDefaultValues() const { return m_UseDefaultValues != 0; }
    void set_useDefaultValues(bool value) { m_UseDefaultValues = value ? 1 : 0; }
    Vector3 get_min() const { return m_Min; }
    void set_min(Vector3 value) { m_Min = value; }
    Vector3 get_max() const { return m_Max; }
    void set_max(Vector3 value) { m_Max = value; }
    Vector3 get_center() const { return m_Center; }
    void set_center(Vector3 value) { m_Center = value; }
    float get_axisLength() const { return m_AxisLength; }
    void set_axisLength(float value) { m_AxisLength = value; }
};
static_assert(offsetof(HumanLimit, m_Max) == 12 && offsetof(HumanLimit, m_Center) == 24 &&
                  offsetof(HumanLimit, m_AxisLength) == 36 && offsetof(HumanLimit, m_UseDefaultValues) == 40 &&
                  sizeof(HumanLimit) == 44,
              "three vectors, the axis length, the flag");

// The mapping of a skeleton bone (by its transform name) to a human bone (by its human name).
struct HumanBone
{
    String m_BoneName;
    String m_HumanName;
    HumanLimit limit;

    String get_boneName() const { return m_BoneName; }
    void set_boneName(String value) { m_BoneName = std::move(value); }
    String get_humanName() const { return m_HumanName; }
    void set_humanName(String value) { m_HumanName = std::move(value); }
};
static_assert(offsetof(HumanBone, m_HumanName) == sizeof(void*) && offsetof(HumanBone, limit) == 2 * sizeof(void*),
              "the two names, then the limits");

// A bone of the skeleton's pose: its name, local position, rotation and scale, and a flag.
struct SkeletonBone
{
    String name;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    int32_t transformModified;
};
static_assert(offsetof(SkeletonBone, position) == sizeof(void*) &&
                  offsetof(SkeletonBone, rotation) == sizeof(void*) + 12 &&
                  offsetof(SkeletonBone, scale) == sizeof(void*) + 28 &&
                  offsetof(SkeletonBone, transformModified) == sizeof(void*) + 40,
              "the name, position, rotation, scale, flag");

// The value types above and AnimatorControllerParameter (AnimatorValues.cpp).
void RegisterAnimatorValueClasses(ScriptRuntime::ImageBuilder& image);
}
