#include "game/features/map/PlanetChildren.h"

#include "game/presentation/Presentation.h"
#include "game/util/Extensions.h"

#include "Runtime/ScriptApi/Lighting.h"
#include "Runtime/ScriptApi/Math/Bounds.h"
#include "Runtime/ScriptApi/Mesh.h"
#include "Runtime/ScriptApi/MeshFilter.h"
#include "Runtime/ScriptApi/Renderer.h"

#include <cmath>

namespace Game
{
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::Material;
using ReravUveruv::Matrix4x4;
using ReravUveruv::Quaternion;
using ReravUveruv::Transform;
using ReravUveruv::Vector3;
using ReravUveruv::Vector4;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace BeltDetail
{
Matrix4x4 Multiply(const Matrix4x4& a, const Matrix4x4& b)
{
    Matrix4x4 result;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a.Get(row, k) * b.Get(k, column);
            result.Set(row, column, sum);
        }
    return result;
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The sun's light colour (black without a light component).
Color SunLightColor(const Ref<SunLight>& sun)
{
    return IsLiveObject(sun->mLight.Get()) ? sun->mLight->get_color() : Color(0, 0, 0, 1);
}

// Instantiates the prefab as the named child with its bounds enlarged and a copy of its material;
// null when the prefab has no renderer with a material.
struct BuiltChild
{
    Ref<GameObject> object;
    Ref<Material> material;
};

BuiltChild Instantiate(const Ref<Transform>& planet, const Ref<GameObject>& prefab, const char* name)
{
    const Ref<GameObject> object = ReravUveruv::Object::Instantiate<GameObject>(prefab);
    // The copy's Awake may have destroyed it or the planet.
    if (!IsLiveObject(object.Get()) || !IsLiveObject(planet.Get()))
        return {};
    BeltMatrices::EnlargeBounds(object);
    object->set_name(String(name));
    object->get_transform()->SetParent(planet, false);
    TransformExtensions::Reset(object->get_transform());
    BuiltChild built{object, nullptr};
    const Ref<ReravUveruv::Renderer> renderer = object->GetComponentInChildren<ReravUveruv::Renderer>();
    if (!IsLiveObject(renderer.Get()))
        return built;
    const Ref<Material> shared = renderer->get_sharedMaterial();
    if (!IsLiveObject(shared.Get()))
        return built;
    built.material = Material::New(shared);
    renderer->set_sharedMaterial(built.material);
    return built;
}

void SetSunColours(const Ref<Material>& material, const Ref<SunLight>& sun)
{
    material->SetColor(String(BeltProperties::kSunColor), sun->planetAmbientColor);
    material->SetColor(String(BeltProperties::kSunTint), Color::Lerp(sun->planetAmbientColor, SunLightColor(sun), BeltProperties::kSunTintMix));
}

void SetFade(const Ref<Material>& material)
{
    material->SetFloat(String(BeltProperties::kFadeDistance), BeltProperties::kFadeDistanceValue);
    material->SetFloat(String(BeltProperties::kFadeWidth), BeltProperties::kFadeWidthValue);
}

Ref<SunLight> Sun() { return SunLight::get_exists() ? SunLight::get_instance() : nullptr; }
}
using namespace BeltDetail;

void BeltMatrices::DestroyBuilt(const Ref<Transform>& planet, const char* name)
{
    const Ref<Transform> old = planet->Find(String(name));
    if (!IsLiveObject(old.Get()))
        return;
    // The material is the copy Apply made for it.
    if (const Ref<ReravUveruv::Renderer> renderer = old->GetComponentInChildren<ReravUveruv::Renderer>(true); IsLiveObject(renderer.Get()))
        if (const Ref<Material> copy = renderer->get_sharedMaterial(); IsLiveObject(copy.Get()))
            ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(copy.Get()));
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(old->get_gameObject().Get()));
}

Matrix4x4 BeltMatrices::Rotation(const Quaternion& q) { return Matrix4x4::TRS(Vector3(0, 0, 0), q, Vector3(1, 1, 1)); }

Matrix4x4 BeltMatrices::Translation(const Vector3& v)
{
    Matrix4x4 m = Matrix4x4::identity();
    m.m03 = v.x;
    m.m13 = v.y;
    m.m23 = v.z;
    return m;
}

Matrix4x4 BeltMatrices::Scaling(float s) { return Scaling(s, s, s); }

Matrix4x4 BeltMatrices::Scaling(float x, float y, float z)
{
    Matrix4x4 m;
    m.m00 = x;
    m.m11 = y;
    m.m22 = z;
    m.m33 = 1;
    return m;
}

Matrix4x4 BeltMatrices::SunAligned(const Vector3& position, const Vector3& sun, float planetScale)
{
    const float denominator = planetScale * 0.03f;
    const float k = denominator != 0 && std::isfinite(denominator) ? 1.0f / denominator : 1.0f;
    const Vector3 offset = position - sun;
    Quaternion rotation = Quaternion::identity();
    if (Finite(offset) && offset.magnitude() > 0)
        rotation = Quaternion::FromToRotation(offset.normalized(), Vector3(0, 0, 1));
    const Vector3 shift = Finite(position) ? position * -1.0f : Vector3(0, 0, 0);
    return Multiply(Multiply(Scaling(std::isfinite(k) ? k : 1.0f), Rotation(rotation)), Translation(shift));
}

void BeltMatrices::EnlargeBounds(const Ref<GameObject>& object)
{
    const Ref<ReravUveruv::MeshFilter> filter = object->GetComponentInChildren<ReravUveruv::MeshFilter>();
    if (!IsLiveObject(filter.Get()))
        return;
    const Ref<ReravUveruv::Mesh> mesh = filter->get_sharedMesh();
    if (!IsLiveObject(mesh.Get()))
        return;
    ReravUveruv::Bounds bounds = mesh->get_bounds();
    if (bounds.size().x < 10)
    {
        bounds.set_size(bounds.size() * 10.0f);
        mesh->set_bounds(bounds);
    }
}

Ref<GameObject> AsteroidDescriptor::Apply(const Ref<Transform>& planet) const
{
    if (!IsLiveObject(planet.Get()))
        return nullptr;
    BeltMatrices::DestroyBuilt(planet, objectName);
    const Ref<SunLight> sun = Sun();
    if (!sun || !IsLiveObject(diffuse.Get()) || !IsLiveObject(beltPrefab.Get()))
        return nullptr;
    const BuiltChild built = Instantiate(planet, beltPrefab, objectName);
    if (!built.object)
        return nullptr;
    const Ref<Transform> transform = built.object->get_transform();
    transform->set_localScale(Vector3(kLocalScale, kLocalScale, kLocalScale));
    if (!built.material)
        return built.object;
    const Ref<Material>& material = built.material;
    SetSunColours(material, sun);
    material->SetTexture(String(BeltProperties::kDiffuse), diffuse);
    material->SetTexture(String(BeltProperties::kHeight), height);
    material->SetFloat(String(BeltProperties::kShapeX), shape.x);
    material->SetFloat(String(BeltProperties::kShapeY), shape.y);
    material->SetFloat(String(BeltProperties::kShadingX), shading.x);
    material->SetFloat(String(BeltProperties::kShadingY), shading.y);
    material->SetFloat(String(BeltProperties::kShadingZ), shading.z);
    material->SetFloat(String(BeltProperties::kSpeed), shading.w);
    material->SetFloat(String(BeltProperties::kFrequency), frequency);
    const Vector3 sunPosition = sun->get_transform()->get_position();
    const Vector3 beltPosition = transform->get_position();
    material->SetVector(String(BeltProperties::kSunPosition), Vector4(sunPosition.x, sunPosition.y, sunPosition.z, 0));
    material->SetVector(String(BeltProperties::kBeltPosition), Vector4(beltPosition.x, beltPosition.y, beltPosition.z, 0));
    SetFade(material);
    material->SetMatrix(String(BeltProperties::kSunMatrix),
                        BeltMatrices::SunAligned(beltPosition, sunPosition, planet->get_lossyScale().x));
    return built.object;
}

Ref<GameObject> RingDescriptor::Apply(const Ref<Transform>& planet) const
{
    if (!IsLiveObject(planet.Get()))
        return nullptr;
    BeltMatrices::DestroyBuilt(planet, objectName);
    const Ref<SunLight> sun = Sun();
    if (!sun || !IsLiveObject(ringTexture.Get()) || !IsLiveObject(beltPrefab.Get()))
        return nullptr;
    const BuiltChild built = Instantiate(planet, beltPrefab, objectName);
    if (!built.object)
        return nullptr;
    const Ref<Transform> transform = built.object->get_transform();
    transform->set_localRotation(Quaternion::Euler(-90, 0, 0));
    if (!built.material)
        return built.object;
    const Ref<Material>& material = built.material;
    SetSunColours(material, sun);
    material->SetFloat(String(BeltProperties::kRingValue2), ringValue2);
    material->SetFloat(String(BeltProperties::kRingValue1), ringValue1);
    material->SetTexture(String(BeltProperties::kRingTexture), ringTexture);
    SetFade(material);
    const Vector3 sunPosition = sun->get_transform()->get_position();
    const Vector3 ringPosition = transform->get_position();
    material->SetMatrix(String(BeltProperties::kSunMatrix),
                        BeltMatrices::SunAligned(ringPosition, sunPosition, planet->get_lossyScale().x));
    Vector3 direction = sunPosition - ringPosition;
    direction = Finite(direction) && direction.magnitude() > 0 ? direction.normalized() : Vector3(0, 0, 0);
    material->SetVector(String(BeltProperties::kSunDirection), Vector4(direction.x, direction.y, direction.z, 0));
    return built.object;
}
}
