#include "Runtime/Math/Quaternion.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"

#include <algorithm>
#include <cmath>

Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v)
{
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return Vector3f((1.0f - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
                    (xy + wz) * v.x + (1.0f - (xx + zz)) * v.y + (yz - wx) * v.z,
                    (xz - wy) * v.x + (yz + wx) * v.y + (1.0f - (xx + yy)) * v.z);
}

// Writes the rotation into a column-major 3x3 block whose columns are 'stride' floats apart.
static void QuaternionToRotationColumns(const Quaternionf& q, float* m, int stride)
{
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    float* c0 = m;
    float* c1 = m + stride;
    float* c2 = m + 2 * stride;
    c0[0] = 1.0f - (q.y * y2 + q.z * z2);
    c0[1] = q.x * y2 + q.w * z2;
    c0[2] = q.x * z2 - q.w * y2;
    c1[0] = q.x * y2 - q.w * z2;
    c1[1] = 1.0f - (q.x * x2 + q.z * z2);
    c1[2] = q.y * z2 + q.w * x2;
    c2[0] = q.x * z2 + q.w * y2;
    c2[1] = q.y * z2 - q.w * x2;
    c2[2] = 1.0f - (q.x * x2 + q.y * y2);
}

void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& m)
{
    QuaternionToRotationColumns(q, m.m_Data, 3);
}

void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& m)
{
    QuaternionToRotationColumns(q, m.m_Data, 4);
    m.m_Data[3] = m.m_Data[7] = m.m_Data[11] = 0.0f;
    m.m_Data[12] = m.m_Data[13] = m.m_Data[14] = 0.0f;
    m.m_Data[15] = 1.0f;
}

void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& q)
{
    const float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    if (trace > 0.0f)
    {
        float r = std::sqrt(trace + 1.0f);
        q.w = 0.5f * r;
        float s = 0.5f / r;
        q.x = (m.Get(2, 1) - m.Get(1, 2)) * s;
        q.y = (m.Get(0, 2) - m.Get(2, 0)) * s;
        q.z = (m.Get(1, 0) - m.Get(0, 1)) * s;
    }
    else
    {
        static const int kNext[3] = {1, 2, 0};
        int i = 0;
        if (m.Get(1, 1) > m.Get(0, 0))
            i = 1;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        const int j = kNext[i];
        const int k = kNext[j];
        float r = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
        float* v = &q.x;
        v[i] = 0.5f * r;
        float s = 0.5f / r;
        q.w = (m.Get(k, j) - m.Get(j, k)) * s;
        v[j] = (m.Get(j, i) + m.Get(i, j)) * s;
        v[k] = (m.Get(k, i) + m.Get(i, k)) * s;
    }
    q = Normalize(q);
}

void MatrixToQuaternion(const Matrix4x4f& m, Quaternionf& q)
{
    MatrixToQuaternion(Matrix3x3f(m), q);
}

Quaternionf CreateQuaternionFromAxisQuaternions(const Quaternionf& q1, const Quaternionf& q2, const Quaternionf& q3,
                                                Quaternionf& result)
{
    result = (q1 * q2) * q3;
    return result;
}

Quaternionf EulerToQuaternion(const Vector3f& angles, math::RotationOrder order)
{
    const Quaternionf qx(std::sin(angles.x * 0.5f), 0.0f, 0.0f, std::cos(angles.x * 0.5f));
    const Quaternionf qy(0.0f, std::sin(angles.y * 0.5f), 0.0f, std::cos(angles.y * 0.5f));
    const Quaternionf qz(0.0f, 0.0f, std::sin(angles.z * 0.5f), std::cos(angles.z * 0.5f));
    Quaternionf r;
    switch (order)
    {
        case math::kOrderXYZ: CreateQuaternionFromAxisQuaternions(qz, qy, qx, r); break;
        case math::kOrderXZY: CreateQuaternionFromAxisQuaternions(qy, qz, qx, r); break;
        case math::kOrderYZX: CreateQuaternionFromAxisQuaternions(qx, qz, qy, r); break;
        case math::kOrderYXZ: CreateQuaternionFromAxisQuaternions(qz, qx, qy, r); break;
        case math::kOrderZXY: CreateQuaternionFromAxisQuaternions(qy, qx, qz, r); break;
        case math::kOrderZYX: CreateQuaternionFromAxisQuaternions(qx, qy, qz, r); break;
        default: r = Quaternionf::identity(); break; // not a rotation order
    }
    return r;
}

static float AsinClamped(float v)
{
    double d = v;
    if (d < -1.0)
        d = -1.0;
    if (d > 1.0)
        d = 1.0;
    return (float)std::asin(d);
}

static float WrapEulerAngle(float a)
{
    const float kTwoPi = 2.0f * kPI;
    if (a < -0.0001f)
        a += kTwoPi;
    else if (a > kTwoPi - 0.0001f)
        a -= kTwoPi;
    return a;
}

Vector3f QuaternionToEuler(const Quaternionf& q, math::RotationOrder order)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    const float xx = x * x, yy = y * y, zz = z * z, ww = w * w;
    const float kGimbal = 0.499999f;
    Vector3f r;
    float t;
    switch (order)
    {
        case math::kOrderXYZ:
            t = x * z - y * w;
            r.y = -AsinClamped(2.0f * t);
            if (Abs(t) < kGimbal)
            {
                r.x = std::atan2(2.0f * (y * z + x * w), ww - xx - yy + zz);
                r.z = std::atan2(2.0f * (x * y + z * w), ww + xx - yy - zz);
            }
            else
            {
                r.x = 0.0f;
                r.z = std::atan2(t * (x * w - y * z) + (y * z + x * w) * (x * z + y * w),
                                 (y * z + x * w) * (x * w - y * z) - t * (x * z + y * w));
            }
            break;
        case math::kOrderXZY:
            t = x * y + z * w;
            r.z = AsinClamped(2.0f * t);
            if (Abs(t) < kGimbal)
            {
                r.x = std::atan2(2.0f * (x * w - y * z), ww - xx + yy - zz);
                r.y = std::atan2(2.0f * (y * w - x * z), ww + xx - yy - zz);
            }
            else
            {
                r.x = 0.0f;
                r.y = std::atan2(t * (y * z + x * w) + (x * w - y * z) * (x * y - z * w),
                                 (x * w - y * z) * (y * z + x * w) - t * (x * y - z * w));
            }
            break;
        case math::kOrderYZX:
            t = x * y - z * w;
            r.z = -AsinClamped(2.0f * t);
            if (Abs(t) < kGimbal)
            {
                r.x = std::atan2(2.0f * (y * z + x * w), ww - xx + yy - zz);
                r.y = std::atan2(2.0f * (x * z + y * w), ww + xx - yy - zz);
            }
            else
            {
                r.y = 0.0f;
                r.x = std::atan2(t * (y * w - x * z) + (x * z + y * w) * (x * y + z * w),
                                 (x * z + y * w) * (y * w - x * z) - t * (x * y + z * w));
            }
            break;
        case math::kOrderYXZ:
            t = y * z + x * w;
            r.x = AsinClamped(2.0f * t);
            if (Abs(t) < kGimbal)
            {
                r.y = std::atan2(2.0f * (y * w - x * z), ww - xx - yy + zz);
                r.z = std::atan2(2.0f * (z * w - x * y), ww - xx + yy - zz);
            }
            else
            {
                r.y = 0.0f;
                r.z = std::atan2(t * (x * z + y * w) + (y * w - x * z) * (y * z - x * w),
                                 (y * w - x * z) * (x * z + y * w) - t * (y * z - x * w));
            }
            break;
        case math::kOrderZXY:
            t = y * z - x * w;
            r.x = -AsinClamped(2.0f * t);
            if (Abs(t) < kGimbal)
            {
                r.y = std::atan2(2.0f * (x * z + y * w), ww - xx - yy + zz);
                r.z = std::atan2(2.0f * (x * y + z * w), ww - xx + yy - zz);
            }
            else
            {
                r.z = 0.0f;
                r.y = std::atan2((x * y + z * w) * (y * z + x * w) + (x * w - y * z) * (x * y - z * w),
                                 (x * w - y * z) * (y * z + x * w) - (x * y + z * w) * (x * y - z * w));
            }
            break;
        case math::kOrderZYX:
            t = x * z + y * w;
            r.y = AsinClamped(2.0f * t);
            if (Abs(t) < kGimbal)
            {
                r.x = std::atan2(2.0f * (x * w - y * z), ww - xx - yy + zz);
                r.z = std::atan2(2.0f * (z * w - x * y), ww + xx - yy - zz);
            }
            else
            {
                r.z = 0.0f;
                r.x = std::atan2(t * (x * y + z * w) + (z * w - x * y) * (x * z - y * w),
                                 (z * w - x * y) * (x * y + z * w) - t * (x * z - y * w));
            }
            break;
        default:
            return Vector3f::zero; // not a rotation order
    }
    return Vector3f(WrapEulerAngle(r.x), WrapEulerAngle(r.y), WrapEulerAngle(r.z));
}

Quaternionf AxisAngleToQuaternion(const Vector3f& axis, float angle)
{
    const float half = angle * 0.5f;
    const float s = std::sin(half);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(half));
}

Quaternionf Slerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    float cosTheta = Dot(a, b);
    Quaternionf target = b;
    if (cosTheta < 0.0f)
    {
        cosTheta = -cosTheta;
        target = -b;
    }
    if (cosTheta < 0.95f)
    {
        const float theta = std::acos(cosTheta);
        return (a * std::sin((1.0f - t) * theta) + target * std::sin(t * theta)) / std::sin(theta);
    }
    return Normalize(a + (target - a) * t);
}

Quaternionf Lerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    Quaternionf target = Dot(a, b) < 0.0f ? -b : b;
    return Normalize(a + (target - a) * t);
}

bool LookRotationToQuaternion(const Vector3f& view, const Vector3f& up, Quaternionf* q)
{
    Matrix3x3f m;
    if (!LookRotationToMatrix(view, up, &m))
        return false;
    MatrixToQuaternion(m, *q);
    return true;
}

Quaternionf FromToQuaternionSafe(const Vector3f& from, const Vector3f& to)
{
    const float fromLength = Magnitude(from);
    const float toLength = Magnitude(to);
    if (fromLength < Vector3f::epsilon || toLength < Vector3f::epsilon)
        return Quaternionf::identity();
    Matrix3x3f m;
    m.SetFromToRotation(from / fromLength, to / toLength);
    Quaternionf q;
    MatrixToQuaternion(m, q);
    return q;
}
