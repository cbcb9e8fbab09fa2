#include "game/features/map/Flotsam.h"

#include "game/util/Extensions.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Math/Quaternion.h"
#include "Runtime/ScriptApi/Renderer.h"
#include "Runtime/ScriptApi/StaticBatching.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Game
{
using ReravUveruv::GameObject;
using ReravUveruv::Transform;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace FlotsamDetail
{
void FlotsamError(const std::string& text) { ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(text.c_str()).Get())); }

[[maybe_unused]] const bool s_InstanceReset =
    (ScriptRuntime::RegisterResetHook("FlotsamDescriptor.instance", [] { FlotsamDescriptor::instance = nullptr; }), true);

// (value mod size), non-negative, for any 64-bit value.
int32_t Wrap(int64_t value, int32_t size)
{
    const int64_t wrapped = value % size;
    return int32_t(wrapped < 0 ? wrapped + size : wrapped);
}

void DestroyNow(const Ref<Transform>& transform)
{
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(transform->get_gameObject().Get()));
}
}
using namespace FlotsamDetail;

// [SECTION] Random source

float FlotsamRandom::Range(float min, float max)
{
    const float u = Sample();
    return u * max + (1 - u) * min;
}

float FlotsamRandom::Variance(float v) { return (2 * Sample() - 1) * v; }

// [SECTION] Configurations

void FlotsamConfigAsset::Init(FlotsamRandom&) {}

void FlotsamConfigAsset::OnCreate(const Ref<Transform>&, float, float, float, float, FlotsamRandom&,
                                  const Ref<ReravUveruv::AnimationCurve>&)
{
}

int FlotsamConfigAsset::ObjectsForDensity(float density) const
{
    const float n = densityMultiplier * (density - densityThreshold);
    if (!(n > 0))
        return 0; // also NaN
    if (n >= float(kMaxObjectsPerCell))
        return kMaxObjectsPerCell;
    return int(std::ceil(n));
}

Ref<Transform> FlotsamConfigAsset::DoStandardCreate(const Ref<Transform>& root, float x, float y, float z, FlotsamRandom& random)
{
    const float u = random.Range(0, 1);
    const float low = std::isfinite(scaleRange.x) ? scaleRange.x : 1.0f;
    const float high = std::isfinite(scaleRange.y) ? scaleRange.y : 1.0f;
    const float scale = low + (high - low) * (u * u);
    const Ref<ScriptRuntime::Array<Ref<GameObject>>> list = prefabs; // held over the copy's Awake
    const int count = list ? int(list->GetLength()) : 0;
    // A sample narrowed to float can reach 1: the last prefab then, never one past it.
    const int index = std::clamp(int(random.Range(0, float(count))), 0, std::max(count - 1, 0));
    const float rx = random.Variance(180), ry = random.Variance(180), rz = random.Variance(180);
    if (count == 0 || !IsLiveObject((*list)[size_t(index)].Get()) || !IsLiveObject(root.Get()))
        return nullptr;
    const Ref<GameObject> object = ReravUveruv::Object::Instantiate<GameObject>((*list)[size_t(index)]);
    // The copy's Awake may have destroyed it or the root.
    if (!IsLiveObject(object.Get()) || !IsLiveObject(root.Get()))
        return nullptr;
    const Ref<Transform> transform = object->get_transform();
    transform->SetParent(root, false);
    transform->set_localPosition(Vector3(x, y, z));
    transform->set_rotation(ReravUveruv::Quaternion::Euler(rx, ry, rz));
    transform->set_localScale(Vector3(scale, scale, scale));
    return transform;
}

void FlotsamAsteroidConfigAsset::OnCreate(const Ref<Transform>& root, float x, float y, float z, float,
                                          FlotsamRandom& random, const Ref<ReravUveruv::AnimationCurve>&)
{
    if (const Ref<Transform> placed = DoStandardCreate(root, x, y, z, random))
        placed->get_gameObject()->set_layer(kLayer);
}

void FlotsamMistConfigAsset::Init(FlotsamRandom&)
{
    int queue = kFirstRenderQueue;
    const Ref<ScriptRuntime::Array<Ref<GameObject>>> list = prefabs;
    for (size_t i = 0; list && i < list->GetLength(); ++i)
    {
        const Ref<GameObject> prefab = (*list)[i];
        if (!IsLiveObject(prefab.Get()))
            continue;
        const Ref<ReravUveruv::Renderer> renderer = prefab->GetComponent<ReravUveruv::Renderer>();
        if (!IsLiveObject(renderer.Get()))
            continue;
        const Ref<ReravUveruv::Material> material = renderer->get_sharedMaterial();
        if (!IsLiveObject(material.Get()))
            continue;
        material->set_renderQueue(queue++);
    }
}

void FlotsamMistConfigAsset::OnCreate(const Ref<Transform>& root, float x, float y, float z, float, FlotsamRandom& random,
                                      const Ref<ReravUveruv::AnimationCurve>&)
{
    if (const Ref<Transform> placed = DoStandardCreate(root, x, y, z, random))
        placed->get_gameObject()->set_layer(kLayer);
}

// [SECTION] Stopwatch

void FlotsamStopwatch::Reset()
{
    m_Elapsed = {};
    m_Running = false;
}

void FlotsamStopwatch::Start()
{
    if (m_Running)
        return;
    m_Started = Clock::now();
    m_Running = true;
}

void FlotsamStopwatch::Stop()
{
    if (!m_Running)
        return;
    m_Elapsed += Clock::now() - m_Started;
    m_Running = false;
}

double FlotsamStopwatch::ElapsedMilliseconds() const
{
    const Clock::duration elapsed = m_Running ? m_Elapsed + (Clock::now() - m_Started) : m_Elapsed;
    return std::chrono::duration<double, std::milli>(elapsed).count();
}

// [SECTION] The field

void FlotsamDescriptor::Awake() { instance = Ref<FlotsamDescriptor>(this); }

void FlotsamDescriptor::OnDestroy()
{
    if (instance.Get() == this)
        instance = nullptr;
}

void FlotsamDescriptor::Start()
{
    if (ReravUveruv::Application::get_isPlaying())
        CreateFlotsam(kStartBudget);
}

void FlotsamDescriptor::CreateFlotsam(float budget)
{
    if (m_BuildRoutine)
        StopCoroutine(m_BuildRoutine);
    m_BuildRoutine = nullptr;
    ++m_Generation;
    const ScriptRuntime::IEnumeratorRef routine = CreateFlotsamAsync(budget);
    m_BuildRoutine = routine;
    StartCoroutine(routine);
}

bool FlotsamDescriptor::get_building() const { return m_BuildRoutine != nullptr; }

void FlotsamDescriptor::ClearGeo()
{
    const Ref<Transform> transform = get_transform();
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
    {
        const Ref<Transform> root = transform->GetChild(i);
        for (int32_t c = root->get_childCount() - 1; c >= 0; --c)
            DestroyNow(root->GetChild(c));
    }
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef FlotsamDescriptor::CreateFlotsamAsync(float budget)
{
    const int32_t generation = m_Generation;
    const Ref<FlotsamDescriptor> self(this);
    // Whether this build is still the descriptor's current one on a live object.
    auto current = [self, generation] { return IsLiveObject(self.Get()) && self->m_Generation == generation; };

    ClearGeo();
    // The layers stored when the build started; content may replace the array meanwhile.
    const Ref<ScriptRuntime::Array<FlotsamLayer>> stored = layers;
    const size_t layerCount = stored ? stored->GetLength() : 0;
    while (get_transform()->get_childCount() > int32_t(layerCount))
        DestroyNow(get_transform()->GetChild(0));

    for (size_t i = 0; i < layerCount; ++i)
    {
        const FlotsamLayer layer = (*stored)[i];
        const Ref<FlotsamConfigAsset> config = layer.config;
        if (!IsLiveObject(config.Get()))
        {
            FlotsamError("Flotsam layer " + std::to_string(i) + " has no configuration");
            continue;
        }
        const Ref<CachedNoise3D> noise = config->noise;
        if (!IsLiveObject(noise.Get()))
        {
            FlotsamError("Flotsam configuration " + std::string(config->get_name().ToUTF8()) + " has no noise");
            continue;
        }
        const float c = config->cellSize;
        if (!std::isfinite(c))
        {
            FlotsamError("Flotsam configuration " + std::string(config->get_name().ToUTF8()) + " has a cell size that is not finite");
            continue;
        }

        Ref<Transform> root;
        if (int32_t(i) < get_transform()->get_childCount())
            root = get_transform()->GetChild(int32_t(i));
        else
        {
            const Ref<GameObject> holder = GameObject::New(String(kLayerRootName));
            root = holder->get_transform();
            root->SetParent(get_transform(), false);
            TransformExtensions::Reset(root);
        }

        FlotsamRandom random(layer.seed);
        config->Init(random);
        if (!current())
            co_return;
        if (!IsLiveObject(root.Get()))
            break;

        const int32_t sizes[3] = {noise->sizeX, noise->sizeY, noise->sizeZ};
        int32_t grid[3];
        for (int axis = 0; axis < 3; ++axis)
            grid[axis] = std::clamp(sizes[axis], 0, kMaxGridSize);
        if (grid[0] != sizes[0] || grid[1] != sizes[1] || grid[2] != sizes[2])
            FlotsamError("Flotsam noise of " + std::string(config->get_name().ToUTF8()) + " is larger than a field reads");
        const float jitter = 0.9f * c;
        const Vector3 half(c * float(sizes[0]) * 0.5f, c * float(sizes[1]) * 0.5f, c * float(sizes[2]) * 0.5f);
        const int64_t oy = int64_t(double(layer.seed) * 0.7);
        const int64_t oz = int64_t(double(layer.seed) * 0.377);
        FlotsamStopwatch& watch = *stopwatch;
        watch.Reset();
        watch.Start();
        for (int32_t x = 0; x < grid[0]; ++x)
            for (int32_t y = 0; y < grid[1]; ++y)
                for (int32_t z = 0; z < grid[2]; ++z)
                {
                    const float density = noise->GetWrappedData(Wrap(int64_t(x) + layer.seed, sizes[0]),
                                                                Wrap(int64_t(y) + oy, sizes[1]), Wrap(int64_t(z) + oz, sizes[2]));
                    const int n = config->ObjectsForDensity(density);
                    for (int k = 0; k < n; ++k)
                    {
                        const float px = c * float(x) + random.Variance(jitter);
                        const float py = c * float(y) + random.Variance(jitter);
                        const float pz = c * float(z) + random.Variance(jitter);
                        config->OnCreate(root, px - half.x, py - half.y, pz - half.z, density, random, layer.curve2);
                        if (!current())
                            co_return;
                        if (!IsLiveObject(root.Get()))
                            goto layerGone;
                        watch.Stop();
                        if (watch.ElapsedMilliseconds() > double(budget))
                        {
                            co_yield nullptr;
                            if (!current())
                                co_return;
                            if (!IsLiveObject(root.Get()) || !IsLiveObject(config.Get()) || !IsLiveObject(noise.Get()))
                                goto layerGone;
                            watch.Reset();
                        }
                        watch.Start();
                    }
                }
        watch.Stop();
        ReravUveruv::StaticBatchingUtility::Combine(root->get_gameObject());
        if (!current())
            co_return;
    }
    m_BuildRoutine = nullptr;
    co_return;
layerGone:
    // A placement or a frame took the layer's root, configuration or noise: the build ends.
    FlotsamError("Flotsam build ended: a layer's root, configuration or noise is gone");
    m_BuildRoutine = nullptr;
}

void RegisterFlotsamClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<FlotsamConfigAsset>("", "FlotsamConfigAsset")
        .Field("prefabs", &FlotsamConfigAsset::prefabs)
        .Field("noise", &FlotsamConfigAsset::noise)
        .Field("cellSize", &FlotsamConfigAsset::cellSize)
        .Field("scaleRange", &FlotsamConfigAsset::scaleRange)
        .Field("densityMultiplier", &FlotsamConfigAsset::densityMultiplier)
        .Field("densityThreshold", &FlotsamConfigAsset::densityThreshold)
        .Field("drawOnLowEndHardware", &FlotsamConfigAsset::drawOnLowEndHardware);
    image.Class<FlotsamAsteroidConfigAsset>("", "FlotsamAsteroidConfigAsset");
    image.Class<FlotsamMistConfigAsset>("", "FlotsamMistConfigAsset");
    image.ValueType<FlotsamLayer>("", "FlotsamLayer")
        .Serializable()
        .Field("config", &FlotsamLayer::config)
        .Field("curve1", &FlotsamLayer::curve1)
        .Field("curve2", &FlotsamLayer::curve2)
        .Field("seed", &FlotsamLayer::seed);
    image.Class<FlotsamDescriptor>("", "FlotsamDescriptor")
        .Field("layers", &FlotsamDescriptor::layers)
        .Method<&FlotsamDescriptor::Awake>("Awake")
        .Method<&FlotsamDescriptor::OnDestroy>("OnDestroy")
        .Method<&FlotsamDescriptor::Start>("Start");
}
}
