#include "game/features/fleets/FleetMemberModule.h"

#include "game/core/account/panels/CrewAvatarDisplay.h"
#include "game/core/config/PlayerEnvironment.h"
#include "game/core/config/WebSprite.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/FleetModulesProtocol.h"
#include "game/core/protocol/FleetsProtocol.h"
#include "game/core/startup/LoginMessages.h"
#include "game/features/fleets/FleetHubLists.h"
#include "game/features/fleets/FleetHubParts.h"
#include "game/features/fleets/FleetMessages.h"
#include "game/features/fleets/FleetModuleParts.h"
#include "game/features/fleets/FleetSquadModule.h"
#include "game/features/social/Social.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/ImageRef.h"
#include "game/util/Extensions.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace Fleets = Protocol::Fleets;
namespace Rows = Protocol::FleetMemberRows;

using namespace FleetHubParts;
using namespace FleetModuleParts;

int32_t FleetRankIndex(const String& rank)
{
    if (rank.IsNull())
        return -1;
    if (rank == String(Fleets::kLeaderRank))
        return 0;
    if (rank == String(Fleets::kOfficerRank))
        return 1;
    if (rank == String(Fleets::kMemberRank))
        return 2;
    return -1;
}

bool SquadronsEnabled()
{
    const Ref<Account> account = Account::get_Instance();
    return account && account->environment && account->environment->squadronsEnabled;
}

void CollapseOtherMembers(const Ref<ReravUveruv::Transform>& parent, int64_t memberId)
{
    if (!parent)
        return;
    for (int32_t i = 0; i < parent->get_childCount(); ++i)
    {
        const Ref<ReravUveruv::Transform> child = parent->GetChild(i);
        const Ref<FleetHubListMembersPrefab> row = child ? child->GetComponent<FleetHubListMembersPrefab>() : nullptr;
        if (row && row->memberId != memberId)
            row->CollapseMember();
    }
}

namespace
{
Ref<ImageRef> RankIcon(const char* asset) { return ImageRef::New(String(std::string(Rows::kRankIconBundle) + "/" + asset)); }

// A row action wired to a button, run only while the row lives.
template <class F>
void WireRow(const Ref<ReravUveruv::UI::Button>& button, FleetHubListMembersPrefab* row, F action)
{
    if (!button)
        return;
    const WeakRef<FleetHubListMembersPrefab> weak(row);
    button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, action] {
        if (const Ref<FleetHubListMembersPrefab> live = weak.Lock(); live && IsLiveObject(live.Get()))
            action(*live);
    }));
}
template <class F>
CallbackDelegate RowCallback(FleetHubListMembersPrefab* row, F action)
{
    const WeakRef<FleetHubListMembersPrefab> weak(row);
    return CallbackDelegate::From([weak, action](Ref<NetMsgResponse> response) {
        LockUI(false);
        if (const Ref<FleetHubListMembersPrefab> live = weak.Lock(); live && IsLiveObject(live.Get()))
            action(*live, response);
    });
}
template <class F>
Action RowAction(FleetHubListMembersPrefab* row, F action)
{
    const WeakRef<FleetHubListMembersPrefab> weak(row);
    return Action::From([weak, action] {
        if (const Ref<FleetHubListMembersPrefab> live = weak.Lock(); live && IsLiveObject(live.Get()))
            action(*live);
    });
}

void SetGroup(const Ref<ReravUveruv::CanvasGroup>& group, float alpha, bool interactable)
{
    if (!group)
        return;
    group->set_alpha(alpha);
    group->set_interactable(interactable);
}

// The inspection's answers, shared by every hub row (a delegate kept in a static would outlive
// the script runtime).
void OnInspected(Ref<NetMsgResponse> response)
{
    const Ref<PlayerPublic> player = PlayerInspection::ProfileOf(response);
    LockUI(false);
    PlayerInspection::Open(player);
}
void OnInspectFailed(Ref<NetMsgResponse>) { LockUI(false); }
}

// [SECTION] FleetHubListMembersPrefab
void FleetHubListMembersPrefab::Set(const Ref<FleetMember>& member, bool canManage, const Ref<FleetMemberModule>& fleet,
                                    const Ref<FleetSquadModuleManage>& squad)
{
    if (!member)
        return;
    inspectId = member->inspectId;
    memberId = member->dbid;
    fleetOwner = WeakRef<FleetMemberModule>(fleet.Get());
    squadOwner = WeakRef<FleetSquadModuleManage>(fleet ? nullptr : squad.Get());
    const Ref<Character> captain = Account::get_Captain();
    SetActive(selfMarker, captain && member->inspectId == captain->id);
    SetActive(expandMarker, canManage);
    SetActive(manageMarker, canManage);
    if (rowButton)
        rowButton->set_interactable(canManage);
    if (avatar)
        avatar->set_crewAvatar(member->crewAvatar);
    SetText(nameText, member->displayName);
    SetMemberRank(member->rank);
    SetActive(collapseMarker, false);
    ClearListeners(rowButton);
    if (canManage)
        WireRow(rowButton, this, [](FleetHubListMembersPrefab& row) { row.ExpandCollapseMember(); });
    ClearListeners(inspectButton);
    WireRow(inspectButton, this, [](FleetHubListMembersPrefab& row) { row.InspectPlayer(); });
}

void FleetHubListMembersPrefab::SetMemberRank(const String& rank)
{
    const bool leader = IsLeader(), officer = IsOfficer();
    if (rankIcon)
        rankIcon->get_gameObject()->SetActive(true);
    const int32_t index = FleetRankIndex(rank);
    if (index < 0)
        return;
    static const char* const kIcons[3] = {Rows::kLeaderIconAsset, Rows::kOfficerIconAsset, Rows::kMemberIconAsset};
    static const char* const kLabels[3] = {Fleets::kLeaderLabelKey, Fleets::kOfficerLabelKey, Fleets::kMemberLabelKey};
    static const char* const kAltLabels[3] = {Rows::kAltLeaderLabelKey, Rows::kAltOfficerLabelKey, Rows::kAltMemberLabelKey};
    if (rankIcon)
        rankIcon->set_ImageRef(RankIcon(kIcons[index]));
    SetText(rankLabel, Localized(leader ? kLabels[index] : kAltLabels[index]));
    switch (index)
    {
    case 2:
        EnableDismiss(leader || officer);
        EnablePromote(leader || officer);
        EnableDemote(false);
        break;
    case 1:
        EnableDismiss(leader);
        EnablePromote(false);
        EnableDemote(leader);
        break;
    default:
        EnableDismiss(false);
        EnablePromote(false);
        EnableDemote(false);
        break;
    }
}

bool FleetHubListMembersPrefab::IsFleet() const { return bool(fleetOwner.Lock()); }

bool FleetHubListMembersPrefab::IsLeader() const
{
    const Ref<Account> account = Player();
    return account && (IsFleet() ? account->IsFleetLeader() : account->IsSquadLeader());
}

bool FleetHubListMembersPrefab::IsOfficer() const
{
    const Ref<Account> account = Player();
    return account && account->IsFleetOfficer();
}

void FleetHubListMembersPrefab::EnableDismiss(bool on)
{
    ClearListeners(dismissButton);
    if (dismissButton)
        dismissButton->set_interactable(on);
    SetGroup(dismissGroup, on ? 1.0f : Rows::kDimmedAlpha, on);
    if (!on)
        return;
    if (dismissButton)
        dismissButton->get_gameObject()->SetActive(true);
    WireRow(dismissButton, this, [](FleetHubListMembersPrefab& row) { row.RemoveMember(); });
}

void FleetHubListMembersPrefab::EnablePromote(bool on)
{
    ClearListeners(promoteButton);
    if (!IsFleet())
    {
        // Kept in the layout, invisible.
        if (promoteButton)
            promoteButton->get_gameObject()->SetActive(true);
        SetGroup(promoteGroup, 0.0f, false);
        return;
    }
    if (promoteButton)
        promoteButton->set_interactable(on);
    SetGroup(promoteGroup, on ? 1.0f : Rows::kDimmedAlpha, on);
    if (!on)
        return;
    if (promoteButton)
        promoteButton->get_gameObject()->SetActive(true);
    WireRow(promoteButton, this, [](FleetHubListMembersPrefab& row) { row.PromoteMember(); });
}

void FleetHubListMembersPrefab::EnableDemote(bool on)
{
    ClearListeners(demoteButton);
    if (!IsFleet())
    {
        if (demoteButton)
            demoteButton->get_gameObject()->SetActive(false);
        SetGroup(demoteGroup, 0.0f, false);
        return;
    }
    if (demoteButton)
        demoteButton->set_interactable(on);
    SetGroup(demoteGroup, on ? 1.0f : Rows::kDimmedAlpha, on);
    if (!on)
        return;
    if (demoteButton)
        demoteButton->get_gameObject()->SetActive(true);
    WireRow(demoteButton, this, [](FleetHubListMembersPrefab& row) { row.DemoteMember(); });
}

void FleetHubListMembersPrefab::ExpandCollapseMember()
{
    if (expandMarker && expandMarker->get_activeSelf())
    {
        SetActive(expandMarker, false);
        SetActive(collapseMarker, true);
        SetActive(actionGroup, true);
    }
    else
        CollapseMember();
    if (const Ref<FleetMemberModule> fleet = fleetOwner.Lock())
        fleet->MemberSelected(memberId);
    else if (const Ref<FleetSquadModuleManage> squad = squadOwner.Lock())
        squad->MemberSelected(memberId);
}

void FleetHubListMembersPrefab::CollapseMember()
{
    SetActive(expandMarker, true);
    SetActive(collapseMarker, false);
    SetActive(actionGroup, false);
}

String FleetHubListMembersPrefab::MemberName() const { return nameText ? nameText->get_text() : String(""); }

void FleetHubListMembersPrefab::RemoveMember()
{
    if (!SquadronsEnabled())
    {
        if (IsFleet())
            ShowFleetKickConfirm();
        else
            ShowKickSquadronConfirm();
        return;
    }
    LockUI(true);
    FleetMessages::SquadLeader(memberId, RowCallback(this, [](FleetHubListMembersPrefab& row, const Ref<NetMsgResponse>& response) {
                                   const Ref<GuildLeaderResponse> leader = GuildLeaderResponse::From(response);
                                   if (!row.IsFleet())
                                       row.ShowKickSquadronConfirm();
                                   else if (leader->IsLeader())
                                       row.ShowSquadKickConfirm();
                                   else
                                       row.ShowFleetKickConfirm();
                               }),
                               StandardError());
}

void FleetHubListMembersPrefab::ShowFleetKickConfirm()
{
    const std::string name = Utf8(MemberName());
    ConfirmationPopupPanel::Build()
        ->Title(FleetModuleParts::KickTitle(name))
        ->Message(FleetModuleParts::KickMessage(name))
        ->OnConfirm(RowAction(this, [](FleetHubListMembersPrefab& row) { row.OnConfirmKicked(); }))
        ->Show();
}

// The warning that the member leads a squadron; confirming it asks for the kick.
void FleetHubListMembersPrefab::ShowSquadKickConfirm()
{
    const std::string name = Utf8(MemberName());
    ConfirmationPopupPanel::Build()
        ->Title(FleetModuleParts::KickTitle(name))
        ->TMessage(String(Rows::kSquadLeaderWarningKey))
        ->OnConfirm(RowAction(this, [](FleetHubListMembersPrefab& row) { row.ShowFleetKickConfirm(); }))
        ->Show();
}

void FleetHubListMembersPrefab::ShowKickSquadronConfirm()
{
    const String name = MemberName();
    ConfirmationPopupPanel::Build()
        ->Title(String(Utf8(Localized(Rows::kSquadKickTitleKey)) + Rows::kSeparator + Utf8(name) + Utf8(Localized(Rows::kKickTitleSuffixKey))))
        ->TMessage(String(Rows::kSquadKickMessageKey), name)
        ->OnConfirm(RowAction(this, [](FleetHubListMembersPrefab& row) { row.OnConfirmKicked(); }))
        ->Show();
}

void FleetHubListMembersPrefab::OnConfirmKicked()
{
    const Ref<Account> account = Player();
    const bool fleet = IsFleet();
    const int64_t groupId = !account ? 0 : fleet ? account->GetFleetId() : account->GetSquadId();
    const WeakRef<FleetMemberModule> fleetList = fleetOwner;
    const WeakRef<FleetSquadModuleManage> squadList = squadOwner;
    LockUI(true);
    FleetMessages::KickOrLeave(groupId, memberId, CallbackDelegate::From([fleetList, squadList](Ref<NetMsgResponse>) {
                                   LockUI(false);
                                   if (const Ref<FleetMemberModule> list = fleetList.Lock(); list && IsLiveObject(list.Get()))
                                       list->GetMembers();
                                   else if (const Ref<FleetSquadModuleManage> squad = squadList.Lock(); squad && IsLiveObject(squad.Get()))
                                       squad->GetMembers();
                               }),
                               StandardError());
}

void FleetHubListMembersPrefab::PromoteMember()
{
    const Ref<Account> account = Player();
    LockUI(true);
    FleetMessages::PromoteOfficer(account ? account->GetFleetId() : 0, memberId,
                                  RowCallback(this, [](FleetHubListMembersPrefab& row, const Ref<NetMsgResponse>&) {
                                      row.SetMemberRank(String(Fleets::kOfficerRank));
                                  }),
                                  StandardError());
}

void FleetHubListMembersPrefab::DemoteMember()
{
    const Ref<Account> account = Player();
    LockUI(true);
    FleetMessages::DemoteOfficer(account ? account->GetFleetId() : 0, memberId,
                                 RowCallback(this, [](FleetHubListMembersPrefab& row, const Ref<NetMsgResponse>&) {
                                     row.SetMemberRank(String(Fleets::kMemberRank));
                                 }),
                                 StandardError());
}

void FleetHubListMembersPrefab::InspectPlayer()
{
    if (inspectId == -1)
        return;
    LockUI(true);
    LoginMessages::PlayerInspect(inspectId, CallbackDelegate::From(&OnInspected), CallbackDelegate::From(&OnInspectFailed));
}

// [SECTION] FleetMemberModule
void FleetMemberModule::GetMembers()
{
    TransformExtensions::DestroyAllChildren(listParent);
    FleetMessages::GetFleetMembersWithRank(FleetId(), Protocol::FleetRequest::kMembersStart, Protocol::FleetRequest::kMembersCount,
                                           LiveCallback(this, [](FleetMemberModule& module, const Ref<NetMsgResponse>& response) {
                                               module.ShowMembers(response);
                                           }),
                                           StandardError());
}

void FleetMemberModule::ShowMembers(const Ref<NetMsgResponse>& response)
{
    const Ref<GetFleetMembersResponse> reply = ScriptRuntime::New<GetFleetMembersResponse>();
    if (response)
        response->DeserializeInto(reply.Get());
    const Ref<Account> player = Player();
    const bool canManage = player && player->IsFleetLeaderOrOfficer();
    const FleetMemberList members = reply->fleet ? reply->fleet->members : nullptr;
    const int32_t count = members ? members->Count() : 0;
    SetText(memberCountText, String(std::to_string(count)));
    const Ref<FleetMemberModule> self(this);
    for (int32_t i = 0; i < count; ++i)
    {
        const Ref<FleetMember> member = (*members)[i];
        if (!member)
            continue;
        const Ref<FleetHubListMembersPrefab> row = NewRow(rowTemplate, listParent);
        if (!row)
            continue;
        row->Set(member, canManage, self, nullptr);
        if (member->rank == String(Fleets::kLeaderRank))
        {
            SetText(leaderNameText, member->displayName);
            if (leaderAvatar)
                leaderAvatar->SetFromFleetMember(member);
        }
    }
}

void FleetMemberModule::MemberSelected(int64_t memberId) { CollapseOtherMembers(listParent, memberId); }

void FleetMemberModule::SetListeners()
{
    Cleanup();
    const Ref<Account> account = Player();
    const bool shown = account && account->IsFleetLeaderOrOfficer();
    if (inviteButton)
        inviteButton->get_gameObject()->SetActive(shown);
    if (!shown)
        return;
    const WeakRef<FleetHubSearchableList> list(searchableList.Get());
    if (inviteButton)
        inviteButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([list] {
            if (const Ref<FleetHubSearchableList> live = list.Lock(); live && IsLiveObject(live.Get()))
                live->SetInviteState();
        }));
}

void FleetMemberModule::Cleanup() { ClearListeners(inviteButton); }

void RegisterFleetMemberModuleClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<FleetHubListMembersPrefab>("", "FleetHubListMembersPrefab")
        .Field("avatar", &FleetHubListMembersPrefab::avatar)
        .Field("nameText", &FleetHubListMembersPrefab::nameText)
        .Field("expandMarker", &FleetHubListMembersPrefab::expandMarker)
        .Field("collapseMarker", &FleetHubListMembersPrefab::collapseMarker)
        .Field("manageMarker", &FleetHubListMembersPrefab::manageMarker)
        .Field("rankIcon", &FleetHubListMembersPrefab::rankIcon)
        .Field("rankLabel", &FleetHubListMembersPrefab::rankLabel)
        .Field("actionGroup", &FleetHubListMembersPrefab::actionGroup)
        .Field("selfMarker", &FleetHubListMembersPrefab::selfMarker)
        .Field("rowButton", &FleetHubListMembersPrefab::rowButton)
        .Field("inspectButton", &FleetHubListMembersPrefab::inspectButton)
        .Field("dismissButton", &FleetHubListMembersPrefab::dismissButton)
        .Field("dismissGroup", &FleetHubListMembersPrefab::dismissGroup)
        .Field("promoteButton", &FleetHubListMembersPrefab::promoteButton)
        .Field("promoteGroup", &FleetHubListMembersPrefab::promoteGroup)
        .Field("demoteButton", &FleetHubListMembersPrefab::demoteButton)
        .Field("demoteGroup", &FleetHubListMembersPrefab::demoteGroup)
        .Field("inspectId", &FleetHubListMembersPrefab::inspectId)
        .Field("memberId", &FleetHubListMembersPrefab::memberId);
    image.Class<FleetMemberModule>("", "FleetMemberModule")
        .Field("memberCountText", &FleetMemberModule::memberCountText)
        .Field("leaderNameText", &FleetMemberModule::leaderNameText)
        .Field("leaderAvatar", &FleetMemberModule::leaderAvatar)
        .Field("inviteButton", &FleetMemberModule::inviteButton)
        .Field("rowTemplate", &FleetMemberModule::rowTemplate)
        .Field("searchableList", &FleetMemberModule::searchableList)
        .Field("listParent", &FleetMemberModule::listParent);
}
}
