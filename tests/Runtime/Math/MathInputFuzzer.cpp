// Feeds arbitrary bytes to the math code that reads outside data: HTML colour texts, stored gradients
// (any key counts and times) and stored curves (any keys, unsorted or not finite), evaluated in every
// infinity mode and cut by the clip utilities.

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/AnimationCurveUtility.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Gradient.h"
#include "tests/Shared/FuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    korvotest::FuzzInput in{data, size};

    const uint8_t textLength = in.Take<uint8_t>() % 16;
    std::string text;
    for (int i = 0; i < textLength; ++i)
        text.push_back(char(in.Take<uint8_t>()));
    ColorRGBA32 color;
    TryParseHtmlColor(text.c_str(), color);

    GradientNEW gradient;
    for (int i = 0; i < GradientNEW::kMaxNumKeys; ++i)
    {
        gradient.m_Keys[i] = in.Take<ColorRGBA32>();
        gradient.m_ColorTimes[i] = in.Take<uint16_t>();
        gradient.m_AlphaTimes[i] = in.Take<uint16_t>();
    }
    gradient.m_NumColorKeys = in.Take<uint8_t>();
    gradient.m_NumAlphaKeys = in.Take<uint8_t>();
    gradient.ValidateKeyCounts();
    OptimizedGradient table;
    gradient.InitializeOptimized(table);

    AnimationCurve::KeyframeContainer keys(in.Take<uint8_t>() % 12);
    for (AnimationCurve::Keyframe& key : keys)
    {
        key.time = in.Take<float>();
        key.value = in.Take<float>();
        key.inSlope = in.Take<float>();
        key.outSlope = in.Take<float>();
    }
    AnimationCurve curve;
    curve.Assign(keys);
    curve.SetPreInfinity(in.Take<uint8_t>() % 9);
    curve.SetPostInfinity(in.Take<uint8_t>() % 9);
    for (int i = 0; i < 8; ++i)
    {
        const float t = in.Take<float>();
        float uncached;
        curve.Evaluate(t);
        curve.EvaluateClamp(t);
        curve.EvaluateWithoutCache(t, uncached);
        curve.FindIndex(t);
        FindClipKey(curve, t);
    }
    AnimationCurve clipped;
    ClipAnimationCurve(curve, clipped, in.Take<float>(), in.Take<float>());
    curve.StripInvalidKeys();
    AddLoopingFrame(curve, in.Take<float>());
    RecalculateSplineSlopeLoop(curve, in.Take<uint8_t>() % 16, in.Take<float>());
    return 0;
}
