#pragma once
// Order-2 spherical harmonics for ambient and probe lighting: 9 coefficients per colour channel,
// stored channel-major (coefficient i of channel c at index 9c + i).

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

struct SphericalHarmonicsL2
{
    enum { kCoeffCount = 9, kColorChannels = 3, kFloatCount = 27 };
    float sh[kFloatCount];

    SphericalHarmonicsL2() { SetZero(); }

    float& GetCoefficient(int channel, int i) { return sh[channel * kCoeffCount + i]; }
    float GetCoefficient(int channel, int i) const { return sh[channel * kCoeffCount + i]; }

    void SetZero();
    SphericalHarmonicsL2& operator+=(const SphericalHarmonicsL2& other);
    void AddWeighted(const SphericalHarmonicsL2& other, float weight);
    // Coefficient 0 of each channel += the colour's r, g, b.
    void AddAmbientLight(const ColorRGBAf& color);
    // direction must be unit length.
    void AddDirectionalLight(const Vector3f& direction, const ColorRGBAf& color);
};
