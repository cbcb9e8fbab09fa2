// The sector map's overlay: the call-to-action badge and position label, the voyage button after
// the new-player flow with the voyage screens behind it, the store button, the HUD's map mode and
// the current ship's picture.
#include "game/features/map/Map.h"
#include "game/features/map/TravelConfirmation.h"
#include "game/features/store/StorePanels.h"
#include "game/features/voyages/VoyageDetailsPanel.h"
#include "game/features/voyages/VoyageBtn.h"
#include "game/features/voyages/VoyagesRecords.h"

#include "game/core/config/WebSprite.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/BalanceButtons.h"
#include "game/ui/hud/CallToAction.h"
#include "game/ui/hud/HUD.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/util/ImageRef.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Text.h"
#include "Runtime/ScriptApi/Logging.h"

#include <functional>

namespace Game
{
namespace
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using Handler = ScriptRuntime::Delegate<void()>;

bool OverlayAlive(const ReravUveruv::Object* object) { return object && ReravUveruv::Object::IsNativeObjectAlive(object); }

Ref<HUD> RegisteredHud()
{
    const Ref<HUD> hud = UIMgr::get_exists() ? UIMgr::get_Instance()->FindPanel<HUD>() : nullptr;
    return OverlayAlive(hud.Get()) ? hud : nullptr;
}

void AddClick(const Ref<ReravUveruv::UI::Button>& button, std::function<void()> action)
{
    if (OverlayAlive(button.Get()))
        button->get_onClick()->AddListener(Handler::From(std::move(action)));
}

// Asks the voyage service to refresh the active voyage, then sets the button; the button at once
// when there is none.
void RefreshVoyageThen(const ScriptRuntime::WeakRef<SectorMapUIPanel>& weak)
{
    const Ref<Voyage> active = VoyageService::get_Instance()->FindActive();
    const auto set = [weak] {
        if (const Ref<SectorMapUIPanel> overlay = weak.Lock(); overlay && OverlayAlive(overlay.Get()))
            overlay->SetVoyageButton();
    };
    if (active)
        VoyageService::get_Instance()->RefreshOnce(active->id, SuccessCallback::From([set](bool) { set(); }));
    else
        set();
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
        if (const Ref<FeatureUnlockDisplay> display = voyageButton->get_gameObject()->GetComponentInChildren<FeatureUnlockDisplay>())
            display->SetFeatureUnlock(String(kVoyagesFeature));
        AddClick(voyageButton, [] {
            if (PassFeatureGate(String(kVoyagesFeature), String(kVoyagesLockedKey)))
                OpenDetailsPanel();
        });
        const Ref<Account> account = Account::get_Instance();
        voyageButton->get_gameObject()->SetActive(account && account->npeComplete);
    }
    RefreshVoyageThen(ScriptRuntime::WeakRef<SectorMapUIPanel>(this));
    if (!OverlayAlive(this))
        return;
    RefreshCallToActionNotification();
    UpdateNextCallToActionLabel();
    if (const Ref<HUD> hud = RegisteredHud())
        hud->ShowMapMode();
    shownImage = TravelConfirmationPopup::ShipPicture();
    if (OverlayAlive(shipImage.Get()))
        shipImage->set_ImageRef(shownImage);
    AddClick(storeButton, [] { StoreFront::OpenLayout(String(kStoreLayout), nullptr); });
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

void SectorMapUIPanel::SetVoyageButton()
{
    if (OverlayAlive(voyageBtn.Get()))
        voyageBtn->SetState();
    else
        ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(String(kNoVoyageLook).Get()));
}

void SectorMapUIPanel::SetAndRefreshVoyageButton()
{
    SetVoyageButton();
    if (VoyageService::get_Instance()->FindActive())
        RefreshVoyageThen(ScriptRuntime::WeakRef<SectorMapUIPanel>(this));
}

void SectorMapUIPanel::OpenDetailsPanel()
{
    const Ref<UIMgr> manager = UIMgr::get_exists() ? UIMgr::get_Instance() : nullptr;
    if (!manager)
        return;
    const Ref<VoyageService> voyages = VoyageService::get_Instance();
    if (const Ref<Voyage> finished = voyages->FindCompleted())
    {
        if (finished->state == Voyage::State::Failed)
            manager->GotoPanel<VoyageDetailsPanel>();
        else
            manager->GotoPanel<VoyageSummaryPanel>();
    }
    else if (voyages->FindActive())
        manager->GotoPanel<VoyageDetailsPanel>();
    else
        manager->GotoPanel<VoyageSelectPanel>();
}
}
