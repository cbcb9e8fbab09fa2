// The page object pattern and the common screens' pages on fixture panels of the game's classes:
// the one instance per page, the registered panel, what each kind of member does without its
// panel, and the members with logic (quest notifiers, mail entries, reward tiles, the play
// button, the reward image's file name).
#include "tests/Shared/game/automation/PageRig.h"

#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/TestAttributes.h"
#include "game/automation/pages/ArenaPages.h"
#include "game/automation/pages/CommonPages.h"
#include "game/automation/pages/ConflictPages.h"
#include "game/automation/pages/CrewPages.h"
#include "game/automation/pages/FleetPages.h"
#include "game/automation/pages/GauntletPages.h"
#include "game/automation/pages/MissionPages.h"
#include "game/automation/pages/StorePages.h"
#include "game/core/config/WebSprite.h"
#include "game/features/arena/gauntlet/GauntletMarker.h"
#include "game/features/tutorial/TutorialGuidance.h"
#include "game/features/voyages/FastForwardButton.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/ui/screens/HudScreens.h"
#include "game/util/ImageRef.h"

#include <gtest/gtest.h>

#include <string>

namespace DriverTests
{
namespace
{
using namespace Game;

class CommonPagesTest : public PageRig
{
};

template <class Page>
size_t PagesOnHost()
{
    const auto components = Game::AutomationMaster::get_StaticSelf()->GetComponents(ReravUveruv::SystemTypeOf<Page>());
    return components ? components->GetLength() : 0;
}

TEST_F(CommonPagesTest, StepsIsOneInstanceOfThePagesOwnClassOnTheHost)
{
    const Ref<HUDTestObject> first = HUDTestObject::get_steps();
    ASSERT_TRUE(first);
    EXPECT_EQ(HUDTestObject::get_steps().Get(), first.Get());
    EXPECT_EQ(first->get_gameObject().Get(), host.Get());
    EXPECT_EQ(PagesOnHost<HUDTestObject>(), 1u);
    // Every page answers an instance of its own class.
    const Ref<MailPanelTestObject> mail = MailPanelTestObject::get_steps();
    const Ref<CrewDetailsPanelTestObject> crew = CrewDetailsPanelTestObject::get_steps();
    EXPECT_TRUE(mail && crew);
    EXPECT_NE(static_cast<ReravUveruv::Component*>(mail.Get()), static_cast<ReravUveruv::Component*>(first.Get()));
    EXPECT_EQ(PagesOnHost<MailPanelTestObject>(), 1u);
    EXPECT_EQ(PagesOnHost<HUDTestObject>(), 1u);
}

template <class... Pages>
std::vector<std::string> Misnamed()
{
    std::vector<std::string> wrong;
    const auto check = [&](ScriptingClass* page, ScriptingClass* panel) {
        std::string expected = panel->name + "TestObject";
        if (panel->name == "TutorialTooltipPanel")
            expected = "TutorialToolTipPanelTestObject";
        if (panel->name == "ConsumableStorePanel")
            expected = "ConsumableStoreTestObject";
        if (page->name != expected || page->nameSpace != Game::kAutomationNamespace)
            wrong.push_back(page->nameSpace + "." + page->name + " for " + panel->name);
    };
    (check(ScriptRuntime::ClassOf<Pages>(), ScriptRuntime::ClassOf<typename Pages::PanelType>()), ...);
    return wrong;
}

// The page object classes registered in the automation's namespace.
size_t RegisteredPages()
{
    size_t count = 0;
    const std::string suffix = "TestObject";
    for (const ScriptingImage* image : ScriptRuntime::GetImages())
        for (const ScriptingClass* klass : image->classes)
            if (klass->nameSpace == Game::kAutomationNamespace && klass->name.size() > suffix.size() &&
                klass->name.compare(klass->name.size() - suffix.size(), suffix.size(), suffix) == 0)
                ++count;
    return count;
}

template <class Page>
concept HasSteps = requires { Page::get_steps(); };
template <class Page>
concept HasPrimary = requires { Page::get_primary(); };

// How many of the page objects offer get_primary only (a panel, no instance), and how many are
// scene page objects (neither member).
template <class... Pages>
constexpr size_t PrimaryOnly = ((HasPrimary<Pages> && !HasSteps<Pages> ? 1 : 0) + ...);
template <class... Pages>
constexpr size_t SceneOnly = ((!HasPrimary<Pages> && !HasSteps<Pages> ? 1 : 0) + ...);

TEST_F(CommonPagesTest, PagesAreRegisteredUnderTheirPanelsNames)
{
    const std::vector<std::string> misnamed =
        Misnamed<HUDTestObject, MenuPanelTestObject, ConfirmationPopupPanelTestObject, ErrorPanelTestObject, LoadingServerPanelTestObject,
                 SettingsPanelTestObject, UpdateAccountPanelTestObject, CinematicBarsPanelTestObject, TutorialToolTipPanelTestObject,
                 LevelUpPanelTestObject, RewardsPanelTestObject, SpecialRewardPopupTestObject, QuestPopupTestObject, MailPanelTestObject,
                 AddMultiplePopupPanelTestObject, MOTDPanelTestObject, EventsIntroPanelTestObject, ItemInfoPopupTestObject,
                 ChatPanelTestObject, FriendPanelTestObject, VipPanelTestObject, SectorMapUIPanelTestObject, MissionResponsePanelTestObject,
                 CadetChallengePanelTestObject, ShipBattlePanelTestObject, ShipBattleStartPanelTestObject, DisputeResolutionPopupTestObject,
                 CharacterPanelTestObject, CrewDetailsPanelTestObject, ItemsInventoryPanelTestObject, FusionPanelTestObject,
                 StasisVaultPanelTestObject, ConflictCrewSelectPanelTestObject, ConflictPanelTestObject, DisputePanelTestObject,
                 StoreFrontTestObject, ConsumableStoreTestObject, HonorStorePanelTestObject, PurchasePopupPanelTestObject,
                 PurchaseResultsPanelTestObject, SpecialOfferPanelTestObject, ZelboWheelPanelTestObject, FleetHubPanelTestObject,
                 FleetPanelTestObject, GauntletPanelTestObject, GauntletOpponentsPanelTestObject, ContestPanelTestObject,
                 PvpDivisionsPanelTestObject>();
    EXPECT_EQ(misnamed, std::vector<std::string>());
    // The registered ones are those listed above; with the three that have get_primary only they
    // are 51 panel page objects, beside two scene page objects.
    EXPECT_EQ(RegisteredPages(), 48u);
    EXPECT_EQ((RegisteredPages() + PrimaryOnly<ShipSelectPanelTestObject, PVPMatchPanelTestObject, PVPBattleStationsPanelTestObject>), 51u);
    EXPECT_EQ((SceneOnly<StartSceneTestObject, SectorMapTestObject>), 2u);
}

TEST_F(CommonPagesTest, PrimaryIsTheRegisteredPanelOrNull)
{
    EXPECT_FALSE(MenuPanelTestObject::get_primary());
    EXPECT_FALSE(ShipSelectPanelTestObject::get_primary());
    const Ref<MenuPanel> menu = Panel<MenuPanel>("MenuPanel");
    ASSERT_EQ(MenuPanelTestObject::get_primary().Get(), menu.Get());
    EXPECT_FALSE(SettingsPanelTestObject::get_primary());
    menu->btnMail = UiButton("Mail", menu);
    EXPECT_EQ(MenuPanelTestObject::get_button_mail().Get(), menu->btnMail.Get());
    EXPECT_FALSE(MenuPanelTestObject::get_button_settings()); // a null field is answered as it is
}

TEST_F(CommonPagesTest, WithoutThePanelGettersRaiseFindsFailAndTheCheckedMembersAnswerNull)
{
    EXPECT_EQ(Raises([] { HUDTestObject::get_button_crew(); }), kNullReference);
    EXPECT_EQ(Raises([] { SettingsPanelTestObject::get_button_close(); }), kNullReference);
    EXPECT_EQ(Raises([] { ConfirmationPopupPanelTestObject::get_text_confirmText(); }), kNullReference);
    EXPECT_TRUE(Failures().empty());

    EXPECT_TRUE(MailPanelTestObject::get_button_emailList().empty());
    EXPECT_EQ(Failures().size(), 1u); // the driver's missing parent
    EXPECT_FALSE(TutorialToolTipPanelTestObject::get_obj_root());
    EXPECT_EQ(Failures().size(), 2u);

    EXPECT_EQ(Raises([] {
                  EXPECT_FALSE(ErrorPanelTestObject::get_button_close());
                  EXPECT_TRUE(ErrorPanelTestObject::get_string_title().IsNull());
                  EXPECT_TRUE(ErrorPanelTestObject::get_string_message().IsNull());
                  EXPECT_FALSE(LoadingServerPanelTestObject::get_obj_loadingServer());
                  EXPECT_FALSE(CinematicBarsPanelTestObject::get_button_fastForward());
              }),
              "");
    const Ref<ReravUveruv::UI::Text> label = CinematicBarsPanelTestObject::get_gui_fastForwardButton();
    ASSERT_NE(label.Get(), nullptr);
    EXPECT_EQ(label->get_text().ToUTF8(), "");
    EXPECT_EQ(Failures().size(), 2u);
}

// A modeless tooltip writes its message into the tooltip layout alone, a dialogue into its own.
TEST_F(CommonPagesTest, TheTooltipsTextIsTheMessageOfTheLayoutShown)
{
    const Ref<TutorialTooltipPanel> tip = Panel<TutorialTooltipPanel>("TutorialTooltipPanel");
    tip->DialogMessageText = Text("Dialog", tip, "Welcome aboard, Captain.");
    tip->TooltipMessageText = Text("Tooltip", tip, "Tap an ability");
    EXPECT_EQ(TutorialToolTipPanelTestObject::get_string_text().ToUTF8(), "Welcome aboard, Captain.") << "without the dialogue-only object";
    tip->DialogOnlyObject = UiButton("DialogOnly", tip)->get_gameObject();
    EXPECT_EQ(TutorialToolTipPanelTestObject::get_gui_text().Get(), tip->DialogMessageText.Get());
    tip->DialogOnlyObject->SetActive(false);
    EXPECT_EQ(TutorialToolTipPanelTestObject::get_gui_text().Get(), tip->TooltipMessageText.Get());
    EXPECT_EQ(TutorialToolTipPanelTestObject::get_string_text().ToUTF8(), "Tap an ability");
}

TEST_F(CommonPagesTest, CheckedMembersReadThePanelOnceItIsOpen)
{
    const Ref<ErrorPanel> error = Panel<ErrorPanel>("ErrorPanel");
    error->firstButton = UiButton("Ok", error);
    error->messageText = Text("Message", error, "Lost the link");
    error->titleText = Text("Title", error, "Oops");
    EXPECT_EQ(ErrorPanelTestObject::get_button_close().Get(), error->firstButton.Get());
    EXPECT_EQ(ErrorPanelTestObject::get_string_message().ToUTF8(), "Lost the link");
    EXPECT_EQ(ErrorPanelTestObject::get_string_title().ToUTF8(), "Oops");
    // Without its labels the panel's kept texts are read; nothing raises.
    error->messageText = nullptr;
    error->titleText = nullptr;
    error->message = String("Address taken");
    error->title = String("Account");
    EXPECT_EQ(ErrorPanelTestObject::get_string_message().ToUTF8(), "Address taken");
    EXPECT_EQ(ErrorPanelTestObject::get_string_title().ToUTF8(), "Account");
    const Ref<ConfirmationPopupPanel> popup = Panel<ConfirmationPopupPanel>("ConfirmationPopup");
    EXPECT_TRUE(ConfirmationPopupPanelTestObject::get_text_confirmText().IsNull());
    popup->shown = ScriptRuntime::New<ConfirmationPopupBuilder>();
    popup->shown->message = String("Account created");
    EXPECT_EQ(ConfirmationPopupPanelTestObject::get_text_confirmText().ToUTF8(), "Account created");

    const Ref<CinematicBarsPanel> bars = Panel<CinematicBarsPanel>("CinematicBars");
    EXPECT_FALSE(CinematicBarsPanelTestObject::get_button_fastForward());
    EXPECT_EQ(CinematicBarsPanelTestObject::get_gui_fastForwardButton()->get_text().ToUTF8(), "");
    const GameObjectRef forward = Rect("FastForward", bars->get_gameObject());
    forward->SetActive(false);
    bars->fastForwardButton = forward->AddComponent<FastForwardButton>();
    bars->fastForwardButton->SpeedLabel = Label("Speed", forward, "2x")->GetComponent<ReravUveruv::UI::Text>();
    EXPECT_EQ(CinematicBarsPanelTestObject::get_button_fastForward().Get(), forward.Get());
    EXPECT_EQ(CinematicBarsPanelTestObject::get_gui_fastForwardButton()->get_text().ToUTF8(), "2x");
    EXPECT_FALSE(CinematicBarsPanelTestObject::get_button_play());
    const GameObjectRef deep = Rect("Play", Rect("Controls", bars->get_gameObject()));
    Rect("Play", bars->get_gameObject()); // later in pre-order
    EXPECT_EQ(CinematicBarsPanelTestObject::get_button_play().Get(), deep.Get());
}

TEST_F(CommonPagesTest, ConfirmIsTheBigPairsConfirm)
{
    const Ref<ConfirmationPopupPanel> popup = Panel<ConfirmationPopupPanel>("ConfirmationPopupPanel");
    popup->bigLayout = ScriptRuntime::New<PopupConfirm>();
    popup->standardLayout = ScriptRuntime::New<PopupConfirm>();
    popup->bigLayout->confirmButton = UiButton("BigConfirm", popup);
    popup->bigLayout->cancelButton = UiButton("BigCancel", popup);
    popup->standardLayout->confirmButton = UiButton("Confirm", popup);
    popup->messageText = Text("Message", popup, "Spend 20?");
    ASSERT_TRUE(ConfirmationPopupPanelTestObject::get_button_confirm());
    EXPECT_EQ(ConfirmationPopupPanelTestObject::get_button_confirm().Get(), ConfirmationPopupPanelTestObject::get_button_big_confirm().Get());
    EXPECT_EQ(ConfirmationPopupPanelTestObject::get_button_big_cancel().Get(), popup->bigLayout->cancelButton.Get());
    EXPECT_EQ(ConfirmationPopupPanelTestObject::get_button_small_confirm().Get(), popup->standardLayout->confirmButton.Get());
    EXPECT_EQ(ConfirmationPopupPanelTestObject::get_text_confirmText().ToUTF8(), "Spend 20?");
    popup->standardLayout = nullptr;
    EXPECT_EQ(Raises([] { ConfirmationPopupPanelTestObject::get_button_small_cancel(); }), kNullReference);
}

TEST_F(CommonPagesTest, QuestNotifiersAreTheActiveOnesTwoLevelsBelowTheContainer)
{
    const Ref<HUD> hud = Panel<HUD>("HUD");
    EXPECT_FALSE(HUDTestObject::get_container_quests());
    Rect("Quests", hud->get_gameObject()); // a child of the HUD's object is not two levels below it
    EXPECT_FALSE(HUDTestObject::get_container_quests());
    const GameObjectRef quests = Rect("Quests", Rect("Left", hud->get_gameObject()));
    ASSERT_EQ(HUDTestObject::get_container_quests().Get(), quests.Get());

    Rect("Prefab", quests); // the template, one level below
    const GameObjectRef slots = Rect("Slots", quests);
    const GameObjectRef first = Rect("Prefab(Clone)", slots);
    const GameObjectRef hidden = Rect("Prefab(Clone)", slots);
    const GameObjectRef third = Rect("Prefab(Clone)", slots);
    hidden->SetActive(false);
    const std::vector<GameObjectRef> notifiers = HUDTestObject::get_buttons_questNotifier();
    ASSERT_EQ(notifiers.size(), 2u);
    EXPECT_EQ(notifiers[0].Get(), first.Get());
    EXPECT_EQ(notifiers[1].Get(), third.Get());
}

// The HUD the game builds keeps its quest strip where the page looks for it.
TEST_F(CommonPagesTest, TheGamesHudHasItsQuestStripTwoLevelsBelowItsObject)
{
    const Screens::BuiltScreen screen = Screens::BuildHUD(Screens::ScreenStyle());
    screen.root->get_transform()->SetParent(canvas->get_transform());
    ASSERT_TRUE(HUDTestObject::get_primary());
    EXPECT_EQ(HUDTestObject::get_container_quests().Get(), screen.named.at("Quests").Get());
    EXPECT_TRUE(HUDTestObject::get_buttons_questNotifier().empty()) << "the inactive template is no notifier";
}

TEST_F(CommonPagesTest, HudReadsItsMarkersAndBars)
{
    const Ref<HUD> hud = Panel<HUD>("HUD");
    hud->btnCrew = UiButton("Crew", hud);
    EXPECT_EQ(HUDTestObject::get_button_crew().Get(), hud->btnCrew.Get());
    EXPECT_EQ(Raises([] { HUDTestObject::get_button_gauntlet(); }), kNullReference); // no marker
    const GameObjectRef marker = Rect("GauntletMarker", hud->get_gameObject());
    marker->SetActive(false);
    hud->gauntletMarker = marker->AddComponent<GauntletMarkerPrefab>();
    hud->gauntletMarker->button = UiButton("Gauntlet", marker);
    EXPECT_EQ(HUDTestObject::get_button_gauntlet().Get(), hud->gauntletMarker->button.Get());
    EXPECT_EQ(Raises([] { HUDTestObject::get_gui_gauntletNotificationPip(); }), kNullReference); // no pip
    hud->gauntletMarker->badge = marker->AddComponent<NotificationIcon>();
    hud->gauntletMarker->badge->countText = Text("Count", marker, "3");
    EXPECT_EQ(Pages::TextOf(HUDTestObject::get_gui_gauntletNotificationPip()).ToUTF8(), "3");
}

TEST_F(CommonPagesTest, MailItemIsTheButtonAboveTheFirstExactLabel)
{
    const Ref<MailPanel> mail = Panel<MailPanel>("MailPanel");
    const auto entry = [&](const char* name, const char* title) {
        const GameObjectRef item = Rect(name, mail->get_gameObject());
        const GameObjectRef open = Button("Open", item);
        Text("item.title", open, title);
        return open;
    };
    const GameObjectRef longer = entry("MailItem 1", "Your reward is waiting");
    const GameObjectRef first = entry("MailItem 2", "Your reward");
    entry("MailItem 3", "Your reward");
    EXPECT_EQ(MailPanelTestObject::get_button_emailList().size(), 3u);
    EXPECT_FALSE(MailPanelTestObject::button_mailItem(String("Nobody wrote this")));
    EXPECT_EQ(MailPanelTestObject::button_mailItem(String("Your reward")).Get(), first.Get());
    EXPECT_EQ(MailPanelTestObject::button_mailItem(String("Your reward is waiting")).Get(), longer.Get());
    EXPECT_TRUE(Failures().empty());
}

TEST_F(CommonPagesTest, RewardTilesAreTheTilesUnderTheRewardList)
{
    const Ref<RewardsPanel> rewards = Panel<RewardsPanel>("RewardsPanel");
    Rect("ItemDisplay", rewards->get_gameObject()); // not under the list
    const GameObjectRef list = Rect("Rewards", Rect("Body", rewards->get_gameObject()));
    const GameObjectRef a = Rect("ItemDisplay(Clone)", list);
    const GameObjectRef b = Rect("ItemDisplay(Clone)", Rect("Row", list));
    const std::vector<GameObjectRef> tiles = RewardsPanelTestObject::get_objs_rewards();
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(tiles[0].Get(), a.Get());
    EXPECT_EQ(tiles[1].Get(), b.Get());
}

TEST_F(CommonPagesTest, RevealedRewardsFileNameIsThePathsLastPiece)
{
    const Ref<SpecialRewardPopup> popup = Panel<SpecialRewardPopup>("SpecialRewardPopup");
    const GameObjectRef picture = Rect("Image", popup->get_gameObject());
    picture->SetActive(false);
    popup->image = picture->AddComponent<WebSprite>();
    EXPECT_EQ(Raises([] { SpecialRewardPopupTestObject::get_string_itemsUniqueImageFileName(); }), kNullReference);
    for (const auto& [path, name] : std::vector<std::pair<const char*, const char*>>{
             {"crew/portraits\\rhee_head.png", "rhee_head.png"}, {"plain", "plain"}, {"ends/", ""}, {"", ""}})
    {
        popup->image->set_ImageRef(ImageRef::New(String(path)));
        EXPECT_EQ(SpecialRewardPopupTestObject::get_string_itemsUniqueImageFileName().ToUTF8(), name) << path;
    }
}
} // namespace
} // namespace DriverTests
