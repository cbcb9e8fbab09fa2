#include "Runtime/Animation/AnimationClipCutting.h"

#include "Runtime/Math/AnimationCurveUtility.h"

#include <algorithm>
#include <type_traits>

template <class T, class Record>
void ClipAnimations(const std::vector<Record>& source, float start, float end, float sampleRate, bool addLoopFrame,
                    std::vector<Record>& destination)
{
    for (const Record& record : source)
    {
        Record cut;
        if (!ClipAnimationCurve(record.curve, cut.curve, start, end))
            continue;
        cut.path = record.path;
        if constexpr (std::is_same_v<Record, FloatCurve>)
        {
            cut.attribute = record.attribute;
            cut.classID = record.classID;
            cut.script = record.script;
        }
        cut.curve.SetPostInfinity(1);
        cut.curve.SetPreInfinity(1);
        cut.curve.SetRotationOrder(record.curve.GetRotationOrder());
        if (addLoopFrame)
        {
            AddLoopingFrame(cut.curve, (end - start) + 1.0f / sampleRate);
            if constexpr (std::is_same_v<T, Quaternionf>)
                EnsureQuaternionContinuityLoopFrame(cut.curve);
        }
        cut.hash = record.hash;
        destination.push_back(std::move(cut));
    }
}

template void ClipAnimations<Quaternionf, QuaternionCurve>(const std::vector<QuaternionCurve>&, float, float, float,
                                                            bool, std::vector<QuaternionCurve>&);
template void ClipAnimations<Vector3f, Vector3Curve>(const std::vector<Vector3Curve>&, float, float, float, bool,
                                                      std::vector<Vector3Curve>&);
template void ClipAnimations<float, FloatCurve>(const std::vector<FloatCurve>&, float, float, float, bool,
                                                 std::vector<FloatCurve>&);

void ClipAnimation(AnimationClip& source, AnimationClip& destination, float time1, float time2, bool addLoopFrame)
{
    const float start = std::min(time1, time2);
    const float end = std::max(time1, time2);
    const float rate = source.GetSampleRate();
    ClipAnimations<Quaternionf>(source.GetRotationCurves(), start, end, rate, addLoopFrame,
                                destination.GetRotationCurves());
    ClipAnimations<Vector3f>(source.GetEulerCurves(), start, end, rate, addLoopFrame, destination.GetEulerCurves());
    ClipAnimations<Vector3f>(source.GetPositionCurves(), start, end, rate, addLoopFrame,
                             destination.GetPositionCurves());
    ClipAnimations<Vector3f>(source.GetScaleCurves(), start, end, rate, addLoopFrame, destination.GetScaleCurves());
    ClipAnimations<float>(source.GetFloatCurves(), start, end, rate, addLoopFrame, destination.GetFloatCurves());
}
