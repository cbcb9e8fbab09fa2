#include "Runtime/Math/Vector3.h"

#include <cmath>
#include <limits>

const float Vector3f::epsilon = 0.00001f;
const float Vector3f::infinity = std::numeric_limits<float>::infinity();
const Vector3f Vector3f::zero(0.0f, 0.0f, 0.0f);
const Vector3f Vector3f::one(1.0f, 1.0f, 1.0f);
const Vector3f Vector3f::infinityVec(Vector3f::infinity, Vector3f::infinity, Vector3f::infinity);
const Vector3f Vector3f::xAxis(1.0f, 0.0f, 0.0f);
const Vector3f Vector3f::yAxis(0.0f, 1.0f, 0.0f);
const Vector3f Vector3f::zAxis(0.0f, 0.0f, 1.0f);

Vector3f OrthoNormalVectorFast(const Vector3f& n)
{
    const float kHalfSqrt2 = 0.7071067f;
    if (Abs(n.z) > kHalfSqrt2)
    {
        float k = 1.0f / std::sqrt(n.y * n.y + n.z * n.z);
        return Vector3f(0.0f, -n.z * k, n.y * k);
    }
    float k = 1.0f / std::sqrt(n.x * n.x + n.y * n.y);
    return Vector3f(-n.y * k, n.x * k, 0.0f);
}

void OrthoNormalize(Vector3f* a, Vector3f* b)
{
    float length = Magnitude(*a);
    if (length > Vector3f::epsilon)
        *a /= length;
    else
        *a = Vector3f(1.0f, 0.0f, 0.0f);

    *b -= *a * Dot(*a, *b);
    length = Magnitude(*b);
    if (length < Vector3f::epsilon)
        *b = OrthoNormalVectorFast(*a);
    else
        *b /= length;
}

Vector3f NormalizeRobust(const Vector3f& v, float& scale, float& inverseScale)
{
    float c[3];
    for (int i = 0; i < 3; ++i)
        c[i] = Abs(v[i]) <= Vector3f::epsilon ? 0.0f : v[i];

    if (c[0] == 0.0f && c[1] == 0.0f && c[2] == 0.0f)
    {
        scale = 1.0f;
        inverseScale = 0.0f;
        return Vector3f(0.0f, 1.0f, 0.0f);
    }

    int largest = 0;
    if (Abs(c[1]) > Abs(c[largest]))
        largest = 1;
    if (Abs(c[2]) > Abs(c[largest]))
        largest = 2;
    const int other0 = (largest + 1) % 3;
    const int other1 = (largest + 2) % 3;

    const float m = Abs(c[largest]);
    const float u = c[other0] / m;
    const float w = c[other1] / m;
    const float k = (float)(1.0 / std::sqrt(1.0 + (double)u * u + (double)w * w));

    Vector3f result;
    result[largest] = c[largest] < 0.0f ? -k : k;
    result[other0] = u * k;
    result[other1] = w * k;
    scale = m;
    inverseScale = k;
    return result;
}

Vector3f NormalizeRobust(const Vector3f& v, float& inverseLength)
{
    float scale, inverseScale;
    Vector3f result = NormalizeRobust(v, scale, inverseScale);
    inverseLength = inverseScale / scale;
    return result;
}
