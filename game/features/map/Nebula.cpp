#include "game/features/map/Nebula.h"

#include "game/core/assets/AssetBundleManager.h"
#include "game/features/map/FeatureSetup.h"

#include "game/presentation/ImageEffects.h"
#include "game/presentation/Presentation.h"
#include "game/presentation/SpaceCamera.h"
#include "game/util/Liveness.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Lighting.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Renderer.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Game
{
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::Material;
using ReravUveruv::Transform;
using ReravUveruv::Vector3;
using ReravUveruv::Vector4;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
void Log(int level, const std::string& text, const Ref<ReravUveruv::Object>& context = nullptr)
{
    const Ref<ScriptingObject> message(String(text).Get());
    if (level == 0)
        ReravUveruv::Debug::LogError(message, context);
    else
        ReravUveruv::Debug::LogWarning(message, context);
}

// Stored values reach the shaders finite: a non-finite one becomes 0 and is counted.
struct Finite
{
    int replaced = 0;

    float operator()(float v)
    {
        if (std::isfinite(v))
            return v;
        ++replaced;
        return 0.0f;
    }
    Color operator()(const Color& c) { return Color((*this)(c.r), (*this)(c.g), (*this)(c.b), (*this)(c.a)); }
    Vector4 operator()(const Vector4& v) { return Vector4((*this)(v.x), (*this)(v.y), (*this)(v.z), (*this)(v.w)); }
    Vector3 operator()(const Vector3& v) { return Vector3((*this)(v.x), (*this)(v.y), (*this)(v.z)); }

    void Report(const char* what, const Ref<ReravUveruv::Object>& context) const
    {
        if (replaced > 0)
            Log(1, std::string(what) + ": " + std::to_string(replaced) + " stored values were not finite and count as 0", context);
    }
};

void DestroyChildrenOf(const Ref<Transform>& transform)
{
    for (int32_t i = transform->get_childCount() - 1; i >= 0; --i)
        ReravUveruv::Object::DestroyImmediate(transform->GetChild(i)->get_gameObject());
}

// A copy of the prefab under the parent (its local placement kept); none when the copy's own
// wake-up destroyed it or the parent.
Ref<GameObject> InstantiateUnder(const Ref<GameObject>& prefab, const Ref<Transform>& parent)
{
    const Ref<GameObject> made = ReravUveruv::Object::Instantiate<GameObject>(prefab);
    if (!IsLive(made))
        return nullptr;
    if (!IsLive(parent))
    {
        ReravUveruv::Object::DestroyImmediate(made);
        return nullptr;
    }
    made->get_transform()->SetParent(parent, false);
    return made;
}

struct NebulaStatics
{
    Ref<NebulaDescriptor> nebula;
    Ref<StarDescriptor> stars;
};
NebulaStatics& Statics()
{
    static NebulaStatics statics;
    return statics;
}
[[maybe_unused]] const bool s_Reset = (ScriptRuntime::RegisterResetHook("NebulaDescriptor", [] { Statics() = NebulaStatics(); }), true);
}

// [SECTION] Nebula

Ref<NebulaDescriptor> NebulaDescriptor::get_instance()
{
    const Ref<NebulaDescriptor>& nebula = Statics().nebula;
    return IsLive(nebula) ? nebula : nullptr;
}

Color NebulaDescriptor::CurrentColor()
{
    const Ref<NebulaDescriptor> nebula = get_instance();
    return nebula && nebula->data ? nebula->data->nebulaColor : Color(0, 0, 0, 1);
}

float NebulaDescriptor::CurrentFogAlpha()
{
    const Ref<NebulaDescriptor> nebula = get_instance();
    return nebula && nebula->data ? nebula->data->fogAlpha : 0.0f;
}

void NebulaDescriptor::Awake() { Statics().nebula = Ref<NebulaDescriptor>(this); }

void NebulaDescriptor::Start()
{
    if (ReravUveruv::Application::get_isPlaying())
        Apply();
}

void NebulaDescriptor::OnDestroy()
{
    ClearGeneratedData();
    data = nullptr;
    skyboxTextures = nullptr;
    if (Statics().nebula.Get() == this)
        Statics().nebula = nullptr;
}

void NebulaDescriptor::ClearGeneratedData()
{
    for (const Ref<ReravUveruv::Object>& made : generated)
        if (IsLive(made))
            ReravUveruv::Object::DestroyImmediate(made);
    generated.clear();
}

void NebulaDescriptor::DestroyChildren() { DestroyChildrenOf(get_transform()); }

float NebulaDescriptor::FogDensity(float fogAlpha)
{
    const float t = std::isfinite(fogAlpha) ? std::clamp(fogAlpha, 0.0f, 1.0f) : 0.0f;
    const ParamRanges::Range range = ParamRanges::Nebula::FogDensity();
    return range.min + (range.max - range.min) * t;
}

Ref<ReravUveruv::Texture2D> NebulaDescriptor::Palette(const TextureOrGrad& palette)
{
    const Ref<ReravUveruv::Texture2D> texture = palette.Get();
    if (palette.MakesTexture())
        generated.push_back(texture);
    return texture;
}

Ref<Material> NebulaDescriptor::CopyMaterial(const Ref<GameObject>& layer)
{
    const Ref<ReravUveruv::Renderer> renderer = layer->GetComponent<ReravUveruv::Renderer>();
    const Ref<Material> shared = IsLive(renderer) ? renderer->get_sharedMaterial() : nullptr;
    if (!IsLive(shared))
    {
        Log(1, "Nebula layer " + layer->get_name().ToUTF8() + " has no material to copy", Ref<ReravUveruv::Object>(this));
        return nullptr;
    }
    const Ref<Material> copy = Material::New(shared);
    generated.push_back(copy);
    renderer->set_sharedMaterial(copy);
    return copy;
}

void NebulaDescriptor::Apply()
{
    ClearGeneratedData();
    DestroyChildren();
    if (!data)
    {
        Log(0, "Nebula " + get_gameObject()->get_name().ToUTF8() + " has no data", Ref<ReravUveruv::Object>(this));
        return;
    }
    Finite finite;
    const Ref<ReravUveruv::Texture2D> nebulaPalette = Palette(data->palette);
    const Color mist = finite(data->mistColor);
    ReravUveruv::Shader::SetGlobalColor(String(SpaceShaderProps::kMist), Color(mist.r, mist.g, mist.b, finite(data->mistAlpha)));
    DestroyChildren();

    if (skyboxTextures && skyboxTextures->GetLength() == 6)
    {
        const Ref<ReravUveruv::Shader> shader = ReravUveruv::Shader::Find(String(kSkyboxShader));
        if (!IsLive(shader))
            Log(0, std::string("Nebula skybox: no shader ") + kSkyboxShader, Ref<ReravUveruv::Object>(this));
        else
        {
            const Ref<Material> skybox = Material::New(shader);
            for (size_t i = 0; i < 6; ++i)
                skybox->SetTexture(String(SpaceShaderProps::kSkyboxFaces[i]), (*skyboxTextures)[i]);
            ReravUveruv::RenderSettings::set_skybox(skybox);
            generated.push_back(skybox);
            StartCoroutine(SetCameraToSkybox());
        }
        StartCoroutine(SetFog());
        finite.Report("Nebula", Ref<ReravUveruv::Object>(this));
        return;
    }

    // Held here: content run by a placement may replace the stored arrays.
    const Ref<ScriptRuntime::Array<Entry>> entries = data->entries;
    const Ref<ScriptRuntime::Array<DustEntry>> dustEntries = data->dustEntries;
    const Color dustColor = data->dustColor;
    if (!entries || !dustEntries)
        return;
    const Ref<Transform> self = get_transform();
    if (!IsLive(layerPrefab) && entries->GetLength() != 0)
        Log(0, "Nebula " + get_gameObject()->get_name().ToUTF8() + " has no layer prefab: no layers", Ref<ReravUveruv::Object>(this));
    int skipped = 0;
    for (size_t i = 0; IsLive(layerPrefab) && i < entries->GetLength(); ++i)
    {
        const Entry e = (*entries)[i]; // a copy: the placement below may run content
        if (!IsLive(e.texture))
        {
            ++skipped;
            continue;
        }
        const Ref<GameObject> layer = InstantiateUnder(layerPrefab, self);
        if (!IsLive(this))
            return;
        if (!layer)
            continue;
        layer->get_transform()->set_localPosition(Vector3(0, 0, 0));
        layer->set_layer(kLayer);
        if (const Ref<Material> material = CopyMaterial(layer))
        {
            material->SetTexture(String(SpaceShaderProps::kLayerTexture), e.texture);
            material->SetFloat(String(SpaceShaderProps::kValue1), finite(e.value1));
            material->SetFloat(String(SpaceShaderProps::kValue2), finite(e.value2));
            material->SetFloat(String(SpaceShaderProps::kValue3), finite(e.value3));
            material->SetFloat(String(SpaceShaderProps::kSpeed), finite(e.speed));
            material->SetTexture(String(SpaceShaderProps::kNebulaPalette), nebulaPalette);
            material->SetTexture(String(SpaceShaderProps::kPalette), Palette(e.palette));
            material->SetVector(String(SpaceShaderProps::kVector), finite(e.vector));
        }
        layer->get_transform()->set_eulerAngles(finite(e.rotation));
    }

    const Ref<GameObject> dustPrefab =
        dustEntries->GetLength() == 0 ? nullptr : ReravUveruv::Resources::Load<GameObject>(String(kDustPrefabPath));
    if (dustEntries->GetLength() != 0 && !IsLive(dustPrefab))
        Log(0, std::string("Nebula dust: no prefab at ") + kDustPrefabPath, Ref<ReravUveruv::Object>(this));
    for (size_t i = 0; IsLive(dustPrefab) && i < dustEntries->GetLength(); ++i)
    {
        const DustEntry d = (*dustEntries)[i];
        if (!IsLive(d.texture))
        {
            ++skipped;
            continue;
        }
        const Ref<GameObject> dust = InstantiateUnder(dustPrefab, self);
        if (!IsLive(this))
            return;
        if (!dust)
            continue;
        dust->get_transform()->set_localPosition(Vector3(0, 0, 0));
        dust->set_name(String(kDustNamePrefix + std::to_string(i)));
        if (const Ref<Material> material = CopyMaterial(dust))
        {
            material->SetTexture(String(SpaceShaderProps::kLayerTexture), d.texture);
            material->SetFloat(String(SpaceShaderProps::kValue1), finite(d.value1));
            material->SetFloat(String(SpaceShaderProps::kValue2), finite(d.value2));
            material->SetFloat(String(SpaceShaderProps::kValue3), finite(d.value3));
            material->SetColor(String(SpaceShaderProps::kDustColor), finite(dustColor));
            material->SetVector(String(SpaceShaderProps::kVector), finite(d.vector));
        }
        dust->get_transform()->set_eulerAngles(finite(d.rotation));
    }
    if (skipped > 0)
        Log(1, "Nebula " + get_gameObject()->get_name().ToUTF8() + ": " + std::to_string(skipped) + " layers without a texture left out",
            Ref<ReravUveruv::Object>(this));
    StartCoroutine(SetFog());
    finite.Report("Nebula", Ref<ReravUveruv::Object>(this));
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef NebulaDescriptor::SetCameraToSkybox()
{
    while (!SpaceCamera::get_exists())
    {
        co_yield nullptr;
        if (!IsLive(this))
            co_return;
    }
    if (const Ref<ReravUveruv::Camera> camera = SpaceCamera::get_instance()->get_cam(); IsLive(camera))
        camera->set_clearFlags(ReravUveruv::CameraClearFlags::Skybox);
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef NebulaDescriptor::SetFog()
{
    while (!SpaceCamera::get_exists())
    {
        co_yield nullptr;
        if (!IsLive(this))
            co_return;
    }
    if (!data)
        co_return;
    Finite finite;
    const Ref<SpaceCamera> spaceCamera = SpaceCamera::get_instance();
    if (const Ref<AlphaSortedGlobalFog> fog = spaceCamera->GetComponent<AlphaSortedGlobalFog>(); IsLive(fog))
    {
        fog->set_startDistance(finite(data->fogStartDistance));
        fog->set_density(FogDensity(data->fogAlpha));
        fog->set_fogColor(finite(data->nebulaColor));
    }
    if (const Ref<ReravUveruv::Camera> camera = spaceCamera->get_cam(); IsLive(camera))
        camera->set_backgroundColor(finite(data->backgroundColor));
    finite.Report("Nebula fog", Ref<ReravUveruv::Object>(this));
}

// [SECTION] Star fields

Ref<StarDescriptor> StarDescriptor::get_instance()
{
    if (!IsLive(Statics().stars))
        Statics().stars = ReravUveruv::Object::FindObjectOfType<StarDescriptor>();
    return IsLive(Statics().stars) ? Statics().stars : nullptr;
}

void StarDescriptor::Awake() { Statics().stars = Ref<StarDescriptor>(this); }

void StarDescriptor::Start()
{
    if (ReravUveruv::Application::get_isPlaying())
        Apply();
}

void StarDescriptor::OnDestroy()
{
    if (Statics().stars.Get() == this)
        Statics().stars = nullptr;
}

int32_t StarDescriptor::CopyCount(int32_t count)
{
    return std::clamp(count, 0, kMaxCount) / kStarsPerCopy + 1;
}

float StarDescriptor::CopyFraction(int32_t count, int32_t copy)
{
    const int32_t bounded = std::clamp(count, 0, kMaxCount);
    const int32_t n = bounded / kStarsPerCopy;
    return copy < n ? 1.0f : float(bounded) / float(kStarsPerCopy) - float(n);
}

void StarDescriptor::Apply()
{
    Statics().stars = Ref<StarDescriptor>(this);
    DestroyChildrenOf(get_transform());
    if (primary.count != 0)
        CreateEntry(primary);
    if (secondary.count != 0)
        CreateEntry(secondary);
}

void StarDescriptor::CreateEntry(const Entry& stored)
{
    const Entry entry = stored; // a copy: the placement below may run content
    if (entry.count <= 0)
        return;
    if (entry.count > kMaxCount)
        Log(1, "Star field of " + std::to_string(entry.count) + " stars drawn as " + std::to_string(kMaxCount),
            Ref<ReravUveruv::Object>(this));
    Finite finite;
    const Ref<GameObject> root = GameObject::New(String(kRootName));
    root->get_transform()->SetParent(get_transform(), false);
    const int32_t copies = CopyCount(entry.count);
    for (int32_t i = 0; i < copies && IsLive(starPrefab) && IsLive(root); ++i)
    {
        const Ref<GameObject> copy = InstantiateUnder(starPrefab, root->get_transform());
        if (!IsLive(this))
            return;
        if (!copy)
            continue;
        copy->set_layer(kLayer);
        const Ref<ReravUveruv::Renderer> renderer = copy->GetComponent<ReravUveruv::Renderer>();
        const Ref<Material> shared = IsLive(renderer) ? renderer->get_sharedMaterial() : nullptr;
        if (IsLive(shared))
        {
            const Ref<Material> material = Material::New(shared);
            generated.push_back(material);
            renderer->set_sharedMaterial(material);
            material->SetColor(String(SpaceShaderProps::kStarColor), finite(entry.starColor));
            material->SetFloat(String(SpaceShaderProps::kStarFraction), CopyFraction(entry.count, i));
            material->SetFloat(String(SpaceShaderProps::kStarSymmetry), finite(entry.symmetry));
            if (entry.texture)
                material->SetTexture(String(SpaceShaderProps::kStarTexture), entry.texture);
        }
        copy->get_transform()->Rotate(0.0f, 360.0f / float(copies) * float(i), 0.0f);
    }
    if (IsLive(root))
        root->get_transform()->Rotate(finite(entry.tilt), 0.0f, 0.0f);
    finite.Report("Star field", Ref<ReravUveruv::Object>(this));
}

void StarDescriptor::Cleanup()
{
    for (const Ref<Material>& material : generated)
        if (IsLive(material))
            ReravUveruv::Object::DestroyImmediate(material);
    generated.clear();
}

// [SECTION] Authoring

StarGenerator::StarGenerator() : starCountCurve(ReravUveruv::AnimationCurve::Linear(0, 10000, 1, 22000)) {}

StarGenerator::~StarGenerator() = default;

void RegisterNebulaClasses(ScriptRuntime::ImageBuilder& image)
{
    FeatureDescriptor::InstalledNebulaShade() = [](Color& color, float& fogAlpha) {
        if (!NebulaDescriptor::get_instance())
            return false;
        color = NebulaDescriptor::CurrentColor();
        fogAlpha = NebulaDescriptor::CurrentFogAlpha();
        return true;
    };
    image.Class<StarGenerator>("", "StarGenerator").Field("starCountCurve", &StarGenerator::starCountCurve);
    using Entry = NebulaDescriptor::Entry;
    image.ValueType<Entry>("", "NebulaDescriptor/Entry")
        .Serializable()
        .Field("texture", &Entry::texture)
        .Field("palette", &Entry::palette)
        .Field("value1", &Entry::value1)
        .Field("value2", &Entry::value2)
        .Field("speed", &Entry::speed)
        .Field("value3", &Entry::value3)
        .Field("vector", &Entry::vector)
        .Field("rotation", &Entry::rotation);
    using DustEntry = NebulaDescriptor::DustEntry;
    image.ValueType<DustEntry>("", "NebulaDescriptor/DustEntry")
        .Serializable()
        .Field("texture", &DustEntry::texture)
        .Field("value1", &DustEntry::value1)
        .Field("value2", &DustEntry::value2)
        .Field("vector", &DustEntry::vector)
        .Field("rotation", &DustEntry::rotation)
        .Field("value3", &DustEntry::value3);
    using Data = NebulaDescriptor::Data;
    image.Class<Data>("", "NebulaDescriptor/Data")
        .Serializable()
        .Field("palette", &Data::palette)
        .Field("nebulaColor", &Data::nebulaColor)
        .Field("fogAlpha", &Data::fogAlpha)
        .Field("dustColor", &Data::dustColor)
        .Field("mistColor", &Data::mistColor)
        .Field("mistAlpha", &Data::mistAlpha)
        .Field("backgroundColor", &Data::backgroundColor)
        .Field("fogStartDistance", &Data::fogStartDistance)
        .Field("entries", &Data::entries)
        .Field("dustEntries", &Data::dustEntries);
    // The materials and textures an application makes are not stored.
    image.Class<NebulaDescriptor>("", "NebulaDescriptor")
        .Messages()
        .Field("skyboxTextures", &NebulaDescriptor::skyboxTextures)
        .Field("layerPrefab", &NebulaDescriptor::layerPrefab)
        .Field("data", &NebulaDescriptor::data);
    using StarEntry = StarDescriptor::Entry;
    image.ValueType<StarEntry>("", "StarDescriptor/Entry")
        .Serializable()
        .Field("texture", &StarEntry::texture)
        .Field("starColor", &StarEntry::starColor)
        .Field("count", &StarEntry::count)
        .Field("symmetry", &StarEntry::symmetry)
        .Field("tilt", &StarEntry::tilt);
    image.Class<StarDescriptor>("", "StarDescriptor")
        .Messages()
        .Field("primary", &StarDescriptor::primary)
        .Field("secondary", &StarDescriptor::secondary)
        .Field("starPrefab", &StarDescriptor::starPrefab);
}
}
