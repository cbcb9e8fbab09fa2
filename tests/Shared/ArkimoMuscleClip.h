#pragma once
// Muscle clips for the evaluator's tests, fuzzer and benchmarks: each channel a function of clip
// time, sampled on a dense grid of the clip's range, laid out with its constant in one allocator.

#include "Runtime/arkimo/animation/ClipMuscle.h"
#include "Runtime/arkimo/memory/Allocator.h"

#include <algorithm>
#include <functional>
#include <new>
#include <utility>
#include <vector>

namespace korvotest
{
struct MuscleClipRecipe
{
    std::vector<std::pair<int, std::function<float(float)>>> channels; // channel row, value at clip time
    float startTime = 0.0f;
    float stopTime = 1.0f;
    float sampleRate = 200.0f;
    bool keepOriginalPositionY = false; // the tests' clips carry their body height in the motion
};

// The constant and its clip come from alloc (a chained allocator keeps them in reach of each other).
inline arkimo::animation::ClipMuscleConstant* BuildMuscleClip(const MuscleClipRecipe& recipe, arkimo::memory::Allocator& alloc)
{
    using namespace arkimo;
    using namespace arkimo::animation;
    const int curves = int(recipe.channels.size());
    const float length = std::max(recipe.stopTime - recipe.startTime, 0.0f);
    const int frames = int(length * recipe.sampleRate + 0.5f) + 2;
    std::vector<float> samples(size_t(frames) * curves);
    for (int f = 0; f < frames; f++)
        for (int c = 0; c < curves; c++)
            samples[size_t(f) * curves + c] = recipe.channels[c].second(recipe.startTime + float(f) / recipe.sampleRate);
    ClipDescription d;
    d.denseSamples = samples.data();
    d.denseSampleCount = uint32_t(samples.size());
    d.denseFrameCount = frames;
    d.denseCurveCount = uint32_t(curves);
    d.denseSampleRate = recipe.sampleRate;
    d.denseBeginTime = recipe.startTime;
    Clip* clip = BuildClip(d, alloc);
    if (clip == nullptr)
        return nullptr;
    auto* constant = new (alloc.Allocate(sizeof(ClipMuscleConstant), alignof(ClipMuscleConstant))) ClipMuscleConstant();
    constant->m_Clip.Reset(clip);
    constant->m_StartTime = recipe.startTime;
    constant->m_StopTime = recipe.stopTime;
    constant->m_KeepOriginalPositionY = recipe.keepOriginalPositionY;
    auto* deltas = static_cast<ValueDelta*>(alloc.Allocate(sizeof(ValueDelta) * std::max(curves, 1), 4));
    for (int c = 0; c < curves; c++)
    {
        constant->m_IndexArray[recipe.channels[c].first] = c;
        deltas[c] = ValueDelta{recipe.channels[c].second(recipe.startTime), recipe.channels[c].second(recipe.stopTime)};
    }
    constant->m_ValueArrayDeltaCount = uint32_t(curves);
    constant->m_ValueArrayDelta.Reset(deltas);
    return constant;
}

// The clip's memory and output for one player.
struct MuscleClipPlayer
{
    arkimo::animation::ClipMemory* memory = nullptr;
    arkimo::animation::ClipOutput* output = nullptr;
    arkimo::memory::Allocator* alloc = nullptr;

    MuscleClipPlayer(const arkimo::animation::ClipMuscleConstant& constant, arkimo::memory::Allocator& a) : alloc(&a)
    {
        const arkimo::animation::Clip* clip = constant.m_Clip.Get();
        memory = arkimo::animation::CreateClipMemory(clip, int32_t(arkimo::animation::GetCurveCount(*clip)), a);
        output = arkimo::animation::CreateClipOutput(clip, a);
    }
    ~MuscleClipPlayer()
    {
        arkimo::animation::DestroyClipOutput(output, *alloc);
        arkimo::animation::DestroyClipMemory(memory, *alloc);
    }
    MuscleClipPlayer(const MuscleClipPlayer&) = delete;
    MuscleClipPlayer& operator=(const MuscleClipPlayer&) = delete;

    // One humanoid evaluation in the caller's order.
    void Evaluate(const arkimo::animation::ClipMuscleConstant& constant, const arkimo::animation::ClipMuscleInput& input,
                  arkimo::animation::MotionOutput& motion, arkimo::human::HumanPose& pose)
    {
        using namespace arkimo::animation;
        EvaluateClipMusclePrevTime(constant, input, motion, *memory);
        float u = 0.0f, k = 0.0f;
        const float t = ComputeClipTime(input.m_Time, constant.m_StartTime, constant.m_StopTime,
                                        constant.m_CycleOffset + input.m_CycleOffset, constant.m_LoopTime,
                                        input.m_PlaybackSpeed, u, k, input.m_Time < 0.0f);
        EvaluateClip(*constant.m_Clip, ClipInput{t}, *memory, *output);
        EvaluateClipMuscle(constant, input, *output, motion, pose, *memory);
    }
};
}
