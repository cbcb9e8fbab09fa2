// Item sources: the factory's kinds, and the preparation for the source lists (pairing with the
// missions the captain holds, dropping finished and claimed sources, the score order).
#include "tests/game/features/items/ItemsTestSupport.h"

#include "game/features/items/ItemSources.h"
#include "game/features/missions/MissionsRecords.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
class ItemSourcesTest : public ItemsWorld
{
protected:
    void SetUp() override
    {
        ItemsWorld::SetUp();
        captain->missions = ScriptRuntime::New<ScriptRuntime::List<Ref<Mission>>>();
    }
    // The sources of an archetype loaded from the JSON list.
    static Ref<ScriptRuntime::List<Ref<ItemSource>>> Sources(const std::string& list)
    {
        const Ref<EquipmentArchetype> archetype = ScriptRuntime::New<EquipmentArchetype>();
        JsonSerializable::Deserialize(archetype.Get(), Json::Read(R"({"id":1,"symbol":"s","item_sources":)" + list + "}"), 1);
        return archetype->sources;
    }
    // A mission the captain holds completely, with its quests and their jackpots (id, claimed)
    // at the elite level.
    void HoldMission(const std::string& json)
    {
        const Ref<Mission> mission = ScriptRuntime::New<Mission>();
        JsonSerializable::Deserialize(mission.Get(), Json::Read(json), 1);
        log->TakeAll(0);
        captain->missions->Add(mission);
    }
    std::vector<std::string> Prepared(const Ref<ScriptRuntime::List<Ref<ItemSource>>>& sources)
    {
        std::vector<std::string> names;
        bool called = false;
        ItemSources::PrepareSourceListForDisplay(sources, ItemSources::PreparedCallback::From([&](ItemSources::DisplayList list) {
            called = true;
            for (int32_t i = 0; i < list->Count(); ++i)
            {
                const Ref<DisplayRec>& record = (*list)[i];
                names.push_back(record->source->name.ToUTF8() + (record->mission ? "+m" : "") + (record->quest ? "+q" : ""));
            }
        }));
        EXPECT_TRUE(called);
        return names;
    }
};

TEST_F(ItemSourcesTest, TheFactoryMakesOneClassPerKind)
{
    const auto sources = Sources(R"([{"type":0,"id":1,"mission":5,"place":"p","mastery":"elite"},{"type":1,"id":2},{"type":2,"id":3},)"
                                 R"({"type":3,"id":4,"jackpot_id":8,"skill":"Research","jackpot_aux":6},{"type":4,"id":5},{"id":6},)"
                                 R"({"type":"Jackpot","id":7}])");
    ASSERT_EQ(sources->Count(), 5);
    const auto* quest = dynamic_cast<QuestSource*>((*sources)[0].Get());
    ASSERT_TRUE(quest);
    EXPECT_EQ(quest->missionId, 5);
    EXPECT_EQ(quest->disputeId, -1) << "made with no dispute";
    EXPECT_EQ(quest->masteryLevel, MasteryLevel::Elite);
    EXPECT_TRUE(dynamic_cast<TokenSource*>((*sources)[1].Get()));
    EXPECT_EQ((*sources)[2]->kind, ItemSource::Type::Dispute);
    EXPECT_TRUE(dynamic_cast<QuestSource*>((*sources)[2].Get()));
    const auto* jackpot = dynamic_cast<JackpotSource*>((*sources)[3].Get());
    ASSERT_TRUE(jackpot);
    EXPECT_EQ(jackpot->jackpotId, 8);
    EXPECT_EQ(jackpot->skill, Skill::Research);
    EXPECT_EQ(jackpot->jackpotAuxInt, 6);
    EXPECT_TRUE(dynamic_cast<JackpotSource*>((*sources)[4].Get())) << "a kind by name";
}

TEST_F(ItemSourcesTest, TokenSourcesAskForNoMissionsAndComeBackByScore)
{
    const auto sources = Sources(R"([{"type":1,"id":2,"name":"low","chance_grade":1},{"type":1,"id":3,"name":"high","chance_grade":4}])");
    EXPECT_EQ(Prepared(sources), (std::vector<std::string>{"high", "low"}));
    HoldOnly({{3, 1}});
    EXPECT_TRUE(dynamic_cast<TokenSource*>((*sources)[1].Get())->get_HasTokens());
    EXPECT_FALSE(dynamic_cast<TokenSource*>((*sources)[0].Get())->get_HasTokens());
}

TEST_F(ItemSourcesTest, FinishedMissionsAndClaimedJackpotsDropTheirSources)
{
    // Mission 5 is finished (100 %) and lacks quest 99; mission 6 is 1 % done and lacks it too.
    // Quest 10 of mission 5 has jackpot 8 claimed and jackpot 9 open at the elite level.
    HoldMission(R"({"id":5,"symbol":"m5","percent_complete":100,"quests":[{"id":10,"mastery_levels":[{"jackpots":[]},)"
                R"({"jackpots":[{"id":8,"claimed":true},{"id":9,"claimed":false}]}]}]})");
    HoldMission(R"({"id":6,"symbol":"m6","percent_complete":1,"quests":[]})");
    const auto sources = Sources(
        R"([{"type":0,"id":99,"mission":5,"name":"gone","chance_grade":9},)"
        R"({"type":0,"id":99,"mission":6,"name":"missing quest","chance_grade":3},)"
        R"({"type":3,"id":10,"mission":5,"mastery":"elite","jackpot_id":8,"name":"claimed","chance_grade":8},)"
        R"({"type":3,"id":10,"mission":5,"mastery":"elite","jackpot_id":9,"name":"open","chance_grade":2},)"
        R"({"type":3,"id":11,"mission":6,"mastery":"elite","jackpot_id":8,"name":"no quest","chance_grade":2},)"
        R"({"type":0,"id":10,"mission":5,"name":"quest","chance_grade":3}])");
    EXPECT_EQ(Prepared(sources), (std::vector<std::string>{"missing quest+m", "quest+m+q", "open+m+q", "no quest+m"}))
        << "equal scores keep their list order";
}
}
}
