#pragma once
// CharacterPanel: the captain profile. It shows the captain's name and level, renames the captain,
// chooses a crew member as avatar (the panel is its avatar list's source), lists the level unlocks
// and leads to account switching or registration. Closing with an unsaved name or avatar asks first.

#include "game/core/net/NetMsg.h"
#include "game/core/account/panels/CrewAvatarDisplay.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/ui/framework/UIPanel.h"

#include "Runtime/ScriptApi/Canvas.h"

namespace ReravUveruv::UI
{
class Button;
class InputField;
}
namespace Game::Text
{
class LumitextUI;
}

namespace Game
{
class AbstractVirtualList;
class WebSprite;

class CharacterPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(CharacterPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 6;
    using Button = ReravUveruv::UI::Button;
    using Label = Text::LumitextUI;
    using Group = ReravUveruv::CanvasGroup;

    ScriptRuntime::Ref<Button> closeButton, avatarSaveButton, nameSaveButton, editNameButton, switchAccountButton,
        createAccountButton, profileTabButton, unlocksTabButton;
    ScriptRuntime::Ref<ReravUveruv::GameObject> profileTab, unlocksTab;
    ScriptRuntime::Ref<Label> profileTabLabel, levelText, accountText, avatarLevelText, nameText;
    ScriptRuntime::Ref<AbstractVirtualList> levelUnlocksList, avatarList;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<Group>>> avatarPickerViews; // two, shown by ShowAvatars
    ScriptRuntime::Ref<Group> extraGroup; // optional
    ScriptRuntime::Ref<ReravUveruv::Behaviour> nameErrorMarker;
    ScriptRuntime::Ref<ReravUveruv::UI::InputField> nameInput;
    ScriptRuntime::Ref<Group> nameDisplayGroup, nameEditGroup;
    ScriptRuntime::Ref<WebSprite> avatarImage;

    ScriptRuntime::Ref<CrewAvatar> selectedAvatar;
    std::vector<ScriptRuntime::Ref<CrewAvatar>> avatars;
    int32_t availableAvatarCount;
    bool unsavedName;
    bool editingName;

    void Awake() override;
    void Start();
    void OnEnter() override;
    void OnExit() override;

    // The avatar list's source.
    int32_t get_Count() const { return int32_t(avatars.size()); }
    void SetItem(ScriptRuntime::Ref<ReravUveruv::GameObject> cell, int32_t index);

    void ShowProfileTab();
    void ShowUnlocksTab();
    void PopulateAvatars();
    void SelectCrewAvatar(ScriptRuntime::Ref<CrewAvatar> avatar);
    void EditName();
    void OnNameChanged();
    void OnNameSubmit();
    void OnAvatarSubmit();
    void ShowAvatars();
    void OnClose();
    void CreateAccount();
    void SwitchAccount();
    // A chosen avatar differs from the captain's (or the captain has none).
    bool HasUnsavedAvatar() const;

private:
    void ResetNameUI();
    // Every listener wired on entering, so that leaving removes them all.
    std::vector<ScriptRuntime::Ref<Button>> m_Wired;
    void Wire(const ScriptRuntime::Ref<Button>& button, std::function<void()> action);
    bool m_Started = false;
};


void RegisterCharacterPanelClasses(ScriptRuntime::ImageBuilder& image);
}
