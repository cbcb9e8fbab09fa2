#include "game/features/store/StorePortal.h"

#include "game/core/protocol/StoreProtocol.h"
#include "game/presentation/effects/FogAndLensDirt.h"
#include "game/presentation/effects/LensEffects.h"
#include "game/util/Extensions.h"
#include "game/util/Liveness.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
using ScriptRuntime::Ref;

namespace
{
void PortalSetEnabled(const Ref<ReravUveruv::Behaviour>& behaviour, bool enabled)
{
    if (IsLive(behaviour))
        behaviour->set_enabled(enabled);
}

void PortalSetFloat(const Ref<ReravUveruv::Material>& material, float value)
{
    if (IsLive(material))
        material->SetFloat(ScriptRuntime::String(Protocol::StorePortal::kOpenProperty), value);
}
}

void Portava::Start()
{
    if (!isOpen)
        PortalReset();
    if (!IsLive(portalCamera))
        return;
    const Ref<ReravUveruv::GameObject> camera = portalCamera->get_gameObject();
    if (!IsLive(camera))
        return;
    PortalSetEnabled(camera->GetComponent<VignetteAndChromaticAberration>(), false);
    PortalSetEnabled(camera->GetComponent<LensDirtiness>(), false);
}

void Portava::KillOpening()
{
    if (m_Opening)
        m_Opening->Kill();
    m_Opening.reset();
}

void Portava::PortalReset()
{
    isOpen = false;
    KillOpening();
    PortalSetEnabled(portalCamera, false);
    if (IsLive(portalAnimation))
    {
        // Stop, play, sample and stop again: back on the first frame.
        portalAnimation->Stop();
        portalAnimation->Play();
        portalAnimation->Sample();
        portalAnimation->Stop();
    }
    if (IsLive(openParticles))
        openParticles->Stop();
    if (IsLive(jackpotParticles))
        jackpotParticles->Stop();
    PortalSetFloat(portalMaterial, 0.0f);
}

void Portava::PortalOpen()
{
    isOpen = true;
    PortalSetEnabled(portalCamera, true);
    if (IsLive(portalAnimation))
        portalAnimation->Play();
    KillOpening();
    if (IsLive(portalMaterial))
        m_Opening = Tween::Tweens::MaterialFloat(portalMaterial, Protocol::StorePortal::kOpenProperty, 1.0f, kOpenSeconds);
    if (IsLive(openParticles))
        openParticles->Play();
}

void Portava::Jackpot()
{
    if (IsLive(jackpotParticles))
        jackpotParticles->Play();
}

void Portava::BuyAgain()
{
    if (IsLive(buyAgainParticles))
        buyAgainParticles->Play();
}

void Portava::OnDestroy() { KillOpening(); }

void RegisterStorePortalClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Portava>("", "Portava")
        .Field("isOpen", &Portava::isOpen)
        .Field("portalCamera", &Portava::portalCamera)
        .Field("portalAnimation", &Portava::portalAnimation)
        .Field("portalMaterial", &Portava::portalMaterial)
        .Field("openParticles", &Portava::openParticles)
        .Field("jackpotParticles", &Portava::jackpotParticles)
        .Field("buyAgainParticles", &Portava::buyAgainParticles)
        .Method<&Portava::Start>("Start")
        .Method<&Portava::OnDestroy>("OnDestroy");
}
}
