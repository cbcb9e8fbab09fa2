#pragma once
// The currency strip along the top of the HUD and of the full-screen feature panels (credits,
// merits, the premium currency, honor, the energy and ticket balances and the ways to more), and
// the small animated top menu with its panel (layer 3).

#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"

namespace Game::Text
{
class LumitextUI;
}

namespace Game
{
class EnergyBalanceButton;
class StimPackTimer;
class TicketBalanceButton;

class TopHudBar final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(TopHudBar, ReravUveruv::ViroZizuvadez)
public:
    using ButtonRef = ScriptRuntime::Ref<ReravUveruv::UI::Button>;

    ScriptRuntime::Ref<Text::LumitextUI> creditsText;
    ScriptRuntime::Ref<Text::LumitextUI> meritsText;
    ScriptRuntime::Ref<Text::LumitextUI> premiumText;
    ScriptRuntime::Ref<Text::LumitextUI> honorText;
    ScriptRuntime::Ref<StimPackTimer> stimPackTimer;
    ButtonRef exchangeButton;
    ButtonRef dailyActivitiesButton;
    ButtonRef currencyStoreButton;
    ButtonRef infoButton;
    ButtonRef honorStoreButton;
    ScriptRuntime::Ref<EnergyBalanceButton> energyButton;
    ScriptRuntime::Ref<TicketBalanceButton> ticketsButton;
    ScriptRuntime::Ref<TicketBalanceButton> secondTicketsButton;
    bool showCharPanel = true;
    bool showExchangeButton = true;
    bool showDailyActivitiesButton = true;
    bool showCurrencyStoreButton = true;
    bool showEnergy = false;
    bool showTickets = false;
    bool showSecondTickets = false;
    bool showStimPack = false;
    bool showHonorStore = false;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> secondaryGroup;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> mainGroup;
    ScriptRuntime::Ref<ReravUveruv::Component> charPanelWidget;

    void Open(bool hideSecondary);
    void Close();
    void Cleanup();
    void UpdateVisibility();
    void UpdateMoney();
    void OnVipLevelChange();

    // The button actions every bar shares.
    static void OnExchange();
    static void OnHonorStore();
    static void OnDailyActivities();
    static void OnCurrencyStore();
    static void OnInfo();
};

class TopMenu final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(TopMenu, ReravUveruv::ViroZizuvadez)
public:
    // The animator of the game object, kept when the menu wakes.
    ScriptRuntime::Ref<ReravUveruv::Animator> animator;

    void Awake();
    void OpenMenu();
    void CloseMenu();

private:
    void Trigger(const char* name);
};

class TopMenuPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(TopMenuPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 3;
    int32_t get_Layer() override { return kLayer; }
};

// Sets the animator's trigger; nothing when the animator is none or gone with its component.
void FireTrigger(const ScriptRuntime::Ref<ReravUveruv::Animator>& animator, const char* name);

void RegisterTopHudBarClasses(ScriptRuntime::ImageBuilder& image);
}
