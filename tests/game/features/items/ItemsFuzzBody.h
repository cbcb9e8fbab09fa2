#pragma once
// The item readers of the collection's fuzz target, the text read as JSON through the load stream:
//   an Item (inside a response, so its queued work runs), the archetype cache (then every
//   archetype's derived questions), an EphemeralQuestResponse (then FlattenAndSort with stacking
//   over its loot), or a recipe tree with an inventory ({"recipe_tree":{...},"inventory":
//   [{"archetype_id":..,"quantity":..}]}, then direct, indirect and CanUse questions on every
//   archetype it names, each of which must end).

#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/items/Rewards.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <set>
#include <string>
#include <vector>

namespace GameTests::ItemsFuzz
{
using namespace Game;
using ScriptRuntime::Ref;

// At most this many archetypes are asked about per input, so one input stays quick.
inline constexpr size_t kMaxQuestions = 24;

inline void ReadItem(const std::string& text)
{
    const Json::Value value = Json::Read(text);
    if (!value.IsDict())
        return;
    // {"action":"create","item":<the text>} as a response would carry it.
    auto response = std::make_shared<Json::ArrayDict>();
    response->AddUnchecked(std::string_view(Protocol::Response::kActionMember), Json::Value::FromText(std::string_view(Protocol::Response::kCreateAction)));
    response->AddUnchecked(std::string_view(Protocol::ObjectType::kItem), value);
    try
    {
        NetMsg::ApplyResponse(Json::Value::FromDict(response), NetMsgResponse::New(nullptr));
    }
    catch (const ScriptRuntime::ThrownScriptException&)
    {
        return; // a bad entry ends the response
    }
    for (const auto& [id, object] : NetMsg::GetObjectInstancesOfType(ScriptRuntime::String(Protocol::ObjectType::kItem)).Entries())
        if (const auto* item = dynamic_cast<Item*>(object.Get()))
        {
            (void)item->get_CoolFactor();
            (void)item->HasSkillBonus(Skill::Research);
            (void)JsonSerializable::Serialize(object.Get());
        }
}

inline void ReadArchetypeCache(const std::string& text)
{
    const Ref<ItemArchetypeCache> cache = ScriptRuntime::New<ItemArchetypeCache>();
    JsonSerializable::Deserialize(cache.Get(), Json::Read(text), 0);
    for (int32_t i = 0; cache->archetypes && i < cache->archetypes->Count() && size_t(i) < kMaxQuestions; ++i)
        if (const Ref<EquipmentArchetype>& archetype = (*cache->archetypes)[i])
        {
            (void)archetype->BuildDescription();
            (void)archetype->get_CraftCost();
            (void)archetype->HasRecipeTraitBonuses();
            (void)archetype->CanCraft(false);
            (void)cache->FindArchetype(archetype->symbol);
        }
    (void)JsonSerializable::Serialize(cache.Get());
}

inline void ReadQuestResponse(const std::string& text)
{
    const Ref<EphemeralQuestResponse> response = ScriptRuntime::New<EphemeralQuestResponse>();
    JsonSerializable::Deserialize(response.Get(), Json::Read(text), 0);
    (void)response->HasRewards();
    for (const Ref<Rewards>& rewards : {response->rewards, response->questRewards})
    {
        if (!rewards)
            continue;
        std::vector<Ref<Reward>> loot;
        for (const Ref<Reward::List>& list : {rewards->loot, rewards->secondaryLoot, rewards->tertiaryLoot})
            for (int32_t i = 0; list && i < list->Count(); ++i)
                loot.push_back((*list)[i]);
        RewardStacks stacks;
        for (const Ref<Reward>& tile : Reward::FlattenAndSort(loot, &stacks))
            (void)stacks.CountOf(tile);
        (void)Reward::FindCoolest(loot);
    }
}

inline void ReadRecipeTree(const std::string& text)
{
    const Json::Value value = Json::Read(text);
    const Json::ArrayDict* members = value.AsDict();
    if (!members)
        return;
    const Ref<RecipeTree> tree = ScriptRuntime::New<RecipeTree>();
    if (const Json::Value* treeValue = members->Find("recipe_tree"))
        JsonSerializable::Deserialize(tree.Get(), *treeValue, 0);
    if (!Account::get_Instance())
    {
        const Ref<RootObject> made = NetMsg::NewObject(ScriptRuntime::String(Protocol::ObjectType::kAccount));
        made->id = 1;
        NetMsg::OnObjectCreated(*made);
    }
    const Ref<Account> account = Account::get_Instance();
    const Ref<Character> captain = account ? account->character : nullptr;
    if (!captain)
        return;
    captain->items = ScriptRuntime::New<ScriptRuntime::List<Ref<Item>>>();
    if (const Json::Value* inventory = members->Find("inventory"); inventory && inventory->IsList())
        for (int32_t i = 0; i < int32_t(inventory->AsList()->size()) && i < 256; ++i)
        {
            const Ref<Item> item = ScriptRuntime::New<Item>();
            JsonSerializable::Deserialize(item.Get(), (*inventory->AsList())[size_t(i)], 1);
            captain->items->Add(item);
        }
    std::set<int32_t> archetypes;
    for (int32_t i = 0; tree->recipes && i < int32_t(tree->recipes->GetLength()); ++i)
        if (const Ref<ArchetypeRecipe>& recipe = (*tree->recipes)[i])
        {
            archetypes.insert(recipe->id);
            for (int32_t j = 0; recipe->demands && j < int32_t(recipe->demands->GetLength()); ++j)
                if ((*recipe->demands)[j])
                    archetypes.insert((*recipe->demands)[j]->archetypeId);
        }
    size_t asked = 0;
    for (const int32_t id : archetypes)
    {
        if (++asked > kMaxQuestions)
            break;
        RecipeTree::Visited visited;
        RecipeTree::Needs needs;
        (void)tree->CanCraftDirectly(id);
        (void)tree->CanCraftIndirectly(id, &visited, 1, &needs);
        (void)tree->FindOutputs(id);
        for (const int32_t input : visited)
            if (asked++ < kMaxQuestions * 4)
                (void)tree->CanUse(input, id);
    }
}

// The items' share of the collection's fuzz target: its first byte from 6 up chooses the reader
// (6 item, 7 archetype cache, 8 quest response, 9 recipe tree, then again in that order), the
// remaining bytes are the text.
inline constexpr uint8_t kFirstReader = 6;
inline void ReadText(uint8_t reader, const std::string& text)
{
    switch ((reader - kFirstReader) % 4)
    {
    case 0: ReadItem(text); break;
    case 1: ReadArchetypeCache(text); break;
    case 2: ReadQuestResponse(text); break;
    default: ReadRecipeTree(text); break;
    }
}
inline void ReadFromBytes(const uint8_t* data, size_t size)
{
    if (size > 0 && data[0] >= kFirstReader)
        ReadText(data[0], std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
}
}
