// Mutated light probe assets through the reader (either byte order, exact or tolerant against the
// class's own type tree), with or without the check after load, then lighting queried at positions
// with cell hints and realtime weights the input picks, with and without realtime coefficients.
// Checked: no crash or out-of-range read; the walk ends in a cell of the asset or in -1, within as
// many moves as there are cells, with finite weights; the blend is finite whenever the coefficients
// and weights are of a size whose products stay finite; single probes and pending sets answer.
//
// Input: byte 0 picks the reader (bits 0-1), the check after load (bit 2) and realtime
// coefficients (bit 3); byte 1 the number of queries (at most 32), each 14 bytes (three 16-bit
// coordinates in 1/64 units, a 32-bit hint, a weight byte, a probe byte, two unused bytes);
// the rest is the stored asset.

#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "tests/Runtime/Camera/CameraTestWorld.h"
#include "tests/Shared/FuzzInput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
void Require(bool condition, const char* what)
{
    if (!condition)
    {
        std::fprintf(stderr, "LightProbesReadFuzzer: %s\n", what);
        std::abort();
    }
}

const TypeTree& ProbesTree()
{
    static TypeTree* s_Tree = [] {
        TypeTree* tree = new TypeTree();
        LightProbes* shape = ProduceObject<LightProbes>();
        ProxyTransfer proxy(*tree, 0, shape, int(sizeof(LightProbes)));
        shape->VirtualRedirectTransfer(proxy);
        DestroySingleObject(shape);
        return tree;
    }();
    return *s_Tree;
}

void ReadProbes(LightProbes& probes, const dynamic_array<uint8_t>& bytes, int reader)
{
    MemoryCacheReader cacher(bytes);
    if (reader >= 2)
    {
        SafeBinaryRead safe;
        safe.Init(ProbesTree().Root(), 0, bytes.size(), reader == 3 ? kSwapByteOrderTransfer : 0)
            .InitRead(cacher, 0, bytes.size());
        probes.VirtualRedirectTransfer(safe);
        safe.GetCachedReader().End();
        return;
    }
    if (reader == 1)
    {
        StreamedBinaryRead<true> streamed;
        streamed.GetCachedReader().InitRead(cacher, 0, bytes.size());
        probes.VirtualRedirectTransfer(streamed);
        streamed.GetCachedReader().End();
        return;
    }
    StreamedBinaryRead<false> streamed;
    streamed.GetCachedReader().InitRead(cacher, 0, bytes.size());
    probes.VirtualRedirectTransfer(streamed);
    streamed.GetCachedReader().End();
}

float LargestMagnitude(const dynamic_array<SphericalHarmonicsL2>& coefficients)
{
    float largest = 0.0f;
    for (const SphericalHarmonicsL2& sh : coefficients)
        for (float v : sh.sh)
            largest = std::isfinite(v) ? std::max(largest, std::fabs(v)) : INFINITY;
    return largest;
}

bool IsFiniteSH(const SphericalHarmonicsL2& sh)
{
    for (float v : sh.sh)
        if (!std::isfinite(v))
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool s_Started = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        cameratest::StartCameraTestWorldOnce();
        return true;
    }();
    (void)s_Started;
    if (size < 2)
        return 0;
    korvotest::FuzzInput in{data, size};
    const uint8_t mode = in.Take<uint8_t>();
    const int queries = std::min<int>(in.Take<uint8_t>(), 32);
    struct Query
    {
        int16_t x, y, z;
        int32_t hint;
        uint8_t weight, probe;
    } query[32];
    for (int q = 0; q < queries; ++q)
    {
        query[q].x = in.Take<int16_t>();
        query[q].y = in.Take<int16_t>();
        query[q].z = in.Take<int16_t>();
        query[q].hint = in.Take<int32_t>();
        query[q].weight = in.Take<uint8_t>();
        query[q].probe = in.Take<uint8_t>();
        in.Take<uint16_t>();
    }
    static dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(in.data, in.data + in.size);

    LightProbes* probes = ProduceObject<LightProbes>();
    ReadProbes(*probes, bytes, mode & 3);
    if (mode & 4)
        probes->AwakeFromLoad(kDefaultAwakeFromLoad);
    const LightProbes::LightProbeData& d = probes->GetData();
    if (mode & 4)
        Require(d.CountInvalidCells() == 0, "a checked asset keeps a bad cell");

    dynamic_array<SphericalHarmonicsL2> realtime(kMemTempAlloc);
    if (mode & 8)
    {
        realtime.resize_initialized(size_t(d.GetNumProbes()));
        for (size_t i = 0; i < realtime.size(); ++i)
            realtime[i].sh[i % 27] = 0.5f;
        probes->SetRealtimeCoefficients(&realtime);
        Require(probes->GetRealtimeCoefficients() == &realtime, "realtime coefficients of the right size refused");
    }
    const float largest = std::max(LargestMagnitude(probes->GetBakedCoefficients()), 0.5f);

    const int cells = d.GetNumCells();
    for (int q = 0; q < queries; ++q)
    {
        const Vector3f position(query[q].x / 64.0f, query[q].y / 64.0f, query[q].z / 64.0f);
        const float weight = query[q].weight / 255.0f;
        int cell = query[q].hint;
        Vector4f weights;
        float t = 0.0f;
        int steps = -1;
        d.GetLightProbeInterpolationWeights(position, cell, weights, t, steps);
        if (cells == 0)
            Require(steps == 0, "moves without cells");
        else
        {
            Require(cell >= -1 && cell < cells, "walk ended outside the cells");
            Require(steps >= 0 && steps <= cells, "walk made more moves than there are cells");
            Require(std::isfinite(weights.x) && std::isfinite(weights.y) && std::isfinite(weights.z) &&
                        std::isfinite(weights.w),
                    "weights not finite");
        }

        cell = query[q].hint;
        SphericalHarmonicsL2 out;
        probes->GetInterpolatedLightProbe(position, weight, cell, weights, t, out);
        Require(cell >= -1 && cell < std::max(cells, 1), "blend cell outside the cells");
        const float weightSum = std::fabs(weights.x) + std::fabs(weights.y) + std::fabs(weights.z) + std::fabs(weights.w);
        if (std::isfinite(largest) && weightSum < 1e6f && largest < 1e30f)
            Require(IsFiniteSH(out), "blend not finite");

        SphericalHarmonicsL2 one;
        const unsigned index = query[q].probe % unsigned(d.GetNumProbes() + 2);
        Require(probes->GetCombinedProbe(index, weight, one), "a probe did not answer");
        if (std::isfinite(largest) && largest < 1e30f)
            Require(IsFiniteSH(one), "probe not finite");
    }

    probes->ApplyFromSceneLoad();
    for (const ProbeSetIndex& set : d.m_ProbeSets)
    {
        const int offset = LightProbes::GetPendingCoefficientsOffset(probes->GetPendingProbeSets(), set.m_Hash);
        bool named = false;
        for (const ProbeSetIndex& other : d.m_ProbeSets)
            named = named || (other.m_Hash == set.m_Hash && other.m_Offset == offset);
        Require(named, "pending offset of another set");
    }
    probes->SetRealtimeCoefficients(nullptr);
    DestroySingleObject(probes);
    return 0;
}
