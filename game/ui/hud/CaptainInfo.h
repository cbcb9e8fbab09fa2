#pragma once
// The captain's widget on the HUD (name, level, experience bar, VIP level and avatar, kept current
// through the account's and the captain's change events; the VIP button and the level-gated
// character screen) and the mini chat's fold in and out.

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Slider.h"

#include "Runtime/ScriptApi/EngineClasses.h"

namespace Game
{
namespace Text
{
class LumitextUI;
}
class Character;
class CrewAvatarDisplay;

class PlayerInfoContainer final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(PlayerInfoContainer, ReravUveruv::ViroZizuvadez)
public:
    // The character button, the VIP button and the VIP text are optional.
    ScriptRuntime::Ref<ReravUveruv::UI::Button> characterButton;
    ScriptRuntime::Ref<Text::LumitextUI> nameText;
    ScriptRuntime::Ref<Text::LumitextUI> levelText;
    ScriptRuntime::Ref<ReravUveruv::UI::Slider> xpSlider;
    ScriptRuntime::Ref<CrewAvatarDisplay> avatarDisplay;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> vipButton;
    ScriptRuntime::Ref<Text::LumitextUI> vipText;

    void Start();
    void OnDestroy();

    void OnVipLevelChanged();
    void OnLevelChanged();
    void OnXpChanged();
    void OnDisplayNameChanged();
    void OnCrewAvatarChanged();

    // The character button's handler: the locked-feature error below the character screen's unlock
    // level, else the character panel.
    static void OpenCharacterScreen();

private:
    bool Alive();
    ScriptRuntime::Ref<Character> m_Captain; // the one subscribed to
};

class SocialHUD final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(SocialHUD, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::UI::Button> expandButton;
    bool miniChatOpen = false;
    ScriptRuntime::Ref<ReravUveruv::Animator> animator; // of its own game object, taken at Start

    void Start();
    void OnExpandClick();
    void OpenMiniChat();
    void CloseMiniChat();

private:
    ReravUveruv::KorvoAction<> m_ExpandClick; // the expand button's listener, made once
};

void RegisterCaptainInfoClasses(ScriptRuntime::ImageBuilder& image);
}
