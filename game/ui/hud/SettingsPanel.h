#pragma once
// The settings screen (layer 9): the master volume, the five offered languages (a choice is
// confirmed, sent to the server and applied by a restart), the account actions, the credits, the
// mini-game, the build revision and the player id.

#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"
#include "Runtime/ScriptApi/KorvoEvent.h"

#include <string>

namespace ReravUveruv::UI
{
class Slider;
class Toggle;
}

namespace Game::Text
{
class LumitextUI;
}

namespace Game
{
// The scene's list of language toggles; no fields or behaviour of its own.
class LanguageToggles final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(LanguageToggles, ScriptingObject)
};

class SettingsPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(SettingsPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 9;
    static constexpr size_t kLanguageCount = 5;

    ScriptRuntime::Ref<ReravUveruv::UI::Slider> volumeSlider;
    ScriptRuntime::Ref<Text::LumitextUI> volumeLabel;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> creditsButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> quorvanButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> miniGameButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> switchAccountButton;
    ScriptRuntime::Ref<Text::LumitextUI> signedInLabel;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> createAccountButton;
    ScriptRuntime::Ref<ReravUveruv::Component> createAccountHint;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> revealGroup;
    ScriptRuntime::Ref<Text::LumitextUI> versionLabel;
    ScriptRuntime::Ref<Text::LumitextUI> playerIdLabel;
    // One per offered language in their order; missing entries and any beyond the fifth are unused.
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ReravUveruv::UI::Toggle>>> languageToggles;
    ScriptRuntime::String currentCode;
    bool suppressToggle = false;

    int32_t get_Layer() override { return kLayer; }
    void Start();
    void OnEnter() override;
    void OnExit() override;
    void SetToggleLanguage();
    void ToggleLanguage(ScriptRuntime::String code);
    void ShowCredits();
    void CreateAccount();
    void SwitchAccount();
    void OpenQuorvan() { CreateAccount(); }

    // The volume as the label shows it: ceiling(value x 100); a value that is not finite shows 0.
    static int32_t VolumePercent(float value);
    // The display-name key of an offered language code; null for any other.
    static const char* LanguageNameKey(const std::string& code);

private:
    void OnVolumeChanged(float value);
    void ShowVolume(float value);
    void ShowSignedIn(ScriptRuntime::String name);
    ScriptRuntime::Ref<ReravUveruv::UI::Toggle> LanguageToggle(size_t index) const;

    // The account button listener OnEnter added, removed again by OnExit.
    ScriptRuntime::Ref<ReravUveruv::UI::Button> m_AccountButton;
    ReravUveruv::KorvoAction<> m_AccountAction;
    uint32_t m_Entries = 0; // a social profile answer for an earlier entry is dropped
};

void RegisterSettingsPanelClasses(ScriptRuntime::ImageBuilder& image);
}
