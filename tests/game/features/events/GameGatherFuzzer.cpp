// Arbitrary bytes: the first chooses the reader. The bay's saved faction order reader takes the
// rest as the saved event key and order text (split at the first newline) against known faction
// ids; or the rest is parsed as JSON and loaded as a gather adventure pool or a gather content
// (refilled from the same text), every adventure's demands tested against a fixture inventory
// (counts from 0 to the 32-bit limits), its victory points read and the pool saved. No step
// crashes, reads out of bounds or lets a demand through that the inventory cannot cover.
#include "tests/Shared/game/kit/GameFuzzWorld.h"

#include "game/core/json/JsonReader.h"
#include "game/core/json/ResponseParser.h"
#include "game/core/player/Character.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/events/GatherAdventures.h"
#include "game/features/events/shuttles/ShuttleBayPanel.h"
#include "game/features/items/ItemsRecords.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using ScriptRuntime::Ref;

void Load(Game::ISerializable& record, const Game::Json::Value& value) { GameTests::FuzzWorld::LoadInto(record, value); }

// Archetypes 1 to 6 held in stacks of 0, 1, 5, 1000, the 32-bit limit and the limit again.
Ref<Game::Character> Inventory()
{
    const Ref<Game::Character> owner = ScriptRuntime::New<Game::Character>();
    owner->Init();
    owner->items = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::Item>>>();
    const int32_t stacks[] = {0, 1, 5, 1000, INT32_MAX, INT32_MAX};
    for (int32_t archetype = 1; archetype <= 6; ++archetype)
    {
        const Ref<Game::Item> item = ScriptRuntime::New<Game::Item>();
        item->Init();
        item->id = archetype;
        item->archetypeId = archetype;
        item->quantity = stacks[archetype - 1];
        owner->items->Add(item);
    }
    return owner;
}

void ReadAdventure(const Ref<Game::GatherAdventure>& adventure, const Ref<Game::Character>& owner)
{
    if (!adventure)
        return;
    Game::Utils::Reservation reserved;
    const bool met = Game::Utils::Satisfied(adventure->demands, reserved, owner);
    const int32_t length = adventure->demands ? adventure->demands->get_Length() : 0;
    for (int32_t i = 0; i < length; ++i)
        (void)adventure->demands->get_Item(i);
    // A met adventure's reservation never asks for more of an archetype than is held.
    if (met)
        for (const auto& [archetype, taken] : reserved)
            if (taken < 0 || taken > owner->GetItemCount(archetype))
                std::abort();
    (void)adventure->VictoryPointReward();
}

void ReadPool(const Ref<Game::AdventurePool>& pool, const Ref<Game::Character>& owner)
{
    if (!pool)
        return;
    pool->SetGameEvent(nullptr);
    for (int32_t i = 0; pool->adventures && i < pool->adventures->Count(); ++i)
        ReadAdventure((*pool->adventures)[i], owner);
    (void)Game::Json::Write(Game::JsonSerializable::Serialize(pool.Get()));
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    GameTests::FuzzWorld::Enter();
    {
        switch (data[0] % 3)
        {
        case 0:
        {
            const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
            const size_t split = text.find('\n');
            const std::string savedEvent = text.substr(0, split);
            const std::string savedOrder = split == std::string::npos ? std::string() : text.substr(split + 1);
            const std::vector<int32_t> known = {1, 2, 3, -7, INT32_MAX};
            // The saved order applies only to the instance it was saved for; read it either way.
            (void)(savedEvent == "900");
            for (const std::string* order : {&savedOrder, &text})
                for (int32_t id : Game::ShuttleBayPanel::ParseSavedOrder(*order, known))
                    if (std::find(known.begin(), known.end(), id) == known.end())
                        std::abort();
            break;
        }
        default:
        {
            std::vector<uint8_t> bytes(data + 1, data + size); // the parser works in place
            const Game::Json::Value value = Game::Json::Deserialize(bytes.data(), bytes.size());
            const Ref<Game::Character> owner = Inventory();
            if (data[0] % 3 == 1)
            {
                const Ref<Game::AdventurePool> pool = ScriptRuntime::New<Game::AdventurePool>();
                Load(*pool, value);
                Load(*pool, value); // refilled in place
                ReadPool(pool, owner);
                break;
            }
            const Ref<Game::GatherEventContent> content = ScriptRuntime::New<Game::GatherEventContent>();
            Load(*content, value);
            Load(*content, value);
            for (int32_t i = 0; content->pools && i < content->pools->Count(); ++i)
                ReadPool((*content->pools)[i], owner);
            break;
        }
        }
    }
    GameTests::FuzzWorld::Leave();
    return 0;
}
