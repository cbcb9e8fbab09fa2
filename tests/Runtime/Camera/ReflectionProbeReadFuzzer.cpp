// Mutated stored reflection probes through the reader (exact in either byte order, or tolerant
// against the class's own tree at the stored version the input picks), then the consistency check,
// registration with the probe manager and a renderer sampled against it with each usage. Checked:
// no crash or undefined behaviour, the repaired values keep their invariants, and the blend of
// every sample is a number.

#include "Runtime/Logging/LogAssert.h"
#include "tests/Runtime/Camera/ReflectionProbeWorld.h"
#include "tests/Shared/FuzzInput.h"
#include "tests/Shared/StoredObjectRead.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
void CheckProbe(bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static probetest::ProbeWorld s_World = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        return probetest::StartProbeWorld();
    }();
    (void)s_World;
    if (size > (1u << 16))
        return 0;
    korvotest::FuzzInput in{bytes, size};
    const uint8_t mode = in.Take<uint8_t>();
    const float x = in.Take<float>(), y = in.Take<float>(), z = in.Take<float>();
    dynamic_array<uint8_t> stored(kMemTempAlloc);
    stored.resize_uninitialized(in.size);
    if (in.size != 0)
        std::memcpy(stored.data(), in.data, in.size);

    ReflectionProbe* probe = probetest::MakeProbe(Vector3f(0, 0, 0), Vector3f(10, 10, 10), ReflectionProbe::kModeBaked, false);
    korvotest::ReadStoredObject(*probe, stored, (mode & 2) != 0, (mode & 1) != 0, kTransferSkipHierarchyLinks);
    probe->CheckConsistency();
    CheckProbe(probe->m_Resolution >= 2 && probe->m_UpdateFrequency >= 0);
    CheckProbe(probe->m_NearClip >= 0.01f || std::isnan(probe->m_NearClip));
    CheckProbe(!(probe->m_IntensityMultiplier < 0.0f) && !(probe->m_BlendDistance < 0.0f));
    probe->AwakeFromLoad(kDefaultAwakeFromLoad);
    probe->GetGameObject().Activate();

    ReflectionProbes& manager = GetReflectionProbes();
    manager.UpdateSampleData();
    const AABB bounds(Vector3f(x, y, z), Vector3f(1, 1, 1));
    for (int usage = 0; usage < 4; ++usage)
    {
        ReflectionSample sample;
        manager.GetSample(bounds, PPtr<Transform>((mode & 4) != 0 ? &probetest::TransformOfProbe(*probe) : nullptr),
                          ReflectionProbeUsage(usage), sample);
        CheckProbe(!std::isnan(sample.blend));
    }
    if ((mode & 8) != 0 && probe->m_Resolution <= 256)
        manager.Update();
    probetest::DestroyProbe(probe);
    manager.CleanupRendererPool(true);
    return 0;
}
