// The prediction of a crew member's chance at a challenge, in single precision: the table of the
// rested, tired, off-skill and trait cases, and the modifiers at the progress and at the quest.
#include "tests/game/features/missions/MissionsTestSupport.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/missions/ConflictModel.h"

#include <gtest/gtest.h>

#include <string>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::New;

class PredictionTest : public CaptainWorld
{
protected:
    void SetUp() override
    {
        CaptainWorld::SetUp();
        Exchange(R"({"action":"create","config":{"id":1,"conflict":{"tired_skill_multiplier":0.5,"missing_skill_multiplier":0.25}}})");
        ASSERT_TRUE(ConfigFromServer::get_Instance() && ConfigFromServer::get_Instance()->conflict);
    }
    void TearDown() override
    {
        quest = nullptr;
        progress = nullptr;
        CaptainWorld::TearDown();
    }
    // A conflict of one Leadership challenge at the difficulty, with two "brave" bonus entries of 3
    // at level 0, in the quest and in a progress with the modifier.
    void Make(int32_t difficulty, int32_t modifier = 0)
    {
        const std::string d = std::to_string(difficulty);
        const std::string challenge = R"({"id":1,"skill":"Leadership","difficulty":)" + d + R"(,"difficulty_by_mastery":[)" + d + "," + d + "," + d +
                                      R"(],"trait_bonuses":[{"trait":"brave","bonus_by_mastery":[3,3,3]},{"trait":"brave","bonus_by_mastery":[3,3,3]}]})";
        quest = New<ConflictQuest>();
        Load(*quest, R"({"type":"Conflict","id":30,"challenges":[)" + challenge + "]}");
        progress = New<ConflictProgress>();
        Load(*progress, R"({"id":30,"challenges":[)" + challenge + R"(],"modifiers":{"1":)" + std::to_string(modifier) + "}}");
    }
    Ref<OwnedCrew> Crew(const char* skills, bool tired, const char* traits = "[]")
    {
        const Ref<OwnedCrew> crew = New<OwnedCrew>();
        Load(*crew, std::string(R"({"id":5,"skills":)") + skills + R"(,"traits":)" + traits + "}");
        log->TakeAll(0); // a crew member loaded outside a response cannot queue its count events
        crew->tired = tired;
        return crew;
    }
    int32_t AtQuest(const Ref<OwnedCrew>& crew) const { return quest->FindChallengeById(1)->CalculateRelativeDifficulty(crew, MasteryLevel(0)); }
    int32_t AtProgress(const Ref<OwnedCrew>& crew) const
    {
        return progress->FindChallengeById(1)->CalculateRelativeDifficulty(crew, MasteryLevel(0));
    }

    Ref<ConflictQuest> quest;
    Ref<ConflictProgress> progress;
};

constexpr char kLeader[] = R"({"Leadership":{"core":10,"range_min":5,"range_max":15}})";
constexpr char kOffSkill[] = R"({"Research":{"core":40,"range_min":0,"range_max":40},"Defense":{"core":20,"range_min":0,"range_max":20}})";

TEST_F(PredictionTest, TheTableOfRestedTiredOffSkillAndTraitCases)
{
    struct Case
    {
        const char* skills;
        bool tired;
        const char* traits;
        int32_t difficulty;
        int32_t expected;
    };
    const Case cases[] = {
        // Rested: low 15, high 25.
        {kLeader, false, "[]", 15, 0}, {kLeader, false, "[]", 16, 1}, {kLeader, false, "[]", 25, 1}, {kLeader, false, "[]", 26, 2},
        // Tired at 0.5: low 7.5, high 12.5.
        {kLeader, true, "[]", 8, 1}, {kLeader, true, "[]", 7, 0}, {kLeader, true, "[]", 13, 2},
        // Off skill: the lowest (Defense 20) x 0.25 = 5 to 10; the two bonus entries add 6 unscaled.
        {kOffSkill, false, "[]", 5, 0}, {kOffSkill, false, "[]", 10, 1}, {kOffSkill, false, "[]", 11, 2},
        {kOffSkill, false, R"(["brave"])", 11, 0}, {kOffSkill, false, R"(["brave"])", 17, 2},
        // Tired and off skill with the traits: (6 + 5) x 0.5 = 5.5 to (6 + 10) x 0.5 = 8.
        {kOffSkill, true, R"(["brave"])", 6, 1}, {kOffSkill, true, R"(["brave"])", 8, 1}, {kOffSkill, true, R"(["brave"])", 9, 2},
    };
    for (const Case& c : cases)
    {
        Make(c.difficulty);
        EXPECT_EQ(AtQuest(Crew(c.skills, c.tired, c.traits)), c.expected)
            << c.skills << (c.tired ? " tired " : " ") << c.traits << " at " << c.difficulty;
    }
}

TEST_F(PredictionTest, AModifierLowersTheDifficultyAtTheProgressOnly)
{
    Make(20, -5);
    const Ref<OwnedCrew> crew = Crew(kLeader, false);
    EXPECT_EQ(AtQuest(crew), 1) << "20 at the quest";
    EXPECT_EQ(AtProgress(crew), 0) << "15 at the progress";
    EXPECT_EQ(progress->GetTotalDifficulty(*progress->FindChallengeById(1)), 15);
    Load(*progress, R"({"results":[{"id":1,"crew":5}]})");
    EXPECT_EQ((*progress->results)[0]->ModifiedDifficulty(), 15) << "the flat difficulty plus the modifier";
}

TEST_F(PredictionTest, AnExpeditionsDebuffsScaleTheCrewInPlaceOfTiredness)
{
    const Ref<GameEvent> event = New<GameEvent>();
    Load(*event, R"({"id":50,"phases":[{"id":501,"seconds_to_end":3600}],"opened_phase":0,"content":{"content_type":"ExpeditionKind","debuff_per_stack":0.25,"crew_debuffs":[{"id":5,"stacks":4},{"id":6,"stacks":2}]}})");
    if (!captain->events)
        captain->events = New<ScriptRuntime::List<Ref<GameEvent>>>();
    captain->events->Add(event);
    const Ref<Mission> mission = New<Mission>();
    Load(*mission, R"({"id":60,"mission_type":"Expedition","event_id":50})");
    captain->missions->Add(mission);
    Make(1);
    quest->missionId = 60;
    const Ref<OwnedCrew> crew = Crew(kLeader, true);
    const auto* content = dynamic_cast<const ExpeditionContent*>(&ConflictUtil::FindModifierSource(mission));
    ASSERT_TRUE(content) << "the expedition's content is the source";
    EXPECT_FLOAT_EQ(content->GetCrewSkillModifier(crew), 0.0f) << "4 debuffs at 0.25";
    for (const int32_t difficulty : {1, 8, 30})
    {
        Make(difficulty);
        quest->missionId = 60;
        EXPECT_EQ(AtQuest(crew), 2) << "modifier 0: no chance at " << difficulty;
    }
    // Two debuffs halve the skill whether or not the crew member is tired: low 7.5, high 12.5.
    const Ref<OwnedCrew> other = Crew(kLeader, false);
    other->id = 6;
    Make(8);
    quest->missionId = 60;
    EXPECT_EQ(AtQuest(other), 1);
    mission->missionType = int32_t(MissionType::Standard);
    EXPECT_EQ(&ConflictUtil::FindModifierSource(mission), &TiredModifierSource::Instance()) << "not an expedition";
    EXPECT_EQ(&ConflictUtil::FindModifierSource(nullptr), &TiredModifierSource::Instance());
}
}
}
