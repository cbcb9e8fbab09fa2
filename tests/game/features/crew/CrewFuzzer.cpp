// Arbitrary bytes as one of the collection's server records, its first byte choosing the reader:
// loaded through the load stream inside a response, then the rules asked of the result. No step
// crashes, reads out of bounds or runs without end.
//   0 an owned crew member (then the crew rules, a snapshot and a diff)
//   1 an item, 2 the archetype cache, 3 a ship (then its condensed stats and traits)
//   4 the cross fusion's answer, 5 the immortal's answer
//   6 and above: the items' readers (tests/game/features/items/ItemsFuzzBody.h): 6 an item, 7 the
//   archetype cache, 8 a quest response with its loot flattened, 9 a recipe tree and an inventory
//   with every question on every archetype it names, then again in that order
#include "tests/Shared/game/kit/GameFuzzWorld.h"
#include "tests/game/features/items/ItemsFuzzBody.h"

#include "game/core/json/ResponseParser.h"
#include "game/core/net/NetMsg.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/features/crew/CrewMessages.h"
#include "game/features/crew/CrewSnapshot.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/ships/ShipsRecords.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace
{
using ScriptRuntime::Ref;

template <class T>
Ref<T> LoadInResponse(const Game::Json::Value& value)
{
    const Ref<T> record = ScriptRuntime::New<T>();
    Game::NetMsg::StartedProcessingResponse();
    Game::JsonSerializable::Deserialize(record.Get(), value, 0);
    Game::NetMsg::FinishedProcessingResponse(nullptr);
    return record;
}

void AskTheCrewRules(const Ref<Game::Crew>& crew)
{
    (void)crew->IsImmortal();
    (void)crew->CanFuse(crew);
    (void)crew->FindCrewToFuse(true);
    (void)crew->GetUniqueness();
    (void)crew->get_FuseItemCost();
    (void)crew->GetSkillEntries(true);
    (void)crew->GetLowestSkill();
    (void)crew->NormalizedXp();
    (void)crew->PreviousNormalizedXp(crew->xp);
    for (int32_t i = -1; i <= Game::Crew::kSlotCount; ++i)
        if (const Ref<Game::EquipmentSlot> slot = crew->SlotAt(i))
            (void)crew->CanEquipLevel(slot->archetypeId);
    std::set<int32_t> ids = {1, 2, 3};
    crew->RemoveUsefulEquipment(ids);
    (void)Game::Crew::CompareByCoreSum(crew, crew);
    (void)Game::Crew::CompareByMaxRangeSum(crew, crew);
    const Ref<Game::Diff> diff = ScriptRuntime::New<Game::Diff>();
    diff->Take(crew);
    diff->Backup();
    diff->Take(crew);
    for (int32_t slot = 0; slot < Game::Crew::kSlotCount; ++slot)
        (void)diff->SlotUnlocked(crew, slot);
    (void)diff->SlotEquipped();
    (void)diff->NewRankBoarderIndex();
    (void)diff->SkillDiff(Game::Skill::Healing);
    (void)crew->shipBonus;
    if (crew->shipBonus)
        (void)crew->shipBonus->ToString();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    GameTests::FuzzWorld::Enter();
    {
        const uint8_t reader = data[0];
        std::vector<uint8_t> bytes(data + 1, data + size); // the parser works in place
        const Game::Json::Value value = Game::Json::Deserialize(bytes.data(), bytes.size());
        switch (reader)
        {
        case 0:
            AskTheCrewRules(Ref<Game::Crew>(LoadInResponse<Game::OwnedCrew>(value)));
            break;
        case 1:
            (void)LoadInResponse<Game::Item>(value);
            break;
        case 2:
            (void)LoadInResponse<Game::ItemArchetypeCache>(value);
            break;
        case 3:
            if (const Ref<Game::Ship> ship = LoadInResponse<Game::Ship>(value))
            {
                for (int32_t type = -1; type <= 3; ++type)
                    (void)ship->CondensedWithBonus(Game::CondensedStatType(type), 1);
                (void)ship->HasTrait(ship->name);
            }
            break;
        case 4:
            (void)LoadInResponse<Game::EphemeralCrossFuseResponse>(value);
            break;
        case 5:
            if (const Ref<Game::ImmortalInfoResponse> immortal = LoadInResponse<Game::ImmortalInfoResponse>(value); immortal->crew)
                AskTheCrewRules(Ref<Game::Crew>(immortal->crew));
            break;
        default:
            // The items' readers: an item with its questions, the archetype cache with every
            // archetype's, a quest response flattened and stacked, a recipe tree and inventory.
            GameTests::ItemsFuzz::ReadText(reader, std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
            break;
        }
    }
    GameTests::FuzzWorld::Leave();
    return 0;
}
