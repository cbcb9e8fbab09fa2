// The running conflict through the load stream: its fields, the modifier announcements, the
// tutorial event of a started conflict, the result helpers and relinking on every read.
#include "tests/game/features/missions/MissionsTestSupport.h"

#include "game/features/crew/CrewRecords.h"
#include "game/features/missions/ConflictModel.h"
#include "game/features/tutorial/TutorialRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::New;

constexpr char kProgress[] = R"({"symbol":"c30","id":30,"mission_id":1,"title":"Away","crew":[0,77],)"
    R"("stages":[{"column":0},{"column":1}],"starting_challenge":1,)"
    R"("challenges":[{"id":1,"column":0,"child_ids":[2,3],"difficulty_by_mastery":[10,20,30]},{"id":2,"column":1,"child_ids":[3]},)"
    R"({"id":3,"column":1,"row":1}],"star_background":true,"material":"m","status":1,)"
    R"("results":[{"id":1,"crew":77,"competency":40,"roll":12,"bonuses":[{"type":0,"value":20},{"type":1,"value":5}],"success":true},)"
    R"({"id":2,"crew":0}],"text":"done","tired_crew_id":77,"modifiers":{"7":2},"cadet":true,"mastery_level":2})";

class ConflictProgressTest : public CaptainWorld
{
protected:
    void SetUp() override
    {
        CaptainWorld::SetUp();
        progress = New<ConflictProgress>();
        progress->add_OnModifierAdded(ConflictProgress::ModifierHandler::From([this](int32_t id, int32_t value) { raised.emplace_back(id, value); }));
    }
    void TearDown() override
    {
        progress = nullptr;
        CaptainWorld::TearDown();
    }
    using Raised = std::vector<std::pair<int32_t, int32_t>>;
    Ref<ConflictProgress> progress;
    Raised raised;
};

TEST_F(ConflictProgressTest, AReadSetsTheFieldsLinksTheGridAndTellsTheTutorial)
{
    const Ref<TutorialStateMachineManager> tutorial = TutorialStateMachineManager::get_Instance();
    tutorial->firedEvents.clear();
    Load(*progress, kProgress);
    EXPECT_EQ(progress->id, 30);
    EXPECT_EQ(progress->title, String("Away"));
    EXPECT_EQ(progress->crewIds->GetLength(), 2u);
    EXPECT_EQ(progress->get_GridWidth(), 2);
    EXPECT_EQ(progress->tiredCrewId, 77);
    EXPECT_EQ(progress->masteryLevel, MasteryLevel(2));
    EXPECT_FALSE(progress->CanRepeat());
    EXPECT_EQ(progress->narrativeText, String("done"));
    EXPECT_EQ((*progress->results)[0]->GetChallenge().Get(), progress->FindChallengeById(1).Get());
    EXPECT_EQ((*progress->results)[0]->BaseCompetency(), 3) << "40 - 12 - 20 - 5";
    ASSERT_EQ(tutorial->firedEvents.size(), 1u);
    EXPECT_EQ(tutorial->firedEvents[0].at(Protocol::MissionMember::kSymbol), "c30");
    EXPECT_EQ(tutorial->firedEvents[0].at(Protocol::MissionMember::kMission), "m1");
    EXPECT_FALSE(progress->get_crew()[0]) << "slot id 0";
    EXPECT_EQ(progress->get_crew().size(), 2u);

    Load(*progress, R"({"status":2})");
    EXPECT_EQ(tutorial->firedEvents.size(), 1u) << "only status 1";
    EXPECT_EQ(progress->GetTotalDifficulty(*progress->FindChallengeById(1), MasteryLevel(1)), 20);
}

// The captain's conflict is one object from one conflict to the next: a read that names the crew
// finds them again among the captain's crew as they are then (here the members the captain holds
// now under the same ids); a read without them keeps the crew found.
TEST_F(ConflictProgressTest, AReadNamingTheCrewFindsTheCaptainsCrewAgain)
{
    const auto member = [](int32_t id) {
        const Ref<OwnedCrew> crew = New<OwnedCrew>();
        crew->id = id;
        return crew;
    };
    if (!captain->crew)
        captain->crew = New<ScriptRuntime::List<Ref<OwnedCrew>>>();
    captain->crew->Clear();
    captain->crew->Add(member(77));
    captain->crew->Add(member(78));
    Load(*progress, R"({"id":62,"crew":[0,77]})");
    ASSERT_EQ(progress->get_crew().size(), 2u);
    EXPECT_EQ(progress->get_crew()[1].Get(), captain->FindCrew(77).Get());

    captain->crew->Clear();
    captain->crew->Add(member(77));
    captain->crew->Add(member(78));
    Load(*progress, R"({"id":98,"crew":[78,77,0],"status":1})");
    ASSERT_EQ(progress->get_crew().size(), 3u);
    EXPECT_EQ(progress->get_crew()[0].Get(), captain->FindCrew(78).Get());
    EXPECT_EQ(progress->get_crew()[1].Get(), captain->FindCrew(77).Get()) << "the member the captain holds now under that id";
    EXPECT_FALSE(progress->get_crew()[2]);

    const Ref<OwnedCrew> found = progress->get_crew()[0];
    Load(*progress, R"({"results":[{"id":1,"crew":78}]})");
    EXPECT_EQ(progress->get_crew()[0].Get(), found.Get()) << "a read without the crew keeps them";
}

TEST_F(ConflictProgressTest, ModifiersAnnounceNewOrChangedValuesOnly)
{
    Load(*progress, R"({"modifiers":{"7":2}})");
    EXPECT_EQ(raised, (Raised{{7, 2}})) << "an empty map before: every modifier read";
    raised.clear();
    Load(*progress, R"({"modifiers":{"7":2,"9":-1}})");
    EXPECT_EQ(raised, (Raised{{9, -1}}));
    raised.clear();
    Load(*progress, R"({"modifiers":{"7":3,"9":-1}})");
    EXPECT_EQ(raised, (Raised{{7, 3}}));
    raised.clear();
    Load(*progress, R"({"modifiers":{"x7":1,"8":4}})");
    EXPECT_EQ(raised, (Raised{{8, 4}})) << "a key that is no number is skipped";
    EXPECT_TRUE(log->Take(0, "\"x7\" is not a challenge id"));

    const Ref<ConflictProgress> silent = New<ConflictProgress>();
    Load(*silent, R"({"id":3,"modifiers":{"1":1}})");
    EXPECT_EQ(silent->GetTotalDifficulty(*New<Challenge>(), MasteryLevel(0)), 0);
    EXPECT_EQ(raised, (Raised{{8, 4}})) << "only with subscribers";
}

TEST_F(ConflictProgressTest, ResultHelpersAndStatuses)
{
    struct Case
    {
        const char* results;
        int32_t lastCompleted; // challenge id, 0: none
        int32_t currentIndex;
    };
    const Case cases[] = {
        {R"([{"id":1,"crew":5},{"id":2,"crew":6},{"id":3,"crew":0}])", 2, 2},
        {R"([{"id":1,"crew":0},{"id":2,"crew":6}])", 0, 0},
        {R"([{"id":1,"crew":5},{"id":2,"crew":6},{"id":3,"crew":7}])", 3, 3},
        {"[]", 0, -1},
    };
    for (const Case& c : cases)
    {
        const Ref<ConflictProgress> p = New<ConflictProgress>();
        Load(*p, std::string(R"({"results":)") + c.results + "}");
        const Ref<ChallengeResult> last = p->GetLastCompletedResult();
        EXPECT_EQ(last ? last->challengeId : 0, c.lastCompleted) << c.results;
        EXPECT_EQ(p->GetCurrentResultIndex(), c.currentIndex) << c.results;
    }
    const bool complete[] = {false, false, true, true, false};
    for (int32_t status = 0; status < 5; ++status)
    {
        progress->status = status;
        EXPECT_EQ(progress->IsComplete(), complete[status]) << status;
    }
}

TEST_F(ConflictProgressTest, TenReadsKeepTheLinksOfOne)
{
    Load(*progress, kProgress);
    const size_t children = progress->FindChallengeById(1)->children->Count();
    const size_t parents = progress->FindChallengeById(3)->parents.size();
    EXPECT_EQ(parents, 2u);
    for (int i = 0; i < 9; ++i)
        Load(*progress, kProgress);
    EXPECT_EQ(size_t(progress->FindChallengeById(1)->children->Count()), children);
    EXPECT_EQ(progress->FindChallengeById(3)->parents.size(), parents);
    EXPECT_EQ(progress->FindChallengeById(2)->parents.size(), 1u);
}
}
}
