// The light probes asset: its stored layout, the tetrahedral walk through inner and outer cells, the
// hull-parameter solves, the blend with realtime coefficients, the pending probe sets, and the
// checks that keep a malformed tetrahedralization from reading out of range.

#include "Runtime/Camera/LightProbes.h"
#include "tests/Runtime/Camera/CameraTestWorld.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/TypeTreeNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace cameratest;

namespace
{
// Rows of a matrix whose left block maps p - V3 to the weights of V0, V1, V2.
Tetrahedron ProbeCell(int i0, int i1, int i2, int i3, const float rows[3][3], int n0, int n1, int n2, int n3)
{
    Tetrahedron t;
    const int indices[4] = {i0, i1, i2, i3};
    const int neighbors[4] = {n0, n1, n2, n3};
    for (int i = 0; i < 4; ++i)
    {
        t.indices[i] = indices[i];
        t.neighbors[i] = neighbors[i];
    }
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            t.matrix.Get(r, c) = rows[r][c];
    return t;
}

// Probes 0-3 at the origin and the unit axes, probe 4 at (1, 1, 1). Cell 0 is (P0, P1, P2, P3),
// cell 1 is (P4, P1, P2, P3) across the face x + y + z = 1; cell 2 is the outer cell below the
// triangle (P0, P1, P2) in z = 0 (quadratic kind, hull rays straight down, t = -z); cells 3 and 4
// copy cells 0 and 1 but name only each other as neighbours.
class LightProbesTest : public ::testing::Test
{
protected:
    LightProbesTest()
    {
        StartCameraTestWorldOnce();
        probes = ProduceObject<LightProbes>();
        LightProbes::LightProbeData& d = probes->GetData();
        d.m_Positions = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), Vector3f(1, 1, 1)};
        d.m_Tetrahedralization.m_HullRays.resize_initialized(5, Vector3f(0, 0, -1));
        const float cell0[3][3] = {{-1, -1, -1}, {1, 0, 0}, {0, 1, 0}};
        const float cell1[3][3] = {{0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}};
        const float none[3][3] = {};
        auto& cells = d.m_Tetrahedralization.m_Tetrahedra;
        cells.push_back(ProbeCell(0, 1, 2, 3, cell0, 1, 2, 2, 2));
        cells.push_back(ProbeCell(4, 1, 2, 3, cell1, 0, 2, 2, 2));
        Tetrahedron outer = ProbeCell(0, 1, 2, -2, none, 2, 2, 2, 0);
        outer.matrix.Get(1, 3) = 1.0f; // b = 1
        outer.matrix.Get(2, 2) = 1.0f; // c = z
        cells.push_back(outer);
        cells.push_back(ProbeCell(0, 1, 2, 3, cell0, 4, 4, 4, 4));
        cells.push_back(ProbeCell(4, 1, 2, 3, cell1, 3, 3, 3, 3));
        for (int i = 0; i < 5; ++i)
        {
            SphericalHarmonicsL2 sh;
            sh.sh[0] = float(i + 1);
            sh.sh[26] = float(10 * (i + 1));
            probes->GetBakedCoefficients().push_back(sh);
        }
    }
    ~LightProbesTest() override { DestroySingleObject(probes); }

    struct Walk
    {
        int cell;
        Vector4f weights;
        float t;
        int steps;
    };
    Walk WalkFrom(int hint, const Vector3f& p) const
    {
        Walk w{hint, Vector4f(9, 9, 9, 9), -99.0f, -1};
        probes->GetData().GetLightProbeInterpolationWeights(p, w.cell, w.weights, w.t, w.steps);
        return w;
    }

    LightProbes* probes = nullptr;
};

TypeTreeIterator ProbeChild(const TypeTreeIterator& node, const char* name)
{
    for (TypeTreeIterator it = node.Children(); !it.IsNull(); it = it.Next())
        if (std::string(it.Name()) == name)
            return it;
    return TypeTreeIterator();
}

// An outer cell of three probes at the corners of the unit triangle in z = 0, rays straight down,
// whose matrix holds constant polynomial coefficients (a, b, c).
struct OuterCellCase
{
    int kind; // the fourth index: -1 cubic, -2 quadratic
    float a, b, c;
    float expectedT;
    bool zeroWeights;
};

TEST_F(LightProbesTest, TheStoredLayoutNamesEveryFieldAndReadsBack)
{
    TypeTree tree;
    ProxyTransfer proxy(tree, 0, probes, int(sizeof(LightProbes)));
    probes->VirtualRedirectTransfer(proxy);
    const TypeTreeIterator root = tree.Root();
    EXPECT_EQ(korvotest::ChildNames(root), (std::vector<std::string>{"m_Name", "m_Data", "m_BakedCoefficients"}));
    const TypeTreeIterator data = ProbeChild(root, "m_Data");
    EXPECT_EQ(std::string(data.Type().c_str()), "LightProbeData");
    EXPECT_EQ(korvotest::ChildNames(data),
              (std::vector<std::string>{"m_Tetrahedralization", "m_ProbeSets", "m_Positions",
                                        "m_NonTetrahedralizedProbeSetIndexMap"}));

    // Arrays hold their element under Array/data.
    auto element = [](const TypeTreeIterator& array) { return array.Children().Children().Next(); };
    const TypeTreeIterator tet = element(ProbeChild(ProbeChild(data, "m_Tetrahedralization"), "m_Tetrahedra"));
    EXPECT_EQ(std::string(tet.Type().c_str()), "Tetrahedron");
    EXPECT_EQ(korvotest::ChildNames(tet),
              (std::vector<std::string>{"indices[0]", "indices[1]", "indices[2]", "indices[3]", "neighbors[0]",
                                        "neighbors[1]", "neighbors[2]", "neighbors[3]", "matrix"}));
    EXPECT_EQ(korvotest::ChildNames(ProbeChild(tet, "matrix")),
              (std::vector<std::string>{"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13", "e20", "e21", "e22",
                                        "e23"}));
    const TypeTreeIterator sh = element(ProbeChild(root, "m_BakedCoefficients"));
    EXPECT_EQ(std::string(sh.Type().c_str()), "SphericalHarmonicsL2");
    const std::vector<std::string> shNames = korvotest::ChildNames(sh);
    ASSERT_EQ(shNames.size(), 27u);
    EXPECT_EQ(shNames[0], "sh[ 0]");
    EXPECT_EQ(shNames[9], "sh[ 9]");
    EXPECT_EQ(shNames[10], "sh[10]");
    EXPECT_EQ(shNames[26], "sh[26]");
    EXPECT_EQ(korvotest::ChildNames(element(ProbeChild(data, "m_ProbeSets"))),
              (std::vector<std::string>{"m_Hash", "m_Offset", "m_Size"}));

    // Stored by columns: element (row 1, column 0) is the second float.
    Matrix3x4f m;
    m.Get(1, 0) = 5.0f;
    m.Get(0, 3) = 7.0f;
    EXPECT_EQ(m.m_Data[1], 5.0f);
    EXPECT_EQ(m.m_Data[9], 7.0f);

    probes->GetData().m_Tetrahedralization.m_Tetrahedra[2].matrix.Get(2, 1) = 0.25f;
    ProbeSetIndex set;
    set.m_Hash = Hash128(0x1122334455667788ull, 42);
    set.m_Offset = 3;
    set.m_Size = 2;
    probes->GetData().m_ProbeSets.push_back(set);
    probes->GetData().m_NonTetrahedralizedProbeSetIndexMap.insert({SerializedHash128{Hash128(7, 8)}, 11});
    probes->SetName("Probes");
    for (const bool typeTrees : {true, false})
    {
        SerializedFileWriterOptions options;
        options.typeTrees = typeTrees;
        LightProbes* read = ProduceObject<LightProbes>();
        ASSERT_TRUE(ReadFile(WriteFile(*probes, options), *read));
        const LightProbes::LightProbeData& r = read->GetData();
        EXPECT_STREQ(read->GetName(), "Probes");
        ASSERT_EQ(r.GetNumCells(), 5);
        EXPECT_EQ(r.m_Tetrahedralization.m_Tetrahedra[2].indices[3], -2);
        EXPECT_EQ(r.m_Tetrahedralization.m_Tetrahedra[1].neighbors[0], 0);
        EXPECT_EQ(r.m_Tetrahedralization.m_Tetrahedra[2].matrix.Get(2, 1), 0.25f);
        EXPECT_EQ(r.m_Tetrahedralization.m_Tetrahedra[1].matrix.Get(1, 2), -0.5f);
        EXPECT_EQ(r.GetNumProbes(), 5);
        EXPECT_EQ(r.m_Positions[4], Vector3f(1, 1, 1));
        ASSERT_EQ(r.m_ProbeSets.size(), 1u);
        EXPECT_EQ(r.m_ProbeSets[0].m_Hash, set.m_Hash);
        EXPECT_EQ(r.m_ProbeSets[0].m_Offset, 3);
        ASSERT_EQ(r.m_NonTetrahedralizedProbeSetIndexMap.size(), 1u);
        EXPECT_EQ(r.m_NonTetrahedralizedProbeSetIndexMap[0].second, 11);
        ASSERT_EQ(read->GetBakedCoefficients().size(), 5u);
        EXPECT_EQ(read->GetBakedCoefficients()[3].sh[26], 40.0f);
        DestroySingleObject(read);
    }
}

TEST_F(LightProbesTest, TheWalkFindsTheCellHoldingThePosition)
{
    // Inside cell 0 with it as the hint: no move, weights >= 0 adding up to 1.
    const Walk inside = WalkFrom(0, Vector3f(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(inside.cell, 0);
    EXPECT_EQ(inside.steps, 0);
    EXPECT_GE(std::min(std::min(inside.weights.x, inside.weights.y), std::min(inside.weights.z, inside.weights.w)), 0.0f);
    EXPECT_NEAR(inside.weights.x + inside.weights.y + inside.weights.z + inside.weights.w, 1.0f, 1e-6f);
    EXPECT_EQ(inside.t, -99.0f) << "inner cells leave t alone";

    // On the shared face a weight of exactly 0 counts as inside: the first cell reached wins.
    const Vector3f face(0.25f, 0.25f, 0.5f);
    EXPECT_EQ(WalkFrom(0, face).cell, 0);
    EXPECT_EQ(WalkFrom(1, face).cell, 1);
    const Walk fromOuter = WalkFrom(2, face);
    EXPECT_EQ(fromOuter.cell, 0);
    EXPECT_EQ(fromOuter.steps, 1);

    // Far below the hull: the outer cell, three probes, fourth weight 0, t = -z.
    const Walk below = WalkFrom(0, Vector3f(0.2f, 0.2f, -5.0f));
    EXPECT_EQ(below.cell, 2);
    EXPECT_EQ(below.steps, 1);
    EXPECT_NEAR(below.weights.x, 0.6f, 1e-5f);
    EXPECT_NEAR(below.weights.y, 0.2f, 1e-5f);
    EXPECT_NEAR(below.weights.z, 0.2f, 1e-5f);
    EXPECT_EQ(below.weights.w, 0.0f);
    EXPECT_FLOAT_EQ(below.t, 5.0f);

    // Hints outside the cells start at cell 0.
    for (const int hint : {-1, 5, 1000})
    {
        const Walk w = WalkFrom(hint, Vector3f(0.1f, 0.2f, 0.3f));
        EXPECT_EQ(w.cell, 0) << hint;
        EXPECT_EQ(w.steps, 0) << hint;
    }

    // Cells 3 and 4 send the walk back and forth: it stops at the second visit of cell 3.
    const Walk pingPong = WalkFrom(3, Vector3f(5, 5, 5));
    EXPECT_EQ(pingPong.cell, 3);
    EXPECT_EQ(pingPong.steps, 2);
}

TEST_F(LightProbesTest, OuterCellsSolveTheirHullParameter)
{
    const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    const Vector3f* vertices[3] = {&positions[0], &positions[1], &positions[2]};
    dynamic_array<Vector3f> rays;
    rays.resize_initialized(3, Vector3f(0, 0, -1));
    const OuterCellCase cases[] = {
        {-1, -2.0f, 1.0f, -2.0f, 2.0f, false},     // (t - 2)(t² + 1): one real root
        {-1, -6.0f, 11.0f, -6.0f, 3.0f, false},    // roots 1, 2, 3: the largest
        {-1, -3.0f, 3.0f, -1.0f, 0.0f, true},      // (t - 1)³: the triple root divides by zero
        {-2, 1.0f, 0.0f, -4.0f, 2.0f, false},      // t² - 4
        {-2, 0.0f, 2.0f, -3.0f, 1.5f, false},      // linear: -c / b
        {-2, 0.000001f, 0.000001f, 5.0f, 0.0f, false}, // nothing to solve: not moved
        {-2, 1.0f, 0.0f, 4.0f, 0.0f, false},       // negative discriminant: not moved
    };
    for (const OuterCellCase& c : cases)
    {
        Tetrahedron cell;
        cell.indices[0] = 0, cell.indices[1] = 1, cell.indices[2] = 2, cell.indices[3] = c.kind;
        cell.matrix.Get(0, 3) = c.a;
        cell.matrix.Get(1, 3) = c.b;
        cell.matrix.Get(2, 3) = c.c;
        // At depth t below the triangle the hull probes have moved down to it.
        const Vector3f p(0.25f, 0.25f, -c.expectedT);
        Vector4f weights(9, 9, 9, 9);
        float t = -1.0f;
        GetBarycentricCoordinatesForOuterCell(vertices, rays, p, cell, weights, t);
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " a " << c.a << " b " << c.b << " c " << c.c);
        EXPECT_TRUE(std::isfinite(t));
        if (c.zeroWeights)
        {
            EXPECT_EQ(weights, Vector4f(0, 0, 0, 0));
            continue;
        }
        EXPECT_NEAR(t, c.expectedT, 1e-4f);
        EXPECT_NEAR(weights.x, 0.5f, 1e-4f);
        EXPECT_NEAR(weights.y, 0.25f, 1e-4f);
        EXPECT_NEAR(weights.z, 0.25f, 1e-4f);
        EXPECT_EQ(weights.w, 0.0f);
    }

    // On the inner side of the hull triangle: (0, 0, 0, -1), which sends the walk to neighbors[3].
    Tetrahedron cell;
    cell.indices[3] = -2;
    cell.indices[1] = 1, cell.indices[2] = 2;
    Vector4f weights;
    float t = 0.0f;
    GetBarycentricCoordinatesForOuterCell(vertices, rays, Vector3f(0.2f, 0.2f, 0.5f), cell, weights, t);
    EXPECT_EQ(weights, Vector4f(0, 0, 0, -1));
    EXPECT_LT(t, 0.0f);
    const Walk behind = WalkFrom(2, Vector3f(0.1f, 0.1f, 0.1f));
    EXPECT_EQ(behind.cell, 0);
    EXPECT_EQ(behind.steps, 1);
}

TEST_F(LightProbesTest, TriangleWeightsProjectAwayTheNormalsLargestAxis)
{
    const Vector3f unit[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    EXPECT_EQ(LightProbeUtils::BarycentricCoordinates3DTriangle(unit, Vector3f(0, 0, 7)), Vector3f(1, 0, 0));
    EXPECT_EQ(LightProbeUtils::BarycentricCoordinates3DTriangle(unit, Vector3f(0.5f, 0.5f, 0)), Vector3f(0, 0.5f, 0.5f));

    // Normal (1, 1, 0): x is dropped, so the point is measured in (y, z).
    const Vector3f tied[3] = {Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(1, -1, 0)};
    EXPECT_EQ(LightProbeUtils::BarycentricCoordinates3DTriangle(tied, Vector3f(1, 0, 0.5f)), Vector3f(0.5f, 0.5f, 0));

    // A degenerate triangle (zero normal) weighs nothing instead of dividing by zero.
    const Vector3f line[3] = {Vector3f(0, 0, 0), Vector3f(1, 1, 1), Vector3f(2, 2, 2)};
    const Vector3f point[3] = {Vector3f(3, 3, 3), Vector3f(3, 3, 3), Vector3f(3, 3, 3)};
    EXPECT_EQ(LightProbeUtils::BarycentricCoordinates3DTriangle(line, Vector3f(1, 0, 0)), Vector3f(0, 0, 0));
    EXPECT_EQ(LightProbeUtils::BarycentricCoordinates3DTriangle(point, Vector3f(3, 3, 3)), Vector3f(0, 0, 0));
}

TEST_F(LightProbesTest, TheBlendAddsBakedAndWeightedRealtimeLighting)
{
    int cell = 0;
    Vector4f weights;
    float t = 0.0f;
    SphericalHarmonicsL2 out;
    out.sh[5] = 123.0f; // cleared first
    const Vector3f p(0.1f, 0.2f, 0.3f);
    probes->GetInterpolatedLightProbe(p, 1.0f, cell, weights, t, out);
    EXPECT_EQ(cell, 0);
    EXPECT_EQ(out.sh[5], 0.0f);
    const float expected0 = weights.x * 1 + weights.y * 2 + weights.z * 3 + weights.w * 4;
    EXPECT_NEAR(out.sh[0], expected0, 1e-5f);
    EXPECT_NEAR(out.sh[26], 10.0f * expected0, 1e-4f);

    // Realtime coefficients attach only at the exact length; weight 0 equals none.
    dynamic_array<SphericalHarmonicsL2> realtime;
    realtime.resize_initialized(5);
    for (SphericalHarmonicsL2& sh : realtime)
        sh.sh[0] = 100.0f;
    dynamic_array<SphericalHarmonicsL2> shortArray;
    shortArray.resize_initialized(4);
    probes->SetRealtimeCoefficients(&shortArray);
    EXPECT_EQ(probes->GetRealtimeCoefficients(), nullptr);
    probes->SetRealtimeCoefficients(&realtime);
    EXPECT_EQ(probes->GetRealtimeCoefficients(), &realtime);
    probes->SetRealtimeCoefficients(&shortArray);
    EXPECT_EQ(probes->GetRealtimeCoefficients(), &realtime) << "a refused array keeps the previous one";

    SphericalHarmonicsL2 weightZero, weightHalf;
    probes->GetInterpolatedLightProbe(p, 0.0f, cell, weights, t, weightZero);
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ(weightZero.sh[i], out.sh[i]) << i;
    probes->GetInterpolatedLightProbe(p, 0.5f, cell, weights, t, weightHalf);
    EXPECT_NEAR(weightHalf.sh[0], expected0 + 50.0f, 1e-4f);

    // One probe: index = count is past both arrays: zero, and still true.
    SphericalHarmonicsL2 one;
    one.sh[3] = 9.0f;
    EXPECT_TRUE(probes->GetCombinedProbe(5, 1.0f, one));
    for (float v : one.sh)
        EXPECT_EQ(v, 0.0f);
    EXPECT_TRUE(probes->GetCombinedProbe(2, 0.5f, one));
    EXPECT_EQ(one.sh[0], 3.0f + 50.0f);
    probes->SetRealtimeCoefficients(nullptr);
    EXPECT_EQ(probes->GetRealtimeCoefficients(), nullptr);

    // No cells: cell -1, zero weights and lighting.
    LightProbes* empty = ProduceObject<LightProbes>();
    cell = 3;
    empty->GetInterpolatedLightProbe(p, 1.0f, cell, weights, t, out);
    EXPECT_EQ(cell, -1);
    EXPECT_EQ(weights, Vector4f(0, 0, 0, 0));
    EXPECT_EQ(out.sh[0], 0.0f);
    DestroySingleObject(empty);
}

TEST_F(LightProbesTest, PendingProbeSetsAreFoundByHash)
{
    auto set = [](uint64_t first, uint64_t second, int offset) {
        ProbeSetIndex s;
        s.m_Hash = Hash128(first, second);
        s.m_Offset = offset;
        s.m_Size = 1;
        return s;
    };
    probes->GetData().m_ProbeSets = {set(9, 0, 4), set(1, 5, 2), set(1, 2, 0), set(0xFFFFFFFFFFFFFFFFull, 0, 3)};
    EXPECT_TRUE(probes->GetPendingProbeSets().empty()) << "filled by the scene load only";
    probes->ApplyFromSceneLoad();
    const ProbeSetIndexMap& map = probes->GetPendingProbeSets();
    ASSERT_EQ(map.size(), 4u);
    EXPECT_EQ(map[0].first, Hash128(1, 2));
    EXPECT_EQ(map[3].first, Hash128(0xFFFFFFFFFFFFFFFFull, 0)) << "unsigned order of the first word";
    EXPECT_EQ(LightProbes::GetPendingCoefficientsOffset(map, Hash128(1, 5)), 2);
    EXPECT_EQ(LightProbes::GetPendingCoefficientsOffset(map, Hash128(9, 0)), 4);
    EXPECT_EQ(LightProbes::GetPendingCoefficientsOffset(map, Hash128(1, 3)), -1);
    EXPECT_EQ(LightProbes::GetPendingCoefficientsOffset(ProbeSetIndexMap(), Hash128(1, 2)), -1);
}

// A map stored out of order (or with a repeated key) reads back sorted, so every key is found; a
// repeated key keeps its first value, as a map does.
TEST_F(LightProbesTest, AMapStoredOutOfOrderReadsBackSearchable)
{
    vector_map<SerializedHash128, int32_t>& stored = probes->GetData().m_NonTetrahedralizedProbeSetIndexMap;
    const uint64_t keys[] = {9, 4, 7, 1, 4};
    for (int i = 0; i < 5; ++i)
        stored.push_unsorted({SerializedHash128{Hash128(keys[i], 0)}, int32_t(i)});
    for (const bool typeTrees : {true, false})
    {
        SerializedFileWriterOptions options;
        options.typeTrees = typeTrees;
        LightProbes* read = ProduceObject<LightProbes>();
        ASSERT_TRUE(ReadFile(WriteFile(*probes, options), *read));
        const vector_map<SerializedHash128, int32_t>& map = read->GetData().m_NonTetrahedralizedProbeSetIndexMap;
        ASSERT_EQ(map.size(), 4u);
        for (int i = 0; i < 4; ++i)
        {
            const auto it = map.find(SerializedHash128{Hash128(keys[i], 0)});
            ASSERT_NE(it, map.end()) << keys[i];
            EXPECT_EQ(it->second, i);
        }
        DestroySingleObject(read);
    }
}

TEST_F(LightProbesTest, IndicesOutOfRangeAreRefusedAtLoadAndStopTheWalk)
{
    auto& cells = probes->GetData().m_Tetrahedralization.m_Tetrahedra;
    EXPECT_EQ(probes->GetData().CountInvalidCells(), 0);

    // Unchecked data: the walk stops with cell -1 and zero lighting at the bad index.
    cells[0].neighbors[3] = 77; // where the walk leaves cell 0 for a point below the hull
    const Walk badNeighbour = WalkFrom(0, Vector3f(0.2f, 0.2f, -5.0f));
    EXPECT_EQ(badNeighbour.cell, -1);
    EXPECT_EQ(badNeighbour.weights, Vector4f(0, 0, 0, 0));
    cells[0].neighbors[3] = 2;
    cells[1].indices[0] = 5;
    const Walk badProbe = WalkFrom(1, Vector3f(0.9f, 0.9f, 0.9f));
    EXPECT_EQ(badProbe.cell, -1);
    int cell = 1;
    Vector4f weights;
    float t = 0.0f;
    SphericalHarmonicsL2 out;
    probes->GetInterpolatedLightProbe(Vector3f(0.9f, 0.9f, 0.9f), 1.0f, cell, weights, t, out);
    EXPECT_EQ(out.sh[0], 0.0f);

    // An outer cell's hull probe without a hull ray weighs nothing.
    cells[1].indices[0] = 4;
    probes->GetData().m_Tetrahedralization.m_HullRays.resize_uninitialized(1);
    const Walk noRay = WalkFrom(2, Vector3f(0.2f, 0.2f, -5.0f));
    EXPECT_EQ(noRay.cell, 2);
    EXPECT_EQ(noRay.weights, Vector4f(0, 0, 0, 0));

    // After load the asset is checked once: one line, and no cells left to read.
    EXPECT_EQ(probes->GetData().CountInvalidCells(), 1);
    cells[4].neighbors[2] = -1;
    EXPECT_EQ(probes->GetData().CountInvalidCells(), 2);
    {
        ConsoleCapture console;
        probes->AwakeFromLoad(kDefaultAwakeFromLoad);
        ASSERT_EQ(console.Lines().size(), 1u);
        EXPECT_TRUE(console.Contains("2 of 5 cells")) << console.Text();
    }
    EXPECT_EQ(probes->GetData().GetNumCells(), 0);
    cell = 0;
    probes->GetInterpolatedLightProbe(Vector3f(0.1f, 0.1f, 0.1f), 1.0f, cell, weights, t, out);
    EXPECT_EQ(cell, -1);
    EXPECT_EQ(out.sh[0], 0.0f);
}

TEST_F(LightProbesTest, AValidAssetLoadsSilently)
{
    ConsoleCapture console;
    probes->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(console.Lines().empty());
    EXPECT_EQ(probes->GetData().GetNumCells(), 5);

    cameratest::UseLightProbes(probes);
    EXPECT_EQ(GetLightProbes(), probes);
    cameratest::UseLightProbes(nullptr);
    EXPECT_EQ(GetLightProbes(), nullptr);
}
} // namespace
