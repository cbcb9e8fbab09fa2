#pragma once
// A sector map on its camera rig as the map scene holds it: rig > pivot > camera, the panel on its
// own object. Made active, so the panel wakes at once (its Start runs at the next frame).

#include "game/features/map/SectorMap.h"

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
}
