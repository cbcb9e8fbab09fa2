// The menu panel and its badges on the UI harness: badge counts and visibility, the mail and ship
// badges, each button wired once per entry, the recording controls over the recorder layer, the
// feature gate and the quit prompt.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/game/ui/hud/HudTestSupport.h"

#include "game/core/account/panels/SupportPanels.h"
#include "game/core/config/PlayerEnvironment.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/HudProtocol.h"
#include "game/features/crew/CrewPanels.h"
#include "game/features/crew/StasisVault.h"
#include "game/features/items/ItemsPanels.h"
#include "game/features/ships/ShipSelectPanel.h"
#include "game/features/ships/ShipsPanels.h"
#include "game/features/social/Social.h"
#include "game/features/social/mail/MailPanel.h"
#include "game/platform/ReplayKit.h"
#include "tests/Shared/game/kit/TestScreenRecorder.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/BalanceButtons.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/ui/hud/SettingsPanel.h"
#include "game/ui/screens/HudScreens.h"
#include "game/features/social/friends/FriendPanel.h"

#include "ReravUveruv.UI/Button.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace GameTests
{
namespace
{
// The schematic count as a rebuilt list leaves it, with the list's event.
void SetBuildableShips(int32_t count)
{
    if (!Game::ShipSchematicManager::Existing())
        Game::ShipSchematicManager::set_instance(ScriptRuntime::New<Game::ShipSchematicManager>());
    Game::ShipSchematicManager::Existing()->count = count;
    Game::ShipSchematicManager::DispatchEvent(Game::ShipSchematicManager::BuildableShipsChanged());
}
using namespace Game;
using ReravUveruv::UI::Button;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Texts = Protocol::Hud;

class MenuTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        // A game server for the requests the ship screen sends on entry (never answered).
        config = std::make_unique<GameServerConfig>(silent.Url());
        account = FileAccount();
        account->environment = PlayerEnvironment::New();
        account->environment->Init();
        SetLanguageText("menu_feature_locked", "Reach level {0}");
        SetLanguageText(Texts::kFeatureLockedTitleKey, "Locked");
        SetLanguageText(Texts::kQuitTitleKey, "Quit?");
        SetLanguageText(Texts::kQuitMessageKey, "Really quit?");
        RunFrames(2);
    }
    void TearDown() override
    {
        menu = nullptr;
        account = nullptr;
        ship = nullptr;
        NetMsg::Reset();
        RunFrames(1);
        ObjectApiTests::DestroyAllGameObjects();
        config.reset();
        GameUITest::TearDown();
    }
    const SilentHost silent;
    std::unique_ptr<GameServerConfig> config;
    // The scenes' menu, beside the panels it opens.
    void MakeMenu()
    {
        menu = Screens::BuildMenuPanel(Screens::ScreenStyle()).root->GetComponent<MenuPanel>();
        for (const char* name : {"Ships", "Settings", "Mail", "Friends", "Equipment", "Support", "Vault"})
            panels.push_back(name);
        ship = MakePanel<ShipSelectPanel>("ShipSelect");
        Screens::BuildSettingsPanel(Screens::ScreenStyle());
        MakePanel<MailPanel>("MailScreen");
        MakePanel<FriendPanel>("FriendScreen");
        MakePanel<ItemsInventoryPanel>("ItemsScreen");
        MakePanel<StasisVaultPanel>("VaultScreen");
        // The vault lists the account's avatars (none would ask the server for them).
        account->crewAvatars = ScriptRuntime::New<ScriptRuntime::List<Ref<CrewAvatar>>>();
        account->crewAvatars->Add(ScriptRuntime::New<CrewAvatar>());
        MakePanel<ErrorPanel>("Error");
        RunFrames(2);
    }
    void Enter()
    {
        UIMgr::get_Instance()->GotoPanel<MenuPanel>();
        RunFrames(1);
    }
    void Leave()
    {
        menu->Close();
        RunFrames(1);
    }
    static float Alpha(const Ref<NotificationIcon>& icon) { return icon->get_gameObject()->GetComponent<ReravUveruv::CanvasGroup>()->get_alpha(); }
    static std::string Shown(const Ref<NotificationIcon>& icon) { return icon->countText->get_text().ToUTF8(); }

    Ref<Account> account;
    Ref<MenuPanel> menu;
    Ref<ShipSelectPanel> ship;
    std::vector<std::string> panels;
};

// [SECTION] NotificationIcon

TEST_F(MenuTest, ABadgeHidesAtZeroFromTheStartAndIgnoresTheSameCountTwice)
{
    const Ref<NotificationIcon> badge = Screens::BuildBadge("Badge", MakeRect("Host"), Screens::ScreenStyle());
    badge->get_gameObject()->GetComponent<ReravUveruv::CanvasGroup>()->set_alpha(1.0f);
    EXPECT_EQ(badge->get_Count(), -63);
    badge->SetCount(0);
    EXPECT_EQ(Alpha(badge), 0.0f) << "a new badge set to 0 hides";
    EXPECT_EQ(Shown(badge), "0");
    badge->SetCount(3);
    EXPECT_EQ(Alpha(badge), 1.0f);
    EXPECT_EQ(Shown(badge), "3");
    badge->countText->set_text(String("untouched"));
    badge->SetCount(3);
    EXPECT_EQ(Shown(badge), "untouched") << "the same count changes nothing";
    badge->SetCount(0);
    EXPECT_EQ(Alpha(badge), 0.0f);
    badge->SetCount(-5);
    EXPECT_EQ(Alpha(badge), 0.0f) << "a negative count hides too";

    badge->SetShriek(true);
    EXPECT_EQ(Shown(badge), Texts::kShriekMark);
    EXPECT_EQ(Alpha(badge), 1.0f);
    EXPECT_EQ(badge->get_Count(), -1);
    badge->SetCount(-1);
    EXPECT_EQ(Shown(badge), Texts::kShriekMark) << "-1 is the count a shriek leaves";
    badge->SetShriek(false);
    EXPECT_EQ(Shown(badge), "");
    EXPECT_EQ(Alpha(badge), 0.0f);
    badge->SetCount(2);
    EXPECT_EQ(Shown(badge), "2");
    badge->SetShriek(true);
    badge->SetCount(2);
    EXPECT_EQ(Shown(badge), "2") << "the count shown before the shriek is drawn again";

    // No text and no group of its own: counted, nothing shown, no crash.
    const Ref<NotificationIcon> bare = MakeRect("Bare")->AddComponent<NotificationIcon>();
    bare->SetCount(4);
    bare->SetShriek(true);
    EXPECT_EQ(bare->get_Count(), -1);
}

// [SECTION] Badges of the menu

TEST_F(MenuTest, TheMailBadgesSplitTheEighthReasonAndTheShipBadgeFollowsTheSchematics)
{
    MakeMenu();
    account->mailCounts->reasons = ScriptRuntime::New<ReasonCounts>();
    account->mailCounts->reasons->reason1 = 2;
    account->mailCounts->reasons->reason4 = 1;
    account->mailCounts->reasons->reason8 = 2;
    SetBuildableShips(4);
    Enter();
    EXPECT_EQ(Shown(menu->mailNotification), "3");
    EXPECT_EQ(Shown(menu->reasonNotification), "2");
    EXPECT_EQ(Shown(menu->extraNotification), "0");
    EXPECT_EQ(Alpha(menu->extraNotification), 0.0f);
    EXPECT_EQ(Shown(menu->shipsNotification), "4");

    account->mailCounts->reasons->reason8 = 0;
    account->mailCounts->OnCountChanges();
    EXPECT_EQ(Shown(menu->mailNotification), "3");
    EXPECT_EQ(Shown(menu->reasonNotification), "0");
    SetBuildableShips(1);
    EXPECT_EQ(Shown(menu->shipsNotification), "1");

    // Left, the menu follows nothing and every subscription is gone.
    Leave();
    EXPECT_EQ(account->mailCounts->OnCountChanges.Count(), 0u);
    EXPECT_EQ(ShipSchematicManager::BuildableShipsChanged().Count(), 0u);
    SetBuildableShips(7);
    EXPECT_EQ(Shown(menu->shipsNotification), "1");
}

// [SECTION] Buttons

TEST_F(MenuTest, EachButtonActsOncePerPressHoweverOftenTheMenuWasEntered)
{
    MakeMenu();
    account->environment->menuEntryVisible = true;
    for (int i = 0; i < 3; ++i)
    {
        Enter();
        Leave();
    }
    for (const Ref<Button>& button : {menu->btnCloseMenu, menu->btnShips, menu->btnMail, menu->btnVideo, menu->btnStasisVault})
        EXPECT_EQ(button->get_onClick()->GetCallCount(), 0);
    Enter();
    EXPECT_FALSE(menu->hiddenButtonA->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(menu->hiddenButtonB->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(menu->btnStasisVault->get_gameObject()->get_activeSelf());
    for (const Ref<Button>& button : {menu->btnCloseMenu, menu->btnShips, menu->btnMail, menu->btnSettings, menu->btnStasisVault})
        EXPECT_EQ(button->get_onClick()->GetCallCount(), 1);

    struct Case
    {
        Ref<Button> MenuPanel::*button;
        bool (*entered)();
    } const cases[] = {{&MenuPanel::btnShips, &Entered<ShipSelectPanel>},     {&MenuPanel::btnSettings, &Entered<SettingsPanel>},
                       {&MenuPanel::btnMail, &Entered<MailPanel>},            {&MenuPanel::btnFriends, &Entered<FriendPanel>},
                       {&MenuPanel::btnEquipment, &Entered<ItemsInventoryPanel>}, {&MenuPanel::btnStasisVault, &Entered<StasisVaultPanel>}};
    for (const Case& c : cases)
    {
        Enter();
        ((*menu).*c.button)->get_onClick()->Invoke();
        RunFrames(1);
        EXPECT_TRUE(c.entered()) << ((*menu).*c.button)->get_gameObject()->get_name().ToUTF8();
        EXPECT_FALSE(menu->get_Entered());
        UIMgr::get_Instance()->CloseLayer(4);
        UIMgr::get_Instance()->CloseLayer(9);
        UIMgr::get_Instance()->CloseLayer(UIMgr::get_Instance()->FindPanel<MailPanel>()->get_Layer());
        RunFrames(1);
    }

    // The close button toggles the menu shut.
    Enter();
    menu->btnCloseMenu->get_onClick()->Invoke();
    RunFrames(1);
    EXPECT_FALSE(menu->get_Entered());
}

TEST_F(MenuTest, TheStasisVaultHidesWhenTheEnvironmentSaysSo)
{
    MakeMenu();
    account->environment->menuEntryVisible = false;
    Enter();
    EXPECT_FALSE(menu->btnStasisVault->get_gameObject()->get_activeSelf());
    Leave();
    account->environment = nullptr;
    menu->btnStasisVault->get_gameObject()->SetActive(true);
    Enter();
    EXPECT_FALSE(menu->btnStasisVault->get_gameObject()->get_activeSelf()) << "no environment: the switch is off";
}

TEST_F(MenuTest, TheFeatureButtonIsGatedByTheCaptainsLevel)
{
    SetUnlockLevel("starbase", 10);
    MakeMenu();
    const Ref<ReravUveruv::GameObject> lock = MakeRect("Lock", menu->btnFeature->get_gameObject());
    const Ref<FeatureUnlockDisplay> display = lock->AddComponent<FeatureUnlockDisplay>();
    account->character->level = 9;
    Enter();
    EXPECT_EQ(display->featureKey.ToUTF8(), "starbase");
    menu->btnFeature->get_onClick()->Invoke();
    RunFrames(1);
    const Ref<ErrorPanel> error = UIMgr::get_Instance()->FindPanel<ErrorPanel>();
    ASSERT_TRUE(error->get_Entered());
    EXPECT_EQ(error->title.ToUTF8(), "Locked");
    EXPECT_EQ(error->message.ToUTF8(), "Reach level 10");
    EXPECT_TRUE(menu->get_Entered()) << "below the level nothing else happens";
    error->Close();

    account->character->level = 10;
    menu->btnFeature->get_onClick()->Invoke();
    RunFrames(1);
    EXPECT_FALSE(menu->get_Entered()) << "at the level the menu closes";
}

// [SECTION] Screen recording

TEST_F(MenuTest, WithoutARecorderTheVideoButtonIsHiddenAndWithOneTheGroupsFollowTheRecording)
{
    MakeMenu();
    EXPECT_TRUE(ReravUveruv::GameObject::Find(String(ReplayKit::kObjectName))) << "the menu makes the facade";
    Enter();
    EXPECT_FALSE(menu->btnVideo->get_gameObject()->get_activeSelf());
    Leave();

    TestScreenRecorder recorder;
    const auto settle = [&] { recorder.Settle([this] { RunFrames(1); }); };
    int previews = 0;
    ScreenRecorder::SetPreviewPresenter([&](const std::string&) { ++previews; }, nullptr);
    Enter();
    EXPECT_TRUE(menu->btnVideo->get_gameObject()->get_activeSelf());
    EXPECT_EQ(menu->idleGroup->get_alpha(), 1.0f);
    EXPECT_EQ(menu->recordingGroup->get_alpha(), 0.0f);
    menu->btnVideo->get_onClick()->Invoke();
    settle();
    EXPECT_TRUE(ReplayKit::GetIsRecording());
    EXPECT_FALSE(menu->get_Entered()) << "starting closes the menu";

    Enter();
    EXPECT_EQ(menu->recordingGroup->get_alpha(), 1.0f);
    EXPECT_EQ(menu->idleGroup->get_alpha(), 0.0f);
    // The preview asks, and its answer shows or discards the recording.
    const Ref<ConfirmationPopupPanel> popup = MakePanel<ConfirmationPopupPanel>("Confirmation");
    RunFrames(2);
    ReplayKit::StopRecording(); // from outside the menu
    settle();
    EXPECT_EQ(menu->idleGroup->get_alpha(), 1.0f);
    EXPECT_EQ(menu->recordingGroup->get_alpha(), 0.0f);
    ASSERT_TRUE(popup->get_Entered());
    EXPECT_TRUE(popup->shown->useBigConfirm);
    popup->Confirm();
    EXPECT_EQ(previews, 1);
    ScreenRecorder::PreviewFinished(); // the player closes it: discarded
    ReplayKit::StartRecording();
    settle();
    ReplayKit::StopRecording();
    settle();
    ASSERT_TRUE(ReplayKit::GetIsPreviewAvailable());
    popup->Cancel();
    EXPECT_FALSE(ReplayKit::GetIsPreviewAvailable());
    EXPECT_EQ(previews, 1);

    Leave();
    menu->get_gameObject()->SetActive(false);
    ReravUveruv::Object::DestroyImmediate(menu->get_gameObject());
    EXPECT_EQ(ReplayKit::ListenerCount(), 0u) << "nothing subscribed is left";
}

// [SECTION] Quit

TEST_F(MenuTest, QuittingAsksThroughTheConfirmationPopupOrElseTheErrorPanel)
{
    MakeMenu();
    menu->OnQuitButtonPressed();
    const Ref<ErrorPanel> error = UIMgr::get_Instance()->FindPanel<ErrorPanel>();
    ASSERT_TRUE(error->get_Entered()) << "no confirmation popup";
    EXPECT_EQ(error->title.ToUTF8(), "Quit?");
    EXPECT_EQ(error->message.ToUTF8(), "Really quit?");
    error->Confirm();

    const Ref<ConfirmationPopupPanel> popup = MakePanel<ConfirmationPopupPanel>("Confirmation");
    RunFrames(2);
    menu->OnQuitButtonPressed();
    ASSERT_TRUE(popup->get_Entered());
    EXPECT_TRUE(popup->shown->useBigConfirm);
    EXPECT_EQ(popup->shown->title.ToUTF8(), "Quit?");
    popup->Confirm();
    EXPECT_FALSE(popup->get_Entered());
}
} // namespace
} // namespace GameTests
