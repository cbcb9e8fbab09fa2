#include "game/features/store/StorePortal.h"

#include "game/core/protocol/StoreProtocol.h"
#include "game/presentation/effects/FogAndLensDirt.h"
#include "game/presentation/effects/LensEffects.h"
#include "game/util/Extensions.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
using ScriptRuntime::Ref;

namespace
{
template <class T>
bool Live(const Ref<T>& object)
{
    return object && IsLiveObject(object.Get());
}

void SetEnabled(const Ref<ReravUveruv::Behaviour>& behaviour, bool enabled)
{
    if (Live(behaviour))
        behaviour->set_enabled(enabled);
}

void SetPortalFloat(const Ref<ReravUveruv::Material>& material, float value)
{
    if (Live(material))
        material->SetFloat(ScriptRuntime::String(Protocol::StorePortal::kOpenProperty), value);
}
}

void Portava::Start()
{
    if (!isOpen)
        PortalReset();
    if (!Live(portalCamera))
        return;
    const Ref<ReravUveruv::GameObject> camera = portalCamera->get_gameObject();
    if (!Live(camera))
        return;
    SetEnabled(camera->GetComponent<VignetteAndChromaticAberration>(), false);
    SetEnabled(camera->GetComponent<LensDirtiness>(), false);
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
    SetEnabled(portalCamera, false);
    if (Live(portalAnimation))
    {
        // Stop, play, sample and stop again: back on the first frame.
        portalAnimation->Stop();
        portalAnimation->Play();
        portalAnimation->Sample();
        portalAnimation->Stop();
    }
    if (Live(openParticles))
        openParticles->Stop();
    if (Live(jackpotParticles))
        jackpotParticles->Stop();
    SetPortalFloat(portalMaterial, 0.0f);
}

void Portava::PortalOpen()
{
    isOpen = true;
    SetEnabled(portalCamera, true);
    if (Live(portalAnimation))
        portalAnimation->Play();
    KillOpening();
    if (Live(portalMaterial))
        m_Opening = Tween::Tweens::MaterialFloat(portalMaterial, Protocol::StorePortal::kOpenProperty, 1.0f, kOpenSeconds);
    if (Live(openParticles))
        openParticles->Play();
}

void Portava::Jackpot()
{
    if (Live(jackpotParticles))
        jackpotParticles->Play();
}

void Portava::BuyAgain()
{
    if (Live(buyAgainParticles))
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
