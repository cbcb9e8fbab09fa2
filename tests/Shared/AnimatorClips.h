#pragma once
// Animation clips for the animator data tests, fuzzer and benchmarks: a clip asset with a binding
// list, dense curves holding one value each (two equal frames) and constant curves, laid out in the
// clip's own chained allocator.

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/arkimo/animation/Clip.h"

#include <vector>

namespace korvotest
{
struct AnimatorClipRecipe
{
    std::vector<Korvo::Animation::GenericBinding> bindings;
    std::vector<float> dense;     // one value a dense curve (curves 0 to D-1)
    std::vector<float> constants; // curves D onwards
    std::vector<int> objects;     // the object list's instance IDs
    std::vector<std::pair<int, int>> muscleCurves; // {muscle row, curve}
};

inline Korvo::Animation::GenericBinding TransformCurveBinding(const char* path, uint32_t attribute, int customType = 0)
{
    Korvo::Animation::GenericBinding b;
    b.path = Korvo::Animation::HashCurvePath(path);
    b.attribute = attribute;
    b.classID = 4;
    b.customType = uint8_t(customType);
    return b;
}

inline Korvo::Animation::GenericBinding FloatBinding(const char* path, int classID, const char* attribute,
                                                     int customType = 0, bool pptr = false)
{
    Korvo::Animation::GenericBinding b;
    b.path = Korvo::Animation::HashCurvePath(path);
    b.attribute = Korvo::Animation::HashCurvePath(attribute);
    b.classID = uint16_t(classID);
    b.customType = uint8_t(customType);
    b.isPPtrCurve = pptr ? 1 : 0;
    return b;
}

// Fills a clip made by ProduceObject<AnimationClip>; false when the sampled clip is malformed.
inline bool FillAnimatorClip(AnimationClip& clip, const AnimatorClipRecipe& recipe)
{
    using namespace arkimo::animation;
    arkimo::memory::ChainedAllocator& alloc = clip.GetClipAllocator();
    std::vector<float> samples;
    for (int frame = 0; frame < 2; frame++)
        samples.insert(samples.end(), recipe.dense.begin(), recipe.dense.end());
    ClipDescription d;
    d.denseSamples = samples.empty() ? nullptr : samples.data();
    d.denseSampleCount = uint32_t(samples.size());
    d.denseFrameCount = recipe.dense.empty() ? 0 : 2;
    d.denseCurveCount = uint32_t(recipe.dense.size());
    d.denseSampleRate = 1.0f;
    d.constants = recipe.constants.empty() ? nullptr : recipe.constants.data();
    d.constantCount = uint32_t(recipe.constants.size());
    Clip* sampled = BuildClip(d, alloc);
    if (sampled == nullptr)
        return false;
    ClipMuscleConstant* constant = alloc.Construct<ClipMuscleConstant>(16);
    constant->m_Clip.Reset(sampled);
    for (const auto& m : recipe.muscleCurves)
        constant->m_IndexArray[m.first] = m.second;
    clip.SetMuscleClip(constant, 1);
    clip.GetBindingConstant().genericBindings = recipe.bindings;
    for (int id : recipe.objects)
        clip.GetBindingConstant().pptrCurveMapping.push_back(PPtr<Object>::FromInstanceID(id));
    return true;
}
}
