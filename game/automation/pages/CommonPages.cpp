#include "game/automation/pages/CommonPages.h"

#include "game/automation/driver/AutomationExtensions.h"
#include "game/automation/driver/TestAccess.h"
#include "game/core/config/WebSprite.h"
#include "game/features/arena/gauntlet/GauntletMarker.h"
#include "game/features/arena/pvp/PvpMarker.h"
#include "game/features/map/Map.h"
#include "game/features/missions/CadetChallenges.h"
#include "game/features/store/Boosts.h"
#include "game/features/voyages/FastForwardButton.h"
#include "game/ui/hud/TopHudBar.h"
#include "game/automation/framework/TestAttributes.h"
#include "game/util/ImageRef.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
using namespace Pages;

// [SECTION] HUD and menu
ButtonRef HUDTestObject::get_button_sectorMap() { return Open().btnSectorMap; }
ButtonRef HUDTestObject::get_button_galaxyMap() { return Open().btnGalaxyMap; }
ButtonRef HUDTestObject::get_button_menu() { return Open().btnMenu; }
ButtonRef HUDTestObject::get_button_timePortal() { return Open().btnTimePortal; }
ButtonRef HUDTestObject::get_button_crew() { return Open().btnCrew; }
ButtonRef HUDTestObject::get_button_fleets() { return Open().btnFleets; }
ButtonRef HUDTestObject::get_button_cadetChallenges() { return Live(Open().cadetChallengesMarker).markerButton; }
ButtonRef HUDTestObject::get_button_arena() { return Live(Open().arenaMarker).button; }
ButtonRef HUDTestObject::get_button_gauntlet() { return Live(Open().gauntletMarker).button; }
LabelRef HUDTestObject::get_gui_gauntletNotificationPip() { return Live(Live(Open().gauntletMarker).badge).countText; }
ComponentRef HUDTestObject::get_button_btnCharPanel() { return Live(Open().topHudBar).charPanelWidget; }
GameObjectRef HUDTestObject::get_button_kaironPack() { return ObjectOf(Live(Open().topHudBar).stimPackTimer); }
ButtonRef HUDTestObject::get_button_shuttles() { return Live(Open().locationInfo).shuttleButton; }
LabelRef HUDTestObject::get_gui_planetName() { return Live(Open().locationInfo).placeName; }

GameObjectRef HUDTestObject::get_container_quests()
{
    const GameObjects below = AutomationExtensions::GetChildren(ObjectOf(get_primary()));
    return AutomationExtensions::First(AllNamed(below, PageNames::kQuestContainer, false));
}

GameObjects HUDTestObject::get_buttons_questNotifier()
{
    GameObjects active;
    for (const GameObjectRef& notifier : AllNamed(AutomationExtensions::GetChildren(get_container_quests()), PageNames::kQuestNotifier, true))
        if (notifier && notifier->get_activeInHierarchy())
            active.push_back(notifier);
    return active;
}

ButtonRef MenuPanelTestObject::get_button_mail() { return Open().btnMail; }
ButtonRef MenuPanelTestObject::get_button_equipment() { return Open().btnEquipment; }
ButtonRef MenuPanelTestObject::get_button_settings() { return Open().btnSettings; }

// [SECTION] Popups, errors and the server wait
LabelRef ConfirmationPopupPanelTestObject::get_gui_titleText() { return Open().titleText; }
LabelRef ConfirmationPopupPanelTestObject::get_gui_confirmText() { return Open().messageText; }
// A popup built without its message label: the message it was shown with.
String ConfirmationPopupPanelTestObject::get_text_confirmText()
{
    const ConfirmationPopupPanel& popup = Open();
    if (popup.messageText)
        return TextOf(popup.messageText);
    return popup.shown ? popup.shown->message : String();
}
// The same for the title.
String ConfirmationPopupPanelTestObject::get_string_title()
{
    const ConfirmationPopupPanel& popup = Open();
    if (popup.titleText)
        return TextOf(popup.titleText);
    return popup.shown ? popup.shown->title : String();
}
ButtonRef ConfirmationPopupPanelTestObject::get_button_big_confirm() { return Live(Open().bigLayout).confirmButton; }
ButtonRef ConfirmationPopupPanelTestObject::get_button_big_cancel() { return Live(Open().bigLayout).cancelButton; }
ButtonRef ConfirmationPopupPanelTestObject::get_button_small_confirm() { return Live(Open().standardLayout).confirmButton; }
ButtonRef ConfirmationPopupPanelTestObject::get_button_small_cancel() { return Live(Open().standardLayout).cancelButton; }
ButtonRef ConfirmationPopupPanelTestObject::get_button_close() { return Open().backButton; }

ButtonRef ErrorPanelTestObject::get_button_close()
{
    const Ref<ErrorPanel> panel = get_primary();
    return panel ? panel->firstButton : ButtonRef();
}

// A panel built without its labels shows the texts it keeps.
String ErrorPanelTestObject::get_string_title()
{
    const Ref<ErrorPanel> panel = get_primary();
    return !panel ? String() : panel->titleText ? TextOf(panel->titleText) : panel->title;
}

String ErrorPanelTestObject::get_string_message()
{
    const Ref<ErrorPanel> panel = get_primary();
    return !panel ? String() : panel->messageText ? TextOf(panel->messageText) : panel->message;
}

GameObjectRef LoadingServerPanelTestObject::get_obj_loadingServer()
{
    const Ref<LoadingServerPanel> panel = get_primary();
    return panel ? ObjectOf(panel->prefab) : GameObjectRef();
}

GameObjects StartSceneTestObject::get_objectPool() { return SceneMaster::GetObjectPool(); }
GameObjects StartSceneTestObject::get_activeObjectPool() { return SceneMaster::GetActiveObjects(); }

// [SECTION] Settings and account
ButtonRef SettingsPanelTestObject::get_button_createAccount() { return Open().createAccountButton; }
ButtonRef SettingsPanelTestObject::get_button_switchAccount() { return Open().switchAccountButton; }
ButtonRef SettingsPanelTestObject::get_button_close() { return Open().closeButton; }
String SettingsPanelTestObject::get_string_loggedInAccount() { return TextOf(Open().signedInLabel); }

ButtonRef UpdateAccountPanelTestObject::get_button_createAccount() { return Open().submitButton; }
Ref<ReravUveruv::UI::InputField> UpdateAccountPanelTestObject::get_input_email() { return Open().emailInput; }
Ref<ReravUveruv::UI::InputField> UpdateAccountPanelTestObject::get_input_password() { return Open().passwordInput; }

// [SECTION] Cinematic bars and the tutorial tooltip
GameObjectRef CinematicBarsPanelTestObject::get_button_play()
{
    for (const GameObjectRef& child : AutomationExtensions::GetChildrenFromTop(ObjectOf(get_primary())))
        if (child && child->get_name().ToUTF8() == PageNames::kPlayButton)
            return child;
    return nullptr;
}

GameObjectRef CinematicBarsPanelTestObject::get_button_fastForward()
{
    const Ref<CinematicBarsPanel> panel = get_primary();
    return panel && panel->fastForwardButton ? panel->fastForwardButton->get_gameObject() : GameObjectRef();
}

Ref<ReravUveruv::UI::Text> CinematicBarsPanelTestObject::get_gui_fastForwardButton()
{
    const Ref<CinematicBarsPanel> panel = get_primary();
    if (panel && panel->fastForwardButton)
        return panel->fastForwardButton->SpeedLabel;
    return ScriptRuntime::New<ReravUveruv::UI::Text>();
}

// The message of the layout shown: the dialogue's while its dialogue-only object is active, else
// the tooltip's (a tooltip writes its message there alone).
LabelRef TutorialToolTipPanelTestObject::get_gui_text()
{
    TutorialTooltipPanel& panel = Open();
    const bool dialogue = !panel.DialogOnlyObject || panel.DialogOnlyObject->get_activeSelf();
    return dialogue ? panel.DialogMessageText : panel.TooltipMessageText;
}
String TutorialToolTipPanelTestObject::get_string_text() { return TextOf(get_gui_text()); }
LabelRef TutorialToolTipPanelTestObject::get_gui_instruction() { return Open().InstructionText; }
String TutorialToolTipPanelTestObject::get_string_instruction() { return TextOf(Open().InstructionText); }
LabelRef TutorialToolTipPanelTestObject::get_gui_character() { return Open().CharacterNameText; }
String TutorialToolTipPanelTestObject::get_string_character() { return TextOf(Open().CharacterNameText); }
ButtonRef TutorialToolTipPanelTestObject::get_button_continue() { return Open().ContinueButton; }
GameObjectRef TutorialToolTipPanelTestObject::get_obj_root() { return Named(ComponentRef(get_primary()), PageNames::kTooltipRoot, true); }

// [SECTION] Level-up, rewards and the quest popup
ButtonRef LevelUpPanelTestObject::get_button_continue() { return Open().confirmButton; }
LabelRef LevelUpPanelTestObject::get_gui_success() { return Open().titleText; }
String LevelUpPanelTestObject::get_string_success() { return TextOf(Open().titleText); }

ButtonRef RewardsPanelTestObject::get_button_continue() { return Open().confirmButton; }
LabelRef RewardsPanelTestObject::get_gui_storyText() { return Open().narrativeText; }
LabelRef RewardsPanelTestObject::get_gui_successText() { return Open().titleText; }

GameObjects RewardsPanelTestObject::get_objs_rewards()
{
    return AllNamed(Named(ComponentRef(get_primary()), PageNames::kRewardList, false), PageNames::kRewardTile, true);
}

LabelRef SpecialRewardPopupTestObject::get_gui_rewardTitle() { return Open().titleText; }
LabelRef SpecialRewardPopupTestObject::get_gui_rewardAmount() { return Open().quantityText; }

String SpecialRewardPopupTestObject::get_string_itemsUniqueImageFileName()
{
    const std::string path = Live(Live(Open().image).get_ImageRef()).path.ToUTF8();
    const size_t cut = path.find_last_of("/\\");
    return String(cut == std::string::npos ? path : path.substr(cut + 1));
}

ButtonRef QuestPopupTestObject::get_button_travel() { return Open().actionButton; }
LabelRef QuestPopupTestObject::get_gui_title() { return Open().titleText; }

// [SECTION] Mail
GameObjects MailPanelTestObject::get_button_emailList() { return AllNamed(ComponentRef(get_primary()), PageNames::kMailEntry, true); }

Ref<ScriptRuntime::Array<GameObjectRef>> MailPanelTestObject::get_MailEntries()
{
    const GameObjects entries = get_primary() ? get_button_emailList() : GameObjects();
    Ref<ScriptRuntime::Array<GameObjectRef>> array = ScriptRuntime::NewArray<GameObjectRef>(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        (*array)[i] = entries[i];
    return array;
}

GameObjectRef MailPanelTestObject::button_mailItem(const String& text)
{
    const std::string wanted = text.ToUTF8();
    for (const GameObjectRef& label : AllNamed(get_button_emailList(), PageNames::kMailLabel, true))
        if (const LabelRef shown = label->GetComponent<Text::LumitextUI>(); shown && shown->get_text().ToUTF8() == wanted)
            return HelperFunctions::RetrieveFirstParentThatHasButtonScript(label);
    return nullptr;
}

ButtonRef MailPanelTestObject::get_button_confirmButton() { return Open().primaryButton; }
ButtonRef MailPanelTestObject::get_button_close() { return Open().closeButton; }

void RegisterCommonPageClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<HUDTestObject>(kAutomationNamespace, "HUDTestObject");
    image.Class<MenuPanelTestObject>(kAutomationNamespace, "MenuPanelTestObject");
    image.Class<ConfirmationPopupPanelTestObject>(kAutomationNamespace, "ConfirmationPopupPanelTestObject");
    image.Class<ErrorPanelTestObject>(kAutomationNamespace, "ErrorPanelTestObject");
    image.Class<LoadingServerPanelTestObject>(kAutomationNamespace, "LoadingServerPanelTestObject");
    image.Class<SettingsPanelTestObject>(kAutomationNamespace, "SettingsPanelTestObject");
    image.Class<UpdateAccountPanelTestObject>(kAutomationNamespace, "UpdateAccountPanelTestObject");
    image.Class<CinematicBarsPanelTestObject>(kAutomationNamespace, "CinematicBarsPanelTestObject");
    image.Class<TutorialToolTipPanelTestObject>(kAutomationNamespace, "TutorialToolTipPanelTestObject");
    image.Class<LevelUpPanelTestObject>(kAutomationNamespace, "LevelUpPanelTestObject");
    image.Class<RewardsPanelTestObject>(kAutomationNamespace, "RewardsPanelTestObject");
    image.Class<SpecialRewardPopupTestObject>(kAutomationNamespace, "SpecialRewardPopupTestObject");
    image.Class<QuestPopupTestObject>(kAutomationNamespace, "QuestPopupTestObject");
    image.Class<MailPanelTestObject>(kAutomationNamespace, "MailPanelTestObject")
        .Method<&MailPanelTestObject::get_MailEntries>("get_MailEntries")
        .Property("MailEntries", "get_MailEntries");
    image.Class<AddMultiplePopupPanelTestObject>(kAutomationNamespace, "AddMultiplePopupPanelTestObject");
    image.Class<MOTDPanelTestObject>(kAutomationNamespace, "MOTDPanelTestObject");
    image.Class<EventsIntroPanelTestObject>(kAutomationNamespace, "EventsIntroPanelTestObject");
    image.Class<ItemInfoPopupTestObject>(kAutomationNamespace, "ItemInfoPopupTestObject");
    image.Class<ChatPanelTestObject>(kAutomationNamespace, "ChatPanelTestObject");
    image.Class<FriendPanelTestObject>(kAutomationNamespace, "FriendPanelTestObject");
    image.Class<VipPanelTestObject>(kAutomationNamespace, "VipPanelTestObject");
}
} // namespace Game
