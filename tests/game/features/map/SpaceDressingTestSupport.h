#pragma once
// What the dressing's tests, benchmarks and fuzz target share: code-built mesh objects, gradients,
// a sun, a nebula and a planet with its three meshes and atmosphere and cloud shells.
#include "tests/game/features/map/StoredArrays.h"
#include "tests/game/features/ships/ShipModelTestSupport.h"

#include "game/features/map/Flotsam.h"
#include "game/features/map/Nebula.h"
#include "game/features/map/Planets.h"
#include "game/presentation/Presentation.h"

#include "Runtime/Camera/Light.h"
#include "Runtime/ScriptApi/Gradient.h"
#include "Runtime/ScriptApi/Lighting.h"
#include "Runtime/ScriptApi/Mesh.h"
#include "Runtime/ScriptApi/MeshFilter.h"

#include <initializer_list>
#include <utility>

namespace GameTests
{
inline void RegisterSpaceDressingClasses()
{
    RegisterBattleSceneClasses();
    RegisterClass_Light();
}
inline const bool s_SpaceDressingClasses = (UILibraryTests::UIExtraClasses() = &RegisterSpaceDressingClasses, true);

// A flotsam stopwatch where each Stop adds a fixed step, as if every placement took that long.
class SteppedStopwatch final : public Game::FlotsamStopwatch
{
public:
    explicit SteppedStopwatch(double step) : m_Step(step) {}
    void Reset() override { m_Elapsed = 0; }
    void Start() override {}
    void Stop() override { m_Elapsed += m_Step; }
    double ElapsedMilliseconds() const override { return m_Elapsed; }

private:
    double m_Step;
    double m_Elapsed = 0;
};

struct SpaceDressing
{
    using Color = ReravUveruv::Color;
    using GameObject = ReravUveruv::GameObject;
    using Vector3 = ReravUveruv::Vector3;
    template <class T>
    using Ref = ScriptRuntime::Ref<T>;

    // An object with a mesh whose bounds are width wide on every axis and a renderer with a copy
    // of the material.
    static Ref<GameObject> MeshObject(const char* name, float width, const Ref<ReravUveruv::Material>& material,
                                      const Ref<ReravUveruv::Transform>& parent = nullptr)
    {
        const Ref<GameObject> object = GameObject::New(ScriptRuntime::String(name));
        if (parent)
            object->get_transform()->SetParent(parent, false);
        const Ref<ReravUveruv::Mesh> mesh = ReravUveruv::Mesh::New();
        const auto vertices = ScriptRuntime::NewArray<Vector3>(3);
        (*vertices)[0] = Vector3(-width / 2, -width / 2, -width / 2);
        (*vertices)[1] = Vector3(width / 2, width / 2, width / 2);
        (*vertices)[2] = Vector3(width / 2, -width / 2, width / 2);
        mesh->set_vertices(vertices);
        const auto triangles = ScriptRuntime::NewArray<int32_t>(3);
        (*triangles)[0] = 0;
        (*triangles)[1] = 1;
        (*triangles)[2] = 2;
        mesh->set_triangles(triangles);
        mesh->RecalculateBounds();
        object->AddComponent<ReravUveruv::MeshFilter>()->set_sharedMesh(mesh);
        object->AddComponent<ReravUveruv::MeshRenderer>()->set_sharedMaterial(ReravUveruv::Material::New(material));
        return object;
    }

    // A gradient of the colour keys (colour, time) and alpha keys (alpha, time).
    static Ref<ReravUveruv::Gradient> Gradient(std::initializer_list<std::pair<Color, float>> colors,
                                               std::initializer_list<std::pair<float, float>> alphas)
    {
        const Ref<ReravUveruv::Gradient> gradient = ScriptRuntime::New<ReravUveruv::Gradient>();
        const auto colorKeys = ScriptRuntime::NewArray<ReravUveruv::GradientColorKey>(colors.size());
        size_t i = 0;
        for (const auto& [color, time] : colors)
            (*colorKeys)[i++] = ReravUveruv::GradientColorKey{color, time};
        const auto alphaKeys = ScriptRuntime::NewArray<ReravUveruv::GradientAlphaKey>(alphas.size());
        i = 0;
        for (const auto& [alpha, time] : alphas)
            (*alphaKeys)[i++] = ReravUveruv::GradientAlphaKey{alpha, time};
        gradient->SetKeys(colorKeys, alphaKeys);
        return gradient;
    }
    static Ref<ReravUveruv::Gradient> Constant(const Color& c) { return Gradient({{c, 0}, {c, 1}}, {{c.a, 0}, {c.a, 1}}); }

    static Ref<Game::SunLight> Sun(const Vector3& position, const Color& ambient, const Color& light)
    {
        const Ref<GameObject> object = GameObject::New(ScriptRuntime::String("Sun"));
        object->get_transform()->set_position(position);
        const Ref<Game::SunLight> sun = object->AddComponent<Game::SunLight>();
        sun->planetAmbientColor = ambient;
        sun->mLight = object->AddComponent<ReravUveruv::Light>();
        sun->mLight->set_color(light);
        return sun;
    }

    static Ref<Game::NebulaDescriptor> Nebula(const Color& color)
    {
        const Ref<Game::NebulaDescriptor> nebula = GameObject::New(ScriptRuntime::String("Nebula"))->AddComponent<Game::NebulaDescriptor>();
        nebula->data->nebulaColor = color;
        return nebula;
    }

    struct Planet
    {
        Ref<Game::PlanetDescriptor> descriptor;
        Ref<GameObject> meshes[3];
        Ref<Game::Atmosphere> atmosphere;
        Ref<Game::Clouds> clouds;
    };

    // A planet whose model carries the three named meshes (leaving out the one of index skip),
    // with atmosphere and cloud shells whose materials exist.
    static Planet BuildPlanet(const Ref<ReravUveruv::Material>& material, int skip = -1)
    {
        Planet planet;
        const Ref<GameObject> root = GameObject::New(ScriptRuntime::String("Planet"));
        planet.descriptor = root->AddComponent<Game::PlanetDescriptor>();
        const Ref<ReravUveruv::Shader> shader = material->get_shader();
        planet.descriptor->shader = shader;
        planet.descriptor->lowQualityShader = shader;
        planet.descriptor->bakedShader = shader;
        const Ref<GameObject> model = GameObject::New(ScriptRuntime::String("Model"));
        model->get_transform()->SetParent(root->get_transform(), false);
        planet.descriptor->model = model->get_transform();
        for (int i = 0; i < 3; ++i)
            if (i != skip)
                planet.meshes[i] = MeshObject(Game::PlanetDescriptor::kMeshNames[i], 2, material, model->get_transform());
        const Ref<GameObject> shell = MeshObject("Atmosphere", 2, material, root->get_transform());
        planet.atmosphere = shell->AddComponent<Game::Atmosphere>();
        planet.atmosphere->shader = shader;
        planet.atmosphere->Awake();
        const Ref<GameObject> cloudShell = MeshObject("Clouds", 2, material, root->get_transform());
        planet.clouds = cloudShell->AddComponent<Game::Clouds>();
        planet.clouds->shader = shader;
        planet.clouds->Awake();
        return planet;
    }
};
}
