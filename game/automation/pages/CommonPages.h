#pragma once
// The page objects of the common screens: the HUD and the menu, the popups, the error and server
// wait panels, the start scene, settings and account update, the cinematic bars, the tutorial
// tooltip, level-up, rewards and the special reward, the quest popup, mail, and the panels that
// only offer themselves.

#include "game/automation/pages/PageObject.h"

#include "game/core/account/panels/AccountPanels.h"
#include "game/core/assets/LoadingServerPanel.h"
#include "game/features/events/EventsPanels.h"
#include "game/features/items/results/ItemInfoPopup.h"
#include "game/features/items/results/LevelUpPanel.h"
#include "game/features/items/results/RewardsPanel.h"
#include "game/features/items/results/RewardRevealPopup.h"
#include "game/features/missions/QuestDetails.h"
#include "game/features/social/chat/ChatPanel.h"
#include "game/features/social/friends/FriendPanel.h"
#include "game/features/social/mail/MailPanel.h"
#include "game/features/social/notification/MOTDPanel.h"
#include "game/features/store/VipPanel.h"
#include "game/features/tutorial/TutorialGuidance.h"
#include "game/ui/framework/AddMultiplePopupPanel.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/hud/HUD.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/ui/hud/SettingsPanel.h"
#include "game/ui/hud/SidePanels.h"

#include "ReravUveruv.UI/InputField.h"

namespace Game
{
// The object names the common screens' finds look for.
namespace PageNames
{
inline constexpr char kQuestContainer[] = "Quests";
inline constexpr char kQuestNotifier[] = "Prefab";
inline constexpr char kPlayButton[] = "Play";
inline constexpr char kTooltipRoot[] = "TooltipRoot";
inline constexpr char kRewardList[] = "Rewards";
// Shared with the purchase results' reward reads.
inline constexpr char kRewardTile[] = "ItemDisplay";
inline constexpr char kMailEntry[] = "MailItem";
inline constexpr char kMailLabel[] = "title";
}

class HUDTestObject final : public Pages::PanelTestObject<HUDTestObject, HUD>
{
    KORVO_SCRIPT_CLASS(HUDTestObject, ReravUveruv::ViroZizuvadez)
public:
    static Pages::ButtonRef get_button_sectorMap();
    static Pages::ButtonRef get_button_galaxyMap();
    static Pages::ButtonRef get_button_menu();
    static Pages::ButtonRef get_button_timePortal();
    static Pages::ButtonRef get_button_crew();
    static Pages::ButtonRef get_button_fleets();
    static Pages::ButtonRef get_button_cadetChallenges();
    static Pages::ButtonRef get_button_arena();
    static Pages::ButtonRef get_button_gauntlet();
    static Pages::LabelRef get_gui_gauntletNotificationPip();
    static Pages::ComponentRef get_button_btnCharPanel();
    static Pages::GameObjectRef get_button_kaironPack();
    static Pages::ButtonRef get_button_shuttles();
    static Pages::LabelRef get_gui_planetName();
    // The first object two or more levels below the HUD's object with the container's exact name.
    static Pages::GameObjectRef get_container_quests();
    // The notifiers two or more levels below the container, only those active in the hierarchy.
    static Pages::GameObjects get_buttons_questNotifier();
};

class MenuPanelTestObject final : public Pages::PanelTestObject<MenuPanelTestObject, MenuPanel>
{
    KORVO_SCRIPT_CLASS(MenuPanelTestObject, ReravUveruv::ViroZizuvadez)
public:
    static Pages::ButtonRef get_button_mail();
    static Pages::ButtonRef get_button_equipment();
    static Pages::ButtonRef get_button_settings();
};

// The big pair's confirm is the popup's confirm.
class ConfirmationPopupPanelTestObject final : public Pages::PanelTestObject<ConfirmationPopupPanelTestObject, ConfirmationPopupPanel>
{
    KORVO_SCRIPT_CLASS(ConfirmationPopupPanelTestObject, ReravUveruv::ViroZizuvadez)
public:
    static Pages::LabelRef get_gui_titleText();
    static Pages::LabelRef get_gui_confirmText();
    static Pages::String get_text_confirmText();
    static Pages::String get_string_title();
    static Pages::ButtonRef get_button_confirm() { return get_button_big_confirm(); }
    static Pages::ButtonRef get_button_big_confirm();
    static Pages::ButtonRef get_button_big_cancel();
    static Pages::ButtonRef get_button_small_confirm();
    static Pages::ButtonRef get_button_small_cancel();
    static Pages::ButtonRef get_button_close();
};

// Every member answers null without the panel.
class ErrorPanelTestObject final : public Pages::PanelTestObject<ErrorPanelTestObject, ErrorPanel>
{
    KORVO_SCRIPT_CLASS(ErrorPanelTestObject, ReravUveruv::ViroZizuvadez)
public:
    static Pages::ButtonRef get_button_close();
    static Pages::String get_string_title();
    static Pages::String get_string_message();
};

class LoadingServerPanelTestObject final : public Pages::PanelTestObject<LoadingServerPanelTestObject, LoadingServerPanel>
{
    KORVO_SCRIPT_CLASS(LoadingServerPanelTestObject, ReravUveruv::ViroZizuvadez)
public:
    // The loading indicator's object; null without the panel.
    static Pages::GameObjectRef get_obj_loadingServer();
};

// The start scene: no panel, no instance.
class StartSceneTestObject final
{
public:
    static Pages::GameObjects get_objectPool();
    static Pages::GameObjects get_activeObjectPool();
};

class SettingsPanelTestObject final : public Pages::PanelTestObject<SettingsPanelTestObject, SettingsPanel>
{
    KORVO_SCRIPT_CLASS(SettingsPanelTestObject, ReravUveruv::ViroZizuvadez)
public:
    static Pages::ButtonRef get_button_createAccount();
    static Pages::ButtonRef get_button_switchAccount();
    // The settings panel's own close button, not the base one.
    static Pages::ButtonRef get_button_close();
    static Pages::String get_string_loggedInAccount();
};

class UpdateAccountPanelTestObject final : public Pages::PanelTestObject<UpdateAccountPanelTestObject, UpdateAccountPanel>
{
    KORVO_SCRIPT_CLASS(UpdateAccountPanelTestObject, ReravUveruv::ViroZizuvadez)
public:
    static Pages::ButtonRef get_button_createAccount();
    static Ref<ReravUveruv::UI::InputField> get_input_email();
    static Ref<ReravUveruv::UI::InputField> get_input_password();
};

class CinematicBarsPanelTestObject final : public Pages::PanelTestObject<CinematicBarsPanelTestObject, CinematicBarsPanel>
{
    KORVO_SCRIPT_CLASS(CinematicBarsPanelTestObject, ReravUveruv::ViroZizuvadez)
public:
    // The first descendant, in pre-order, named exactly the play button's name, or null.
    static Pages::GameObjectRef get_button_play();
    // Null without the panel or its fast-forward button.
    static Pages::GameObjectRef get_button_fastForward();
    // The fast-forward label; without the panel or the button a new empty text that belongs to no
    // panel, never null.
    static Ref<ReravUveruv::UI::Text> get_gui_fastForwardButton();
};

// The page of TutorialTooltipPanel.
class TutorialToolTipPanelTestObject final : public Pages::PanelTestObject<TutorialToolTipPanelTestObject, TutorialTooltipPanel>
{
    KORVO_SCRIPT_CLASS(TutorialToolTipPanelTestObject, ReravUveruv::ViroZizuvadez)
public:
    static Pages::LabelRef get_gui_text();
    static Pages::String get_string_text();
    static Pages::LabelRef get_gui_instruction();
    static Pages::String get_string_instruction();
    static Pages::LabelRef get_gui_character();
    static Pages::String get_string_character();
    static Pages::ButtonRef get_button_continue();
    static Pages::GameObjectRef get_obj_root();
};

class LevelUpPanelTestObject final : public Pages::PanelTestObject<LevelUpPanelTestObject, LevelUpPanel>
{
    KORVO_SCRIPT_CLASS(LevelUpPanelTestObject, ReravUveruv::ViroZizuvadez)
public:
    static Pages::ButtonRef get_button_continue();
    static Pages::LabelRef get_gui_success();
    static Pages::String get_string_success();
    // The success text as well: the panel shows no separate title.
    static Pages::String get_string_title() { return get_string_success(); }
};

class RewardsPanelTestObject final : public Pages::PanelTestObject<RewardsPanelTestObject, RewardsPanel>
{
    KORVO_SCRIPT_CLASS(RewardsPanelTestObject, ReravUveruv::ViroZizuvadez)
public:
    static Pages::ButtonRef get_button_continue();
    static Pages::LabelRef get_gui_storyText();
    static Pages::LabelRef get_gui_successText();
    // The tiles under the reward list (exact name), by the tile name (partial).
    static Pages::GameObjects get_objs_rewards();
};

class SpecialRewardPopupTestObject final : public Pages::PanelTestObject<SpecialRewardPopupTestObject, SpecialRewardPopup>
{
    KORVO_SCRIPT_CLASS(SpecialRewardPopupTestObject, ReravUveruv::ViroZizuvadez)
public:
    static Pages::LabelRef get_gui_rewardTitle();
    static Pages::LabelRef get_gui_rewardAmount();
    // The last piece of the reward image's path, split at '/' and '\'.
    static Pages::String get_string_itemsUniqueImageFileName();
};

class QuestPopupTestObject final : public Pages::PanelTestObject<QuestPopupTestObject, QuestPopup>
{
    KORVO_SCRIPT_CLASS(QuestPopupTestObject, ReravUveruv::ViroZizuvadez)
public:
    static Pages::ButtonRef get_button_travel();
    static Pages::LabelRef get_gui_title();
};

class MailPanelTestObject final : public Pages::PanelTestObject<MailPanelTestObject, MailPanel>
{
    KORVO_SCRIPT_CLASS(MailPanelTestObject, ReravUveruv::ViroZizuvadez)
public:
    static Pages::GameObjects get_button_emailList();
    // The entries of the open mailbox, empty (no failure) while it is closed; a static member that
    // waits watch by name.
    static Ref<ScriptRuntime::Array<Pages::GameObjectRef>> get_MailEntries();
    // The button of the first entry whose label reads exactly the text, or null.
    static Pages::GameObjectRef button_mailItem(const Pages::String& text);
    static Pages::ButtonRef get_button_confirmButton();
    static Pages::ButtonRef get_button_close();
};

// The panels whose page only offers them.
KORVO_OFFER_ONLY_PAGE(AddMultiplePopupPanelTestObject, AddMultiplePopupPanel)
KORVO_OFFER_ONLY_PAGE(MOTDPanelTestObject, MOTDPanel)
KORVO_OFFER_ONLY_PAGE(EventsIntroPanelTestObject, EventsIntroPanel)
KORVO_OFFER_ONLY_PAGE(ItemInfoPopupTestObject, ItemInfoPopup)
KORVO_OFFER_ONLY_PAGE(ChatPanelTestObject, ChatPanel)
KORVO_OFFER_ONLY_PAGE(FriendPanelTestObject, FriendPanel)
KORVO_OFFER_ONLY_PAGE(VipPanelTestObject, VipPanel)

// Registers the common screens' page classes.
void RegisterCommonPageClasses(ScriptRuntime::ImageBuilder& image);
} // namespace Game
