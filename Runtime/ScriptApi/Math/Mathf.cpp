#include "Runtime/ScriptApi/Math/Mathf.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Runtime/ScriptApi/Math/ValueTypeSupport.h"

#include <cmath>
#include <cstring>

namespace ReravUveruv
{
const float MathfInternal::FloatMinNormal = 1.17549435e-38f;
const float MathfInternal::FloatMinDenormal = 1.4e-45f;
const bool MathfInternal::IsFlushToZeroEnabled = true;

const float Mathf::PI = 3.14159274f;
const float Mathf::Deg2Rad = kScriptDeg2Rad;
const float Mathf::Rad2Deg = kScriptRad2Deg;
// Constant-initialised from the constants above, so no use can see it unset.
const float Mathf::Epsilon = 1.17549435e-38f;

int Mathf::Min(const std::vector<int>* values)
{
    if (values == nullptr)
    {
        Scripting::RaiseNullException("%s", "Object reference not set to an instance of an object");
    }
    if (values->empty())
        return 0;
    int m = (*values)[0];
    for (int v : *values)
        if (v < m)
            m = v;
    return m;
}

float Mathf::LerpAngle(float a, float b, float t)
{
    float d = Repeat(b - a, 360.0f);
    if (d > 180.0f)
        d -= 360.0f;
    return a + d * Clamp01(t);
}

float Mathf::InverseLerp(float a, float b, float value)
{
    if (a == b)
        return 0.0f;
    return Clamp01((value - a) / (b - a));
}

float Mathf::Repeat(float t, float length)
{
    return t - std::floor(t / length) * length;
}

bool Mathf::Approximately(float a, float b)
{
    return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime)
{
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float originalTarget = target;
    float change = current - target;
    const float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;

    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * k;
    float result = target + (change + temp) * k;

    // Never carry the value past the target.
    if ((originalTarget - current > 0.0f) == (result > originalTarget))
    {
        result = originalTarget;
        currentVelocity = (result - originalTarget) / deltaTime;
    }
    return result;
}

float Mathf::Sign(float f)
{
    return (f < 0.0f || std::isnan(f)) ? -1.0f : 1.0f;
}

float Mathf::Abs(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    bits &= 0x7FFFFFFFu;
    std::memcpy(&f, &bits, sizeof bits);
    return f;
}

float Mathf::Sqrt(float f) { return std::sqrt(f); }
float Mathf::Sin(float f) { return float(std::sin(double(f))); }
float Mathf::Cos(float f) { return float(std::cos(double(f))); }
float Mathf::Tan(float f) { return float(std::tan(double(f))); }
float Mathf::Acos(float f) { return float(std::acos(double(f))); }
float Mathf::Exp(float f) { return float(std::exp(double(f))); }
float Mathf::Atan2(float y, float x) { return float(std::atan2(double(y), double(x))); }
float Mathf::Pow(float f, float p) { return float(std::pow(double(f), double(p))); }

float Mathf::Log(float f, float p)
{
    const double q = std::log(double(f)) / std::log(double(p));
    return q == 0.0 ? 0.0f : float(q);
}

float Mathf::Ceil(float f) { return std::ceil(f); }
float Mathf::Floor(float f) { return std::floor(f); }
// Out-of-range values and NaN give INT_MIN, as the processor's conversion does, instead of being
// undefined in C++.
static int ToInt(double d)
{
    if (!(d >= -2147483648.0 && d < 2147483648.0))
        return INT32_MIN;
    return int(d);
}

int Mathf::CeilToInt(float f) { return ToInt(std::ceil(f)); }
int Mathf::FloorToInt(float f) { return ToInt(std::floor(f)); }

static double RoundHalfToEven(float f)
{
    const double d = f;
    double integer;
    const double fraction = std::modf(d, &integer);
    if (d >= 0.0)
    {
        if (fraction == 0.5)
            return std::fmod(integer, 2.0) != 0.0 ? integer + 1.0 : integer;
        return std::floor(d + 0.5);
    }
    if (fraction == -0.5)
        return std::fmod(integer, 2.0) != 0.0 ? integer - 1.0 : integer;
    return std::ceil(d - 0.5);
}

float Mathf::Round(float f) { return float(RoundHalfToEven(f)); }
int Mathf::RoundToInt(float f) { return ToInt(RoundHalfToEven(f)); }

static InternalCall<float (*)(float)> s_GammaToLinear(KORVO_ICALL_SIGNATURE(ReravUveruv_Mathf_GammaToLinearSpace));
static InternalCall<float (*)(float)> s_LinearToGamma(KORVO_ICALL_SIGNATURE(ReravUveruv_Mathf_LinearToGammaSpace));
static InternalCall<int (*)(int)> s_NextPowerOfTwo(KORVO_ICALL_SIGNATURE(ReravUveruv_Mathf_NextPowerOfTwo));
static InternalCall<float (*)(float, float)> s_PerlinNoise(KORVO_ICALL_SIGNATURE(ReravUveruv_Mathf_PerlinNoise));

float Mathf::GammaToLinearSpace(float value)
{
    return s_GammaToLinear(value);
}

float Mathf::LinearToGammaSpace(float value)
{
    return s_LinearToGamma(value);
}

int Mathf::NextPowerOfTwo(int value)
{
    return s_NextPowerOfTwo(value);
}

float Mathf::PerlinNoise(float x, float y)
{
    return s_PerlinNoise(x, y);
}
}
