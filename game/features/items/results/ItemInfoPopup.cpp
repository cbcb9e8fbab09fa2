#include "game/features/items/results/ItemInfoPopup.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/WebSprite.h"
#include "game/core/protocol/ResultsProtocol.h"
#include "game/features/arena/gauntlet/Gauntlet.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/CrewInfo.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/crew/SkillDisplay.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/ItemLog.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/items/RecipeTree.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/results/ResultsUI.h"
#include "game/features/items/results/RewardRows.h"
#include "game/features/missions/ConflictModel.h"
#include "game/features/missions/DisputeWidgets.h"
#include "game/features/missions/Disputes.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/ships/ShipBattleWidgets.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/widgets/Widgets.h"
#include "game/util/UIColor.h"
#include "game/util/WidgetHelpers.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <sstream>
#include <string>

namespace Game
{
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace Texts = Protocol::Results;

namespace
{
template <class G>
void ShowGroup(const Ref<G>& group, bool on)
{
    if (group)
        group->Show(on);
}

template <class T>
Ref<T> AddUnder(const Ref<T>& prefab, const Ref<ReravUveruv::Transform>& container)
{
    if (!prefab || !container)
        return nullptr;
    const Ref<T> made = ReravUveruv::Object::Instantiate<T>(prefab);
    made->get_transform()->SetParent(container, false);
    made->get_transform()->set_localScale(Vector3::one());
    return made;
}

void Clear(const Ref<ReravUveruv::Transform>& container)
{
    if (container)
        TransformExtensions::ClearChildren(container);
}

const char* TypeName(ItemType type)
{
    for (const auto& [name, value] : EnumNames<ItemType>::kValues)
        if (value == type)
            return name;
    return "None";
}

// The nested view of a reward shown in the loot list.
ItemDisplay::ClickAction NestedView(const Ref<Reward>& reward)
{
    const WeakRef<Reward> weak(reward.Get());
    return ItemDisplay::ClickAction::From([weak] {
        if (const Ref<Reward> shown = weak.Lock())
            ItemInfoPopup::ShowReward(shown, true, false, nullptr, false);
    });
}

std::string Decimal(double value)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << value;
    return text.str();
}
} // namespace

Ref<ItemInfoPopup> ItemInfoPopup::Get() { return UIMgr::get_exists() ? UIMgr::get_Instance()->FindPanel<ItemInfoPopup>() : nullptr; }

namespace
{
// Finds the popup, hides every group, lets the view fill it and opens it; nothing without a popup.
template <class F>
void Showing(F&& fill)
{
    const Ref<ItemInfoPopup> popup = ItemInfoPopup::Get();
    if (!popup)
        return;
    popup->HideAll(false);
    fill(*popup);
    popup->Open();
}
} // namespace

String ItemInfoPopup::GetRarityText(int32_t rarity, ItemType type)
{
    const String typeName = LanguageManager::Get(String(std::string(Texts::kItemTypeKeyPrefix) + TypeName(type)));
    return LanguageManager::Get(String(Texts::kRarityKeyPrefix + std::to_string(rarity)), typeName);
}

void ItemInfoPopup::Present(bool nested)
{
    if (!nested)
        Open();
}

// [SECTION] Hiding

void ItemInfoPopup::HideAll(bool keepLoot)
{
    if (!keepLoot)
    {
        ShowGroup(criticalRewardUI, false);
        ShowGroup(lootUI, false);
    }
    ShowGroup(dailyRewardUI, false);
    ShowGroup(factionPurchaseUI, false);
    ShowGroup(itemUI, false);
    ShowGroup(crewUI, false);
    ShowGroup(equippableUI, false);
    ShowGroup(craftableUI, false);
    ShowGroup(reputationUI, false);
    ShowGroup(influenceUI, false);
    if (shipUI)
    {
        shipUI->Show(false);
        Results::SetActive(shipUI->actionsContainer, false);
    }
    ShowGroup(bundleClaimUI, false);
    ShowGroup(messageUI, false);
    ShowGroup(lootBoxUI, false);
    ++m_CraftableRequest; // an archetype answer for the last view is stale now
}

// [SECTION] Rewards and loot

void ItemInfoPopup::ShowReward(const Ref<Reward>& reward) { ShowReward(reward, false, false, nullptr, false); }

void ItemInfoPopup::ShowReward(const Ref<Reward>& reward, bool nested, bool showDailyReward, const Ref<CriticalReward>& critical,
                               bool showFactionPurchase)
{
    const Ref<ItemInfoPopup> popup = Get();
    if (!popup)
        return;
    if (reward && reward->type == Reward::Type::Loot && nested)
    {
        ItemLog::Error(Texts::kNestedLoot);
        return;
    }
    popup->HideAll(nested);
    if (reward && reward->type == Reward::Type::Loot)
        popup->ShowLoot(RewardRows::ToVector(reward->contents), critical);
    else if (reward)
        popup->FillReward(reward, nested, showDailyReward);
    if (showDailyReward)
        ShowGroup(popup->dailyRewardUI, true);
    if (showFactionPurchase)
        ShowGroup(popup->factionPurchaseUI, true);
    popup->Present(nested);
}

void ItemInfoPopup::FillReward(const Ref<Reward>& reward, bool nested, bool showDailyReward)
{
    (void)nested;
    switch (reward->type)
    {
    case Reward::Type::Crew:
        ShowCrewView(reward->get_fullName(), reward->flavor, 1, reward->rarity, reward->portrait, reward->skills, reward->traits);
        // The stars show one filled of the reward's rarity.
        return;
    case Reward::Type::Equipment:
    case Reward::Type::Currency:
    case Reward::Type::LevelGatedItem:
    case Reward::Type::VictoryPoints:
    case Reward::Type::PlainItem:
    case Reward::Type::Bundle:
        ShowItemView(reward->get_fullName(), reward->flavor, reward->rarity, reward->itemType, reward->id, reward->skillsFromIds);
        if (itemUI && itemUI->tile)
            itemUI->tile->Set(reward, false, ItemDisplay::ClickAction());
        if (reward->type == Reward::Type::Bundle && showDailyReward)
            ShowGroup(bundleClaimUI, true);
        return;
    case Reward::Type::Reputation:
    {
        const Ref<Character> captain = Results::Captain();
        if (const Ref<Faction> faction = captain ? captain->FindFactionById(reward->id) : nullptr)
            ShowFaction(faction);
        return;
    }
    case Reward::Type::Influence:
    {
        const Ref<Character> captain = Results::Captain();
        const Ref<Dispute> dispute = captain ? captain->FindDisputeBySymbol(reward->symbol) : nullptr;
        Ref<FactionData> faction;
        if (dispute && dispute->factions)
            for (int32_t i = 0; i < dispute->factions->Count() && !faction; ++i)
                if (const Ref<FactionData>& entry = (*dispute->factions)[i]; entry && entry->name == reward->name)
                    faction = entry;
        if (dispute && faction && influenceUI)
        {
            influenceUI->Show(true);
            if (influenceUI->row)
                influenceUI->row->Set(dispute, faction, 0.0f, false);
        }
        return;
    }
    case Reward::Type::Ship:
        ShowShipView(reward->get_fullName(), reward->flavor, reward->icon, false, nullptr);
        return;
    case Reward::Type::Schematic:
        ShowItemView(reward->get_fullName(), reward->flavor, reward->rarity, reward->itemType, reward->id, std::nullopt);
        if (itemUI && itemUI->tile)
            itemUI->tile->Set(reward, false, ItemDisplay::ClickAction());
        if (const Ref<Reward> ship = reward->relatedReward)
            ShowShipView(ship->get_fullName(), ship->flavor, ship->icon, true, nullptr);
        return;
    default:
        return;
    }
}

void ItemInfoPopup::ShowLoot(const std::vector<Ref<Reward>>& rewards, const Ref<CriticalReward>& critical)
{
    if (lootUI)
    {
        lootUI->Show(true);
        Clear(lootUI->container);
        for (const Ref<Reward>& reward : rewards)
            SetLootPotentialReward(reward, lootUI->container);
    }
    ShowCritical(critical);
}

void ItemInfoPopup::SetLootPotentialReward(const Ref<Reward>& reward, const Ref<ReravUveruv::Transform>& container)
{
    if (!lootUI)
        return;
    if (const Ref<ItemDisplay> tile = AddUnder(lootUI->tilePrefab, container))
        tile->Set(reward, false, NestedView(reward));
}

void ItemInfoPopup::ShowCritical(const Ref<CriticalReward>& critical)
{
    if (!critical || !criticalRewardUI)
        return;
    criticalRewardUI->Show(true);
    const Ref<Reward> first = critical->rewards && critical->rewards->Count() > 0 ? (*critical->rewards)[0] : nullptr;
    if (criticalRewardUI->tile)
    {
        criticalRewardUI->tile->Set(first, false, NestedView(first));
        criticalRewardUI->tile->set_claimed(critical->claimed);
    }
}

void ItemInfoPopup::ShowJackpotPreview(const JackpotList& entries)
{
    const Ref<ItemInfoPopup> popup = Get();
    if (!popup)
        return;
    popup->HideAll(false);
    if (popup->lootUI)
    {
        popup->lootUI->Show(true);
        Clear(popup->lootUI->container);
        for (const Ref<Quests::Jackpot>& entry : entries)
            if (entry && entry->reward)
                popup->SetLootPotentialReward(entry->reward, popup->lootUI->container);
    }
    popup->Open();
}

// [SECTION] Items

void ItemInfoPopup::ShowItem(const Ref<Item>& item)
{
    if (!item)
        return;
    Showing([&](ItemInfoPopup& popup) {
        popup.ShowItemView(item->name, item->flavor, item->rarity, item->type, item->archetypeId, item->bonuses);
        if (popup.itemUI && popup.itemUI->tile)
            popup.itemUI->tile->Set(item, false, ItemDisplay::ClickAction(), 1);
    });
}

void ItemInfoPopup::ShowItem(const Ref<EquipmentArchetype>& archetype)
{
    if (!archetype)
        return;
    Showing([&](ItemInfoPopup& popup) {
        popup.ShowItemView(archetype->name, archetype->flavor, archetype->rarity, archetype->type, archetype->id, archetype->bonuses);
        if (popup.itemUI && popup.itemUI->tile)
            popup.itemUI->tile->Set(archetype, false, ItemDisplay::ClickAction());
    });
}

void ItemInfoPopup::ShowItemView(String name, String flavor, int32_t rarity, ItemType type, int32_t archetypeId, const SkillBonuses& skills)
{
    if (!itemUI)
        return;
    itemUI->Show(true);
    Results::SetText(itemUI->nameText, name);
    if (itemUI->flavorText)
    {
        itemUI->flavorText->get_gameObject()->SetActive(!flavor.IsNull());
        Results::SetText(itemUI->flavorText, flavor);
    }
    if (itemUI->rarityText)
    {
        itemUI->rarityText->get_gameObject()->SetActive(rarity >= 0);
        if (rarity >= 0)
            Results::SetText(itemUI->rarityText, GetRarityText(rarity, type));
    }
    Clear(itemUI->skillsContainer);
    bool someoneEquips = false;
    if (type == ItemType::Equipment)
    {
        if (skills)
            for (const SkillBonus& bonus : *skills)
                if (const Ref<SkillDisplay> widget = AddUnder(itemUI->skillPrefab, itemUI->skillsContainer))
                    widget->Set(bonus.skill, bonus.core);
        const Ref<Character> captain = Results::Captain();
        Ref<Item> probe = ScriptRuntime::New<Item>();
        probe->archetypeId = archetypeId;
        std::vector<Character::CrewLevelPair> pairs = captain ? captain->FindCrewWhichCanEquip(probe) : std::vector<Character::CrewLevelPair>();
        someoneEquips = !pairs.empty();
        if (someoneEquips && equippableUI)
        {
            equippableUI->Show(true);
            Clear(equippableUI->container);
            std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.level < b.level; });
            for (size_t i = 0; i < std::min(pairs.size(), kMaxCrewCards); ++i)
                if (const Ref<CrewCard> card = AddUnder(equippableUI->cardPrefab, equippableUI->container))
                {
                    card->set_crew(pairs[i].crew);
                    if (pairs[i].level != 0 && IsLiveObject(card.Get()))
                        card->SetStatus(LanguageManager::Get(String(Texts::kEquipAtLevelKey), pairs[i].level));
                }
        }
    }
    if (type != ItemType::Equipment && type != ItemType::Component)
        return;
    if (type == ItemType::Equipment && someoneEquips)
        return;
    ShowCraftables(archetypeId);
}

void ItemInfoPopup::ShowCraftables(int32_t archetypeId)
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    const Ref<RecipeTree> tree = config && config->craft ? config->craft->recipeTree : nullptr;
    if (!tree || !craftableUI)
        return;
    std::vector<int32_t> outputs = tree->FindOutputs(archetypeId);
    if (outputs.empty())
        return;
    craftableUI->Show(true);
    Clear(craftableUI->container);
    const Ref<Character> captain = Results::Captain();
    std::vector<Ref<Item>> probes;
    for (int32_t id : outputs)
    {
        Ref<Item> probe = ScriptRuntime::New<Item>();
        probe->archetypeId = id;
        probes.push_back(probe);
    }
    std::vector<int32_t> notUseful;
    if (captain)
        for (const Ref<Item>& item : captain->EquipmentNotUsefulToCrew(probes))
            notUseful.push_back(item->archetypeId);
    std::stable_sort(outputs.begin(), outputs.end(), [&](int32_t a, int32_t b) {
        const bool unusedA = std::find(notUseful.begin(), notUseful.end(), a) != notUseful.end();
        const bool unusedB = std::find(notUseful.begin(), notUseful.end(), b) != notUseful.end();
        return unusedA && !unusedB;
    });
    if (outputs.size() > kMaxCraftables)
        outputs.resize(kMaxCraftables);
    const Ref<ItemArchetypeCache> cache = ItemArchetypeCache::get_Instance();
    if (!cache)
        return;
    const uint32_t request = m_CraftableRequest;
    const WeakRef<ItemInfoPopup> self(this);
    cache->WithArchetypes(outputs, ItemArchetypeCache::ArchetypesCallback::From([self, request](Ref<ItemArchetypeCache::Archetypes> found) {
        const Ref<ItemInfoPopup> popup = self.Lock();
        if (!popup || !IsLiveObject(popup.Get()) || popup->m_CraftableRequest != request || !found || !popup->craftableUI)
            return; // the popup moved on: the answer is stale
        for (size_t i = 0; i < found->GetLength(); ++i)
            if (const Ref<EquipmentArchetype> archetype = (*found)[i])
                if (const Ref<ItemDisplay> tile = AddUnder(popup->craftableUI->tilePrefab, popup->craftableUI->container))
                    tile->Set(archetype, false, ItemDisplay::ClickAction());
    }));
}

// [SECTION] Crew

void ItemInfoPopup::ShowCrew(const Ref<Crew>& crew)
{
    if (crew)
        Showing([&](ItemInfoPopup& popup) {
            popup.ShowCrewView(crew->name, crew->flavor, crew->rarity, crew->maxRarity, crew->portrait, crew->skills, crew->traits);
        });
}

void ItemInfoPopup::ShowCrew(const Ref<CrewInfo>& crew)
{
    if (crew)
        Showing([&](ItemInfoPopup& popup) {
            popup.ShowCrewView(crew->name, crew->flavor, crew->rarity, crew->maxRarity, crew->portrait, crew->skills, crew->traits);
        });
}

void ItemInfoPopup::ShowCrewView(String name, String flavor, int32_t rarity, int32_t maxRarity, Ref<ImageRef> portrait,
                                 const Ref<SkillTable>& skills, const Ref<ScriptRuntime::List<String>>& traits)
{
    if (!crewUI)
        return;
    crewUI->Show(true);
    Results::SetText(crewUI->nameText, name);
    Results::SetText(crewUI->flavorText, flavor);
    if (crewUI->rarity)
        crewUI->rarity->SetRarity(rarity, maxRarity);
    if (crewUI->portrait)
        crewUI->portrait->set_ImageRef(portrait);
    if (crewUI->rarityGraphic)
    {
        const auto& colors = UIColor::rarityColors();
        crewUI->rarityGraphic->set_color(colors[maxRarity >= 1 && maxRarity <= 5 ? size_t(maxRarity - 1) : 0]);
    }
    std::string traitText;
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    if (traits)
        for (int32_t i = 0; i < traits->Count(); ++i)
        {
            if (i)
                traitText += Texts::kTraitSeparator;
            traitText += Results::TextOf(config ? config->NameForTrait((*traits)[i]) : (*traits)[i]);
        }
    Results::SetText(crewUI->traitsText, traitText);
    Clear(crewUI->skillsContainer);
    if (skills)
        for (const auto& entry : *skills)
        {
            Skill skill = Skill::None;
            if (!SkillUtil::TryParse(entry.key, skill))
                continue;
            if (const Ref<SkillDisplay> widget = AddUnder(crewUI->skillPrefab, crewUI->skillsContainer))
            {
                widget->useFullSkillString = true;
                widget->Set(skill, entry.value ? entry.value->core : 0);
            }
        }
}

// [SECTION] Ships and opponents

void ItemInfoPopup::ShowShip(const Ref<ShipInfo>& ship)
{
    if (ship)
        Showing([&](ItemInfoPopup& popup) { popup.ShowShipView(ship->name, ship->flavor, ship->icon, false, ship); });
}

void ItemInfoPopup::ShowSchematic(const Ref<Item>& schematic, const Ref<ShipInfo>& ship)
{
    if (!schematic)
        return;
    Showing([&](ItemInfoPopup& popup) {
        popup.ShowItemView(schematic->name, schematic->flavor, schematic->rarity, schematic->type, schematic->archetypeId, std::nullopt);
        if (ship)
            popup.ShowShipView(ship->name, ship->flavor, ship->icon, true, nullptr);
    });
}

void ItemInfoPopup::ShowShipView(String name, String flavor, Ref<ImageRef> image, bool showSchematicMarker, const Ref<ShipInfo>& ship)
{
    if (!shipUI)
        return;
    shipUI->Show(true);
    Results::SetActive(shipUI->schematicMarker, showSchematicMarker);
    Results::SetText(shipUI->nameText, name);
    Results::SetText(shipUI->flavorText, flavor);
    if (shipUI->image)
        shipUI->image->set_ImageRef(image);
    if (!ship)
    {
        Results::SetText(shipUI->statText, String(""));
        Results::SetActive(shipUI->statsContainer, false);
        return;
    }
    Results::SetActive(shipUI->statsContainer, true);
    const std::pair<Ref<BattleStat>, std::pair<ShipStatType, int32_t>> rows[] = {
        {shipUI->stat1, {ShipStatType::Hull, ship->hull}},         {shipUI->stat2, {ShipStatType::Shields, ship->shields}},
        {shipUI->stat3, {ShipStatType::Attack, ship->attack}},     {shipUI->stat4, {ShipStatType::Accuracy, ship->accuracy}},
        {shipUI->stat5, {ShipStatType::Evasion, ship->evasion}},
    };
    for (size_t i = 0; i < std::size(rows); ++i)
        if (rows[i].first)
            rows[i].first->Set(rows[i].second.first, rows[i].second.second, i >= 2, i >= 2);
    if (shipUI->rarity)
        shipUI->rarity->SetRarity(ship->rarity, ship->rarity);
    Results::SetText(shipUI->statText, ship->GetFullStatString());
}

void ItemInfoPopup::ShowOpponent(const Ref<OpponentInfo>& opponent, bool showActions)
{
    const Ref<ItemInfoPopup> popup = Get();
    if (!popup)
        return;
    popup->HideAll(false);
    const Ref<ShipUI> ui = popup->shipUI;
    if (ui)
    {
        ui->Show(true);
        Results::SetActive(ui->schematicMarker, false);
    }
    if (ui && !opponent)
        Results::SetText(ui->statText, String(""));
    if (ui && opponent)
    {
        Results::SetText(ui->nameText, opponent->name);
        Results::SetText(ui->flavorText, opponent->flavor);
        if (ui->image)
            ui->image->set_ImageRef(opponent->image);
        Results::SetActive(ui->statsContainer, true);
        const std::pair<Ref<BattleStat>, std::pair<ShipStatType, int32_t>> rows[] = {
            {ui->stat1, {ShipStatType::Hull, opponent->hull}},         {ui->stat2, {ShipStatType::Shields, opponent->shields}},
            {ui->stat3, {ShipStatType::Attack, opponent->attack}},     {ui->stat4, {ShipStatType::Accuracy, opponent->accuracy}},
            {ui->stat5, {ShipStatType::Evasion, opponent->evasion}},
        };
        for (size_t i = 0; i < std::size(rows); ++i)
            if (rows[i].first)
                rows[i].first->Set(rows[i].second.first, rows[i].second.second, i >= 2, i >= 2);
        if (ui->rarity)
            ui->rarity->SetRarity(opponent->rarity, opponent->rarity);
        // The nine lines in the ship's order of stats: its five battle stats with the float after
        // the third and the fourth after the fifth, then shield regeneration and the two crit stats.
        const std::pair<ShipStatType, double> lines[] = {
            {ShipStatType::Hull, opponent->hull},
            {ShipStatType::Shields, opponent->shields},
            {ShipStatType::Attack, opponent->attack},
            {ShipStatType::AttacksPerSecond, opponent->attacksPerSecond},
            {ShipStatType::Accuracy, opponent->accuracy},
            {ShipStatType::Evasion, opponent->evasion},
            {ShipStatType::ShieldRegen, opponent->shieldRegen},
            {ShipStatType::CritChance, opponent->critChance},
            {ShipStatType::CritBonus, opponent->critBonus},
        };
        std::string text;
        for (const auto& [type, value] : lines)
            text += std::string(Texts::kStatLineOpen) +
                    Results::TextOf(LanguageManager::Get(String(Texts::kStatLabelPrefix + BattleStat::NameOf(type)))) +
                    Texts::kStatLineSeparator + Decimal(value) + Texts::kStatLineClose;
        Results::SetText(ui->statText, text);
    }
    if (ui)
    {
        Results::SetActive(ui->actionsContainer, showActions);
        if (showActions && ui->actions)
        {
            const size_t count = opponent && opponent->actions ? opponent->actions->GetLength() : 0;
            for (size_t i = 0; i < ui->actions->GetLength(); ++i)
                if (const Ref<ShipBattleActionDisplay> tile = (*ui->actions)[i])
                {
                    tile->get_gameObject()->SetActive(i < count);
                    if (i < count)
                        tile->Set((*opponent->actions)[i], false, opponent.Get());
                }
        }
    }
    popup->Open();
}

// [SECTION] Factions, messages and loot boxes

ReputationUI::DisplayFill& ReputationUI::InstalledDisplayFill()
{
    static DisplayFill fill;
    return fill;
}

void ItemInfoPopup::ShowFaction(const Ref<Faction>& faction)
{
    if (!reputationUI)
        return;
    reputationUI->faction = faction;
    reputationUI->Show(bool(faction));
    const Ref<ReravUveruv::Component>& display = reputationUI->display;
    if (faction && display && ReravUveruv::Object::IsNativeObjectAlive(display.Get()))
        if (const ReputationUI::DisplayFill& fill = ReputationUI::InstalledDisplayFill())
            fill(display, faction);
}

void ItemInfoPopup::ShowInfluence(const Ref<Dispute>& dispute, const Ref<FactionData>& faction)
{
    Showing([&](ItemInfoPopup& popup) {
        if (!popup.influenceUI || !dispute || !faction)
            return;
        popup.influenceUI->Show(true);
        if (popup.influenceUI->row)
            popup.influenceUI->row->Set(dispute, faction, 0.0f, false);
    });
}

void ItemInfoPopup::ShowReputation(const Ref<Faction>& faction)
{
    Showing([&](ItemInfoPopup& popup) { popup.ShowFaction(faction); });
}

void ItemInfoPopup::ShowMessage(String title, String text)
{
    Showing([&](ItemInfoPopup& popup) {
        if (!popup.messageUI)
            return;
        popup.messageUI->Show(true);
        Results::SetText(popup.messageUI->titleText, title);
        Results::SetText(popup.messageUI->bodyText, text);
    });
}

void ItemInfoPopup::ShowMessage(String title, String text, Ref<ImageRef>) { ShowMessage(std::move(title), std::move(text)); }

void ItemInfoPopup::ShowLootBoxes(String, String)
{
    const Ref<ItemInfoPopup> popup = Get();
    if (!popup)
        return;
    popup->HideAll(false);
    if (popup->lootBoxUI)
    {
        popup->lootBoxUI->Show(true);
        if (popup->lootBoxUI->images)
            for (size_t i = 0; i < popup->lootBoxUI->images->GetLength() && i < std::size(Texts::kLootBoxImages); ++i)
                if (const Ref<WebSprite> image = (*popup->lootBoxUI->images)[i])
                    image->set_ImageRef(ImageRef::New(String(Texts::kLootBoxImages[i])));
        // The tile shows the active gauntlet's jackpot crew avatar, and nothing without one.
        const Ref<Gauntlet> gauntlet = Gauntlet::Active();
        const Ref<CrewAvatar> jackpot = gauntlet ? gauntlet->GetJackPotAvatar() : nullptr;
        if (const Ref<ItemDisplay> tile = popup->lootBoxUI->tile; WidgetHelpers::Alive(tile))
        {
            tile->get_gameObject()->SetActive(bool(jackpot));
            if (jackpot)
            {
                tile->SetRarity(1, 5);
                if (tile->icon)
                    tile->icon->set_ImageRef(jackpot->portrait);
            }
        }
    }
    popup->Open();
}

void ItemInfoPopup::Start() { Results::Wire(closeButton, static_cast<UIPanel*>(this), &UIPanel::Close); }

void RegisterItemInfoPopupClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<InfoGroup>("", "ItemInfoPopup/InfoGroup").Field("root", &InfoGroup::root);
    image.Class<DailyRewardUI>("", "ItemInfoPopup/DailyRewardUI");
    image.Class<FactionPurchaseUI>("", "ItemInfoPopup/FactionPurchaseUI");
    image.Class<BundleClaimUI>("", "ItemInfoPopup/BundleClaimUI");
    image.Class<CriticalRewardUI>("", "ItemInfoPopup/CriticalRewardUI").Field("tile", &CriticalRewardUI::tile);
    image.Class<LootUI>("", "ItemInfoPopup/LootUI").Field("container", &LootUI::container).Field("tilePrefab", &LootUI::tilePrefab);
    image.Class<CrewUI>("", "ItemInfoPopup/CrewUI")
        .Field("nameText", &CrewUI::nameText)
        .Field("flavorText", &CrewUI::flavorText)
        .Field("traitsText", &CrewUI::traitsText)
        .Field("rarity", &CrewUI::rarity)
        .Field("portrait", &CrewUI::portrait)
        .Field("skillsContainer", &CrewUI::skillsContainer)
        .Field("skillPrefab", &CrewUI::skillPrefab)
        .Field("rarityGraphic", &CrewUI::rarityGraphic);
    image.Class<ItemUI>("", "ItemInfoPopup/ItemUI")
        .Field("tile", &ItemUI::tile)
        .Field("nameText", &ItemUI::nameText)
        .Field("rarityText", &ItemUI::rarityText)
        .Field("flavorText", &ItemUI::flavorText)
        .Field("skillsContainer", &ItemUI::skillsContainer)
        .Field("skillPrefab", &ItemUI::skillPrefab);
    image.Class<EquippableUI>("", "ItemInfoPopup/EquippableUI").Field("container", &EquippableUI::container).Field("cardPrefab", &EquippableUI::cardPrefab);
    image.Class<CraftableUI>("", "ItemInfoPopup/CraftableUI").Field("container", &CraftableUI::container).Field("tilePrefab", &CraftableUI::tilePrefab);
    image.Class<InfluenceUI>("", "ItemInfoPopup/InfluenceUI").Field("row", &InfluenceUI::row);
    image.Class<ReputationUI>("", "ItemInfoPopup/ReputationUI").Field("display", &ReputationUI::display);
    image.Class<ShipUI>("", "ItemInfoPopup/ShipUI")
        .Field("image", &ShipUI::image)
        .Field("nameText", &ShipUI::nameText)
        .Field("flavorText", &ShipUI::flavorText)
        .Field("statText", &ShipUI::statText)
        .Field("stat1", &ShipUI::stat1)
        .Field("stat2", &ShipUI::stat2)
        .Field("stat3", &ShipUI::stat3)
        .Field("stat4", &ShipUI::stat4)
        .Field("stat5", &ShipUI::stat5)
        .Field("schematicMarker", &ShipUI::schematicMarker)
        .Field("statsContainer", &ShipUI::statsContainer)
        .Field("actionsContainer", &ShipUI::actionsContainer)
        .Field("rarity", &ShipUI::rarity)
        .Field("actions", &ShipUI::actions);
    image.Class<MessageUI>("", "ItemInfoPopup/MessageUI").Field("titleText", &MessageUI::titleText).Field("bodyText", &MessageUI::bodyText);
    image.Class<LootBoxUI>("", "ItemInfoPopup/LootBoxUI").Field("images", &LootBoxUI::images).Field("tile", &LootBoxUI::tile);
    image.Class<ItemInfoPopup>("", "ItemInfoPopup")
        .Field("closeButton", &ItemInfoPopup::closeButton)
        .Field("criticalRewardUI", &ItemInfoPopup::criticalRewardUI)
        .Field("lootUI", &ItemInfoPopup::lootUI)
        .Field("dailyRewardUI", &ItemInfoPopup::dailyRewardUI)
        .Field("factionPurchaseUI", &ItemInfoPopup::factionPurchaseUI)
        .Field("bundleClaimUI", &ItemInfoPopup::bundleClaimUI)
        .Field("crewUI", &ItemInfoPopup::crewUI)
        .Field("itemUI", &ItemInfoPopup::itemUI)
        .Field("equippableUI", &ItemInfoPopup::equippableUI)
        .Field("craftableUI", &ItemInfoPopup::craftableUI)
        .Field("influenceUI", &ItemInfoPopup::influenceUI)
        .Field("reputationUI", &ItemInfoPopup::reputationUI)
        .Field("shipUI", &ItemInfoPopup::shipUI)
        .Field("messageUI", &ItemInfoPopup::messageUI)
        .Field("lootBoxUI", &ItemInfoPopup::lootBoxUI)
        .Method<&ItemInfoPopup::Start>("Start");
}
}
