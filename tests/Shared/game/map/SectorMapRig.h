#pragma once
// A sector map on its camera rig and a code-built star marker prefab.
//
// SectorMapRig: a sector map on its camera rig as the map scene holds it: rig > pivot > camera, the panel on its
// own object. Made active, so the panel wakes at once (its Start runs at the next frame).

#include "game/features/map/MapMarkers.h"
#include "game/features/map/SectorMap.h"

#include "Runtime/ScriptApi/MeshFilter.h"
#include "Runtime/ScriptApi/Physics.h"
#include "Runtime/ScriptApi/Renderer.h"
#include "Runtime/ScriptApi/TextRendering.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"

namespace GameTests
{
struct SectorMapRig
{
    ScriptRuntime::Ref<ReravUveruv::GameObject> rig;
    ScriptRuntime::Ref<ReravUveruv::Camera> camera;
    ScriptRuntime::Ref<Game::SectorMapPanel> map;

    ReravUveruv::Vector3 RigPosition() const { return rig->get_transform()->get_position(); }

    // Settings are applied before the panel wakes; the panel's object is its own (children of the
    // panel are toggled by the map).
    template <class Configure>
    static SectorMapRig Make(Configure configure)
    {
        SectorMapRig made;
        made.rig = ReravUveruv::GameObject::New(ScriptRuntime::String("MapRig"));
        const ScriptRuntime::Ref<ReravUveruv::GameObject> pivot = ReravUveruv::GameObject::New(ScriptRuntime::String("MapPivot"));
        pivot->get_transform()->SetParent(made.rig->get_transform(), false);
        const ScriptRuntime::Ref<ReravUveruv::GameObject> eye = ReravUveruv::GameObject::New(ScriptRuntime::String("MapCamera"));
        eye->get_transform()->SetParent(pivot->get_transform(), false);
        made.camera = eye->AddComponent<ReravUveruv::Camera>();
        const ScriptRuntime::Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::New(ScriptRuntime::String("SectorMap"));
        host->SetActive(false);
        made.map = host->AddComponent<Game::SectorMapPanel>();
        made.map->mapCamera = made.camera;
        configure(*made.map);
        host->SetActive(true);
        return made;
    }
    static SectorMapRig Make()
    {
        return Make([](Game::SectorMapPanel&) {});
    }
};

// A star prefab with the parts a star marker drives: a star and a halo renderer, a label, a
// collider, a faction mesh, two place slots and one route piece.
struct StarPrefab
{
    ScriptRuntime::Ref<ReravUveruv::GameObject> root;
    ScriptRuntime::Ref<ReravUveruv::GameObject> route;

    static StarPrefab Make()
    {
        StarPrefab made;
        made.root = ReravUveruv::GameObject::New(ScriptRuntime::String("StarPrefab"));
        made.root->SetActive(false);
        const ScriptRuntime::Ref<Game::SectorMapStar> star = made.root->AddComponent<Game::SectorMapStar>();
        const auto child = [&](const char* name) {
            const ScriptRuntime::Ref<ReravUveruv::GameObject> part = ReravUveruv::GameObject::New(ScriptRuntime::String(name));
            part->get_transform()->SetParent(made.root->get_transform(), false);
            return part;
        };
        star->starRenderer = child("Star")->AddComponent<ReravUveruv::MeshRenderer>();
        star->haloRenderer = child("Halo")->AddComponent<ReravUveruv::MeshRenderer>();
        const ScriptRuntime::Ref<ReravUveruv::GameObject> faction = child("Faction");
        star->factionMeshFilter = faction->AddComponent<ReravUveruv::MeshFilter>();
        faction->AddComponent<ReravUveruv::MeshRenderer>();
        star->label = child("Label")->AddComponent<ReravUveruv::TextMesh>();
        made.root->AddComponent<ReravUveruv::BoxCollider>();
        star->poiInterfaces = ScriptRuntime::NewArray<ScriptRuntime::Ref<Game::MapPlaces>>(2);
        for (size_t i = 0; i < 2; ++i)
            (*star->poiInterfaces)[i] = child("Place")->AddComponent<Game::MapPlaces>();
        made.route = ReravUveruv::GameObject::New(ScriptRuntime::String("Route"));
        made.route->SetActive(false);
        star->routePrefabs = ScriptRuntime::NewArray<ScriptRuntime::Ref<ReravUveruv::GameObject>>(1);
        (*star->routePrefabs)[0] = made.route;
        return made;
    }
};

}
