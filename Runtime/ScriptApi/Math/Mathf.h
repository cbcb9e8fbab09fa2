#pragma once
// Mathf: the scripts' scalar helpers. Everything is computed here except GammaToLinearSpace,
// LinearToGammaSpace, NextPowerOfTwo and PerlinNoise, which are internal calls into the engine.

#include <cstdint>
#include <vector>

namespace ReravUveruv
{
struct MathfInternal
{
    static const float FloatMinNormal;   // 1.17549435e-38 (bits 0x00800000)
    static const float FloatMinDenormal; // 1.4e-45 (bits 0x00000001)
    static const bool IsFlushToZeroEnabled; // true: denormals flush to zero on the device
};

struct Mathf
{
    static const float PI;
    static const float Deg2Rad;
    static const float Rad2Deg;
    // The smallest normal float, denormals flushing to zero.
    static const float Epsilon;

    static float Min(float a, float b) { return a < b ? a : b; }
    static float Max(float a, float b) { return a > b ? a : b; }
    static int Min(int a, int b) { return a < b ? a : b; }
    static int Max(int a, int b) { return a > b ? a : b; }
    // The smallest element; 0 for an empty array. A null array raises NullReferenceException.
    static int Min(const std::vector<int>* values);
    static float Clamp(float value, float min, float max) { return value < min ? min : (value > max ? max : value); }
    static int Clamp(int value, int min, int max) { return value < min ? min : (value > max ? max : value); }
    static float Clamp01(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpAngle(float a, float b, float t);
    static float InverseLerp(float a, float b, float value);
    static float Repeat(float t, float length);
    static bool Approximately(float a, float b);
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                            float deltaTime);
    static float Sign(float f);
    static float Abs(float f);
    static float Sqrt(float f);
    static float Sin(float f);
    static float Cos(float f);
    static float Tan(float f);
    static float Acos(float f);
    static float Exp(float f);
    static float Atan2(float y, float x);
    static float Pow(float f, float p);
    static float Log(float f, float p);
    static float Ceil(float f);
    static float Floor(float f);
    static int CeilToInt(float f);
    static int FloorToInt(float f);
    // Ties go to the even integer.
    static float Round(float f);
    static int RoundToInt(float f);

    static float GammaToLinearSpace(float value);
    static float LinearToGammaSpace(float value);
    static int NextPowerOfTwo(int value);
    static float PerlinNoise(float x, float y);
};
}
