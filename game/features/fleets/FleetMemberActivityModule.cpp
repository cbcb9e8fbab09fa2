#include "game/features/fleets/FleetMemberActivityModule.h"

#include "game/core/account/panels/CrewAvatarDisplay.h"
#include "game/core/config/WebSprite.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/FleetModulesProtocol.h"
#include "game/core/protocol/FleetsProtocol.h"
#include "game/features/fleets/FleetHubLists.h"
#include "game/features/fleets/FleetHubParts.h"
#include "game/features/fleets/FleetHubPanel.h"
#include "game/features/fleets/FleetMemberModule.h"
#include "game/features/fleets/FleetMessages.h"
#include "game/core/startup/LoginMessages.h"
#include "game/features/fleets/FleetModuleParts.h"
#include "game/features/fleets/FleetSquadModule.h"
#include "game/features/fleets/SquadronPopups.h"
#include "game/features/social/Social.h"
#include "game/util/ImageRef.h"
#include "game/util/UIColor.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/VirtualLists.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Dropdown.h"

#include "Runtime/ScriptApi/RectOffset.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Fleets = Protocol::Fleets;
namespace Activity = Protocol::MemberActivity;
namespace Cells = Protocol::MemberActivityCells;
namespace Rows = Protocol::FleetMemberRows;
namespace Squads = Protocol::FleetSquads;

namespace MemberActivityHelpers
{
template <class T>
Ref<ScriptRuntime::List<Ref<T>>> NewList()
{
    return ScriptRuntime::New<ScriptRuntime::List<Ref<T>>>();
}

int64_t PlayerDbid()
{
    const Ref<Account> account = FleetModuleParts::Player();
    return account ? account->playerId : 0;
}

bool LeadsSquad(const Ref<MeberActivityObject>& row) { return row && row->member && row->member->IsSquadLeader(); }
}
namespace MA = MemberActivityHelpers;

// [SECTION] SquadActivityObject
SquadActivityObject::SquadActivityObject() : members(MA::NewList<MeberActivityObject>()) {}

bool SquadActivityObject::IsFull() const { return members && members->Count() >= BasicFleetInfo::GetMaxSquadSize(); }

// [SECTION] FleetMemberActivityModule
FleetMemberActivityModule::FleetMemberActivityModule() : rows(MA::NewList<MeberActivityObject>()) {}

int32_t FleetMemberActivityModule::ActivityScore(const FleetMember& member)
{
    const double seconds = member.lastActive.get_SecondsFromNow();
    if (std::isnan(seconds) || seconds > 2147483648.0)
        return 2147483647;
    if (seconds < -2147483648.0)
        return -2147483647 - 1;
    return int32_t(std::min(seconds, 2147483647.0));
}

int32_t FleetMemberActivityModule::GetMemberScore(const FleetMember& member, int32_t ordering)
{
    switch (ordering)
    {
    case 0:
    case 3:
        return ActivityScore(member);
    case 1:
        return member.leaderboardRank;
    case 2:
        return member.dailyActivity;
    default:
        return 0;
    }
}

int32_t FleetMemberActivityModule::Ordering() const
{
    const int32_t value = orderingDropdown ? orderingDropdown->get_value() : 0;
    return value < 0 ? 0 : value;
}

void FleetMemberActivityModule::GetMembers()
{
    if (const Ref<UIMgr> manager = UIMgr::get_Instance())
        if (const Ref<FleetHubPanel> panel = manager->FindPanel<FleetHubPanel>())
            hub = ScriptRuntime::WeakRef<FleetHubPanel>(panel.Get());
    if (list)
        list->Clear();
    FleetMessages::GetCompleteMemberInfo(FleetModuleParts::FleetId(),
                                         FleetModuleParts::LiveCallback(this, [](FleetMemberActivityModule& module, const Ref<NetMsgResponse>& response) {
                                             module.HandleResponse(response);
                                         }),
                                         FleetHubParts::StandardError());
    if (!IsLiveObject(this))
        return;
    if (orderingDropdown)
    {
        orderingDropdown->ClearOptions();
        const Ref<ScriptRuntime::List<String>> options = ScriptRuntime::New<ScriptRuntime::List<String>>();
        for (const char* text : Activity::kOrderingTexts)
            options->Add(String(text));
        orderingDropdown->AddOptions(options);
        orderingDropdown->get_onValueChanged()->RemoveAllListeners();
        const ScriptRuntime::WeakRef<FleetMemberActivityModule> weak(this);
        orderingDropdown->get_onValueChanged()->AddListener(ReravUveruv::KorvoAction<int32_t>::From([weak](int32_t index) {
            if (const Ref<FleetMemberActivityModule> live = FleetModuleParts::LiveOwner(weak))
                live->_sortChange(index);
        }));
    }
    if (fleetInviteButton)
    {
        FleetHubParts::ClearListeners(fleetInviteButton);
        FleetModuleParts::WireLive(fleetInviteButton, this, [](FleetMemberActivityModule& module) {
            if (const Ref<FleetHubPanel> panel = FleetModuleParts::LiveOwner(module.hub); panel && panel->searchableList)
                panel->searchableList->SetInviteState();
        });
    }
}

void FleetMemberActivityModule::HandleResponse(const Ref<NetMsgResponse>& response)
{
    const Ref<GetFleetAllMembersAllSquadsResponse> reply = ScriptRuntime::New<GetFleetAllMembersAllSquadsResponse>();
    if (response)
        response->DeserializeInto(reply.Get());
    lastReply = reply;
    const Ref<Account> account = FleetModuleParts::Player();
    if (account && reply->members)
        for (int32_t i = 0; i < reply->members->Count(); ++i)
        {
            const Ref<FleetMember> member = (*reply->members)[i];
            if (!member || member->dbid != account->playerId)
                continue;
            if (account->fleet)
                account->fleet->rank = member->rank;
            if (account->squadron)
            {
                account->squadron->rank = member->squadRank;
                account->squadron->id = member->squadId;
            }
            break;
        }
    if (account && account->squadron && reply->squads)
        for (int32_t i = 0; i < reply->squads->Count(); ++i)
            if (const Ref<FleetDetails> squad = (*reply->squads)[i]; squad && squad->id == account->squadron->id)
                account->squadron->enrollment = squad->enrollment;
    _drawList();
}

void FleetMemberActivityModule::_sortChange(int32_t) { _drawList(); }

void FleetMemberActivityModule::_drawList()
{
    if (list)
        list->Clear();
    rows->Clear();
    if (!lastReply)
        return;
    const int32_t ordering = Ordering();
    if (list && list->padding)
        list->padding->set_top(ordering == 3 ? kFlatTopOffset : kGroupedTopOffset);
    const Ref<Account> account = FleetModuleParts::Player();
    if (fleetInviteButton)
        fleetInviteButton->get_gameObject()->SetActive(account && (account->IsFleetLeader() || account->IsFleetOfficer()));
    const bool inSquad = account && account->InSquadron();
    const bool leadsSquad = account && account->IsSquadLeader();
    const int32_t memberCount = lastReply->members ? lastReply->members->Count() : 0;
    FleetHubParts::SetText(memberCountText, String(std::to_string(memberCount)));

    // Groups in reply order, the no-squadron group last; a later squadron with the same id wins.
    std::vector<Ref<SquadActivityObject>> groups;
    std::unordered_map<int64_t, Ref<SquadActivityObject>> byId;
    const int32_t squadCount = lastReply->squads ? lastReply->squads->Count() : 0;
    for (int32_t i = 0; i < squadCount; ++i)
    {
        const Ref<FleetDetails> squad = (*lastReply->squads)[i];
        if (!squad)
            continue;
        const Ref<SquadActivityObject> group = ScriptRuntime::New<SquadActivityObject>();
        group->info = squad;
        groups.push_back(group);
        byId[squad->id] = group;
    }
    const Ref<SquadActivityObject> loners = ScriptRuntime::New<SquadActivityObject>();
    loners->info = ScriptRuntime::New<FleetDetails>();
    loners->info->name = FleetHubParts::Localized(Activity::kNoSquadronKey);
    loners->info->enrollment = String(Fleets::kClosed);
    groups.push_back(loners);
    byId[0] = loners;

    const int64_t self = MA::PlayerDbid();
    const Ref<FleetHubPanel> panel = FleetModuleParts::LiveOwner(hub);
    const Ref<CrewAvatarDisplay> leaderAvatar = panel && panel->memberModule ? panel->memberModule->leaderAvatar : nullptr;
    for (int32_t i = 0; i < memberCount; ++i)
    {
        const Ref<FleetMember> member = (*lastReply->members)[i];
        if (!member)
            continue;
        const Ref<MeberActivityObject> row = ScriptRuntime::New<MeberActivityObject>();
        row->kind = MeberActivityObject::kMember;
        row->member = member;
        row->isSelf = member->dbid == self;
        if (leaderAvatar && member->IsFleetLeader() && member->crewAvatar)
        {
            leaderAvatar->SetFromFleetMember(member);
            if (!IsLiveObject(this))
                return;
        }
        // A member of a squadron the roster does not list goes with those in none.
        const auto found = byId.find(member->squadId > 0 ? member->squadId : 0);
        const Ref<SquadActivityObject> group = found != byId.end() ? found->second : loners;
        if (row->isSelf)
        {
            group->isOwn = true;
            if (ordering == 0)
            {
                groups.erase(std::remove(groups.begin(), groups.end(), group), groups.end());
                groups.insert(groups.begin(), group);
            }
        }
        row->canInvite = leadsSquad && ordering != 3;
        if (leadsSquad)
        {
            const MemberActivityRows members = MA::NewList<MeberActivityObject>();
            members->Add(row);
            for (int32_t k = 0; k < group->members->Count(); ++k)
                members->Add((*group->members)[k]);
            group->members = members;
        }
        else
            group->members->Add(row);
        row->score = GetMemberScore(*member, ordering);
        row->showActivityText = ordering == 0 || ordering == 3;
    }

    for (const Ref<SquadActivityObject>& group : groups)
    {
        const int32_t count = group->members->Count();
        if (count == 0)
            continue;
        std::vector<Ref<MeberActivityObject>> members;
        for (int32_t i = 0; i < count; ++i)
            members.push_back((*group->members)[i]);
        const Ref<MeberActivityObject> header = ScriptRuntime::New<MeberActivityObject>();
        header->kind = MeberActivityObject::kSquadron;
        header->squadron = group;
        if (ordering != 3)
        {
            rows->Add(header);
            std::stable_sort(members.begin(), members.end(), [](const Ref<MeberActivityObject>& a, const Ref<MeberActivityObject>& b) {
                const bool aLeads = MA::LeadsSquad(a), bLeads = MA::LeadsSquad(b);
                if (aLeads != bLeads)
                    return aLeads;
                return a->score > b->score;
            });
        }
        int64_t sum = 0;
        for (const Ref<MeberActivityObject>& row : members)
        {
            rows->Add(row);
            sum += row->score;
            header->score = ordering == 1   ? group->info->leaderboardRank
                            : ordering == 2 ? int32_t(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX))
                                            : 0;
        }
        if (!inSquad && ordering != 3 && !group->IsFull() && (group->info->IsOpen() || group->info->IsRestricted()))
        {
            const Ref<MeberActivityObject> join = ScriptRuntime::New<MeberActivityObject>();
            join->kind = MeberActivityObject::kJoin;
            join->squadron = group;
            rows->Add(join);
        }
    }
    if (!inSquad && ordering != 3)
    {
        const Ref<MeberActivityObject> create = ScriptRuntime::New<MeberActivityObject>();
        create->kind = MeberActivityObject::kCreate;
        rows->Add(create);
    }
    if (ordering == 3)
    {
        std::vector<Ref<MeberActivityObject>> flat;
        for (int32_t i = 0; i < rows->Count(); ++i)
            flat.push_back((*rows)[i]);
        std::stable_sort(flat.begin(), flat.end(),
                         [](const Ref<MeberActivityObject>& a, const Ref<MeberActivityObject>& b) { return a->score < b->score; });
        rows->Clear();
        for (const Ref<MeberActivityObject>& row : flat)
            rows->Add(row);
    }
    if (list)
        list->SetSource(std::make_shared<ComponentListSource<FleetMemberActivityModule>>(this));
}

int32_t FleetMemberActivityModule::get_Count() { return rows ? rows->Count() : 0; }

void FleetMemberActivityModule::SetItem(Ref<ReravUveruv::GameObject> cell, int32_t index)
{
    if (!cell || !rows || index < 0 || index >= rows->Count())
        return;
    if (const Ref<MemberActivityPrefab> prefab = cell->GetComponent<MemberActivityPrefab>())
        prefab->SetData((*rows)[index]);
}

Ref<FleetMember> FleetMemberActivityModule::GetDataForMember(int64_t memberId) const
{
    if (!lastReply || !lastReply->members)
        return nullptr;
    for (int32_t i = 0; i < lastReply->members->Count(); ++i)
        if (const Ref<FleetMember> member = (*lastReply->members)[i]; member && member->dbid == memberId)
            return member;
    return nullptr;
}

void FleetMemberActivityModule::UpdateMemberRank(int64_t memberId, const String& rank)
{
    const Ref<FleetMember> member = GetDataForMember(memberId);
    if (!member)
        return;
    member->rank = rank;
    _drawList();
}

// [SECTION] MemberActivityPrefab
namespace MemberActivityCellHelpers
{
std::unordered_set<int64_t>& Invited()
{
    static std::unordered_set<int64_t> ids;
    return ids;
}

// The cells' handlers, made once and kept until the runtime resets.
CallbackDelegate s_InviteSent, s_InviteFailed, s_InspectFailed;
[[maybe_unused]] const bool s_HandlersReset = (ScriptRuntime::RegisterResetHook("MemberActivityPrefab", [] {
                                                  s_InviteSent = {};
                                                  s_InviteFailed = {};
                                                  s_InspectFailed = {};
                                              }),
                                              true);
const CallbackDelegate& Held(CallbackDelegate& handler, void (*function)(Ref<NetMsgResponse>))
{
    if (!handler)
        handler = CallbackDelegate::From(function);
    return handler;
}
void OnInspectFailed(Ref<NetMsgResponse>) { FleetHubParts::LockUI(false); }

void SetNameColor(const Ref<Text::LumitextUI>& label, bool own)
{
    if (label)
        label->set_color(UIColor::Get(own ? Cells::kOwnNameColor : Cells::kOtherNameColor));
}
void Show(const Ref<ReravUveruv::UI::Button>& button, bool shown)
{
    if (button)
        button->get_gameObject()->SetActive(shown);
}
int32_t RankIndex(const String& rank)
{
    if (rank.IsNull())
        return -1;
    const std::string text = rank.ToUTF8();
    return text == Fleets::kLeaderRank ? 0 : text == Fleets::kOfficerRank ? 1 : text == Fleets::kMemberRank ? 2 : -1;
}
Ref<FleetHubPanel> Hub()
{
    return UIMgr::FindRegistered<FleetHubPanel>();
}
}
namespace MC = MemberActivityCellHelpers;

bool MemberActivityPrefab::WasInvited(int64_t dbid) { return MC::Invited().count(dbid) != 0; }

MemberActivityPrefab::InspectorFlags MemberActivityPrefab::FlagsFor(const FleetMember& member)
{
    InspectorFlags flags;
    const Ref<Account> account = FleetModuleParts::Player();
    if (!account)
        return flags;
    const bool notSelf = member.dbid != account->playerId;
    const bool leads = account->IsFleetLeader(), officer = account->IsFleetOfficer();
    const bool memberRanked = member.IsFleetLeaderOrOfficer();
    flags.mayRemoveFromSquad = account->IsSquadLeader() && account->squadron && member.squadId == account->squadron->id && notSelf;
    flags.mayRemoveFromFleet = notSelf && (leads || officer) && !member.IsFleetLeader() && (leads || !memberRanked);
    flags.mayPromote = leads && notSelf && !memberRanked;
    flags.mayDemote = leads && notSelf && memberRanked;
    flags.viewerLeadsFleet = leads;
    flags.memberLeadsSquad = member.IsSquadLeader();
    return flags;
}

void MemberActivityPrefab::SetData(const Ref<MeberActivityObject>& data)
{
    row = data;
    for (const ObjectRef& group : {squadronGrp, memberGrp, joinGrp, createGrp})
        FleetHubParts::SetActive(group, false);
    if (!row)
        return;
    switch (row->kind)
    {
    case MeberActivityObject::kMember:
        _showMember();
        break;
    case MeberActivityObject::kCreate:
        _showCreate();
        break;
    case MeberActivityObject::kJoin:
        _showJoin();
        break;
    case MeberActivityObject::kSquadron:
        _showSquad();
        break;
    default:
        break;
    }
}

void MemberActivityPrefab::_showMember()
{
    const Ref<FleetMember> member = row->member;
    if (!member)
        return;
    FleetHubParts::SetActive(memberGrp, true);
    MC::SetNameColor(memberNameText, row->isSelf);
    FleetHubParts::SetText(memberNameText, member->displayName);
    SetMemberRank();
    if (avatar)
    {
        avatar->set_crewAvatar(member->crewAvatar);
        FleetHubParts::ClearListeners(avatar->inspectButton);
        FleetModuleParts::WireLive(avatar->inspectButton, this, [](MemberActivityPrefab& cell) { cell.InspectPlayer(); });
    }
    FleetHubParts::SetActive(activeRecentlyMarker, member->ActiveRecently());
    if (row->showActivityText)
        member->ActivityTextField(activityText);
    else if (activityText)
    {
        activityText->set_color(UIColor::Get(Cells::kScoreColor));
        activityText->set_text(String(std::to_string(row->score)));
    }
    const bool invitable = row->canInvite && !member->IsInSquad() && !WasInvited(member->dbid);
    FleetHubParts::ClearListeners(inviteButton);
    MC::Show(inviteButton, invitable);
    if (invitable)
        FleetModuleParts::WireLive(inviteButton, this, [](MemberActivityPrefab& cell) { cell.InviteToMySquad(); });
    FleetHubParts::SetActive(squadLeaderMarker, member->IsSquadLeader());
}

void MemberActivityPrefab::SetMemberRank()
{
    const Ref<FleetMember> member = row ? row->member : nullptr;
    if (!member)
        return;
    static const char* const kIcons[3] = {Rows::kLeaderIconAsset, Rows::kOfficerIconAsset, Rows::kMemberIconAsset};
    const int32_t index = MC::RankIndex(member->rank);
    if (index >= 0)
    {
        if (rankIcon)
            rankIcon->set_ImageRef(ImageRef::New(String(std::string(Rows::kRankIconBundle) + "/" + kIcons[index])));
        FleetHubParts::SetText(rankLabel, index == 2   ? String("")
                                          : index == 1 ? FleetHubParts::Localized(Fleets::kOfficerLabelKey)
                                                       : FleetHubParts::Localized(Fleets::kLeaderLabelKey));
    }
    if (!member->IsSquadLeader())
        return;
    const String squadLeader = FleetHubParts::Localized(Cells::kSquadLeaderLabelKey);
    if (index == 2)
        FleetHubParts::SetText(rankLabel, squadLeader);
    else
    {
        const String previous = rankLabel ? rankLabel->get_text() : String("");
        FleetHubParts::SetText(rankLabel, String(FleetHubParts::Utf8(previous) + Rows::kSeparator + FleetHubParts::Utf8(squadLeader)));
    }
}

void MemberActivityPrefab::_showSquad()
{
    const Ref<SquadActivityObject> group = row->squadron;
    if (!group || !group->info)
        return;
    FleetHubParts::SetActive(squadronGrp, true);
    FleetHubParts::SetText(squadronNameText, group->info->name);
    if (squadronScoreText)
    {
        squadronScoreText->get_gameObject()->SetActive(row->score != 0);
        squadronScoreText->set_text(String(std::to_string(row->score)));
    }
    MC::SetNameColor(squadronNameText, group->isOwn);
    const bool settings = group->isOwn && group->info->id != 0;
    FleetHubParts::ClearListeners(settingsButton);
    MC::Show(settingsButton, settings);
    if (settings)
        FleetModuleParts::WireLive(settingsButton, this, [](MemberActivityPrefab& cell) { cell._openSettings(); });
}

void MemberActivityPrefab::_showJoin()
{
    const Ref<SquadActivityObject> group = row->squadron;
    FleetHubParts::SetActive(joinGrp, true);
    const bool open = group && group->info && group->info->IsOpen();
    const bool restricted = group && group->info && group->info->IsRestricted();
    FleetHubParts::ClearListeners(joinButton);
    MC::Show(joinButton, open || restricted);
    FleetHubParts::SetActive(notJoinable, !(open || restricted));
    if (!(open || restricted) || !joinButton)
        return;
    if (const Ref<Text::LumitextUI> label = joinButton->GetComponentInChildren<Text::LumitextUI>())
        label->set_text(FleetHubParts::Localized(open ? Squads::kJoinLabelKey : Squads::kApplyLabelKey));
    FleetModuleParts::WireLive(joinButton, this, [](MemberActivityPrefab& cell) { cell.ConfirmJoinSquadron(); });
}

void MemberActivityPrefab::_showCreate()
{
    FleetHubParts::SetActive(createGrp, true);
    FleetHubParts::ClearListeners(createButton);
    FleetModuleParts::WireLive(createButton, this, [](MemberActivityPrefab& cell) { cell._showCreatePopup(); });
}

void MemberActivityPrefab::_openSettings()
{
    if (const Ref<FleetHubPanel> panel = MC::Hub(); panel && panel->squadronSettingsPopup)
        panel->squadronSettingsPopup->Show();
}

void MemberActivityPrefab::_showCreatePopup()
{
    if (const Ref<FleetHubPanel> panel = MC::Hub(); panel && panel->squadronCreatePopup)
        panel->squadronCreatePopup->Show();
}

void MemberActivityPrefab::ConfirmJoinSquadron()
{
    const Ref<SquadActivityObject> group = row ? row->squadron : nullptr;
    if (!group || !group->info)
        return;
    SquadronRules::ConfirmJoin(group->info->id, group->info->name, ScriptRuntime::Delegate<void()>::From([] {
                                   if (const Ref<FleetHubPanel> panel = MC::Hub(); panel && IsLiveObject(panel.Get()))
                                       panel->CheckFleetStatus();
                               }));
}

void MemberActivityPrefab::OnConfirmJoined()
{
    if (const Ref<FleetHubPanel> panel = MC::Hub())
        panel->CheckFleetStatus();
}

void MemberActivityPrefab::InviteToMySquad()
{
    const Ref<FleetMember> member = row ? row->member : nullptr;
    if (!member)
        return;
    MC::Show(inviteButton, false);
    const int64_t squadId = FleetModuleParts::SquadId();
    if (squadId == 0)
        return;
    // Offered once per run, whatever the answer.
    MC::Invited().insert(member->dbid);
    FleetHubParts::LockUI(true);
    FleetMessages::InviteByDbid(squadId, member->dbid, MC::Held(MC::s_InviteSent, &SquadronRules::OnInviteSent),
                                MC::Held(MC::s_InviteFailed, &SquadronRules::OnInviteFailed));
}

void MemberActivityPrefab::InspectPlayer()
{
    const Ref<FleetMember> member = row ? row->member : nullptr;
    if (!member || member->inspectId == -1)
        return;
    FleetHubParts::LockUI(true);
    LoginMessages::PlayerInspect(member->inspectId, CallbackDelegate::From([member](Ref<NetMsgResponse> response) {
                                     const Ref<PlayerPublic> player = PlayerInspection::ProfileOf(response);
                                     FleetHubParts::LockUI(false);
                                     const InspectorFlags flags = FlagsFor(*member);
                                     PlayerInspection::OpenWithFleetOptions(player, member,
                                                                            {flags.mayRemoveFromSquad, flags.mayRemoveFromFleet, flags.mayPromote,
                                                                             flags.mayDemote, flags.viewerLeadsFleet, flags.memberLeadsSquad});
                                 }),
                                 MC::Held(MC::s_InspectFailed, &MC::OnInspectFailed));
}

void RegisterFleetMemberActivityClasses(ScriptRuntime::ImageBuilder& image)
{
    // The group's member rows stay native: the two row classes refer to each other.
    image.Class<SquadActivityObject>("", "SquadActivityObject")
        .Field("info", &SquadActivityObject::info)
        .Field("isOwn", &SquadActivityObject::isOwn);
    image.Class<MeberActivityObject>("", "MeberActivityObject")
        .Field("kind", &MeberActivityObject::kind)
        .Field("score", &MeberActivityObject::score)
        .Field("showActivityText", &MeberActivityObject::showActivityText)
        .Field("isSelf", &MeberActivityObject::isSelf)
        .Field("member", &MeberActivityObject::member)
        .Field("squadron", &MeberActivityObject::squadron)
        .Field("canInvite", &MeberActivityObject::canInvite);
    image.Class<FleetMemberActivityModule>("", "FleetMemberActivityModule")
        .Field("fleetInviteButton", &FleetMemberActivityModule::fleetInviteButton)
        .Field("memberCountText", &FleetMemberActivityModule::memberCountText)
        .Field("orderingDropdown", &FleetMemberActivityModule::orderingDropdown)
        .Field("list", &FleetMemberActivityModule::list)
        .Field("lastReply", &FleetMemberActivityModule::lastReply)
        .Field("rows", &FleetMemberActivityModule::rows)
        .Method<&FleetMemberActivityModule::GetMembers>("GetMembers");
    image.Class<MemberActivityPrefab>("", "MemberActivityPrefab")
        .Field("squadronGrp", &MemberActivityPrefab::squadronGrp)
        .Field("memberGrp", &MemberActivityPrefab::memberGrp)
        .Field("joinGrp", &MemberActivityPrefab::joinGrp)
        .Field("createGrp", &MemberActivityPrefab::createGrp)
        .Field("squadronNameText", &MemberActivityPrefab::squadronNameText)
        .Field("squadronScoreText", &MemberActivityPrefab::squadronScoreText)
        .Field("settingsButton", &MemberActivityPrefab::settingsButton)
        .Field("avatar", &MemberActivityPrefab::avatar)
        .Field("rankIcon", &MemberActivityPrefab::rankIcon)
        .Field("memberNameText", &MemberActivityPrefab::memberNameText)
        .Field("activityText", &MemberActivityPrefab::activityText)
        .Field("rankLabel", &MemberActivityPrefab::rankLabel)
        .Field("inviteButton", &MemberActivityPrefab::inviteButton)
        .Field("activeRecentlyMarker", &MemberActivityPrefab::activeRecentlyMarker)
        .Field("squadLeaderMarker", &MemberActivityPrefab::squadLeaderMarker)
        .Field("joinButton", &MemberActivityPrefab::joinButton)
        .Field("notJoinable", &MemberActivityPrefab::notJoinable)
        .Field("createButton", &MemberActivityPrefab::createButton)
        .Field("row", &MemberActivityPrefab::row);
}
}
