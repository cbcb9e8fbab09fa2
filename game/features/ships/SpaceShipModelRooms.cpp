// The blueprint view of a ship model: its rooms and widgets, the hull's blueprint materials and the
// space camera's screen overlay; and the rooms' class-wide list.
#include "game/features/ships/SpaceShipModel.h"
#include "game/features/ships/SpaceShipRoom.h"
#include "game/presentation/Presentation.h"
#include "game/presentation/SpaceCamera.h"

#include "Runtime/ScriptApi/Renderer.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Kits/Tween/Tween.h"

#include <algorithm>

namespace Game
{
namespace
{
using ReravUveruv::Renderer;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

bool Alive(const ReravUveruv::Object* object) { return object && ReravUveruv::Object::IsNativeObjectAlive(object); }

Ref<ScreenOverlay> Overlay() { return SpaceCamera::get_exists() ? SpaceCamera::get_instance()->get_screenOverlay() : nullptr; }

void SetOverlay(bool on)
{
    if (const Ref<ScreenOverlay> overlay = Overlay())
        overlay->set_enabled(on);
}

void TweenOverlay(float to)
{
    const Ref<ScreenOverlay> overlay = Overlay();
    if (!overlay)
        return;
    const ScriptRuntime::WeakRef<ScreenOverlay> weak(overlay);
    Tween::Tweens::To([weak] { const Ref<ScreenOverlay> o = weak.Lock(); return o ? o->intensity : 0.0f; },
                      [weak](float value) { if (const Ref<ScreenOverlay> o = weak.Lock()) o->intensity = value; }, to,
                      SpaceShipModel::kBlueprintSeconds);
}

void TweenProperty(const Ref<Renderer>& renderer, const char* property, float to)
{
    if (!Alive(renderer.Get()))
        return;
    if (const Ref<ReravUveruv::Material> material = renderer->get_sharedMaterial(); Alive(material.Get()))
        Tween::Tweens::MaterialFloat(material, property, to, SpaceShipModel::kBlueprintSeconds);
}

void SetProperty(const Ref<Renderer>& renderer, const char* property, float value)
{
    if (!Alive(renderer.Get()))
        return;
    if (const Ref<ReravUveruv::Material> material = renderer->get_sharedMaterial(); Alive(material.Get()))
        material->SetFloat(String(property), value);
}

// A tag the tag manager does not know (or no tag manager) is no widget tag.
bool HasTag(const Ref<Renderer>& renderer, const char* tag)
{
    try
    {
        return renderer->get_gameObject()->get_tag() == String(tag);
    }
    catch (const ScriptRuntime::ThrownScriptException&)
    {
        return false;
    }
}

Ref<Renderer> RoomRenderer(const Ref<SpaceShipRoom>& room) { return Alive(room.Get()) ? room->GetComponent<Renderer>() : nullptr; }

// Every engine and extra renderer of every level of detail.
template <class F>
void EachDriveRenderer(const std::vector<lodRenderer>& lods, F&& action)
{
    for (const lodRenderer& lod : lods)
    {
        for (const Ref<Renderer>& renderer : lod.engineRenderers)
            action(renderer);
        for (const Ref<Renderer>& renderer : lod.extraRenderers)
            action(renderer);
    }
}
}

// [SECTION] Rooms

std::vector<Ref<SpaceShipRoom>>& SpaceShipRoom::enabledRooms()
{
    static std::vector<Ref<SpaceShipRoom>> s_Rooms;
    return s_Rooms;
}
[[maybe_unused]] const bool s_RoomsReset =
    (ScriptRuntime::RegisterResetHook("SpaceShipRoom.enabledRooms", [] { SpaceShipRoom::enabledRooms().clear(); }), true);

void SpaceShipRoom::OnEnable()
{
    const Ref<SpaceShipRoom> self(this);
    if (std::find(enabledRooms().begin(), enabledRooms().end(), self) == enabledRooms().end())
        enabledRooms().push_back(self);
}

void SpaceShipRoom::OnDisable()
{
    std::erase_if(enabledRooms(), [this](const Ref<SpaceShipRoom>& room) { return room.Get() == this || !room; });
}

void SpaceShipRoom::SetColor(ReravUveruv::Color color)
{
    if (const Ref<Renderer> renderer = GetComponent<Renderer>(); Alive(renderer.Get()))
        if (const Ref<ReravUveruv::Material> material = renderer->get_sharedMaterial(); Alive(material.Get()))
            material->SetColor(String(SpaceShipModel::kMainColorProperty), color);
}

void RegisterSpaceShipRoomClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<SpaceShipRoom>("", "SpaceShipRoom")
        .Field("lookupName", &SpaceShipRoom::lookupName)
        .Method<&SpaceShipRoom::OnEnable>("OnEnable")
        .Method<&SpaceShipRoom::OnDisable>("OnDisable");
}

// [SECTION] The model's blueprint view

void SpaceShipModel::GetRooms()
{
    rooms.clear();
    widgets.clear();
    if (const auto found = get_gameObject()->GetComponentsInChildren<SpaceShipRoom>())
        for (const Ref<SpaceShipRoom>& room : *found)
            if (room)
                rooms.push_back(room);
    if (const auto found = get_gameObject()->GetComponentsInChildren<Renderer>(true))
        for (const Ref<Renderer>& renderer : *found)
            if (renderer && HasTag(renderer, kWidgetTag))
                widgets.push_back(renderer);
}

Ref<SpaceShipRoom> SpaceShipModel::RoomForLookup(const String& name) const
{
    for (const Ref<SpaceShipRoom>& room : rooms)
        if (Alive(room.Get()) && !room->lookupName.IsNull() && !name.IsNull() && room->lookupName == name)
            return room;
    return nullptr;
}

void SpaceShipModel::ShowRooms(bool show)
{
    if (show == showRooms)
        return;
    showRooms = show;
    if (!started)
        return;
    if (show)
    {
        RoomsOn();
        WidgetsOn();
        BlueprintOn();
    }
    WidgetsPrepFade();
    ToggleBlueprint();
}

void SpaceShipModel::RoomsOn()
{
    // The player's model carries its ship data: its rooms stay off.
    if (ship)
        return;
    for (const Ref<SpaceShipRoom>& room : rooms)
        if (Alive(room.Get()))
        {
            room->set_enabled(true);
            if (const Ref<Renderer> renderer = RoomRenderer(room))
                renderer->set_enabled(true);
        }
}

void SpaceShipModel::RoomsOff()
{
    for (const Ref<SpaceShipRoom>& room : rooms)
        if (const Ref<Renderer> renderer = RoomRenderer(room); Alive(renderer.Get()))
            renderer->set_enabled(false);
}

void SpaceShipModel::WidgetsOn()
{
    for (const Ref<Renderer>& widget : widgets)
        if (Alive(widget.Get()))
        {
            SetProperty(widget, kFadeProperty, 1.0f);
            widget->set_enabled(true);
        }
}

void SpaceShipModel::WidgetsOff()
{
    for (const Ref<Renderer>& widget : widgets)
        if (Alive(widget.Get()))
            widget->set_enabled(false);
}

void SpaceShipModel::FadeRooms(float value)
{
    for (const Ref<SpaceShipRoom>& room : rooms)
        SetProperty(RoomRenderer(room), kFadeProperty, value);
}

void SpaceShipModel::FadeWidgets(float value)
{
    for (const Ref<Renderer>& widget : widgets)
        SetProperty(widget, kFadeProperty, value);
}

void SpaceShipModel::WidgetsPrepFade()
{
    FadeWidgets(1.0f);
    FadeRooms(1.0f);
}

void SpaceShipModel::BlueprintOn()
{
    SetOverlay(true);
    for (const lodRenderer& lod : lods)
        for (const shipHull& hull : lod.hulls)
            if (Alive(hull.renderer.Get()) && Alive(hull.blueprintMaterial.Get()))
                hull.renderer->set_material(hull.blueprintMaterial);
}

void SpaceShipModel::BlueprintOff()
{
    SetOverlay(false);
    for (const lodRenderer& lod : lods)
        for (const shipHull& hull : lod.hulls)
            if (Alive(hull.renderer.Get()) && Alive(hull.material.Get()))
                hull.renderer->set_material(hull.material);
}

void SpaceShipModel::BlueprintSwitch()
{
    for (const lodRenderer& lod : lods)
        for (const shipHull& hull : lod.hulls)
            if (Alive(hull.renderer.Get()) && Alive(hull.blueprintMaterial.Get()))
            {
                hull.renderer->set_material(hull.blueprintMaterial);
                SetProperty(hull.renderer, kBlueprintProperty, 1.0f);
            }
    EachDriveRenderer(lods, [](const Ref<Renderer>& renderer) { SetProperty(renderer, kBlueprintProperty, 1.0f); });
}

void SpaceShipModel::ToggleBlueprint()
{
    if (!blueprintOn)
    {
        SetOverlay(true);
        TweenOverlay(1.0f);
        for (const lodRenderer& lod : lods)
            for (const shipHull& hull : lod.hulls)
                if (Alive(hull.renderer.Get()))
                {
                    if (Alive(hull.blueprintMaterial.Get()))
                        hull.renderer->set_material(hull.blueprintMaterial);
                    TweenProperty(hull.renderer, kBlueprintProperty, 1.0f);
                }
        EachDriveRenderer(lods, [](const Ref<Renderer>& renderer) { TweenProperty(renderer, kBlueprintProperty, 1.0f); });
        for (const Ref<Renderer>& widget : widgets)
            TweenProperty(widget, kFadeProperty, kRoomsShownFade);
        for (const Ref<SpaceShipRoom>& room : rooms)
            TweenProperty(RoomRenderer(room), kFadeProperty, kRoomsShownFade);
        blueprintOn = true;
        return;
    }
    for (const lodRenderer& lod : lods)
        for (const shipHull& hull : lod.hulls)
            TweenProperty(hull.renderer, kBlueprintProperty, 0.0f);
    EachDriveRenderer(lods, [](const Ref<Renderer>& renderer) { TweenProperty(renderer, kBlueprintProperty, 0.0f); });
    for (const Ref<SpaceShipRoom>& room : rooms)
        TweenProperty(RoomRenderer(room), kFadeProperty, 1.0f);
    for (const Ref<Renderer>& widget : widgets)
        TweenProperty(widget, kFadeProperty, 1.0f);
    TweenOverlay(0.0f);
    StartCoroutine(ResetMaterial(kBlueprintSeconds));
    StartCoroutine(ResetWidgets(kBlueprintSeconds));
    blueprintOn = false;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef SpaceShipModel::ResetWidgets(float delay)
{
    co_yield ReravUveruv::WaitForSeconds::Create(delay);
    if (!Alive(this))
        co_return;
    WidgetsOff();
    RoomsOff();
    SetOverlay(false);
}

void SpaceShipModel::StartRooms()
{
    if (showRooms)
    {
        RoomsOn();
        WidgetsOn();
        BlueprintSwitch();
        blueprintOn = true;
        FadeRooms(kRoomsStartFade);
        FadeWidgets(kRoomsStartFade);
        return;
    }
    RoomsOff();
    WidgetsOff();
}
}
