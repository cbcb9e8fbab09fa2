#include "Runtime/Terrain/SpeedTreeWind.h"

#include "Runtime/Containers/MemoryPool.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Modules/PlayerLoopCallbacks.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Terrain/Wind.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>

const char* const kSpeedTreeWindPropertyNames[SpeedTreeWind::kOutputCount + 2] = {
    "_ST_WindVector",       "_ST_WindGlobal",      "_ST_WindBranch",           "_ST_WindBranchTwitch",
    "_ST_WindBranchWhip",   "_ST_WindBranchAnchor", "_ST_WindBranchAdherences", "_ST_WindTurbulences",
    "_ST_WindLeaf1Ripple",  "_ST_WindLeaf1Tumble", "_ST_WindLeaf1Twitch",      "_ST_WindLeaf2Ripple",
    "_ST_WindLeaf2Tumble",  "_ST_WindLeaf2Twitch", "_ST_WindFrondRipple",      "_WindEnabled",
    "_ST_WindAnimation",
};
uint32_t s_EmptyWindPropertyHash[2] = {0, 0};

namespace
{
const int kWindEnabledName = SpeedTreeWind::kOutputCount;
const int kReducedVectors[] = {SpeedTreeWind::kVector, SpeedTreeWind::kGlobal, SpeedTreeWind::kBranchAdherences};

Vistrel::FastPropertyName s_Names[SpeedTreeWind::kOutputCount + 2];
SpeedTreeWindManager* s_SpeedTreeWindManager = nullptr;
std::mutex s_PoolMutex;

// Shared by every wind, seeded with 0 on first use.
Rand& GustRand()
{
    static Rand rand(0);
    return rand;
}

double Clamp01(double u) { return u < 0.0 ? 0.0 : (u > 1.0 ? 1.0 : u); }

// u over [start, end], 1 for an empty interval.
double Progress(double time, double start, double end)
{
    return end - start == 0.0 ? 1.0 : Clamp01((time - start) / (end - start));
}

double Sigmoid(double u) { return 1.0 / (1.0 + std::exp(-(12.0 * u - 6.0))); }

struct CurveSample
{
    int k0, k1;
    float f;
    float operator()(const SpeedTreeWind::Curve& c) const { return (1.0f - f) * c[k0] + f * c[k1]; }
};

CurveSample SampleAt(float t)
{
    const int k = int(t * 9.0f);
    if (k >= 9)
        return {9, 9, 0.0f};
    return {k, k + 1, 9.0f * t - float(k)};
}

float TwitchPeriod(float period, float frequency)
{
    return frequency < 1.1920929e-07f ? 0.0f : period / frequency * 10.0f;
}

void WindUpdate()
{
    if (s_SpeedTreeWindManager == nullptr)
        return;
    if (TimeManager* time = GetTimeManagerPtr())
        s_SpeedTreeWindManager->Update(float(time->GetCurTime()));
}

void InitializeCallback(void*) { InitializeSpeedTreeWindManager(); }
void CleanupCallback(void*) { DestroySpeedTreeWindManager(); }
RegisterRuntimeInitializeAndCleanup s_Initializer(&InitializeCallback, &CleanupCallback, 1);
}

void LinkSpeedTreeWindManager() {}

void SpeedTreeWind::SetDirectionAndStrength(const Vector4f& v)
{
    const Vector3f dir(v.x, v.y, v.z);
    State& s = state;
    if (dir.x != s.targetDirection.x || dir.y != s.targetDirection.y || dir.z != s.targetDirection.z)
    {
        const float a = (1.0f - Dot(s.direction, dir)) * 0.5f;
        s.directionStartTime = s.lastTime;
        s.directionEndTime = s.lastTime + parameters.directionResponse * (0.5f + 0.5f * a);
        s.oldDirection = s.direction;
        s.targetDirection = dir;
        const Vector3f half = (s.direction + dir) * 0.5f;
        s.midDirection = SqrMagnitude(half) > 0.0f ? Normalize(half) : Vector3f(0.0f, 0.0f, 0.0f);
    }
    if (v.w != s.targetStrength)
    {
        s.strengthStartTime = s.lastTime;
        s.strengthEndTime = s.lastTime + parameters.strengthResponse * (0.5f + 0.5f * std::fabs(v.w - s.strength));
        s.oldStrength = s.strength;
        s.targetStrength = v.w;
    }
}

void SpeedTreeWind::Gust(double time, double dt)
{
    State& s = state;
    const Parameters& p = parameters;
    Rand& rand = GustRand();
    if (time > s.gustEndTime || (s.gustPeakTime < time && time < s.gustHoldEndTime))
    {
        if ((1.0 - rand.GetFloat()) * dt < p.gustFrequency * dt * 0.01)
        {
            s.gustStartTime = time;
            s.gustStartValue = s.gust;
            double r = rand.GetFloat();
            s.gustTarget = std::min((1.0 - r) * p.gustStrengthB + r * p.gustStrengthA, 1.0 - s.strength);
            const double b = p.strengthResponse * (0.5 + 0.5 * std::fabs(s.gustTarget - s.gust));
            const double scale = s.gustTarget > s.gust ? p.gustRiseScale : p.gustFallScale;
            r = rand.GetFloat();
            s.gustPeakTime = time + scale * ((1.0 - r) * 2.0 * b + r * b);
            r = rand.GetFloat();
            s.gustHoldEndTime = s.gustPeakTime + (1.0 - r) * p.gustDurationB + r * p.gustDurationA;
            r = rand.GetFloat();
            s.gustEndTime = s.gustHoldEndTime + p.gustFallScale * ((1.0 - r) * 3.0 * b + r * 2.0 * b);
        }
    }
    if (time < s.gustPeakTime)
    {
        const double u = (time - s.gustStartTime) / (s.gustPeakTime - s.gustStartTime);
        s.gust = float(s.gustStartValue + (s.gustTarget - s.gustStartValue) * Sigmoid(u));
    }
    else if (time > s.gustHoldEndTime && s.gustEndTime > 0.0 && s.gustEndTime > s.gustHoldEndTime)
    {
        const double u = (time - s.gustHoldEndTime) / (s.gustEndTime - s.gustHoldEndTime);
        s.gust = float(s.gustTarget * (1.0 - (0.5 * u + 0.5 * Sigmoid(u))));
    }
    s.gust = std::clamp(s.gust, 0.0f, 1.0f);
}

void SpeedTreeWind::ComputeWindAnchor(float out[3]) const
{
    const Vector3f lifted(state.direction.x, state.direction.y + parameters.anchorLift, state.direction.z);
    const Vector3f n = SqrMagnitude(lifted) > 0.0f ? Normalize(lifted) : Vector3f(0.0f, 0.0f, 0.0f);
    const float d = parameters.anchorDistance * parameters.anchorDistanceScale;
    for (int i = 0; i < 3; ++i)
        out[i] = parameters.anchorOffset[i] + n[i] * d;
}

void SpeedTreeWind::WriteRestingOutputs()
{
    Vector4f* o = outputs;
    o[kVector] = Vector4f(1.0f, 0.0f, 0.0f, 0.0f);
    o[kGlobal] = Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    for (int i : {kBranch, kBranchTwitch, kLeaf1Tumble, kLeaf1Twitch, kLeaf2Tumble, kLeaf2Twitch})
        o[i] = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    o[kBranchWhip].x = o[kBranchWhip].y = 0.0f;
    o[kBranchAnchor].x = o[kBranchAnchor].y = o[kBranchAnchor].z = 0.0f;
    o[kBranchAdherences].x = o[kBranchAdherences].y = o[kBranchAdherences].z = 0.0f;
    o[kTurbulences].x = o[kTurbulences].y = 0.0f;
    for (int i : {kLeaf1Ripple, kLeaf2Ripple})
    {
        o[i].x = o[i].y = 0.0f;
        o[i].z = 1.0f;
    }
    o[kFrondRipple] = Vector4f(0.0f, 0.0f, 0.0f, 1.0f);
}

void SpeedTreeWind::Advance(bool enabled, double time)
{
    State& s = state;
    const Parameters& p = parameters;
    const double dt = s.lastTime == -1.0 ? 0.0 : time - s.lastTime;
    s.lastTime = time;
    if (!enabled)
    {
        WriteRestingOutputs();
        return;
    }
    if (s.gustsEnabled)
        Gust(time, dt);

    double u = Progress(time, s.directionStartTime, s.directionEndTime);
    const float blend = float(0.5 * u + 0.5 * u * u * (3.0 - 2.0 * u));
    const Vector3f dir = blend < 0.5f ? Lerp(s.oldDirection, s.midDirection, 2.0f * blend)
                                      : Lerp(s.midDirection, s.targetDirection, 2.0f * blend - 1.0f);
    s.direction = SqrMagnitude(dir) > 0.0f ? Normalize(dir) : Vector3f(0.0f, 0.0f, 0.0f);

    u = Progress(time, s.strengthStartTime, s.strengthEndTime);
    s.strength = s.oldStrength + (s.targetStrength - s.oldStrength) * float(u * u * (3.0 - 2.0 * u));

    const float t = std::clamp(s.strength + s.gust, 0.0f, 1.0f);
    s.drift[0] += float(dt) * p.driftScale * t * s.direction.x;
    s.drift[1] += float(dt) * p.driftScale * t * s.direction.y;

    const CurveSample c = SampleAt(t);
    for (int i = 0; i < 10; ++i)
    {
        s.phaseSteps[i] = float(dt) * c(p.frequencyCurves[i]);
        s.phases[i] += s.phaseSteps[i];
    }

    float anchor[3];
    ComputeWindAnchor(anchor);
    const Vector3f a(anchor[0], anchor[1], anchor[2]);
    const float anchorLength = Magnitude(a);

    Vector4f* o = outputs;
    const float* ph = s.phases;
    o[kVector] = Vector4f(s.direction.x, s.direction.y, s.direction.z, t);
    o[kGlobal] = Vector4f(ph[0], c(p.globalCurve), p.globalHeight == 0.0f ? 1.0f : 1.0f / p.globalHeight,
                          p.globalFactor);
    o[kBranch] = Vector4f(ph[1], c(p.branch1Curve), ph[2], c(p.branch2Curve));
    o[kBranchTwitch] = Vector4f(p.branch1TwitchA, p.branch1TwitchB, p.branch2TwitchA, p.branch2TwitchB);
    o[kBranchWhip].x = c(p.branch1WhipCurve);
    o[kBranchWhip].y = c(p.branch2WhipCurve);
    o[kBranchAnchor] = anchorLength > 0.0f
                           ? Vector4f(a.x / anchorLength, a.y / anchorLength, a.z / anchorLength, anchorLength)
                           : Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    o[kBranchAdherences].x = c(p.adherence1Curve);
    o[kBranchAdherences].y = c(p.adherence2Curve) * (p.options[kOptionAdherence2Scaled] ? p.anchorDistance : 1.0f);
    o[kBranchAdherences].z = c(p.adherence3Curve) * (p.options[kOptionAdherence3Scaled] ? p.anchorDistance : 1.0f);
    o[kTurbulences].x = p.branch1Turbulence;
    o[kTurbulences].y = p.branch2Turbulence;
    o[kLeaf1Ripple].x = ph[3];
    o[kLeaf1Ripple].y = c(p.leaf1RippleCurve);
    o[kLeaf1Ripple].z = p.leaf1RippleFactor;
    o[kLeaf1Tumble] = Vector4f(ph[4], c(p.leaf1TumbleCurveA), c(p.leaf1TumbleCurveB), c(p.leaf1TumbleCurveC));
    o[kLeaf1Twitch].x = c(p.leaf1TwitchCurve);
    o[kLeaf1Twitch].y = TwitchPeriod(p.leaf1TwitchPeriod, c(p.frequencyCurves[5]));
    o[kLeaf1Twitch].z = ph[5];
    o[kLeaf2Ripple].x = ph[6];
    o[kLeaf2Ripple].y = c(p.leaf2RippleCurve);
    o[kLeaf2Ripple].z = p.leaf2RippleFactor;
    o[kLeaf2Tumble] = Vector4f(ph[7], c(p.leaf2TumbleCurveA), c(p.leaf2TumbleCurveB), c(p.leaf2TumbleCurveC));
    o[kLeaf2Twitch].x = c(p.leaf2TwitchCurve);
    o[kLeaf2Twitch].y = TwitchPeriod(p.leaf2TwitchPeriod, c(p.frequencyCurves[8]));
    o[kLeaf2Twitch].z = ph[8];
    o[kFrondRipple] = Vector4f(ph[9], c(p.frondRippleCurve), p.frondRippleA, p.frondRippleB);
}

const char* const SpeedTreeLocalWind::kPoolName = "SpeedTreeLocalWind";
MemoryPool* SpeedTreeLocalWind::s_PoolAllocator = nullptr;

SpeedTreeLocalWind* SpeedTreeLocalWind::Create()
{
    std::lock_guard<std::mutex> lock(s_PoolMutex);
    void* block = s_PoolAllocator != nullptr ? s_PoolAllocator->Allocate() : nullptr;
    return block != nullptr ? new (block) SpeedTreeLocalWind() : nullptr;
}

void SpeedTreeLocalWind::Destroy(SpeedTreeLocalWind* wind)
{
    if (wind == nullptr)
        return;
    std::lock_guard<std::mutex> lock(s_PoolMutex);
    wind->~SpeedTreeLocalWind();
    if (s_PoolAllocator != nullptr)
        s_PoolAllocator->Deallocate(wind);
}

Vector3f SpeedTreeWindManager::GetCachedGlobalWindVector()
{
    if (m_CacheTime != m_UpdateTime)
    {
        const AABB zero(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
        m_CachedGlobalWind = ComputeAccumulatedWindVector(zero, WindZone::Directional);
        m_CacheTime = m_UpdateTime;
    }
    return m_CachedGlobalWind;
}

void SpeedTreeWindManager::UpdateWind(SpeedTreeWind& wind, const Vector3f& v, float time)
{
    const float length = Magnitude(v);
    if (length > 0.000001f)
        wind.SetDirectionAndStrength(Vector4f(v.x / length, v.y / length, v.z / length, length));
    else
    {
        const Vector3f& keep = wind.state.targetDirection;
        wind.SetDirectionAndStrength(Vector4f(keep.x, keep.y, keep.z, 0.0f));
    }
    wind.Advance(true, time);
}

void SpeedTreeWindManager::Update(float time)
{
    const Vector3f g = GetCachedGlobalWindVector();
    for (SpeedTreeGlobalWind& global : m_GlobalWinds)
        if (!global.needsUpdate)
            global.wind->AdvanceWithoutUpdate(time);
    for (SpeedTreeGlobalWind& global : m_GlobalWinds)
        if (global.needsUpdate)
        {
            UpdateWind(*global.wind, g, time);
            global.needsUpdate = false;
        }
    for (SpeedTreeLocalWind* local : m_LocalWinds)
        if (!local->needsUpdate)
            local->wind.AdvanceWithoutUpdate(time);
    for (SpeedTreeLocalWind* local : m_LocalWinds)
        if (local->needsUpdate)
        {
            UpdateWind(local->wind, g + ComputeAccumulatedWindVector(local->bounds, WindZone::Spherical), time);
            local->needsUpdate = false;
        }
    m_UpdateTime = time;
}

void SpeedTreeWindManager::PrepareWindProperties(ShaderPropertySheet& sheet, bool reduced)
{
    sheet.Clear(true);
    const Vector4f zero(0.0f, 0.0f, 0.0f, 0.0f);
    sheet.ReservePropertyCount(reduced ? 4 : 16);
    sheet.SetFloat(s_Names[kWindEnabledName], 0.0f, false);
    if (reduced)
    {
        for (int i : kReducedVectors)
            sheet.SetVector(s_Names[i], zero, false);
        return;
    }
    for (int i = 0; i < SpeedTreeWind::kOutputCount; ++i)
        sheet.SetVector(s_Names[i], zero, false);
}

SpeedTreeWindManager* GetSpeedTreeWindManagerPtr() { return s_SpeedTreeWindManager; }

void InitializeSpeedTreeWindManager()
{
    {
        std::lock_guard<std::mutex> lock(s_PoolMutex);
        const int block = int(sizeof(SpeedTreeLocalWind));
        SpeedTreeLocalWind::s_PoolAllocator = new MemoryPool(true, SpeedTreeLocalWind::kPoolName, block,
                                                             block * SpeedTreeLocalWind::s_PoolSize, kMemTerrain, 16);
    }
    s_SpeedTreeWindManager = new SpeedTreeWindManager();
    gPlayerLoopCallbacks.WindUpdate = &WindUpdate;

    for (int i = 0; i < SpeedTreeWind::kOutputCount + 2; ++i)
        s_Names[i] = Vistrel::FastPropertyName(kSpeedTreeWindPropertyNames[i]);
    ShaderPropertySheet sheet(kMemTerrain);
    for (int reduced = 0; reduced < 2; ++reduced)
    {
        SpeedTreeWindManager::PrepareWindProperties(sheet, reduced != 0);
        sheet.ComputeHash();
        s_EmptyWindPropertyHash[reduced] = sheet.GetHash();
    }
}

void DestroySpeedTreeWindManager()
{
    if (gPlayerLoopCallbacks.WindUpdate == &WindUpdate)
        gPlayerLoopCallbacks.WindUpdate = nullptr;
    if (s_SpeedTreeWindManager != nullptr)
    {
        for (SpeedTreeLocalWind* local : s_SpeedTreeWindManager->GetLocalWinds())
            SpeedTreeLocalWind::Destroy(local);
        delete s_SpeedTreeWindManager;
        s_SpeedTreeWindManager = nullptr;
    }
    std::lock_guard<std::mutex> lock(s_PoolMutex);
    delete SpeedTreeLocalWind::s_PoolAllocator;
    SpeedTreeLocalWind::s_PoolAllocator = nullptr;
}
