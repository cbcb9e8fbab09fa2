#pragma once
// One ship of the boss fight's background fleet: its pose, motion and tuning, and the scene object
// that shows it.

#include "Platform/ScriptRuntime/ScriptingObject.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Quaternion.h"
#include "Runtime/ScriptApi/Math/Vector.h"

namespace Game
{
class ShipState final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(ShipState, ScriptingObject)
public:
    // Simulation units to the object's local position.
    static constexpr float kScale = 2.0f;

    static ScriptRuntime::Ref<ShipState> Create(ScriptRuntime::String side, ScriptRuntime::String name, float weight);

    // The object takes the world rotation and the local position × kScale; no object, nothing.
    void apply() const;

    ReravUveruv::Quaternion rotation = ReravUveruv::Quaternion::identity();
    ReravUveruv::Vector3 velocity;
    ReravUveruv::Vector3 force;
    ReravUveruv::Vector3 previousForce;
    ReravUveruv::Vector3 auxVector;
    float weight = 1.0f;
    // Beyond this distance from the centre the ship is pulled back.
    float boundRadius = 40.0f;
    ScriptRuntime::String side;
    ReravUveruv::Vector3 position;
    // Within a side, the squad.
    ScriptRuntime::String name;
    // How strongly the averaged force turns into velocity.
    float forceScale = 3.0f;
    float maxSpeed = 12.0f;
    // Set once another ship came within that ship's separation; never cleared.
    bool tooClose = false;
    float separation = 5.0f;
    ScriptRuntime::Ref<ReravUveruv::GameObject> ship;
};

void RegisterShipStateClasses(ScriptRuntime::ImageBuilder& image);
}
