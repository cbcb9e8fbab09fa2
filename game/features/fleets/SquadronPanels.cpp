#include "game/features/fleets/SquadronPanels.h"

#include "game/core/account/panels/CrewAvatarDisplay.h"
#include "game/core/config/PlayerEnvironment.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/FleetModulesProtocol.h"
#include "game/core/protocol/FleetsProtocol.h"
#include "game/core/startup/LoginMessages.h"
#include "game/features/fleets/FleetHubParts.h"
#include "game/features/fleets/FleetMessages.h"
#include "game/features/fleets/FleetModuleParts.h"
#include "game/features/fleets/FleetSquadModule.h"
#include "game/features/fleets/FleetViewPanel.h"
#include "game/features/social/Social.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/Extensions.h"
#include "game/util/UIExtensions.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/InputField.h"

#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <string>
#include <unordered_map>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace Fleets = Protocol::Fleets;
namespace Squads = Protocol::FleetSquads;
namespace Pages = Protocol::SquadronPages;

using namespace FleetHubParts;
using namespace FleetModuleParts;

namespace SquadronPageHelpers
{
void ShowButton(const Ref<ReravUveruv::UI::Button>& button, bool shown)
{
    if (button)
        button->get_gameObject()->SetActive(shown);
}

void SetInteractable(const Ref<ReravUveruv::UI::Button>& button, bool on)
{
    if (button)
        button->set_interactable(on);
}

// The member rows' rank table: leader 0, officer 1, member 2; -1 for any other text or none.
int32_t RankIndex(const String& rank)
{
    static const std::unordered_map<std::string, int32_t> table = {
        {Fleets::kLeaderRank, 0}, {Fleets::kOfficerRank, 1}, {Fleets::kMemberRank, 2}};
    if (rank.IsNull())
        return -1;
    const auto found = table.find(rank.ToUTF8());
    return found == table.end() ? -1 : found->second;
}

bool IsLeaderRank(const String& rank) { return !rank.IsNull() && rank.ToUTF8() == Fleets::kLeaderRank; }

FleetMemberList MembersOf(const Ref<NetMsgResponse>& response)
{
    const Ref<GetFleetMembersResponse> reply = ScriptRuntime::New<GetFleetMembersResponse>();
    if (response)
        response->DeserializeInto(reply.Get());
    return reply->fleet ? reply->fleet->members : nullptr;
}

void ShowOnFleetView(const WeakRef<FleetViewPanel>& weak)
{
    if (const Ref<FleetViewPanel> view = LiveOwner(weak))
        view->Show();
}

void UpdateFleetView(const WeakRef<FleetViewPanel>& weak)
{
    if (const Ref<FleetViewPanel> view = LiveOwner(weak))
        view->UpdatePanelStatus();
}

// The inspection's answers, shared by every member row; no UI lock is held.
void OnInspected(Ref<NetMsgResponse> response)
{
    const Ref<PlayerPublic> player = PlayerInspection::ProfileOf(response);
    PlayerInspection::Open(player);
}
void OnInspectFailed(Ref<NetMsgResponse>) {}

// The rows' handlers, made once and kept until the runtime resets.
CallbackDelegate s_Inspected, s_InspectFailed, s_InviteFailed;
[[maybe_unused]] const bool s_HandlersReset = (ScriptRuntime::RegisterResetHook("SquadronPanels", [] {
                                                  s_Inspected = {};
                                                  s_InspectFailed = {};
                                                  s_InviteFailed = {};
                                              }),
                                              true);

const CallbackDelegate& Held(CallbackDelegate& handler, void (*function)(Ref<NetMsgResponse>))
{
    if (!handler)
        handler = CallbackDelegate::From(function);
    return handler;
}
const CallbackDelegate& InspectedHandler() { return Held(s_Inspected, &OnInspected); }
const CallbackDelegate& InspectFailedHandler() { return Held(s_InspectFailed, &OnInspectFailed); }
const CallbackDelegate& InviteFailedHandler() { return Held(s_InviteFailed, &SquadronRules::OnInviteFailed); }

// The page's join refusal: only 206 has a popup here.
void OnPageJoinFailed(Ref<NetMsgResponse> response)
{
    LockUI(false);
    const String body = response && response->www ? response->www->get_text() : String();
    if (FleetError::FromBody(Utf8(body))->code != Squads::kJoinRefusedSecond)
        return;
    ConfirmationPopupPanel::Build()
        ->UseBigConfirm(true)
        ->TTitle(String(Squads::kJoinRefusedSecondTitleKey))
        ->TMessage(String(Squads::kJoinRefusedSecondKey))
        ->ConfirmText(Localized(Squads::kOkKey))
        ->Show();
}
}
namespace H = SquadronPageHelpers;

// [SECTION] SquadronListBoxPrefab
void SquadronListBoxPrefab::Set(const Ref<FleetDetails>& squadron)
{
    if (!squadron)
        return;
    SetText(nameText, String(Upper(Utf8(squadron->name))));
    SetText(memberCountText, String(std::to_string(squadron->memberCount)));
    if (squadron->enrollment == String(Fleets::kRestricted))
        SetText(joinLabel, Localized(Squads::kApplyLabelKey));
    else if (squadron->enrollment == String(Fleets::kClosed))
        H::ShowButton(joinButton, false);
    else
        SetText(joinLabel, Localized(Squads::kJoinLabelKey));
}

// [SECTION] SquadronListInvitePrefab
void SquadronListInvitePrefab::Set(const Ref<FleetMember>& member)
{
    if (!member)
        return;
    if (avatar)
        avatar->set_crewAvatar(member->crewAvatar);
    SetText(nameText, member->displayName);
    dbid = member->dbid;
    H::ShowButton(inviteButton, true);
    ClearListeners(inviteButton);
    WireLive(inviteButton, this, [](SquadronListInvitePrefab& row) { row.InvitePlayer(); });
}

void SquadronListInvitePrefab::InvitePlayer()
{
    const int64_t squadId = FleetModuleParts::SquadId();
    if (squadId == 0)
        return;
    const WeakRef<SquadronViewPanel> owner = page;
    LockUI(true);
    FleetMessages::InviteByDbid(squadId, dbid, CallbackDelegate::From([owner](Ref<NetMsgResponse> response) {
                                    if (const Ref<SquadronViewPanel> live = LiveOwner(owner))
                                        live->HideInviteMembers();
                                    SquadronRules::OnInviteSent(response);
                                }),
                                H::InviteFailedHandler());
}

// [SECTION] SquadronListMemberPrefab
void SquadronListMemberPrefab::Set(const Ref<FleetMember>& member)
{
    if (!member)
        return;
    const Ref<Account> account = Player();
    if (avatar)
        avatar->set_crewAvatar(member->crewAvatar);
    inspectId = member->inspectId;
    if (avatar && avatar->inspectButton)
    {
        ClearListeners(avatar->inspectButton);
        if (!(account && inspectId == account->id))
            WireLive(avatar->inspectButton, this, [](SquadronListMemberPrefab& row) { row.InspectPlayer(); });
    }
    SetText(nameText, member->displayName);
    rank = member->rank;
    SetMemberRankText();
    ClearListeners(removeButton);
    const bool removable = account && account->IsSquadLeader() && !H::IsLeaderRank(rank);
    H::ShowButton(removeButton, removable);
    if (removable)
        WireLive(removeButton, this, [](SquadronListMemberPrefab& row) { row.RemoveMember(); });
    squadId = FleetModuleParts::SquadId();
    dbid = member->dbid;
}

void SquadronListMemberPrefab::SetMemberRankText()
{
    const int32_t index = H::RankIndex(rank);
    const char* key = index == 0 ? Fleets::kLeaderLabelKey : index == 1 ? Fleets::kOfficerLabelKey : Fleets::kMemberLabelKey;
    SetText(rankLabel, Localized(key));
}

void SquadronListMemberPrefab::RemoveMember()
{
    const String name = nameText ? nameText->get_text() : String("");
    ConfirmationPopupPanel::Build()
        ->UseBigConfirm(false)
        ->Title(LanguageManager::Get(String(Pages::kRemoveTitleKey), name))
        ->Message(LanguageManager::Get(String(Pages::kRemoveMessageKey), name))
        ->OnConfirm(LiveAction(this, [](SquadronListMemberPrefab& row) { row.OnConfirmKicked(); }))
        ->Show();
}

void SquadronListMemberPrefab::OnConfirmKicked()
{
    const WeakRef<SquadronViewPanel> owner = page;
    LockUI(true);
    FleetMessages::KickOrLeave(squadId, dbid, CallbackDelegate::From([owner](Ref<NetMsgResponse>) {
                                   LockUI(false);
                                   if (const Ref<SquadronViewPanel> live = LiveOwner(owner))
                                       live->CheckSquadStatus();
                               }),
                               StandardError());
}

void SquadronListMemberPrefab::InspectPlayer()
{
    if (inspectId == -1)
        return;
    LoginMessages::PlayerInspect(inspectId, H::InspectedHandler(), H::InspectFailedHandler());
}

// [SECTION] SquadronViewPanel
void SquadronViewPanel::Start()
{
    ClearListeners(showInviteButton);
    ClearListeners(hideInviteButton);
    WireLive(showInviteButton, this, [](SquadronViewPanel& page) { page.ShowInviteMembers(); });
    WireLive(hideInviteButton, this, [](SquadronViewPanel& page) { page.HideInviteMembers(); });
    ClearListeners(leaveButton);
    WireLive(leaveButton, this, [](SquadronViewPanel& page) { page.ConfirmLeaveSquad(); });
}

void SquadronViewPanel::ShowSections(bool inSquadron)
{
    SetActive(noSquadronSection ? noSquadronSection->get_gameObject() : nullptr, true);
    UIExtensions::SetVisible(noSquadronSection, !inSquadron);
    UIExtensions::SetVisible(inSquadronSection, inSquadron);
    SetActive(inSquadronObject, inSquadron);
    SetActive(noSquadronObject, !inSquadron);
}

void SquadronViewPanel::CheckSquadStatus()
{
    const Ref<Account> account = Player();
    const bool in = account && account->InSquadron();
    const bool leads = account && account->IsSquadLeader();
    ShowSections(in);
    SetActive(memberOnlyObject, !leads);
    if (in)
    {
        SetText(squadronNameText, account->squadron ? account->squadron->name : String(""));
        ListSquadMembers();
    }
    else
    {
        SetText(squadronNameText, String(""));
        ListSquadrons();
    }
}

void SquadronViewPanel::ListSquadrons()
{
    TransformExtensions::DestroyAllChildren(squadronParent);
    const int64_t fleetId = FleetModuleParts::FleetId();
    if (fleetId == 0)
        return;
    // A read-only list: no UI lock.
    FleetMessages::GetSquads(fleetId, SquadronRules::kPageStart, SquadronRules::kPageCount,
                             LiveCallback(this, [](SquadronViewPanel& page, const Ref<NetMsgResponse>& response) { page.ShowSquadrons(response); }),
                             StandardError());
}

void SquadronViewPanel::ShowSquadrons(const Ref<NetMsgResponse>& response)
{
    const Ref<SearchSquadResponse> reply = ScriptRuntime::New<SearchSquadResponse>();
    if (response)
        response->DeserializeInto(reply.Get());
    const Ref<Account> account = Player();
    const bool inSquadron = account && account->InSquadron();
    const int32_t count = reply->squads ? reply->squads->Count() : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const Ref<FleetDetails> squadron = (*reply->squads)[i];
        if (!squadron)
            continue;
        const Ref<SquadronListBoxPrefab> row = NewRow(squadronTemplate, squadronParent);
        if (!row)
            continue;
        row->Set(squadron);
        if (inSquadron)
            H::ShowButton(row->joinButton, false);
        else if (squadron->enrollment == String(Fleets::kOpen) || squadron->enrollment == String(Fleets::kRestricted))
        {
            ClearListeners(row->joinButton);
            const WeakRef<SquadronViewPanel> weak(this);
            const String name = squadron->name;
            const int64_t id = squadron->id;
            if (row->joinButton)
                row->joinButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, name, id] {
                    if (const Ref<SquadronViewPanel> live = LiveOwner(weak))
                        live->ConfirmJoinSquadron(name, id);
                }));
        }
    }
    ShowSections(false);
}

void SquadronViewPanel::ListSquadMembers()
{
    TransformExtensions::DestroyAllChildren(memberParent);
    const int64_t squadId = FleetModuleParts::SquadId();
    if (squadId == 0)
        return;
    LockUI(true);
    FleetMessages::GetFleetMembersWithRank(
        squadId, SquadronRules::kPageStart, SquadronRules::kPageCount,
        Unlocking(this, [](SquadronViewPanel& page, const Ref<NetMsgResponse>& response) { page.ShowMembers(response); }), StandardError());
}

void SquadronViewPanel::ShowMembers(const Ref<NetMsgResponse>& response)
{
    const FleetMemberList members = H::MembersOf(response);
    const int32_t count = members ? members->Count() : 0;
    const WeakRef<SquadronViewPanel> self(this);
    // Leaders first, then everyone else, each in reply order.
    for (const bool leaders : {true, false})
        for (int32_t i = 0; i < count; ++i)
        {
            const Ref<FleetMember> member = (*members)[i];
            if (!member || H::IsLeaderRank(member->rank) != leaders)
                continue;
            if (const Ref<SquadronListMemberPrefab> row = NewRow(memberTemplate, memberParent))
            {
                row->page = self;
                row->Set(member);
            }
            if (!IsLiveObject(this))
                return;
        }
    SetText(memberCountText, String(Utf8(Localized(Pages::kMemberCountKey)) + Pages::kCountSeparator + std::to_string(count) +
                                    Pages::kLimitSeparator + std::to_string(Fleets::kMaxSquadSize)));
}

void SquadronViewPanel::ListFleetMembers()
{
    TransformExtensions::DestroyAllChildren(inviteParent);
    SetActive(inviteOverlay, true);
    const int64_t fleetId = FleetModuleParts::FleetId();
    if (fleetId == 0)
        return;
    LockUI(true);
    FleetMessages::GetSquadEligibleMembers(
        fleetId, SquadronRules::kPageStart, SquadronRules::kPageCount,
        Unlocking(this, [](SquadronViewPanel& page, const Ref<NetMsgResponse>& response) { page.ShowEligible(response); }), StandardError());
}

void SquadronViewPanel::ShowEligible(const Ref<NetMsgResponse>& response)
{
    const FleetMemberList members = H::MembersOf(response);
    const int32_t count = members ? members->Count() : 0;
    if (count == 0)
    {
        SetText(noEligibleText, Localized(Pages::kNoEligibleKey));
        if (noEligibleText)
            noEligibleText->get_gameObject()->SetActive(true);
        return;
    }
    if (noEligibleText)
        noEligibleText->get_gameObject()->SetActive(false);
    const WeakRef<SquadronViewPanel> self(this);
    for (int32_t i = 0; i < count; ++i)
        if (const Ref<FleetMember> member = (*members)[i])
            if (const Ref<SquadronListInvitePrefab> row = NewRow(inviteTemplate, inviteParent))
            {
                row->page = self;
                row->Set(member);
            }
}

void SquadronViewPanel::HideInviteMembers() { SetActive(inviteOverlay, false); }

void SquadronViewPanel::ResetMemberCount() { SetText(memberCountText, Localized(Pages::kMemberCountResetKey)); }

void SquadronViewPanel::ConfirmLeaveSquad()
{
    SquadronRules::ConfirmLeave(LiveAction(this, [](SquadronViewPanel& page) { page.OnConfirmLeaveSquad(); }));
}

void SquadronViewPanel::OnConfirmLeaveSquad()
{
    const WeakRef<SquadronViewPanel> weak(this);
    SquadronRules::Leave(ScriptRuntime::Delegate<void()>::From([weak] {
        if (const Ref<SquadronViewPanel> live = LiveOwner(weak))
        {
            live->ResetMemberCount();
            live->CheckSquadStatus();
        }
    }));
}

void SquadronViewPanel::ConfirmDisbandSquad()
{
    SquadronRules::ConfirmDisband(LiveAction(this, [](SquadronViewPanel& page) { page.OnConfirmDisbandSquad(); }));
}

void SquadronViewPanel::OnConfirmDisbandSquad()
{
    const WeakRef<SquadronViewPanel> weak(this);
    SquadronRules::Disband(ScriptRuntime::Delegate<void()>::From([weak] {
        if (const Ref<SquadronViewPanel> live = LiveOwner(weak))
        {
            live->ResetMemberCount();
            H::ShowOnFleetView(live->fleetView);
        }
    }));
}

void SquadronViewPanel::ConfirmJoinSquadron(const String& name, int64_t squadId)
{
    const WeakRef<SquadronViewPanel> weak(this);
    ConfirmationPopupPanel::Build()
        ->TTitle(String(Squads::kJoinTitleKey))
        ->TMessage(String(Squads::kJoinMessageKey), name)
        ->OnConfirm(Action::From([weak, squadId] {
            const int64_t fleetId = FleetModuleParts::FleetId();
            if (fleetId == 0)
                return;
            LockUI(true);
            FleetMessages::JoinSquad(squadId, fleetId, CallbackDelegate::From([weak, squadId](Ref<NetMsgResponse>) {
                                         LockUI(false);
                                         if (const Ref<SquadronViewPanel> live = LiveOwner(weak))
                                             live->OnConfirmJoined(squadId);
                                     }),
                                     CallbackDelegate::From(&H::OnPageJoinFailed));
        }))
        ->Show();
}

void SquadronViewPanel::OnConfirmJoined(int64_t)
{
    CheckSquadStatus();
    if (IsLiveObject(this))
        H::UpdateFleetView(fleetView);
}

// [SECTION] SquadronCreatePanel
bool SquadronCreatePanel::AllowedToCreate()
{
    const Ref<Account> account = Player();
    return account && account->environment && account->environment->squadronsEnabled && account->InFleet();
}

void SquadronCreatePanel::Start()
{
    ClearListeners(backButton);
    ClearListeners(createButton);
    WireLive(backButton, this, [](SquadronCreatePanel& panel) { panel.BackToList(); });
    WireLive(createButton, this, [](SquadronCreatePanel& panel) { panel.ConfirmCreateSquad(); });
}

void SquadronCreatePanel::Show()
{
    if (!AllowedToCreate())
        return;
    UIExtensions::SetVisible(canvasGroup, true);
    H::SetInteractable(createButton, false);
    SetText(statusText, String(""));
    if (nameInput)
    {
        const String typed = nameInput->get_text();
        if (!typed.IsEmpty())
            CheckSquadName();
        if (!IsLiveObject(this))
            return;
        if (nameInput->get_onEndEdit())
        {
            nameInput->get_onEndEdit()->RemoveAllListeners();
            const WeakRef<SquadronCreatePanel> weak(this);
            nameInput->get_onEndEdit()->AddListener(ReravUveruv::KorvoAction<String>::From([weak](String) {
                if (const Ref<SquadronCreatePanel> live = LiveOwner(weak))
                    live->CheckSquadName();
            }));
        }
    }
    ClearListeners(typeLeftButton);
    ClearListeners(typeRightButton);
    WireLive(typeLeftButton, this, [](SquadronCreatePanel& panel) { panel.SquadOptionsLeft(); });
    WireLive(typeRightButton, this, [](SquadronCreatePanel& panel) { panel.SquadOptionsRight(); });
}

void SquadronCreatePanel::Hide()
{
    UIExtensions::SetVisible(canvasGroup, false);
    ClearListeners(typeLeftButton);
    ClearListeners(typeRightButton);
    if (nameInput && nameInput->get_onEndEdit())
        nameInput->get_onEndEdit()->RemoveAllListeners();
}

void SquadronCreatePanel::BackToList()
{
    H::ShowOnFleetView(fleetView);
    if (IsLiveObject(this))
        Hide();
}

void SquadronCreatePanel::CheckSquadName()
{
    const String name = nameInput ? nameInput->get_text() : String("");
    if (name.Length() < Pages::kMinNameLength)
    {
        H::SetInteractable(createButton, false);
        SetText(statusText, LanguageManager::Get(String(Pages::kNameTooShortKey), minNameLength));
        SetTextColor(statusText, Squads::kRed);
        return;
    }
    FleetMessages::CheckName(name, LiveCallback(this, [](SquadronCreatePanel& panel, const Ref<NetMsgResponse>&) {
                                 H::SetInteractable(panel.createButton, true);
                                 SetText(panel.statusText, Localized(Squads::kNameAvailableKey));
                                 SetTextColor(panel.statusText, Squads::kGreen);
                             }),
                             LiveCallback(this, [](SquadronCreatePanel& panel, const Ref<NetMsgResponse>&) {
                                 H::SetInteractable(panel.createButton, false);
                                 SetText(panel.statusText, Localized(Squads::kNameTakenKey));
                                 SetTextColor(panel.statusText, Squads::kRed);
                             }));
}

void SquadronCreatePanel::SetSquadOptions()
{
    if (squadType < 0 || squadType > 2)
        return;
    SetText(typeTitleText, Localized(kManageTitles[squadType]));
    SetText(typeDescriptionText, Localized(kManageDescriptions[squadType]));
}

void SquadronCreatePanel::SquadOptionsLeft()
{
    squadType = SquadronRules::CycleLeft(squadType);
    SetSquadOptions();
}

void SquadronCreatePanel::SquadOptionsRight()
{
    squadType = SquadronRules::CycleRight(squadType);
    SetSquadOptions();
}

void SquadronCreatePanel::ConfirmCreateSquad()
{
    ConfirmationPopupPanel::Build()
        ->ConfirmText(Localized(Pages::kCreateConfirmKey))
        ->UseBigConfirm(true)
        ->TTitle(String(Pages::kCreateTitleKey))
        ->TMessage(String(Pages::kCreateMessageKey))
        ->OnConfirm(LiveAction(this, [](SquadronCreatePanel& panel) { panel.OnConfirmCreateSquad(); }))
        ->Show();
}

void SquadronCreatePanel::OnConfirmCreateSquad()
{
    const int64_t fleetId = FleetModuleParts::FleetId();
    if (fleetId == 0)
        return;
    const String name = nameInput ? nameInput->get_text() : String("");
    const int32_t type = squadType >= 0 && squadType <= 2 ? squadType : 1;
    LockUI(true);
    FleetMessages::CreateSquad(fleetId, String(Upper(Utf8(name))), String(""), String(Squads::kSquadTypeNames[type]),
                               Unlocking(this,
                                         [](SquadronCreatePanel& panel, const Ref<NetMsgResponse>&) {
                                             const WeakRef<FleetViewPanel> view = panel.fleetView;
                                             const WeakRef<SquadronViewPanel> page = panel.squadronPage;
                                             panel.BackToList();
                                             if (const Ref<SquadronViewPanel> live = LiveOwner(page))
                                                 live->CheckSquadStatus();
                                             H::UpdateFleetView(view);
                                         }),
                               StandardError());
}

void RegisterSquadronPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<SquadronListBoxPrefab>("", "SquadronListBoxPrefab")
        .Field("joinButton", &SquadronListBoxPrefab::joinButton)
        .Field("joinLabel", &SquadronListBoxPrefab::joinLabel)
        .Field("nameText", &SquadronListBoxPrefab::nameText)
        .Field("memberCountText", &SquadronListBoxPrefab::memberCountText);
    image.Class<SquadronListInvitePrefab>("", "SquadronListInvitePrefab")
        .Field("nameText", &SquadronListInvitePrefab::nameText)
        .Field("avatar", &SquadronListInvitePrefab::avatar)
        .Field("inviteButton", &SquadronListInvitePrefab::inviteButton)
        .Field("dbid", &SquadronListInvitePrefab::dbid);
    image.Class<SquadronListMemberPrefab>("", "SquadronListMemberPrefab")
        .Field("nameText", &SquadronListMemberPrefab::nameText)
        .Field("rankLabel", &SquadronListMemberPrefab::rankLabel)
        .Field("avatar", &SquadronListMemberPrefab::avatar)
        .Field("removeButton", &SquadronListMemberPrefab::removeButton)
        .Field("dbid", &SquadronListMemberPrefab::dbid)
        .Field("squadId", &SquadronListMemberPrefab::squadId)
        .Field("inspectId", &SquadronListMemberPrefab::inspectId)
        .Field("rank", &SquadronListMemberPrefab::rank);
    image.Class<SquadronViewPanel>("", "SquadronViewPanel")
        .Field("squadronTemplate", &SquadronViewPanel::squadronTemplate)
        .Field("memberTemplate", &SquadronViewPanel::memberTemplate)
        .Field("inviteTemplate", &SquadronViewPanel::inviteTemplate)
        .Field("squadronParent", &SquadronViewPanel::squadronParent)
        .Field("memberParent", &SquadronViewPanel::memberParent)
        .Field("inviteParent", &SquadronViewPanel::inviteParent)
        .Field("memberCountText", &SquadronViewPanel::memberCountText)
        .Field("noSquadronSection", &SquadronViewPanel::noSquadronSection)
        .Field("inSquadronSection", &SquadronViewPanel::inSquadronSection)
        .Field("inSquadronObject", &SquadronViewPanel::inSquadronObject)
        .Field("noSquadronObject", &SquadronViewPanel::noSquadronObject)
        .Field("memberOnlyObject", &SquadronViewPanel::memberOnlyObject)
        .Field("squadronNameText", &SquadronViewPanel::squadronNameText)
        .Field("inviteOverlay", &SquadronViewPanel::inviteOverlay)
        .Field("showInviteButton", &SquadronViewPanel::showInviteButton)
        .Field("hideInviteButton", &SquadronViewPanel::hideInviteButton)
        .Field("leaveButton", &SquadronViewPanel::leaveButton)
        .Field("noEligibleText", &SquadronViewPanel::noEligibleText)
        .Method<&SquadronViewPanel::Start>("Start");
    image.Class<SquadronCreatePanel>("", "SquadronCreatePanel")
        .Field("canvasGroup", &SquadronCreatePanel::canvasGroup)
        .Field("backButton", &SquadronCreatePanel::backButton)
        .Field("createButton", &SquadronCreatePanel::createButton)
        .Field("typeLeftButton", &SquadronCreatePanel::typeLeftButton)
        .Field("typeRightButton", &SquadronCreatePanel::typeRightButton)
        .Field("nameInput", &SquadronCreatePanel::nameInput)
        .Field("typeTitleText", &SquadronCreatePanel::typeTitleText)
        .Field("typeDescriptionText", &SquadronCreatePanel::typeDescriptionText)
        .Field("statusText", &SquadronCreatePanel::statusText)
        .Field("minNameLength", &SquadronCreatePanel::minNameLength)
        .Field("squadType", &SquadronCreatePanel::squadType)
        .Method<&SquadronCreatePanel::Start>("Start");
}
}
