// The sector map's overlay: the call-to-action badge and position label, the voyage button after
// the new-player flow, the HUD's map mode and the current ship's picture.
#include "game/features/map/Map.h"
#include "game/features/map/TravelConfirmation.h"

#include "game/core/config/WebSprite.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/CallToAction.h"
#include "game/ui/hud/HUD.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/util/ImageRef.h"
#include "game/util/StandIns.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Text.h"

namespace Game
{
namespace
{
using ScriptRuntime::Ref;
using Handler = ScriptRuntime::Delegate<void()>;

bool OverlayAlive(const ReravUveruv::Object* object) { return object && ReravUveruv::Object::IsNativeObjectAlive(object); }

Ref<HUD> RegisteredHud()
{
    const Ref<HUD> hud = UIMgr::get_exists() ? UIMgr::get_Instance()->FindPanel<HUD>() : nullptr;
    return OverlayAlive(hud.Get()) ? hud : nullptr;
}
}

void SectorMapUIPanel::OnEnter()
{
    UIPanel::OnEnter();
    const Ref<SectorMapUIPanel> self(this);
    const Handler refresh = Handler::Bind<&SectorMapUIPanel::RefreshCallToActionNotification>(self);
    const Handler label = Handler::Bind<&SectorMapUIPanel::UpdateNextCallToActionLabel>(self);
    RemoveHandlers();
    m_Captain = Account::get_Captain();
    if (m_Captain)
        m_Captain->add_NavMapCallsToActionChanged(refresh);
    CallToActionManager::add_NotificationCountChanged(refresh);
    CallToActionManager::add_CurrentIndexChanged(label);
    CallToActionManager::add_NotificationCountChanged(label);
    m_Subscribed = true;

    if (OverlayAlive(voyageButton.Get()))
    {
        const Ref<Account> account = Account::get_Instance();
        voyageButton->get_gameObject()->SetActive(account && account->npeComplete);
    }
    SetVoyageButton();
    RefreshCallToActionNotification();
    UpdateNextCallToActionLabel();
    if (const Ref<HUD> hud = RegisteredHud())
        hud->ShowMapMode();
    shownImage = TravelConfirmationPopup::ShipPicture();
    if (OverlayAlive(shipImage.Get()))
        shipImage->set_ImageRef(shownImage);
}

void SectorMapUIPanel::OnExit()
{
    UIPanel::OnExit();
    if (const Ref<HUD> hud = RegisteredHud())
        hud->ShowSystemMode();
    for (const Ref<ReravUveruv::UI::Button>& button : {storeButton, voyageButton})
        if (OverlayAlive(button.Get()))
            button->get_onClick()->RemoveAllListeners();
    RemoveHandlers();
}

void SectorMapUIPanel::OnDestroy()
{
    UIPanel::OnDestroy();
    RemoveHandlers();
}

void SectorMapUIPanel::RemoveHandlers()
{
    if (!m_Subscribed)
        return;
    const Ref<SectorMapUIPanel> self(this);
    const Handler refresh = Handler::Bind<&SectorMapUIPanel::RefreshCallToActionNotification>(self);
    const Handler label = Handler::Bind<&SectorMapUIPanel::UpdateNextCallToActionLabel>(self);
    if (m_Captain)
        m_Captain->remove_NavMapCallsToActionChanged(refresh);
    CallToActionManager::remove_NotificationCountChanged(refresh);
    CallToActionManager::remove_CurrentIndexChanged(label);
    CallToActionManager::remove_NotificationCountChanged(label);
    m_Captain = nullptr;
    m_Subscribed = false;
}

void SectorMapUIPanel::RefreshCallToActionNotification()
{
    if (OverlayAlive(countBadge.Get()))
        countBadge->SetCount(CallToActionManager::get_instance()->NumUnvisited());
}

void SectorMapUIPanel::UpdateNextCallToActionLabel()
{
    if (OverlayAlive(positionLabel.Get()))
        positionLabel->set_text(CallToActionManager::get_instance()->PositionString());
}

void SectorMapUIPanel::SetVoyageButton() { StandInCalls::Record("VoyageBtn.SetState(0)"); }
}
