#include "Runtime/Math/SphericalHarmonicsL2.h"

void SphericalHarmonicsL2::SetZero()
{
    for (float& f : sh)
        f = 0.0f;
}

SphericalHarmonicsL2& SphericalHarmonicsL2::operator+=(const SphericalHarmonicsL2& other)
{
    for (int i = 0; i < kFloatCount; ++i)
        sh[i] += other.sh[i];
    return *this;
}

void SphericalHarmonicsL2::AddWeighted(const SphericalHarmonicsL2& other, float weight)
{
    for (int i = 0; i < kFloatCount; ++i)
        sh[i] += other.sh[i] * weight;
}

void SphericalHarmonicsL2::AddAmbientLight(const ColorRGBAf& color)
{
    sh[0] += color.r;
    sh[kCoeffCount] += color.g;
    sh[2 * kCoeffCount] += color.b;
}

void SphericalHarmonicsL2::AddDirectionalLight(const Vector3f& direction, const ColorRGBAf& color)
{
    // 16 pi / 17: the normalisation that makes a directional light match its diffuse contribution.
    const float kNormalization = 2.956793f;
    const float x = direction.x, y = direction.y, z = direction.z;
    const float basis[kCoeffCount] = {
        0.282095f,        -0.488603f * y,      0.488603f * z,       -0.488603f * x,           1.092548f * x * y,
        -1.092548f * y * z, 0.946175f * (z * z - 1.0f / 3.0f), -1.092548f * x * z, 0.546274f * (x * x - y * y),
    };
    const float factor[kCoeffCount] = {0.282095f, -0.325735f, 0.325735f, -0.325735f, 0.273137f,
                                       -0.273137f, 0.078848f, -0.273137f, 0.136569f};
    for (int c = 0; c < kColorChannels; ++c)
    {
        const float k = color[c] * kNormalization;
        for (int i = 0; i < kCoeffCount; ++i)
            sh[c * kCoeffCount + i] += k * basis[i] * factor[i];
    }
}
