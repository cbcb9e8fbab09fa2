#include "game/features/fleets/FleetListMembersPrefab.h"

#include "game/core/account/panels/CrewAvatarDisplay.h"
#include "game/core/config/PlayerEnvironment.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/FleetModulesProtocol.h"
#include "game/core/protocol/FleetsProtocol.h"
#include "game/core/startup/LoginMessages.h"
#include "game/features/fleets/FleetHubParts.h"
#include "game/features/fleets/FleetMessages.h"
#include "game/features/fleets/FleetModuleParts.h"
#include "game/features/fleets/FleetViewPanel.h"
#include "game/features/social/Social.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"

#include "ReravUveruv.UI/Button.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <initializer_list>
#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace Fleets = Protocol::Fleets;
namespace Rows = Protocol::FleetMemberRows;

using namespace FleetHubParts;
namespace Parts = FleetModuleParts;

namespace
{
// The rank index of a rank text, compared exactly; -1 for any other text or none.
int32_t RankIndex(const String& rank)
{
    if (rank.IsNull())
        return -1;
    const std::string text = rank.ToUTF8();
    if (text == Fleets::kLeaderRank)
        return 0;
    if (text == Fleets::kOfficerRank)
        return 1;
    if (text == Fleets::kMemberRank)
        return 2;
    return -1;
}

bool ViewRowSquadronsOn()
{
    const Ref<Account> account = Parts::Player();
    return account && account->environment && account->environment->squadronsEnabled;
}

// The inspection's answers, shared by every view row; the view row holds no UI lock.
void OnInspected(Ref<NetMsgResponse> response)
{
    const Ref<PlayerPublic> player = PlayerInspection::ProfileOf(response);
    PlayerInspection::Open(player);
}
void OnInspectFailed(Ref<NetMsgResponse>) {}

void ShowRowButton(const Ref<ReravUveruv::UI::Button>& button, bool shown)
{
    if (button)
        button->get_gameObject()->SetActive(shown);
}
}

void FleetListMembersPrefab::Set(const Ref<FleetMember>& member)
{
    if (!member)
        return;
    if (avatar)
        avatar->set_crewAvatar(member->crewAvatar);
    inspectId = member->inspectId;
    const Ref<Account> account = Parts::Player();
    // The player's own row has no inspection.
    if (avatar && avatar->inspectButton && !(account && inspectId == account->id))
    {
        ClearListeners(avatar->inspectButton);
        Parts::WireLive(avatar->inspectButton, this, [](FleetListMembersPrefab& row) { row.InspectPlayer(); });
    }
    SetText(nameText, member->displayName);
    memberRank = member->rank;
    SetMemberRankText();
    const bool leader = account && account->fleet && account->fleet->rank == String(Fleets::kLeaderRank);
    if (leader)
        ShowManagementMode();
    else
        SetActive(managementGroup, false);
    fleetId = Parts::FleetId();
    memberId = member->dbid;
}

void FleetListMembersPrefab::SetMemberRankText()
{
    const int32_t index = RankIndex(memberRank);
    const char* key = index == 0 ? Fleets::kLeaderLabelKey : index == 1 ? Fleets::kOfficerLabelKey : Fleets::kMemberLabelKey;
    SetText(rankText, Localized(key));
}

void FleetListMembersPrefab::ShowManagementMode()
{
    SetActive(managementGroup, true);
    for (const ButtonRef& button : {promoteButton, demoteButton, kickButton})
        ClearListeners(button);
    const int32_t index = RankIndex(memberRank);
    if (index < 0)
        return;
    ShowRowButton(promoteButton, index == 2);
    ShowRowButton(demoteButton, index == 1);
    ShowRowButton(kickButton, index != 0);
    if (index == 2)
        Parts::WireLive(promoteButton, this, [](FleetListMembersPrefab& row) { row.PromoteMember(); });
    if (index == 1)
        Parts::WireLive(demoteButton, this, [](FleetListMembersPrefab& row) { row.DemoteMember(); });
    if (index != 0)
        Parts::WireLive(kickButton, this, [](FleetListMembersPrefab& row) { row.RemoveMember(); });
}

void FleetListMembersPrefab::PromoteMember()
{
    FleetMessages::PromoteOfficer(fleetId, memberId, Parts::LiveCallback(this, [](FleetListMembersPrefab& row, const Ref<NetMsgResponse>&) {
                                      row.memberRank = String(Fleets::kOfficerRank);
                                      row.SetMemberRankText();
                                      row.ShowManagementMode();
                                  }),
                                  CallbackDelegate());
}

void FleetListMembersPrefab::DemoteMember()
{
    FleetMessages::DemoteOfficer(fleetId, memberId, Parts::LiveCallback(this, [](FleetListMembersPrefab& row, const Ref<NetMsgResponse>&) {
                                     row.memberRank = String(Fleets::kMemberRank);
                                     row.SetMemberRankText();
                                     row.ShowManagementMode();
                                 }),
                                 CallbackDelegate());
}

String FleetListMembersPrefab::MemberName() const { return nameText ? nameText->get_text() : String(""); }

void FleetListMembersPrefab::RemoveMember()
{
    if (!ViewRowSquadronsOn())
    {
        ShowKickConfirm();
        return;
    }
    LockUI(true);
    FleetMessages::SquadLeader(memberId, Parts::Unlocking(this, [](FleetListMembersPrefab& row, const Ref<NetMsgResponse>& response) {
                                   const Ref<GuildLeaderResponse> leader = GuildLeaderResponse::From(response);
                                   if (leader->IsLeader())
                                       row.ShowKickSquadronConfirm();
                                   else
                                       row.ShowKickConfirm();
                               }),
                               StandardError());
}

void FleetListMembersPrefab::ShowKickConfirm()
{
    const std::string name = Utf8(MemberName());
    ConfirmationPopupPanel::Build()
        ->Title(FleetModuleParts::KickTitle(name))
        ->Message(FleetModuleParts::KickMessage(name))
        ->OnConfirm(Parts::LiveAction(this, [](FleetListMembersPrefab& row) { row.OnConfirmKicked(); }))
        ->Show();
}

void FleetListMembersPrefab::ShowKickSquadronConfirm()
{
    const std::string name = Utf8(MemberName());
    ConfirmationPopupPanel::Build()
        ->Title(FleetModuleParts::KickTitle(name))
        ->TMessage(String(Rows::kSquadLeaderWarningKey))
        ->OnConfirm(Parts::LiveAction(this, [](FleetListMembersPrefab& row) { row.ShowKickConfirm(); }))
        ->Show();
}

void FleetListMembersPrefab::OnConfirmKicked()
{
    const WeakRef<FleetViewPanel> list = view;
    LockUI(true);
    FleetMessages::KickOrLeave(fleetId, memberId, CallbackDelegate::From([list](Ref<NetMsgResponse>) {
                                   LockUI(false);
                                   if (const Ref<FleetViewPanel> live = Parts::LiveOwner(list))
                                       live->GetMembers();
                               }),
                               StandardError());
}

void FleetListMembersPrefab::InspectPlayer()
{
    if (inspectId == -1)
        return;
    LoginMessages::PlayerInspect(inspectId, CallbackDelegate::From(&OnInspected), CallbackDelegate::From(&OnInspectFailed));
}

void RegisterFleetListMembersClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<FleetListMembersPrefab>("", "FleetListMembersPrefab")
        .Field("nameText", &FleetListMembersPrefab::nameText)
        .Field("rankText", &FleetListMembersPrefab::rankText)
        .Field("memberId", &FleetListMembersPrefab::memberId)
        .Field("fleetId", &FleetListMembersPrefab::fleetId)
        .Field("avatar", &FleetListMembersPrefab::avatar)
        .Field("promoteButton", &FleetListMembersPrefab::promoteButton)
        .Field("demoteButton", &FleetListMembersPrefab::demoteButton)
        .Field("kickButton", &FleetListMembersPrefab::kickButton)
        .Field("managementGroup", &FleetListMembersPrefab::managementGroup)
        .Field("inspectId", &FleetListMembersPrefab::inspectId)
        .Field("memberRank", &FleetListMembersPrefab::memberRank);
}
}
