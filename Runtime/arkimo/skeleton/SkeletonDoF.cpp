#include "Runtime/arkimo/math/FastMath.h"
#include "Runtime/arkimo/skeleton/Skeleton.h"

#include <cmath>

namespace math
{
namespace
{
inline float SafeW(float w) { return w == 0.0f ? 1e-6f : w; }

// The rotation of angle about the unit axis, from the polynomial half-angle sine and cosine.
inline float4 AxisAngle(const float4& axis, float angle)
{
    const float half = 0.5f * angle;
    const float s = fastSin(half);
    return float4(axis.x * s, axis.y * s, axis.z * s, fastCos(half));
}

inline float WrapPi(float a)
{
    const float r = std::fmod(std::fabs(a) + kPi, 2.0f * kPi) - kPi;
    return std::copysign(r, a);
}

// tan of half the angle, the half angle kept just inside ±π/2.
inline float HalfTan(float angle)
{
    float half = 0.5f * WrapPi(angle);
    half = half > 1.5707954f ? 1.5707954f : half < -1.5707954f ? -1.5707954f : half;
    return fastSin(half) / fastCos(half);
}
}

float4 ToAxes(const Axes& axes, const float4& q)
{
    const float4 qa = quatNormalize(quatMul(quatMul(quatConj(axes.m_PreQ), q), axes.m_PostQ));
    if (axes.m_Type == 3)
    {
        const float t = 2.0f * (qa.w * qa.y - qa.z * qa.x);
        const float ww = qa.w * qa.w, xx = qa.x * qa.x, yy = qa.y * qa.y, zz = qa.z * qa.z;
        if (t * t < 0.99999595f)
            return float4(fastAtan2(2.0f * (qa.w * qa.x + qa.y * qa.z), ww - xx - yy + zz), fastAsin(t),
                          fastAtan2(2.0f * (qa.w * qa.z + qa.x * qa.y), ww + xx - yy - zz), 0.0f);
        const float clamped = t > 1.0f ? 1.0f : t < -1.0f ? -1.0f : t;
        return float4(fastAtan2(2.0f * qa.x * qa.w, ww - xx), fastAsin(clamped), 0.0f, 0.0f);
    }
    const float w = SafeW(qa.w);
    const float a = qa.x / w, b = qa.y / w, c = qa.z / w;
    float4 h;
    if (axes.m_Type == 1)
        h = float4(a, (b - a * c) / (1.0f + a * a), (c + a * b) / (1.0f + a * a), 0.0f);
    else if (axes.m_Type == 2)
        h = float4(a, (b + a * c) / (1.0f + a * a), (c - a * b) / (1.0f + a * a), 0.0f);
    else
        h = float4(a, b, c, 0.0f);
    for (int i = 0; i < 3; i++)
        if (axes.m_Sgn[i] < 0.0f)
            h[i] = -h[i];
    return float4(2.0f * std::atan(h.x), 2.0f * std::atan(h.y), 2.0f * std::atan(h.z), 0.0f);
}

float4 FromAxes(const Axes& axes, const float4& angles)
{
    float4 qa;
    if (axes.m_Type == 3)
    {
        const float4 qx = AxisAngle(float4(1, 0, 0, 0), angles.x);
        const float4 qy = AxisAngle(float4(0, 1, 0, 0), angles.y);
        const float4 qz = AxisAngle(float4(0, 0, 1, 0), angles.z);
        qa = quatMul(quatMul(qz, qy), qx);
    }
    else
    {
        float4 h(HalfTan(angles.x), HalfTan(angles.y), HalfTan(angles.z), 0.0f);
        for (int i = 0; i < 3; i++)
            if (axes.m_Sgn[i] < 0.0f)
                h[i] = -h[i];
        const float4 twist = quatNormalize(float4(h.x, 0.0f, 0.0f, 1.0f));
        const float4 swing = quatNormalize(float4(0.0f, h.y, h.z, 1.0f));
        if (axes.m_Type == 1)
            qa = quatMul(swing, twist);
        else if (axes.m_Type == 2)
            qa = quatMul(twist, swing);
        else
            qa = quatNormalize(float4(h.x, h.y, h.z, 1.0f));
    }
    return quatNormalize(quatMul(quatMul(axes.m_PreQ, qa), quatConj(axes.m_PostQ)));
}

float4 LimitProject(const Limit& limit, const float4& angles)
{
    float4 r(0.0f);
    for (int i = 0; i < 3; i++)
    {
        const float a = angles[i];
        if (a < 0.0f)
        {
            const float m = limit.m_Min[i];
            r[i] = m < 0.0f ? -a / m : m > 0.0f ? a : 0.0f;
        }
        else
        {
            const float m = limit.m_Max[i];
            r[i] = m > 0.0f ? a / m : m < 0.0f ? a : 0.0f;
        }
    }
    return r;
}

float4 LimitUnproject(const Limit& limit, const float4& values)
{
    float4 r(0.0f);
    for (int i = 0; i < 3; i++)
    {
        const float d = values[i];
        if (d < 0.0f)
        {
            const float m = limit.m_Min[i];
            r[i] = m < 0.0f ? d * -m : m > 0.0f ? d : 0.0f;
        }
        else
        {
            const float m = limit.m_Max[i];
            r[i] = m > 0.0f ? d * m : m < 0.0f ? d : 0.0f;
        }
    }
    return r;
}
}

namespace arkimo
{
namespace skeleton
{
using math::float4;
using math::trsX;

namespace
{
const math::Axes* NodeAxes(const Skeleton* skeleton, int32_t node)
{
    const int32_t id = skeleton->m_Node[node].m_AxesId;
    return id == -1 ? nullptr : &skeleton->m_AxesArray[id];
}

float Distance(const float4& a, const float4& b)
{
    return math::length3(a - b);
}

float4 XAxis() { return float4(1.0f, 0.0f, 0.0f, 0.0f); }

// Hemisphere-aligned lerp from q0 towards q by t, normalised.
float4 WeightTowards(const float4& q0, const float4& q, float t)
{
    return math::quatNormalize(q0 + t * (math::quatAlign(q0, q) - q0));
}
}

float4 SkeletonGetDoF(const Skeleton* skeleton, const SkeletonPose* local, int32_t node)
{
    const float4 q = local->m_X[node].q;
    const math::Axes* axes = NodeAxes(skeleton, node);
    if (axes == nullptr)
    {
        const float w = q.w == 0.0f ? 1e-6f : q.w;
        return float4(q.x / w, q.y / w, q.z / w, 0.0f);
    }
    return math::LimitProject(axes->m_Limit, math::ToAxes(*axes, q));
}

void SkeletonSetDoF(const Skeleton* skeleton, SkeletonPose* local, const float4& dof, int32_t node)
{
    const math::Axes* axes = NodeAxes(skeleton, node);
    float4& q = local->m_X[node].q;
    if (axes == nullptr)
    {
        q = math::quatNormalize(float4(dof.x, dof.y, dof.z, 1.0f));
        return;
    }
    const float4 angles = axes->m_Type == 3 ? dof : math::LimitUnproject(axes->m_Limit, dof);
    q = math::FromAxes(*axes, angles);
}

void SkeletonAlign(const Skeleton* skeleton, const float4& reference, float4& q, int32_t node)
{
    const math::Axes* axes = NodeAxes(skeleton, node);
    if (axes == nullptr)
        return;
    const float4 xr = math::quatMulVec(math::quatMul(reference, axes->m_PostQ), XAxis());
    const float4 xq = math::quatMulVec(math::quatMul(q, axes->m_PostQ), XAxis());
    q = math::quatNormalize(math::quatMul(math::quatArcRotate(xq, xr), q));
}

void Skeleton2BoneAdjustLength(const Skeleton* skeleton, int32_t start, int32_t middle, int32_t end,
                               const float4& goal, float stretch, SkeletonPose* local, SkeletonPose* global)
{
    const trsX* g = global->m_X.Get();
    const float length = Distance(g[middle].t, g[start].t) + Distance(g[end].t, g[middle].t);
    const float r = Distance(goal, g[start].t) / length;
    if (!(r > 1.0f - stretch))
        return;
    float t = (r - (1.0f - stretch)) / (2.0f * stretch);
    t = t > 1.0f ? 1.0f : t < 0.0f ? 0.0f : t;
    const float f = 1.0f + stretch * t * t;
    local->m_X[middle].t = local->m_X[middle].t * f;
    local->m_X[end].t = local->m_X[end].t * f;
}

void Skeleton2BoneIK(const Skeleton* skeleton, int32_t start, int32_t middle, int32_t end, const float4& goal,
                     float weight, SkeletonPose* local, SkeletonPose* global)
{
    trsX* l = local->m_X.Get();
    trsX* g = global->m_X.Get();
    const float4 startQ0 = l[start].q;
    const float4 middleQ0 = l[middle].q;

    // Keep the twist, drop the side swing, reduce the bend to 90 %.
    const float4 d = SkeletonGetDoF(skeleton, local, middle);
    SkeletonSetDoF(skeleton, local, float4(d.x, 0.0f, 0.9f * d.z, 0.0f), middle);
    SkeletonPoseComputeGlobal(skeleton, local, global, end, middle);

    const float4 A = g[start].t, B = g[middle].t, C = g[end].t;
    const float a = Distance(B, A), b = Distance(C, B), e = Distance(C, A), D = Distance(goal, A);
    auto clamp1 = [](float v) { return v > 1.0f ? 1.0f : v < -1.0f ? -1.0f : v; };
    const float alpha0 = math::fastAcos(clamp1((a * a + b * b - e * e) / (2.0f * a * b)));
    const float alpha1 = math::fastAcos(clamp1((a * a + b * b - D * D) / (2.0f * a * b)));

    // The bend axis. A straight limb has none: take the middle joint's z axis (its bend axis) made
    // perpendicular to the bone, and skip the bend when that fails too.
    float4 axis = math::cross(B - A, C - B);
    const float scale = a * b;
    bool bend = std::isfinite(scale) && math::dot3(axis, axis) > 1e-10f * scale * scale;
    if (!bend)
    {
        const math::Axes* axes = NodeAxes(skeleton, middle);
        const float4 bone = C - B;
        if (axes != nullptr && math::dot3(bone, bone) > 0.0f)
        {
            float4 z = math::quatMulVec(math::quatMul(g[middle].q, axes->m_PostQ), float4(0.0f, 0.0f, 1.0f, 0.0f));
            const float4 along = bone * (math::dot3(z, bone) / math::dot3(bone, bone));
            axis = z - along;
            bend = math::dot3(axis, axis) > 1e-10f;
        }
    }
    if (bend)
    {
        const float4 n = math::normalize3(axis);
        const float half = 0.5f * (alpha0 - alpha1);
        const float s = math::fastSin(half);
        const float4 r(n.x * s, n.y * s, n.z * s, math::fastCos(half));
        g[middle].q = math::quatNormalize(math::quatMul(r, g[middle].q));
        SkeletonPoseComputeLocal(skeleton, global, local, middle, middle);
    }
    l[middle].q = WeightTowards(middleQ0, l[middle].q, weight);
    SkeletonPoseComputeGlobal(skeleton, local, global, end, middle);

    // Aim the start joint, then keep (1 − w)⁴ of its remembered rotation.
    const float4 toEnd = g[end].t - g[start].t, toGoal = goal - g[start].t;
    if (math::dot3(toEnd, toEnd) > 0.0f && math::dot3(toGoal, toGoal) > 0.0f)
    {
        g[start].q = math::quatNormalize(math::quatMul(math::quatArcRotate(toEnd, toGoal), g[start].q));
        SkeletonPoseComputeLocal(skeleton, global, local, start, start);
    }
    const float keep = 1.0f - weight;
    const float keep4 = (keep * keep) * (keep * keep);
    l[start].q = math::quatNormalize(l[start].q + keep4 * (math::quatAlign(l[start].q, startQ0) - l[start].q));
}

void Skeleton2BoneAdjustHint(const Skeleton* skeleton, int32_t start, int32_t middle, int32_t end,
                             const float4& hint, float weight, SkeletonPose* local, SkeletonPose* global,
                             float minimumBend)
{
    trsX* g = global->m_X.Get();
    const float4 A = g[start].t, B = g[middle].t, C = g[end].t;
    const float4 line = C - A;
    const float lineLength2 = math::dot3(line, line);
    if (!(lineLength2 > 0.0f))
        return;
    const float4 n = line * (1.0f / std::sqrt(lineLength2));
    const float4 u = (B - A) - n * math::dot3(B - A, n);
    const float4 v = (hint - A) - n * math::dot3(hint - A, n);
    const float ul = math::length3(u), vl = math::length3(v);
    if (!(ul > 0.0f) || !(vl > 0.0f))
        return;
    const float D = minimumBend * (Distance(B, A) + Distance(C, B));
    if (ul <= D)
        return;
    const float k = ul > 2.0f * D ? 1.0f : (ul - D) / D;
    const float4 r = math::quatWeight(math::quatArcRotate(u, v), k * weight);
    g[start].q = math::quatNormalize(math::quatMul(r, g[start].q));
    SkeletonPoseComputeLocal(skeleton, global, local, start, start);
}
}
}
