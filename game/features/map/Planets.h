#pragma once
// The planets of a location, built from stored parameter records: a rocky planet or a gas giant
// turns its data into one material shared by its three meshes, tints one colour by the nebula's hue,
// sets up its atmosphere shell (with a 32 x 32 look-up texture made from three gradients) and its
// cloud shell, and replaces its asteroid belt and rings. Also the pulsing regeneration effect and
// the sphere-to-grid baking mesh.
//
//   PlanetDescriptor* planet = object->AddComponent<PlanetDescriptor>();
//   planet->model = meshes;           // three named children carry the planet meshes
//   planet->shader = Shader::Find("Space/Planet");
//   planet->data.WaterHeight = 0.3f;
//   planet->Apply();                  // replaces whatever the previous Apply made

#include "game/features/map/PlanetChildren.h"
#include "game/features/map/Procedural.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Gradient.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/ScriptApi/Renderer.h"
#include "Runtime/ScriptApi/Texture.h"

#include <optional>
#include <vector>

namespace Game
{
class LayeredCamShot_Drift;

// Shader properties shared by planets, gas giants, the regeneration effect, nebulae and belts.
namespace PlanetProperties
{
constexpr char kPalette[] = "_Palette";
constexpr char kSurface1[] = "_Surface1";
constexpr char kSurface2[] = "_Surface2";
constexpr char kSurface3[] = "_Surface3";
constexpr char kWaterHeight[] = "_WaterHeight";
constexpr char kTech[] = "_Tech";
constexpr char kTechLevel[] = "_TechLevel";
constexpr char kBaked[] = "_Baked";
constexpr char kBakedAlpha[] = "_BakedAlpha";
constexpr char kColor1[] = "_Color1";
constexpr char kValue1[] = "_Value1";
constexpr char kColor2[] = "_Color2";
constexpr char kColor3[] = "_Color3";
constexpr char kValue2[] = "_Value2";
constexpr char kColor4[] = "_Color4";
constexpr char kColor5[] = "_Color5";
constexpr char kHueColor[] = "_HueColor";
constexpr char kTechColor[] = "_TechColor";
constexpr char kGasSurface[] = "_Surface";
constexpr char kTurbulence[] = "_Turbulence";
constexpr char kGasVector[] = "_Bands";
constexpr char kBandColor[] = "_BandColor";
// Atmosphere and clouds.
constexpr char kLut[] = "_Lut";
constexpr char kScattering[] = "_Scattering";
constexpr char kFalloff[] = "_Falloff";
constexpr char kIntensity[] = "_Intensity";
constexpr char kHorizonDepth[] = "_HorizonDepth";
constexpr char kCentre[] = "_Centre";
constexpr char kCloudDensity[] = "_CloudDensity";
constexpr char kCloud1[] = "_Cloud1";
constexpr char kCloud2[] = "_Cloud2";
constexpr char kCloudColor[] = "_CloudColor";
constexpr char kCloudFactor[] = "_CloudFactor";
}

// The hue of the current nebula's colour (0 without a nebula).
float NebulaHue();
// The colour with its hue replaced by the nebula's.
ReravUveruv::Color NebulaTinted(const ReravUveruv::Color& color);

class PlanetDescriptor final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(PlanetDescriptor, ReravUveruv::ViroZizuvadez)
public:
    // The three mesh children of the model.
    static constexpr const char* kMeshNames[3] = {"PlanetTop", "PlanetSide", "PlanetFront"};

    struct Data
    {
        ScriptRuntime::Ref<ReravUveruv::Texture> Surface1, Surface2, Surface3;
        ScriptRuntime::Ref<ReravUveruv::Texture> Cloud1, Cloud2;
        ScriptRuntime::Ref<ReravUveruv::Texture> Tech;
        float TechScale = 3.0f;
        float WaterHeight = 0;
        float TechHeight = 0;
        float AtmosphereHeight = 0;
        float CloudSpeed = 0;
        float CloudDensity = 0;
        float CloudFactor = 1.0f;
        float RotationSpeed = 0.2f;
        ReravUveruv::Vector2 Surface1Offset = ReravUveruv::Vector2(1, 1);
        ReravUveruv::Vector2 Surface2Offset = ReravUveruv::Vector2(1, 1);
        ReravUveruv::Vector2 Surface3Offset = ReravUveruv::Vector2(1, 1);
        ReravUveruv::Vector3 SurfaceScale = ReravUveruv::Vector3(1, 1, 1);
        TextureOrGrad Palette;
        ReravUveruv::Color Color1 = ReravUveruv::Color(0, 0, 0, 0);
        ReravUveruv::Color TechColor = ReravUveruv::Color(0, 0, 0, 0);
        float Value1 = 0;
        ReravUveruv::Color Color2 = ReravUveruv::Color(0, 0, 0, 0);
        ReravUveruv::Color Color3 = ReravUveruv::Color(0, 0, 0, 0);
        ReravUveruv::Color Color4 = ReravUveruv::Color(0, 0, 0, 0);
        float Value2 = 0;
        ReravUveruv::Color Color5 = ReravUveruv::Color(0, 0, 0, 0);
        ReravUveruv::Color HueColor = ReravUveruv::Color(0, 0, 0, 0);
        ScriptRuntime::Ref<ReravUveruv::Gradient> AtmosphereColumnGradient;
        ReravUveruv::Color CloudColor = ReravUveruv::Color(1, 1, 1, 1);
        ScriptRuntime::Ref<ReravUveruv::Gradient> AtmosphereRowGradient;
        ScriptRuntime::Ref<ReravUveruv::Gradient> AtmosphereTintGradient;
        AsteroidDescriptor Asteroids; // built only with its diffuse texture
        RingDescriptor Rings;         // built only with its ring texture
    };

    ScriptRuntime::Ref<ReravUveruv::Component> model;
    ScriptRuntime::Ref<ReravUveruv::Shader> shader;
    ScriptRuntime::Ref<ReravUveruv::Shader> lowQualityShader;
    ScriptRuntime::Ref<ReravUveruv::Shader> bakedShader;
    Data data;
    std::vector<ScriptRuntime::Ref<ReravUveruv::Object>> generated;
    ScriptRuntime::Ref<ReravUveruv::Material> material;
    ScriptRuntime::Ref<ReravUveruv::Texture2D> bakedTexture;

    void Start();
    void Update();
    void OnDestroy() { Cleanup(); }
    void Apply();
    void Apply(const ScriptRuntime::Ref<ReravUveruv::Material>& target);
    void Cleanup();
    ScriptRuntime::Ref<ReravUveruv::Material> GetMaterial();

    // The tech level property: water + tech × (1 − water) when tech > 0, else 0.
    static float TechLevel(float waterHeight, float techHeight);
    // 1 for the formats with an alpha channel the baked shader reads, else 0.
    static float BakedAlpha(ReravUveruv::TextureFormat format);
    static void ApplyMaterialToMeshes(const ScriptRuntime::Ref<ReravUveruv::GameObject>& object,
                                      const ScriptRuntime::Ref<ReravUveruv::Material>& material);
    static void ApplyChildren(const ScriptRuntime::Ref<ReravUveruv::Transform>& transform, const AsteroidDescriptor& asteroids,
                              const RingDescriptor& rings);
};

class GasGiantDescriptor final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(GasGiantDescriptor, ReravUveruv::ViroZizuvadez)
public:
    static constexpr float kBandScale = 3.0f, kBandShift = 2.75f;

    struct Data
    {
        ScriptRuntime::Ref<ReravUveruv::Texture> Surface;
        TextureOrGrad Palette;
        float AtmosphereHeight = 0;
        float Speed = 0;
        float Turbulence = 0;
        float OffsetY = 0;
        ReravUveruv::Color Color5 = ReravUveruv::Color(0, 0, 0, 0);
        ReravUveruv::Color HueColor = ReravUveruv::Color(0, 0, 0, 0);
        ScriptRuntime::Ref<ReravUveruv::Gradient> AtmosphereColumnGradient;
        ReravUveruv::Color BandColor = ReravUveruv::Color(0, 0, 0, 0);
        ScriptRuntime::Ref<ReravUveruv::Gradient> AtmosphereRowGradient;
        ScriptRuntime::Ref<ReravUveruv::Gradient> AtmosphereTintGradient;
        AsteroidDescriptor Asteroids; // built only with its diffuse texture
        RingDescriptor Rings;         // built only with its ring texture
    };

    ScriptRuntime::Ref<ReravUveruv::Shader> shader;
    ScriptRuntime::Ref<ReravUveruv::Component> model;
    Data data;
    std::vector<ScriptRuntime::Ref<ReravUveruv::Object>> generated;
    ScriptRuntime::Ref<ReravUveruv::Material> material;

    void Start();
    void OnDestroy();
    void Apply();
    void Apply(const ScriptRuntime::Ref<ReravUveruv::Material>& target);
    void Cleanup();
};

class Atmosphere final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(Atmosphere, ReravUveruv::ViroZizuvadez)
public:
    static constexpr int kLutSize = 32;
    static constexpr int kRenderQueue = 3002;
    static constexpr char kLutName[] = "AtmosphereLUT";

    ScriptRuntime::Ref<ReravUveruv::Shader> shader;
    float baseAlpha = 0;
    float intensity = 3.0f;
    float forwardScatter = 0.5f;
    float falloff = 4.0f;
    float planetRadius = 10.0f;
    float atmosphereHeight = 0.5f;
    ScriptRuntime::Ref<ReravUveruv::Texture2D> lut;
    ScriptRuntime::Ref<ReravUveruv::Material> material;

    void Awake();
    void OnDestroy();
    void OnWillRenderObject() { UpdateShader(); }
    void Setup(float height, const ScriptRuntime::Ref<ReravUveruv::Gradient>& row,
               const ScriptRuntime::Ref<ReravUveruv::Gradient>& column, const ScriptRuntime::Ref<ReravUveruv::Gradient>& tint);
    ScriptRuntime::Ref<ReravUveruv::Texture2D> GetAtmosphereLUT(const ScriptRuntime::Ref<ReravUveruv::Gradient>& row,
                                                               const ScriptRuntime::Ref<ReravUveruv::Gradient>& column,
                                                               const ScriptRuntime::Ref<ReravUveruv::Gradient>& tint);
    void UpdateShader();

    // The look-up texture's pixels, row by row (t = index / 32 on both axes).
    static std::vector<ReravUveruv::Color> LutPixels(const ScriptRuntime::Ref<ReravUveruv::Gradient>& row,
                                                     const ScriptRuntime::Ref<ReravUveruv::Gradient>& column,
                                                     const ScriptRuntime::Ref<ReravUveruv::Gradient>& tint, float baseAlpha);
    // One texel of the look-up texture from the three gradient samples (row at t_y, column and
    // tint at t_x) and the nebula's hue.
    static ReravUveruv::Color LutTexel(const ReravUveruv::Color& row, const ReravUveruv::Color& column,
                                       const ReravUveruv::Color& tint, float hue, float baseAlpha);
    // The Henyey-Greenstein constants (−2g, 1 − g², 1 + g², 1.5), g = 1 − 1 / 10^(5 × forwardScatter),
    // kept below 1 so that 1 − g² stays positive.
    static ReravUveruv::Vector4 Scattering(float forwardScatter);
    static ReravUveruv::Color AlphaBlend(const ReravUveruv::Color& a, const ReravUveruv::Color& b);
    static ReravUveruv::Color BlendRGB(const ReravUveruv::Color& a, const ReravUveruv::Color& b);
    static float DistanceToHorizon(float r, float d);
    static void CalculateHorizonAtmosphereDepth(float r, float R, float d, float& depth, float& chord);
};

class Clouds final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(Clouds, ReravUveruv::ViroZizuvadez)
public:
    static constexpr int kRenderQueue = 3001;

    ScriptRuntime::Ref<ReravUveruv::Shader> shader;
    ScriptRuntime::Ref<ReravUveruv::Material> material;
    bool ready = false;
    bool keepMaterial = false;
    bool keepScale = false;

    void Awake();
    void OnWillRenderObject() { UpdateShader(); }
    void Setup(float height, float density, const ScriptRuntime::Ref<ReravUveruv::Texture>& texture1,
               const ScriptRuntime::Ref<ReravUveruv::Texture>& texture2, float speed, const ReravUveruv::Color& color,
               float factor);
    void UpdateShader();
};

class PlanetVisual_Regeneration final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(PlanetVisual_Regeneration, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ReravUveruv::Renderer>>> renderers;
    float waterMax = 0, waterFrequency = 0, waterAmplitude = 0, waterPhase = 0, water = 0;
    float overlayMax = 0, overlayFrequency = 0, overlayAmplitude = 0, overlayPhase = 0;
    ReravUveruv::Color overlayColor = ReravUveruv::Color(0, 0, 0, 0);
    float overlay = 0;
    float screenShakeDistance = 0;
    ScriptRuntime::Ref<ReravUveruv::Camera> mainCamera;
    ScriptRuntime::Ref<LayeredCamShot_Drift> camDrift;
    float rotAmplitude = 0;
    float startRotAmount = 0;
    ReravUveruv::Vector3 rotVelocityTarget;
    ReravUveruv::Vector3 startRotVelocity;
    float shake = 0;
    float camFrequency = 0, camAmplitude = 0, camPhase = 0;
    float elapsed = 0;

    void Start();
    void Update();

private:
    void FindCamera();
};

// A sphere unrolled onto a grid: the vertices are grid points, the normals and colours the sphere
// points, so a camera over the grid bakes the planet's surface into a texture.
class PlanetBakingMeshBaker final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(PlanetBakingMeshBaker, ReravUveruv::ViroZizuvadez)
public:
    int32_t longitudeSegments = 64;
    int32_t latitudeRings = 32;

    void Start();
    void Update();
    // The mesh of n longitude segments and m latitude rings: m (n + 1) + 2 vertices, at most 65000
    // (sides below 1 or too large are bounded, with an error line).
    static ScriptRuntime::Ref<ReravUveruv::Mesh> BuildMesh(int32_t n, int32_t m);
};

void RegisterPlanetClasses(ScriptRuntime::ImageBuilder& image);
}
