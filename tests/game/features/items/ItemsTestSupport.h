#pragma once
// The items tests' world: a captain with an item list, a server configuration with a stat table
// and a recipe tree, and responses applied through NetMsg as the request layer applies them.

#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/items/ItemsRecords.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

// Stat ids 1 to 3 are Leadership core, minimum and maximum; 4 is Research core; 5 Defense core.
inline constexpr char kStatTable[] =
    R"("stats":{"descriptions":{"1":{"name":"stat_leadership","skill":"Leadership","stat":1},)"
    R"("2":{"name":"stat_leadership","skill":"Leadership","stat":2},"3":{"name":"stat_leadership","skill":"Leadership","stat":3},)"
    R"("4":{"name":"stat_research","skill":"Research","stat":1},"5":{"name":"stat_defense","skill":"Defense","stat":1}}})";

inline void Apply(const std::string& json) { NetMsg::ApplyResponse(Json::Read(json), NetMsgResponse::New(nullptr)); }

// The server configuration with the stat table and the craft members given (JSON members).
inline void LoadServerConfig(const std::string& craftMembers = "")
{
    Apply(std::string(R"({"action":"create","config":{"id":1,)") + kStatTable + R"(,"craft":{)" + craftMembers + "}}}");
}

// A recipe tree of (output, [(input, count)...]) in the order given.
inline std::string RecipeTreeJson(const std::vector<std::pair<int, std::vector<std::pair<int, int>>>>& recipes, const std::string& version = "v1")
{
    std::string text = R"("recipe_tree":{"recipes":[)";
    for (size_t i = 0; i < recipes.size(); ++i)
    {
        text += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(recipes[i].first) + R"(,"demands":[)";
        for (size_t j = 0; j < recipes[i].second.size(); ++j)
            text += (j ? "," : "") + std::string(R"({"archetype_id":)") + std::to_string(recipes[i].second[j].first) +
                    R"(,"count":)" + std::to_string(recipes[i].second[j].second) + "}";
        text += "]}";
    }
    return text + R"(],"version":")" + version + R"("})";
}

// A crew member with the skills' core values and the traits.
inline Ref<OwnedCrew> MakeCrew(const char* symbol, const std::vector<std::pair<Skill, int32_t>>& skills, const std::vector<const char*>& traits = {})
{
    Ref<OwnedCrew> member = ScriptRuntime::New<OwnedCrew>();
    member->symbol = String(symbol);
    member->skills = Crew::SkillDictionary::New();
    for (const auto& [skill, core] : skills)
    {
        Ref<SkillValue> value = ScriptRuntime::New<SkillValue>();
        value->core = core;
        member->skills->set_Item(SkillUtil::ToString(skill), value);
    }
    member->traits = ScriptRuntime::New<ScriptRuntime::List<String>>();
    for (const char* trait : traits)
        member->traits->Add(String(trait));
    return member;
}

class ItemsWorld : public GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        account = FileAccount();
        captain = account->character;
        captain->items = ScriptRuntime::New<ScriptRuntime::List<Ref<Item>>>();
    }
    void TearDown() override
    {
        captain = nullptr;
        account = nullptr;
        GameWorld::TearDown();
    }
    // Sets the captain's holding of the archetype to one stack of that many (none for 0).
    void Hold(int32_t archetypeId, int32_t quantity)
    {
        std::vector<Ref<Item>> kept;
        for (int32_t i = 0; i < captain->items->Count(); ++i)
            if ((*captain->items)[i]->archetypeId != archetypeId)
                kept.push_back((*captain->items)[i]);
        captain->items->Clear();
        for (const Ref<Item>& item : kept)
            captain->items->Add(item);
        if (quantity == 0)
            return;
        Ref<Item> item = ScriptRuntime::New<Item>();
        item->id = 1000 + archetypeId;
        item->archetypeId = archetypeId;
        item->quantity = quantity;
        captain->items->Add(item);
    }
    void HoldOnly(const std::vector<std::pair<int32_t, int32_t>>& holdings)
    {
        captain->items->Clear();
        for (const auto& [archetype, quantity] : holdings)
            Hold(archetype, quantity);
    }

    Ref<Account> account;
    Ref<Character> captain;
};
}
