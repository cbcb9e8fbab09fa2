#include "game/features/fleets/SquadronPopups.h"

#include "game/core/player/Account.h"
#include "game/core/protocol/FleetModulesProtocol.h"
#include "game/core/protocol/FleetsProtocol.h"
#include "game/features/fleets/FleetHubPanel.h"
#include "game/features/fleets/FleetHubParts.h"
#include "game/features/fleets/FleetMemberActivityModule.h"
#include "game/features/fleets/FleetMessages.h"
#include "game/features/fleets/FleetModuleParts.h"
#include "game/features/fleets/FleetSquadModule.h"
#include "game/text/canvas/LumitextUI.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/InputField.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace Fleets = Protocol::Fleets;
namespace Squads = Protocol::FleetSquads;

using namespace FleetHubParts;
using namespace FleetModuleParts;

namespace SquadronPopupHelpers
{
void SetInteractable(const Ref<ReravUveruv::UI::Button>& button, bool on)
{
    if (button)
        button->set_interactable(on);
}

void ShowPopup(ReravUveruv::ViroZizuvadez& popup, bool shown) { popup.get_gameObject()->SetActive(shown); }

// The hub's member activity list, read again after the player left or disbanded his squadron.
void RefreshMemberActivity()
{
    if (const Ref<FleetMemberActivityModule> module = FleetHubPanel::RegisteredMemberActivity())
        module->GetMembers();
}

void OnLeftOrDisbanded() { RefreshMemberActivity(); }

// The success handlers, made once and kept until the runtime resets.
ScriptRuntime::Delegate<void()> s_Left, s_Disbanded;
[[maybe_unused]] const bool s_HandlersReset = (ScriptRuntime::RegisterResetHook("SquadronPopups", [] {
                                                  s_Left = {};
                                                  s_Disbanded = {};
                                              }),
                                              true);

const ScriptRuntime::Delegate<void()>& Held(ScriptRuntime::Delegate<void()>& handler)
{
    if (!handler)
        handler = ScriptRuntime::Delegate<void()>::From(&OnLeftOrDisbanded);
    return handler;
}
const ScriptRuntime::Delegate<void()>& LeftHandler() { return Held(s_Left); }
const ScriptRuntime::Delegate<void()>& DisbandedHandler() { return Held(s_Disbanded); }
}
namespace H = SquadronPopupHelpers;

// [SECTION] SquadronCreatePopup
void SquadronCreatePopup::Show()
{
    Teardown();
    WireLive(cancelSquadCreationBtn, this, [](SquadronCreatePopup& popup) { H::ShowPopup(popup, false); });
    WireLive(createButton, this, [](SquadronCreatePopup& popup) { popup.CheckSquadName(); });
    H::SetInteractable(createButton, true);
    if (nameInput && nameInput->get_onValueChanged())
    {
        const WeakRef<SquadronCreatePopup> weak(this);
        nameInput->get_onValueChanged()->AddListener(ReravUveruv::KorvoAction<String>::From([weak](String) {
            if (const Ref<SquadronCreatePopup> live = LiveOwner(weak))
                live->InvalidateSquadName();
        }));
    }
    SetText(statusText, String(""));
    WireLive(typeLeftButton, this, [](SquadronCreatePopup& popup) { popup.SquadOptionsLeft(); });
    WireLive(typeRightButton, this, [](SquadronCreatePopup& popup) { popup.SquadOptionsRight(); });
    SetSquadOptions();
    SetText(namePlaceholder, Localized(Squads::kNamePromptKey));
    H::ShowPopup(*this, true);
}

void SquadronCreatePopup::Teardown()
{
    for (const ButtonRef& button : {cancelSquadCreationBtn, createButton, typeLeftButton, typeRightButton})
        ClearListeners(button);
    if (nameInput && nameInput->get_onValueChanged())
        nameInput->get_onValueChanged()->RemoveAllListeners();
}

void SquadronCreatePopup::InvalidateSquadName() { SetText(statusText, String("")); }

void SquadronCreatePopup::CheckSquadName()
{
    const String name = nameInput ? nameInput->get_text() : String("");
    LockUI(true);
    FleetMessages::CheckName(name.IsNull() ? String("") : name, Unlocking(this, [](SquadronCreatePopup& popup, const Ref<NetMsgResponse>&) {
                                 H::SetInteractable(popup.createButton, true);
                                 SetText(popup.statusText, Localized(Squads::kNameAvailableKey));
                                 SetTextColor(popup.statusText, Squads::kGreen);
                                 popup.CreateSquad();
                             }),
                             Unlocking(this, [](SquadronCreatePopup& popup, const Ref<NetMsgResponse>&) {
                                 SetText(popup.statusText, Localized(Squads::kNameTakenKey));
                                 SetTextColor(popup.statusText, Squads::kRed);
                             }));
}

void SquadronCreatePopup::CreateSquad()
{
    const int64_t fleetId = FleetModuleParts::FleetId();
    // Without a fleet nothing is sent, so no lock is taken.
    if (fleetId <= 0)
        return;
    const String name = nameInput ? nameInput->get_text() : String("");
    const int32_t type = squadType >= 0 && squadType <= 2 ? squadType : 1;
    LockUI(true);
    FleetMessages::CreateSquad(fleetId, String(Upper(Utf8(name))), String(""), String(Squads::kSquadTypeNames[type]),
                               Unlocking(this,
                                         [](SquadronCreatePopup& popup, const Ref<NetMsgResponse>&) {
                                             H::ShowPopup(popup, false);
                                             popup.UpdateHub();
                                         }),
                               StandardError());
}

void SquadronCreatePopup::SetSquadOptions()
{
    if (squadType < 0 || squadType > 2)
        return;
    SetText(typeTitleText, Localized(kCreateTitles[squadType]));
    SetText(typeDescriptionText, Localized(kCreateDescriptions[squadType]));
}

void SquadronCreatePopup::SquadOptionsLeft()
{
    squadType = SquadronRules::CycleLeft(squadType);
    SetSquadOptions();
}

void SquadronCreatePopup::SquadOptionsRight()
{
    squadType = SquadronRules::CycleRight(squadType);
    SetSquadOptions();
}

void SquadronCreatePopup::UpdateHub()
{
    if (const Ref<FleetHubPanel> panel = LiveOwner(hub))
        panel->CheckFleetStatus();
}

// [SECTION] SquadronSettingsPopup
void SquadronSettingsPopup::Awake()
{
    if (selectedEnrollmentText.IsNull())
        selectedEnrollmentText = SquadronRules::LowerEnrollmentText(Fleets::kOpenState);
}

void SquadronSettingsPopup::Show()
{
    TeardownManagement();
    selectedEnrollment = currentEnrollment;
    WireLive(closeButton, this, [](SquadronSettingsPopup& popup) { popup.TeardownManagement(); });
    if (SquadronRules::MayManage())
    {
        SetSquadOptions();
        WireLive(saveButton, this, [](SquadronSettingsPopup& popup) { popup.SetSquadEnrollment(); });
        WireLive(mgmtLeftBtn, this, [](SquadronSettingsPopup& popup) { popup.SquadOptionsLeft(); });
        WireLive(mgmtRightBtn, this, [](SquadronSettingsPopup& popup) { popup.SquadOptionsRight(); });
        SetActive(leaderOptions, true);
        SetText(leaveOrDisbandLabel, Localized(Squads::kDisbandLabelKey));
    }
    else
    {
        SetActive(leaderOptions, false);
        SetText(leaveOrDisbandLabel, Localized(Squads::kLeaveLabelKey));
    }
    WireLive(leaveOrDisbandButton, this, [](SquadronSettingsPopup& popup) { popup.Leave(); });
    H::ShowPopup(*this, true);
}

void SquadronSettingsPopup::TeardownManagement()
{
    for (const ButtonRef& button : {closeButton, saveButton, mgmtLeftBtn, mgmtRightBtn, leaveOrDisbandButton})
        ClearListeners(button);
    H::ShowPopup(*this, false);
}

void SquadronSettingsPopup::SetSquadOptions()
{
    if (selectedEnrollment >= 0 && selectedEnrollment <= 2)
    {
        SetText(optionTitleText, Localized(kManageTitles[selectedEnrollment]));
        SetText(optionDescriptionText, Localized(kManageDescriptions[selectedEnrollment]));
        selectedEnrollmentText = SquadronRules::LowerEnrollmentText(selectedEnrollment);
    }
    H::SetInteractable(saveButton, selectedEnrollment != currentEnrollment);
}

void SquadronSettingsPopup::SquadOptionsLeft()
{
    selectedEnrollment = SquadronRules::CycleLeft(selectedEnrollment);
    SetSquadOptions();
}

void SquadronSettingsPopup::SquadOptionsRight()
{
    selectedEnrollment = SquadronRules::CycleRight(selectedEnrollment);
    SetSquadOptions();
}

void SquadronSettingsPopup::SetEnrollmentState(const String& text)
{
    const int32_t found = SquadronRules::LookupEnrollment(text);
    if (found >= 0)
        currentEnrollment = found;
    selectedEnrollment = currentEnrollment;
    SetSquadOptions();
}

void SquadronSettingsPopup::SetSquadEnrollment()
{
    LockUI(true);
    FleetMessages::ChangeEnrollmentState(FleetModuleParts::SquadId(), selectedEnrollmentText,
                                         Unlocking(this,
                                                   [](SquadronSettingsPopup& popup, const Ref<NetMsgResponse>&) {
                                                       H::SetInteractable(popup.saveButton, false);
                                                       popup.currentEnrollment = popup.selectedEnrollment;
                                                       const Ref<Account> account = Player();
                                                       if (account && account->squadron)
                                                           account->squadron->enrollment = popup.selectedEnrollmentText;
                                                   }),
                                         StandardError());
}

void SquadronSettingsPopup::Leave()
{
    if (SquadronRules::MayManage())
        ConfirmDisbandSquad();
    else
        ConfirmLeaveSquad();
}

void SquadronSettingsPopup::ConfirmLeaveSquad()
{
    SquadronRules::ConfirmLeave(LiveAction(this, [](SquadronSettingsPopup& popup) { popup.OnConfirmLeaveSquad(); }));
}

void SquadronSettingsPopup::OnConfirmLeaveSquad()
{
    TeardownManagement();
    SquadronRules::Leave(H::LeftHandler());
}

void SquadronSettingsPopup::ConfirmDisbandSquad()
{
    SquadronRules::ConfirmDisband(LiveAction(this, [](SquadronSettingsPopup& popup) { popup.OnConfirmDisbandSquad(); }));
}

void SquadronSettingsPopup::OnConfirmDisbandSquad()
{
    TeardownManagement();
    SquadronRules::Disband(H::DisbandedHandler());
}

void RegisterSquadronPopupClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<SquadronCreatePopup>("", "SquadronCreatePopup")
        .Field("cancelSquadCreationBtn", &SquadronCreatePopup::cancelSquadCreationBtn)
        .Field("createButton", &SquadronCreatePopup::createButton)
        .Field("typeLeftButton", &SquadronCreatePopup::typeLeftButton)
        .Field("typeRightButton", &SquadronCreatePopup::typeRightButton)
        .Field("typeTitleText", &SquadronCreatePopup::typeTitleText)
        .Field("typeDescriptionText", &SquadronCreatePopup::typeDescriptionText)
        .Field("nameInput", &SquadronCreatePopup::nameInput)
        .Field("namePlaceholder", &SquadronCreatePopup::namePlaceholder)
        .Field("statusText", &SquadronCreatePopup::statusText)
        .Field("squadType", &SquadronCreatePopup::squadType);
    image.Class<SquadronSettingsPopup>("", "SquadronSettingsPopup")
        .Field("mgmtLeftBtn", &SquadronSettingsPopup::mgmtLeftBtn)
        .Field("mgmtRightBtn", &SquadronSettingsPopup::mgmtRightBtn)
        .Field("optionTitleText", &SquadronSettingsPopup::optionTitleText)
        .Field("optionDescriptionText", &SquadronSettingsPopup::optionDescriptionText)
        .Field("closeButton", &SquadronSettingsPopup::closeButton)
        .Field("saveButton", &SquadronSettingsPopup::saveButton)
        .Field("leaveOrDisbandButton", &SquadronSettingsPopup::leaveOrDisbandButton)
        .Field("leaveOrDisbandLabel", &SquadronSettingsPopup::leaveOrDisbandLabel)
        .Field("leaderOptions", &SquadronSettingsPopup::leaderOptions)
        .Field("currentEnrollment", &SquadronSettingsPopup::currentEnrollment)
        .Field("selectedEnrollment", &SquadronSettingsPopup::selectedEnrollment)
        .Field("selectedEnrollmentText", &SquadronSettingsPopup::selectedEnrollmentText)
        .Method<&SquadronSettingsPopup::Awake>("Awake");
}
}
