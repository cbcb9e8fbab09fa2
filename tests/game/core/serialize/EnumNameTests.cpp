// Every enum the server sends by member name: each member is written as its name and read back from
// it, and a name the table lacks is logged once and leaves the field as it was.
#include "tests/game/core/serialize/SerializeTestSupport.h"

#include "game/core/serialize/SerializerExtensions.h"
#include "game/core/serialize/Streams.h"
#include "game/features/arena/gauntlet/Gauntlet.h"
#include "game/features/crew/CrewTypes.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/events/shuttles/ShuttlesRecords.h"
#include "game/features/fleets/FleetsRecords.h"
#include "game/features/items/ItemSources.h"
#include "game/features/items/ItemTypes.h"
#include "game/features/items/Rewards.h"
#include "game/features/missions/ConflictModel.h"
#include "game/features/missions/Disputes.h"
#include "game/features/missions/MasteryLevel.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/ships/BattleModel.h"
#include "game/features/store/DailyActivities.h"
#include "game/features/store/StoreTypes.h"
#include "game/features/tutorial/TutorialFlowCommands.h"
#include "game/features/voyages/VoyagesRecords.h"
#include "game/platform/Performance.h"
#include "game/platform/Quality.h"
#include "game/ui/framework/UISoundMgr.h"
#include "game/ui/hud/CallToAction.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
namespace Json = Game::Json;
using Game::ISerializableExtension::SerializeEnum;
using ScriptRuntime::Ref;

struct Outcome
{
    std::vector<std::string> faults; // members that did not come back
    int members = 0;
    bool unknownKept = false;
};

// Writes every member of the table, reads the text back into a field that held another value,
// then reads a name the table lacks into a field holding the first member.
template <class E>
Outcome RoundTrip()
{
    Outcome out;
    const Game::EnumTable& table = Game::EnumTableOf<E>();
    for (const auto& [name, number] : table.members)
    {
        ++out.members;
        E value = E(number);
        Game::SaveStream save(Json::Value::NewDict());
        SerializeEnum(save, "k", value);
        std::string written = name; // a value with two names (an earlier one kept) is written by its first
        for (const auto& [other, same] : table.members)
            if (same == number)
            {
                written = other;
                break;
            }
        if (save.GetValue("k").AsText() != written)
            out.faults.push_back(name + " was written as " + Json::Write(save.GetValue("k")));
        E loaded = E(number + 1000);
        Game::LoadStream load(Json::Read(R"({"k":")" + name + "\"}"), 0);
        if (!SerializeEnum(load, "k", loaded) || int64_t(loaded) != number)
            out.faults.push_back(name + " did not read back");
    }
    const E first = E(table.members.front().second);
    E kept = first;
    Game::LoadStream unknown(Json::Read(R"({"k":"NoSuchMember"})"), 0);
    out.unknownKept = !SerializeEnum(unknown, "k", kept) && kept == first;
    return out;
}

struct Case
{
    const char* name;
    std::function<Outcome()> run;
};
#define KORVO_ENUM_CASE(E) Case{#E, &RoundTrip<E>}

TEST_F(SerializeTest, EveryEnumTheServerSendsByNameRoundTripsThroughItsNameTable)
{
    using namespace Game;
    const Case cases[] = {
        KORVO_ENUM_CASE(BundleVariantLevel), KORVO_ENUM_CASE(Factor), KORVO_ENUM_CASE(AutoMode), KORVO_ENUM_CASE(ShaderLevel),
        KORVO_ENUM_CASE(BonusType), KORVO_ENUM_CASE(ConflictStatus), KORVO_ENUM_CASE(CrewActiveStatus),
        KORVO_ENUM_CASE(CrewPassiveStatus), KORVO_ENUM_CASE(Currency), KORVO_ENUM_CASE(DailyActivity::Category),
        KORVO_ENUM_CASE(DailyActivity::Lifetime), KORVO_ENUM_CASE(DilemmaState), KORVO_ENUM_CASE(MilestoneEventType),
        KORVO_ENUM_CASE(DisputeType), KORVO_ENUM_CASE(FleetActivity::Category), KORVO_ENUM_CASE(EventContentType),
        KORVO_ENUM_CASE(GameEventStatus), KORVO_ENUM_CASE(GauntletState), KORVO_ENUM_CASE(ItemSource::Type),
        KORVO_ENUM_CASE(ItemType), KORVO_ENUM_CASE(MissionState), KORVO_ENUM_CASE(MissionType),
        KORVO_ENUM_CASE(NavMapCallToAction::ExternalType), KORVO_ENUM_CASE(MasteryLevel), KORVO_ENUM_CASE(QuestType),
        KORVO_ENUM_CASE(QuestStatus), KORVO_ENUM_CASE(Reward::Type), KORVO_ENUM_CASE(AbilityType), KORVO_ENUM_CASE(BattleType),
        KORVO_ENUM_CASE(BehaviorType), KORVO_ENUM_CASE(CondensedStatType), KORVO_ENUM_CASE(PenaltyType),
        KORVO_ENUM_CASE(UnitStatus), KORVO_ENUM_CASE(ShuttleState), KORVO_ENUM_CASE(Skill), KORVO_ENUM_CASE(Stat),
        KORVO_ENUM_CASE(NPOTSupport), KORVO_ENUM_CASE(VoyageState), KORVO_ENUM_CASE(UISoundMgr::ExclusiveChannel),
        KORVO_ENUM_CASE(WaitForPanelCommand::PanelOperation),
    };
    for (const Case& c : cases)
    {
        const Outcome out = c.run();
        EXPECT_GT(out.members, 1) << c.name;
        for (const std::string& fault : out.faults)
            ADD_FAILURE() << c.name << ": " << fault;
        EXPECT_TRUE(out.unknownKept) << c.name << ": an unknown name keeps the field";
        EXPECT_EQ(log->TakeAll(0), 1) << c.name << ": an unknown name is logged once";
    }
}

TEST_F(SerializeTest, AConflictsStatusAndItsBonusesKindsAreReadByName)
{
    const Ref<Game::ConflictProgress> progress = ScriptRuntime::New<Game::ConflictProgress>();
    Game::JsonSerializable::Deserialize(progress.Get(), Json::Read(R"({"status":"Succeeded"})"), 0);
    EXPECT_EQ(progress->status, int32_t(Game::ConflictStatus::Succeeded));
    EXPECT_TRUE(progress->IsComplete());
    Game::JsonSerializable::Deserialize(progress.Get(), Json::Read(R"({"status":"Lost"})"), 0);
    EXPECT_EQ(progress->status, int32_t(Game::ConflictStatus::Succeeded)) << "an unknown name keeps the status";
    EXPECT_EQ(log->TakeAll(0), 1);
    Game::JsonSerializable::Deserialize(progress.Get(), Json::Read(R"({"status":1})"), 0);
    EXPECT_EQ(progress->status, int32_t(Game::ConflictStatus::InProgress)) << "a number is the value";

    const Ref<Game::Bonus> bonus = ScriptRuntime::New<Game::Bonus>();
    Game::JsonSerializable::Deserialize(bonus.Get(), Json::Read(R"({"type":"Kind2","value":5})"), 0);
    EXPECT_EQ(bonus->type, int32_t(Game::BonusType::Kind2));
    EXPECT_EQ(Json::Write(Game::JsonSerializable::Serialize(bonus.Get()).AsDict()->get_Item("type")), R"("Kind2")");
}
}
}
