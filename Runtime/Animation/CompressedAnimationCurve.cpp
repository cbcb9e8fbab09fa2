#include "Runtime/Animation/CompressedAnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
bool SameSlope(const Quaternionf& a, const Quaternionf& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

void WriteQuat(float* out, const Quaternionf& q)
{
    out[0] = q.x;
    out[1] = q.y;
    out[2] = q.z;
    out[3] = q.w;
}

Quaternionf ReadQuat(const float* in) { return Quaternionf(in[0], in[1], in[2], in[3]); }

// Hundredths truncated toward zero; a loaded key's NaN time packs as 0 and a huge one as the top.
uint32_t QuantizeTime(double hundredths)
{
    if (!(hundredths > 0.0))
        return 0;
    if (hundredths >= double(UINT32_MAX))
        return UINT32_MAX;
    return uint32_t(hundredths);
}
}

template <class T>
void CompressTimeKeys(const AnimationCurveTpl<T>& curve, PackedIntVector& times)
{
    const int count = curve.GetKeyCount();
    float minimum = 0.0f;
    for (int i = 0; i < count; i++)
        minimum = std::min(minimum, curve.GetKey(i).time);
    std::vector<uint32_t> deltas(static_cast<size_t>(count));
    uint32_t previous = 0;
    for (int i = 0; i < count; i++)
    {
        const uint32_t quantized = QuantizeTime(double(curve.GetKey(i).time - minimum) * 100.0);
        deltas[size_t(i)] = i == 0 ? quantized : quantized - previous;
        previous = quantized;
    }
    times.PackInts(deltas.data(), count);
}

template <class T>
void DecompressTimeKeys(const PackedIntVector& times, typename AnimationCurveTpl<T>::KeyframeContainer& keys)
{
    const size_t count = times.m_NumItems;
    keys.resize_initialized(count);
    std::vector<uint32_t> deltas(count);
    if (count > 0)
        times.UnpackInts(deltas.data());
    uint64_t sum = 0;
    for (size_t i = 0; i < count; i++)
    {
        sum += deltas[i];
        keys[i].time = float(double(sum) * 0.01);
    }
}

template void CompressTimeKeys<Quaternionf>(const AnimationCurveQuat&, PackedIntVector&);
template void DecompressTimeKeys<Quaternionf>(const PackedIntVector&, AnimationCurveQuat::KeyframeContainer&);

void CompressedAnimationCurve::CompressQuatCurve(const QuaternionCurve& source)
{
    const AnimationCurveQuat& curve = source.curve;
    const int count = curve.GetKeyCount();
    CompressTimeKeys(curve, m_Times);

    std::vector<Quaternionf> values(static_cast<size_t>(count));
    for (int i = 0; i < count; i++)
        values[size_t(i)] = curve.GetKey(i).value;
    m_Values.PackQuats(values.data(), count);

    std::vector<float> slopes(static_cast<size_t>(count) * 8);
    bool sameSlopes = true;
    for (int i = 0; i < count; i++)
    {
        const AnimationCurveQuat::Keyframe& key = curve.GetKey(i);
        WriteQuat(&slopes[size_t(i) * 4], key.inSlope);
        WriteQuat(&slopes[size_t(count + i) * 4], key.outSlope);
        sameSlopes = sameSlopes && SameSlope(key.inSlope, key.outSlope);
    }
    const int chunks = sameSlopes ? count * 4 : count * 8;
    m_Slopes.PackFloats(slopes.data(), 1, sizeof(float), chunks, 6, false);
    if (count == 0)
    {
        // An empty scan: the range stays (+infinity, -infinity) at the requested width, as stored.
        m_Slopes.m_Start = std::numeric_limits<float>::infinity();
        m_Slopes.m_Range = -std::numeric_limits<float>::infinity();
        m_Slopes.m_BitSize = 6;
    }

    m_PreInfinity = curve.GetPreInfinityInternal();
    m_PostInfinity = curve.GetPostInfinityInternal();
    m_Path = source.path;
}

bool CompressedAnimationCurve::IsConsistent() const
{
    if (!m_Times.IsConsistent() || !m_Values.IsConsistent() || !m_Slopes.IsConsistent())
        return false;
    const uint64_t count = m_Times.m_NumItems;
    if (m_Values.m_NumItems != count)
        return false;
    if (m_Slopes.m_NumItems != count * 4 && m_Slopes.m_NumItems != count * 8)
        return false;
    if (count > 0 && (std::isnan(m_Slopes.m_Range) || std::isnan(m_Slopes.m_Start)))
        return false;
    return true;
}

bool CompressedAnimationCurve::DecompressQuatCurve(QuaternionCurve& out) const
{
    AnimationCurveQuat fresh;
    out.curve = fresh;
    out.path = m_Path;
    if (!IsConsistent())
        return false;

    AnimationCurveQuat::KeyframeContainer keys;
    DecompressTimeKeys<Quaternionf>(m_Times, keys);
    const size_t count = keys.size();

    std::vector<Quaternionf> values(count);
    if (count > 0)
        m_Values.UnpackQuats(values.data());

    std::vector<float> slopes(count * 8);
    if (m_Slopes.m_NumItems > 0)
        m_Slopes.UnpackFloats(slopes.data(), 1, sizeof(float), 0, -1);
    const bool hasOutSlopes = m_Slopes.m_NumItems == count * 8;
    for (size_t i = 0; i < count; i++)
    {
        keys[i].value = values[i];
        keys[i].inSlope = ReadQuat(&slopes[i * 4]);
        keys[i].outSlope = hasOutSlopes ? ReadQuat(&slopes[(count + i) * 4]) : keys[i].inSlope;
    }
    out.curve.Assign(std::move(keys));
    out.curve.SetPreInfinityInternal(m_PreInfinity);
    out.curve.SetPostInfinityInternal(m_PostInfinity);
    return true;
}
