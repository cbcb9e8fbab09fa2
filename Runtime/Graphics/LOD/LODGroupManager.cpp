#include "Runtime/Graphics/LOD/LODGroupManager.h"

#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/UniqueIDGenerator.h"

#include <bit>
#include <cstdint>
#include <cmath>

namespace
{
// Two culls of one camera closer than this share one computation.
const double kLODRecomputeInterval = 0.001;

// The pool every manager takes its ID from, with the number of IDs in use.
struct LODManagerIDPool
{
    UniqueIDGenerator ids{kMemRenderer};
    int live = 0;
};

LODManagerIDPool* s_LODManagerIDPool = nullptr;
LODGroupManager* s_LODGroupManager = nullptr;
LODGroupIndexChangeFunc s_LODGroupIndexChange = nullptr;

LODManagerIDPool& LODManagerIDs()
{
    if (s_LODManagerIDPool == nullptr)
        s_LODManagerIDPool = new LODManagerIDPool();
    return *s_LODManagerIDPool;
}

void InitializeLODGroupManagerCallback(void*) { InitializeLODGroupManager(); }
void CleanupLODGroupManagerCallback(void*) { CleanupLODGroupManager(); }
RegisterRuntimeInitializeAndCleanup s_LODGroupManagerRegistrar(&InitializeLODGroupManagerCallback,
                                                                &CleanupLODGroupManagerCallback, 0);

bool IsAnimatedFadeCode(float code)
{
    const uint32_t bits = FloatBits(code);
    return bits == kLODFadeCodeAnimatedFirst || bits == kLODFadeCodeAnimatedLater;
}

// The animated cross-fade towards LOD bit `b`; false when the case is not an animated one.
bool CalculateAnimatedCrossFade(float code, uint32_t b, float step, uint8_t& mask, float& fade)
{
    if (step <= 0.0f)
        return false;
    const uint8_t finer = uint8_t(b >> 1);
    const uint8_t self = uint8_t(b);
    const uint8_t coarser = uint8_t(b << 1);
    if ((FloatBits(code) & 2u) != 0)
    {
        // Coming from the finer LOD: the finer one fades out.
        if (mask == finer)
        {
            mask = uint8_t(self | finer);
            fade = 1.0f;
            return true;
        }
        if (mask == uint8_t(self | finer))
        {
            fade -= step;
            if (fade <= 0.0f)
            {
                mask = self;
                fade = 0.0f;
            }
            return true;
        }
    }
    // Coming from the coarser LOD: this one fades in.
    if (mask == coarser)
    {
        mask = uint8_t(coarser | self);
        fade = 0.0f;
        return true;
    }
    if (mask == uint8_t(coarser | self))
    {
        fade += step;
        if (fade >= 1.0f)
        {
            mask = self;
            fade = 0.0f;
        }
        return true;
    }
    return false;
}

// A fade handed to culling is a number: anything else (a degenerate record) does not fade.
float DefinedLODFade(float fade) { return std::isfinite(fade) ? fade : kLODFadeDisabled; }
} // namespace

// [SECTION] Global manager

void InitializeLODGroupManager()
{
    if (s_LODGroupManager == nullptr)
        s_LODGroupManager = new LODGroupManager();
}

void CleanupLODGroupManager()
{
    delete s_LODGroupManager;
    s_LODGroupManager = nullptr;
    if (s_LODManagerIDPool != nullptr && s_LODManagerIDPool->live == 0)
    {
        delete s_LODManagerIDPool;
        s_LODManagerIDPool = nullptr;
    }
}

void SetLODGroupIndexChangeFunc(LODGroupIndexChangeFunc func) { s_LODGroupIndexChange = func; }

LODGroupManager& GetLODGroupManager() { return *s_LODGroupManager; }
LODGroupManager* GetLODGroupManagerPtr() { return s_LODGroupManager; }
int GetLiveLODGroupManagerCount() { return s_LODManagerIDPool != nullptr ? s_LODManagerIDPool->live : 0; }

void LODGroupManager::CollectAllLODGroupManagers(const Camera*, dynamic_array<LODGroupManager*>& managers, bool)
{
    // Other managers belong to the terrain module, which this player does not build.
    managers.resize_initialized(size_t(GetLiveLODGroupManagerCount()), nullptr);
    if (!managers.empty())
        managers[0] = s_LODGroupManager;
}

// [SECTION] Construction

LODGroupManager::LODGroupManager() : m_SelectionData(kMemRenderer), m_CameraLODData(kMemCulling)
{
    LODManagerIDPool& pool = LODManagerIDs();
    m_ManagerID = int(pool.ids.CreatePureIndex()) - 1;
    ++pool.live;
    m_SelectionData.push_back(LODSelectionData());
}

LODGroupManager::~LODGroupManager()
{
    for (CameraLODData* data : m_CameraLODData)
        delete data;
    m_CameraLODData.clear();
    if (s_LODManagerIDPool != nullptr)
    {
        s_LODManagerIDPool->ids.DestroyPureIndex(uint32_t(m_ManagerID + 1));
        --s_LODManagerIDPool->live;
    }
}

// [SECTION] Records

void LODGroupManager::RemoveLODGroup(int slot)
{
    const int last = int(m_SelectionData.size()) - 1;
    if (slot < 1 || slot > last)
        return;
    if (slot != last)
    {
        LODGroup* moved = m_SelectionData[size_t(last)].lodGroup;
        if (moved != nullptr && s_LODGroupIndexChange != nullptr)
            s_LODGroupIndexChange(*moved, slot);
        m_SelectionData[size_t(slot)] = m_SelectionData[size_t(last)];
    }
    m_SelectionData.pop_back();
    for (CameraLODData* data : m_CameraLODData)
        data->RemoveAtIndex(slot);
}

void LODGroupManager::SetWorldReferencePoint(int slot, const Vector3f& worldReferencePoint)
{
    if (slot >= 1 && slot < int(m_SelectionData.size()))
        m_SelectionData[size_t(slot)].worldReferencePoint = worldReferencePoint;
}

void LODGroupManager::SetForceLODMask(int slot, int32_t mask)
{
    if (slot >= 1 && slot < int(m_SelectionData.size()))
        m_SelectionData[size_t(slot)].forceLODMask = mask;
}

// [SECTION] Per camera

CameraLODData* LODGroupManager::FindCameraLODData(const Camera* camera) const
{
    for (CameraLODData* data : m_CameraLODData)
        if (data->GetCamera() == camera)
            return data;
    return nullptr;
}

LODDataArray LODGroupManager::CalculateLODDataArray(const CullingParameters& parameters, const Camera* camera,
                                                    float deltaTime)
{
    CameraLODData* data = FindCameraLODData(camera);
    if (data == nullptr)
    {
        data = new CameraLODData(camera, int(m_SelectionData.size()));
        m_CameraLODData.push_back(data);
    }
    LODDataArray result;
    result.masks = data->GetMasks();
    result.fades = data->GetFades();
    result.count = data->GetCount();
    const double now = GetTimeSinceStartup();
    if (now - data->GetLastTime() > kLODRecomputeInterval)
    {
        CalculateLODMasks(parameters, deltaTime, result.masks, result.fades);
        data->SetLastTime(now);
    }
    return result;
}

void LODGroupManager::GarbageCollectCameraLODData()
{
    const double now = GetTimeSinceStartup();
    for (size_t i = 0; i < m_CameraLODData.size();)
    {
        if (now - m_CameraLODData[i]->GetLastTime() > double(m_FadeDuration))
        {
            delete m_CameraLODData[i];
            m_CameraLODData[i] = m_CameraLODData[m_CameraLODData.size() - 1];
            m_CameraLODData.pop_back();
        }
        else
            ++i;
    }
}

void LODGroupManager::DestroyCameraLODData(const Camera* camera)
{
    for (size_t i = 0; i < m_CameraLODData.size(); ++i)
        if (m_CameraLODData[i]->GetCamera() == camera)
        {
            delete m_CameraLODData[i];
            m_CameraLODData[i] = m_CameraLODData[m_CameraLODData.size() - 1];
            m_CameraLODData.pop_back();
            return;
        }
}

// [SECTION] Selection

void LODGroupManager::CalculateLODMasks(const CullingParameters& parameters, float deltaTime, uint8_t* masks,
                                        float* fades) const
{
    float scale;
    if (parameters.isOrthographic)
        scale = 2.0f * parameters.orthoSize;
    else
        scale = 2.0f * std::tan(parameters.lodFieldOfView / 360.0f * 2.0f * kPI * 0.5f);
    scale /= m_LODBias;

    fades[0] = kLODFadeDisabled;
    const int start = m_MaximumLODLevel > 0 ? m_MaximumLODLevel : 0;
    const uint32_t firstBit = start > 7 ? 0x80u : 1u << start;
    const float step = deltaTime / m_FadeDuration;
    const size_t count = m_SelectionData.size();
    for (size_t slot = 1; slot < count; ++slot)
    {
        const LODSelectionData& record = m_SelectionData[slot];
        const float relative = parameters.isOrthographic
                                   ? scale
                                   : Magnitude(parameters.lodPosition - record.worldReferencePoint) * scale;
        CalculateLODMask(record, relative, start, firstBit, step, masks[slot], fades[slot]);
    }
}

void LODGroupManager::CalculateLODMask(const LODSelectionData& record, float relativeDistance, int start,
                                       uint32_t firstBit, float animationStep, uint8_t& mask, float& fade)
{
    if (record.forceLODMask != 0)
    {
        mask = uint8_t(record.forceLODMask);
        fade = kLODFadeDisabled;
        return;
    }
    const int n = record.lodCount;
    if (start >= 0 && start < n && relativeDistance < record.maxDistance)
    {
        uint32_t b = firstBit;
        for (int i = start; i < n; ++i, b <<= 1)
        {
            const float distance = record.distances[i];
            if (!(distance > relativeDistance))
                continue;
            const float code = record.fadeCodes[i];
            const uint32_t bits = FloatBits(code);
            if (code > 0.0f)
            {
                if (distance - relativeDistance < code)
                {
                    mask = uint8_t(b | (b << 1));
                    fade = DefinedLODFade((distance - relativeDistance) / code);
                }
                else
                {
                    mask = uint8_t(b);
                    fade = kLODFadeDisabled;
                }
            }
            else if (bits == kLODFadeCodeWholeRange)
            {
                const float base = i == 0 ? record.worldSize : record.distances[i - 1];
                mask = uint8_t(b);
                fade = DefinedLODFade((relativeDistance - base) / (distance - base));
            }
            else if (IsAnimatedFadeCode(code) && CalculateAnimatedCrossFade(code, b, animationStep, mask, fade))
            {
            }
            else
            {
                mask = uint8_t(b);
                fade = kLODFadeDisabled;
            }
            return;
        }
        mask = 0;
        fade = kLODFadeDisabled;
        return;
    }

    // Beyond the last LOD: an animated last LOD fades out through the bit past it.
    if (n > 0 && IsAnimatedFadeCode(record.fadeCodes[n - 1]))
    {
        const uint8_t past = uint8_t(1u << n);
        const uint8_t lastBit = uint8_t(1u << (n - 1));
        if (animationStep > 0.0f && mask == lastBit)
        {
            mask = uint8_t(past | lastBit);
            fade = 1.0f;
        }
        else if (animationStep > 0.0f && mask == uint8_t(past | lastBit))
        {
            fade -= animationStep;
            if (fade <= 0.0f)
            {
                mask = past;
                fade = 0.0f;
            }
        }
        else
        {
            mask = past;
            fade = kLODFadeDisabled;
        }
        return;
    }
    mask = 0;
    fade = kLODFadeDisabled;
}

float LODGroupManager::CalculateLODFade(unsigned slot, unsigned rendererLODMask, const uint8_t* masks, const float* fades)
{
    if (rendererLODMask == 0)
        return kLODFadeDisabled;
    const unsigned m = masks[slot];
    const int bits = std::popcount(m);
    const float groupFade = fades[slot];
    if (bits == 1)
        return groupFade < 0.0f ? 0.0f : -groupFade;
    if (bits >= 3 || (rendererLODMask & m) == m)
        return kLODFadeDisabled;
    // Two LODs: the finer one is the lower bit.
    const unsigned finer = m & (0u - m);
    float f = groupFade;
    if ((rendererLODMask & finer) == 0)
        f = 1.0f - f;
    // Away from 0, 0.5 and 1; what is not a number takes the lowest value.
    if (!(f > 0.5f))
        return f > 0.0001f ? (f < 0.4999f ? f : 0.4999f) : 0.0001f;
    return f < 0.9999f ? (f > 0.5001f ? f : 0.5001f) : 0.9999f;
}
