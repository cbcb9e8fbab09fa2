#include "Runtime/Camera/LightProbes.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cmath>

KORVO_IMPLEMENT_CLASS(LightProbes, false)
KORVO_IMPLEMENT_SERIALIZE(LightProbes)

namespace
{
bool IsFinite(const Vector4f& w)
{
    return std::isfinite(w.x) && std::isfinite(w.y) && std::isfinite(w.z) && std::isfinite(w.w);
}

bool InRange(int index, int count)
{
    return index >= 0 && index < count;
}

// The real root of t³ + a t² + b t + c (the largest when there are three); false for the case
// whose formula divides by zero (S = 0, which includes the triple root).
bool SolveCubic(double a, double b, double c, double& t)
{
    const double a3 = a / 3.0;
    const double Q = b / 3.0 - a3 * a3;
    const double R = a3 * a3 * a3 - a * b / 6.0 + c / 2.0;
    const double D = Q * Q * Q + R * R;
    if (D >= 0.0)
    {
        const double S = std::sqrt(D) - R;
        const double u = S > 0.0 ? std::pow(S, 1.0 / 3.0) : -std::pow(-S, 1.0 / 3.0);
        if (u == 0.0)
            return false;
        t = u - Q / u - a3;
    }
    else
    {
        const double cosine = std::clamp(-R / std::sqrt(-Q * Q * Q), -1.0, 1.0);
        t = 2.0 * std::sqrt(-Q) * std::cos(std::acos(cosine) / 3.0) - a3;
    }
    return true;
}

float SolveQuadratic(float a, float b, float c)
{
    if (std::fabs(a) < 0.00001f)
        return std::fabs(b) > 0.00001f ? -c / b : 0.0f;
    const float delta = b * b - 4.0f * a * c;
    if (delta < 0.0f)
        return 0.0f;
    return (std::sqrt(delta) - b) * (0.5f / a);
}

ActiveLightProbesFunc s_ActiveLightProbes = nullptr;
RealtimeProbeWeightFunc s_RealtimeProbeWeight = nullptr;
} // namespace

// [SECTION] Barycentric coordinates

Vector3f LightProbeUtils::BarycentricCoordinates3DTriangle(const Vector3f* triangle, const Vector3f& p)
{
    const Vector3f& A = triangle[0];
    const Vector3f& B = triangle[1];
    const Vector3f& C = triangle[2];
    const Vector3f n = Cross(B - A, C - A);
    const float nx = std::fabs(n.x), ny = std::fabs(n.y), nz = std::fabs(n.z);
    int s, t;
    if (nx >= ny && nx >= nz)
        s = 1, t = 2;
    else if (ny >= nx && ny >= nz)
        s = 0, t = 2;
    else
        s = 0, t = 1;
    auto cross2 = [s, t](const Vector3f& u, const Vector3f& v) { return u[s] * v[t] - u[t] * v[s]; };
    const float den = cross2(B - A, C - A);
    if (den == 0.0f || !std::isfinite(den))
        return Vector3f(0.0f, 0.0f, 0.0f);
    const float u = cross2(p - B, B - C) / den;
    const float v = cross2(p - C, C - A) / den;
    const Vector3f result(u, v, 1.0f - u - v);
    if (!std::isfinite(result.x) || !std::isfinite(result.y) || !std::isfinite(result.z))
        return Vector3f(0.0f, 0.0f, 0.0f);
    return result;
}

void GetBarycentricCoordinatesForOuterCell(const Vector3f** vertices, const dynamic_array<Vector3f>& hullRays,
                                           const Vector3f& position, const Tetrahedron& cell, Vector4f& weights,
                                           float& t)
{
    const Vector3f& V0 = *vertices[0];
    const Vector3f& V1 = *vertices[1];
    const Vector3f& V2 = *vertices[2];
    const float s = Dot(position - V0, Cross(V2 - V0, V1 - V0));
    t = s;
    if (s < 0.0f)
    {
        weights = Vector4f(0.0f, 0.0f, 0.0f, -1.0f);
        return;
    }
    weights = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    const Matrix3x4f& m = cell.matrix;
    float coefficients[3];
    for (int r = 0; r < 3; ++r)
        coefficients[r] = m.Get(r, 0) * position.x + m.Get(r, 1) * position.y + m.Get(r, 2) * position.z + m.Get(r, 3);
    const float a = coefficients[0], b = coefficients[1], c = coefficients[2];

    if (cell.indices[3] == -1)
    {
        double root = 0.0;
        if (!SolveCubic(a, b, c, root))
        {
            t = 0.0f;
            return;
        }
        t = float(root);
    }
    else
        t = SolveQuadratic(a, b, c);
    if (!std::isfinite(t))
        return;

    Vector3f moved[3];
    for (int i = 0; i < 3; ++i)
    {
        const int probe = cell.indices[i];
        if (!InRange(probe, int(hullRays.size())))
            return;
        moved[i] = *vertices[i] + hullRays[size_t(probe)] * t;
    }
    const Vector3f w = LightProbeUtils::BarycentricCoordinates3DTriangle(moved, position);
    weights = Vector4f(w.x, w.y, w.z, 0.0f);
}

// [SECTION] The walk

int LightProbes::LightProbeData::CountInvalidCells() const
{
    const int probes = GetNumProbes();
    const int cells = GetNumCells();
    const int rays = int(m_Tetrahedralization.m_HullRays.size());
    int invalid = 0;
    for (const Tetrahedron& cell : m_Tetrahedralization.m_Tetrahedra)
    {
        bool ok = true;
        const int vertexCount = cell.IsOuter() ? 3 : 4;
        for (int i = 0; i < vertexCount; ++i)
            ok = ok && InRange(cell.indices[i], probes) && (!cell.IsOuter() || cell.indices[i] < rays);
        for (int i = 0; i < 4; ++i)
            ok = ok && InRange(cell.neighbors[i], cells);
        invalid += ok ? 0 : 1;
    }
    return invalid;
}

void LightProbes::LightProbeData::GetLightProbeInterpolationWeights(const Vector3f& position, int& cell,
                                                                    Vector4f& weights, float& t, int& steps) const
{
    const int cells = GetNumCells();
    const int probes = GetNumProbes();
    if (!InRange(cell, cells))
        cell = 0;
    steps = 0;
    if (cells == 0)
        return;

    int previous = -1, beforePrevious = -1;
    for (;;)
    {
        const Tetrahedron& tet = m_Tetrahedralization.m_Tetrahedra[size_t(cell)];
        const bool outer = tet.IsOuter();
        const Vector3f* vertices[4] = {};
        const int vertexCount = outer ? 3 : 4;
        for (int i = 0; i < vertexCount; ++i)
        {
            if (!InRange(tet.indices[i], probes))
            {
                cell = -1;
                weights = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
                return;
            }
            vertices[i] = &m_Positions[size_t(tet.indices[i])];
        }

        if (outer)
            GetBarycentricCoordinatesForOuterCell(vertices, m_Tetrahedralization.m_HullRays, position, tet, weights, t);
        else
        {
            const Vector3f d = position - *vertices[3];
            const Matrix3x4f& m = tet.matrix;
            const float w0 = m.Get(0, 0) * d.x + m.Get(0, 1) * d.y + m.Get(0, 2) * d.z;
            const float w1 = m.Get(1, 0) * d.x + m.Get(1, 1) * d.y + m.Get(1, 2) * d.z;
            const float w2 = m.Get(2, 0) * d.x + m.Get(2, 1) * d.y + m.Get(2, 2) * d.z;
            weights = Vector4f(w0, w1, w2, 1.0f - w0 - w1 - w2);
        }
        if (!IsFinite(weights))
            weights = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);

        if (weights.x >= 0.0f && weights.y >= 0.0f && weights.z >= 0.0f && weights.w >= 0.0f)
            return;
        if (cell == beforePrevious)
            return;

        int chosen;
        if (weights.x < weights.y && weights.x < weights.z && weights.x < weights.w)
            chosen = 0;
        else if (weights.y < weights.z && weights.y < weights.w)
            chosen = 1;
        else if (weights.z < weights.w)
            chosen = 2;
        else
            chosen = 3;
        const int next = tet.neighbors[chosen];
        if (!InRange(next, cells))
        {
            cell = -1;
            weights = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
            return;
        }
        beforePrevious = previous;
        previous = cell;
        cell = next;
        if (++steps >= cells)
            return;
    }
}

// [SECTION] The asset

void LightProbes::AwakeFromLoad(AwakeFromLoadMode)
{
    const int invalid = m_Data.CountInvalidCells();
    if (invalid == 0)
        return;
    ErrorStringObjectID(Format("Light probes \"%s\": %d of %d cells name a probe, hull ray or cell out of range; the "
                               "tetrahedralization is dropped and the probes light nothing.",
                               GetName(), invalid, m_Data.GetNumCells()),
                        GetInstanceID());
    m_Data.m_Tetrahedralization.m_Tetrahedra.clear();
}

void LightProbes::GetInterpolatedLightProbe(const Vector3f& position, float realtimeWeight, int& cell,
                                            Vector4f& weights, float& t, SphericalHarmonicsL2& out) const
{
    out.SetZero();
    if (m_Data.GetNumCells() == 0 || m_Data.GetNumProbes() == 0)
    {
        cell = -1;
        weights = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    int steps = 0;
    m_Data.GetLightProbeInterpolationWeights(position, cell, weights, t, steps);
    if (InRange(cell, m_Data.GetNumCells()))
        InterpolateLightProbeCoefficients(cell, weights, realtimeWeight, out);
}

void LightProbes::InterpolateLightProbeCoefficients(int cell, const Vector4f& weights, float realtimeWeight,
                                                    SphericalHarmonicsL2& out) const
{
    if (!InRange(cell, m_Data.GetNumCells()))
        return;
    const Tetrahedron& tet = m_Data.m_Tetrahedralization.m_Tetrahedra[size_t(cell)];
    const int count = tet.IsOuter() ? 3 : 4;
    for (int i = 0; i < count; ++i)
    {
        SphericalHarmonicsL2 probe;
        GetCombinedProbe(unsigned(tet.indices[i]), realtimeWeight, probe);
        out.AddWeighted(probe, weights[i]);
    }
}

bool LightProbes::GetCombinedProbe(unsigned index, float realtimeWeight, SphericalHarmonicsL2& out) const
{
    if (index < m_BakedCoefficients.size())
        out = m_BakedCoefficients[index];
    else
        out.SetZero();
    if (m_RealtimeCoefficients != nullptr && index < m_RealtimeCoefficients->size())
        out.AddWeighted((*m_RealtimeCoefficients)[index], realtimeWeight);
    return true;
}

void LightProbes::SetRealtimeCoefficients(const dynamic_array<SphericalHarmonicsL2>* coefficients)
{
    if (coefficients == nullptr)
        m_RealtimeCoefficients = nullptr;
    else if (int(coefficients->size()) == m_Data.GetNumProbes())
        m_RealtimeCoefficients = coefficients;
}

void LightProbes::SetPendingData(const dynamic_array<ProbeSetIndex>& sets)
{
    m_PendingProbeSets.clear();
    m_PendingProbeSets.reserve(sets.size());
    for (const ProbeSetIndex& set : sets)
        m_PendingProbeSets.push_unsorted(ProbeSetIndexMap::value_type(set.m_Hash, set));
    m_PendingProbeSets.sort();
}

int LightProbes::GetPendingCoefficientsOffset(const ProbeSetIndexMap& map, const Hash128& hash)
{
    ProbeSetIndexMap::const_iterator it = map.find(hash);
    return it == map.end() ? -1 : it->second.m_Offset;
}

void SetActiveLightProbesLookup(ActiveLightProbesFunc probes, RealtimeProbeWeightFunc realtimeWeight)
{
    s_ActiveLightProbes = probes;
    s_RealtimeProbeWeight = realtimeWeight;
}

LightProbes* GetLightProbes() { return s_ActiveLightProbes != nullptr ? s_ActiveLightProbes() : nullptr; }

float GetLightProbesRealtimeWeight() { return s_RealtimeProbeWeight != nullptr ? s_RealtimeProbeWeight() : 1.0f; }
