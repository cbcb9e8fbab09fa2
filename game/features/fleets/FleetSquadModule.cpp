#include "game/features/fleets/FleetSquadModule.h"

#include "game/core/account/panels/CrewAvatarDisplay.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/FleetModulesProtocol.h"
#include "game/core/protocol/FleetsProtocol.h"
#include "game/features/fleets/FleetHubPanel.h"
#include "game/features/fleets/FleetHubParts.h"
#include "game/features/fleets/FleetMemberModule.h"
#include "game/features/fleets/FleetMessages.h"
#include "game/features/fleets/FleetModuleParts.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/Extensions.h"
#include "game/util/UIColor.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/InputField.h"

#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace Fleets = Protocol::Fleets;
namespace Squads = Protocol::FleetSquads;
using Refresh = ScriptRuntime::Delegate<void()>;

using namespace FleetHubParts;
using namespace FleetModuleParts;

namespace
{
String RefusalBody(const Ref<NetMsgResponse>& response)
{
    return response && response->www ? response->www->get_text() : String();
}

void ShowNotice(const char* title, const String& message, bool big)
{
    ConfirmationPopupPanel::Build()->UseBigConfirm(big)->TTitle(String(title))->Message(message)->Show();
}

template <class T, class F>
Refresh LiveRefresh(T* owner, F action)
{
    const WeakRef<T> weak(owner);
    return Refresh::From([weak, action] {
        if (const Ref<T> live = LiveOwner(weak))
            action(*live);
    });
}

ReravUveruv::Color Palette(int index) { return UIColor::Get(index); }
void ShowOption(const Ref<Text::LumitextUI>& title, const Ref<Text::LumitextUI>& description, int32_t index, const char* const (&titles)[3],
                const char* const (&descriptions)[3])
{
    if (index < 0 || index > 2)
        return;
    SetText(title, Localized(titles[index]));
    SetText(description, Localized(descriptions[index]));
}

}

// [SECTION] SquadronRules
namespace SquadronRules
{
int32_t MaxSize() { return BasicFleetInfo::GetMaxSquadSize(); }
bool IsFull(int32_t memberCount, int32_t maxMembers) { return memberCount >= maxMembers; }

bool MayCreate()
{
    const Ref<Account> account = Player();
    return account && account->InFleet() && !account->InSquadron();
}

bool MayJoin(const FleetDetails& squadron)
{
    return MayCreate() && !IsFull(squadron.memberCount, squadron.maxMembers) && (squadron.IsOpen() || squadron.IsRestricted());
}

bool MayManage()
{
    const Ref<Account> account = Player();
    return account && account->IsSquadLeader();
}

bool MayLeave()
{
    const Ref<Account> account = Player();
    return account && account->InSquadron() && !account->IsSquadLeader();
}

int32_t CycleLeft(int32_t index)
{
    if (index < 0 || index > 2)
        return index;
    return index == 0 ? 2 : index - 1;
}

int32_t CycleRight(int32_t index)
{
    if (index < 0 || index > 2)
        return index;
    return index == 2 ? 0 : index + 1;
}

String LowerEnrollmentText(int32_t index) { return String(Lower(Utf8(BasicFleetInfo::EntrollmentIntToString(index)))); }

int32_t LookupEnrollment(const String& text)
{
    if (text.IsNull())
        return -1;
    const std::string lower = Lower(text.ToUTF8());
    for (int32_t index = 0; index < 3; ++index)
        if (lower == Utf8(LowerEnrollmentText(index)))
            return index;
    return -1;
}

void ConfirmJoin(int64_t squadId, const String& name, Refresh refresh)
{
    ConfirmationPopupPanel::Build()
        ->TTitle(String(Squads::kJoinTitleKey))
        ->TMessage(String(Squads::kJoinMessageKey), name)
        ->OnConfirm(Action::From([squadId, refresh] {
            const int64_t fleetId = FleetId();
            if (fleetId == 0)
                return;
            LockUI(true);
            FleetMessages::JoinSquad(squadId, fleetId, CallbackDelegate::From([refresh](Ref<NetMsgResponse>) {
                                         LockUI(false);
                                         refresh();
                                     }),
                                     CallbackDelegate::From(&OnJoinFailed));
        }))
        ->Show();
}

void OnJoinFailed(Ref<NetMsgResponse> response)
{
    LockUI(false);
    const int32_t code = FleetError::FromBody(Utf8(RefusalBody(response)))->code;
    const char* title = nullptr;
    const char* message = nullptr;
    if (code == Squads::kJoinRefusedFirst)
    {
        title = Squads::kJoinRefusedFirstTitleKey;
        message = Squads::kJoinRefusedFirstKey;
    }
    else if (code == Squads::kJoinRefusedSecond)
    {
        title = Squads::kJoinRefusedSecondTitleKey;
        message = Squads::kJoinRefusedSecondKey;
    }
    if (!message)
        return;
    ConfirmationPopupPanel::Build()
        ->UseBigConfirm(true)
        ->TTitle(String(title))
        ->TMessage(String(message))
        ->ConfirmText(Localized(Squads::kOkKey))
        ->Show();
}

void Invite(int64_t dbid)
{
    const int64_t squadId = SquadId();
    if (squadId == 0)
        return;
    LockUI(true);
    FleetMessages::InviteByDbid(squadId, dbid, CallbackDelegate::From(&OnInviteSent), CallbackDelegate::From(&OnInviteFailed));
}

void OnInviteSent(Ref<NetMsgResponse>)
{
    LockUI(false);
    ShowNotice(Squads::kInviteTitleKey, Localized(Squads::kInviteSentKey), true);
}

void OnInviteFailed(Ref<NetMsgResponse> response)
{
    const int32_t code = FleetError::FromBody(Utf8(RefusalBody(response)))->code;
    const char* message = code == Squads::kInviteRefusedMember ? Squads::kInviteRefused205Key
                          : code == Squads::kInviteRefusedFull ? Squads::kInviteRefused210Key
                                                               : Squads::kInviteRefusedKey;
    LockUI(false);
    ShowNotice(Squads::kInviteTitleKey, Localized(message), true);
}

void ConfirmLeave(Action step)
{
    ConfirmationPopupPanel::Build()->TTitle(String(Squads::kLeaveTitleKey))->TMessage(String(Squads::kLeaveMessageKey))->OnConfirm(step)->Show();
}

void ConfirmDisband(Action step)
{
    ConfirmationPopupPanel::Build()
        ->TTitle(String(Squads::kDisbandTitleKey))
        ->TMessage(String(Squads::kDisbandMessageKey))
        ->OnConfirm(step)
        ->Show();
}

void Leave(Refresh refresh)
{
    const Ref<Account> account = Player();
    const int64_t squadId = SquadId();
    if (squadId == 0 || !account)
        return;
    LockUI(true);
    FleetMessages::KickOrLeave(squadId, account->playerId, CallbackDelegate::From([refresh](Ref<NetMsgResponse>) {
                                   LockUI(false);
                                   refresh();
                               }),
                               StandardError());
}

void Disband(Refresh refresh)
{
    const int64_t squadId = SquadId();
    if (squadId == 0)
        return;
    LockUI(true);
    FleetMessages::DisbandFleet(squadId, CallbackDelegate::From([refresh](Ref<NetMsgResponse>) {
                                    LockUI(false);
                                    refresh();
                                }),
                                StandardError());
}
}

// [SECTION] FleetHubSquadronListPrefab
void FleetHubSquadronListPrefab::Set(const Ref<FleetDetails>& squadron, const Ref<FleetSquadModule>& owner)
{
    if (!squadron)
        return;
    module = WeakRef<FleetSquadModule>(owner.Get());
    squadId = squadron->id;
    squadName = String(Upper(Utf8(squadron->name)));
    SetText(nameText, squadName);
    SetText(memberCountText, String(std::to_string(squadron->memberCount)));
    SetText(limitText, String(Squads::kLimitSeparator + std::to_string(squadron->maxMembers)));
    SetButtonState(squadron->enrollment, SquadronRules::IsFull(squadron->memberCount, squadron->maxMembers));
}

void FleetHubSquadronListPrefab::SetButtonState(const String& state, bool full)
{
    if (!joinButton)
        return;
    ReravUveruv::UI::ColorBlock colors = joinButton->get_colors();
    ClearListeners(joinButton);
    const bool restricted = state == String(Fleets::kRestricted), closed = state == String(Fleets::kClosed);
    const char* label = full ? Squads::kFullLabelKey : restricted ? Squads::kApplyLabelKey : closed ? Squads::kClosedLabelKey : Squads::kJoinLabelKey;
    SetText(joinLabel, Localized(label));
    if (full || closed)
        joinButton->set_interactable(false);
    else
    {
        const Ref<Account> account = Player();
        const bool inSquadron = account && account->InSquadron();
        joinButton->set_interactable(!inSquadron);
        if (!inSquadron)
            WireLive(joinButton, this, [](FleetHubSquadronListPrefab& row) { row.ConfirmJoinSquadron(); });
    }
    const bool open = !full && !restricted && !closed;
    colors.set_normalColor(Palette(open ? Squads::kOpenNormalColor : Squads::kSharedNormalColor));
    colors.set_highlightedColor(Palette(open ? Squads::kOpenHighlightColor : Squads::kSharedHighlightColor));
    joinButton->set_colors(colors);
}

void FleetHubSquadronListPrefab::ConfirmJoinSquadron()
{
    SquadronRules::ConfirmJoin(squadId, squadName, LiveRefresh(this, [](FleetHubSquadronListPrefab& row) { row.OnConfirmJoined(); }));
}

// The join's success: the module's hub re-reads the player's state.
void FleetHubSquadronListPrefab::OnConfirmJoined()
{
    if (const Ref<FleetSquadModule> owner = module.Lock(); owner && IsLiveObject(owner.Get()))
        owner->UpdateHub();
}

// [SECTION] FleetSquadModule
void FleetSquadModule::Setup()
{
    Teardown();
    const Ref<Account> account = Player();
    if (account && account->InSquadron())
    {
        if (newSquadButton)
            newSquadButton->set_interactable(false);
        return;
    }
    WireLive(newSquadButton, this, [](FleetSquadModule& module) { SetActive(module.squadCreatePopup, true); });
    WireLive(closeFormButton, this, [](FleetSquadModule& module) { SetActive(module.squadCreatePopup, false); });
    WireLive(createButton, this, [](FleetSquadModule& module) { module.CreateSquad(); });
    if (createButton)
        createButton->set_interactable(false);
    WireLive(checkNameButton, this, [](FleetSquadModule& module) { module.CheckSquadName(); });
    if (nameInput && nameInput->get_onValueChanged())
    {
        const WeakRef<FleetSquadModule> weak(this);
        nameInput->get_onValueChanged()->AddListener(ReravUveruv::KorvoAction<String>::From([weak](String) {
            if (const Ref<FleetSquadModule> live = weak.Lock(); live && IsLiveObject(live.Get()))
                live->InvalidateSquadName();
        }));
    }
    WireLive(typeLeftButton, this, [](FleetSquadModule& module) { module.SquadOptionsLeft(); });
    WireLive(typeRightButton, this, [](FleetSquadModule& module) { module.SquadOptionsRight(); });
    SetText(statusText, String(""));
    SetSquadOptions();
    SetText(namePlaceholder, Localized(Squads::kNamePromptKey));
    if (newSquadButton)
        newSquadButton->set_interactable(true);
}

void FleetSquadModule::Teardown()
{
    for (const ButtonRef& button : {newSquadButton, closeFormButton, createButton, checkNameButton, typeLeftButton, typeRightButton})
        ClearListeners(button);
    if (nameInput && nameInput->get_onValueChanged())
        nameInput->get_onValueChanged()->RemoveAllListeners();
}

void FleetSquadModule::GetSquadrons()
{
    TransformExtensions::DestroyAllChildren(listParent);
    FleetMessages::GetSquads(FleetId(), SquadronRules::kPageStart, SquadronRules::kPageCount,
                             LiveCallback(this, [](FleetSquadModule& module, const Ref<NetMsgResponse>& response) { module.ShowSquadrons(response); }),
                             StandardError());
}

void FleetSquadModule::ShowSquadrons(const Ref<NetMsgResponse>& response)
{
    const Ref<SearchSquadResponse> reply = ScriptRuntime::New<SearchSquadResponse>();
    if (response)
        response->DeserializeInto(reply.Get());
    const int32_t count = reply->squads ? reply->squads->Count() : 0;
    const Ref<FleetSquadModule> self(this);
    for (int32_t i = 0; i < count; ++i)
        if (const Ref<FleetDetails> squadron = (*reply->squads)[i])
            if (const Ref<FleetHubSquadronListPrefab> row = NewRow(rowTemplate, listParent))
                row->Set(squadron, self);
}

void FleetSquadModule::SetSquadOptions() { ShowOption(typeTitleText, typeDescriptionText, squadType, kCreateTitles, kCreateDescriptions); }

void FleetSquadModule::SquadOptionsLeft()
{
    squadType = SquadronRules::CycleLeft(squadType);
    SetSquadOptions();
}

void FleetSquadModule::SquadOptionsRight()
{
    squadType = SquadronRules::CycleRight(squadType);
    SetSquadOptions();
}

void FleetSquadModule::InvalidateSquadName()
{
    SetText(statusText, String(""));
    if (createButton)
        createButton->set_interactable(false);
}

void FleetSquadModule::CheckSquadName()
{
    const String name = nameInput ? nameInput->get_text() : String("");
    LockUI(true);
    FleetMessages::CheckName(name.IsNull() ? String("") : name, Unlocking(this, [](FleetSquadModule& module, const Ref<NetMsgResponse>&) {
                                 if (module.createButton)
                                     module.createButton->set_interactable(true);
                                 SetText(module.statusText, Localized(Squads::kNameAvailableKey));
                                 SetTextColor(module.statusText, Squads::kGreen);
                             }),
                             Unlocking(this, [](FleetSquadModule& module, const Ref<NetMsgResponse>&) {
                                 if (module.createButton)
                                     module.createButton->set_interactable(false);
                                 SetText(module.statusText, Localized(Squads::kNameTakenKey));
                                 SetTextColor(module.statusText, Squads::kRed);
                             }));
}

void FleetSquadModule::CreateSquad()
{
    const String name = nameInput ? nameInput->get_text() : String("");
    const int32_t type = squadType >= 0 && squadType <= 2 ? squadType : 1;
    // Without a fleet the request sends nothing, so the lock would never be released.
    const int64_t fleetId = FleetId();
    if (fleetId <= 0)
        return;
    LockUI(true);
    FleetMessages::CreateSquad(fleetId, String(Upper(Utf8(name))), String(""), String(Squads::kSquadTypeNames[type]),
                               Unlocking(this,
                                         [](FleetSquadModule& module, const Ref<NetMsgResponse>&) {
                                             SetActive(module.squadCreatePopup, false);
                                             module.UpdateHub();
                                         }),
                               StandardError());
}

void FleetSquadModule::UpdateHub()
{
    if (const Ref<FleetHubPanel> panel = hub.Lock(); panel && IsLiveObject(panel.Get()))
        panel->CheckFleetStatus();
}

// [SECTION] FleetHubSquadronListInvitePrefab
void FleetHubSquadronListInvitePrefab::Set(const Ref<FleetMember>& member)
{
    if (!member)
        return;
    if (avatar)
        avatar->set_crewAvatar(member->crewAvatar);
    SetText(nameText, member->displayName);
    dbid = member->dbid;
    ClearListeners(inviteButton);
    WireLive(inviteButton, this, [](FleetHubSquadronListInvitePrefab& row) { row.InvitePlayer(); });
}

void FleetHubSquadronListInvitePrefab::InvitePlayer()
{
    ClearListeners(inviteButton);
    if (inviteButton)
        inviteButton->set_interactable(false);
    SquadronRules::Invite(dbid);
}

// [SECTION] FleetSquadModuleManage
void FleetSquadModuleManage::Awake()
{
    if (selectedEnrollmentText.IsNull())
        selectedEnrollmentText = SquadronRules::LowerEnrollmentText(Fleets::kOpenState);
}

void FleetSquadModuleManage::SetupManagement()
{
    TeardownManagement();
    WireLive(submitMessageButton, this, [](FleetSquadModuleManage& module) { module.SubmitMessage(); });
    WireLive(manageButton, this, [](FleetSquadModuleManage& module) { module.ManageSquad(); });
    const bool leader = SquadronRules::MayManage();
    if (leader)
    {
        SetText(leaveOrDisbandLabel, Localized(Squads::kDisbandLabelKey));
        WireLive(leaveOrDisbandButton, this, [](FleetSquadModuleManage& module) { module.ConfirmDisbandSquad(); });
        SetActive(leaderOnly, true);
        // Shown again for a member who became the leader since the last setup.
        if (submitMessageButton)
            submitMessageButton->get_gameObject()->SetActive(true);
        if (inviteButton)
            inviteButton->get_gameObject()->SetActive(true);
        WireLive(inviteButton, this, [](FleetSquadModuleManage& module) { module.InviteMember(); });
    }
    else
    {
        if (submitMessageButton)
            submitMessageButton->get_gameObject()->SetActive(false);
        SetText(leaveOrDisbandLabel, Localized(Squads::kLeaveLabelKey));
        WireLive(leaveOrDisbandButton, this, [](FleetSquadModuleManage& module) { module.ConfirmLeaveSquad(); });
        SetActive(leaderOnly, false);
        if (inviteButton)
            inviteButton->get_gameObject()->SetActive(false);
    }
}

void FleetSquadModuleManage::TeardownManagement()
{
    for (const ButtonRef& button : {submitMessageButton, secondActionButton, manageButton, leaveOrDisbandButton, inviteButton})
        ClearListeners(button);
}

void FleetSquadModuleManage::SetName(const String& text) { SetText(nameText, text); }
void FleetSquadModuleManage::SetMotd(const String& text) { SetText(motdText, text); }

void FleetSquadModuleManage::GetMembers()
{
    TransformExtensions::DestroyAllChildren(memberParent);
    LockUI(true);
    FleetMessages::GetFleetMembersWithRank(
        SquadId(), SquadronRules::kPageStart, SquadronRules::kPageCount,
        Unlocking(this, [](FleetSquadModuleManage& module, const Ref<NetMsgResponse>& response) { module.ShowMembers(response); }),
        StandardError());
}

namespace
{
FleetMemberList MembersOf(const Ref<NetMsgResponse>& response)
{
    const Ref<GetFleetMembersResponse> reply = ScriptRuntime::New<GetFleetMembersResponse>();
    if (response)
        response->DeserializeInto(reply.Get());
    return reply->fleet ? reply->fleet->members : nullptr;
}
}

void FleetSquadModuleManage::ShowMembers(const Ref<NetMsgResponse>& response)
{
    const FleetMemberList members = MembersOf(response);
    const int32_t count = members ? members->Count() : 0;
    SetText(memberCountText, String(std::to_string(count)));
    SetText(memberLimitText, String(Squads::kManageLimitText));
    const bool canManage = SquadronRules::MayManage();
    const Ref<FleetSquadModuleManage> self(this);
    for (int32_t i = 0; i < count; ++i)
        if (const Ref<FleetMember> member = (*members)[i])
            if (const Ref<FleetHubListMembersPrefab> row = NewRow(memberTemplate, memberParent))
                row->Set(member, canManage, nullptr, self);
}

void FleetSquadModuleManage::MemberSelected(int64_t memberId) { CollapseOtherMembers(memberParent, memberId); }

void FleetSquadModuleManage::InviteMember()
{
    CloseManageSquad();
    SetActive(squadInviteMemberPopup, true);
    ClearListeners(closeInviteButton);
    WireLive(closeInviteButton, this, [](FleetSquadModuleManage& module) { module.CloseInvite(); });
    GetFleetMembersForInvite();
}

void FleetSquadModuleManage::CloseInvite()
{
    SetActive(squadInviteMemberPopup, false);
    ClearListeners(closeInviteButton);
}

void FleetSquadModuleManage::GetFleetMembersForInvite()
{
    TransformExtensions::DestroyAllChildren(inviteParent);
    LockUI(true);
    FleetMessages::GetFleetMembersWithRank(
        FleetId(), SquadronRules::kPageStart, SquadronRules::kPageCount,
        Unlocking(this, [](FleetSquadModuleManage& module, const Ref<NetMsgResponse>& response) { module.ShowInviteList(response); }),
        StandardError());
}

void FleetSquadModuleManage::ShowInviteList(const Ref<NetMsgResponse>& response)
{
    const FleetMemberList members = MembersOf(response);
    const int32_t count = members ? members->Count() : 0;
    for (int32_t i = 0; i < count; ++i)
        if (const Ref<FleetMember> member = (*members)[i])
            if (const Ref<FleetHubSquadronListInvitePrefab> row = NewRow(inviteTemplate, inviteParent))
                row->Set(member);
}

void FleetSquadModuleManage::ManageSquad()
{
    selectedEnrollment = currentEnrollment;
    SetSquadOptions();
    for (const ButtonRef& button : {closeManageButton, saveButton, optionLeftButton, optionRightButton})
        ClearListeners(button);
    WireLive(closeManageButton, this, [](FleetSquadModuleManage& module) { module.CloseManageSquad(); });
    WireLive(saveButton, this, [](FleetSquadModuleManage& module) { module.SetSquadEnrollment(); });
    WireLive(optionLeftButton, this, [](FleetSquadModuleManage& module) { module.SquadOptionsLeft(); });
    WireLive(optionRightButton, this, [](FleetSquadModuleManage& module) { module.SquadOptionsRight(); });
    SetActive(squadManagePopup, true);
}

void FleetSquadModuleManage::CloseManageSquad()
{
    for (const ButtonRef& button : {closeManageButton, saveButton, optionLeftButton, optionRightButton})
        ClearListeners(button);
    SetActive(squadManagePopup, false);
}

void FleetSquadModuleManage::SetSquadOptions()
{
    if (selectedEnrollment >= 0 && selectedEnrollment <= 2)
    {
        ShowOption(optionTitleText, optionDescriptionText, selectedEnrollment, kManageTitles, kManageDescriptions);
        selectedEnrollmentText = SquadronRules::LowerEnrollmentText(selectedEnrollment);
    }
    if (saveButton)
        saveButton->set_interactable(selectedEnrollment != currentEnrollment);
}

void FleetSquadModuleManage::SquadOptionsLeft()
{
    selectedEnrollment = SquadronRules::CycleLeft(selectedEnrollment);
    SetSquadOptions();
}

void FleetSquadModuleManage::SquadOptionsRight()
{
    selectedEnrollment = SquadronRules::CycleRight(selectedEnrollment);
    SetSquadOptions();
}

void FleetSquadModuleManage::SetEnrollmentState(const String& text)
{
    const int32_t found = SquadronRules::LookupEnrollment(text);
    if (found >= 0)
        currentEnrollment = found;
    selectedEnrollment = currentEnrollment;
    SetSquadOptions();
}

void FleetSquadModuleManage::SetSquadEnrollment()
{
    LockUI(true);
    FleetMessages::ChangeEnrollmentState(SquadId(), selectedEnrollmentText, Unlocking(this, [](FleetSquadModuleManage& module, const Ref<NetMsgResponse>&) {
                                             if (module.saveButton)
                                                 module.saveButton->set_interactable(false);
                                             module.currentEnrollment = module.selectedEnrollment;
                                         }),
                                         StandardError());
}

void FleetSquadModuleManage::ConfirmLeaveSquad()
{
    SquadronRules::ConfirmLeave(LiveAction(this, [](FleetSquadModuleManage& module) { module.OnConfirmLeaveSquad(); }));
}

void FleetSquadModuleManage::OnConfirmLeaveSquad()
{
    CloseManageSquad();
    SquadronRules::Leave(LiveRefresh(this, [](FleetSquadModuleManage& module) { module.UpdateHub(); }));
}

void FleetSquadModuleManage::ConfirmDisbandSquad()
{
    SquadronRules::ConfirmDisband(LiveAction(this, [](FleetSquadModuleManage& module) { module.OnConfirmDisbandSquad(); }));
}

void FleetSquadModuleManage::OnConfirmDisbandSquad()
{
    CloseManageSquad();
    SquadronRules::Disband(LiveRefresh(this, [](FleetSquadModuleManage& module) { module.UpdateHub(); }));
}

void FleetSquadModuleManage::UpdateHub()
{
    if (const Ref<FleetHubPanel> panel = hub.Lock(); panel && IsLiveObject(panel.Get()))
        panel->CheckFleetStatus();
}

void RegisterFleetSquadModuleClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<FleetHubSquadronListPrefab>("", "FleetHubSquadronListPrefab")
        .Field("nameText", &FleetHubSquadronListPrefab::nameText)
        .Field("memberCountText", &FleetHubSquadronListPrefab::memberCountText)
        .Field("limitText", &FleetHubSquadronListPrefab::limitText)
        .Field("joinButton", &FleetHubSquadronListPrefab::joinButton)
        .Field("joinLabel", &FleetHubSquadronListPrefab::joinLabel)
        .Field("squadId", &FleetHubSquadronListPrefab::squadId)
        .Field("squadName", &FleetHubSquadronListPrefab::squadName);
    image.Class<FleetSquadModule>("", "FleetSquadModule")
        .Field("rowTemplate", &FleetSquadModule::rowTemplate)
        .Field("listParent", &FleetSquadModule::listParent)
        .Field("squadCreatePopup", &FleetSquadModule::squadCreatePopup)
        .Field("newSquadButton", &FleetSquadModule::newSquadButton)
        .Field("closeFormButton", &FleetSquadModule::closeFormButton)
        .Field("createButton", &FleetSquadModule::createButton)
        .Field("checkNameButton", &FleetSquadModule::checkNameButton)
        .Field("typeLeftButton", &FleetSquadModule::typeLeftButton)
        .Field("typeRightButton", &FleetSquadModule::typeRightButton)
        .Field("nameInput", &FleetSquadModule::nameInput)
        .Field("namePlaceholder", &FleetSquadModule::namePlaceholder)
        .Field("statusText", &FleetSquadModule::statusText)
        .Field("typeTitleText", &FleetSquadModule::typeTitleText)
        .Field("typeDescriptionText", &FleetSquadModule::typeDescriptionText)
        .Field("squadType", &FleetSquadModule::squadType);
    image.Class<FleetHubSquadronListInvitePrefab>("", "FleetHubSquadronListInvitePrefab")
        .Field("nameText", &FleetHubSquadronListInvitePrefab::nameText)
        .Field("avatar", &FleetHubSquadronListInvitePrefab::avatar)
        .Field("inviteButton", &FleetHubSquadronListInvitePrefab::inviteButton)
        .Field("dbid", &FleetHubSquadronListInvitePrefab::dbid);
    image.Class<FleetSquadModuleManage>("", "FleetSquadModuleManage")
        .Field("nameText", &FleetSquadModuleManage::nameText)
        .Field("motdText", &FleetSquadModuleManage::motdText)
        .Field("memberCountText", &FleetSquadModuleManage::memberCountText)
        .Field("memberLimitText", &FleetSquadModuleManage::memberLimitText)
        .Field("submitMessageButton", &FleetSquadModuleManage::submitMessageButton)
        .Field("secondActionButton", &FleetSquadModuleManage::secondActionButton)
        .Field("leaveOrDisbandButton", &FleetSquadModuleManage::leaveOrDisbandButton)
        .Field("leaveOrDisbandLabel", &FleetSquadModuleManage::leaveOrDisbandLabel)
        .Field("manageButton", &FleetSquadModuleManage::manageButton)
        .Field("inviteButton", &FleetSquadModuleManage::inviteButton)
        .Field("closeManageButton", &FleetSquadModuleManage::closeManageButton)
        .Field("saveButton", &FleetSquadModuleManage::saveButton)
        .Field("optionLeftButton", &FleetSquadModuleManage::optionLeftButton)
        .Field("optionRightButton", &FleetSquadModuleManage::optionRightButton)
        .Field("optionTitleText", &FleetSquadModuleManage::optionTitleText)
        .Field("optionDescriptionText", &FleetSquadModuleManage::optionDescriptionText)
        .Field("squadManagePopup", &FleetSquadModuleManage::squadManagePopup)
        .Field("leaderOnly", &FleetSquadModuleManage::leaderOnly)
        .Field("memberTemplate", &FleetSquadModuleManage::memberTemplate)
        .Field("memberParent", &FleetSquadModuleManage::memberParent)
        .Field("squadInviteMemberPopup", &FleetSquadModuleManage::squadInviteMemberPopup)
        .Field("closeInviteButton", &FleetSquadModuleManage::closeInviteButton)
        .Field("inviteTemplate", &FleetSquadModuleManage::inviteTemplate)
        .Field("inviteParent", &FleetSquadModuleManage::inviteParent)
        .Field("currentEnrollment", &FleetSquadModuleManage::currentEnrollment)
        .Field("selectedEnrollment", &FleetSquadModuleManage::selectedEnrollment)
        .Field("selectedEnrollmentText", &FleetSquadModuleManage::selectedEnrollmentText)
        .Method<&FleetSquadModuleManage::Awake>("Awake");
}
}
