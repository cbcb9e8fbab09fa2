#include "game/features/ships/ShipState.h"

#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
ScriptRuntime::Ref<ShipState> ShipState::Create(ScriptRuntime::String side, ScriptRuntime::String name, float weight)
{
    const ScriptRuntime::Ref<ShipState> state = ScriptRuntime::New<ShipState>();
    state->side = std::move(side);
    state->name = std::move(name);
    state->weight = weight;
    return state;
}

void ShipState::apply() const
{
    if (!ship || !ReravUveruv::Object::IsNativeObjectAlive(ship.Get()))
        return;
    const ScriptRuntime::Ref<ReravUveruv::Transform> transform = ship->get_transform();
    transform->set_rotation(rotation);
    transform->set_localPosition(ReravUveruv::Vector3(position.x * kScale, position.y * kScale, position.z * kScale));
}

void RegisterShipStateClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ShipState>("", "ShipState")
        .Field("weight", &ShipState::weight)
        .Field("boundRadius", &ShipState::boundRadius)
        .Field("side", &ShipState::side)
        .Field("name", &ShipState::name)
        .Field("forceScale", &ShipState::forceScale)
        .Field("maxSpeed", &ShipState::maxSpeed)
        .Field("tooClose", &ShipState::tooClose)
        .Field("separation", &ShipState::separation)
        .Field("ship", &ShipState::ship);
}
}
