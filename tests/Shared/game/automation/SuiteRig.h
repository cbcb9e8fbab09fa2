#pragma once
// The feature suites on the game side's rig: the suite's component on the host object, the
// signed-in captain at a level, and the fixture pieces the suites' panels share: widgets that do
// not wake, the HUD with its feature markers, the purchase popup whose confirm sets a count text,
// and a label a click rewrites.
//
//   Suite<T>()              the suite's component, added once
//   FreshTest()             a new test context; the failures recorded so far
//   Captain(level)          the filed account's captain at the level
//   Drop<P>()               the registered panel of P let go
//   TicketCounter(count)    a top bar whose ticket counter is a clickable button showing a count
//   PurchasePopup(count, t) the purchase popup; its confirm click sets the count's text to t
//   Hud()                   the HUD with the cadet challenge and arena markers
//   CheckLevelGate          a suite's set-up at captain levels around 9
//   CheckTicketPurchases    a suite's ticket purchase over a table of counts after the purchase

#include "tests/Shared/game/automation/PageSideRig.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/arena/pvp/PvpMarker.h"
#include "game/features/missions/CadetChallenges.h"
#include "game/features/store/BuyButton.h"
#include "game/features/store/PurchasePopup.h"
#include "game/features/store/StoreTypes.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/hud/BalanceButtons.h"
#include "game/ui/hud/HUD.h"
#include "game/ui/hud/TopHudBar.h"

#include "ReravUveruv.UI/EventSystem/EventInterfaces.h"
#include "ReravUveruv.UI/UIBehaviour.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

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

    // A fresh test context, so the next check records as in a new test: the failures so far.
    size_t FreshTest()
    {
        context->TestInitialize(nullptr);
        Game::Assert::set_IsFailing(false);
        return Failures().size();
    }

    // The HUD with the cadet challenge marker's button "CadetMarker" and the arena's "ArenaMarker".
    void Hud()
    {
        const Ref<Game::HUD> hud = FieldPanel<Game::HUD>("HUD");
        hud->cadetChallengesMarker = Widget<Game::ChallengeMarkerPrefab>("CadetMarkerPrefab");
        hud->cadetChallengesMarker->markerButton = UIButton("CadetMarker");
        hud->arenaMarker = Widget<Game::PvpMarkerPrefab>("ArenaMarkerPrefab");
        hud->arenaMarker->button = UIButton("ArenaMarker");
    }
    // The suite's set-up clicks the feature's HUD marker for a captain above level 9 only; at level
    // 9 the test that follows finds no panel, and its first step on it ends it before any click.
    void CheckLevelGate(const std::function<ScriptRuntime::IEnumeratorRef()>& setUp, const std::function<ScriptRuntime::IEnumeratorRef()>& test,
                        const std::string& markerClick)
    {
        Hud();
        for (const int32_t level : {1, 9, 10, 30})
        {
            EventLog().clear();
            Captain(level);
            Run(setUp());
            EXPECT_EQ(Clicks(), level > 9 ? std::vector<std::string>{markerClick} : std::vector<std::string>{}) << level;
        }
        Captain(9);
        EventLog().clear();
        Run(setUp());
        Run(test());
        EXPECT_TRUE(Clicks().empty());
    }

    // One run of a suite's ticket purchase per case, on the panels open(after) makes (their count
    // shows after the purchase): the premium grant, the clicks and the failures, and a run 16 s
    // longer than a passing one for the case that times out (its two failures). Each run starts
    // once an earlier failure's screenshot grace has passed.
    struct TicketCase
    {
        const char* after;
        std::vector<std::string> failures;
    };
    void CheckTicketPurchases(const std::vector<TicketCase>& cases, const std::function<void(const char*)>& open,
                              const std::function<ScriptRuntime::IEnumeratorRef()>& test, const std::vector<std::string>& clicks)
    {
        int passedIn = -1;
        for (const TicketCase& c : cases)
        {
            open(c.after);
            Typed().clear();
            EventLog().clear();
            const size_t before = FreshTest();
            Seconds(5);
            const int seconds = Run(test());
            EXPECT_EQ(Typed(), std::vector<std::string>{"premium [250]"}) << c.after;
            EXPECT_EQ(Clicks(), clicks) << c.after;
            EXPECT_EQ(std::vector<std::string>(Failures().begin() + std::ptrdiff_t(before), Failures().end()), c.failures) << c.after;
            if (passedIn < 0)
                passedIn = seconds;
            else
                EXPECT_EQ(seconds, passedIn + (c.failures.size() == 2 ? 16 : 0)) << c.after << ": sixteen one-second pauses before the time-out";
        }
    }
    // A fixture button under the parent: its Button component.
    Ref<ReravUveruv::UI::Button> ButtonUnder(const char* name, const GameObjectRef& parent)
    {
        return Button(name, parent)->GetComponent<ReravUveruv::UI::Button>();
    }
    // A top bar whose ticket counter of the currency is the button "Tickets" showing the count.
    Ref<Game::TopHudBar> TicketCounter(const char* count, Game::Currency currency = Game::Currency::CadetTickets)
    {
        const Ref<Game::TopHudBar> bar = Widget<Game::TopHudBar>("TopBar");
        bar->ticketsButton = Button("Tickets", canvas)->AddComponent<Game::TicketBalanceButton>();
        bar->ticketsButton->currency = int32_t(currency);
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
