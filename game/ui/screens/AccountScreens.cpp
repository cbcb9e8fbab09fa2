#include "game/ui/screens/AccountScreens.h"

#include "game/core/account/panels/AccountPanels.h"
#include "game/core/account/panels/CharacterPanel.h"
#include "game/core/config/WebSprite.h"
#include "game/ui/framework/Lists.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/util/UIExtensions.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/InputField.h"
#include "ReravUveruv.UI/ScrollRect.h"

namespace Game::Screens
{
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;

namespace
{
const Color kAction(0.2f, 0.5f, 0.9f, 1), kQuiet(0.5f, 0.5f, 0.5f, 1);
const Vector2 kTop(0.5f, 1.0f), kWide(160, 24);

template <class T>
Ref<T> Get(const BuiltScreen& screen, const char* name)
{
    return screen.Find(name)->GetComponent<T>();
}

// A virtual list on a new rect under the parent: its scroll view over a "Content" rect, and its
// cell prefab an active "Cell" under the hidden "CellTemplates" (Cell carries the components C).
template <class L, class... C>
Ref<L> NewVirtualList(const char* name, const Ref<GameObject>& parent)
{
    const Ref<GameObject> host = NewPanel(name, parent);
    host->SetActive(false); // the list wakes with its settings made
    const Ref<GameObject> content = NewPanel("Content", host);
    const Ref<ReravUveruv::UI::ScrollRect> scroll = host->AddComponent<ReravUveruv::UI::ScrollRect>();
    scroll->set_content(ReravUveruv::As<ReravUveruv::RectTransform>(content->get_transform().Get()));
    scroll->set_horizontal(false);
    const Ref<GameObject> templates = NewPanel("CellTemplates", host);
    templates->SetActive(false);
    const Ref<GameObject> cell = NewPanel("Cell", templates);
    (cell->AddComponent<C>(), ...);
    const Ref<L> list = host->AddComponent<L>();
    list->scrollRect = scroll;
    list->cellPrefab = cell;
    host->SetActive(true);
    return list;
}

// Places the named objects in one column from the top, in order.
void Column(const BuiltScreen& screen, std::initializer_list<const char*> names, float y = -16)
{
    for (const char* name : names)
    {
        Place(screen.Find(name), kTop, Vector2(0, y), kWide);
        y -= 28;
    }
}

// The widgets both account screens have, under the root's panel. Each input field lies in a row
// of its own, the panel's size, so a tap on a field's parent lands on nothing but the field.
BuiltScreen Common(const ScreenStyle& style, bool ownEventSystem)
{
    BuiltScreen screen;
    screen.root = NewCanvas("Canvas", ReravUveruv::RenderMode::ScreenSpaceOverlay);
    Ref<GameObject> panel = NewPanel("Panel", screen.root);
    AddCanvasGroup(panel);
    const Ref<GameObject> details = NewPanel("SocialDetails", panel);
    const Ref<GameObject> emailRow = NewPanel("EmailRow", panel), passwordRow = NewPanel("PasswordRow", panel);
    screen.named = {
        {"Panel", panel},
        {"EmailRow", emailRow},
        {"PasswordRow", passwordRow},
        {"Email", NewInputField("Email", emailRow, "E-mail", style)},
        {"Password", NewInputField("Password", passwordRow, "Password", style)},
        {"Submit", NewButton("Submit", panel, "OK", kAction, style)},
        {"Close", NewButton("Close", panel, "X", kQuiet, style)},
        {"Version", NewLabel("Version", panel, "", style)},
        {"SocialDetails", details},
        {"SocialName", NewLabel("SocialName", details, "", style)},
    };
    if (ownEventSystem)
        screen.named["EventSystem"] = NewEventSystem();
    return screen;
}

template <class Panel>
void WireCommon(const BuiltScreen& screen, const Ref<Panel>& panel)
{
    panel->emailInput = Get<ReravUveruv::UI::InputField>(screen, "Email");
    panel->passwordInput = Get<ReravUveruv::UI::InputField>(screen, "Password");
    panel->submitButton = Get<ReravUveruv::UI::Button>(screen, "Submit");
    panel->closeButton = Get<ReravUveruv::UI::Button>(screen, "Close");
    panel->versionText = Get<Text::LumitextUI>(screen, "Version");
    panel->socialNameText = Get<Text::LumitextUI>(screen, "SocialName");
    panel->socialDetails = screen.Find("SocialDetails");
}
} // namespace

BuiltScreen BuildSwitchAccountScreen(const ScreenStyle& style)
{
    BuiltScreen screen = Common(style, true);
    const Ref<GameObject> panel = screen.Find("Panel");
    screen.named["SocialLogin"] = NewButton("SocialLogin", panel, "Social", kAction, style);
    screen.named["NewAccount"] = NewButton("NewAccount", panel, "New account", kAction, style);
    screen.named["ResetAccount"] = NewButton("ResetAccount", panel, "Reset", kQuiet, style);
    screen.named["WebAccount"] = NewButton("WebAccount", panel, "Account page", kQuiet, style);
    screen.named["AccountStatus"] = NewLabel("AccountStatus", panel, "", style);
    Column(screen, {"AccountStatus", "Email", "Password", "Submit", "SocialLogin", "SocialDetails", "NewAccount",
                    "ResetAccount", "WebAccount", "Version"});
    Place(screen.Find("Close"), Vector2(1, 1), Vector2(-14, -14), Vector2(24, 24));

    const Ref<SwitchAccountPanel> component = screen.root->AddComponent<SwitchAccountPanel>();
    WireCommon(screen, component);
    component->socialLoginButton = Get<ReravUveruv::UI::Button>(screen, "SocialLogin");
    component->newAccountButton = Get<ReravUveruv::UI::Button>(screen, "NewAccount");
    component->resetAccountButton = Get<ReravUveruv::UI::Button>(screen, "ResetAccount");
    component->webAccountButton = Get<ReravUveruv::UI::Button>(screen, "WebAccount");
    component->accountStatusText = Get<Text::LumitextUI>(screen, "AccountStatus");
    return screen;
}

BuiltScreen BuildUpdateAccountScreen(const ScreenStyle& style, bool ownEventSystem)
{
    BuiltScreen screen = Common(style, ownEventSystem);
    const Ref<GameObject> panel = screen.Find("Panel");
    screen.named["SocialSignup"] = NewButton("SocialSignup", panel, "Social", kAction, style);
    screen.named["Back"] = NewButton("Back", panel, "Back", kQuiet, style);
    Column(screen, {"Email", "Password", "Submit", "SocialSignup", "SocialDetails", "Back", "Version"});
    Place(screen.Find("Close"), Vector2(1, 1), Vector2(-14, -14), Vector2(24, 24));

    const Ref<UpdateAccountPanel> component = screen.root->AddComponent<UpdateAccountPanel>();
    WireCommon(screen, component);
    component->socialSignupButton = Get<ReravUveruv::UI::Button>(screen, "SocialSignup");
    component->backButton = Get<ReravUveruv::UI::Button>(screen, "Back");
    NameHudPanelClose(component->closeButton);
    return screen;
}

BuiltScreen BuildCharacterScreen(const ScreenStyle& style)
{
    BuiltScreen screen;
    screen.root = NewCanvas("Canvas", ReravUveruv::RenderMode::ScreenSpaceOverlay);
    const Ref<GameObject> panel = NewPanel("Panel", screen.root);
    const Ref<GameObject> profile = NewPanel("Profile", panel);
    const Ref<GameObject> nameDisplay = NewPanel("NameDisplay", profile);
    const Ref<GameObject> nameEdit = NewPanel("NameEdit", profile);
    AddCanvasGroup(nameDisplay);
    UIExtensions::SetVisible(AddCanvasGroup(nameEdit), false); // shown while the name is edited
    const Ref<GameObject> picker = NewPanel("AvatarPicker", profile);
    AddCanvasGroup(picker);
    // The avatar list in the picker, the level unlocks on their tab, the chosen avatar's portrait.
    const Ref<VirtualGridList> avatars = NewVirtualList<VirtualGridList, CrewAvatarDisplay>("AvatarList", picker);
    avatars->cellsPerLine = 4;
    avatars->cellSize = Vector2(40, 40);
    const Ref<GameObject> avatarList = avatars->get_gameObject();
    AddCanvasGroup(avatarList); // the second of the views ShowAvatars shows
    const Ref<GameObject> unlocks = NewPanel("Unlocks", panel);
    const Ref<VirtualVerticalList> unlockRows = NewVirtualList<VirtualVerticalList>("UnlocksList", unlocks);
    unlockRows->rowHeight = 24;
    const Ref<GameObject> unlocksList = unlockRows->get_gameObject();
    const Ref<GameObject> portrait = NewPanel("Portrait", profile);
    portrait->AddComponent<ReravUveruv::CanvasRenderer>();
    portrait->AddComponent<ReravUveruv::UI::Image>()->set_raycastTarget(false);
    portrait->AddComponent<WebSprite>();
    const Ref<GameObject> error = NewPanel("NameError", nameEdit);
    error->AddComponent<ReravUveruv::CanvasRenderer>();
    error->AddComponent<ReravUveruv::UI::Image>()->set_color(Color(1, 0, 0, 1));
    screen.named = {
        {"Panel", panel},
        {"Profile", profile},
        {"Unlocks", unlocks},
        {"UnlocksList", unlocksList},
        {"AvatarList", avatarList},
        {"Portrait", portrait},
        {"ProfileTab", NewButton("ProfileTab", panel, "Profile", kQuiet, style)},
        {"UnlocksTab", NewButton("UnlocksTab", panel, "Unlocks", kQuiet, style)},
        {"Close", NewButton("Close", panel, "X", kQuiet, style)},
        {"NameDisplay", nameDisplay},
        {"Name", NewLabel("Name", nameDisplay, "", style)},
        {"EditName", NewButton("EditName", nameDisplay, "Edit", kAction, style)},
        {"NameEdit", nameEdit},
        {"NameInput", NewInputField("NameInput", nameEdit, "Name", style)},
        {"NameSave", NewButton("NameSave", nameEdit, "Save", kAction, style)},
        {"NameError", error},
        {"Level", NewLabel("Level", profile, "", style)},
        {"AvatarLevel", NewLabel("AvatarLevel", profile, "", style)},
        {"Account", NewLabel("Account", profile, "", style)},
        {"SwitchAccount", NewButton("SwitchAccount", profile, "Switch account", kAction, style)},
        {"CreateAccount", NewButton("CreateAccount", profile, "Create account", kAction, style)},
        {"AvatarSave", NewButton("AvatarSave", profile, "Save avatar", kAction, style)},
        {"AvatarPicker", picker},
        {"EventSystem", NewEventSystem()},
    };
    Place(screen.Find("ProfileTab"), kTop, Vector2(-42, -16), Vector2(80, 24));
    Place(screen.Find("UnlocksTab"), kTop, Vector2(42, -16), Vector2(80, 24));
    Place(screen.Find("Close"), Vector2(1, 1), Vector2(-14, -44), Vector2(24, 24));
    Place(screen.Find("Portrait"), Vector2(0, 1), Vector2(28, -44), Vector2(40, 40));
    // The name's two groups share a row; only one of them is visible at a time.
    Column(screen, {"Name", "EditName"}, -72);
    Column(screen, {"NameInput", "NameSave", "NameError"}, -72);
    Column(screen, {"Level", "AvatarLevel", "Account", "SwitchAccount", "CreateAccount", "AvatarSave"}, -156);

    const Ref<CharacterPanel> component = screen.root->AddComponent<CharacterPanel>();
    using ReravUveruv::UI::Button;
    component->closeButton = Get<Button>(screen, "Close");
    NameHudPanelClose(component->closeButton);
    component->avatarSaveButton = Get<Button>(screen, "AvatarSave");
    component->nameSaveButton = Get<Button>(screen, "NameSave");
    component->editNameButton = Get<Button>(screen, "EditName");
    component->switchAccountButton = Get<Button>(screen, "SwitchAccount");
    component->createAccountButton = Get<Button>(screen, "CreateAccount");
    component->profileTabButton = Get<Button>(screen, "ProfileTab");
    component->unlocksTabButton = Get<Button>(screen, "UnlocksTab");
    component->profileTab = profile;
    component->unlocksTab = screen.Find("Unlocks");
    component->profileTabLabel = screen.Find("ProfileTab")->GetComponentInChildren<Text::LumitextUI>();
    component->levelText = Get<Text::LumitextUI>(screen, "Level");
    component->accountText = Get<Text::LumitextUI>(screen, "Account");
    component->avatarLevelText = Get<Text::LumitextUI>(screen, "AvatarLevel");
    component->nameText = Get<Text::LumitextUI>(screen, "Name");
    component->avatarPickerViews = ScriptRuntime::NewArray<Ref<ReravUveruv::CanvasGroup>>(2);
    (*component->avatarPickerViews)[0] = Get<ReravUveruv::CanvasGroup>(screen, "AvatarPicker");
    (*component->avatarPickerViews)[1] = Get<ReravUveruv::CanvasGroup>(screen, "AvatarList");
    component->nameErrorMarker = Get<ReravUveruv::UI::Image>(screen, "NameError");
    component->nameInput = Get<ReravUveruv::UI::InputField>(screen, "NameInput");
    component->nameDisplayGroup = Get<ReravUveruv::CanvasGroup>(screen, "NameDisplay");
    component->nameEditGroup = Get<ReravUveruv::CanvasGroup>(screen, "NameEdit");
    component->avatarList = Get<AbstractVirtualList>(screen, "AvatarList");
    component->levelUnlocksList = Get<AbstractVirtualList>(screen, "UnlocksList");
    component->avatarImage = Get<WebSprite>(screen, "Portrait");
    return screen;
}
} // namespace Game::Screens
