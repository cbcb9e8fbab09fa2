// The crew model from a hand-written captain (Fixtures/captain.json) answered through NetMsg:
// three crew (an immortal pilot, two copies of the medic, one with equipment [[0,5],[3,9]]) and
// four items.

#include "tests/game/core/player/PlayerTestSupport.h"
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/serialize/KeyRecordingStream.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/protocol/CrewProtocol.h"
#include "game/core/serialize/Streams.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/events/shuttles/ShuttlesRecords.h"
#include "game/features/ships/BattleModel.h"
#include "game/features/ships/ShipsRecords.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Key = Protocol::Crew;
using ScriptRuntime::New;

std::string CrewFixture(const char* name)
{
    return korvotest::ReadFileBytes(korvotest::SourceDir() + "/tests/game/features/crew/Fixtures/" + name);
}

class CrewModelTest : public PlayerWorld
{
protected:
    void SetUp() override
    {
        PlayerWorld::SetUp();
        const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
        config->conflict = New<ConflictConfig>();
        config->conflict->tiredSkillMultiplier = 0.5f;
        config->fusionCosts = ScriptRuntime::Dictionary<String, int32_t>::New();
        config->fusionCosts->set_Item(String("4_2"), 3);
        config->fusionCosts->set_Item(String("4_3"), 0);
        Exchange(CrewFixture("captain.json"));
        captain = TheCaptain();
        ASSERT_TRUE(captain);
        ASSERT_EQ(captain->crew->Count(), 3);
        pilot = (*captain->crew)[0];
        medic = (*captain->crew)[1];
        copy = (*captain->crew)[2];
    }

    void TearDown() override
    {
        captain = nullptr;
        pilot = medic = copy = nullptr;
        PlayerWorld::TearDown();
    }

    // Loads the JSON object text into the crew member as a later message of the server would.
    void Update(const Ref<Crew>& crew, const std::string& json)
    {
        NetMsg::StartedProcessingResponse();
        Load(*crew, json);
        NetMsg::FinishedProcessingResponse(nullptr);
    }
    static std::vector<int32_t> Equipment(const Ref<Crew>& crew)
    {
        return {crew->EquipmentAt(0), crew->EquipmentAt(1), crew->EquipmentAt(2), crew->EquipmentAt(3)};
    }

    Ref<Character> captain;
    Ref<OwnedCrew> pilot, medic, copy;
};

TEST_F(CrewModelTest, FieldsLoadInTheirOrderWithTheLocationKeysFlat)
{
    const Json::Value data = *Json::Read(CrewFixture("captain.json")).AsDict()->Find("player");
    const Json::Value crew = (*data.AsDict()->Find("character")->AsDict()->Find("crew")->AsList())[0];
    const Ref<UnownedCrew> fresh = New<UnownedCrew>();
    const std::vector<std::string> keys = DistinctKeysOf(*fresh, crew);
    const std::vector<std::string> expected = {
        Key::kId, Key::kSymbol, Key::kName, Key::kShortName, Key::kFlavor, Key::kArchetypeId, Key::kPortrait, Key::kSecondImage,
        Key::kFullBodyImage, Key::kRarity, Key::kFavorite, Key::kLevel, Key::kMaxLevel, Key::kMaxRarity, Key::kXp, Key::kFrozen,
        Key::kXpForCurrentLevel, Key::kXpForNextLevel, Key::kXpCap, Key::kSkills, Key::kTraits, Key::kHiddenTraits,
        Key::kOverflowTime, Key::kShipBonus, Key::kAction, Key::kVoicePrefix, Key::kCrossFuseSymbols, Key::kCapAchievement,
        Key::kMaxEquipmentRank, Key::kEquipmentRank, Key::kEquipmentSlots, Key::kEquipment, Key::kPassiveStatus, Key::kPassiveId,
        Key::kPassiveIndex, Key::kActiveStatus, Key::kActiveId, Key::kActiveIndex};
    EXPECT_EQ(keys, expected);

    EXPECT_EQ(pilot->name.ToUTF8(), "Ava Pilot");
    EXPECT_EQ(pilot->fullBodyImage->path.ToUTF8(), "crew/pilot_full");
    EXPECT_EQ(pilot->voicePrefix.ToUTF8(), std::string("pilot") + Key::kVoiceSeparator);
    EXPECT_EQ(pilot->action->symbol.ToUTF8(), "roll");
    EXPECT_EQ(pilot->capAchievement->date, 1700000000);
    EXPECT_EQ(pilot->shipBonus->ToString().ToUTF8(), std::string(Key::kBonusPrefix) + "200" + Key::kAccuracyLabel + Key::kBonusSeparator +
                                                         "150" + Key::kCritBonusLabel);
    EXPECT_TRUE(pilot->HasTrait(String("crew_a")));
    EXPECT_FALSE(pilot->HasTrait(String("medic")));
    EXPECT_EQ(Equipment(copy), (std::vector<int32_t>{5, 0, 0, 9}));
}

TEST_F(CrewModelTest, ImmortalityNeedsTheTopLevelFullRarityAndFourFilledSlots)
{
    EXPECT_TRUE(pilot->IsImmortal());
    Update(pilot, R"({"equipment": [[2, 0]]})");
    EXPECT_FALSE(pilot->IsImmortal());
    Update(pilot, R"({"equipment": [[2, 4]], "level": 99})");
    EXPECT_FALSE(pilot->IsImmortal());
    Update(pilot, R"({"level": 100, "rarity": 4})");
    EXPECT_FALSE(pilot->IsImmortal());
    // A brand-new crew member reports no level-up; a later load keeps the level before it.
    EXPECT_EQ(medic->previousLevel, medic->level);
    Update(medic, R"({"level": 21})");
    EXPECT_EQ(medic->previousLevel, 20);
    EXPECT_EQ(medic->previousXpForCurrentLevel, 400);
}

TEST_F(CrewModelTest, EquipmentKeepsClearsOrSetsItsFourEntries)
{
    struct Case
    {
        const char* json;
        std::vector<int32_t> after;
    };
    const Case cases[] = {
        {R"({"level": 12})", {5, 0, 0, 9}},                 // no key: unchanged
        {R"({"equipment": []})", {5, 0, 0, 9}},             // empty list: unchanged
        {R"({"equipment": [[1, 7]]})", {5, 7, 0, 9}},       // one pair: one entry
        {R"({"equipment": [7, [2]]})", {5, 7, 0, 9}},       // no list, too short: skipped
        {R"({"equipment": [[4, 1], [-1, 2]]})", {5, 7, 0, 9}}, // outside 0..3: skipped
        {R"({"equipment": null})", {0, 0, 0, 0}},           // null clears
        {R"({"equipment": [[0, 1]]})", {1, 0, 0, 0}},
        {R"({"equipment": "full"})", {0, 0, 0, 0}},         // not a list clears
    };
    for (const Case& c : cases)
    {
        Update(copy, c.json);
        EXPECT_EQ(Equipment(copy), c.after) << c.json;
    }
    EXPECT_EQ(log->TakeAll(2), 3);
}

TEST_F(CrewModelTest, FusionPairsCopiesAndListedCrossFusionPartners)
{
    // Copies below max rarity fuse either way; at max rarity they do not.
    EXPECT_TRUE(medic->CanFuse(copy));
    EXPECT_FALSE(medic->CanFuse(medic));
    EXPECT_EQ(medic->FindCrewToFuse(false).size(), 1u);
    EXPECT_EQ(medic->FindCrewToFuse(false)[0].Get(), copy.Get());
    EXPECT_EQ(medic->GetUniqueness(), 1);
    EXPECT_EQ(pilot->GetUniqueness(), 0) << "immortal: no cross fusion, no copy";
    Update(copy, R"({"rarity": 4})");
    Update(medic, R"({"rarity": 4})");
    EXPECT_FALSE(medic->CanFuse(copy));
    EXPECT_EQ(medic->GetUniqueness(), 2) << "two of the symbol, none to fuse";

    // Cross fusion: the target at max rarity and not immortal, the partner listed and not immortal.
    EXPECT_FALSE(pilot->CanFuse(medic)) << "the target is immortal";
    Update(pilot, R"({"level": 99})");
    EXPECT_TRUE(pilot->CanFuse(medic));
    EXPECT_EQ(pilot->FindCrewToFuse(true).size(), 2u);
    EXPECT_TRUE(pilot->FindCrewToFuse(false).empty());
    Update(pilot, R"({"rarity": 4})");
    EXPECT_FALSE(pilot->CanFuse(medic)) << "the target below max rarity";
    Update(pilot, R"({"rarity": 5})");
    Update(medic, R"({"in_buy_back_state": true})");
    EXPECT_FALSE(pilot->CanFuse(medic)) << "a frozen partner";
    EXPECT_TRUE(medic->FindCrewToFuse(true).empty()) << "a frozen crew member looks for none";
    Update(pilot, R"({"cross_fuse_targets": []})");
    EXPECT_FALSE(pilot->CanFuse(copy)) << "not listed";

    // The fusion item cost: the configured pair, at least 1, 999 outside the ranges.
    EXPECT_EQ(copy->get_FuseItemCost(), 999) << "no entry for 4 and 4";
    Update(copy, R"({"rarity": 2})");
    EXPECT_EQ(copy->get_FuseItemCost(), 3);
    Update(copy, R"({"rarity": 3})");
    EXPECT_EQ(copy->get_FuseItemCost(), 1);
    for (const char* json : {R"({"max_rarity": 1})", R"({"max_rarity": 6})", R"({"max_rarity": 4, "rarity": 0})", R"({"rarity": 6})"})
    {
        Update(copy, json);
        EXPECT_EQ(copy->get_FuseItemCost(), 999) << json;
    }
    // The fusion item: the first of type 10 at the crew's max rarity.
    ASSERT_TRUE(pilot->FindCompatibleFuseItem());
    EXPECT_EQ(pilot->FindCompatibleFuseItem()->id, 4);
}

TEST_F(CrewModelTest, SkillsTiredExperienceAndEquipmentFit)
{
    pilot->set_Tired(true);
    EXPECT_FLOAT_EQ(pilot->GetSkillValue(Skill::Leadership, false), 300.0f);
    EXPECT_FLOAT_EQ(pilot->GetSkillValue(Skill::Leadership, true), 150.0f);
    EXPECT_FLOAT_EQ(pilot->GetSkillValue(Skill::Healing, true), 0.0f);
    EXPECT_FLOAT_EQ(pilot->GetSkillValue(Skill::Healing, false), 0.0f);
    const std::vector<SkillEntry>* first = &pilot->GetSkillEntries(true);
    ASSERT_EQ(first->size(), 2u);
    EXPECT_EQ((*first)[0].skill, Skill::Leadership);
    EXPECT_FLOAT_EQ((*first)[0].value, 150.0f);
    EXPECT_EQ(first, &pilot->GetSkillEntries(false));
    EXPECT_FLOAT_EQ((*first)[0].value, 300.0f) << "the same array, refilled";
    EXPECT_EQ(copy->GetLowestSkill()->core, 20);

    EXPECT_FLOAT_EQ(pilot->NormalizedXp(), 1.0f) << "no span";
    EXPECT_FLOAT_EQ(medic->NormalizedXp(), 0.5f);
    EXPECT_FLOAT_EQ(medic->NormalizedXpRelative(50), 0.25f);
    Update(medic, R"({"xp_for_next_level": 300})");
    EXPECT_FLOAT_EQ(medic->NormalizedXp(), 1.0f) << "a negative span";

    // Slot 1 takes 22 at level 10, slot 2 takes 23 at level 25; slot 0 is filled.
    EXPECT_EQ(copy->CanEquipLevel(22), 0);
    EXPECT_EQ(copy->CanEquipLevel(23), 25);
    EXPECT_EQ(copy->CanEquipLevel(21), -1) << "its slot is filled";
    EXPECT_EQ(copy->CanEquipLevel(99), -1);
    std::set<int32_t> ids = {21, 24, 99};
    copy->RemoveUsefulEquipment(ids);
    EXPECT_EQ(ids, (std::set<int32_t>{99}));
}

TEST_F(CrewModelTest, ACrewMemberWithFewerThanFourSlotsReadsNoneOutsideItsArray)
{
    Update(copy, R"({"equipment_slots": [{"archetype_id": 21, "level": 1}], "equipment": [[0, 0], [3, 9]]})");
    ASSERT_EQ(copy->equipmentSlots->Count(), 1);
    EXPECT_TRUE(copy->SlotAt(0));
    for (const int32_t slot : {1, 3, 4, -1})
        EXPECT_FALSE(copy->SlotAt(slot)) << slot;
    EXPECT_EQ(copy->CanEquipLevel(21), 0) << "open at level 1";
    EXPECT_EQ(copy->CanEquipLevel(22), -1) << "slot 1 is gone";
    EXPECT_EQ(copy->EquipmentAt(3), 9) << "the four entries stay";
    EXPECT_EQ(copy->EquipmentAt(4), 0);
    std::set<int32_t> ids = {21, 22};
    copy->RemoveUsefulEquipment(ids);
    EXPECT_EQ(ids, (std::set<int32_t>{22}));
    // The badges look at the slots the crew member has.
    const Ref<CrewNotificationManager> badges = CrewNotificationManager::get_instance();
    badges->RegisterCrewDemandsInner(Ref<Crew>(copy));
    const Demands& record = badges->GetDemands(Ref<Crew>(copy));
    EXPECT_EQ(record.slotArchetypes, (std::array<int32_t, 4>{21, 0, 0, 0}));
    for (size_t slot = 1; slot < 4; ++slot)
        EXPECT_EQ(record.slotStates[slot], ItemUse::None) << slot;
}

TEST_F(CrewModelTest, TheFourComparatorsOrderTheFixture)
{
    Update(copy, R"({"skills": {"Healing": {"core": 90, "range_max": 1}}})");
    auto order = [&](int32_t (*compare)(const Ref<Crew>&, const Ref<Crew>&)) {
        std::vector<Ref<Crew>> list = {Ref<Crew>(copy), Ref<Crew>(pilot), Ref<Crew>(medic)};
        std::stable_sort(list.begin(), list.end(), [&](const Ref<Crew>& a, const Ref<Crew>& b) { return compare(a, b) < 0; });
        std::vector<int32_t> ids;
        for (const Ref<Crew>& crew : list)
            ids.push_back(crew->id);
        return ids;
    };
    EXPECT_EQ(order(&Crew::CompareCrewByRarityThenXP), (std::vector<int32_t>{13, 12, 11})) << "weakest first";
    EXPECT_EQ(order(&Crew::CompareByRarity), (std::vector<int32_t>{11, 12, 13}));
    EXPECT_EQ(order(&Crew::CompareByCoreSum), (std::vector<int32_t>{11, 13, 12}));
    EXPECT_EQ(order(&Crew::CompareByMaxRangeSum), (std::vector<int32_t>{11, 12, 13}));
}

TEST_F(CrewModelTest, LocationsSeatTheRosterAndTheShuttleAndAnUnknownShuttleIsLogged)
{
    Update(medic, R"({"passive_status": "battle_station", "passive_id": 100, "passive_index": 1})");
    ASSERT_TRUE(captain->roster->GetCrew(1));
    EXPECT_EQ(captain->roster->GetCrew(1)->id, 12);
    Update(medic, R"({"passive_status": "idle"})");
    EXPECT_FALSE(captain->roster->GetCrew(1));

    const Ref<Shuttle> shuttle = New<Shuttle>();
    shuttle->id = 77;
    NetMsg::OnObjectCreated(*shuttle);
    Update(medic, R"({"active_status": "shuttle", "active_id": 77, "active_index": 2})");
    ASSERT_TRUE(shuttle->AssignedCrew());
    ASSERT_EQ(shuttle->AssignedCrew()->GetLength(), 3u);
    ASSERT_TRUE(shuttle->CrewInSlot(2));
    EXPECT_EQ(shuttle->CrewInSlot(2)->id, 12);
    EXPECT_EQ(captain->FindCrewOnShuttle(77)->own.size(), 1u);
    Update(medic, R"({"active_status": "shuttle", "active_id": 78})");
    EXPECT_FALSE(shuttle->CrewInSlot(2));
    EXPECT_TRUE(log->Take(2, "78"));
    Update(medic, R"({"active_status": "unknown_place"})");
    EXPECT_EQ(medic->get_ActiveStatus(), CrewActiveStatus::OnShuttle) << "an unknown name keeps the field";
    EXPECT_GE(log->TakeAll(0) + log->TakeAll(2), 1);
}

TEST_F(CrewModelTest, ASaveRoundTripsAndRegistersNothing)
{
    const int32_t registered = NetMsg::GetObjectInstancesOfType(String(Protocol::ObjectType::kOwnedCrew)).Count();
    for (const Ref<OwnedCrew>& crew : {pilot, copy})
    {
        const Json::Value saved = JsonSerializable::Serialize(crew.Get());
        const Ref<UnownedCrew> loaded = New<UnownedCrew>();
        JsonSerializable::Deserialize(loaded.Get(), saved, 1);
        EXPECT_EQ(Json::Write(JsonSerializable::Serialize(loaded.Get())), Json::Write(saved));
        EXPECT_EQ(Equipment(loaded), Equipment(crew));
        EXPECT_EQ(loaded->GetSkill(Skill::Leadership) ? loaded->GetSkill(Skill::Leadership)->core : -1,
                  crew->GetSkill(Skill::Leadership) ? crew->GetSkill(Skill::Leadership)->core : -1);
    }
    EXPECT_EQ(NetMsg::GetObjectInstancesOfType(String(Protocol::ObjectType::kOwnedCrew)).Count(), registered);
    EXPECT_EQ(registered, 3);
}

TEST_F(CrewModelTest, TheCrewCountEventRunsAfterTheWholeResponse)
{
    std::vector<int32_t> seen;
    captain->add_CrewCountChanged(ScriptRuntime::Delegate<void()>::From([&] { seen.push_back(captain->crew->Count()); }));
    Exchange(R"({"action": "update", "character": {"id": 100, "crew": [{"id": 14, "symbol": "cook", "level": 1}, {"id": 15, "symbol": "cook", "level": 1}]}})");
    ASSERT_EQ(seen.size(), 2u) << "once per new crew member";
    ASSERT_EQ(captain->crew->Count(), 2) << "the response's list replaces the three";
    for (const int32_t count : seen)
        EXPECT_EQ(count, 2) << "never while the crew list is still being read";
}
}
}
