#pragma once
// The polynomial forms of animation curves that particle modules evaluate and integrate in closed
// form: PolynomialCurve (up to 8 cubic segments) and OptimizedPolynomialCurve (at most two, for
// curves of up to three keys spanning 0 ... 1). Integrate and DoubleIntegrate rewrite the
// coefficients in place: an integrated curve is only evaluated through its integrated evaluation.

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Vector2.h"

// Real roots of a x^3 + b x^2 + c x + d = 0 (double precision inside); returns their count, 0 ... 3.
int CubicPolynomialRootsGeneric(float* roots, double a, double b, double c, double d);

// (min, max) widened by v.
inline void CalculateMinMax(Vector2f& range, float v)
{
    range.x = range.x < v ? range.x : v;
    range.y = range.y > v ? range.y : v;
}

// Widens range by every value the curve takes between its first and last key.
void CalculateCurveRangesValue(Vector2f& range, const AnimationCurve& curve);

struct Polynomial
{
    float coeff[4]; // c0 (cubic) ... c3 (constant)

    float Evaluate(float x) const { return ((coeff[0] * x + coeff[1]) * x + coeff[2]) * x + coeff[3]; }
};

struct OptimizedPolynomialCurve
{
    enum { kMaxNumSegments = 2 };

    Polynomial segments[kMaxNumSegments] = {};
    float timeValue = 1.0f;      // the split time: end of segment 0
    float velocityValue = 0.0f;  // after integration: segment 0's integral from 0 to the split time

    // 0 or 1 keys; 2 or 3 keys with the first within 0.0001 of 0 and the last within 0.0001 of 1.
    static bool IsValidCurve(const AnimationCurve& curve);
    bool BuildOptimizedCurve(const AnimationCurve& curve, float scale);

    float Evaluate(float t) const
    {
        return timeValue < t ? segments[1].Evaluate(t - timeValue) : segments[0].Evaluate(t);
    }
    void Integrate();
    void DoubleIntegrate();
    float EvaluateIntegrated(float t) const;
    float EvaluateDoubleIntegrated(float t) const;
    Vector2f FindMinMaxIntegrated() const;
    Vector2f FindMinMaxDoubleIntegrated() const;
};

struct PolynomialCurve
{
    enum { kMaxNumSegments = 8 };

    Polynomial segments[kMaxNumSegments] = {};
    float integrationCache[kMaxNumSegments] = {};
    float doubleIntegrationCache[kMaxNumSegments] = {};
    float times[kMaxNumSegments] = {};
    int segmentCount = 1;

    // At least one key and at most 8 segments, counting the constant ones before the first key
    // (when it is not at 0) and after the last (when it is not at 1).
    static bool IsValidCurve(const AnimationCurve& curve);
    // Always true. A curve needing more segments than there are keeps the first 8.
    bool BuildCurve(const AnimationCurve& curve, float scale);

    float Evaluate(float t) const;
    void Integrate();
    void DoubleIntegrate();
    // Beyond the last segment's end both return 1.
    float EvaluateIntegrated(float t) const;
    float EvaluateDoubleIntegrated(float t) const;
    Vector2f FindMinMaxIntegrated() const;
    Vector2f FindMinMaxDoubleIntegrated() const;

private:
    int FindSegment(float t) const;
    float SegmentStart(int i) const { return i == 0 ? 0.0f : times[i - 1]; }
    void FillIntegrationCache();
};
