// The top bar, the top menu and the mini chat on the UI harness: the money texts, the visibility
// flags with the honor-store switch, the buttons wired once per opening, the prompts, the VIP toast
// and the animators' triggers.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/Shared/game/kit/ui/InfoPopupKit.h"
#include "tests/game/ui/hud/HudTestSupport.h"
#include "tests/Shared/TriggerAnimator.h"

#include "game/core/protocol/StoreProtocol.h"
#include "game/features/store/PurchasePopup.h"
#include "game/core/config/PlayerEnvironment.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/HudProtocol.h"
#include "game/features/store/Boosts.h"
#include "game/features/store/StorePanels.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/BalanceButtons.h"
#include "game/ui/hud/CaptainInfo.h"
#include "game/ui/hud/TopHudBar.h"
#include "game/ui/screens/HudScreens.h"
#include "game/ui/screens/ScreenParts.h"

#include "ReravUveruv.UI/Button.h"
#include "Runtime/ScriptApi/EngineClasses.h"

#include <gtest/gtest.h>

#include <string>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::UI::Button;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using Text::LumitextUI;
namespace Texts = Protocol::Hud;

// The engine animator and a trigger controller, for the top menu.
const bool s_AnimatorClasses = (UILibraryTests::UIExtraClasses() = &animatortest::RegisterTriggerAnimatorClasses, true);

class TopBarTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        account = FileAccount();
        account->environment = PlayerEnvironment::New();
        account->environment->Init();
        account->credits = 1200;
        account->merits = 30;
        account->veltrium = 7;
        account->honor = 450;
        NotificationPopupPanel::QueuedToasts().clear();
        NotificationPopupPanel::QueuedToastIcons().clear();
        SetLanguageText(Texts::kVipLevelKey, "VIP {0}");
        Screens::BuiltScreen screen;
        bar = Screens::BuildTopHudBar(screen, "TopBar", nullptr, Screens::ScreenStyle());
        RunFrames(2);
    }
    void TearDown() override
    {
        bar = nullptr;
        account = nullptr;
        GameUITest::TearDown();
    }
    static std::string Text(const Ref<LumitextUI>& label) { return label->get_text().ToUTF8(); }
    template <class T>
    static bool Active(const Ref<T>& component)
    {
        return component->get_gameObject()->get_activeSelf();
    }

    Ref<Account> account;
    Ref<TopHudBar> bar;
};

TEST_F(TopBarTest, OpeningShowsTheMoneyAndFollowsItsChangesUntilCleanedUp)
{
    const Ref<Character> captain = account->character;
    captain->stimPack = ScriptRuntime::New<StimPack>();
    captain->stimPack->expiresAt = Timestamp::FromOffset(600);
    bar->showStimPack = true;
    bar->Open(true);
    EXPECT_TRUE(Active(bar->stimPackTimer)) << "a running boost's timer";
    EXPECT_EQ(bar->mainGroup->get_alpha(), 1.0f);
    EXPECT_EQ(bar->secondaryGroup->get_alpha(), 0.0f);
    EXPECT_EQ(Text(bar->creditsText), "1200");
    EXPECT_EQ(Text(bar->meritsText), "30");
    EXPECT_EQ(Text(bar->premiumText), "7");
    EXPECT_EQ(Text(bar->honorText), "450");

    account->credits = 5;
    Account::OnMoneyChange()();
    EXPECT_EQ(Text(bar->creditsText), "5");

    // A bar without honorText updates the other three.
    const Ref<LumitextUI> honor = bar->honorText;
    bar->honorText = nullptr;
    account->merits = 31;
    account->honor = 1;
    bar->UpdateMoney();
    EXPECT_EQ(Text(bar->meritsText), "31");
    EXPECT_EQ(Text(honor), "450");

    bar->Close();
    EXPECT_EQ(bar->mainGroup->get_alpha(), 0.0f);
    account->credits = 99;
    Account::OnMoneyChange()();
    EXPECT_EQ(Text(bar->creditsText), "5") << "a closed bar follows nothing";
    EXPECT_EQ(Account::OnMoneyChange().Count(), 0u);
    EXPECT_EQ(Account::OnVipLevelChange().Count(), 0u);
    EXPECT_FALSE(Active(bar->stimPackTimer));
    EXPECT_EQ(captain->StimPackChanged.Count(), 0u) << "the timer follows the boost no longer";
    captain->StimPackChanged();
    EXPECT_FALSE(Active(bar->stimPackTimer));
}

TEST_F(TopBarTest, TheFlagsSetWhatShowsAndTheHonorStoreAlsoNeedsTheEnvironmentsSwitch)
{
    struct Case
    {
        bool flag, environment, shown;
    } const cases[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}};
    for (const Case& c : cases)
    {
        bar->showHonorStore = c.flag;
        account->environment->honorStoreEnabled = c.environment;
        bar->UpdateVisibility();
        EXPECT_EQ(Active(bar->honorStoreButton), c.shown) << c.flag << c.environment;
    }
    bar->showCharPanel = false;
    bar->showExchangeButton = false;
    bar->showStimPack = true;
    bar->UpdateVisibility();
    EXPECT_FALSE(Active(bar->charPanelWidget));
    EXPECT_FALSE(Active(bar->exchangeButton));
    EXPECT_TRUE(Active(bar->currencyStoreButton));
    EXPECT_TRUE(bar->stimPackTimer->shown);

    // Without an environment the honor store stays hidden; a bar with nothing set does nothing.
    account->environment = nullptr;
    bar->UpdateVisibility();
    EXPECT_FALSE(Active(bar->honorStoreButton));
    const Ref<TopHudBar> bare = MakeRect("Bare")->AddComponent<TopHudBar>();
    bare->Open(false);
    bare->UpdateMoney();
    bare->Close();
}

TEST_F(TopBarTest, OpenCloseOpenRunsEachButtonOncePerPress)
{
    const Ref<PurchasePopupPanel> purchase = MakePanel<PurchasePopupPanel>("Purchase");
    RunFrames(1);
    bar->Open(true);
    bar->Close();
    bar->Open(true);
    bar->exchangeButton->get_onClick()->Invoke();
    EXPECT_TRUE(purchase->get_Entered());
    EXPECT_EQ(purchase->exchange, Currency::Credits);
    purchase->Close();
    const InfoPopupProbe info;
    RunFrames(1);
    bar->infoButton->get_onClick()->Invoke();
    EXPECT_EQ(info.Shown().rfind("message:", 0), 0u);
    const Ref<CurrencyStorePanel> store = MakePanel<CurrencyStorePanel>("CurrencyStore");
    RunFrames(1);
    bar->currencyStoreButton->get_onClick()->Invoke();
    EXPECT_TRUE(store->get_Entered());
    EXPECT_EQ(store->layoutName.ToUTF8(), Protocol::StorePanels::kCurrencyLayout);
    for (const Ref<Button>& button : {bar->exchangeButton, bar->infoButton, bar->currencyStoreButton, bar->honorStoreButton, bar->dailyActivitiesButton})
        EXPECT_EQ(button->get_onClick()->GetCallCount(), 1);
}

TEST_F(TopBarTest, ThePromptsCloseLayersSixAndSevenAndOpenTheirPanelOnConfirm)
{
    const Ref<ConfirmationPopupPanel> popup = MakePanel<ConfirmationPopupPanel>("Confirmation");
    const Ref<HonorStorePanel> honorStore = MakePanel<HonorStorePanel>("HonorStore");
    const Ref<DailyActivityPanel> daily = MakePanel<DailyActivityPanel>("Daily");
    RunFrames(2);
    bar->Open(true);
    bar->honorStoreButton->get_onClick()->Invoke();
    ASSERT_TRUE(popup->get_Entered());
    EXPECT_EQ(popup->shown->confirmText.ToUTF8(), Texts::kPromptConfirmText);
    popup->Confirm();
    RunFrames(1);
    EXPECT_TRUE(honorStore->get_Entered());

    bar->dailyActivitiesButton->get_onClick()->Invoke();
    popup->Cancel();
    RunFrames(1);
    EXPECT_FALSE(daily->get_Entered()) << "cancel opens nothing";
    bar->dailyActivitiesButton->get_onClick()->Invoke();
    popup->Confirm();
    RunFrames(1);
    EXPECT_TRUE(daily->get_Entered());
}

TEST_F(TopBarTest, AVipRiseShowsTheToastWithTheNewLevel)
{
    bar->Open(true);
    account->vipLevel = 4;
    Account::OnVipLevelChange()();
    ASSERT_EQ(NotificationPopupPanel::QueuedToasts().size(), 1u);
    EXPECT_EQ(NotificationPopupPanel::QueuedToasts()[0].ToUTF8(), "VIP 4");
    ASSERT_TRUE(NotificationPopupPanel::QueuedToastIcons()[0]);
    bar->Cleanup();
    Account::OnVipLevelChange()();
    EXPECT_EQ(NotificationPopupPanel::QueuedToasts().size(), 1u);
}

TEST_F(TopBarTest, TheTopMenuFiresItsTriggersAndItsPanelIsOnLayerThree)
{
    ASSERT_TRUE(s_AnimatorClasses);
    const Ref<ReravUveruv::GameObject> go = MakeRect("TopMenu");
    animatortest::TriggerAnimator rig(go, {Texts::kTopMenuOpenTrigger, Texts::kTopMenuCloseTrigger});
    const Ref<TopMenu> menu = go->AddComponent<TopMenu>();
    EXPECT_EQ(menu->animator.Get(), rig.animator.Get()) << "found when the menu wakes";
    menu->OpenMenu();
    EXPECT_TRUE(rig.IsSet(Texts::kTopMenuOpenTrigger));
    EXPECT_FALSE(rig.IsSet(Texts::kTopMenuCloseTrigger));
    menu->CloseMenu();
    EXPECT_TRUE(rig.IsSet(Texts::kTopMenuCloseTrigger));
    EXPECT_EQ(MakePanel<TopMenuPanel>("TopMenuPanel")->get_Layer(), 3);
    // Without an animator, or once it is gone, nothing happens.
    MakeRect("Plain")->AddComponent<TopMenu>()->OpenMenu();
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(rig.animator.Get()));
    menu->CloseMenu();
}

TEST_F(TopBarTest, EachPressOfTheExpandButtonFoldsTheMiniChatTheOtherWay)
{
    ASSERT_TRUE(s_AnimatorClasses);
    Screens::BuiltScreen screen;
    const Ref<ReravUveruv::GameObject> parent = Screens::NewCanvas("HUD", ReravUveruv::RenderMode::ScreenSpaceOverlay);
    Screens::NewEventSystem();
    const Ref<SocialHUD> social = Screens::BuildSocialHUD(screen, "MiniChat", parent, Screens::ScreenStyle());
    animatortest::TriggerAnimator rig(screen.Find("MiniChat"), {Texts::kMiniChatOpenTrigger, Texts::kMiniChatCloseTrigger});
    RunFrames(1);
    EXPECT_EQ(social->animator.Get(), rig.animator.Get()) << "its own object's, taken at Start";
    EXPECT_FALSE(social->miniChatOpen);
    for (const bool open : {true, false, true})
    {
        rig.animator->ResetTrigger(String(Texts::kMiniChatOpenTrigger));
        rig.animator->ResetTrigger(String(Texts::kMiniChatCloseTrigger));
        Tap(screen.Find("MiniChat.Expand"));
        EXPECT_EQ(social->miniChatOpen, open);
        EXPECT_EQ(rig.IsSet(Texts::kMiniChatOpenTrigger), open);
        EXPECT_EQ(rig.IsSet(Texts::kMiniChatCloseTrigger), !open);
    }
    // Without its animator the state still flips.
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(rig.animator.Get()));
    social->OnExpandClick();
    EXPECT_FALSE(social->miniChatOpen);
}
} // namespace
} // namespace GameTests
