// Arbitrary bytes as the stored descriptors of a code-built location: a nebula with its layers and
// skybox textures, star fields, a sun, a rocky planet and a gas giant with their gradients, shells,
// belt and rings, a baking mesh and a flotsam layer with its noise grid, on the game UI harness.
// Every value the dressing writes to a material, every look-up texel and every placed object's
// transform is finite; nothing reads out of range.
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "tests/Shared/ScriptObjectApiTestSupport.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/game/features/map/SpaceDressingTestSupport.h"

#include "game/features/map/Flotsam.h"
#include "game/features/map/Nebula.h"
#include "game/util/Extensions.h"

#include "Runtime/Shaders/Material.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace Game;
using GameTests::Append;
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::Transform;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using D = GameTests::SpaceDressing;

class FuzzLocation final : public GameUITests::GameUITest
{
public:
    void TestBody() override {}
    FuzzLocation()
    {
        UILibraryTests::UIExtraClasses() = &GameTests::RegisterSpaceDressingClasses;
        ScriptComponentTests::InitializeScriptComponentWorld();
        SetUp();
    }
    void Frames(int count) { RunFrames(count); }
    using GameUITest::UIMaterial;
};

// The input read in order; past its end every read is 0.
class Bytes
{
public:
    Bytes(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    uint8_t U8() { return m_At < m_Size ? m_Data[m_At++] : 0; }
    int32_t I32()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = v << 8 | U8();
        return int32_t(v);
    }
    // A finite value: small steps mostly, sometimes large.
    float F()
    {
        const uint8_t mode = U8();
        if (mode < 200)
            return (float(mode) - 100) / 20;
        const float raw = RawFloat();
        return std::isfinite(raw) ? std::fmod(raw, 1e4f) : 0;
    }
    // Any value, NaN and the infinities included: for fields the dressing must bound.
    float Any()
    {
        const uint8_t mode = U8();
        if (mode < 160)
            return (float(mode) - 80) / 16;
        return RawFloat();
    }
    Color C() { return Color(F(), F(), F(), F()); }
    Vector3 V() { return Vector3(F(), F(), F()); }

private:
    float RawFloat()
    {
        const int32_t bits = I32();
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};

Ref<ReravUveruv::Gradient> FuzzGradient(Bytes& in)
{
    const uint8_t keys = in.U8() % 10; // up to 8 keys are kept; 0 and 9 test the edges
    if (keys == 9)
        return nullptr;
    const Ref<ReravUveruv::Gradient> gradient = ScriptRuntime::New<ReravUveruv::Gradient>();
    const auto colors = ScriptRuntime::NewArray<ReravUveruv::GradientColorKey>(keys);
    const auto alphas = ScriptRuntime::NewArray<ReravUveruv::GradientAlphaKey>(keys);
    for (uint8_t i = 0; i < keys; ++i)
    {
        (*colors)[i] = ReravUveruv::GradientColorKey{in.C(), in.F()};
        (*alphas)[i] = ReravUveruv::GradientAlphaKey{in.F(), in.F()};
    }
    gradient->SetKeys(colors, alphas);
    return gradient;
}

Ref<ReravUveruv::Texture2D> FuzzTexture(Bytes& in)
{
    static const ReravUveruv::TextureFormat kFormats[] = {ReravUveruv::TextureFormat::ARGB32, ReravUveruv::TextureFormat::RGBA32,
                                                          ReravUveruv::TextureFormat::RGB24, ReravUveruv::TextureFormat::Alpha8};
    const uint8_t pick = in.U8();
    if (pick % 3 == 0)
        return nullptr;
    return ReravUveruv::Texture2D::New(2, 2, kFormats[pick % 4], false);
}

void Abort(const std::string& what)
{
    std::fprintf(stderr, "not finite: %s\n", what.c_str());
    std::abort();
}

void CheckWrites(const std::vector<std::string>& writes)
{
    for (const std::string& line : writes)
    {
        std::istringstream words(line);
        std::string kind, name, value;
        words >> kind >> name;
        while (words >> value)
            if (!std::isfinite(std::strtod(value.c_str(), nullptr)))
                Abort(line);
    }
}

void CheckTransforms(const Ref<Transform>& root)
{
    for (int32_t i = 0; i < root->get_childCount(); ++i)
    {
        const Ref<Transform> child = root->GetChild(i);
        const Vector3 p = child->get_localPosition(), s = child->get_localScale();
        const ReravUveruv::Quaternion q = child->get_localRotation();
        for (float v : {p.x, p.y, p.z, s.x, s.y, s.z, q.x, q.y, q.z, q.w})
            if (!std::isfinite(v))
                Abort(child->get_name().ToUTF8());
        CheckTransforms(child);
    }
}

void Dress(FuzzLocation& world, Bytes& in, std::vector<Ref<GameObject>>& roots)
{
    const Ref<ReravUveruv::Material> material = world.UIMaterial();
    auto keep = [&](const Ref<GameObject>& object) {
        roots.push_back(object);
        return object;
    };

    // The nebula and its stars.
    const Ref<NebulaDescriptor> nebula = keep(GameObject::New(String("Nebula")))->AddComponent<NebulaDescriptor>();
    NebulaDescriptor::Data& nebulaData = *nebula->data;
    nebulaData.nebulaColor = in.C();
    nebulaData.fogAlpha = in.Any();
    nebulaData.mistColor = in.C();
    nebulaData.mistAlpha = in.F();
    nebulaData.fogStartDistance = in.F();
    nebulaData.palette.gradient = FuzzGradient(in);
    const uint8_t skyboxes = in.U8() % 8;
    for (uint8_t i = 0; i < skyboxes; ++i)
        Append(nebula->skyboxTextures, FuzzTexture(in));
    if (in.U8() % 2)
        nebula->layerPrefab = keep(D::MeshObject("Layer", 2, material));
    const uint8_t entries = in.U8() % 4;
    for (uint8_t i = 0; i < entries; ++i)
    {
        NebulaDescriptor::Entry entry;
        entry.texture = FuzzTexture(in);
        entry.palette.gradient = FuzzGradient(in);
        entry.value1 = in.F();
        entry.speed = in.F();
        entry.rotation = in.V();
        Append(nebulaData.entries, entry);
    }
    nebula->Apply();

    const Ref<StarDescriptor> stars = keep(GameObject::New(String("Stars")))->AddComponent<StarDescriptor>();
    stars->primary.count = in.I32();
    stars->primary.symmetry = in.F();
    stars->primary.tilt = in.F();
    stars->primary.starColor = in.C();
    if (in.U8() % 2)
        stars->starPrefab = keep(D::MeshObject("Star", 1, material));
    stars->Apply();

    // The sun, a planet with its belt and rings, and a gas giant.
    if (in.U8() % 4 != 0)
        keep(D::Sun(in.V(), in.C(), in.C())->get_gameObject());
    D::Planet planet = D::BuildPlanet(material, int(in.U8() % 4) - 1);
    keep(planet.descriptor->get_gameObject());
    planet.descriptor->get_transform()->set_position(in.V());
    planet.descriptor->get_transform()->set_localScale(in.V());
    planet.atmosphere->forwardScatter = in.Any();
    planet.atmosphere->baseAlpha = in.Any();
    planet.atmosphere->falloff = in.F();
    planet.atmosphere->intensity = in.F();
    PlanetDescriptor::Data& data = planet.descriptor->data;
    data.Palette.gradient = FuzzGradient(in);
    data.TechScale = in.F();
    data.WaterHeight = in.F();
    data.TechHeight = in.F();
    data.AtmosphereHeight = in.Any();
    data.CloudSpeed = in.F();
    data.RotationSpeed = in.F();
    data.SurfaceScale = in.V();
    data.Color1 = in.C();
    data.HueColor = in.C();
    data.AtmosphereRowGradient = FuzzGradient(in);
    data.AtmosphereColumnGradient = FuzzGradient(in);
    data.AtmosphereTintGradient = FuzzGradient(in);
    if (in.U8() % 4 == 0)
        planet.descriptor->bakedTexture = FuzzTexture(in);
    if (in.U8() % 2)
    {
        AsteroidDescriptor belt;
        belt.frequency = in.F();
        belt.diffuse = FuzzTexture(in);
        belt.shape = ReravUveruv::Vector2(in.F(), in.F());
        belt.shading = ReravUveruv::Vector4(in.F(), in.F(), in.F(), in.F());
        if (in.U8() % 4)
            belt.beltPrefab = keep(D::MeshObject("Belt", in.F(), material));
        data.Asteroids = belt;
    }
    if (in.U8() % 2)
    {
        RingDescriptor ring;
        ring.ringTexture = FuzzTexture(in);
        ring.ringValue1 = in.F();
        ring.ringValue2 = in.F();
        if (in.U8() % 4)
            ring.beltPrefab = keep(D::MeshObject("Ring", in.F(), material));
        data.Rings = ring;
    }
    planet.descriptor->Apply();
    if (in.U8() % 2)
        planet.descriptor->Apply();
    for (const Color& texel : Atmosphere::LutPixels(data.AtmosphereRowGradient, data.AtmosphereColumnGradient,
                                                    data.AtmosphereTintGradient, planet.atmosphere->baseAlpha))
        if (!std::isfinite(texel.r) || !std::isfinite(texel.g) || !std::isfinite(texel.b) || !std::isfinite(texel.a))
            Abort("look-up texel");

    const Ref<GasGiantDescriptor> giant = planet.descriptor->get_gameObject()->AddComponent<GasGiantDescriptor>();
    giant->shader = material->get_shader();
    giant->model = planet.descriptor->model;
    giant->data.Palette.gradient = FuzzGradient(in);
    giant->data.OffsetY = in.F();
    giant->data.Speed = in.F();
    giant->data.AtmosphereHeight = in.Any();
    giant->Apply();

    const Ref<ReravUveruv::Mesh> mesh = PlanetBakingMeshBaker::BuildMesh(int32_t(in.U8()) - 8, int32_t(in.U8()) - 8);
    for (const Vector3& v : *mesh->get_normals())
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            Abort("baking mesh normal");
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(mesh.Get()));

    // A flotsam layer over a small grid whose stored values may be fewer than its sizes say.
    const Ref<FlotsamDescriptor> field = keep(GameObject::New(String("Flotsam")))->AddComponent<FlotsamDescriptor>();
    field->stopwatch = std::make_shared<GameTests::SteppedStopwatch>(1);
    const Ref<CachedNoise3D> noise = ReravUveruv::ScriptableObject::CreateInstance<CachedNoise3D>();
    noise->sizeX = int32_t(in.U8() % 9) - 1;
    noise->sizeY = int32_t(in.U8() % 6);
    noise->sizeZ = int32_t(in.U8() % 6);
    if (in.U8() % 8 == 0)
        noise->sizeZ = in.I32();
    const size_t stored = in.U8() % 200;
    noise->values = ScriptRuntime::NewArray<float>(stored);
    for (float& v : *noise->values)
        v = in.Any();
    const uint8_t kind = in.U8() % 3;
    const Ref<FlotsamConfigAsset> config =
        kind == 0 ? Ref<FlotsamConfigAsset>(ReravUveruv::ScriptableObject::CreateInstance<FlotsamMistConfigAsset>())
        : kind == 1 ? Ref<FlotsamConfigAsset>(ReravUveruv::ScriptableObject::CreateInstance<FlotsamAsteroidConfigAsset>())
                    : ReravUveruv::ScriptableObject::CreateInstance<FlotsamConfigAsset>();
    config->noise = noise;
    config->cellSize = in.Any();
    config->scaleRange = ReravUveruv::Vector2(in.Any(), in.Any());
    config->densityMultiplier = in.Any();
    config->densityThreshold = in.Any();
    const uint8_t prefabs = in.U8() % 3;
    for (uint8_t i = 0; i < prefabs; ++i)
        Append(config->prefabs, i == 1 ? Ref<GameObject>() : keep(D::MeshObject("Debris", 1, material)));
    Append(field->layers, FlotsamLayer{config, nullptr, nullptr, in.I32()});
    field->CreateFlotsam(in.Any());
    for (int frame = 0; frame < 64 && field->get_building(); ++frame)
        world.Frames(1);
    CheckTransforms(field->get_transform());
    CheckTransforms(planet.descriptor->get_transform());

    planet.descriptor->Cleanup();
    giant->Cleanup();
    if (IsLiveObject(planet.clouds->material.Get()))
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(planet.clouds->material.Get()));
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzLocation* s_World = new FuzzLocation(); // kept to the end of the process
    std::vector<std::string> writes;
    Korvo::Material::SetWriteLog(&writes);
    std::vector<Ref<GameObject>> roots;
    Bytes in(data, size);
    Dress(*s_World, in, roots);
    Korvo::Material::SetWriteLog(nullptr);
    CheckWrites(writes);
    for (const Ref<GameObject>& root : roots)
        if (IsLiveObject(root.Get()))
            ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(root.Get()));
    roots.clear();
    s_World->Frames(1);
    UILibraryTests::RecordingLogHandler::Entries().clear();
    return 0;
}
