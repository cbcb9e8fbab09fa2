// The energy and ticket balance buttons and the feature unlock display over the filed account's
// captain, on the UI harness's frame clock.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/features/store/PurchasePopup.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/UiProtocol.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/hud/BalanceButtons.h"

#include "Runtime/ScriptApi/Screen.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::Color;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using Text::LumitextUI;

class BalanceTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        captain = FileAccount()->character;
        ASSERT_TRUE(captain);
        // Records a player response would bring.
        if (!captain->cadetTickets)
            captain->cadetTickets = ScriptRuntime::New<Character::Tickets>();
        if (!captain->replayEnergy)
            captain->replayEnergy = ScriptRuntime::New<Character::ReplayEnergy>();
        RunFrames(3, 0.05);
    }
    void TearDown() override
    {
        captain = nullptr;
        GameUITest::TearDown();
    }
    // A button of the class with its two texts ("untouched" until written), not yet enabled.
    template <class T>
    Ref<T> Button(const char* name)
    {
        const Ref<ReravUveruv::GameObject> host = MakeRect(name);
        host->SetActive(false);
        const Ref<T> button = host->AddComponent<T>();
        button->balanceText = MakeRect("Balance", host)->AddComponent<LumitextUI>();
        button->maxText = MakeRect("Max", host)->AddComponent<LumitextUI>();
        button->balanceText->set_text(String("untouched"));
        button->maxText->set_text(String("untouched"));
        button->maxPrefix = String("/");
        button->fullColor = Color(0, 1, 0, 1);
        button->belowMaxColor = Color(1, 0, 0, 1);
        return button;
    }
    static std::string Shown(const Ref<LumitextUI>& text) { return text->get_text().ToUTF8(); }
    Ref<Character> captain;
};

// [SECTION] Tickets

TEST_F(BalanceTest, ATicketButtonWritesAZeroBalanceAtOnceAndFollowsItsTickets)
{
    captain->cadetTickets->count = 0;
    captain->cadetTickets->refillAmount = 3;
    const Ref<TicketBalanceButton> button = Button<TicketBalanceButton>("Tickets");
    button->get_gameObject()->SetActive(true);
    EXPECT_EQ(Shown(button->balanceText), "0");
    EXPECT_EQ(Shown(button->maxText), "/3");
    EXPECT_EQ(button->balanceText->get_color(), Color(1, 0, 0, 1));

    captain->cadetTickets->count = 3;
    captain->cadetTickets->Changed.Invoke();
    EXPECT_EQ(Shown(button->balanceText), "3");
    EXPECT_EQ(button->balanceText->get_color(), Color(0, 1, 0, 1));

    // Only the maximum changes: the colour waits for the balance.
    captain->cadetTickets->refillAmount = 10;
    captain->cadetTickets->Changed.Invoke();
    EXPECT_EQ(Shown(button->maxText), "/10");
    EXPECT_EQ(button->balanceText->get_color(), Color(0, 1, 0, 1));

    // Disabled: no longer subscribed.
    button->get_gameObject()->SetActive(false);
    captain->cadetTickets->count = 1;
    captain->cadetTickets->Changed.Invoke();
    EXPECT_EQ(Shown(button->balanceText), "3");
    EXPECT_FALSE(button->tickets);

    const Ref<PurchasePopupPanel> purchase = MakePanel<PurchasePopupPanel>("Purchase");
    RunFrames(1);
    button->OnClick();
    EXPECT_TRUE(purchase->get_Entered());
    EXPECT_EQ(purchase->exchange, Currency(4));
}

TEST_F(BalanceTest, ATicketButtonOfNoTicketCurrencyShowsNothing)
{
    const Ref<TicketBalanceButton> button = Button<TicketBalanceButton>("Tickets");
    button->currency = 2;
    button->get_gameObject()->SetActive(true);
    EXPECT_EQ(Shown(button->balanceText), "untouched");
    button->get_gameObject()->SetActive(false);
}

// [SECTION] Energy

TEST_F(BalanceTest, AnEnergyButtonAtZeroOverZeroLeavesItsTextsAndShowsRegenerationWithinASecond)
{
    const Ref<Character::ReplayEnergy> energy = captain->replayEnergy;
    energy->regenerationCap = 0;
    energy->overflow = 0;
    const Ref<EnergyBalanceButton> button = Button<EnergyBalanceButton>("Energy");
    button->get_gameObject()->SetActive(true);
    EXPECT_EQ(Shown(button->balanceText), "untouched");
    EXPECT_EQ(Shown(button->maxText), "untouched");

    // 10 s per unit from a basis 55 s ago, capped at 100: 5 now, 6 after five more seconds, with
    // no event raised.
    energy->regenerationCap = 100;
    energy->secondsPerUnit = 10;
    ScriptRuntime::DateTime basis = ReravUveruv::SystemClock::get_now();
    basis.dateData -= 55ull * 10000000ull;
    energy->regenerationBasis = basis;
    captain->EnergyDataUpdated.Invoke();
    EXPECT_EQ(Shown(button->balanceText), "5");
    EXPECT_EQ(Shown(button->maxText), "/100");
    RunFrames(5 * 20 + 20, 0.05);
    EXPECT_EQ(Shown(button->balanceText), "6");

    button->get_gameObject()->SetActive(false);
    RunFrames(20 * 20, 0.05);
    EXPECT_EQ(Shown(button->balanceText), "6") << "the refresh stops when disabled";

    const Ref<PurchasePopupPanel> purchase = MakePanel<PurchasePopupPanel>("Purchase");
    RunFrames(1);
    button->OnClick();
    EXPECT_TRUE(purchase->get_Entered());
    EXPECT_EQ(purchase->exchange, Currency::Kairons);
}

TEST_F(BalanceTest, NegativeAndHugeBalancesShowAsNumbers)
{
    captain->cadetTickets->count = -7;
    captain->cadetTickets->refillAmount = std::numeric_limits<int32_t>::max();
    const Ref<TicketBalanceButton> button = Button<TicketBalanceButton>("Tickets");
    button->get_gameObject()->SetActive(true);
    EXPECT_EQ(Shown(button->balanceText), "-7");
    EXPECT_EQ(Shown(button->maxText), "/2147483647");

    captain->replayEnergy->overflow = std::numeric_limits<int32_t>::max();
    captain->replayEnergy->regenerationCap = -5;
    const Ref<EnergyBalanceButton> energy = Button<EnergyBalanceButton>("Energy");
    energy->get_gameObject()->SetActive(true);
    EXPECT_EQ(Shown(energy->balanceText), "2147483642");
    EXPECT_EQ(Shown(energy->maxText), "/-5");
    energy->get_gameObject()->SetActive(false);
}

// [SECTION] Feature unlock

class FeatureUnlockTest : public BalanceTest
{
protected:
    void SetUp() override
    {
        BalanceTest::SetUp();
        const Ref<RootObject> made = NetMsg::NewObject(String(Protocol::ObjectType::kConfigFromServer));
        made->id = 1;
        NetMsg::OnObjectCreated(*made);
        const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
        ASSERT_TRUE(config);
        if (!config->featuresUnlock)
            config->featuresUnlock = ScriptRuntime::New<FeaturesUnlockConfig>();
        const Ref<GameFeature> fleets = ScriptRuntime::New<GameFeature>();
        fleets->symbol = String("fleets");
        fleets->unlockLevel = 10;
        config->featuresUnlock->features->set_Item(String("fleets"), fleets);
    }
    Ref<FeatureUnlockDisplay> Display(const char* key)
    {
        const Ref<ReravUveruv::GameObject> control = MakeRect("Control");
        const Ref<ReravUveruv::CanvasGroup> controlGroup = control->AddComponent<ReravUveruv::CanvasGroup>();
        const Ref<ReravUveruv::GameObject> lock = MakeRect("Lock", control);
        const Ref<FeatureUnlockDisplay> display = lock->AddComponent<FeatureUnlockDisplay>();
        display->lockGroup = lock->AddComponent<ReravUveruv::CanvasGroup>();
        display->lockText = MakeRect("LockText", lock)->AddComponent<LumitextUI>();
        display->controlGroup = controlGroup;
        if (key)
            display->featureKey = String(key);
        RunFrames(1); // Start
        return display;
    }
    static bool Locked(const Ref<FeatureUnlockDisplay>& display) { return display->lockGroup->get_alpha() > 0; }
    void SetLevel(int32_t level)
    {
        captain->level = level;
        captain->LevelChanged.Invoke();
    }
};

TEST_F(FeatureUnlockTest, TheLockFollowsTheCaptainsLevelUpToTheUnlockLevel)
{
    SetLevel(9);
    const Ref<FeatureUnlockDisplay> display = Display("fleets");
    EXPECT_TRUE(Locked(display));
    EXPECT_FALSE(display->controlGroup->get_interactable());
    EXPECT_EQ(display->lockText->get_text().ToUTF8(), LanguageManager::Get(String(Protocol::Ui::kFeatureUnlockLevelKey), 10).ToUTF8());

    SetLevel(10); // exactly the unlock level
    EXPECT_FALSE(Locked(display));
    EXPECT_TRUE(display->controlGroup->get_interactable());

    // Destroyed: unsubscribed.
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(display->get_gameObject().Get()));
    SetLevel(1);
}

TEST_F(FeatureUnlockTest, AnUnlistedKeyIsOpenAndNoKeyLeavesTheControlAlone)
{
    SetLevel(1);
    const Ref<FeatureUnlockDisplay> unlisted = Display("warp");
    EXPECT_FALSE(Locked(unlisted));
    EXPECT_TRUE(unlisted->controlGroup->get_interactable());

    const Ref<FeatureUnlockDisplay> none = Display(nullptr);
    none->controlGroup->set_interactable(false);
    none->Refresh();
    EXPECT_FALSE(Locked(none));
    EXPECT_FALSE(none->controlGroup->get_interactable()) << "untouched without a key";

    none->SetFeatureUnlock(String("fleets"));
    EXPECT_TRUE(Locked(none));
}
} // namespace
} // namespace GameTests
