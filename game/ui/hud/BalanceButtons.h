#pragma once
// The top bar's balance buttons (energy and one ticket currency: balance against maximum, coloured
// by whether it is below, the exchange on a press) and the level lock of a feature-gated control.

#include "game/core/player/Character.h"
#include "game/features/store/StoreTypes.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Color.h"

namespace Game::Text
{
class LumitextUI;
}

namespace Game
{
// What both balance buttons share: the texts, the colours and the refresh over cached values.
class BalanceButton : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(BalanceButton, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<Text::LumitextUI> maxText;
    ScriptRuntime::Ref<Text::LumitextUI> balanceText;
    ScriptRuntime::String maxPrefix; // the scene's fixed text before the maximum
    ReravUveruv::Color fullColor{1, 1, 1, 1};
    ReravUveruv::Color belowMaxColor{1, 0, 0, 1};
    int32_t lastBalance = 0;
    int32_t lastMax = 0;

protected:
    // Texts are written only when the shown value changes; the colour only with the balance.
    void Show(int32_t balance, int32_t max);
};

class EnergyBalanceButton final : public BalanceButton
{
    KORVO_SCRIPT_CLASS(EnergyBalanceButton, BalanceButton)
public:
    ScriptRuntime::Ref<Character> captain;

    void OnEnable();
    void OnDisable();
    void UpdateEnergyUI();
    void OnClick();
    ScriptRuntime::IEnumeratorRef UpdateEnergyUIEverySecond();

private:
    ScriptRuntime::Ref<ReravUveruv::Coroutine> m_Every;
};

class TicketBalanceButton final : public BalanceButton
{
    KORVO_SCRIPT_CLASS(TicketBalanceButton, BalanceButton)
public:
    int32_t currency = int32_t(Currency::CadetTickets);
    ScriptRuntime::Ref<Character::Tickets> tickets;

    void OnEnable();
    void OnDisable();
    void UpdateUI();
    void OnClick();
};

class FeatureUnlockDisplay final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FeatureUnlockDisplay, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<Text::LumitextUI> lockText;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> lockGroup;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> controlGroup;
    ScriptRuntime::String featureKey;

    void SetFeatureUnlock(ScriptRuntime::String key);
    void Refresh();
    void Start();
    void OnDestroy();
    void OnLevelChanged() { Refresh(); }

private:
    ScriptRuntime::Ref<Character> m_Captain; // the one subscribed to
};

// The gate of a feature-gated control: true when the captain's level reaches the feature's unlock
// level (0 for a key the server configuration does not list); below it, the locked-feature error
// with the feature's message formatted with that level, and false.
bool PassFeatureGate(const ScriptRuntime::String& featureKey, const ScriptRuntime::String& messageKey);

void RegisterBalanceButtonClasses(ScriptRuntime::ImageBuilder& image);
}
