#include "Runtime/arkimo/math/Xform.h"

namespace math
{
affineX invMul(const affineX& p, const affineX& g)
{
    // Rows of the inverse are the cofactor columns over the determinant.
    const float4 r0 = cross(p.c1, p.c2);
    const float4 r1 = cross(p.c2, p.c0);
    const float4 r2 = cross(p.c0, p.c1);
    const float invDet = 1.0f / dot3(p.c0, r0);
    auto apply = [&](const float4& v) {
        return float4(dot3(r0, v) * invDet, dot3(r1, v) * invDet, dot3(r2, v) * invDet, 0.0f);
    };
    affineX r;
    r.c0 = apply(g.c0);
    r.c1 = apply(g.c1);
    r.c2 = apply(g.c2);
    r.t = apply(g.t - p.t);
    return r;
}

affineX toAffine(const trsX& x)
{
    const float4& q = x.q;
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    affineX m;
    m.c0 = float4(1.0f - 2.0f * (yy + zz), 2.0f * (xy + wz), 2.0f * (xz - wy), 0.0f) * x.s.x;
    m.c1 = float4(2.0f * (xy - wz), 1.0f - 2.0f * (xx + zz), 2.0f * (yz + wx), 0.0f) * x.s.y;
    m.c2 = float4(2.0f * (xz + wy), 2.0f * (yz - wx), 1.0f - 2.0f * (xx + yy), 0.0f) * x.s.z;
    m.t = float4(x.t.x, x.t.y, x.t.z, 0.0f);
    return m;
}

float4 quatFromMatrix(const float4& c0, const float4& c1, const float4& c2)
{
    // m[row][col]: column j holds (m0j, m1j, m2j).
    const float m00 = c0.x, m11 = c1.y, m22 = c2.z;
    const float trace = m00 + m11 + m22;
    float4 q;
    if (trace > 0.0f)
    {
        const float s = 0.5f / std::sqrt(trace + 1.0f);
        q = float4((c1.z - c2.y) * s, (c2.x - c0.z) * s, (c0.y - c1.x) * s, 0.25f / s);
    }
    else if (m00 > m11 && m00 > m22)
    {
        const float s = 2.0f * std::sqrt(1.0f + m00 - m11 - m22);
        q = float4(0.25f * s, (c1.x + c0.y) / s, (c2.x + c0.z) / s, (c1.z - c2.y) / s);
    }
    else if (m11 > m22)
    {
        const float s = 2.0f * std::sqrt(1.0f + m11 - m00 - m22);
        q = float4((c1.x + c0.y) / s, 0.25f * s, (c2.y + c1.z) / s, (c2.x - c0.z) / s);
    }
    else
    {
        const float s = 2.0f * std::sqrt(1.0f + m22 - m00 - m11);
        q = float4((c2.x + c0.z) / s, (c2.y + c1.z) / s, 0.25f * s, (c0.y - c1.x) / s);
    }
    return quatNormalize(q);
}
}
