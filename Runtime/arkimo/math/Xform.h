#pragma once
// The evaluator's rotations and transforms over float4: quaternions (x, y, z, w) with the Hamilton
// product, math::trsX (translation, rotation, scale) and math::affineX (3x3 columns and a
// translation), and the joint axes of a skeleton node.

#include "Runtime/arkimo/math/Float4.h"

namespace math
{
inline float4 quatIdentity() { return float4(0.0f, 0.0f, 0.0f, 1.0f); }
inline float4 quatConj(const float4& q) { return simd::xorsign(q, kSign, kSign, kSign, 0u); }

// a ⊗ b, so that rotating by it rotates by b first, then by a.
inline float4 quatMul(const float4& a, const float4& b)
{
    // x = aw·bx + ax·bw + ay·bz − az·by, and so on.
    const float4 t0 = simd::swizzle<3, 3, 3, 3>(a) * b;
    const float4 t1 = simd::swizzle<0, 1, 2, 0>(a) * simd::swizzle<3, 3, 3, 0>(b);
    const float4 t2 = simd::swizzle<1, 2, 0, 1>(a) * simd::swizzle<2, 0, 1, 1>(b);
    const float4 t3 = simd::swizzle<2, 0, 1, 2>(a) * simd::swizzle<1, 2, 0, 2>(b);
    // w: aw·bw − ax·bx − ay·by − az·bz.
    const float4 s1 = simd::xorsign(t1, 0u, 0u, 0u, kSign);
    const float4 s2 = simd::xorsign(t2, 0u, 0u, 0u, kSign);
    return ((t0 + s1) + s2) - t3;
}

inline float4 quatNormalize(const float4& q) { return q * rsqrt(dot(q, q)); }

// The partial rotation from identity towards q: the vector part scaled by t, the scalar kept.
inline float4 quatWeight(const float4& q, float t)
{
    return quatNormalize(float4(t * q.x, t * q.y, t * q.z, q.w));
}

// v rotated by the unit quaternion q: v + 2w (q × v) + 2 q × (q × v).
inline float4 quatMulVec(const float4& q, const float4& v)
{
    const float4 c = cross(q, v);
    const float4 r = v + (2.0f * q.w) * c + 2.0f * cross(q, c);
    return float4(r.x, r.y, r.z, v.w);
}

// The shortest rotation taking u onto v: normalise(u × v, u·v + |u||v|).
inline float4 quatArcRotate(const float4& u, const float4& v)
{
    const float4 c = cross(u, v);
    const float4 q(c.x, c.y, c.z, dot3(u, v) + length3(u) * length3(v));
    return quatNormalize(q);
}

// Sign-aligned with a: b, or −b when the two lie in opposite hemispheres.
inline float4 quatAlign(const float4& a, const float4& b) { return dot(a, b) < 0.0f ? -b : b; }

struct trsX
{
    float4 t;
    float4 q;
    float4 s;

    trsX() : t(0.0f, 0.0f, 0.0f, 0.0f), q(quatIdentity()), s(1.0f, 1.0f, 1.0f, 1.0f) {}
    trsX(const float4& t_, const float4& q_, const float4& s_) : t(t_), q(q_), s(s_) {}
    static trsX identity() { return trsX(); }
};

// Parent composed with child: the child's translation is scaled by the parent's scale, then rotated.
inline trsX mul(const trsX& p, const trsX& c)
{
    return trsX(p.t + quatMulVec(p.q, p.s * c.t), quatNormalize(quatMul(p.q, c.q)), p.s * c.s);
}
// The local transform of a node of global g under a parent of global p.
inline trsX invMul(const trsX& p, const trsX& g)
{
    const float4 pq = quatConj(p.q);
    return trsX(quatMulVec(pq, g.t - p.t) / p.s, quatNormalize(quatMul(pq, g.q)), g.s / p.s);
}

struct affineX
{
    float4 c0, c1, c2; // rotation and scale columns, w 0
    float4 t;

    affineX()
        : c0(1.0f, 0.0f, 0.0f, 0.0f), c1(0.0f, 1.0f, 0.0f, 0.0f), c2(0.0f, 0.0f, 1.0f, 0.0f),
          t(0.0f, 0.0f, 0.0f, 0.0f)
    {
    }
};

inline float4 mulVec(const affineX& m, const float4& v)
{
    return m.c0 * v.x + m.c1 * v.y + m.c2 * v.z;
}
inline affineX mul(const affineX& p, const affineX& c)
{
    affineX r;
    r.c0 = mulVec(p, c.c0);
    r.c1 = mulVec(p, c.c1);
    r.c2 = mulVec(p, c.c2);
    r.t = mulVec(p, c.t) + p.t;
    r.t.w = 0.0f;
    return r;
}
// inverse(p) · g, the 3x3 inverse through cofactors and the determinant.
affineX invMul(const affineX& p, const affineX& g);
// The rotation matrix of q with its columns scaled by s.x, s.y, s.z; translation t.
affineX toAffine(const trsX& x);
// The rotation of an orthonormal matrix of columns c0, c1, c2 (branch on the largest diagonal term).
float4 quatFromMatrix(const float4& c0, const float4& c1, const float4& c2);

struct Limit
{
    float4 m_Min;
    float4 m_Max;
};

// One joint's axes: pre- and post-rotation, per-axis signs, limits, bone length and parametrisation.
struct Axes
{
    float4 m_PreQ = quatIdentity();
    float4 m_PostQ = quatIdentity();
    float4 m_Sgn = float4(1.0f);
    Limit m_Limit = {float4(1.0f), float4(-1.0f)};
    float m_Length = 1.0f;
    int32_t m_Type = 3;
};
}
