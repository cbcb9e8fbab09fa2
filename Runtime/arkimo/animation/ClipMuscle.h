#pragma once
// Muscle clip evaluation: a clip of Clip.h plus the table that says which curve carries each of
// the 155 well-known channels (MuscleTable.h), its time range and root-motion settings. Turns a
// playback position into clip times, samples the channels into a human pose relative to the clip's
// root motion and computes the root motion of one step, across loop boundaries, into a motion output.
//
// Transforms here are rigid: scale is ignored and comes out 1.

#include "Runtime/arkimo/animation/Clip.h"
#include "Runtime/arkimo/animation/ClipMuscleConstant.h"
#include "Runtime/arkimo/animation/MotionOutput.h"
#include "Runtime/arkimo/animation/MuscleTable.h"
#include "Runtime/arkimo/human/HumanPose.h"
#include "Runtime/arkimo/memory/BlobExtent.h"

#include <cstdint>

namespace arkimo
{
namespace animation
{
struct ClipMuscleInput
{
    float m_Time = 0.0f;          // normalized: 1 is one clip length
    float m_PreviousTime = 0.0f;
    int32_t m_TargetIndex = 0;    // 0 motion, 1 body root, 2..5 left foot, right foot, left hand, right hand
    float m_TargetTime = 0.0f;
    float m_PlaybackSpeed = 1.0f; // its sign bit plays the clip backward
    bool m_Mirror = false;        // exclusive-or with the clip's
    float m_CycleOffset = 0.0f;
};

// The one-time check of a loaded constant lying in extent: its clip (ValidateClip), every channel
// index −1 or a curve below S + D + C, its arrays inside the extent. Logs and returns false otherwise.
bool ValidateClipMuscleConstant(const ClipMuscleConstant& constant, const memory::BlobExtent& extent);

uint32_t GetClipCurveCount(const ClipMuscleConstant& constant);
bool HasMotionCurves(const ClipMuscleConstant& constant);
bool HasRootCurves(const ClipMuscleConstant& constant);

// The clip time of a normalized time: its fraction when looping (plus 1 for a negative time),
// else the time clamped to 0…1; mirrored to 1 − n when speed's sign bit is set.
float ComputeClipTime(float normalizedTimeIn, float startTime, float stopTime, float cycleOffset, bool loop,
                      float speed, float& normalizedTimeOut, float& cycleCountOut, bool timeIsNegative);

math::trsX EvaluateMotion(const ClipMuscleConstant& constant, ClipMemory& memory, float clipTime);
math::trsX EvaluateRoot(const ClipMuscleConstant& constant, ClipMemory& memory, float clipTime);
math::trsX EvaluateGoal(const ClipMuscleConstant& constant, ClipMemory& memory, float clipTime, int32_t goalIndex);
math::trsX GetMotionStartX(const ClipMuscleConstant& constant);
math::trsX GetMotionStopX(const ClipMuscleConstant& constant);
math::trsX GetRootStartX(const ClipMuscleConstant& constant);
math::trsX GetRootStopX(const ClipMuscleConstant& constant);

// The root, goals, muscles, fingers and translation offsets of the pose from sampled values (all
// S + D + C of them) or from the start values of the deltas; other pose fields are left alone.
void GetHumanPose(const ClipMuscleConstant& constant, const float* values, human::HumanPose& pose);
void GetHumanPose(const ClipMuscleConstant& constant, const ValueDelta* values, human::HumanPose& pose);

// x composed n times; the identity for n ≤ 0.
math::trsX xformPow(const math::trsX& x, int32_t n);
// The rigid motion from previous to current over loops cycle boundaries.
math::trsX GetDeltaX(const math::trsX& current, const math::trsX& previous, const math::trsX& start,
                     const math::trsX& stop, int32_t loops);

// The caller's order: PrevTime, EvaluateClip at the current clip time, then EvaluateClipMuscle with
// those values; or EvaluateClipRootMotionDeltaX (and EvaluateClip) for a generic clip.
void EvaluateClipMusclePrevTime(const ClipMuscleConstant& constant, const ClipMuscleInput& input,
                                MotionOutput& motion, ClipMemory& memory);
void EvaluateClipRootMotionDeltaX(const ClipMuscleConstant& constant, const ClipMuscleInput& input,
                                  MotionOutput& motion, ClipMemory& memory);
void EvaluateClipMuscle(const ClipMuscleConstant& constant, const ClipMuscleInput& input, const ClipOutput& values,
                        MotionOutput& motion, human::HumanPose& pose, ClipMemory& memory);
}
}
