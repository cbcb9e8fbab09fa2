#pragma once
// LightProbes (class 258): baked lighting for moving objects. Probe positions with one
// SphericalHarmonicsL2 each, and a tetrahedralization that tiles all of space: inner cells are
// tetrahedra of four probes, outer cells reach from a hull triangle out to infinity along the hull
// probes' rays. Lighting at a position walks from a hinted cell to the one holding the position and
// blends its probes by their barycentric weights. The GI bridge may attach realtime coefficients,
// added with a weight.
//
// Indices inside the tetrahedralization are checked once after load; an asset that names a probe,
// hull ray or cell out of range loses its cells (one log line) and lights nothing. The walk checks
// them again and stops with zero lighting on any index out of range.

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Containers/vector_map.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTraitsContainers.h"
#include "Runtime/Graphics/Transform/TransformTransferTraits.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/SerializedHash128.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTraits.h"
#include "Runtime/Utilities/Hash128.h"

#include <cstdint>

// A 3x4 matrix stored by columns; serialized as e00, e01, ... e23 in row order.
struct Matrix3x4f
{
    float m_Data[12] = {};

    float Get(int row, int column) const { return m_Data[row + column * 3]; }
    float& Get(int row, int column) { return m_Data[row + column * 3]; }

    static const char* GetTypeString() { return "Matrix3x4f"; }
    static constexpr bool kMightContainPPtr = false;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[3][4] = {{"e00", "e01", "e02", "e03"},
                                                 {"e10", "e11", "e12", "e13"},
                                                 {"e20", "e21", "e22", "e23"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                transfer.Transfer(Get(r, c), kNames[r][c]);
    }
};

// One cell. An inner cell names four probes; an outer cell three and a negative fourth (-1: its
// hull parameter solves a cubic, any other negative value a quadratic). neighbors[i] shares the face
// opposite vertex i; an outer cell's neighbors[3] is the tetrahedron across its hull triangle.
struct Tetrahedron
{
    int32_t indices[4] = {0, 0, 0, 0};
    int32_t neighbors[4] = {0, 0, 0, 0};
    Matrix3x4f matrix;

    bool IsOuter() const { return indices[3] < 0; }

    static const char* GetTypeString() { return "Tetrahedron"; }
    static constexpr bool kMightContainPPtr = false;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kIndices[4] = {"indices[0]", "indices[1]", "indices[2]", "indices[3]"};
        static const char* const kNeighbors[4] = {"neighbors[0]", "neighbors[1]", "neighbors[2]", "neighbors[3]"};
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(indices[i], kIndices[i]);
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(neighbors[i], kNeighbors[i]);
        transfer.Transfer(matrix, "matrix");
    }
};

struct ProbeSetTetrahedralization
{
    dynamic_array<Tetrahedron> m_Tetrahedra;
    dynamic_array<Vector3f> m_HullRays; // by probe index

    static const char* GetTypeString() { return "ProbeSetTetrahedralization"; }
    static constexpr bool kMightContainPPtr = false;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Tetrahedra, "m_Tetrahedra");
        transfer.Transfer(m_HullRays, "m_HullRays");
    }
};

// One baked probe set: its identity and the range of its probes.
struct ProbeSetIndex
{
    Hash128 m_Hash;
    int32_t m_Offset = 0;
    int32_t m_Size = 0;

    static const char* GetTypeString() { return "ProbeSetIndex"; }
    static constexpr bool kMightContainPPtr = false;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static_assert(sizeof(SerializedHash128) == sizeof(Hash128), "the field wrapper is the hash itself");
        transfer.Transfer(reinterpret_cast<SerializedHash128&>(m_Hash), "m_Hash");
        transfer.Transfer(m_Offset, "m_Offset");
        transfer.Transfer(m_Size, "m_Size");
    }
};

template <>
struct SerializeTraits<SphericalHarmonicsL2>
{
    typedef SphericalHarmonicsL2 value_type;
    static const char* GetTypeString() { return "SphericalHarmonicsL2"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kTolerateTypeMismatch = true;
    static constexpr bool kAllowTransferOptimization = true;
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumStreamSize = sizeof(SphericalHarmonicsL2);

    template <class TransferFunction>
    static void Transfer(SphericalHarmonicsL2& value, TransferFunction& transfer)
    {
        static const char* const kNames[SphericalHarmonicsL2::kFloatCount] = {
            "sh[ 0]", "sh[ 1]", "sh[ 2]", "sh[ 3]", "sh[ 4]", "sh[ 5]", "sh[ 6]", "sh[ 7]", "sh[ 8]",
            "sh[ 9]", "sh[10]", "sh[11]", "sh[12]", "sh[13]", "sh[14]", "sh[15]", "sh[16]", "sh[17]",
            "sh[18]", "sh[19]", "sh[20]", "sh[21]", "sh[22]", "sh[23]", "sh[24]", "sh[25]", "sh[26]"};
        for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
            transfer.Transfer(value.sh[i], kNames[i]);
    }
};

typedef vector_map<Hash128, ProbeSetIndex> ProbeSetIndexMap;

class LightProbes : public NamedObject
{
    KORVO_DECLARE_OBJECT(LightProbes, NamedObject, 258)
    KORVO_DECLARE_SERIALIZE
public:
    struct LightProbeData
    {
        ProbeSetTetrahedralization m_Tetrahedralization;
        dynamic_array<ProbeSetIndex> m_ProbeSets;
        dynamic_array<Vector3f> m_Positions;
        // Sets outside the tetrahedralization; kept with the asset, read by nothing here.
        vector_map<SerializedHash128, int32_t> m_NonTetrahedralizedProbeSetIndexMap;

        int GetNumProbes() const { return int(m_Positions.size()); }
        int GetNumCells() const { return int(m_Tetrahedralization.m_Tetrahedra.size()); }
        // The walk from `cell` (any value; outside the cells it starts at 0) to the cell holding the
        // position, with that cell's weights; `t` is written when an outer cell is evaluated. It
        // stops inside a cell, at the first back-and-forth, or after as many moves as there are
        // cells. An index out of range stops it with cell -1 and zero weights.
        void GetLightProbeInterpolationWeights(const Vector3f& position, int& cell, Vector4f& weights, float& t,
                                               int& steps) const;
        // The number of cells that name a probe, hull ray or neighbour out of range.
        int CountInvalidCells() const;

        static const char* GetTypeString() { return "LightProbeData"; }
        static constexpr bool kMightContainPPtr = false;
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_Tetrahedralization, "m_Tetrahedralization");
            transfer.Transfer(m_ProbeSets, "m_ProbeSets");
            transfer.Transfer(m_Positions, "m_Positions");
            transfer.Transfer(m_NonTetrahedralizedProbeSetIndexMap, "m_NonTetrahedralizedProbeSetIndexMap");
        }
    };

    LightProbes(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    ~LightProbes() override = default;

    // Checks the tetrahedralization's indices: an asset naming anything out of range is logged once
    // and keeps no cells.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Data, "m_Data");
        transfer.Transfer(m_BakedCoefficients, "m_BakedCoefficients");
    }

    // Zero, then the blend of the cell the walk ends in. Without cells or probes: cell -1 and zero
    // weights (t not written).
    void GetInterpolatedLightProbe(const Vector3f& position, float realtimeWeight, int& cell, Vector4f& weights,
                                   float& t, SphericalHarmonicsL2& out) const;
    // Adds the weighted lighting of the cell's probes (three for an outer cell) to out.
    void InterpolateLightProbeCoefficients(int cell, const Vector4f& weights, float realtimeWeight,
                                           SphericalHarmonicsL2& out) const;
    // The baked entry (zero past the baked array) plus realtimeWeight times the realtime entry when
    // one is attached and long enough. Always true.
    bool GetCombinedProbe(unsigned index, float realtimeWeight, SphericalHarmonicsL2& out) const;

    // Null detaches; an array is attached only when it has exactly one entry per probe. The asset
    // keeps the pointer only.
    void SetRealtimeCoefficients(const dynamic_array<SphericalHarmonicsL2>* coefficients);
    const dynamic_array<SphericalHarmonicsL2>* GetRealtimeCoefficients() const { return m_RealtimeCoefficients; }

    // Rebuilds the pending probe-set map from the probe sets.
    void ApplyFromSceneLoad() { SetPendingData(m_Data.m_ProbeSets); }
    void SetPendingData(const dynamic_array<ProbeSetIndex>& sets);
    const ProbeSetIndexMap& GetPendingProbeSets() const { return m_PendingProbeSets; }
    // The set's first probe, or -1 when the hash is not in the map.
    static int GetPendingCoefficientsOffset(const ProbeSetIndexMap& map, const Hash128& hash);

    LightProbeData& GetData() { return m_Data; }
    const LightProbeData& GetData() const { return m_Data; }
    dynamic_array<SphericalHarmonicsL2>& GetBakedCoefficients() { return m_BakedCoefficients; }
    const dynamic_array<SphericalHarmonicsL2>& GetBakedCoefficients() const { return m_BakedCoefficients; }

private:
    LightProbeData m_Data;
    dynamic_array<SphericalHarmonicsL2> m_BakedCoefficients;
    ProbeSetIndexMap m_PendingProbeSets;
    const dynamic_array<SphericalHarmonicsL2>* m_RealtimeCoefficients = nullptr; // owned by the GI bridge
};

// The weights of an outer cell (vertices: its three probes' positions) and its hull parameter t.
// On the inner side of the hull triangle: (0, 0, 0, -1). A hull ray index out of range, a triple
// root of the cubic or a degenerate triangle give zero weights.
void GetBarycentricCoordinatesForOuterCell(const Vector3f** vertices, const dynamic_array<Vector3f>& hullRays,
                                           const Vector3f& position, const Tetrahedron& cell, Vector4f& weights,
                                           float& t);

namespace LightProbeUtils
{
// The weights of p in the triangle projected onto the plane of the two axes other than the normal's
// largest (ties drop x, then y). A degenerate triangle (or a result that is not finite) gives zero.
Vector3f BarycentricCoordinates3DTriangle(const Vector3f* triangle, const Vector3f& p);
} // namespace LightProbeUtils

// The scene's active light probes and the weight of their realtime coefficients, as the lightmap
// settings install them; without them no probes and weight 1.
typedef LightProbes* (*ActiveLightProbesFunc)();
typedef float (*RealtimeProbeWeightFunc)();
void SetActiveLightProbesLookup(ActiveLightProbesFunc probes, RealtimeProbeWeightFunc realtimeWeight);
LightProbes* GetLightProbes();
float GetLightProbesRealtimeWeight();

void RegisterClass_LightProbes();
