#pragma once
// A ship model built in code, as a prefab would bring it, for the ship model's tests and benchmarks
// on a world with the renderer, mesh collider and 3D physics classes:
//
//   Ref<Zapter> ray = CodeBuiltShip::Ray(material);          // a pooled ray projectile with impacts
//   Ref<SpaceShipModel> ship = CodeBuiltShip::Build("Player", position, yaw, material, ray);
//
// The ship has two LOD groups of two hulls and an engine glow each, two weapons of `muzzles` muzzles
// (kinds 1 and 2) facing the ship's forward, a hull collider (a grid mesh), a shield bubble (a box
// mesh with its collider on kShieldLayer), two engines, two debris pieces with rigid bodies, and
// death, repair, boarding and hull-damage effects. Grid and Box make the meshes.
#include "game/features/ships/SpaceShipModel.h"
#include "game/features/ships/WeaponEffects.h"

#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/ScriptApi/Lighting.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Math/Quaternion.h"
#include "Runtime/ScriptApi/Mesh.h"
#include "Runtime/ScriptApi/MeshFilter.h"
#include "Runtime/ScriptApi/Physics.h"
#include "Runtime/ScriptApi/Renderer.h"

#include <string>
#include <vector>

namespace GameTests::CodeBuiltShip
{
using ReravUveruv::GameObject;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

inline constexpr int32_t kShieldLayer = 9;

inline Ref<ReravUveruv::Mesh> MeshOf(const std::vector<Vector3>& points, const std::vector<Vector3>& normals,
                                     const std::vector<int32_t>& indices)
{
    const Ref<ReravUveruv::Mesh> mesh = ReravUveruv::Mesh::New();
    const auto vertices = ScriptRuntime::NewArray<Vector3>(points.size());
    const auto directions = ScriptRuntime::NewArray<Vector3>(normals.size());
    const auto triangles = ScriptRuntime::NewArray<int32_t>(indices.size());
    for (size_t i = 0; i < points.size(); ++i)
        (*vertices)[i] = points[i];
    for (size_t i = 0; i < normals.size(); ++i)
        (*directions)[i] = normals[i];
    for (size_t i = 0; i < indices.size(); ++i)
        (*triangles)[i] = indices[i];
    mesh->set_vertices(vertices);
    mesh->set_normals(directions);
    mesh->set_triangles(triangles);
    mesh->RecalculateBounds();
    return mesh;
}

// columns x rows vertices `spacing` apart in the xy plane at depth z from the origin, facing -z,
// with their triangles (an empty mesh for 0 x 0).
inline Ref<ReravUveruv::Mesh> Grid(int columns, int rows, float spacing, float z, Vector3 origin = Vector3())
{
    std::vector<Vector3> points, normals;
    for (int i = 0; i < columns * rows; ++i)
    {
        points.push_back(origin + Vector3(float(i % columns) * spacing, float(i / columns) * spacing, z));
        normals.emplace_back(0, 0, -1);
    }
    std::vector<int32_t> indices;
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < columns; ++c)
        {
            const int32_t a = r * columns + c, b = a + 1, d = a + columns, e = d + 1;
            indices.insert(indices.end(), {a, d, b, b, d, e});
        }
    return MeshOf(points, normals, indices);
}

// A closed box of the half size about the origin, its faces outwards.
inline Ref<ReravUveruv::Mesh> Box(float half)
{
    std::vector<Vector3> points, normals;
    std::vector<int32_t> indices;
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f})
        {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const int32_t base = int32_t(points.size());
            for (int corner = 0; corner < 4; ++corner)
            {
                float p[3];
                p[axis] = sign * half;
                p[u] = (corner & 1) ? half : -half;
                p[v] = (corner & 2) ? half : -half;
                points.emplace_back(p[0], p[1], p[2]);
                float n[3] = {0, 0, 0};
                n[axis] = sign;
                normals.emplace_back(n[0], n[1], n[2]);
            }
            const int32_t a = base, b = base + 1, c = base + 2, d = base + 3;
            for (int32_t i : sign > 0 ? std::vector<int32_t>{a, b, d, a, d, c} : std::vector<int32_t>{a, d, b, a, c, d})
                indices.push_back(i);
        }
    return MeshOf(points, normals, indices);
}

// A mesh collider with the mesh on a new child of the parent, on the layer.
inline Ref<ReravUveruv::MeshCollider> AddMeshCollider(const Ref<GameObject>& parent, const Ref<ReravUveruv::Mesh>& mesh,
                                                      int32_t layer = 0, const char* name = "Collider")
{
    const Ref<GameObject> go = GameObject::New(String(name));
    go->get_transform()->SetParent(parent->get_transform(), false);
    go->set_layer(layer);
    const Ref<ReravUveruv::MeshCollider> collider = go->AddComponent<ReravUveruv::MeshCollider>();
    if (mesh)
        static_cast<::MeshCollider*>(collider->GetCachedPtr())->SetSharedMesh(PPtr<::Mesh>(static_cast<::Mesh*>(mesh->GetCachedPtr())));
    return collider;
}

inline Ref<GameObject> Effect(const char* name)
{
    return GameObject::New(String(name));
}

// A ray projectile (travel 0.2 s, hold 0.05 s) with its impacts and fizzle.
inline Ref<Game::Zapter> Ray(const Ref<ReravUveruv::Material>& material, float travel = 0.2f, float hold = 0.05f)
{
    const Ref<GameObject> bolt = GameObject::New(String("Ray"));
    bolt->AddComponent<ReravUveruv::LineRenderer>()->set_sharedMaterial(material);
    const Ref<Game::Zapter> ray = bolt->AddComponent<Game::Zapter>();
    ray->travelTime = travel;
    ray->holdTime = hold;
    ray->impactFx = Effect("Impact");
    ray->critHit = Effect("Critical impact");
    ray->offlineFx = Effect("Fizzle");
    ray->muzzleFlash = Effect("Muzzle flash");
    return ray;
}

inline Ref<ReravUveruv::Renderer> AddRenderer(const char* name, const Ref<GameObject>& parent, const Ref<ReravUveruv::Material>& material)
{
    const Ref<GameObject> go = GameObject::New(String(name));
    go->get_transform()->SetParent(parent->get_transform(), false);
    const Ref<ReravUveruv::Renderer> renderer = go->AddComponent<ReravUveruv::MeshRenderer>();
    renderer->set_sharedMaterial(material);
    return renderer;
}

inline Ref<Game::SpaceShipModel> Build(const char* name, Vector3 position, float yaw, const Ref<ReravUveruv::Material>& material,
                                       const Ref<Game::Zapter>& ray, int muzzles = 2)
{
    const Ref<GameObject> root = GameObject::New(String(name));
    root->get_transform()->set_position(position);
    root->get_transform()->set_rotation(ReravUveruv::Quaternion::Euler(0, yaw, 0));
    const Ref<Game::SpaceShipModel> model = root->AddComponent<Game::SpaceShipModel>();
    for (int g = 0; g < 2; ++g)
    {
        Game::lodRenderer lod;
        for (int h = 0; h < 2; ++h)
        {
            Game::shipHull hull;
            hull.renderer = AddRenderer("Hull", root, material);
            hull.material = material;
            hull.cloakMaterial = ReravUveruv::Material::New(material);
            lod.hulls.push_back(hull);
        }
        lod.engineRenderers.push_back(AddRenderer("Engine glow", root, material));
        model->lods.push_back(lod);
    }
    model->weapons.resize(2);
    for (int w = 0; w < 2; ++w)
    {
        Game::Weapon& weapon = model->weapons[size_t(w)];
        weapon.kind = w + 1;
        weapon.projectile = ray;
        weapon.minAim = 1.0f;
        weapon.superFireCount = 2;
        weapon.superFireInterval = 0.1f;
        weapon.superFireJitter = 0.05f;
        for (int m = 0; m < muzzles; ++m)
        {
            const Ref<GameObject> point = GameObject::New(String("Muzzle"));
            point->get_transform()->SetParent(root->get_transform(), false);
            point->get_transform()->set_localPosition(Vector3(float(w * muzzles + m) - float(muzzles), 0, 1));
            weapon.muzzles.push_back(Game::WeaponMuzzle{point->get_transform(), ReravUveruv::Quaternion::identity(), w});
        }
    }
    model->hullCollider = {AddMeshCollider(root, Grid(4, 4, 0.5f, 0, Vector3(-0.75f, -0.75f, 0)), 0, "Hull collider")};
    model->shieldLayers = 1 << kShieldLayer;

    const Ref<GameObject> bubble = GameObject::New(String("Shield"));
    bubble->get_transform()->SetParent(root->get_transform(), false);
    bubble->set_layer(kShieldLayer);
    const Ref<ReravUveruv::Mesh> box = Box(3.0f);
    bubble->AddComponent<ReravUveruv::MeshFilter>()->set_sharedMesh(box);
    bubble->AddComponent<ReravUveruv::MeshRenderer>()->set_sharedMaterial(material);
    const Ref<ReravUveruv::MeshCollider> shieldCollider = bubble->AddComponent<ReravUveruv::MeshCollider>();
    static_cast<::MeshCollider*>(shieldCollider->GetCachedPtr())->SetSharedMesh(PPtr<::Mesh>(static_cast<::Mesh*>(box->GetCachedPtr())));
    model->shield = bubble;

    for (int e = 0; e < 2; ++e)
    {
        const Ref<GameObject> anchor = GameObject::New(String("Engine"));
        anchor->get_transform()->SetParent(root->get_transform(), false);
        anchor->get_transform()->set_localPosition(Vector3(float(e) - 0.5f, 0, -1));
        model->engines.push_back(Game::shipEngine{anchor->get_transform(), Effect("Critical engine"), nullptr});
    }
    for (int b = 0; b < 2; ++b)
    {
        const Ref<GameObject> piece = GameObject::New(String("Debris"));
        const Ref<GameObject> body = GameObject::New(String("Body"));
        body->get_transform()->SetParent(piece->get_transform(), false);
        body->get_transform()->set_localPosition(Vector3(b == 0 ? 0.5f : -0.5f, 0, 0));
        body->AddComponent<ReravUveruv::BoxCollider>()->set_size(Vector3(0.3f, 0.3f, 0.3f));
        body->AddComponent<ReravUveruv::Rigidbody>();
        body->AddComponent<ReravUveruv::MeshRenderer>()->set_sharedMaterial(material);
        piece->get_transform()->set_position(Vector3(0, -100, 0));
        model->bodyPrefabs.push_back(piece);
    }
    model->deathFx = {Effect("Explosion"), Effect("Flash")};
    model->burnoutFx = Effect("Burnout");
    model->hullRepairFx = Effect("Hull repair");
    model->shieldRepairFx = Effect("Shield repair");
    model->boardingFx = Effect("Boarding");
    model->boardedFx = Effect("Boarded");
    model->hullHitFx = {Effect("Hull damage"), Effect("Hull fire")};
    return model;
}
}
