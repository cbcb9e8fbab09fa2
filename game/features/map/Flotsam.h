#pragma once
// The scattered debris and mist around a location: layers that fill a 3D grid of cells with copies
// of their prefabs wherever a cached noise field is dense enough, deterministic for a layer's seed,
// built over several frames within a per-frame time budget.
//
//   FlotsamDescriptor* field = root->AddComponent<FlotsamDescriptor>();
//   field->layers = ScriptRuntime::NewArray<FlotsamLayer>(1);
//   (*field->layers)[0] = FlotsamLayer{config, nullptr, nullptr, 42};
//   field->CreateFlotsam(8);   // at most about 8 ms of placement per frame

#include "game/features/map/Procedural.h"

#include "Runtime/ScriptApi/AnimationCurve.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingRandom.h"

#include <chrono>
#include <memory>
#include <vector>

namespace Game
{
// A layer's random source: the standard subtractive generator seeded with the layer's seed, its
// samples narrowed to float.
class FlotsamRandom
{
public:
    explicit FlotsamRandom(int32_t seed) : m_Random(seed) {}
    float Sample() { return float(m_Random.NextDouble()); }
    // u × max + (1 − u) × min.
    float Range(float min, float max);
    // (2u − 1) × v.
    float Variance(float v);

private:
    ScriptRuntime::Random m_Random;
};

class FlotsamConfigAsset : public ReravUveruv::ScriptableObject
{
    KORVO_SCRIPT_CLASS(FlotsamConfigAsset, ReravUveruv::ScriptableObject)
public:
    // More than this many objects in one cell is bad data: the count is capped there.
    static constexpr int kMaxObjectsPerCell = 64;

    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ReravUveruv::GameObject>>> prefabs;
    ScriptRuntime::Ref<CachedNoise3D> noise;
    float cellSize = 150;
    ReravUveruv::Vector2 scaleRange = ReravUveruv::Vector2(1.5f, 9);
    float densityMultiplier = 3.0f;
    float densityThreshold = 0.35f;
    bool drawOnLowEndHardware = true;

    // Once per layer before placement.
    virtual void Init(FlotsamRandom& random);
    // Places one object at the root's local position (x, y, z); the base places nothing.
    virtual void OnCreate(const ScriptRuntime::Ref<ReravUveruv::Transform>& root, float x, float y, float z, float density,
                          FlotsamRandom& random, const ScriptRuntime::Ref<ReravUveruv::AnimationCurve>& curve);
    // Draws u, the prefab index and three rotation angles, in that order; null when the prefab
    // drawn is missing.
    ScriptRuntime::Ref<ReravUveruv::Transform> DoStandardCreate(const ScriptRuntime::Ref<ReravUveruv::Transform>& root, float x,
                                                                float y, float z, FlotsamRandom& random);
    // Objects a cell of this density gets: the least k with k >= multiplier × (density − threshold),
    // capped.
    int ObjectsForDensity(float density) const;
};

class FlotsamAsteroidConfigAsset final : public FlotsamConfigAsset
{
    KORVO_SCRIPT_CLASS(FlotsamAsteroidConfigAsset, FlotsamConfigAsset)
public:
    static constexpr int kLayer = 19;
    void OnCreate(const ScriptRuntime::Ref<ReravUveruv::Transform>& root, float x, float y, float z, float density,
                  FlotsamRandom& random, const ScriptRuntime::Ref<ReravUveruv::AnimationCurve>& curve) override;
};

class FlotsamMistConfigAsset final : public FlotsamConfigAsset
{
    KORVO_SCRIPT_CLASS(FlotsamMistConfigAsset, FlotsamConfigAsset)
public:
    static constexpr int kLayer = 18;
    static constexpr int kFirstRenderQueue = 3000;
    // Render queues 3000, 3001 … to the prefabs' shared materials, in prefab order.
    void Init(FlotsamRandom& random) override;
    void OnCreate(const ScriptRuntime::Ref<ReravUveruv::Transform>& root, float x, float y, float z, float density,
                  FlotsamRandom& random, const ScriptRuntime::Ref<ReravUveruv::AnimationCurve>& curve) override;
};

struct FlotsamLayer
{
    ScriptRuntime::Ref<FlotsamConfigAsset> config;
    ScriptRuntime::Ref<ReravUveruv::AnimationCurve> curve1; // read by no standard placement
    ScriptRuntime::Ref<ReravUveruv::AnimationCurve> curve2; // handed to OnCreate
    int32_t seed = 0;
};

// The time the build measures; the player's is the steady clock, tests step it.
class FlotsamStopwatch
{
public:
    virtual ~FlotsamStopwatch() = default;
    virtual void Reset();
    virtual void Start();
    virtual void Stop();
    virtual double ElapsedMilliseconds() const;

private:
    using Clock = std::chrono::steady_clock;
    Clock::duration m_Elapsed{};
    Clock::time_point m_Started{};
    bool m_Running = false;
};

class FlotsamDescriptor final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FlotsamDescriptor, ReravUveruv::ViroZizuvadez)
public:
    static constexpr char kLayerRootName[] = "FlotsamLayer";
    static constexpr float kStartBudget = 8;
    // A noise grid beyond this many cells along an axis is bad data: the layer reads only this far.
    static constexpr int kMaxGridSize = 256;

    ScriptRuntime::Ref<ScriptRuntime::Array<FlotsamLayer>> layers;
    std::shared_ptr<FlotsamStopwatch> stopwatch = std::make_shared<FlotsamStopwatch>();

    // The most recently woken field (the performance manager switches it on and off).
    static inline ScriptRuntime::Ref<FlotsamDescriptor> instance;
    void Awake();
    void OnDestroy();
    void Start();
    // Stops a running build and starts a new one with this many milliseconds of work per frame.
    void CreateFlotsam(float budget);
    void Apply() { CreateFlotsam(kStartBudget); }
    void ClearGeo();
    bool get_building() const;
    ScriptRuntime::IEnumeratorRef CreateFlotsamAsync(float budget);

private:
    ScriptRuntime::Ref<ReravUveruv::Coroutine> m_Build;
    ScriptRuntime::IEnumeratorRef m_BuildRoutine;
    int32_t m_Generation = 0;
};

void RegisterFlotsamClasses(ScriptRuntime::ImageBuilder& image);
}
