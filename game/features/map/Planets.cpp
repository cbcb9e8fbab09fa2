#include "game/features/map/Planets.h"

#include "game/features/map/Nebula.h"
#include "game/platform/Quality.h"
#include "game/presentation/LayeredCamera.h"
#include "game/presentation/Presentation.h"
#include "game/util/Extensions.h"
#include "game/util/HSBColor.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Math/Mathf.h"
#include "Runtime/ScriptApi/Mesh.h"
#include "Runtime/ScriptApi/MeshFilter.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingArray.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Game
{
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::Gradient;
using ReravUveruv::Material;
using ReravUveruv::Texture;
using ReravUveruv::Texture2D;
using ReravUveruv::TextureFormat;
using ReravUveruv::Transform;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ReravUveruv::Vector4;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace P = PlanetProperties;

namespace PlanetDetail
{
void PlanetError(const std::string& text) { ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(text.c_str()).Get())); }

float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
float FiniteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

Color Sample(const Ref<Gradient>& gradient, float t, const Color& fallback)
{
    return gradient ? gradient->Evaluate(t) : fallback;
}

void DestroyAllNow(std::vector<Ref<ReravUveruv::Object>>& generated)
{
    for (const Ref<ReravUveruv::Object>& object : generated)
        if (IsLiveObject(object.Get()))
            ReravUveruv::Object::DestroyImmediate(object);
    generated.clear();
}

// A material of the shader made for the descriptor: the previous one is dropped from generated
// and destroyed.
Ref<Material> NewMaterial(Ref<Material>& current, std::vector<Ref<ReravUveruv::Object>>& generated, const Ref<ReravUveruv::Shader>& shader,
                          const Ref<ReravUveruv::Component>& model)
{
    if (current)
    {
        const ReravUveruv::Object* old = current.Get();
        generated.erase(std::remove_if(generated.begin(), generated.end(), [old](const Ref<ReravUveruv::Object>& o) { return o.Get() == old; }),
                        generated.end());
        if (IsLiveObject(old))
            ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(current.Get()));
        current = nullptr;
    }
    if (!IsLiveObject(shader.Get()))
    {
        PlanetError("Planet has no shader");
        return nullptr;
    }
    current = Material::New(shader);
    generated.push_back(Ref<ReravUveruv::Object>(current.Get()));
    if (IsLiveObject(model.Get()))
        PlanetDescriptor::ApplyMaterialToMeshes(model->get_gameObject(), current);
    return current;
}

// The palette's texture, or one made from its gradient (then owned by generated).
Ref<Texture2D> PaletteTexture(const TextureOrGrad& palette, std::vector<Ref<ReravUveruv::Object>>& generated)
{
    if (IsLiveObject(palette.texture.Get()))
        return palette.texture;
    const Ref<Texture2D> made = palette.Get();
    if (made)
        generated.push_back(Ref<ReravUveruv::Object>(made.Get()));
    return made;
}

template <class T>
Ref<T> FirstInChildren(ReravUveruv::Component& owner)
{
    const Ref<T> found = owner.GetComponentInChildren<T>(true);
    return IsLiveObject(found.Get()) ? found : nullptr;
}

void SetupAtmosphere(ReravUveruv::Component& owner, float height, const Ref<Gradient>& row, const Ref<Gradient>& column,
                     const Ref<Gradient>& tint)
{
    if (const Ref<Atmosphere> atmosphere = FirstInChildren<Atmosphere>(owner))
        atmosphere->Setup(height, row, column, tint);
}

Vector4 V4(const Vector3& v, float w) { return Vector4(v.x, v.y, v.z, w); }
}
using namespace PlanetDetail;

float NebulaHue()
{
    return NebulaDescriptor::get_instance() ? HSBColor(NebulaDescriptor::CurrentColor()).h : 0.0f;
}

Color NebulaTinted(const Color& color)
{
    if (!NebulaDescriptor::get_instance())
        return color;
    HSBColor hsb(color);
    hsb.h = NebulaHue();
    return hsb.ToColor();
}

// [SECTION] Rocky planets

float PlanetDescriptor::TechLevel(float waterHeight, float techHeight)
{
    return techHeight > 0 ? waterHeight + techHeight * (1 - waterHeight) : 0.0f;
}

float PlanetDescriptor::BakedAlpha(TextureFormat format)
{
    switch (format)
    {
    case TextureFormat::ARGB4444:
    case TextureFormat::ARGB32:
    case TextureFormat::DXT5:
    case TextureFormat::RGBA4444:
    case TextureFormat::BGRA32:
    case TextureFormat::PVRTC_RGBA2:
    case TextureFormat::PVRTC_RGBA4:
        return 1;
    default:
        return 0;
    }
}

void PlanetDescriptor::Start()
{
    if (ReravUveruv::Application::get_isPlaying())
        Apply();
}

void PlanetDescriptor::Update()
{
    if (!IsLiveObject(model.Get()))
        return;
    const float angle = data.RotationSpeed * ReravUveruv::Time::get_deltaTime();
    if (std::isfinite(angle))
        model->get_transform()->RotateAround(get_transform()->get_position(), Vector3(0, 1, 0), angle);
}

void PlanetDescriptor::Cleanup()
{
    DestroyAllNow(generated);
    material = nullptr;
}

Ref<Material> PlanetDescriptor::GetMaterial()
{
    Ref<ReravUveruv::Shader> chosen = shader;
    if (IsLiveObject(bakedTexture.Get()))
        chosen = bakedShader;
    else if (QualityManager::get_exists() && QualityManager::get_instance()->get_shaderQuality() == 1)
        chosen = lowQualityShader;
    return NewMaterial(material, generated, chosen, model);
}

void PlanetDescriptor::Apply()
{
    Cleanup();
    if (const Ref<Material> made = GetMaterial())
        Apply(made);
}

void PlanetDescriptor::Apply(const Ref<Material>& target)
{
    const Data& d = data;
    if (!IsLiveObject(bakedTexture.Get()))
    {
        target->SetTexture(String(P::kPalette), Ref<Texture>(PaletteTexture(d.Palette, generated).Get()));
        const char* surfaces[3] = {P::kSurface1, P::kSurface2, P::kSurface3};
        const Ref<Texture> textures[3] = {d.Surface1, d.Surface2, d.Surface3};
        const Vector2 offsets[3] = {d.Surface1Offset, d.Surface2Offset, d.Surface3Offset};
        const float scales[3] = {d.SurfaceScale.x, d.SurfaceScale.y, d.SurfaceScale.z};
        for (int i = 0; i < 3; ++i)
        {
            target->SetTexture(String(surfaces[i]), textures[i]);
            target->SetTextureOffset(String(surfaces[i]), offsets[i]);
            target->SetTextureScale(String(surfaces[i]), Vector2(scales[i], scales[i]));
        }
        target->SetFloat(String(P::kWaterHeight), d.WaterHeight);
        target->SetTexture(String(P::kTech), d.Tech);
        target->SetTextureScale(String(P::kTech), Vector2(d.TechScale, d.TechScale));
        target->SetFloat(String(P::kTechLevel), TechLevel(d.WaterHeight, d.TechHeight));
    }
    else
    {
        target->SetTexture(String(P::kBaked), Ref<Texture>(bakedTexture.Get()));
        target->SetFloat(String(P::kBakedAlpha), BakedAlpha(bakedTexture->get_format()));
    }
    const Color hue = NebulaTinted(d.HueColor);
    target->SetColor(String(P::kColor1), d.Color1);
    target->SetFloat(String(P::kValue1), d.Value1);
    target->SetColor(String(P::kColor2), d.Color2);
    target->SetColor(String(P::kColor3), d.Color3);
    target->SetFloat(String(P::kValue2), d.Value2);
    target->SetColor(String(P::kColor4), d.Color4);
    target->SetColor(String(P::kColor5), d.Color5);
    target->SetColor(String(P::kHueColor), hue);
    target->SetColor(String(P::kTechColor), d.TechColor);
    if (const Ref<Clouds> clouds = FirstInChildren<Clouds>(*this))
        clouds->Setup(d.AtmosphereHeight, d.CloudDensity, d.Cloud1, d.Cloud2, d.CloudSpeed + d.RotationSpeed * 30, d.CloudColor,
                      d.CloudFactor);
    SetupAtmosphere(*this, d.AtmosphereHeight, d.AtmosphereRowGradient, d.AtmosphereColumnGradient, d.AtmosphereTintGradient);
    ApplyChildren(get_transform(), d.Asteroids, d.Rings);
}

void PlanetDescriptor::ApplyMaterialToMeshes(const Ref<GameObject>& object, const Ref<Material>& target)
{
    if (!IsLiveObject(object.Get()))
        return;
    const Ref<Transform> transform = object->get_transform();
    for (const char* name : kMeshNames)
    {
        const Ref<Transform> child = transform->Find(String(name));
        if (!IsLiveObject(child.Get()))
        {
            PlanetError(std::string("Planet mesh ") + name + " is missing");
            continue;
        }
        if (const Ref<ReravUveruv::Renderer> renderer = child->GetComponent<ReravUveruv::Renderer>(); IsLiveObject(renderer.Get()))
            renderer->set_sharedMaterial(target);
    }
}

void PlanetDescriptor::ApplyChildren(const Ref<Transform>& transform, const AsteroidDescriptor& asteroids,
                                     const RingDescriptor& rings)
{
    if (!IsLiveObject(transform.Get()))
        return;
    for (const char* name : {AsteroidDescriptor::objectName, RingDescriptor::objectName})
        BeltMatrices::DestroyBuilt(transform, name);
    if (IsLiveObject(asteroids.diffuse.Get()))
        asteroids.Apply(transform);
    if (IsLiveObject(rings.ringTexture.Get()))
        rings.Apply(transform);
}

// [SECTION] Gas giants

void GasGiantDescriptor::Start()
{
    if (ReravUveruv::Application::get_isPlaying())
        Apply();
}

void GasGiantDescriptor::OnDestroy()
{
    Cleanup();
    data.Surface = nullptr;
    data.Palette.texture = nullptr;
    data.Asteroids.Clear();
    data.Rings.Clear();
}

void GasGiantDescriptor::Cleanup()
{
    DestroyAllNow(generated);
    material = nullptr;
}

void GasGiantDescriptor::Apply()
{
    Cleanup();
    if (const Ref<Material> made = NewMaterial(material, generated, shader, model))
        Apply(made);
}

void GasGiantDescriptor::Apply(const Ref<Material>& target)
{
    const Data& d = data;
    target->SetTexture(String(P::kPalette), Ref<Texture>(PaletteTexture(d.Palette, generated).Get()));
    target->SetTexture(String(P::kGasSurface), d.Surface);
    target->SetFloat(String(BeltProperties::kSpeed), d.Speed);
    target->SetFloat(String(P::kTurbulence), d.Turbulence);
    const Color hue = NebulaTinted(d.HueColor);
    target->SetColor(String(P::kColor5), d.Color5);
    target->SetColor(String(P::kHueColor), hue);
    target->SetVector(String(P::kGasVector), Vector4(kBandScale, kBandShift, 0, d.OffsetY));
    target->SetColor(String(P::kBandColor), d.BandColor);
    SetupAtmosphere(*this, d.AtmosphereHeight, d.AtmosphereRowGradient, d.AtmosphereColumnGradient, d.AtmosphereTintGradient);
    PlanetDescriptor::ApplyChildren(get_transform(), d.Asteroids, d.Rings);
}

// [SECTION] Atmosphere

Color Atmosphere::AlphaBlend(const Color& a, const Color& b)
{
    return Color(a.r + (b.r - a.r) * b.a, a.g + (b.g - a.g) * b.a, a.b + (b.b - a.b) * b.a, a.a);
}

Color Atmosphere::BlendRGB(const Color& a, const Color& b) { return Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a); }

float Atmosphere::DistanceToHorizon(float r, float d) { return r < d ? std::sqrt(d * d - r * r) : 0.0f; }

void Atmosphere::CalculateHorizonAtmosphereDepth(float r, float R, float d, float& depth, float& chord)
{
    const float h = DistanceToHorizon(r, d);
    // Half the chord of the outer sphere tangent to the inner one; r/R outside -1..1 has none.
    const float ratio = R != 0 ? r / R : 1.0f;
    const float c = std::isfinite(ratio) ? R * std::sin(std::acos(std::clamp(ratio, -1.0f, 1.0f))) : 0.0f;
    const float hc = std::min(h, c);
    depth = std::max(hc, R - r);
    chord = c + hc;
}

Vector4 Atmosphere::Scattering(float forwardScatter)
{
    const double exponent = std::isfinite(forwardScatter) ? 5.0 * double(forwardScatter) : 0.0;
    // g reaching ±1 would make the phase function's denominator vanish.
    constexpr double kLimit = 0.9999;
    const double g = std::clamp(1.0 - 1.0 / std::pow(10.0, exponent), -kLimit, kLimit);
    return Vector4(float(-2 * g), float(1 - g * g), float(1 + g * g), 1.5f);
}

Color Atmosphere::LutTexel(const Color& row, const Color& column, const Color& tint, float hue, float alpha0)
{
    HSBColor hsb(Clamp01(column.r), Clamp01(column.g), Clamp01(column.b), Clamp01(column.a));
    hsb.h = hue;
    Color c2 = HSBColor::ToColor(hsb);
    const float base = FiniteOr(alpha0, 0);
    c2.a = base + (1 - base) * c2.grayscale();
    const Color w = AlphaBlend(Color(1, 1, 1, 1), tint);
    const Color m(row.r * c2.r, row.g * c2.g, row.b * c2.b, row.a * c2.a);
    Color pixel(w.r * m.r + 0.01f, w.g * m.g + 0.01f, w.b * m.b + 0.01f, m.a);
    for (float* channel : {&pixel.r, &pixel.g, &pixel.b, &pixel.a})
        *channel = FiniteOr(*channel, 0);
    return pixel;
}

std::vector<Color> Atmosphere::LutPixels(const Ref<Gradient>& row, const Ref<Gradient>& column, const Ref<Gradient>& tint,
                                         float alpha0)
{
    const bool tinted = NebulaDescriptor::get_instance() != nullptr;
    const float nebulaHue = NebulaHue();
    const Color white(1, 1, 1, 1), clear(0, 0, 0, 0);
    Color columns[kLutSize], tints[kLutSize];
    for (int x = 0; x < kLutSize; ++x)
    {
        const float t = float(x) / kLutSize;
        columns[x] = Sample(column, t, white);
        tints[x] = Sample(tint, t, clear);
    }
    std::vector<Color> pixels(size_t(kLutSize * kLutSize));
    for (int y = 0; y < kLutSize; ++y)
    {
        const Color a = Sample(row, float(y) / kLutSize, white);
        for (int x = 0; x < kLutSize; ++x)
            pixels[size_t(y * kLutSize + x)] = LutTexel(a, columns[x], tints[x], tinted ? nebulaHue : Clamp01(columns[x].r), alpha0);
    }
    return pixels;
}

Ref<Texture2D> Atmosphere::GetAtmosphereLUT(const Ref<Gradient>& row, const Ref<Gradient>& column, const Ref<Gradient>& tint)
{
    const Ref<Texture2D> texture = Texture2D::New(kLutSize, kLutSize, TextureFormat::ARGB32, false);
    texture->set_name(String(kLutName));
    texture->set_wrapMode(ReravUveruv::TextureWrapMode::Clamp);
    texture->set_filterMode(ReravUveruv::FilterMode::Trilinear);
    const std::vector<Color> pixels = LutPixels(row, column, tint, baseAlpha);
    const Ref<ScriptRuntime::Array<Color>> array = ScriptRuntime::NewArray<Color>(pixels.size());
    std::copy(pixels.begin(), pixels.end(), array->begin());
    texture->SetPixels(array);
    texture->Apply(true, true);
    return texture;
}

void Atmosphere::Awake()
{
    if (!IsLiveObject(shader.Get()))
        return;
    material = Material::New(shader);
    if (const Ref<ReravUveruv::Renderer> renderer = GetComponent<ReravUveruv::Renderer>(); IsLiveObject(renderer.Get()))
        renderer->set_sharedMaterial(material);
}

void Atmosphere::OnDestroy()
{
    if (IsLiveObject(lut.Get()))
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(lut.Get()));
    if (IsLiveObject(material.Get()))
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(material.Get()));
    lut = nullptr;
    material = nullptr;
}

void Atmosphere::Setup(float height, const Ref<Gradient>& row, const Ref<Gradient>& column, const Ref<Gradient>& tint)
{
    atmosphereHeight = FiniteOr(height, 0);
    const float s = atmosphereHeight * 0.1f + 1;
    get_transform()->set_localScale(Vector3(s, s, s));
    if (IsLiveObject(lut.Get()))
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(lut.Get()));
    lut = GetAtmosphereLUT(row, column, tint);
    if (!IsLiveObject(material.Get()))
        return;
    material->SetTexture(String(P::kLut), Ref<Texture>(lut.Get()));
    material->SetVector(String(P::kScattering), Scattering(forwardScatter));
    material->SetVector(String(P::kFalloff), Vector4(0, falloff, 0, 0));
    material->SetFloat(String(P::kIntensity), intensity);
}

void Atmosphere::UpdateShader()
{
    if (!SunLight::get_exists() || !IsLiveObject(material.Get()))
        return;
    const Ref<ReravUveruv::Camera> camera = ReravUveruv::Camera::get_current();
    if (!IsLiveObject(camera.Get()))
        return;
    const Ref<Transform> transform = get_transform();
    const float k = planetRadius != 0 ? transform->get_lossyScale().x / planetRadius : 0.0f;
    const float r = k * planetRadius, R = k * (planetRadius + atmosphereHeight);
    const Vector3 centre = transform->get_position();
    const float d = (camera->get_transform()->get_position() - centre).magnitude();
    float depth = 0, chord = 0;
    CalculateHorizonAtmosphereDepth(r, R, d, depth, chord);
    material->SetFloat(String(P::kHorizonDepth), FiniteOr(chord, 0));
    material->SetVector(String(P::kCentre), V4(centre, 0));
    material->set_renderQueue(kRenderQueue);
}

// [SECTION] Clouds

void Clouds::Awake()
{
    if (IsLiveObject(material.Get()) && keepMaterial)
        return;
    const Ref<ReravUveruv::Renderer> renderer = GetComponent<ReravUveruv::Renderer>();
    if (!IsLiveObject(shader.Get()) || !IsLiveObject(renderer.Get()))
        return;
    renderer->set_sharedMaterial(Material::New(shader));
    material = renderer->get_sharedMaterial();
    ready = true;
}

void Clouds::Setup(float height, float density, const Ref<Texture>& texture1, const Ref<Texture>& texture2, float speed,
                   const Color& color, float factor)
{
    if (!keepScale)
    {
        const float s = FiniteOr(height, 0) * 0.05f + 1;
        get_transform()->set_localScale(Vector3(s, s, s));
    }
    if (!ready || !IsLiveObject(material.Get()))
        return;
    material->SetFloat(String(P::kCloudDensity), density);
    material->SetTexture(String(P::kCloud1), texture1);
    material->SetTexture(String(P::kCloud2), texture2);
    material->SetColor(String(P::kCloudColor), color);
    material->SetFloat(String(BeltProperties::kSpeed), speed / 30);
    material->SetFloat(String(P::kCloudFactor), factor);
}

void Clouds::UpdateShader()
{
    if (!IsLiveObject(material.Get()))
        return;
    material->set_renderQueue(kRenderQueue);
    material->SetVector(String(P::kCentre), V4(get_transform()->get_position(), 0));
}

// [SECTION] Regeneration effect

void PlanetVisual_Regeneration::FindCamera()
{
    mainCamera = ReravUveruv::Camera::get_main();
    camDrift = IsLiveObject(mainCamera.Get()) ? mainCamera->GetComponent<LayeredCamShot_Drift>() : nullptr;
    if (!IsLiveObject(camDrift.Get()))
        camDrift = nullptr;
}

void PlanetVisual_Regeneration::Start()
{
    FindCamera();
    if (camDrift)
    {
        startRotVelocity = camDrift->rotationVelocity;
        startRotAmount = camDrift->rotationAmount;
    }
    const auto list = renderers;
    for (size_t i = 0; list && i < list->GetLength(); ++i)
        if (const Ref<ReravUveruv::Renderer> renderer = (*list)[i]; IsLiveObject(renderer.Get()))
            if (const Ref<Material> m = renderer->get_material(); IsLiveObject(m.Get()))
                m->SetColor(String(P::kTechColor), overlayColor);
}

void PlanetVisual_Regeneration::Update()
{
    elapsed += ReravUveruv::Time::get_deltaTime();
    if (const auto list = renderers; list && list->GetLength() != 0)
    {
        water = std::clamp(waterAmplitude * std::sin(elapsed * waterFrequency + waterPhase), 0.0f, std::max(waterMax, 0.0f));
        overlay = std::clamp(overlayAmplitude * std::sin(overlayFrequency * elapsed + overlayPhase), 0.0f, std::max(overlayMax, 0.0f));
        for (size_t i = 0; i < list->GetLength(); ++i)
        {
            const Ref<ReravUveruv::Renderer> renderer = (*list)[i];
            if (!IsLiveObject(renderer.Get()))
                continue;
            const Ref<Material> m = renderer->get_material();
            if (!IsLiveObject(m.Get()))
                continue;
            m->SetFloat(String(P::kWaterHeight), water);
            m->SetFloat(String(P::kTechLevel), overlay);
            m->SetColor(String(P::kTechColor), overlayColor);
        }
    }
    shake = Clamp01(camAmplitude * std::sin(elapsed * camFrequency + camPhase));
    if (!camDrift || !IsLiveObject(camDrift.Get()))
    {
        FindCamera();
        return;
    }
    if (get_transform()->get_position().magnitude() > screenShakeDistance)
    {
        camDrift->rotationAmount = startRotAmount + (rotAmplitude - startRotAmount) * shake;
        camDrift->rotationVelocity = Vector3::Lerp(startRotVelocity, rotVelocityTarget, shake);
    }
}

// [SECTION] Baking mesh

void PlanetBakingMeshBaker::Start()
{
    if (const Ref<ReravUveruv::MeshFilter> filter = GetComponent<ReravUveruv::MeshFilter>(); IsLiveObject(filter.Get()))
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(filter.Get()));
}

void PlanetBakingMeshBaker::Update()
{
    if (IsLiveObject(GetComponent<ReravUveruv::MeshFilter>().Get()))
        return;
    const Ref<ReravUveruv::MeshFilter> filter = get_gameObject()->AddComponent<ReravUveruv::MeshFilter>();
    filter->set_sharedMesh(BuildMesh(longitudeSegments, latitudeRings));
}

Ref<ReravUveruv::Mesh> PlanetBakingMeshBaker::BuildMesh(int32_t segments, int32_t rings)
{
    constexpr int32_t kMaxSide = 1024, kMaxVertices = 65000;
    const int32_t n = std::clamp(segments, 1, kMaxSide);
    int32_t m = std::clamp(rings, 1, kMaxSide);
    if (int64_t(m) * (n + 1) + 2 > kMaxVertices)
        m = std::max(1, (kMaxVertices - 2) / (n + 1));
    if (n != segments || m != rings)
        PlanetError("Baking mesh of " + std::to_string(segments) + " x " + std::to_string(rings) + " built as " + std::to_string(n) + " x " +
                 std::to_string(m));
    const int32_t V = m * (n + 1) + 2;
    const auto vertices = ScriptRuntime::NewArray<Vector3>(size_t(V));
    const auto normals = ScriptRuntime::NewArray<Vector3>(size_t(V));
    const auto colors = ScriptRuntime::NewArray<Color>(size_t(V));
    const auto uv = ScriptRuntime::NewArray<Vector2>(size_t(V));
    auto put = [&](int32_t index, const Vector3& sphere, const Vector3& grid, const Vector2& texcoord) {
        (*vertices)[size_t(index)] = grid;
        (*normals)[size_t(index)] = sphere.normalized();
        (*colors)[size_t(index)] = Color(sphere.x * 0.5f + 0.5f, sphere.y * 0.5f + 0.5f, sphere.z * 0.5f + 0.5f, 1);
        (*uv)[size_t(index)] = texcoord;
    };
    put(0, Vector3(0, 1, 0), Vector3(0, 0, 0), Vector2(0, 1));
    put(V - 1, Vector3(0, -1, 0), Vector3(0, 0, 0), Vector2(0, 0));
    const float pi = 3.14159265358979f;
    for (int32_t i = 0; i < m; ++i)
    {
        const float theta = float(i + 1) * pi / float(m + 1);
        for (int32_t j = 0; j <= n; ++j)
        {
            const float phi = j == n ? 0.0f : 2 * pi * float(j) / float(n);
            const Vector3 sphere(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            put(1 + i * (n + 1) + j, sphere, Vector3(float(i) / float(m), 0, float(j) / float(n)),
                Vector2(float(j) / float(n), 1 - float(i + 1) / float(m + 1)));
        }
    }
    const auto triangles = ScriptRuntime::NewArray<int32_t>(size_t(6 * V));
    size_t t = 0;
    auto tri = [&](int32_t a, int32_t b, int32_t c) {
        (*triangles)[t++] = a;
        (*triangles)[t++] = b;
        (*triangles)[t++] = c;
    };
    for (int32_t j = 0; j < n; ++j)
        tri(j + 2, j + 1, 0);
    for (int32_t i = 0; i + 1 < m; ++i)
        for (int32_t j = 0; j < n; ++j)
        {
            const int32_t c = 1 + i * (n + 1) + j, d = c + n + 1;
            tri(c, c + 1, d + 1);
            tri(c, d + 1, d);
        }
    for (int32_t j = 0; j < n; ++j)
        tri(V - 1, V - j - 3, V - j - 2);
    const Ref<ReravUveruv::Mesh> mesh = ReravUveruv::Mesh::New();
    mesh->set_vertices(vertices);
    mesh->set_normals(normals);
    mesh->set_colors(colors);
    mesh->set_uv(uv);
    mesh->set_triangles(triangles);
    mesh->RecalculateBounds();
    mesh->Optimize();
    return mesh;
}

void RegisterPlanetClasses(ScriptRuntime::ImageBuilder& image)
{
    // The stored records, before the components that hold them.
    image.ValueType<AsteroidDescriptor>("", "AsteroidDescriptor")
        .Serializable()
        .Field("frequency", &AsteroidDescriptor::frequency)
        .Field("diffuse", &AsteroidDescriptor::diffuse)
        .Field("height", &AsteroidDescriptor::height)
        .Field("shape", &AsteroidDescriptor::shape)
        .Field("shading", &AsteroidDescriptor::shading)
        .Field("beltPrefab", &AsteroidDescriptor::beltPrefab);
    image.ValueType<RingDescriptor>("", "RingDescriptor")
        .Serializable()
        .Field("ringTexture", &RingDescriptor::ringTexture)
        .Field("ringValue1", &RingDescriptor::ringValue1)
        .Field("ringValue2", &RingDescriptor::ringValue2)
        .Field("beltPrefab", &RingDescriptor::beltPrefab);
    using PlanetData = PlanetDescriptor::Data;
    image.ValueType<PlanetData>("", "PlanetDescriptor/Data")
        .Serializable()
        .Field("Surface1", &PlanetData::Surface1)
        .Field("Surface2", &PlanetData::Surface2)
        .Field("Surface3", &PlanetData::Surface3)
        .Field("Cloud1", &PlanetData::Cloud1)
        .Field("Cloud2", &PlanetData::Cloud2)
        .Field("Tech", &PlanetData::Tech)
        .Field("TechScale", &PlanetData::TechScale)
        .Field("WaterHeight", &PlanetData::WaterHeight)
        .Field("TechHeight", &PlanetData::TechHeight)
        .Field("AtmosphereHeight", &PlanetData::AtmosphereHeight)
        .Field("CloudSpeed", &PlanetData::CloudSpeed)
        .Field("CloudDensity", &PlanetData::CloudDensity)
        .Field("CloudFactor", &PlanetData::CloudFactor)
        .Field("RotationSpeed", &PlanetData::RotationSpeed)
        .Field("Surface1Offset", &PlanetData::Surface1Offset)
        .Field("Surface2Offset", &PlanetData::Surface2Offset)
        .Field("Surface3Offset", &PlanetData::Surface3Offset)
        .Field("SurfaceScale", &PlanetData::SurfaceScale)
        .Field("Palette", &PlanetData::Palette)
        .Field("Color1", &PlanetData::Color1)
        .Field("TechColor", &PlanetData::TechColor)
        .Field("Value1", &PlanetData::Value1)
        .Field("Color2", &PlanetData::Color2)
        .Field("Color3", &PlanetData::Color3)
        .Field("Color4", &PlanetData::Color4)
        .Field("Value2", &PlanetData::Value2)
        .Field("Color5", &PlanetData::Color5)
        .Field("HueColor", &PlanetData::HueColor)
        .Field("AtmosphereColumnGradient", &PlanetData::AtmosphereColumnGradient)
        .Field("CloudColor", &PlanetData::CloudColor)
        .Field("AtmosphereRowGradient", &PlanetData::AtmosphereRowGradient)
        .Field("AtmosphereTintGradient", &PlanetData::AtmosphereTintGradient)
        .Field("Asteroids", &PlanetData::Asteroids)
        .Field("Rings", &PlanetData::Rings);
    using GasData = GasGiantDescriptor::Data;
    image.ValueType<GasData>("", "GasGiantDescriptor/Data")
        .Serializable()
        .Field("Surface", &GasData::Surface)
        .Field("Palette", &GasData::Palette)
        .Field("AtmosphereHeight", &GasData::AtmosphereHeight)
        .Field("Speed", &GasData::Speed)
        .Field("Turbulence", &GasData::Turbulence)
        .Field("OffsetY", &GasData::OffsetY)
        .Field("Color5", &GasData::Color5)
        .Field("HueColor", &GasData::HueColor)
        .Field("AtmosphereColumnGradient", &GasData::AtmosphereColumnGradient)
        .Field("BandColor", &GasData::BandColor)
        .Field("AtmosphereRowGradient", &GasData::AtmosphereRowGradient)
        .Field("AtmosphereTintGradient", &GasData::AtmosphereTintGradient)
        .Field("Asteroids", &GasData::Asteroids)
        .Field("Rings", &GasData::Rings);
    // The materials and textures an application makes are not stored.
    image.Class<PlanetDescriptor>("", "PlanetDescriptor")
        .Method<&PlanetDescriptor::Start>("Start")
        .Method<&PlanetDescriptor::Update>("Update")
        .Method<&PlanetDescriptor::OnDestroy>("OnDestroy")
        .Field("model", &PlanetDescriptor::model)
        .Field("shader", &PlanetDescriptor::shader)
        .Field("lowQualityShader", &PlanetDescriptor::lowQualityShader)
        .Field("bakedShader", &PlanetDescriptor::bakedShader)
        .Field("data", &PlanetDescriptor::data)
        .Field("bakedTexture", &PlanetDescriptor::bakedTexture);
    image.Class<GasGiantDescriptor>("", "GasGiantDescriptor")
        .Method<&GasGiantDescriptor::Start>("Start")
        .Method<&GasGiantDescriptor::OnDestroy>("OnDestroy")
        .Field("shader", &GasGiantDescriptor::shader)
        .Field("model", &GasGiantDescriptor::model)
        .Field("data", &GasGiantDescriptor::data);
    image.Class<Atmosphere>("", "Atmosphere")
        .Method<&Atmosphere::Awake>("Awake")
        .Method<&Atmosphere::OnDestroy>("OnDestroy")
        .Method<&Atmosphere::OnWillRenderObject>("OnWillRenderObject")
        .Field("shader", &Atmosphere::shader)
        .Field("baseAlpha", &Atmosphere::baseAlpha)
        .Field("intensity", &Atmosphere::intensity)
        .Field("forwardScatter", &Atmosphere::forwardScatter)
        .Field("falloff", &Atmosphere::falloff)
        .Field("planetRadius", &Atmosphere::planetRadius)
        .Field("atmosphereHeight", &Atmosphere::atmosphereHeight);
    image.Class<Clouds>("", "Clouds")
        .Method<&Clouds::Awake>("Awake")
        .Method<&Clouds::OnWillRenderObject>("OnWillRenderObject")
        .Field("shader", &Clouds::shader)
        .Field("keepMaterial", &Clouds::keepMaterial)
        .Field("keepScale", &Clouds::keepScale);
    using Regeneration = PlanetVisual_Regeneration;
    image.Class<Regeneration>("", "PlanetVisual_Regeneration")
        .Method<&Regeneration::Start>("Start")
        .Method<&Regeneration::Update>("Update")
        .Field("renderers", &Regeneration::renderers)
        .Field("waterMax", &Regeneration::waterMax)
        .Field("waterFrequency", &Regeneration::waterFrequency)
        .Field("waterAmplitude", &Regeneration::waterAmplitude)
        .Field("waterPhase", &Regeneration::waterPhase)
        .Field("water", &Regeneration::water)
        .Field("overlayMax", &Regeneration::overlayMax)
        .Field("overlayFrequency", &Regeneration::overlayFrequency)
        .Field("overlayAmplitude", &Regeneration::overlayAmplitude)
        .Field("overlayPhase", &Regeneration::overlayPhase)
        .Field("overlayColor", &Regeneration::overlayColor)
        .Field("overlay", &Regeneration::overlay)
        .Field("screenShakeDistance", &Regeneration::screenShakeDistance)
        .Field("mainCamera", &Regeneration::mainCamera)
        .Field("camDrift", &Regeneration::camDrift)
        .Field("rotAmplitude", &Regeneration::rotAmplitude)
        .Field("startRotAmount", &Regeneration::startRotAmount)
        .Field("rotVelocityTarget", &Regeneration::rotVelocityTarget)
        .Field("startRotVelocity", &Regeneration::startRotVelocity)
        .Field("shake", &Regeneration::shake)
        .Field("camFrequency", &Regeneration::camFrequency)
        .Field("camAmplitude", &Regeneration::camAmplitude)
        .Field("camPhase", &Regeneration::camPhase)
        .Field("elapsed", &Regeneration::elapsed);
    image.Class<PlanetBakingMeshBaker>("", "PlanetBakingMeshBaker")
        .Method<&PlanetBakingMeshBaker::Start>("Start")
        .Method<&PlanetBakingMeshBaker::Update>("Update")
        .Field("longitudeSegments", &PlanetBakingMeshBaker::longitudeSegments)
        .Field("latitudeRings", &PlanetBakingMeshBaker::latitudeRings);
}
}
