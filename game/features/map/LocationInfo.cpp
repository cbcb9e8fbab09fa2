// The HUD's location box: the place name, the planets and scan views with the scan gate, and the
// shuttle button, badge and return timer.
#include "game/features/map/Map.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/events/shuttles/ShuttleBayPanel.h"
#include "game/features/events/shuttles/ShuttlesRecords.h"
#include "game/features/map/Scanning.h"
#include "game/features/social/Social.h"
#include "game/features/tutorial/TutorialHighlight.h"
#include "game/platform/CustomEvent.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/BalanceButtons.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/util/UIExtensions.h"

#include "ReravUveruv.UI/Button.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <functional>

namespace Game
{
namespace
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using Handler = ScriptRuntime::Delegate<void()>;

bool LocationPartAlive(const ReravUveruv::Object* object) { return object && ReravUveruv::Object::IsNativeObjectAlive(object); }

void SetLocationText(const Ref<Text::LumitextUI>& label, const String& text)
{
    if (LocationPartAlive(label.Get()))
        label->set_text(text.IsNull() ? String("") : text);
}

void GiveLocationFeature(const Ref<ReravUveruv::UI::Button>& button, const char* feature)
{
    if (LocationPartAlive(button.Get()))
        if (const Ref<FeatureUnlockDisplay> display = button->get_gameObject()->GetComponentInChildren<FeatureUnlockDisplay>())
            display->SetFeatureUnlock(String(feature));
}
}

#define KORVO_LOCATION_HANDLER(method) Handler::Bind<&LocationInfoPanel::method>(Ref<LocationInfoPanel>(this))

void LocationInfoPanel::Setup()
{
    UIExtensions::SetVisible(planetsList, true);
    UIExtensions::SetVisible(scanView, false);
    UIExtensions::SetVisible(shuttleTimer, false);
    m_TimerRunning = false;

    const ScriptRuntime::WeakRef<LocationInfoPanel> weak(this);
    const auto wire = [weak](const Ref<ReravUveruv::UI::Button>& button, void (*action)(LocationInfoPanel&)) {
        if (LocationPartAlive(button.Get()))
            button->get_onClick()->AddListener(Handler::From([weak, action] {
                if (const Ref<LocationInfoPanel> box = weak.Lock(); box && LocationPartAlive(box.Get()))
                    action(*box);
            }));
    };
    wire(planetsButton, [](LocationInfoPanel& box) { box.ShowPlanets(); });
    GiveLocationFeature(scanButton, kScanFeature);
    wire(scanButton, [](LocationInfoPanel& box) {
        if (PassFeatureGate(String(kScanFeature), String(kScanLockedKey)))
            box.ShowScan();
    });
    if (LocationPartAlive(scanButtons.Get()))
        scanButtons->onScanSent = Handler::From([weak] {
            if (const Ref<LocationInfoPanel> box = weak.Lock(); box && LocationPartAlive(box.Get()))
                box->ShowPlanets();
        });

    OnLocationChanged();
    if (!LocationPartAlive(this))
        return;
    ShowUndiscovered();
    ShowPlanets();

    GiveLocationFeature(shuttleButton, kShuttlesFeature);
    wire(shuttleButton, [](LocationInfoPanel&) {
        if (!PassFeatureGate(String(kShuttlesFeature), String(kShuttlesLockedKey)))
            return;
        CustomEvent(String(kShuttleEventName)).Category(String(kShuttleEventCategory)).Send();
        if (const Ref<UIMgr> manager = UIMgr::get_exists() ? UIMgr::get_Instance() : nullptr)
            manager->TogglePanel(ScriptRuntime::ClassOf<ShuttleBayPanel>());
    });
    Subscribe(true);
    RefreshShuttlesNotifications();
}

void LocationInfoPanel::Subscribe(bool on)
{
    if (on == m_Subscribed)
        return;
    if (on)
        m_Captain = Account::get_Captain();
    if (const Ref<Character> captain = m_Captain)
    {
        if (on)
        {
            captain->add_LocationChanged(KORVO_LOCATION_HANDLER(OnLocationChanged));
            captain->add_DestinationChanged(KORVO_LOCATION_HANDLER(OnTravelBegin));
            captain->add_ShuttlesChanged(KORVO_LOCATION_HANDLER(RefreshShuttlesNotifications));
            captain->add_ItemsChanged(KORVO_LOCATION_HANDLER(RefreshShuttlesNotifications));
        }
        else
        {
            captain->remove_LocationChanged(KORVO_LOCATION_HANDLER(OnLocationChanged));
            captain->remove_DestinationChanged(KORVO_LOCATION_HANDLER(OnTravelBegin));
            captain->remove_ShuttlesChanged(KORVO_LOCATION_HANDLER(RefreshShuttlesNotifications));
            captain->remove_ItemsChanged(KORVO_LOCATION_HANDLER(RefreshShuttlesNotifications));
        }
    }
    if (!on)
        m_Captain = nullptr;
    m_Subscribed = on;
}

void LocationInfoPanel::CleanUp()
{
    Subscribe(false);
    if (m_TimerRunning)
        Notification::remove_EverySecond(KORVO_LOCATION_HANDLER(UpdateShuttleTimer));
    m_TimerRunning = false;
}

void LocationInfoPanel::OnDestroy() { CleanUp(); }

// [SECTION] Views

void LocationInfoPanel::HideScanHighlight()
{
    if (!LocationPartAlive(scanButton.Get()) || !scanButton->get_gameObject()->get_activeInHierarchy())
        return;
    if (const Ref<TutorialHighlight> highlight = scanButton->get_gameObject()->GetComponentInChildren<TutorialHighlight>())
        highlight->Hide();
}

void LocationInfoPanel::ShowPlanets()
{
    UIExtensions::SetVisible(planetsList, true);
    UIExtensions::SetVisible(planetsContent, true);
    UIExtensions::SetVisible(scanContent, false);
    UIExtensions::SetVisible(scanView, false);
}

void LocationInfoPanel::ShowUndiscovered()
{
    UIExtensions::SetVisible(planetsList, false);
    UIExtensions::SetVisible(scanView, false);
    UIExtensions::SetVisible(scanContent, true);
    HideScanHighlight();
}

void LocationInfoPanel::ShowScan()
{
    HideScanHighlight();
    if (LocationPartAlive(scanButtons.Get()))
        scanButtons->UpdateScanVideoButton();
    UIExtensions::SetVisible(planetsList, false);
    UIExtensions::SetVisible(scanView, true);
    UIExtensions::SetVisible(scanContent, true);
}

void LocationInfoPanel::HideScan()
{
    UIExtensions::SetVisible(planetsList, true);
    UIExtensions::SetVisible(scanView, false);
    UIExtensions::SetVisible(scanContent, false);
}

void LocationInfoPanel::OnLocationChanged()
{
    const Ref<Character> captain = Account::get_Captain();
    const Ref<NavMapPlace> place = captain && captain->location ? captain->location->FindPlace() : nullptr;
    SetLocationText(placeName, place ? place->name : String());
    ShowPlanets();
}

void LocationInfoPanel::OnTravelBegin()
{
    HideScanHighlight();
    SetLocationText(placeName, LanguageManager::Get(String(kTravellingKey)));
    UIExtensions::SetVisible(planetsList, false);
}

// [SECTION] Shuttles

void LocationInfoPanel::RefreshShuttlesNotifications()
{
    const Ref<Character> captain = Account::get_Captain();
    const int32_t completed = captain ? captain->GetCompletedShuttleAdventuresCount() : 0;
    const int32_t running = captain ? captain->NumShuttlesInProgress() : 0;
    if (LocationPartAlive(shuttleBadge.Get()))
        shuttleBadge->SetCount(completed);
    if (completed <= 0 && running > 0)
    {
        if (m_TimerRunning)
            return;
        m_TimerRunning = true;
        Notification::add_EverySecond(KORVO_LOCATION_HANDLER(UpdateShuttleTimer));
        UpdateShuttleTimer();
        UIExtensions::SetVisible(shuttleTimer, true);
        return;
    }
    if (m_TimerRunning)
        Notification::remove_EverySecond(KORVO_LOCATION_HANDLER(UpdateShuttleTimer));
    m_TimerRunning = false;
    UIExtensions::SetVisible(shuttleTimer, false);
}

void LocationInfoPanel::UpdateShuttleTimer()
{
    const Ref<Character> captain = Account::get_Captain();
    const Ref<Shuttle> soonest = captain ? captain->ShuttleReturningSoonest() : nullptr;
    if (soonest)
        SetLocationText(shuttleTimerText, soonest->returnsAt.FormatSecondsFromNow());
}

#undef KORVO_LOCATION_HANDLER

void RegisterLocationInfoClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<LocationInfoPanel>("", "LocationInfoPanel")
        .Field("planetsButton", &LocationInfoPanel::planetsButton)
        .Field("scanButton", &LocationInfoPanel::scanButton)
        .Field("shuttleButton", &LocationInfoPanel::shuttleButton)
        .Field("scanContent", &LocationInfoPanel::scanContent)
        .Field("planetsList", &LocationInfoPanel::planetsList)
        .Field("planetsContent", &LocationInfoPanel::planetsContent)
        .Field("scanView", &LocationInfoPanel::scanView)
        .Field("shuttleTimer", &LocationInfoPanel::shuttleTimer)
        .Field("placeName", &LocationInfoPanel::placeName)
        .Field("shuttleTimerText", &LocationInfoPanel::shuttleTimerText)
        .Field("scanButtons", &LocationInfoPanel::scanButtons)
        .Field("shuttleBadge", &LocationInfoPanel::shuttleBadge)
        .Field("visibilityGroup", &LocationInfoPanel::visibilityGroup)
        .Method<&LocationInfoPanel::OnDestroy>("OnDestroy")
        .Method<&LocationInfoPanel::UpdateShuttleTimer>("UpdateShuttleTimer")
        .Method<&LocationInfoPanel::OnLocationChanged>("OnLocationChanged")
        .Method<&LocationInfoPanel::OnTravelBegin>("OnTravelBegin")
        .Method<&LocationInfoPanel::ShowPlanets>("ShowPlanets")
        .Method<&LocationInfoPanel::RefreshShuttlesNotifications>("RefreshShuttlesNotifications");
}
}
