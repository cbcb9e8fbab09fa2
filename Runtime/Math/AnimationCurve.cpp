#include "Runtime/Math/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
const float kInfinity = std::numeric_limits<float>::infinity();

// Hermite basis at s.
struct Hermite
{
    float h00, h10, h01, h11;
    explicit Hermite(float s)
    {
        const float s2 = s * s, s3 = s2 * s;
        h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
        h10 = s3 - 2.0f * s2 + s;
        h01 = 3.0f * s2 - 2.0f * s3;
        h11 = s3 - s2;
    }
};

template <class T>
bool KeyTimeLess(const KeyframeTpl<T>& key, float t)
{
    return key.time < t;
}

// Defined for any bounds (keys read from a damaged file need not be sorted) and NaN-safe.
float ClampTime(float t, float first, float last)
{
    return std::min(std::max(t, first), last);
}
} // namespace

template <class T>
AnimationCurveTpl<T>::AnimationCurveTpl()
    : m_Curve(kMemAnimation), m_PreInfinity(kInternalClamp), m_PostInfinity(kInternalClamp)
{
    InvalidateCache();
}

template <class T>
void AnimationCurveTpl<T>::InvalidateOne(Cache& cache)
{
    cache.index = 0;
    cache.time = kInfinity;
    cache.timeEnd = 0.0f;
    for (T& c : cache.coeff)
        c = CurveValueTraits<T>::Zero();
}

template <class T>
void AnimationCurveTpl<T>::InvalidateCache()
{
    InvalidateOne(m_Cache);
    InvalidateOne(m_ClampCache);
}

template <class T>
bool AnimationCurveTpl<T>::IsStepped(const Keyframe& lhs, const Keyframe& rhs, int c)
{
    typedef CurveValueTraits<T> Tr;
    return Tr::Get(lhs.outSlope, c) == kInfinity || Tr::Get(rhs.inSlope, c) == kInfinity;
}

template <class T>
bool AnimationCurveTpl<T>::IsSteppedAny(const Keyframe& lhs, const Keyframe& rhs)
{
    for (int c = 0; c < CurveValueTraits<T>::kComponents; ++c)
        if (IsStepped(lhs, rhs, c))
            return true;
    return false;
}

template <class T>
T AnimationCurveTpl<T>::EvaluateCache(const Cache& cache, float t)
{
    typedef CurveValueTraits<T> Tr;
    const float u = t - cache.time;
    T r = Tr::Zero();
    for (int c = 0; c < Tr::kComponents; ++c)
        Tr::Get(r, c) = ((Tr::Get(cache.coeff[0], c) * u + Tr::Get(cache.coeff[1], c)) * u + Tr::Get(cache.coeff[2], c)) * u +
                        Tr::Get(cache.coeff[3], c);
    return r;
}

template <class T>
void AnimationCurveTpl<T>::SetConstantCache(Cache& cache, int index, float start, float end, const T& value)
{
    cache.index = index;
    cache.time = start;
    cache.timeEnd = end;
    cache.coeff[0] = cache.coeff[1] = cache.coeff[2] = CurveValueTraits<T>::Zero();
    cache.coeff[3] = value;
}

template <class T>
void AnimationCurveTpl<T>::FindIndexForSampling(const Cache& cache, float t, int& lhs, int& rhs) const
{
    const int count = int(m_Curve.size());
    const int i = cache.index;
    if (i != -1 && i < count)
    {
        if (m_Curve[i].time < t)
        {
            for (int j = i + 1; j <= i + 3 && j < count; ++j)
                if (m_Curve[j].time > t)
                {
                    lhs = j - 1;
                    rhs = std::min(j, count - 1);
                    return;
                }
        }
        else
        {
            for (int k = i; k >= i - 2 && k >= 0; --k)
                if (m_Curve[k].time <= t)
                {
                    lhs = k;
                    rhs = std::min(k + 1, count - 1);
                    return;
                }
        }
    }

    const int p = int(std::upper_bound(m_Curve.begin(), m_Curve.end(), t,
                                       [](float value, const Keyframe& key) { return value < key.time; }) -
                      m_Curve.begin());
    // Callers clamp t into the key range, so p is at least 1; the clamp guards rounding.
    lhs = std::max(p - 1, 0);
    rhs = std::min(p, count - 1);
}

template <class T>
void AnimationCurveTpl<T>::CalculateCacheData(Cache& cache, int lhsIndex, int rhsIndex, float timeOffset) const
{
    typedef CurveValueTraits<T> Tr;
    const Keyframe& lhs = m_Curve[lhsIndex];
    const Keyframe& rhs = m_Curve[rhsIndex];
    cache.index = lhsIndex;
    cache.time = lhs.time + timeOffset;
    cache.timeEnd = rhs.time + timeOffset;

    const float dx = std::max(rhs.time - lhs.time, 0.0001f);
    const bool wholeStep = CurveValueTraits<T>::kComponents == 4 && IsSteppedAny(lhs, rhs);
    for (int c = 0; c < Tr::kComponents; ++c)
    {
        if (wholeStep || IsStepped(lhs, rhs, c))
        {
            Tr::Get(cache.coeff[0], c) = 0.0f;
            Tr::Get(cache.coeff[1], c) = 0.0f;
            Tr::Get(cache.coeff[2], c) = 0.0f;
            Tr::Get(cache.coeff[3], c) = Tr::Get(lhs.value, c);
            continue;
        }
        const float dy = Tr::Get(rhs.value, c) - Tr::Get(lhs.value, c);
        const float m1 = Tr::Get(lhs.outSlope, c) * dx;
        const float m2 = Tr::Get(rhs.inSlope, c) * dx;
        Tr::Get(cache.coeff[0], c) = (m1 + m2 - 2.0f * dy) / (dx * dx * dx);
        Tr::Get(cache.coeff[1], c) = (3.0f * dy - 2.0f * m1 - m2) / (dx * dx);
        Tr::Get(cache.coeff[2], c) = Tr::Get(lhs.outSlope, c);
        Tr::Get(cache.coeff[3], c) = Tr::Get(lhs.value, c);
    }
}

template <class T>
T AnimationCurveTpl<T>::Evaluate(float t) const
{
    const int count = int(m_Curve.size());
    if (count == 1)
        return m_Curve[0].value;
    if (t >= m_Cache.time && t < m_Cache.timeEnd)
        return EvaluateCache(m_Cache, t);
    if (count == 0)
        return CurveValueTraits<T>::Zero();

    const float first = m_Curve.front().time;
    const float last = m_Curve.back().time;
    if (t >= last || t < first)
    {
        const int mode = t >= last ? m_PostInfinity : m_PreInfinity;
        if (mode == kInternalRepeat)
        {
            const float range = last - first;
            float wrapped = first + ((t - first) - range * std::floor((t - first) / range));
            wrapped = ClampTime(wrapped, first, last);
            int lhs, rhs;
            FindIndexForSampling(m_Cache, wrapped, lhs, rhs);
            CalculateCacheData(m_Cache, lhs, rhs, t - wrapped);
            return EvaluateCache(m_Cache, t);
        }
        if (mode == kInternalClamp)
        {
            if (t >= last)
                SetConstantCache(m_Cache, count - 1, last, kInfinity, m_Curve.back().value);
            else
                SetConstantCache(m_Cache, 0, t - 1000.0f, first, m_Curve.front().value);
            return EvaluateCache(m_Cache, t);
        }
        T value;
        EvaluateWithoutCache(t, value);
        return value;
    }

    int lhs, rhs;
    FindIndexForSampling(m_Cache, t, lhs, rhs);
    CalculateCacheData(m_Cache, lhs, rhs, 0.0f);
    return EvaluateCache(m_Cache, t);
}

template <class T>
T AnimationCurveTpl<T>::EvaluateClamp(float t) const
{
    const int count = int(m_Curve.size());
    if (count == 1)
        return m_Curve[0].value;
    if (t >= m_ClampCache.time && t < m_ClampCache.timeEnd)
        return EvaluateCache(m_ClampCache, t);
    if (count == 0)
        return CurveValueTraits<T>::Zero();

    const float first = m_Curve.front().time;
    const float last = m_Curve.back().time;
    if (t > last)
        SetConstantCache(m_ClampCache, count - 1, last, kInfinity, m_Curve.back().value);
    else if (t < first)
        SetConstantCache(m_ClampCache, 0, t - 1000.0f, first, m_Curve.front().value);
    else
    {
        int lhs, rhs;
        FindIndexForSampling(m_ClampCache, t, lhs, rhs);
        CalculateCacheData(m_ClampCache, lhs, rhs, 0.0f);
    }
    return EvaluateCache(m_ClampCache, t);
}

template <class T>
float AnimationCurveTpl<T>::WrapTime(float t) const
{
    if (m_Curve.empty())
        return t;
    const float first = m_Curve.front().time;
    const float last = m_Curve.back().time;
    if (t < first && m_PreInfinity == kInternalClamp)
        return first;
    if (t > last && m_PostInfinity == kInternalClamp)
        return last;
    if (t >= first && t <= last)
        return t;

    const int mode = t > last ? m_PostInfinity : m_PreInfinity;
    const float range = last - first;
    float wrapped;
    if (mode == kInternalPingPong)
        wrapped = first + range -
                  std::fabs(((t - first) - 2.0f * range * std::floor((t - first) / (2.0f * range))) - range);
    else
        wrapped = first + ((t - first) - range * std::floor((t - first) / range));
    return ClampTime(wrapped, first, last);
}

template <class T>
void AnimationCurveTpl<T>::EvaluateWithoutCache(float t, T& output) const
{
    typedef CurveValueTraits<T> Tr;
    const int count = int(m_Curve.size());
    if (count == 0)
    {
        output = Tr::Zero();
        return;
    }
    if (count == 1)
    {
        output = m_Curve[0].value;
        return;
    }

    const float wrapped = WrapTime(t);
    int lhsIndex, rhsIndex;
    FindIndexForSampling(m_Cache, wrapped, lhsIndex, rhsIndex);
    const Keyframe& lhs = m_Curve[lhsIndex];
    const Keyframe& rhs = m_Curve[rhsIndex];

    const float dx = rhs.time - lhs.time;
    const float s = dx != 0.0f ? (wrapped - lhs.time) / dx : 0.0f;
    const Hermite h(s);
    const bool wholeStep = Tr::kComponents == 4 && IsSteppedAny(lhs, rhs);
    output = Tr::Zero();
    for (int c = 0; c < Tr::kComponents; ++c)
    {
        if (wholeStep || IsStepped(lhs, rhs, c))
            Tr::Get(output, c) = Tr::Get(lhs.value, c);
        else
            Tr::Get(output, c) = h.h00 * Tr::Get(lhs.value, c) + h.h10 * dx * Tr::Get(lhs.outSlope, c) +
                                 h.h01 * Tr::Get(rhs.value, c) + h.h11 * dx * Tr::Get(rhs.inSlope, c);
    }
}

template <class T>
int AnimationCurveTpl<T>::AddKey(const Keyframe& key)
{
    InvalidateCache();
    auto it = std::lower_bound(m_Curve.begin(), m_Curve.end(), key.time, KeyTimeLess<T>);
    if (it != m_Curve.end() && it->time == key.time)
        return -1;
    it = m_Curve.insert(it, key);
    return int(it - m_Curve.begin());
}

template <class T>
void AnimationCurveTpl<T>::RemoveKeys(int first, int last)
{
    first = std::clamp(first, 0, int(m_Curve.size()));
    last = std::clamp(last, first, int(m_Curve.size()));
    if (first < last)
        m_Curve.erase(m_Curve.begin() + first, m_Curve.begin() + last);
    InvalidateCache();
}

template <class T>
int AnimationCurveTpl<T>::FindIndex(float t) const
{
    const int count = int(m_Curve.size());
    if (count == 0 || t <= m_Curve.front().time || t >= m_Curve.back().time)
        return -1;
    const int p = int(std::lower_bound(m_Curve.begin(), m_Curve.end(), t, KeyTimeLess<T>) - m_Curve.begin());
    return std::clamp(p - 1, 0, count - 2);
}

template <class T>
void AnimationCurveTpl<T>::StripInvalidKeys()
{
    typedef CurveValueTraits<T> Tr;
    auto invalid = [](const Keyframe& key) {
        if (!std::isfinite(key.time))
            return true;
        for (int c = 0; c < Tr::kComponents; ++c)
            if (!std::isfinite(Tr::Get(key.value, c)))
                return true;
        return false;
    };
    const auto kept = std::remove_if(m_Curve.begin(), m_Curve.end(), invalid);
    if (kept != m_Curve.end())
        m_Curve.erase(kept, m_Curve.end());
    InvalidateCache();
}

template <class T>
std::pair<float, float> AnimationCurveTpl<T>::GetRange() const
{
    if (m_Curve.empty())
        return std::make_pair(kInfinity, -kInfinity);
    return std::make_pair(m_Curve.front().time, m_Curve.back().time);
}

template <class T>
int AnimationCurveTpl<T>::InternalFromWrap(int wrapMode)
{
    switch (wrapMode)
    {
        case 4: return kInternalPingPong;
        case 2: return kInternalRepeat;
        case 0: return kDefaultWrapMode;
        default: return kInternalClamp;
    }
}

template <class T>
int AnimationCurveTpl<T>::WrapFromInternal(int mode)
{
    switch (mode)
    {
        case kInternalPingPong: return 4;
        case kInternalRepeat: return 2;
        case kDefaultWrapMode: return 0;
        default: return 8;
    }
}

template <class T>
void AnimationCurveTpl<T>::SetPreInfinity(int wrapMode)
{
    m_PreInfinity = InternalFromWrap(wrapMode);
    InvalidateCache();
}

template <class T>
void AnimationCurveTpl<T>::SetPostInfinity(int wrapMode)
{
    m_PostInfinity = InternalFromWrap(wrapMode);
    InvalidateCache();
}

template <class T>
int AnimationCurveTpl<T>::GetPreInfinity() const
{
    return WrapFromInternal(m_PreInfinity);
}

template <class T>
int AnimationCurveTpl<T>::GetPostInfinity() const
{
    return WrapFromInternal(m_PostInfinity);
}

template <class T>
void AnimationCurveTpl<T>::Assign(KeyframeContainer keys)
{
    m_Curve = std::move(keys);
    InvalidateCache();
}

void ScaleCurveTime(AnimationCurve& curve, float scale)
{
    AnimationCurve::KeyframeContainer keys = curve.GetKeys();
    for (AnimationCurve::Keyframe& key : keys)
    {
        key.time *= scale;
        key.inSlope /= scale;
        key.outSlope /= scale;
    }
    curve.Assign(std::move(keys));
}

template class AnimationCurveTpl<float>;
template class AnimationCurveTpl<Vector3f>;
template class AnimationCurveTpl<Quaternionf>;
