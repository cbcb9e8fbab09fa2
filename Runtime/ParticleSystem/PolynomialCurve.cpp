#include "Runtime/ParticleSystem/PolynomialCurve.h"

#include <algorithm>
#include <cmath>

namespace
{
// The cubic of keys i and i + 1, x measured from key i's time.
Polynomial KeyPairCubic(const AnimationCurve& curve, int i)
{
    AnimationCurve::Cache cache;
    curve.CalculateCacheData(cache, i, i + 1, 0.0f);
    Polynomial p;
    for (int c = 0; c < 4; ++c)
        p.coeff[c] = cache.coeff[c];
    return p;
}

Polynomial Constant(float v)
{
    Polynomial p = {};
    p.coeff[3] = v;
    return p;
}

void Scale(Polynomial& p, float scale)
{
    for (float& c : p.coeff)
        c *= scale;
}

// x (c3 + x (c2 + x (c1 + x c0))) with the integrated coefficients.
float IntegratedValue(const Polynomial& p, float x)
{
    return x * (p.coeff[3] + x * (p.coeff[2] + x * (p.coeff[1] + x * p.coeff[0])));
}

// The integral of the unintegrated segment over [0, L].
float SegmentIntegral(const Polynomial& p, float L)
{
    return L * (p.coeff[3] + L * (p.coeff[2] / 2.0f + L * (p.coeff[1] / 3.0f + L * p.coeff[0] / 4.0f)));
}

void DivideIntegrated(Polynomial& p)
{
    p.coeff[0] /= 4.0f;
    p.coeff[1] /= 3.0f;
    p.coeff[2] /= 2.0f;
}

void DivideDoubleIntegrated(Polynomial& p)
{
    p.coeff[0] /= 20.0f;
    p.coeff[1] /= 12.0f;
    p.coeff[2] /= 6.0f;
    p.coeff[3] /= 2.0f;
}

// Widens range by the integrated curve at the roots of its derivative inside [start, end) and at
// the end.
template <class Curve>
void WidenBySegment(Vector2f& range, const Curve& curve, const Polynomial& p, float start, float end)
{
    float roots[3];
    const int count = CubicPolynomialRootsGeneric(roots, 4.0 * p.coeff[0], 3.0 * p.coeff[1], 2.0 * p.coeff[2], p.coeff[3]);
    for (int r = 0; r < count; ++r)
    {
        const float t = start + roots[r];
        if (t >= start && t < end)
            CalculateMinMax(range, curve.EvaluateIntegrated(t));
    }
    CalculateMinMax(range, curve.EvaluateIntegrated(end));
}

template <class Curve>
Vector2f SampleDoubleIntegrated(const Curve& curve)
{
    Vector2f range(0.0f, 0.0f);
    for (int i = 1; i <= 20; ++i)
        CalculateMinMax(range, curve.EvaluateDoubleIntegrated(float(i) * 0.05f));
    return range;
}
} // namespace

int CubicPolynomialRootsGeneric(float* roots, double a, double b, double c, double d)
{
    int count = 0;
    if (std::fabs(a) >= 0.0001)
    {
        // Depressed cubic y^3 + p y + q with x = y - b / 3a.
        const double B = b / a, C = c / a, D = d / a;
        const double p = C - B * B / 3.0;
        const double q = 2.0 * B * B * B / 27.0 - B * C / 3.0 + D;
        const double disc = q * q / 4.0 + p * p * p / 27.0;
        double y;
        if (disc < 0.0)
        {
            const double r = std::sqrt(-p * p * p / 27.0);
            const double phi = std::acos(std::clamp(-q / (2.0 * r), -1.0, 1.0));
            y = 2.0 * std::cbrt(r) * std::cos(phi / 3.0);
        }
        else
        {
            const double s = std::sqrt(disc);
            y = std::cbrt(-q / 2.0 + s) + std::cbrt(-q / 2.0 - s);
        }
        const double x0 = y - B / 3.0;
        roots[count++] = float(x0);
        // Divide out (x - x0): x^2 + (B + x0) x + (C + x0 (B + x0)).
        const double qb = B + x0;
        const double qc = C + x0 * qb;
        double qdisc = qb * qb - 4.0 * qc;
        // A double root of the rest comes out a rounding error below 0.
        if (qdisc < 0.0 && qdisc > -1e-9 * (qb * qb + std::fabs(qc) + 1.0))
            qdisc = 0.0;
        if (qdisc >= 0.0)
        {
            const double s = std::sqrt(qdisc);
            roots[count++] = float((-qb + s) / 2.0);
            roots[count++] = float((-qb - s) / 2.0);
        }
        return count;
    }
    if (std::fabs(b) < 0.00001)
    {
        if (std::fabs(c) > 0.00001)
            roots[count++] = float(-d / c);
        return count;
    }
    const double disc = c * c - 4.0 * b * d;
    if (disc < 0.0)
        return 0;
    const double s = std::sqrt(disc);
    roots[count++] = float((-c + s) / (2.0 * b));
    roots[count++] = float((-c - s) / (2.0 * b));
    return count;
}

void CalculateCurveRangesValue(Vector2f& range, const AnimationCurve& curve)
{
    const int n = curve.GetKeyCount();
    if (n == 0)
        return;
    CalculateMinMax(range, curve.GetKey(0).value);
    for (int i = 0; i + 1 < n; ++i)
    {
        const Polynomial p = KeyPairCubic(curve, i);
        const float length = curve.GetKey(i + 1).time - curve.GetKey(i).time;
        const float a = 3.0f * p.coeff[0], b = 2.0f * p.coeff[1], c = p.coeff[2];
        float roots[2];
        int count = 0;
        if (std::fabs(a) < 0.00001f)
        {
            if (std::fabs(b) > 0.00001f)
                roots[count++] = -c / b;
        }
        else
        {
            const float disc = b * b - 4.0f * a * c;
            if (disc >= 0.0f)
            {
                const float s = std::sqrt(disc);
                roots[count++] = (-b + s) / (2.0f * a);
                roots[count++] = (-b - s) / (2.0f * a);
            }
        }
        for (int r = 0; r < count; ++r)
            if (roots[r] > 0.0f && roots[r] < length)
                CalculateMinMax(range, p.Evaluate(roots[r]));
        CalculateMinMax(range, curve.GetKey(i + 1).value);
    }
}

// [SECTION] OptimizedPolynomialCurve

bool OptimizedPolynomialCurve::IsValidCurve(const AnimationCurve& curve)
{
    const int n = curve.GetKeyCount();
    if (n <= 1)
        return true;
    if (n > 3)
        return false;
    return std::fabs(curve.GetKey(0).time) <= 0.0001f && std::fabs(curve.GetKey(n - 1).time - 1.0f) <= 0.0001f;
}

bool OptimizedPolynomialCurve::BuildOptimizedCurve(const AnimationCurve& curve, float scale)
{
    if (!IsValidCurve(curve))
        return false;
    segments[0] = segments[1] = Polynomial{};
    timeValue = 1.0f;
    velocityValue = 0.0f;
    const int n = curve.GetKeyCount();
    if (n == 0)
        return true;
    if (n == 1)
    {
        segments[0] = segments[1] = Constant(curve.GetKey(0).value * scale);
        return true;
    }
    segments[0] = KeyPairCubic(curve, 0);
    if (n == 3)
    {
        segments[1] = KeyPairCubic(curve, 1);
        timeValue = curve.GetKey(1).time;
    }
    else
        segments[1] = segments[0];
    Scale(segments[0], scale);
    Scale(segments[1], scale);
    return true;
}

void OptimizedPolynomialCurve::Integrate()
{
    velocityValue = SegmentIntegral(segments[0], timeValue);
    DivideIntegrated(segments[0]);
    DivideIntegrated(segments[1]);
}

void OptimizedPolynomialCurve::DoubleIntegrate()
{
    velocityValue = SegmentIntegral(segments[0], timeValue);
    DivideDoubleIntegrated(segments[0]);
    DivideDoubleIntegrated(segments[1]);
}

float OptimizedPolynomialCurve::EvaluateIntegrated(float t) const
{
    if (t <= timeValue)
        return IntegratedValue(segments[0], t);
    return velocityValue + IntegratedValue(segments[1], t - timeValue);
}

float OptimizedPolynomialCurve::EvaluateDoubleIntegrated(float t) const
{
    const float x0 = std::min(t, timeValue);
    const float x1 = std::max(0.0f, t - timeValue);
    const Polynomial& p0 = segments[0];
    const Polynomial& p1 = segments[1];
    const float v0 = p0.coeff[3] + x0 * (p0.coeff[2] + x0 * (p0.coeff[1] + x0 * p0.coeff[0]));
    const float v1 = p1.coeff[3] + x1 * (p1.coeff[2] + x1 * (p1.coeff[1] + x1 * p1.coeff[0]));
    return x0 * x0 * v0 + x1 * x1 * v1 + x1 * velocityValue;
}

Vector2f OptimizedPolynomialCurve::FindMinMaxIntegrated() const
{
    Vector2f range(0.0f, 0.0f);
    WidenBySegment(range, *this, segments[0], 0.0f, timeValue);
    if (timeValue < 1.0f)
    {
        // Roots of segment 1 are measured from the split time.
        float roots[3];
        const Polynomial& p = segments[1];
        const int count = CubicPolynomialRootsGeneric(roots, 4.0 * p.coeff[0], 3.0 * p.coeff[1], 2.0 * p.coeff[2], p.coeff[3]);
        for (int r = 0; r < count; ++r)
        {
            const float t = timeValue + roots[r];
            if (t >= timeValue && t < 1.0f)
                CalculateMinMax(range, EvaluateIntegrated(t));
        }
        CalculateMinMax(range, EvaluateIntegrated(1.0f));
    }
    return range;
}

Vector2f OptimizedPolynomialCurve::FindMinMaxDoubleIntegrated() const
{
    return SampleDoubleIntegrated(*this);
}

// [SECTION] PolynomialCurve

bool PolynomialCurve::IsValidCurve(const AnimationCurve& curve)
{
    const int n = curve.GetKeyCount();
    if (n < 1)
        return false;
    const int segments = (n - 1) + (curve.GetKey(0).time != 0.0f ? 1 : 0) + (curve.GetKey(n - 1).time != 1.0f ? 1 : 0);
    return segments <= kMaxNumSegments;
}

bool PolynomialCurve::BuildCurve(const AnimationCurve& curve, float scale)
{
    *this = PolynomialCurve();
    times[0] = 1.01f;
    const int n = curve.GetKeyCount();
    if (n == 0)
        return true;
    if (n == 1)
    {
        segments[0] = Constant(curve.GetKey(0).value * scale);
        return true;
    }
    int count = 0;
    if (curve.GetKey(0).time != 0.0f)
    {
        segments[0] = Constant(curve.GetKey(0).value);
        times[0] = curve.GetKey(0).time;
        count = 1;
    }
    for (int i = 0; i + 1 < n && count < kMaxNumSegments; ++i, ++count)
    {
        segments[count] = KeyPairCubic(curve, i);
        times[count] = curve.GetKey(i + 1).time;
    }
    if (curve.GetKey(n - 1).time != 1.0f && count < kMaxNumSegments)
    {
        segments[count] = Constant(curve.GetKey(n - 1).value);
        ++count;
    }
    segmentCount = count;
    times[count - 1] = 1.01f;
    for (int i = 0; i < count; ++i)
        Scale(segments[i], scale);
    return true;
}

int PolynomialCurve::FindSegment(float t) const
{
    for (int i = 0; i < segmentCount; ++i)
        if (t <= times[i])
            return i;
    return -1;
}

float PolynomialCurve::Evaluate(float t) const
{
    const int i = FindSegment(t);
    const int s = i < 0 ? segmentCount - 1 : i;
    return segments[s].Evaluate(t - SegmentStart(s));
}

void PolynomialCurve::FillIntegrationCache()
{
    integrationCache[0] = 0.0f;
    for (int i = 1; i < segmentCount; ++i)
        integrationCache[i] = integrationCache[i - 1] + SegmentIntegral(segments[i - 1], times[i - 1] - SegmentStart(i - 1));
}

void PolynomialCurve::Integrate()
{
    FillIntegrationCache();
    for (int i = 0; i < segmentCount; ++i)
        DivideIntegrated(segments[i]);
}

void PolynomialCurve::DoubleIntegrate()
{
    FillIntegrationCache();
    for (int i = 0; i < segmentCount; ++i)
        DivideDoubleIntegrated(segments[i]);
    doubleIntegrationCache[0] = 0.0f;
    for (int i = 1; i < segmentCount; ++i)
    {
        const Polynomial& p = segments[i - 1];
        const float L = std::max(0.0f, times[i - 1] - SegmentStart(i - 1));
        doubleIntegrationCache[i] = doubleIntegrationCache[i - 1] + L * integrationCache[i - 1] +
                                    L * L * (p.coeff[3] + L * (p.coeff[2] + L * (p.coeff[1] + L * p.coeff[0])));
    }
}

float PolynomialCurve::EvaluateIntegrated(float t) const
{
    const int i = FindSegment(t);
    if (i < 0)
        return 1.0f;
    const float x = t - SegmentStart(i);
    return integrationCache[i] + IntegratedValue(segments[i], x);
}

float PolynomialCurve::EvaluateDoubleIntegrated(float t) const
{
    const int i = FindSegment(t);
    if (i < 0)
        return 1.0f;
    const float x = t - SegmentStart(i);
    const Polynomial& p = segments[i];
    return doubleIntegrationCache[i] + x * integrationCache[i] +
           x * x * (p.coeff[3] + x * (p.coeff[2] + x * (p.coeff[1] + x * p.coeff[0])));
}

Vector2f PolynomialCurve::FindMinMaxIntegrated() const
{
    Vector2f range(0.0f, 0.0f);
    for (int i = 0; i < segmentCount; ++i)
        WidenBySegment(range, *this, segments[i], SegmentStart(i), times[i]);
    return range;
}

Vector2f PolynomialCurve::FindMinMaxDoubleIntegrated() const
{
    return SampleDoubleIntegrated(*this);
}
