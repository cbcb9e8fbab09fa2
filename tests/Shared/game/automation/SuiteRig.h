#pragma once
// The feature suites on the game side's rig: the suite's component on the host object, the
// signed-in captain at a level, and the fixture pieces the suites' panels share: widgets that do
// not wake, the HUD with its feature markers, the purchase popup whose confirm sets a count text,
// and a label a click rewrites.
//
//   Suite<T>()              the suite's component, added once
//   Captain(level)          the filed account's captain at the level
//   Drop<P>()               the registered panel of P let go
//   TicketCounter(parent)   a top bar whose ticket counter is a clickable button showing a count
//   PurchasePopup(count, t) the purchase popup; its confirm click sets the count's text to t

#include "tests/Shared/game/automation/PageSideRig.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/store/BuyButton.h"
#include "game/features/store/PurchasePopup.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/hud/BalanceButtons.h"
#include "game/ui/hud/TopHudBar.h"

#include "ReravUveruv.UI/EventSystem/EventInterfaces.h"
#include "ReravUveruv.UI/UIBehaviour.h"

#include <string>

namespace DriverTests
{
// On a click: the label shows the text.
class SetTextOnClick final : public ReravUveruv::EventSystems::UIBehaviour, public ReravUveruv::EventSystems::IPointerClickHandler
{
    KORVO_SCRIPT_CLASS(SetTextOnClick, ReravUveruv::EventSystems::UIBehaviour)
public:
    Ref<Game::Text::LumitextUI> label;
    String text;
    void OnPointerClick(ReravUveruv::EventSystems::PointerEventData*) override
    {
        if (label)
            label->set_text(text);
    }
};
inline void RegisterSuiteRigClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<SetTextOnClick>("SuiteRig", "SetTextOnClick").Implements<ReravUveruv::EventSystems::IPointerClickHandler>();
}

class SuiteRig : public PageSideRig
{
protected:
    void SetUp() override
    {
        PageSideRig::SetUp();
        if (!ScriptRuntime::FindImage("SuiteRig.dll"))
            ScriptRuntime::RegisterImage("SuiteRig.dll", &RegisterSuiteRigClasses);
    }

    template <class T>
    Ref<T> Suite()
    {
        if (const Ref<T> present = host->GetComponent<T>())
            return present;
        return host->AddComponent<T>();
    }
    static void Captain(int32_t level) { GameTests::FileAccount()->character->level = level; }
    // The registered panel of P hidden and unregistered, so the next one of P is the page's.
    template <class P>
    static void Drop()
    {
        if (const Ref<P> panel = Game::UIMgr::FindRegistered<P>())
        {
            panel->get_gameObject()->SetActive(false);
            Game::UIMgr::get_Instance()->Unregister(panel.Get());
        }
    }

    // A component on an inactive object under the parent (the canvas by default): it never wakes.
    template <class T>
    Ref<T> Widget(const char* name, const GameObjectRef& parent = nullptr)
    {
        const GameObjectRef object = Rect(name, parent);
        object->SetActive(false);
        return object->AddComponent<T>();
    }
    // A fixture button under the parent: its Button component.
    Ref<ReravUveruv::UI::Button> ButtonUnder(const char* name, const GameObjectRef& parent)
    {
        return Button(name, parent)->GetComponent<ReravUveruv::UI::Button>();
    }
    // A top bar whose ticket counter is the button "Tickets" showing the count.
    Ref<Game::TopHudBar> TicketCounter(const char* count)
    {
        const Ref<Game::TopHudBar> bar = Widget<Game::TopHudBar>("TopBar");
        bar->ticketsButton = Button("Tickets", canvas)->AddComponent<Game::TicketBalanceButton>();
        bar->ticketsButton->balanceText = RichLabel("Count", canvas, count)->GetComponent<Game::Text::LumitextUI>();
        return bar;
    }
    // The purchase popup: its confirm button "Confirm" sets the count's text.
    void PurchasePopup(const Ref<Game::Text::LumitextUI>& count, const char* after)
    {
        const Ref<Game::PurchasePopupPanel> popup = FieldPanel<Game::PurchasePopupPanel>("PurchasePopupPanel");
        const GameObjectRef confirm = Button("Confirm", canvas);
        popup->confirmButton = confirm->AddComponent<Game::BuyButton>();
        const Ref<SetTextOnClick> set = confirm->AddComponent<SetTextOnClick>();
        set->label = count;
        set->text = String(after);
    }
};
} // namespace DriverTests
