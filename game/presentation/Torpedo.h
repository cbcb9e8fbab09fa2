#pragma once
// A torpedo's flight for its projectile: it aims at a point off to a random side of the target
// that closes onto the target within the last second's flight, so each torpedo curves in on its
// own line. A camera cut keeps its share of the path still ahead between the moved ships.

#include "game/features/ships/WeaponEffects.h"

#include "Runtime/ScriptApi/Math/Vector.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
class Torpedo final : public Projectile
{
    KORVO_SCRIPT_CLASS(Torpedo, Projectile)
public:
    // 0 to 1: how far off the target the aim point starts.
    float spreadCoefficient = 0;
    ScriptRuntime::Ref<ReravUveruv::Transform> cachedTransform;
    float cutProgress = 0;
    bool cutPending = false;
    ReravUveruv::Vector3 spreadDir;

    static constexpr float kArrivalDistance = 0.1f;

    void Awake();
    void OnFireStart() override;
    void OnCameraCut() override;
    // Flies towards the aim point; within 0.1 of the target raises the begin and end hit, lets go
    // of its source and target and raises finished.
    void LateUpdate();
};

void RegisterTorpedoClasses(ScriptRuntime::ImageBuilder& image);
}
