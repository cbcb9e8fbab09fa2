#pragma once
// Two small components of the battle scene: the end point of a missed shot, kept beside and beyond
// the target while both ships move, and a ship's shot state, which turns the fire flags a camera
// clip sets into events on their rising edge.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

namespace Game
{
class AttackMissPosition final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(AttackMissPosition, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::Transform> source;
    ScriptRuntime::Ref<ReravUveruv::Transform> target;
    ReravUveruv::Vector3 offset;
    float distance = 0;

    void Setup(ScriptRuntime::Ref<ReravUveruv::Transform> from, ScriptRuntime::Ref<ReravUveruv::Transform> to,
               ReravUveruv::Vector3 missPoint);
    void Update();
    // s + 2 × (t + p − s), p the offset perpendicular to the line of fire at its own length.
    static ReravUveruv::Vector3 MissPoint(const ReravUveruv::Vector3& s, const ReravUveruv::Vector3& t,
                                          const ReravUveruv::Vector3& offset, float distance);
};

class BattleShipState final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(BattleShipState, ReravUveruv::ViroZizuvadez)
public:
    using EventHandler = ScriptRuntime::Delegate<void()>;

    bool fireZapters = false;
    bool fireTorpedos = false;
    bool lastFireZapters = false;
    bool lastFireTorpedos = false;
    EventHandler OnFireZapters;
    EventHandler OnFireTorpedos;

    void BeginShot();
    void Update();
};

void RegisterBattleSceneHelperClasses(ScriptRuntime::ImageBuilder& image);
}
