#include "game/presentation/LayeredCamera.h"

#include "game/core/protocol/PresentationProtocol.h"
#include "game/presentation/effects/PostEffects.h"
#include "game/ui/framework/Yielders.h"
#include "game/util/Liveness.h"

#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Time.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Platform/SimplexNoise/SimplexNoise.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace Game
{
namespace
{
namespace ShotTexts = Protocol::Presentation::LayeredShots;
using ReravUveruv::Camera;
using ReravUveruv::Quaternion;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

// [0, 1], NaN as 0.
float ClampWeight(float t) { return t > 0 ? (t < 1 ? t : 1) : 0; }

Ref<LayeredCamMgr>& ManagerInstance()
{
    static Ref<LayeredCamMgr> s_Instance;
    static const bool s_Reset = (ScriptRuntime::RegisterResetHook("LayeredCamMgr.Instance", [] { s_Instance = nullptr; }), true);
    (void)s_Reset;
    return s_Instance;
}

void LogShotLine(const std::string& text) { ReravUveruv::Debug::Log(Ref<ScriptingObject>(String(text).Get())); }

template <class T>
void SortModifiers(std::vector<Ref<T>>& list)
{
    std::stable_sort(list.begin(), list.end(), [](const Ref<T>& a, const Ref<T>& b) { return a->GetPriority() < b->GetPriority(); });
}

template <class T>
void AddModifierSorted(std::vector<Ref<T>>& list, const Ref<T>& item)
{
    if (!item)
        return;
    list.push_back(item);
    SortModifiers(list);
}

template <class T>
void RemoveEntries(std::vector<Ref<T>>& list, const T* item)
{
    list.erase(std::remove_if(list.begin(), list.end(), [item](const Ref<T>& entry) { return entry.Get() == item; }), list.end());
}

// Modifiers run in list order; one that disables another changes the list under the walk, which
// then goes on at the next index; a destroyed one is skipped.
void RunModifiers(const std::vector<Ref<LayeredCamShotModifier>>& list, CamData& data)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (const Ref<LayeredCamShotModifier> modifier = list[i]; IsLive(modifier))
            modifier->Modify(data);
}

template <const char* Text>
ScriptingObject* TooltipOf()
{
    return ReravUveruv::TooltipAttribute::Create(String(Text)).Get();
}

CamData CamDataOf(Camera& camera)
{
    CamData data;
    const Ref<ReravUveruv::Transform> transform = camera.get_transform();
    data.position = transform->get_position();
    data.rotation = transform->get_rotation();
    data.fieldOfView = camera.get_fieldOfView();
    data.orthographicSize = camera.get_orthographicSize();
    return data;
}
}

// [SECTION] CamData

void CamData::Interp(const CamData& other, float t)
{
    t = ClampWeight(t);
    fieldOfView += (other.fieldOfView - fieldOfView) * t;
    orthographicSize += (other.orthographicSize - orthographicSize) * t;
    position = Vector3::Lerp(position, other.position, t);
    rotation = Quaternion::Lerp(rotation, other.rotation, t);
}

void CamData::Apply(const Ref<Camera>& camera) const
{
    camera->set_fieldOfView(std::max(0.1f, fieldOfView));
    const Ref<ReravUveruv::Transform> transform = camera->get_transform();
    transform->set_position(position);
    transform->set_rotation(rotation);
    camera->set_orthographicSize(std::max(0.01f, orthographicSize));
}

// [SECTION] Modifiers

void LayeredCamShotModifier::OnEnable()
{
    const Ref<LayeredCamShotModifier> self(this);
    if (const Ref<LayeredCamShot> shot = GetComponent<LayeredCamShot>(); IsLive(shot))
        shot->AddModifier(self);
    if (const Ref<LayeredCamMgr> manager = GetComponent<LayeredCamMgr>(); IsLive(manager))
        manager->AddModifier(self);
}

void LayeredCamShotModifier::OnDisable()
{
    const Ref<LayeredCamShotModifier> self(this);
    if (const Ref<LayeredCamShot> shot = GetComponent<LayeredCamShot>(); IsLive(shot))
        shot->RemoveModifier(self);
    if (const Ref<LayeredCamMgr> manager = GetComponent<LayeredCamMgr>(); IsLive(manager))
        manager->RemoveModifier(self);
}

float LayeredCamShot_Drift::Noise(float x)
{
    // The kit's one-dimensional noise is the published sum scaled by 1/4.
    return Noise::Generate(x) * 4.0f * kNoiseScale;
}

void LayeredCamShot_Drift::Modify(CamData& data)
{
    if (!get_isActiveAndEnabled())
        return;
    const float dt = ReravUveruv::Time::get_smoothDeltaTime();
    if (positionAmount > 0)
    {
        positionCoord = positionCoord + positionVelocity * dt;
        const float a = positionAmount * strength;
        data.position = data.position + Vector3(Noise(positionCoord.x * noiseScale) * a, Noise(positionCoord.y * noiseScale) * a,
                                                Noise(positionCoord.z * noiseScale) * a);
    }
    if (rotationAmount > 0)
    {
        rotationCoord = rotationCoord + rotationVelocity * dt;
        const float b = rotationAmount * strength;
        const Vector3 euler = data.rotation.eulerAngles();
        data.rotation = Quaternion::Euler(euler + Vector3(Noise(rotationCoord.x * noiseScale) * b, Noise(rotationCoord.y * noiseScale) * b,
                                                          Noise(rotationCoord.z * noiseScale) * b));
    }
    if (fovAmount > 0)
    {
        fovCoord += fovVelocity * dt;
        const float f = Noise(fovCoord * noiseScale) * fovAmount * strength;
        data.fieldOfView += f;
        data.orthographicSize += f;
    }
}

// [SECTION] Shots

Ref<Camera> LayeredCamShot::get_cam()
{
    if (!IsLive(cachedCamera))
        cachedCamera = GetComponent<Camera>();
    return cachedCamera;
}

void LayeredCamShot::AddModifier(const Ref<LayeredCamShotModifier>& modifier) { AddModifierSorted(modifiers, modifier); }
void LayeredCamShot::RemoveModifier(const Ref<LayeredCamShotModifier>& modifier) { RemoveEntries(modifiers, modifier.Get()); }

void LayeredCamShot::Awake()
{
    if (const Ref<Camera> camera = get_cam(); IsLive(camera))
        camera->set_enabled(false);
}

void LayeredCamShot::OnEnable()
{
    if (const Ref<LayeredCamMgr> manager = LayeredCamMgr::get_Instance(); IsLive(manager))
        manager->AddShot(Ref<LayeredCamShot>(this));
    else
        StartCoroutine(Register());
}

void LayeredCamShot::OnDisable()
{
    if (const Ref<LayeredCamMgr> manager = LayeredCamMgr::get_Instance(); IsLive(manager))
        manager->RemoveShot(Ref<LayeredCamShot>(this));
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef LayeredCamShot::Register()
{
    while (!IsLive(LayeredCamMgr::get_Instance()))
        co_yield Yielders::get_EndOfFrame();
    // Switched off while it waited: its next OnEnable registers it.
    if (IsLive(Ref<LayeredCamShot>(this)) && get_isActiveAndEnabled())
        LayeredCamMgr::get_Instance()->AddShot(Ref<LayeredCamShot>(this));
}

void LayeredCamShot::Extract(CamData& data)
{
    const Ref<ReravUveruv::Transform> transform = get_transform();
    data.position = transform->get_position();
    data.rotation = transform->get_rotation();
    if (const Ref<Camera> camera = get_cam(); IsLive(camera))
    {
        data.fieldOfView = camera->get_fieldOfView();
        data.orthographicSize = camera->get_orthographicSize();
    }
    RunModifiers(modifiers, data);
}

std::shared_ptr<Tween::Tweener<float>> LayeredCamShot::RampWeight(float duration, float target, int32_t ease)
{
    Tween::Tweens::Kill(this);
    const ScriptRuntime::WeakRef<LayeredCamShot> weak(Ref<LayeredCamShot>(this));
    const float from = weight;
    const std::shared_ptr<Tween::Tweener<float>> tween = Tween::Tweens::To(
        [weak, from] {
            const Ref<LayeredCamShot> shot = weak.Lock();
            return IsLive(shot) ? shot->weight : from;
        },
        [weak](float value) {
            if (const Ref<LayeredCamShot> shot = weak.Lock(); IsLive(shot))
                shot->weight = value;
        },
        target, duration > 0 ? duration : 0.0f, GetInstanceID());
    tween->SetEase(ease);
    return tween;
}

// [SECTION] The manager

Ref<LayeredCamMgr> LayeredCamMgr::get_Instance() { return ManagerInstance(); }
void LayeredCamMgr::set_Instance(Ref<LayeredCamMgr> instance) { ManagerInstance() = instance; }

void LayeredCamMgr::Awake() { set_Instance(Ref<LayeredCamMgr>(this)); }

void LayeredCamMgr::AddShot(const Ref<LayeredCamShot>& shot)
{
    if (!IsLive(shot))
        return;
    if (shot->camLayer < 0)
    {
        ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(ShotTexts::kNegativeLayer + shot->get_name().ToUTF8()).Get()));
        return;
    }
    while (layers.size() <= size_t(shot->camLayer))
        layers.emplace_back();
    std::vector<Ref<LayeredCamShot>>& shots = layers[size_t(shot->camLayer)].shots;
    if (std::find(shots.begin(), shots.end(), shot) == shots.end())
        shots.push_back(shot);
}

void LayeredCamMgr::RemoveShot(const Ref<LayeredCamShot>& shot)
{
    if (shot && shot->camLayer >= 0 && size_t(shot->camLayer) < layers.size())
        RemoveEntries(layers[size_t(shot->camLayer)].shots, shot.Get());
}

void LayeredCamMgr::AddModifier(const Ref<LayeredCamShotModifier>& modifier) { AddModifierSorted(modifiers, modifier); }
void LayeredCamMgr::RemoveModifier(const Ref<LayeredCamShotModifier>& modifier) { RemoveEntries(modifiers, modifier.Get()); }

void LayeredCamMgr::LateUpdate()
{
    // A shot's modifier may destroy this manager while the layers blend.
    const Ref<LayeredCamMgr> self(this);
    const Ref<Camera> camera = IsLive(targetCamera) ? targetCamera : Camera::get_main();
    if (!IsLive(camera))
    {
        LogShotLine(ShotTexts::kNoCamera);
        return;
    }
    // Gather. A shot moved to a later layer is appended there and gathered in this same pass.
    // Layers are reached by index throughout: a shot's modifier may enable a shot that grows them.
    for (size_t k = 0; k < layers.size(); ++k)
    {
        layers[k].totalWeight = 0;
        layers[k].activeShots.clear();
        for (size_t i = 0; i < layers[k].shots.size();)
        {
            const Ref<LayeredCamShot> shot = layers[k].shots[i];
            if (!IsLive(shot) || shot->camLayer < 0 || size_t(shot->camLayer) != k)
            {
                layers[k].shots.erase(layers[k].shots.begin() + std::ptrdiff_t(i));
                AddShot(shot); // on its new layer; none for a destroyed shot
                continue;
            }
            if (shot->weight > 0)
            {
                layers[k].totalWeight += shot->weight;
                layers[k].activeShots.push_back(shot);
            }
            ++i;
        }
    }
    // Blend within each layer. A modifier may destroy a shot while it extracts.
    for (size_t k = 0; k < layers.size(); ++k)
    {
        bool first = true;
        for (size_t j = 0; j < layers[k].activeShots.size(); ++j)
        {
            const Ref<LayeredCamShot> shot = layers[k].activeShots[j];
            if (!IsLive(shot))
                continue;
            if (first)
            {
                shot->Extract(layers[k].camData);
                layers[k].blended = true;
                first = false;
                continue;
            }
            shot->Extract(camData);
            layers[k].camData.Interp(camData, ClampWeight(shot->weight) / layers[k].totalWeight);
        }
    }
    if (!IsLive(self))
        return;
    // Stack: layer 0 is the base whatever its weight.
    camData = !layers.empty() && layers[0].blended ? layers[0].camData : CamDataOf(*camera);
    for (size_t i = 1; i < layers.size(); ++i)
        if (const float w = ClampWeight(layers[i].totalWeight); w > 0 && layers[i].blended)
            camData.Interp(layers[i].camData, w);
    RunModifiers(modifiers, camData);
    // A modifier may have destroyed the camera or this manager.
    if (IsLive(camera) && IsLive(self))
        camData.Apply(camera);
}

void RegisterLayeredCameraClasses(ScriptRuntime::ImageBuilder& image)
{
    image.ValueType<CamData>("", "CamData")
        .Field("position", &CamData::position)
        .Field("rotation", &CamData::rotation)
        .Field("fieldOfView", &CamData::fieldOfView)
        .Field("orthographicSize", &CamData::orthographicSize);
    image.Class<LayeredCamShotModifier>("", "LayeredCamShotModifier").Messages();
    image.Class<LayeredCamShot_Drift>("", "LayeredCamShot/Drift")
        .Messages()
        .Field("positionVelocity", &LayeredCamShot_Drift::positionVelocity)
        .FieldAttribute<ReravUveruv::TooltipAttribute>(&TooltipOf<ShotTexts::kVelocityTip>)
        .Field("positionAmount", &LayeredCamShot_Drift::positionAmount)
        .Field("rotationVelocity", &LayeredCamShot_Drift::rotationVelocity)
        .FieldAttribute<ReravUveruv::TooltipAttribute>(&TooltipOf<ShotTexts::kVelocityTip>)
        .Field("rotationAmount", &LayeredCamShot_Drift::rotationAmount)
        .Field("fovVelocity", &LayeredCamShot_Drift::fovVelocity)
        .Field("fovAmount", &LayeredCamShot_Drift::fovAmount)
        .Field("noiseScale", &LayeredCamShot_Drift::noiseScale)
        .Field("strength", &LayeredCamShot_Drift::strength)
        .Field("positionCoord", &LayeredCamShot_Drift::positionCoord)
        .Field("rotationCoord", &LayeredCamShot_Drift::rotationCoord)
        .Field("fovCoord", &LayeredCamShot_Drift::fovCoord);
    image.Class<LayeredCamShot>("", "LayeredCamShot")
        .Messages()
        .Attribute<ReravUveruv::RequireComponent>(&RequireCameraAttribute)
        .Field("camLayer", &LayeredCamShot::camLayer)
        .FieldAttribute<ReravUveruv::TooltipAttribute>(&TooltipOf<ShotTexts::kLayerTip>)
        .Field("weight", &LayeredCamShot::weight)
        .FieldAttribute<ReravUveruv::TooltipAttribute>(&TooltipOf<ShotTexts::kWeightTip>)
        .Field("cachedCamera", &LayeredCamShot::cachedCamera);
    image.Class<LayeredCamMgr>("", "LayeredCamMgr")
        .Messages()
        .Field("targetCamera", &LayeredCamMgr::targetCamera)
        .Field("camData", &LayeredCamMgr::camData);
}
}
