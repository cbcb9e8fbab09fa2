#include "Runtime/Math/AnimationCurveUtility.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Slope of a side of a key, zero for a side shorter than 0.00001 seconds.
template <class T>
T SafeSlope(const T& dv, float dt)
{
    typedef CurveValueTraits<T> Tr;
    T r = Tr::Zero();
    if (std::fabs(dt) <= 0.00001f)
        return r;
    for (int c = 0; c < Tr::kComponents; ++c)
        Tr::Get(r, c) = Tr::Get(dv, c) / dt;
    return r;
}

template <>
Quaternionf SafeSlope<Quaternionf>(const Quaternionf& dv, float dt)
{
    return SafeDeltaDivide(dv, dt);
}

template <class T>
T Difference(const T& a, const T& b)
{
    typedef CurveValueTraits<T> Tr;
    T r = Tr::Zero();
    for (int c = 0; c < Tr::kComponents; ++c)
        Tr::Get(r, c) = Tr::Get(a, c) - Tr::Get(b, c);
    return r;
}
} // namespace

Quaternionf SafeDeltaDivide(const Quaternionf& q, float dt)
{
    if (std::fabs(dt) <= 0.00001f)
        return Quaternionf(0.0f, 0.0f, 0.0f, 0.0f);
    return Quaternionf(q.x / dt, q.y / dt, q.z / dt, q.w / dt);
}

template <class T>
int FindClipKey(const AnimationCurveTpl<T>& curve, float time)
{
    const auto& keys = curve.GetKeys();
    auto it = std::lower_bound(keys.begin(), keys.end(), time,
                               [](const KeyframeTpl<T>& key, float t) { return key.time < t; });
    if (it == keys.end())
        return int(keys.size()) - 1;
    const int later = int(it - keys.begin());
    const int earlier = std::max(later - 1, 0);
    if (std::fabs(keys[later].time - time) < std::fabs(keys[earlier].time - time))
        return later;
    return earlier;
}

template <class T>
KeyframeTpl<T> CalculateInbetweenKey(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, float time)
{
    typedef CurveValueTraits<T> Tr;
    const float s = (time - lhs.time) / (rhs.time - lhs.time);
    if (s < -0.00001f)
        return KeyframeTpl<T>(time, lhs.value);
    if (s > 1.00001f)
        return KeyframeTpl<T>(time, rhs.value);

    const float dx = rhs.time - lhs.time;
    const float h00 = 2.0f * s * s * s - 3.0f * s * s + 1.0f;
    const float h10 = s * s * s - 2.0f * s * s + s;
    const float h01 = 3.0f * s * s - 2.0f * s * s * s;
    const float h11 = s * s * s - s * s;
    const float d00 = 6.0f * s * s - 6.0f * s;
    const float d10 = 3.0f * s * s - 4.0f * s + 1.0f;
    const float d01 = 6.0f * s - 6.0f * s * s;
    const float d11 = 3.0f * s * s - 2.0f * s;
    const float kInfinity = std::numeric_limits<float>::infinity();

    KeyframeTpl<T> key(time, lhs.value);
    bool anyStep = false;
    for (int c = 0; c < Tr::kComponents; ++c)
    {
        const float v0 = Tr::Get(lhs.value, c), v1 = Tr::Get(rhs.value, c);
        const float m0 = Tr::Get(lhs.outSlope, c), m1 = Tr::Get(rhs.inSlope, c);
        float value, slope;
        if (m0 == kInfinity || m1 == kInfinity)
        {
            anyStep = true;
            value = v0;
            slope = kInfinity;
        }
        else
        {
            value = h00 * v0 + h10 * dx * m0 + h01 * v1 + h11 * dx * m1;
            const float derivative = d00 * v0 + d10 * dx * m0 + d01 * v1 + d11 * dx * m1;
            slope = dx <= 0.00000017453293f ? 5729578.0f : derivative / dx;
        }
        Tr::Get(key.value, c) = value;
        Tr::Get(key.inSlope, c) = slope;
        Tr::Get(key.outSlope, c) = slope;
    }
    // A quaternion steps as a whole.
    if (Tr::kComponents == 4 && anyStep)
        key.value = lhs.value;
    return key;
}

template <class T>
bool ClipAnimationCurve(const AnimationCurveTpl<T>& src, AnimationCurveTpl<T>& dst, float begin, float end)
{
    if (!src.IsValid())
        return false;
    const std::pair<float, float> range = src.GetRange();
    const float b = std::min(std::max(begin, range.first), range.second);
    const float e = std::min(std::max(end, range.first), range.second);
    const int bi = FindClipKey(src, b);
    const int ei = FindClipKey(src, e);
    if (std::fabs(e - b) <= 0.001f)
        return false;

    const auto& keys = src.GetKeys();
    auto inbetween = [&](float t) {
        const int segment = std::max(src.FindIndex(t), 0);
        const int next = std::min(segment + 1, src.GetKeyCount() - 1);
        return CalculateInbetweenKey(keys[segment], keys[next], t);
    };

    typename AnimationCurveTpl<T>::KeyframeContainer result;
    result.reserve(std::max(ei - bi + 3, 3));

    int copyBegin;
    if (std::fabs(keys[bi].time - b) > 0.001f)
    {
        result.push_back(inbetween(b));
        copyBegin = b > keys[bi].time ? bi + 1 : bi;
    }
    else
    {
        result.push_back(keys[bi]);
        copyBegin = bi + 1;
    }

    KeyframeTpl<T> endKey;
    int copyEnd;
    if (std::fabs(keys[ei].time - e) > 0.001f)
    {
        endKey = inbetween(e);
        copyEnd = e > keys[ei].time ? ei + 1 : ei;
    }
    else
    {
        endKey = keys[ei];
        copyEnd = ei;
    }

    for (int i = copyBegin; i < copyEnd; ++i)
        result.push_back(keys[i]);
    result.push_back(endKey);

    for (KeyframeTpl<T>& key : result)
        key.time -= b;

    dst.Assign(std::move(result));
    dst.StripInvalidKeys();
    dst.InvalidateCache();
    return dst.IsValid();
}

template <class T>
void AddLoopingFrame(AnimationCurveTpl<T>& curve, float time)
{
    if (!curve.IsValid())
        return;
    KeyframeTpl<T> key(time, curve.GetKey(0).value);
    key.inSlope = curve.GetKey(0).outSlope;
    key.outSlope = curve.GetKey(0).outSlope;
    curve.AddKey(key);
    RecalculateSplineSlopeLoop(curve, 0, 0.0f);
    RecalculateSplineSlopeLoop(curve, curve.GetKeyCount() - 1, 0.0f);
}

template <class T>
void RecalculateSplineSlopeLoop(AnimationCurveTpl<T>& curve, int i, float bias)
{
    typedef CurveValueTraits<T> Tr;
    const int count = curve.GetKeyCount();
    if (count < 2 || i < 0 || i >= count)
        return;

    const int prev = i == 0 ? count - 2 : i - 1;
    const int next = i + 1 == count ? 1 : i + 1;

    // Across the seam the neighbour lies one period away: the left side of key 0 stands for the last
    // segment, the right side of the last key for the first segment.
    const float dtLeft = i == 0 ? curve.GetKey(count - 1).time - curve.GetKey(count - 2).time
                                : curve.GetKey(i).time - curve.GetKey(prev).time;
    const float dtRight = i + 1 == count ? curve.GetKey(1).time - curve.GetKey(0).time
                                         : curve.GetKey(next).time - curve.GetKey(i).time;

    const T left = SafeSlope(Difference(curve.GetKey(i).value, curve.GetKey(prev).value), dtLeft);
    const T right = SafeSlope(Difference(curve.GetKey(next).value, curve.GetKey(i).value), dtRight);

    KeyframeTpl<T>& key = curve.GetKey(i);
    const float wl = (1.0f + bias) * 0.5f, wr = (1.0f - bias) * 0.5f;
    for (int c = 0; c < Tr::kComponents; ++c)
    {
        const float slope = wl * Tr::Get(left, c) + wr * Tr::Get(right, c);
        Tr::Get(key.inSlope, c) = slope;
        Tr::Get(key.outSlope, c) = slope;
    }
    curve.InvalidateCache();
}

void EnsureQuaternionContinuityLoopFrame(AnimationCurveTpl<Quaternionf>& curve)
{
    const int count = curve.GetKeyCount();
    if (count < 2)
        return;
    Quaternionf& last = curve.GetKey(count - 1).value;
    if (Dot(curve.GetKey(count - 2).value, last) < 0.0f)
        last = -last;
    RecalculateSplineSlopeLoop(curve, count - 1, 0.0f);
}

#define KORVO_INSTANTIATE_CURVE_UTILITY(T)                                                                       \
    template int FindClipKey<T>(const AnimationCurveTpl<T>&, float);                                             \
    template KeyframeTpl<T> CalculateInbetweenKey<T>(const KeyframeTpl<T>&, const KeyframeTpl<T>&, float);       \
    template bool ClipAnimationCurve<T>(const AnimationCurveTpl<T>&, AnimationCurveTpl<T>&, float, float);       \
    template void AddLoopingFrame<T>(AnimationCurveTpl<T>&, float);                                              \
    template void RecalculateSplineSlopeLoop<T>(AnimationCurveTpl<T>&, int, float);
KORVO_INSTANTIATE_CURVE_UTILITY(float)
KORVO_INSTANTIATE_CURVE_UTILITY(Vector3f)
KORVO_INSTANTIATE_CURVE_UTILITY(Quaternionf)
#undef KORVO_INSTANTIATE_CURVE_UTILITY
