// Light probe interpolation and per-object light culling.
//
// "ProbeInterpolation/warm": 1000 objects drift a little each frame through a 10 x 10 x 10 grid of
// probe cubes (6000 tetrahedra), each walk starting from the object's cell of the frame before;
// "ProbeInterpolation/cold" looks up the same positions with a hint of -1 (from cell 0).
// "interpolations_per_ms" is the throughput; warm over cold is the hint's gain.
//
// "PerObjectLights": 10000 nodes x 16 local lights culled per object on the jobs (0 and 3 workers,
// real time); "pairs_per_ms" counts node-light pairs, and "ratio_to_bare_loop" is that throughput
// over a bare single-threaded loop of the sphere against the world box over the same pairs,
// measured in the same run.

#include "Runtime/Camera/Culling/PerObjectLightCulling.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Jobs/Jobs.h"
#include "tests/Runtime/Camera/CameraTestWorld.h"
#include "tests/Runtime/Camera/LightRig.h"
#include "tests/Runtime/Camera/PerObjectLightScene.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <vector>

namespace forwardbench
{
uint32_t s_Seed = 11;
float Next()
{
    s_Seed = s_Seed * 1664525u + 1013904223u;
    return float(s_Seed >> 8) / float(1u << 24);
}

// The inverse of the 3x3 matrix of columns a, b, c, as rows.
void InvertColumns(const Vector3f& a, const Vector3f& b, const Vector3f& c, Matrix3x4f& out)
{
    const Vector3f r0 = Cross(b, c), r1 = Cross(c, a), r2 = Cross(a, b);
    const float det = Dot(a, r0);
    const Vector3f rows[3] = {r0 / det, r1 / det, r2 / det};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            out.Get(r, k) = rows[r][k];
}

// A grid of n x n x n cubes of probes, each cube cut into the six tetrahedra around its diagonal;
// faces on the grid's hull name their own cell.
LightProbes* MakeProbeGrid(int n)
{
    LightProbes* probes = ProduceObject<LightProbes>();
    LightProbes::LightProbeData& d = probes->GetData();
    const int p = n + 1;
    auto id = [p](int x, int y, int z) { return (z * p + y) * p + x; };
    for (int z = 0; z < p; ++z)
        for (int y = 0; y < p; ++y)
            for (int x = 0; x < p; ++x)
                d.m_Positions.push_back(Vector3f(float(x), float(y), float(z)));
    probes->GetBakedCoefficients().resize_initialized(d.m_Positions.size());
    for (size_t i = 0; i < d.m_Positions.size(); ++i)
        probes->GetBakedCoefficients()[i].sh[0] = float(i % 7);

    const int axes[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    std::map<std::vector<int>, std::pair<int, int>> faces; // sorted face -> (cell, vertex opposite)
    auto& cells = d.m_Tetrahedralization.m_Tetrahedra;
    for (int z = 0; z < n; ++z)
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                for (const auto& order : axes)
                {
                    int c[3] = {x, y, z};
                    Tetrahedron t;
                    t.indices[0] = id(c[0], c[1], c[2]);
                    for (int k = 0; k < 3; ++k)
                    {
                        ++c[order[k]];
                        t.indices[k + 1] = id(c[0], c[1], c[2]);
                    }
                    const Vector3f& v3 = d.m_Positions[size_t(t.indices[3])];
                    InvertColumns(d.m_Positions[size_t(t.indices[0])] - v3, d.m_Positions[size_t(t.indices[1])] - v3,
                                  d.m_Positions[size_t(t.indices[2])] - v3, t.matrix);
                    const int self = int(cells.size());
                    for (int k = 0; k < 4; ++k)
                    {
                        t.neighbors[k] = self;
                        std::vector<int> face;
                        for (int j = 0; j < 4; ++j)
                            if (j != k)
                                face.push_back(t.indices[j]);
                        std::sort(face.begin(), face.end());
                        auto found = faces.find(face);
                        if (found == faces.end())
                            faces[face] = {self, k};
                        else
                        {
                            t.neighbors[k] = found->second.first;
                            cells[size_t(found->second.first)].neighbors[found->second.second] = self;
                        }
                    }
                    cells.push_back(t);
                }
    return probes;
}

struct ProbeWorld
{
    ProbeWorld()
    {
        cameratest::StartCameraTestWorldOnce();
        probes = MakeProbeGrid(10);
        for (int i = 0; i < kObjects; ++i)
        {
            positions.push_back(Vector3f(0.5f + Next() * 9.0f, 0.5f + Next() * 9.0f, 0.5f + Next() * 9.0f));
            velocities.push_back(Vector3f(Next() - 0.5f, Next() - 0.5f, Next() - 0.5f) * 0.05f);
        }
        hints.assign(kObjects, -1);
    }
    static const int kObjects = 1000;
    LightProbes* probes = nullptr;
    std::vector<Vector3f> positions, velocities;
    std::vector<int> hints;
};

ProbeWorld& TheProbeWorld()
{
    static ProbeWorld s_World;
    return s_World;
}

void ProbeInterpolation(benchmark::State& state)
{
    ProbeWorld& world = TheProbeWorld();
    const bool warm = state.range(0) != 0;
    int64_t count = 0;
    float sum = 0.0f;
    for (auto _ : state)
    {
        for (int i = 0; i < ProbeWorld::kObjects; ++i)
        {
            Vector3f& p = world.positions[size_t(i)];
            Vector3f& v = world.velocities[size_t(i)];
            p += v;
            for (int a = 0; a < 3; ++a)
                if (p[a] < 0.2f || p[a] > 9.8f)
                    v[a] = -v[a];
            int cell = warm ? world.hints[size_t(i)] : -1;
            Vector4f weights;
            float t = 0.0f;
            SphericalHarmonicsL2 out;
            world.probes->GetInterpolatedLightProbe(p, 1.0f, cell, weights, t, out);
            world.hints[size_t(i)] = cell;
            sum += out.sh[0];
        }
        count += ProbeWorld::kObjects;
    }
    benchmark::DoNotOptimize(sum);
    state.counters["interpolations_per_ms"] = benchmark::Counter(double(count) / 1000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(ProbeInterpolation)->ArgName("warm")->Arg(1)->Arg(0);

struct NodeWorld
{
    NodeWorld()
    {
        cameratest::StartCameraTestWorldOnce();
        for (int i = 0; i < kNodes; ++i)
            scene.Add(AABB(Vector3f(Next() * 200.0f, Next() * 20.0f, Next() * 200.0f), Vector3f(0.5f, 0.5f, 0.5f)));
        for (int l = 0; l < kLights; ++l)
        {
            lightrig::LightDesc desc;
            desc.type = l % 4 == 0 ? kLightSpot : kLightPoint;
            desc.position = Vector3f(Next() * 200.0f, Next() * 20.0f, Next() * 200.0f);
            desc.forward = Vector3f(Next() - 0.5f, -1.0f, Next() - 0.5f);
            desc.range = 10.0f + Next() * 30.0f;
            desc.spotAngle = 30.0f + Next() * 60.0f;
            lightrig::AddActiveLight(lights, desc);
        }
    }
    static const int kNodes = 10000;
    static const int kLights = 16;
    perobjecttest::PerObjectScene scene;
    ActiveLights lights;
};

NodeWorld& TheNodeWorld()
{
    static NodeWorld s_World;
    return s_World;
}

// Seconds per pass of the bare loop over every node-light pair, and the pairs that touch.
double BareSphereBoxSeconds(const NodeWorld& world, int& touching)
{
    const int passes = 20;
    const auto start = std::chrono::steady_clock::now();
    for (int p = 0; p < passes; ++p)
    {
        touching = 0;
        for (const VisibleNode& node : world.scene.nodes)
            for (const ActiveLight& light : world.lights.lights)
                touching += IntersectAABBSphere(node.transformInfo.worldAABB, Sphere(light.position, light.range)) ? 1 : 0;
        benchmark::DoNotOptimize(touching);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / passes;
}

void PerObjectLights(benchmark::State& state)
{
    NodeWorld& world = TheNodeWorld();
    CreateJobQueue("Korvo Job System", "Worker Thread", int(state.range(0)));
    int touching = 0;
    const double bare = BareSphereBoxSeconds(world, touching);
    dynamic_array<CulledLight> out(kMemTempJobAlloc);
    dynamic_array<uint32_t> offsets(kMemTempJobAlloc);
    int64_t pairs = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        out.resize_uninitialized(0);
        offsets.resize_uninitialized(0);
        JobFence fence;
        CullAllPerObjectLights(fence, 1, world.scene.nodes, world.lights, out, offsets);
        CompleteFenceInternal(fence);
        pairs += int64_t(NodeWorld::kNodes) * NodeWorld::kLights;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    DestroyJobQueue();
    const double perPass = seconds / double(state.iterations());
    state.counters["pairs_per_ms"] = benchmark::Counter(double(pairs) / 1000.0, benchmark::Counter::kIsRate);
    state.counters["ratio_to_bare_loop"] = bare / perPass;
    state.counters["lights_listed"] = double(out.size());
    state.counters["bare_touching"] = double(touching);
}
BENCHMARK(PerObjectLights)->ArgName("workers")->Arg(0)->Arg(3)->UseRealTime()->Unit(benchmark::kMillisecond);
} // namespace forwardbench
