#pragma once
// The fleet and squadron records: BasicFleetInfo (a summary, with the enrollment, rank, limit and
// icon rules the screens share), FleetInfo (the account's own fleet and squadron membership),
// FleetDetails (a full record), FleetMember (a member over the player's short record), FleetError
// (a refusal body) and the replies of the fleet requests. A squadron uses the fleet types.

#include "game/core/serialize/DataRecord.h"
#include "game/core/serialize/SerializedEnum.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/features/events/LeaderboardEntry.h"
#include "game/features/social/PlayerRecords.h"
#include "game/ui/framework/UIPanel.h"
#include "game/util/ImageRef.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

namespace Game
{
// The enrollment states by index, in the order every screen offers them.
enum class FleetType : int32_t
{
    restricted = 0,
    open = 1,
    closed = 2,
};

class BasicFleetInfo : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(BasicFleetInfo, ScriptingObject)
public:
    int64_t id = 0; // 0 or less: none
    ScriptRuntime::String name;
    ScriptRuntime::String rank;
    int64_t created = 0; // seconds since 1970 (UTC)
    ScriptRuntime::String enrollment;
    int32_t iconIndex = 0;
    int32_t minLevel = 0; // 0: no minimum
    int64_t auxValue = 0; // carried
    int32_t starbaseLevel = 1;

    BasicFleetInfo();
    void Serialize(IStreamSerializer& stream) override;

    // The players invited into the player's fleet since the process started; never cleared (a
    // forced restart keeps it; only the runtime's test reset empties it).
    static ScriptRuntime::Ref<ScriptRuntime::List<int64_t>> invitedPlayerIds();

    // The index of a server text, case ignored: 0 restricted, 1 open, anything else 2 (null too).
    static int32_t EntrollmentStringToEnum(const ScriptRuntime::String& text);
    // 1 the open text, 0 the restricted text, any other value the closed text.
    static ScriptRuntime::String EntrollmentIntToString(int32_t index);
    int32_t EntrollmentState() const { return EntrollmentStringToEnum(enrollment); }
    // The stored text compared exactly.
    bool IsOpen() const;
    bool IsRestricted() const;
    ScriptRuntime::String MinLevelString() const;
    // The captain's faction icons in list order, taken on the first call and kept for the process
    // (empty for good when the factions had not arrived yet).
    static ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ImageRef>>> GetIconOptions();
    // The option at iconIndex; an empty image outside them.
    ScriptRuntime::Ref<ImageRef> GetIconRef() const;
    static int32_t GetMaxFleetSize();
    static int32_t GetMaxSquadSize();
    ScriptRuntime::String toString() const;
};

// The account's own fleet or squadron. Every stream pass raises OnFleetLoaded and asks for the chat
// channel information again.
class FleetInfo : public BasicFleetInfo
{
    KORVO_SCRIPT_CLASS(FleetInfo, BasicFleetInfo)
public:
    ScriptRuntime::Delegate<void()> OnFleetLoaded;

    void Serialize(IStreamSerializer& stream) override;
    void add_OnFleetLoaded(const ScriptRuntime::Delegate<void()>& listener) { OnFleetLoaded += listener; }
    void remove_OnFleetLoaded(const ScriptRuntime::Delegate<void()>& listener) { OnFleetLoaded -= listener; }
    bool IsMember() const { return id > 0; }
    bool IsLeader() const;
    bool IsOfficer() const;
};

KORVO_DATA_RECORD(FleetChannels)
    ScriptRuntime::String channelA;
    ScriptRuntime::String channelB;
};

class FleetDetails : public BasicFleetInfo
{
    KORVO_SCRIPT_CLASS(FleetDetails, BasicFleetInfo)
public:
    ScriptRuntime::String description;
    ScriptRuntime::String motd;
    ScriptRuntime::Ref<FleetChannels> channels;
    int32_t spareCount = 0; // carried
    int32_t memberCount = 0;
    int32_t maxMembers = 0;
    int64_t createdMs = 0; // carried
    int64_t invitationId = 0;
    ScriptRuntime::Ref<LeaderboardEntry> leaderboardEntry;
    int32_t leaderboardRank = 0; // 0 or less: unranked

    void Serialize(IStreamSerializer& stream) override;
    // The rank in decimal when positive, else the unranked text.
    ScriptRuntime::String GetRankString() const;
    bool IsInvitation() const { return invitationId != 0; }
};

// The body of a refused fleet request.
KORVO_DATA_RECORD(FleetError)
    int32_t code = 0;

    // The refusal read from an error reply's raw body; the code stays 0 when it is no JSON object.
    static ScriptRuntime::Ref<FleetError> FromBody(std::string_view body);
};

class FleetMember final : public PlayerBasic
{
    KORVO_SCRIPT_CLASS(FleetMember, PlayerBasic)
public:
    ScriptRuntime::String rank;
    ScriptRuntime::String squadRank;
    ScriptRuntime::Ref<CrewAvatar> crewAvatar;
    int32_t extraValue = 0; // carried
    int32_t dailyActivity = 0;
    int32_t leaderboardRank = 0;
    int64_t squadId = 0; // 0 or less: none

    void Serialize(IStreamSerializer& stream) override;
    // The rank texts alone, compared exactly.
    bool IsFleetLeader() const;
    bool IsFleetLeaderOrOfficer() const;
    bool IsSquadLeader() const;
    bool IsSquadLeaderOrOfficer() const;
    bool IsInSquad() const { return squadId > 0; }
    ScriptRuntime::String LocalizedRank() const;
};

using FleetMemberList = ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<FleetMember>>>;
using FleetDetailsList = ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<FleetDetails>>>;

class NetMsgResponse;

// [SECTION] Replies
KORVO_DATA_RECORD(InnerFleetMembersResponse)
    FleetMemberList members;
};
KORVO_DATA_RECORD(GetFleetMembersResponse)
    ScriptRuntime::Ref<InnerFleetMembersResponse> fleet;
};
KORVO_DATA_RECORD(GetFleetAllMembersAllSquadsResponse)
    FleetMemberList members;
    FleetDetailsList squads;
};
KORVO_DATA_RECORD(GetFleetAndSquadResponse)
    ScriptRuntime::Ref<FleetDetails> fleet;
    ScriptRuntime::Ref<FleetDetails> squad;
};
class GetFleetDetailsResponse final : public FleetDetails
{
    KORVO_SCRIPT_CLASS(GetFleetDetailsResponse, FleetDetails)
};
KORVO_DATA_RECORD(SearchFleetResponse)
    FleetDetailsList fleets;
};
KORVO_DATA_RECORD(SearchSquadResponse)
    FleetDetailsList squads;
};
KORVO_DATA_RECORD(GuildLeaderResponse)
    int64_t id = 0;

    // Any id but 0 (negatives too) leads a squadron.
    bool IsLeader() const { return id != 0; }
    // The squad-leader answer's entry; id 0 when there is no answer.
    static ScriptRuntime::Ref<GuildLeaderResponse> From(const ScriptRuntime::Ref<NetMsgResponse>& response);
};
KORVO_DATA_RECORD(FleetPlayerSearch)
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<LeaderboardEntry>>> players;
};

class Reward;

// A milestone of a fleet activity: reached at `threshold`, its rewards claimed once.
KORVO_DATA_RECORD(FleetActivityMilestone)
    int32_t threshold = 0;
    bool claimed = false;
    bool claimable = false; // reached and not yet claimed
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<Reward>>> rewards;

    FleetActivityMilestone();
};

// A shared goal of the fleet, with the fleet's progress and the player's milestones.
KORVO_DATA_RECORD(FleetActivity)
    enum class Category : int32_t
    {
        General = 0,
        Missions = 1,
        Battles = 2,
        Donations = 3,
    };

    int32_t id = 0;
    ScriptRuntime::String description;
    ScriptRuntime::String name;
    Category category = Category::General;
    ScriptRuntime::Ref<ImageRef> icon;
    ScriptRuntime::String extraText;
    int32_t goal = 0;
    int32_t progress = 0;
    int32_t claimableCount = 0; // the player's milestone rewards ready to claim
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<FleetActivityMilestone>>> milestones;

    FleetActivity();

    // Where along the bar a milestone sits, 0..1 of its length. A goal of 0 or less puts it at the end.
    static float MarkerFraction(int32_t threshold, int32_t goal);
    // The bar's fill, 0..1; progress past the goal (or a goal of 0 or less) fills it.
    static float BarFill(int32_t progress, int32_t goal);
};

KORVO_SERIALIZED_ENUM(FleetActivity::Category, {"General", FleetActivity::Category::General},
                      {"Missions", FleetActivity::Category::Missions}, {"Battles", FleetActivity::Category::Battles},
                      {"Donations", FleetActivity::Category::Donations})

// One member's share of the fleet's activities.
KORVO_DATA_RECORD(FleetActivityContribution)
    ScriptRuntime::String playerName;
    ScriptRuntime::Ref<CrewAvatar> avatar;
    int32_t points = 0;
};

KORVO_DATA_RECORD(FleetActivityContributionsResponse)
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<FleetActivityContribution>>> contributions;

    FleetActivityContributionsResponse();
};

void RegisterFleetsClasses(ScriptRuntime::ImageBuilder& image);
}
