#include "game/features/fleets/FleetViewPanel.h"

#include "game/core/player/Account.h"
#include "game/core/protocol/FleetsProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/features/fleets/FleetEntryPanel.h"
#include "game/features/fleets/FleetHubParts.h"
#include "game/features/fleets/FleetListMembersPrefab.h"
#include "game/features/fleets/FleetMessages.h"
#include "game/features/fleets/SquadronPanels.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/util/Extensions.h"
#include "game/util/UIExtensions.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/InputField.h"
#include "ReravUveruv.UI/Toggle.h"

#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <charconv>
#include <cwctype>
#include <string>
#include <unordered_map>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace Panel = Protocol::FleetPanel;
namespace Hub = Protocol::FleetHub;
namespace Fleets = Protocol::Fleets;

using namespace FleetHubParts;

namespace
{
std::u16string LowerInvariant(std::u16string_view text)
{
    std::u16string lower(text);
    for (char16_t& unit : lower)
        if (unit < 0xD800 || unit > 0xDFFF)
            unit = char16_t(std::towlower(wint_t(unit)));
    return lower;
}

const char* const kStateTexts[3] = {Fleets::kRestricted, Fleets::kOpen, Fleets::kClosed};
const char* const kFleetTitles[3] = {Hub::kRestrictedNameKey, Hub::kOpenNameKey, Hub::kClosedNameKey};
const char* const kFleetDescriptions[3] = {Hub::kRestrictedDescriptionKey, Hub::kOpenDescriptionKey, Hub::kClosedDescriptionKey};
const char* const kSquadTitles[3] = {Panel::kSquadRestrictedNameKey, Panel::kSquadOpenNameKey, Panel::kSquadClosedNameKey};
const char* const kSquadDescriptions[3] = {Panel::kSquadRestrictedDescriptionKey, Panel::kSquadOpenDescriptionKey,
                                           Panel::kSquadClosedDescriptionKey};

String FieldText(const Ref<ReravUveruv::UI::InputField>& input) { return input && !input->get_text().IsNull() ? input->get_text() : String(""); }

void Enable(const Ref<ReravUveruv::UI::Button>& button, bool interactable)
{
    if (button)
        button->set_interactable(interactable);
}
void ShowButton(const Ref<ReravUveruv::UI::Button>& button, bool shown)
{
    if (button)
        button->get_gameObject()->SetActive(shown);
}
void ShowToggle(const Ref<ReravUveruv::UI::Toggle>& toggle, bool shown)
{
    if (toggle)
        toggle->get_gameObject()->SetActive(shown);
}
void SetToggle(const Ref<ReravUveruv::UI::Toggle>& toggle, bool on)
{
    if (toggle)
        toggle->set_isOn(on);
}

int64_t FleetId()
{
    const Ref<Account> account = Account::get_Instance();
    return account ? account->GetFleetId() : 0;
}
int64_t SquadId()
{
    const Ref<Account> account = Account::get_Instance();
    return account ? account->GetSquadId() : 0;
}

int32_t Next(int32_t index) { return index == 2 ? 0 : index + 1; }
int32_t Previous(int32_t index) { return index == 0 ? 2 : index - 1; }

// A whole signed 64-bit decimal number, nothing before or after it.
bool ParseId(const std::string& text, int64_t& id)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, id);
    return error == std::errc() && stop == end;
}
}

// [SECTION] Lookup tables
int32_t FleetViewPanel::EnrollmentIndex(const String& text)
{
    static const std::unordered_map<std::u16string, int32_t> s_States = {
        {LowerInvariant(String(Fleets::kRestricted).Units()), Fleets::kRestrictedState},
        {LowerInvariant(String(Fleets::kOpen).Units()), Fleets::kOpenState},
        {LowerInvariant(String(Fleets::kClosed).Units()), Fleets::kClosedState},
    };
    if (text.IsNull())
        return -1;
    const auto found = s_States.find(LowerInvariant(text.Units()));
    return found == s_States.end() ? -1 : found->second;
}

String FleetViewPanel::EnrollmentText(int32_t index)
{
    if (index < 0 || index > 2)
        return String();
    return String(LowerInvariant(String(kStateTexts[index]).Units()));
}

const char* FleetViewPanel::SquadTypeName(int32_t index)
{
    return index >= 0 && index <= 2 ? Panel::kSquadTypeNames[index] : Panel::kSquadTypeNames[int32_t(SquadType::open)];
}

// [SECTION] Start, Show, Hide
void FleetViewPanel::Start()
{
    activateSquads(FleetPanel::SquadronsEnabled());
    Wire(disbandButton, this, [](FleetViewPanel& view) { view.ConfirmDisbandFleet(); });
    Wire(inviteButton, this, [](FleetViewPanel& view) { view.InviteMembers(); });
    Wire(leaveButton, this, [](FleetViewPanel& view) { view.ConfirmLeaveFleet(); });
    Wire(createSquadronButton, this, [](FleetViewPanel& view) { view.ShowCreateSquadron(); });
    Wire(squadronViewButton, this, [](FleetViewPanel& view) {
        if (view.squadronViewPanel)
            view.squadronViewPanel->CheckSquadStatus();
    });
    Wire(motdEditButton, this, [](FleetViewPanel& view) { SetActive(view.motdEditor, true); });
    Wire(motdCancelButton, this, [](FleetViewPanel& view) { SetActive(view.motdEditor, false); });
    Wire(motdSubmitButton, this, [](FleetViewPanel& view) { view.SubmitMessage(); });
    Wire(fleetOptionLeft, this, [](FleetViewPanel& view) { view.FleetOptionsLeft(); });
    Wire(fleetOptionRight, this, [](FleetViewPanel& view) { view.FleetOptionsRight(); });
    Wire(fleetApplyButton, this, [](FleetViewPanel& view) { view.SetFleetEnrollment(); });
    Wire(squadOptionLeft, this, [](FleetViewPanel& view) { view.SquadOptionsLeft(); });
    Wire(squadOptionRight, this, [](FleetViewPanel& view) { view.SquadOptionsRight(); });
    Wire(squadApplyButton, this, [](FleetViewPanel& view) { view.SetSquadEnrollment(); });
}

void FleetViewPanel::activateSquads(bool on)
{
    SetActive(squadronObjectA, on);
    SetActive(squadronObjectB, on);
    ShowToggle(squadronAdminToggle, on);
    if (squadronViewPanel)
        squadronViewPanel->get_gameObject()->SetActive(on);
    if (squadronCreatePanel)
        squadronCreatePanel->get_gameObject()->SetActive(on);
}

void FleetViewPanel::Show()
{
    SetToggle(membersTab, true);
    if (const Ref<FleetPanel> panel = fleetPanel.Lock())
    {
        const Ref<Account> account = Account::get_Instance();
        panel->SetHeader(account && account->fleet ? account->fleet->name : String(""));
    }
    UIExtensions::SetVisible(group, true);
    UIExtensions::SetVisible(inviteResultGroup, false);
    SetActive(inviteOverlay, false);
    SetActive(motdEditor, false);
    SetActive(membersSection, true);
    GetMembers();
    GetDetails();
    Enable(fleetApplyButton, false);
    Enable(squadApplyButton, false);
    UpdatePanelStatus();
}

void FleetViewPanel::Hide() { UIExtensions::SetVisible(group, false); }

void FleetViewPanel::UpdatePanelStatus()
{
    const Ref<Account> account = Account::get_Instance();
    const bool leader = account && account->IsFleetLeader();
    const bool squadLeader = account && account->IsSquadLeader();
    ShowToggle(squadronAdminToggle, leader && squadLeader);
    SetToggle(squadronAdminToggle, squadLeader && !leader);
    SetActive(squadronAdminSection, squadLeader);
    ShowButton(motdEditButton, leader);
    ShowButton(leaveButton, !leader);
    ShowToggle(fleetAdminToggle, leader && squadLeader);
    SetToggle(fleetAdminToggle, leader);
    SetActive(fleetAdminSection, leader);
    SetActive(adminArea, leader || squadLeader);
}

// [SECTION] Members and details
void FleetViewPanel::GetMembers()
{
    TransformExtensions::ClearChildren(memberListParent);
    FleetMessages::GetFleetMembersWithRank(
        FleetId(), Protocol::FleetRequest::kMembersStart, Protocol::FleetRequest::kMembersCount,
        Callback(this, [](FleetViewPanel& view, const Ref<NetMsgResponse>& response) { view.ShowMembers(response); }),
        StandardError());
}

void FleetViewPanel::ShowMembers(const Ref<NetMsgResponse>& response)
{
    const Ref<GetFleetMembersResponse> reply = ScriptRuntime::New<GetFleetMembersResponse>();
    if (response)
        response->DeserializeInto(reply.Get());
    const FleetMemberList members = reply->fleet ? reply->fleet->members : nullptr;
    const int32_t count = members ? members->Count() : 0;
    for (int32_t i = 0; i < count && memberRowTemplate && memberListParent; ++i)
    {
        const Ref<FleetListMembersPrefab> row = ReravUveruv::Object::Instantiate<FleetListMembersPrefab>(memberRowTemplate);
        if (!row)
            continue;
        row->get_gameObject()->SetActive(true);
        row->Set((*members)[i]);
        row->view = WeakRef<FleetViewPanel>(this);
        row->get_transform()->SetParent(memberListParent, false);
        TransformExtensions::Reset(row->get_transform());
    }
    SetText(memberCountText, String(Utf8(Localized(Panel::kFleetLabelKey)) + Panel::kCountSeparator + std::to_string(count) +
                                    Panel::kLimitSeparator + std::to_string(BasicFleetInfo::GetMaxFleetSize())));
}

void FleetViewPanel::GetDetails()
{
    const int64_t squadId = SquadId();
    if (squadId > 0)
    {
        FleetMessages::GetFleetAndSquadDetails(FleetId(), squadId, Callback(this, [](FleetViewPanel& view, const Ref<NetMsgResponse>& response) {
                                                   const Ref<GetFleetAndSquadResponse> reply = ScriptRuntime::New<GetFleetAndSquadResponse>();
                                                   if (response)
                                                       response->DeserializeInto(reply.Get());
                                                   if (reply->fleet)
                                                       view.ShowDetails(reply->fleet);
                                                   if (reply->squad)
                                                       view.SetSquadEnrollmentState(reply->squad->enrollment);
                                               }),
                                               StandardError());
        return;
    }
    FleetMessages::GetFleetDetails(FleetId(), Callback(this, [](FleetViewPanel& view, const Ref<NetMsgResponse>& response) {
                                       const Ref<FleetDetails> fleet = ScriptRuntime::New<FleetDetails>();
                                       if (response)
                                           response->DeserializeInto(Protocol::AccountMember::kFleet, fleet.Get());
                                       view.ShowDetails(fleet);
                                   }),
                                   StandardError());
}

void FleetViewPanel::ShowDetails(const Ref<FleetDetails>& fleet)
{
    if (!fleet->motd.IsNull())
        SetText(motdText, fleet->motd);
    SetEnrollmentState(fleet->enrollment);
}

// [SECTION] Enrollment
void FleetViewPanel::SetEnrollmentState(const String& text)
{
    const int32_t index = EnrollmentIndex(text);
    if (index >= 0)
        fleetEnrollmentIndex = index;
    SetFleetOptions();
}

void FleetViewPanel::SetSquadEnrollmentState(const String& text)
{
    const int32_t index = EnrollmentIndex(text);
    if (index >= 0)
        squadEnrollmentIndex = index;
    SetSquadOptions();
}

void FleetViewPanel::SetFleetOptions()
{
    if (fleetEnrollmentIndex < 0 || fleetEnrollmentIndex > 2)
        return;
    selectedEnrollmentText = EnrollmentText(fleetEnrollmentIndex);
    SetText(fleetOptionTitle, Localized(kFleetTitles[fleetEnrollmentIndex]));
    SetText(fleetOptionDescription, Localized(kFleetDescriptions[fleetEnrollmentIndex]));
}

void FleetViewPanel::SetSquadOptions()
{
    if (squadEnrollmentIndex < 0 || squadEnrollmentIndex > 2)
        return;
    SetText(squadOptionTitle, Localized(kSquadTitles[squadEnrollmentIndex]));
    SetText(squadOptionDescription, Localized(kSquadDescriptions[squadEnrollmentIndex]));
}

void FleetViewPanel::FleetOptionsLeft()
{
    Enable(fleetApplyButton, true);
    fleetEnrollmentIndex = Previous(fleetEnrollmentIndex);
    SetFleetOptions();
}

void FleetViewPanel::FleetOptionsRight()
{
    Enable(fleetApplyButton, true);
    fleetEnrollmentIndex = Next(fleetEnrollmentIndex);
    SetFleetOptions();
}

void FleetViewPanel::SquadOptionsLeft()
{
    Enable(squadApplyButton, true);
    squadEnrollmentIndex = Previous(squadEnrollmentIndex);
    SetSquadOptions();
}

void FleetViewPanel::SquadOptionsRight()
{
    Enable(squadApplyButton, true);
    squadEnrollmentIndex = Next(squadEnrollmentIndex);
    SetSquadOptions();
}

void FleetViewPanel::SetFleetEnrollment()
{
    LockUI(true);
    FleetMessages::ChangeEnrollmentState(FleetId(), selectedEnrollmentText.IsNull() ? String("") : selectedEnrollmentText,
                                         Callback(this,
                                                  [](FleetViewPanel& view, const Ref<NetMsgResponse>&) {
                                                      LockUI(false);
                                                      Enable(view.fleetApplyButton, false);
                                                  }),
                                         StandardError());
}

void FleetViewPanel::SetSquadEnrollment()
{
    LockUI(true);
    FleetMessages::ChangeEnrollmentState(SquadId(), String(SquadTypeName(squadEnrollmentIndex)),
                                         Callback(this,
                                                  [](FleetViewPanel& view, const Ref<NetMsgResponse>&) {
                                                      LockUI(false);
                                                      Enable(view.squadApplyButton, false);
                                                  }),
                                         StandardError());
}

// [SECTION] Inviting
void FleetViewPanel::InviteMembers()
{
    SetActive(inviteOverlay, true);
    UIExtensions::SetVisible(inviteResultGroup, false);
    ClearListeners(inviteConfirmButton);
    ClearListeners(inviteCloseButton);
    Wire(inviteConfirmButton, this, [](FleetViewPanel& view) { view.AddMemberConfirm(); });
    Wire(inviteCloseButton, this, [](FleetViewPanel& view) { view.CloseInvite(); });
}

void FleetViewPanel::CloseInvite()
{
    SetActive(inviteOverlay, false);
    ClearListeners(inviteConfirmButton);
    ClearListeners(inviteCloseButton);
}

void FleetViewPanel::ShowInviteResult(const char* key, bool refused)
{
    if (!inviteResultText)
        return;
    const float* rgb = refused ? Hub::kRed : Hub::kGreen;
    inviteResultText->set_color(ReravUveruv::Color(rgb[0], rgb[1], rgb[2]));
    inviteResultText->set_text(Localized(key));
}

void FleetViewPanel::AddMemberConfirm()
{
    const std::string text = Utf8(FieldText(inviteInput));
    if (text.empty())
        return;
    const CallbackDelegate sent = Callback(this, [](FleetViewPanel& view, const Ref<NetMsgResponse>&) {
        view.ShowInviteResult(Panel::kInviteSentKey, false);
    });
    const CallbackDelegate refused = Callback(this, [](FleetViewPanel& view, const Ref<NetMsgResponse>& response) {
        const std::string body = response && response->www ? Utf8(response->www->get_text()) : std::string();
        const int32_t code = FleetError::FromBody(body)->code;
        view.ShowInviteResult(code == Hub::kInviteRefusedFull     ? Panel::kInviteRefused210Key
                              : code == Hub::kInviteRefusedMember ? Panel::kInviteRefused205Key
                                                                  : Panel::kInviteRefusedKey,
                              true);
    });
    int64_t id = 0;
    if (text.find(Hub::kEmailMarker) != std::string::npos)
        FleetMessages::InviteByEmail(FleetId(), String(text), sent, refused);
    else if (ParseId(text, id))
        FleetMessages::InviteByDbid(FleetId(), id, sent, refused);
    else
        ShowInviteResult(Panel::kInviteInvalidKey, true);
    UIExtensions::SetVisible(inviteResultGroup, true);
}

// [SECTION] Message of the day
void FleetViewPanel::SubmitMessage()
{
    const String message = FieldText(motdInput);
    FleetMessages::SetMotd(FleetId(), message, Callback(this, [message](FleetViewPanel& view, const Ref<NetMsgResponse>&) {
                               SetText(view.motdText, message);
                               SetActive(view.motdEditor, false);
                           }),
                           StandardError());
}

// [SECTION] Leaving and disbanding
void FleetViewPanel::ConfirmLeaveFleet()
{
    const WeakRef<FleetViewPanel> weak(this);
    ConfirmationPopupPanel::Build()
        ->TTitle(String(Panel::kLeaveTitleKey))
        ->TMessage(String(Panel::kLeaveMessageKey))
        ->UseBigConfirm(false)
        ->OnConfirm(Action::From([weak] {
            if (const Ref<FleetViewPanel> live = weak.Lock())
                live->LeaveFleet();
        }))
        ->Show();
}

void FleetViewPanel::LeaveFleet()
{
    const Ref<Account> account = Account::get_Instance();
    FleetMessages::KickOrLeave(FleetId(), account ? account->playerId : -1,
                               Callback(this, [](FleetViewPanel& view, const Ref<NetMsgResponse>&) { view.ReturnToJoinView(); }),
                               StandardError());
}

void FleetViewPanel::ConfirmDisbandFleet()
{
    const WeakRef<FleetViewPanel> weak(this);
    ConfirmationPopupPanel::Build()
        ->TTitle(String(Panel::kDisbandTitleKey))
        ->TMessage(String(Panel::kDisbandMessageKey))
        ->UseBigConfirm(false)
        ->OnConfirm(Action::From([weak] {
            if (const Ref<FleetViewPanel> live = weak.Lock())
                live->ConfirmDisbandFleetSquad();
        }))
        ->Show();
}

void FleetViewPanel::ConfirmDisbandFleetSquad()
{
    if (!FleetPanel::SquadronsEnabled())
    {
        DisbandFleet();
        return;
    }
    const WeakRef<FleetViewPanel> weak(this);
    ConfirmationPopupPanel::Build()
        ->TTitle(String(Panel::kDisbandTitleKey))
        ->TMessage(String(Panel::kDisbandSquadronsKey))
        ->UseBigConfirm(false)
        ->OnConfirm(Action::From([weak] {
            if (const Ref<FleetViewPanel> live = weak.Lock())
                live->DisbandFleet();
        }))
        ->Show();
}

void FleetViewPanel::DisbandFleet()
{
    FleetMessages::DisbandFleet(FleetId(), Callback(this, [](FleetViewPanel& view, const Ref<NetMsgResponse>&) { view.ReturnToJoinView(); }),
                                StandardError());
}

void FleetViewPanel::ReturnToJoinView()
{
    if (squadronViewPanel)
        squadronViewPanel->ResetMemberCount();
    if (const Ref<FleetPanel> panel = fleetPanel.Lock())
        panel->SelectJoinTab();
}

void FleetViewPanel::ShowCreateSquadron()
{
    if (squadronCreatePanel)
        squadronCreatePanel->Show();
    Hide();
}

void RegisterFleetViewPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<FleetViewPanel>("", "FleetViewPanel")
        .Field("memberListParent", &FleetViewPanel::memberListParent)
        .Field("memberRowTemplate", &FleetViewPanel::memberRowTemplate)
        .Field("group", &FleetViewPanel::group)
        .Field("memberCountText", &FleetViewPanel::memberCountText)
        .Field("membersSection", &FleetViewPanel::membersSection)
        .Field("membersTab", &FleetViewPanel::membersTab)
        .Field("squadronObjectA", &FleetViewPanel::squadronObjectA)
        .Field("squadronObjectB", &FleetViewPanel::squadronObjectB)
        .Field("fleetAdminSection", &FleetViewPanel::fleetAdminSection)
        .Field("squadronAdminSection", &FleetViewPanel::squadronAdminSection)
        .Field("motdEditButton", &FleetViewPanel::motdEditButton)
        .Field("motdSubmitButton", &FleetViewPanel::motdSubmitButton)
        .Field("motdCancelButton", &FleetViewPanel::motdCancelButton)
        .Field("fleetOptionTitle", &FleetViewPanel::fleetOptionTitle)
        .Field("fleetOptionDescription", &FleetViewPanel::fleetOptionDescription)
        .Field("fleetOptionLeft", &FleetViewPanel::fleetOptionLeft)
        .Field("fleetOptionRight", &FleetViewPanel::fleetOptionRight)
        .Field("fleetApplyButton", &FleetViewPanel::fleetApplyButton)
        .Field("squadOptionTitle", &FleetViewPanel::squadOptionTitle)
        .Field("squadOptionDescription", &FleetViewPanel::squadOptionDescription)
        .Field("squadOptionLeft", &FleetViewPanel::squadOptionLeft)
        .Field("squadOptionRight", &FleetViewPanel::squadOptionRight)
        .Field("squadApplyButton", &FleetViewPanel::squadApplyButton)
        .Field("inviteConfirmButton", &FleetViewPanel::inviteConfirmButton)
        .Field("inviteCloseButton", &FleetViewPanel::inviteCloseButton)
        .Field("inviteResultGroup", &FleetViewPanel::inviteResultGroup)
        .Field("leaveButton", &FleetViewPanel::leaveButton)
        .Field("disbandButton", &FleetViewPanel::disbandButton)
        .Field("inviteButton", &FleetViewPanel::inviteButton)
        .Field("createSquadronButton", &FleetViewPanel::createSquadronButton)
        .Field("squadronViewButton", &FleetViewPanel::squadronViewButton)
        .Field("closeButton", &FleetViewPanel::closeButton)
        .Field("inviteMembersText", &FleetViewPanel::inviteMembersText)
        .Field("squadronCreatePanel", &FleetViewPanel::squadronCreatePanel)
        .Field("squadronViewPanel", &FleetViewPanel::squadronViewPanel)
        .Field("adminArea", &FleetViewPanel::adminArea)
        .Field("fleetAdminToggle", &FleetViewPanel::fleetAdminToggle)
        .Field("squadronAdminToggle", &FleetViewPanel::squadronAdminToggle)
        .Field("motdText", &FleetViewPanel::motdText)
        .Field("motdEditor", &FleetViewPanel::motdEditor)
        .Field("motdInput", &FleetViewPanel::motdInput)
        .Field("inviteOverlay", &FleetViewPanel::inviteOverlay)
        .Field("inviteInput", &FleetViewPanel::inviteInput)
        .Field("inviteResultText", &FleetViewPanel::inviteResultText)
        .Field("fleetEnrollmentIndex", &FleetViewPanel::fleetEnrollmentIndex)
        .Field("squadEnrollmentIndex", &FleetViewPanel::squadEnrollmentIndex)
        .Field("selectedEnrollmentText", &FleetViewPanel::selectedEnrollmentText)
        .Method<&FleetViewPanel::Start>("Start");
}
}
