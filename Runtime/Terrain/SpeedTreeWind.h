#pragma once
// Tree wind: SpeedTreeWind turns a wind direction and strength into fifteen shader vectors with
// smoothed transitions, random gusts and ten oscillator phases; SpeedTreeWindManager advances every
// registered wind once per frame from the wind zones. The tree renderer that creates winds, fills
// their parameters and uploads their outputs lives outside this code.

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>
#include <vector>

class MemoryPool;
class ShaderPropertySheet;

class SpeedTreeWind
{
public:
    // Response at strengths 0, 1/9, ..., 1.
    typedef float Curve[10];

    enum Output
    {
        kVector,
        kGlobal,
        kBranch,
        kBranchTwitch,
        kBranchWhip,
        kBranchAnchor,
        kBranchAdherences,
        kTurbulences,
        kLeaf1Ripple,
        kLeaf1Tumble,
        kLeaf1Twitch,
        kLeaf2Ripple,
        kLeaf2Tumble,
        kLeaf2Twitch,
        kFrondRipple,
        kOutputCount
    };
    // Option bytes that multiply adherence 2 and 3 by the anchor distance.
    enum
    {
        kOptionAdherence2Scaled = 3,
        kOptionAdherence3Scaled = 9,
        kOptionCount = 16
    };

    struct Parameters
    {
        float strengthResponse = 5.0f;
        float directionResponse = 2.5f;
        float anchorLift = 0.0f;
        float anchorDistanceScale = 1.0f;
        Curve frequencyCurves[10] = {};
        float globalHeight = 0.0f;
        float globalFactor = 0.0f;
        Curve globalCurve = {};
        Curve adherence1Curve = {};
        Curve branch1Curve = {};
        Curve adherence2Curve = {};
        Curve branch1WhipCurve = {};
        float branch1Turbulence = 0.0f;
        float branch1TwitchA = 0.0f, branch1TwitchB = 0.0f;
        Curve branch2Curve = {};
        Curve adherence3Curve = {};
        Curve branch2WhipCurve = {};
        float branch2Turbulence = 0.0f;
        float branch2TwitchA = 0.0f, branch2TwitchB = 0.0f;
        Curve leaf1RippleCurve = {};
        Curve leaf1TumbleCurveA = {}, leaf1TumbleCurveB = {}, leaf1TumbleCurveC = {};
        Curve leaf1TwitchCurve = {};
        float leaf1TwitchPeriod = 0.0f;
        float unusedLeaf1[4] = {};
        float leaf1RippleFactor = 0.0f;
        Curve leaf2RippleCurve = {};
        Curve leaf2TumbleCurveA = {}, leaf2TumbleCurveB = {}, leaf2TumbleCurveC = {};
        Curve leaf2TwitchCurve = {};
        float leaf2TwitchPeriod = 0.0f;
        float unusedLeaf2[4] = {};
        float leaf2RippleFactor = 0.0f;
        Curve frondRippleCurve = {};
        float frondRippleA = 0.0f, frondRippleB = 0.0f;
        float unusedFrond[4] = {};
        float driftScale = 0.0f;
        float unusedDrift[5] = {};
        float gustFrequency = 0.0f;
        float gustStrengthA = 0.0f, gustStrengthB = 0.0f;
        float gustDurationA = 0.0f, gustDurationB = 0.0f;
        float gustRiseScale = 1.0f, gustFallScale = 1.0f;
        float anchorOffset[3] = {};
        float anchorDistance = 0.0f;
        uint8_t options[kOptionCount] = {};
    };

    struct State
    {
        float strength = 0.0f;
        Vector3f direction = Vector3f(1.0f, 0.0f, 0.0f);
        double lastTime = -1.0;
        bool gustsEnabled = true;
        float gust = 0.0f;
        double gustTarget = 0.0;
        double gustPeakTime = 0.0;
        double gustEndTime = 0.0;
        double gustStartTime = 0.0;
        double gustStartValue = 0.0;
        double gustHoldEndTime = 0.0;
        float targetStrength = 0.0f;
        double strengthStartTime = 0.0, strengthEndTime = 0.0;
        float oldStrength = 0.0f;
        Vector3f targetDirection = Vector3f(1.0f, 0.0f, 0.0f);
        Vector3f midDirection = Vector3f(1.0f, 0.0f, 0.0f);
        double directionStartTime = 0.0, directionEndTime = 0.0;
        Vector3f oldDirection = Vector3f(1.0f, 0.0f, 0.0f);
        float drift[2] = {};
        float phaseSteps[10] = {};
        float phases[10] = {};
    };

    void Advance(bool enabled, double time);
    void AdvanceWithoutUpdate(double time) { state.lastTime = time; }
    // (x, y, z) is the unit direction, w the strength.
    void SetDirectionAndStrength(const Vector4f& directionAndStrength);
    void Gust(double time, double dt);
    void ComputeWindAnchor(float out[3]) const;

    Parameters parameters;
    State state;
    Vector4f outputs[kOutputCount] = {};

private:
    void WriteRestingOutputs();
};

// A wind bound to a world box; blocks come from the "SpeedTreeLocalWind" pool.
struct SpeedTreeLocalWind
{
    AABB bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    SpeedTreeWind wind;
    bool needsUpdate = false;

    static const char* const kPoolName; // "SpeedTreeLocalWind"
    static constexpr int s_PoolSize = 20; // blocks per chunk
    static MemoryPool* s_PoolAllocator;

    // Thread-safe; null before start-up or after shutdown.
    static SpeedTreeLocalWind* Create();
    static void Destroy(SpeedTreeLocalWind* wind);
};

class SpeedTreeWindManager
{
public:
    struct SpeedTreeGlobalWind
    {
        SpeedTreeWind* wind;
        bool needsUpdate;
    };

    void Update(float time);
    Vector3f GetCachedGlobalWindVector();
    // Clears the sheet and sets the zero wind properties (4 of them reduced, 16 in full).
    static void PrepareWindProperties(ShaderPropertySheet& sheet, bool reduced);

    dynamic_array<SpeedTreeGlobalWind>& GetGlobalWinds() { return m_GlobalWinds; }
    std::vector<SpeedTreeLocalWind*>& GetLocalWinds() { return m_LocalWinds; }

private:
    void UpdateWind(SpeedTreeWind& wind, const Vector3f& v, float time);

    dynamic_array<SpeedTreeGlobalWind> m_GlobalWinds;
    std::vector<SpeedTreeLocalWind*> m_LocalWinds;
    Vector3f m_CachedGlobalWind = Vector3f(0.0f, 0.0f, 0.0f);
    float m_CacheTime = 0.0f;
    float m_UpdateTime = 0.0f;
};

void InitializeSpeedTreeWindManager();
void DestroySpeedTreeWindManager();
// Keeps the manager's start-up registration (and with it the frame's WindUpdate) in a statically
// linked engine; the engine start calls it.
void LinkSpeedTreeWindManager();
// Null outside start-up and shutdown.
SpeedTreeWindManager* GetSpeedTreeWindManagerPtr();

// [0] the hash of the full empty property set, [1] of the reduced one.
extern uint32_t s_EmptyWindPropertyHash[2];
// The property names in output order, then "_WindEnabled" and "_ST_WindAnimation"; interned at start-up.
extern const char* const kSpeedTreeWindPropertyNames[SpeedTreeWind::kOutputCount + 2];
