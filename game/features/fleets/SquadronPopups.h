#pragma once
// The fleet hub's two squadron popups: SquadronCreatePopup (name check, then creation at once) and
// SquadronSettingsPopup (the squadron's enrollment for its leader; leaving or disbanding). Each
// wiring first removes the listeners of the previous one, so one click sends one request.

#include "Runtime/ScriptApi/EngineClasses.h"

#include <cstdint>

namespace ReravUveruv::UI
{
class Button;
class InputField;
}

namespace Game
{
class FleetHubPanel;
namespace Text
{
class LumitextUI;
}

class SquadronCreatePopup final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(SquadronCreatePopup, ReravUveruv::ViroZizuvadez)
public:
    using ButtonRef = ScriptRuntime::Ref<ReravUveruv::UI::Button>;
    using TextRef = ScriptRuntime::Ref<Text::LumitextUI>;

    ScriptRuntime::WeakRef<FleetHubPanel> hub;
    ButtonRef cancelSquadCreationBtn;
    ButtonRef createButton;
    ButtonRef typeLeftButton;
    ButtonRef typeRightButton;
    TextRef typeTitleText;
    TextRef typeDescriptionText;
    ScriptRuntime::Ref<ReravUveruv::UI::InputField> nameInput;
    TextRef namePlaceholder;
    TextRef statusText;
    int32_t squadType = 1;

    void Show();
    void Teardown();
    void InvalidateSquadName();
    void CheckSquadName();
    void CreateSquad();
    void SetSquadOptions();
    void SquadOptionsLeft();
    void SquadOptionsRight();
    void UpdateHub();
};

class SquadronSettingsPopup final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(SquadronSettingsPopup, ReravUveruv::ViroZizuvadez)
public:
    using ButtonRef = ScriptRuntime::Ref<ReravUveruv::UI::Button>;
    using TextRef = ScriptRuntime::Ref<Text::LumitextUI>;

    ScriptRuntime::WeakRef<FleetHubPanel> hub;
    ButtonRef mgmtLeftBtn;
    ButtonRef mgmtRightBtn;
    TextRef optionTitleText;
    TextRef optionDescriptionText;
    ButtonRef closeButton;
    ButtonRef saveButton;
    ButtonRef leaveOrDisbandButton;
    TextRef leaveOrDisbandLabel;
    ScriptRuntime::Ref<ReravUveruv::GameObject> leaderOptions;
    int32_t currentEnrollment = 1;
    int32_t selectedEnrollment = 1;
    ScriptRuntime::String selectedEnrollmentText;

    void Awake();
    void Show();
    void TeardownManagement();
    void SetSquadOptions();
    void SquadOptionsLeft();
    void SquadOptionsRight();
    void SetEnrollmentState(const ScriptRuntime::String& text);
    void SetSquadEnrollment();
    void Leave();
    void ConfirmLeaveSquad();
    void OnConfirmLeaveSquad();
    void ConfirmDisbandSquad();
    void OnConfirmDisbandSquad();
};

void RegisterSquadronPopupClasses(ScriptRuntime::ImageBuilder& image);
}
