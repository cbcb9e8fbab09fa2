#include "game/features/fleets/FleetListMembersPrefab.h"

#include "game/core/account/panels/CrewAvatarDisplay.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/FleetsProtocol.h"
#include "game/features/fleets/FleetHubParts.h"
#include "game/text/canvas/LumitextUI.h"

#include "ReravUveruv.UI/Button.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Fleets = Protocol::Fleets;

using namespace FleetHubParts;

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
}

void FleetListMembersPrefab::Set(const Ref<FleetMember>& member)
{
    if (!member)
        return;
    if (avatar)
        avatar->set_crewAvatar(member->crewAvatar);
    inspectId = member->inspectId;
    const Ref<Account> account = Account::get_Instance();
    // The player's own row has no inspection, nor has a member without a profile id (-1).
    if (avatar && account && inspectId != account->id && inspectId != -1)
        avatar->AddInspectButton(inspectId);
    SetText(nameText, member->displayName);
    memberRank = member->rank;
    SetMemberRankText();
    SetActive(managementGroup, false);
    fleetId = account ? account->GetFleetId() : 0;
    memberId = member->dbid;
}

void FleetListMembersPrefab::SetMemberRankText()
{
    const int32_t index = RankIndex(memberRank);
    const char* key = index == 0 ? Fleets::kLeaderLabelKey : index == 1 ? Fleets::kOfficerLabelKey : Fleets::kMemberLabelKey;
    SetText(rankText, Localized(key));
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
