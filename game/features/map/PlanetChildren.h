#pragma once
// A planet's asteroid belt and rings: each record instantiates its mesh prefab as a named child of
// the planet, copies its material, lights it from the location's sun and gives the shader a matrix
// from world space into a sun-aligned frame around the belt or ring.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Math/Matrix4x4.h"
#include "Runtime/ScriptApi/Math/Quaternion.h"
#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/ScriptApi/Texture.h"
#include "Runtime/ScriptApi/Transform.h"

namespace Game
{
// Properties shared by belts and rings (and, for the speed, by gas giants and nebulae).
namespace BeltProperties
{
constexpr char kSunColor[] = "_SunColor";
constexpr char kSunTint[] = "_SunTint";
constexpr char kDiffuse[] = "_Diffuse";
constexpr char kHeight[] = "_Height";
constexpr char kShapeX[] = "_ShapeX";
constexpr char kShapeY[] = "_ShapeY";
constexpr char kShadingX[] = "_ShadingX";
constexpr char kShadingY[] = "_ShadingY";
constexpr char kShadingZ[] = "_ShadingZ";
constexpr char kSpeed[] = "_Speed";
constexpr char kFrequency[] = "_Frequency";
constexpr char kSunPosition[] = "_SunPosition";
constexpr char kBeltPosition[] = "_BeltPosition";
constexpr char kFadeDistance[] = "_FadeDistance";
constexpr char kFadeWidth[] = "_FadeWidth";
constexpr char kSunMatrix[] = "_SunMatrix";
constexpr char kRingValue1[] = "_RingValue1";
constexpr char kRingValue2[] = "_RingValue2";
constexpr char kRingTexture[] = "_RingTexture";
constexpr char kSunDirection[] = "_SunDirection";
constexpr float kFadeDistanceValue = 40.0f;
constexpr float kFadeWidthValue = 0.08f;
constexpr float kSunTintMix = 0.35f;
}

// The static matrix helpers of both records.
struct BeltMatrices
{
    static ReravUveruv::Matrix4x4 Rotation(const ReravUveruv::Quaternion& q);
    static ReravUveruv::Matrix4x4 Translation(const ReravUveruv::Vector3& v);
    static ReravUveruv::Matrix4x4 Scaling(float s);
    static ReravUveruv::Matrix4x4 Scaling(float x, float y, float z);
    // Scaling(1 / (s × 0.03)) × Rotation(d → +Z) × Translation(−position), d = normalise(position −
    // sun), s the planet's world scale x (a zero scale or direction gives identity parts, never NaN).
    static ReravUveruv::Matrix4x4 SunAligned(const ReravUveruv::Vector3& position, const ReravUveruv::Vector3& sun, float planetScale);
    // Bounds under 10 along x are made ten times larger on every axis (centre kept), so a belt is
    // not culled as a small object.
    static void EnlargeBounds(const ScriptRuntime::Ref<ReravUveruv::GameObject>& object);
    // Destroys the planet's child of that name, when present, with the material copy it was given.
    static void DestroyBuilt(const ScriptRuntime::Ref<ReravUveruv::Transform>& planet, const char* name);
};

struct AsteroidDescriptor
{
    static constexpr char objectName[] = "AsteroidBelt";
    static constexpr float kLocalScale = 0.01f;

    float frequency = 1.0f;
    ScriptRuntime::Ref<ReravUveruv::Texture> diffuse;
    ScriptRuntime::Ref<ReravUveruv::Texture> height;
    ReravUveruv::Vector2 shape = ReravUveruv::Vector2(0, 0);
    ReravUveruv::Vector4 shading = ReravUveruv::Vector4(1, 1, 1, 1);
    ScriptRuntime::Ref<ReravUveruv::GameObject> beltPrefab;

    void Clear()
    {
        diffuse = nullptr;
        height = nullptr;
    }
    // The built belt, or null when nothing was built.
    ScriptRuntime::Ref<ReravUveruv::GameObject> Apply(const ScriptRuntime::Ref<ReravUveruv::Transform>& planet) const;
};

struct RingDescriptor
{
    static constexpr char objectName[] = "PlanetRings";

    ScriptRuntime::Ref<ReravUveruv::Texture> ringTexture;
    float ringValue1 = 0;
    float ringValue2 = 0;
    ScriptRuntime::Ref<ReravUveruv::GameObject> beltPrefab;

    void Clear() { ringTexture = nullptr; }
    ScriptRuntime::Ref<ReravUveruv::GameObject> Apply(const ScriptRuntime::Ref<ReravUveruv::Transform>& planet) const;
};
}
