#include "game/features/items/results/RewardRows.h"

#include "game/core/protocol/ResultsProtocol.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/ItemLog.h"
#include "game/features/items/ReplicatorPanel.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/results/ResultsUI.h"
#include "game/util/UIColor.h"
#include "game/util/UIExtensions.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Texts = Protocol::Results;

namespace RewardRows
{
namespace
{
bool KnownKind(Reward::Type type) { return int32_t(type) >= int32_t(Reward::Type::Loot) && int32_t(type) <= int32_t(Reward::Type::PlainItem); }

// A copy of the prefab under the content at scale 1; none when the copy fails.
Ref<ItemDisplay> NewTile(const Ref<ItemDisplay>& prefab, const Ref<ReravUveruv::Transform>& content)
{
    const Ref<ItemDisplay> tile = ReravUveruv::Object::Instantiate<ItemDisplay>(prefab);
    if (tile)
    {
        tile->get_transform()->SetParent(content, false);
        tile->get_transform()->set_localScale(Vector3::one());
    }
    return tile;
}
}

std::vector<Ref<ItemDisplay>> Set(RewardScrollView& view, const std::vector<Ref<Reward>>* rewards, bool animate, bool hideAmounts)
{
    std::vector<Ref<ItemDisplay>> tiles;
    view.Reset();
    const Ref<ItemDisplay> prefab = ReravUveruv::As<ItemDisplay>(view.tilePrefab.Get());
    if (!rewards || !prefab || !view.content)
        return tiles;
    RewardStacks stacks;
    const std::vector<Ref<Reward>> flat = Reward::FlattenAndSort(*rewards, &stacks);
    const Ref<ReravUveruv::Transform> content = view.content;
    int32_t c = 0;
    for (const Ref<Reward>& reward : flat)
    {
        if (!reward || reward->type == Reward::Type::Influence)
            continue;
        if (!KnownKind(reward->type))
            ItemLog::Warning(Texts::kUnknownRewardKind);
        const Ref<ItemDisplay> tile = NewTile(prefab, content);
        if (!tile)
            continue;
        tile->Set(reward, true, ItemDisplay::ClickAction());
        if (!IsLiveObject(tile.Get()) || !IsLiveObject(content.Get()))
            return tiles;
        const int32_t amount = int32_t(stacks.CountOf(reward));
        if (!(reward->unstackable && reward->claimed))
            tile->EnableBadge(reward, hideAmounts);
        tile->set_amount(hideAmounts ? 0 : amount);
        const float delay = kStep * float(c);
        if (reward->type == Reward::Type::Currency)
        {
            if (animate)
            {
                tile->AnimateAmount(amount, delay + kCountUpDelay);
                tile->AnimateIn(delay, kTileDuration);
            }
            else
                tile->set_amount(amount);
        }
        else if (animate)
            tile->AnimateIn(delay, kTileDuration);
        tiles.push_back(tile);
        ++c;
    }
    return tiles;
}

std::vector<Ref<ItemDisplay>> SetForFuelTank(RewardScrollView& view, const Ref<ScriptingObject>& components)
{
    std::vector<Ref<ItemDisplay>> tiles;
    view.Reset();
    const Ref<ItemDisplay> prefab = ReravUveruv::As<ItemDisplay>(view.tilePrefab.Get());
    if (!prefab || !view.content)
        return tiles;
    std::vector<Ref<FuelComponentDisplay>> listed;
    if (const auto list = ReravUveruv::As<ScriptRuntime::List<Ref<FuelComponentDisplay>>>(components.Get()))
        for (int32_t i = 0; i < list->Count(); ++i)
            listed.push_back((*list)[i]);
    else if (const auto array = ReravUveruv::As<ScriptRuntime::Array<Ref<FuelComponentDisplay>>>(components.Get()))
        listed.assign(array->begin(), array->end());
    const Ref<ReravUveruv::Transform> content = view.content;
    for (const Ref<FuelComponentDisplay>& component : listed)
    {
        if (!component)
            continue;
        const Ref<ItemDisplay> tile = NewTile(prefab, content);
        if (!tile)
            continue;
        tile->Set(component->get_Item(), component->get_FuelTankQuantity(), UIColor::Get(0), String(), true, ItemDisplay::ClickAction());
        if (!IsLiveObject(tile.Get()) || !IsLiveObject(content.Get()))
            return tiles;
        tiles.push_back(tile);
    }
    return tiles;
}

std::vector<Ref<Reward>> ToVector(const Ref<Reward::List>& list)
{
    std::vector<Ref<Reward>> rewards;
    if (list)
        for (int32_t i = 0; i < list->Count(); ++i)
            rewards.push_back((*list)[i]);
    return rewards;
}

bool ReadList(const Ref<ScriptingObject>& list, std::vector<Ref<Reward>>& into)
{
    if (const auto rewards = ReravUveruv::As<Reward::List>(list.Get()))
    {
        const std::vector<Ref<Reward>> read = ToVector(Ref<Reward::List>(rewards));
        into.insert(into.end(), read.begin(), read.end());
        return true;
    }
    if (const auto array = ReravUveruv::As<ScriptRuntime::Array<Ref<Reward>>>(list.Get()))
    {
        for (size_t i = 0; i < array->GetLength(); ++i)
            into.push_back((*array)[i]);
        return true;
    }
    return false;
}

void Install()
{
    RewardScrollView::InstalledRewardsFill() = [](RewardScrollView& view, const Ref<ScriptingObject>& list, bool animate, bool hideAmounts) {
        std::vector<Ref<Reward>> rewards;
        const bool read = ReadList(list, rewards);
        Set(view, read ? &rewards : nullptr, animate, hideAmounts);
    };
    RewardScrollView::InstalledFuelTankFill() = [](RewardScrollView& view, const Ref<ScriptingObject>& components) {
        SetForFuelTank(view, components);
    };
}
} // namespace RewardRows

void RewardsTally::Start() { UIExtensions::SetVisible(group, visible); }

void RewardsTally::SetRewards(const Ref<Rewards>& rewards)
{
    int64_t currency = 0, items = 0, crewXp = 0;
    if (rewards && rewards->loot)
        for (int32_t i = 0; i < rewards->loot->Count(); ++i)
        {
            const Ref<Reward>& reward = (*rewards->loot)[i];
            if (!reward)
                continue;
            if (reward->type == Reward::Type::Equipment)
                items += reward->quantity;
            else if (reward->type == Reward::Type::Currency)
                currency += reward->GetCurrencyValue(Currency::Credits);
        }
    if (rewards && rewards->crewXp)
        for (int32_t i = 0; i < rewards->crewXp->Count(); ++i)
            if (const Ref<CrewXPReward>& entry = (*rewards->crewXp)[i])
                crewXp += entry->xp;
    Results::SetText(currencyText, std::to_string(currency));
    Results::SetText(itemText, std::to_string(items));
    Results::SetText(crewXpText, std::to_string(crewXp));
}

void RewardsTally::Reset()
{
    for (const Ref<Text::LumitextUI>& label : {currencyText, itemText, crewXpText})
        Results::SetText(label, String(Texts::kTallyZero));
}

void RegisterRewardRowClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<RewardsTally>("", "RewardsTally")
        .Field("currencyText", &RewardsTally::currencyText)
        .Field("itemText", &RewardsTally::itemText)
        .Field("crewXpText", &RewardsTally::crewXpText)
        .Field("group", &RewardsTally::group)
        .Field("visible", &RewardsTally::visible)
        .Method<&RewardsTally::Start>("Start");
}
}
