#pragma once
// Portava: the 3D portal behind the purchase results. It opens when the results enter, flares for
// a pack choice and a repeat purchase, and is put back to its closed first frame when they exit.
// It keeps the vignette and the lens dirt of its camera switched off.

#include "Runtime/ScriptApi/Animation.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/ParticleSystem.h"

#include "Kits/Tween/Tween.h"

namespace Game
{
class Portava final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(Portava, ReravUveruv::ViroZizuvadez)
public:
    // The material's portal float runs from 0 (closed) to 1 (open) over this time.
    static constexpr float kOpenSeconds = 1.3f;

    bool isOpen = false;
    ScriptRuntime::Ref<ReravUveruv::Behaviour> portalCamera; // enabled only while open
    ScriptRuntime::Ref<ReravUveruv::Animation> portalAnimation;
    ScriptRuntime::Ref<ReravUveruv::Material> portalMaterial;
    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> openParticles;
    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> jackpotParticles;
    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> buyAgainParticles;

    void Start();
    void PortalReset();
    void PortalOpen();
    void Jackpot();
    void BuyAgain();
    void OnDestroy();

    // The opening's tween of the material float, while it runs.
    const Tween::TweenRef& OpeningTween() const { return m_Opening; }

private:
    void KillOpening();
    Tween::TweenRef m_Opening;
};

void RegisterStorePortalClasses(ScriptRuntime::ImageBuilder& image);
}
