#pragma once
// The dispute scenario of the road: the captain's roster holds kCrew (the two crew a dispute run
// asks for, then two more), the captain has one running dispute, kDisputeId, between two
// factions, whose first mission, kMissionId, holds one conflict quest, kQuestId, at the captain's
// place. The conflict has one challenge a stage, kChallenges, each of a skill every crew member
// of the roster holds above its difficulty. The server answers the dispute's steps:
// - the dispute's acceptance with the dispute started;
// - the mission look-up with the mission;
// - the quest's start with the quest started;
// - the conflict's start with the captain's conflict at its first challenge, the crew it was
//   started with taken (Started);
// - a challenge chosen with a won roll of the chosen crew member (Chosen), the next challenge
//   opened;
// - the conflict's completion with kRewardXp experience and kRewardLoot items, the mission's
//   progress raised (Completions).
//
//     RoadDoubles road("dispute", bundles); // road.dispute holds the scenario
//     road.dispute->Started();              // the crew ids the conflict started with

#include "tests/Shared/game/doubles/GameServerDouble.h"

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace GameTests
{
class DisputeScenario
{
public:
    static constexpr int kDisputeId = 61;
    static constexpr int kMissionId = 62;
    static constexpr int kQuestId = 63;
    static constexpr int kRewardXp = 40;
    static constexpr int kRewardLoot = 2;
    // The captain's place, where the quest is played.
    static constexpr char kPlace[] = "sol_earth";
    static constexpr char kSystem[] = "sol";

    struct CrewMember
    {
        int id;
        const char* symbol;
        const char* name;
        int leadership;
        int research;
        int engineering;
    };
    // The first two are the crew a dispute run asks for.
    static const std::array<CrewMember, 4> kCrew;
    static constexpr int kRequestedCrew = 2;

    struct Challenge
    {
        int id;
        const char* skill; // the skill's name on the wire
        int difficulty;
        const char* name;
    };
    // In play order: stage i holds challenge i.
    static const std::array<Challenge, 2> kChallenges;

    // A first visit (firstVisit): the dispute not started, so its marker opens its intro's
    // confirmation before the dispute panel, and the quest with an intro, confirmed before the crew
    // selection, and one mastery level of kEnergyCost energy.
    static constexpr int kEnergyCost = 6;

    explicit DisputeScenario(GameServerDouble& server, bool firstVisit = false);

    // The captain's members: the roster, the dispute and its mission.
    static std::string CaptainMembers();
    // The dispute, its mission and the captain's place, without the roster.
    static std::string MapMembers(bool firstVisit);
    static std::string MissionRecord(bool firstVisit = false);
    static std::string DisputeRecord(bool firstVisit = false);
    // The conflict as the captain holds it once started with the crew, after `won` won challenges.
    static std::string ConflictRecord(const std::vector<int>& crew, int won);

    // The crew ids the conflict was started with (none before its start).
    std::vector<int> Started() const;
    // Each challenge chosen, as "challenge:crew".
    std::vector<std::string> Chosen() const;
    int Completions() const;

private:
    struct State
    {
        mutable std::mutex mutex;
        std::vector<int> crew;
        std::vector<std::string> chosen;
        int won = 0;
        int completions = 0;
    };
    std::shared_ptr<State> m_State = std::make_shared<State>();
};
}
