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

    // Stored as 27 floats "sh[ 0]" .. "sh[26]", the index right-aligned in two characters.
    static const char* GetTypeString() { return "SphericalHarmonicsL2"; }
    static constexpr bool kAllowTransferOptimization = true;
    static constexpr bool kMightContainPPtr = false;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[kFloatCount] = {
            "sh[ 0]", "sh[ 1]", "sh[ 2]", "sh[ 3]", "sh[ 4]", "sh[ 5]", "sh[ 6]", "sh[ 7]", "sh[ 8]",
            "sh[ 9]", "sh[10]", "sh[11]", "sh[12]", "sh[13]", "sh[14]", "sh[15]", "sh[16]", "sh[17]",
            "sh[18]", "sh[19]", "sh[20]", "sh[21]", "sh[22]", "sh[23]", "sh[24]", "sh[25]", "sh[26]"};
        for (int i = 0; i < kFloatCount; ++i)
            transfer.Transfer(sh[i], kNames[i]);
    }
};
