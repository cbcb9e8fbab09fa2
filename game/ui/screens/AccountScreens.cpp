#include "game/ui/screens/AccountScreens.h"

#include "game/core/account/panels/AccountPanels.h"
#include "game/text/canvas/LumitextUI.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/InputField.h"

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

// Places the named objects in one column from the top, in order.
void Column(const BuiltScreen& screen, std::initializer_list<const char*> names)
{
    float y = -16;
    for (const char* name : names)
    {
        Place(screen.Find(name), kTop, Vector2(0, y), kWide);
        y -= 28;
    }
}

// The widgets both account screens have, under the root's panel.
BuiltScreen Common(const ScreenStyle& style)
{
    BuiltScreen screen;
    screen.root = NewCanvas("Canvas", ReravUveruv::RenderMode::ScreenSpaceOverlay);
    Ref<GameObject> panel = NewPanel("Panel", screen.root);
    AddCanvasGroup(panel);
    const Ref<GameObject> details = NewPanel("SocialDetails", panel);
    screen.named = {
        {"Panel", panel},
        {"Email", NewInputField("Email", panel, "E-mail", style)},
        {"Password", NewInputField("Password", panel, "Password", style)},
        {"Submit", NewButton("Submit", panel, "OK", kAction, style)},
        {"Close", NewButton("Close", panel, "X", kQuiet, style)},
        {"Version", NewLabel("Version", panel, "", style)},
        {"SocialDetails", details},
        {"SocialName", NewLabel("SocialName", details, "", style)},
        {"EventSystem", NewEventSystem()},
    };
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
    BuiltScreen screen = Common(style);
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

BuiltScreen BuildUpdateAccountScreen(const ScreenStyle& style)
{
    BuiltScreen screen = Common(style);
    const Ref<GameObject> panel = screen.Find("Panel");
    screen.named["SocialSignup"] = NewButton("SocialSignup", panel, "Social", kAction, style);
    screen.named["Back"] = NewButton("Back", panel, "Back", kQuiet, style);
    Column(screen, {"Email", "Password", "Submit", "SocialSignup", "SocialDetails", "Back", "Version"});
    Place(screen.Find("Close"), Vector2(1, 1), Vector2(-14, -14), Vector2(24, 24));

    const Ref<UpdateAccountPanel> component = screen.root->AddComponent<UpdateAccountPanel>();
    WireCommon(screen, component);
    component->socialSignupButton = Get<ReravUveruv::UI::Button>(screen, "SocialSignup");
    component->backButton = Get<ReravUveruv::UI::Button>(screen, "Back");
    return screen;
}
} // namespace Game::Screens
