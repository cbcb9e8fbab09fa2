#pragma once
// ItemInfoPopup (layer 14): the one detail popup that explains a single thing: a reward of any kind,
// an owned item or archetype, a crew member or description, a ship or schematic, an arena opponent,
// a faction's reputation, a dispute faction's influence, a loot reward's possible contents, a
// jackpot preview, the loot boxes or a plain message. Each static Show finds the popup through
// UIMgr, hides every element group, fills those that apply and opens it (nothing without a popup).
// Tapping a possible content of a loot reward adds its view below the list without reopening.
//
//   ItemInfoPopup::ShowReward(reward);

#include "game/features/items/ItemTypes.h"
#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Graphic.h"
#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Game
{
namespace Text
{
class LumitextUI;
}
namespace Quests
{
class Jackpot;
}
class BattleStat;
class CriticalReward;
class Crew;
class CrewCard;
class CrewInfo;
class Dispute;
class DisputeFactionItem;
class Faction;
class FactionData;
class ImageRef;
class Item;
class ItemDisplay;
class OpponentInfo;
class RarityDisplay;
class Reward;
class ShipBattleActionDisplay;
class ShipInfo;
class SkillDisplay;
class SkillValue;
class WebSprite;

// The popup's element groups: each a root and the references its view fills.
class InfoGroup : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(InfoGroup, ScriptingObject)
public:
    ScriptRuntime::Ref<ReravUveruv::GameObject> root;
    void Show(bool on) const
    {
        if (root)
            root->SetActive(on);
    }
    bool Shown() const { return root && root->get_activeSelf(); }
};
class DailyRewardUI final : public InfoGroup
{
    KORVO_SCRIPT_CLASS(DailyRewardUI, InfoGroup)
};
class FactionPurchaseUI final : public InfoGroup
{
    KORVO_SCRIPT_CLASS(FactionPurchaseUI, InfoGroup)
};
class BundleClaimUI final : public InfoGroup
{
    KORVO_SCRIPT_CLASS(BundleClaimUI, InfoGroup)
};
class CriticalRewardUI final : public InfoGroup
{
    KORVO_SCRIPT_CLASS(CriticalRewardUI, InfoGroup)
public:
    ScriptRuntime::Ref<ItemDisplay> tile;
};
class LootUI final : public InfoGroup
{
    KORVO_SCRIPT_CLASS(LootUI, InfoGroup)
public:
    ScriptRuntime::Ref<ReravUveruv::Transform> container;
    ScriptRuntime::Ref<ItemDisplay> tilePrefab;
};
class CrewUI final : public InfoGroup
{
    KORVO_SCRIPT_CLASS(CrewUI, InfoGroup)
public:
    ScriptRuntime::Ref<Text::LumitextUI> nameText, flavorText, traitsText;
    ScriptRuntime::Ref<RarityDisplay> rarity;
    ScriptRuntime::Ref<WebSprite> portrait;
    ScriptRuntime::Ref<ReravUveruv::Transform> skillsContainer;
    ScriptRuntime::Ref<SkillDisplay> skillPrefab;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> rarityGraphic;
};
class ItemUI final : public InfoGroup
{
    KORVO_SCRIPT_CLASS(ItemUI, InfoGroup)
public:
    ScriptRuntime::Ref<ItemDisplay> tile;
    ScriptRuntime::Ref<Text::LumitextUI> nameText, rarityText, flavorText;
    ScriptRuntime::Ref<ReravUveruv::Transform> skillsContainer;
    ScriptRuntime::Ref<SkillDisplay> skillPrefab;
};
class EquippableUI final : public InfoGroup
{
    KORVO_SCRIPT_CLASS(EquippableUI, InfoGroup)
public:
    ScriptRuntime::Ref<ReravUveruv::Transform> container;
    ScriptRuntime::Ref<CrewCard> cardPrefab;
};
class CraftableUI final : public InfoGroup
{
    KORVO_SCRIPT_CLASS(CraftableUI, InfoGroup)
public:
    ScriptRuntime::Ref<ReravUveruv::Transform> container;
    ScriptRuntime::Ref<ItemDisplay> tilePrefab;
};
class InfluenceUI final : public InfoGroup
{
    KORVO_SCRIPT_CLASS(InfluenceUI, InfoGroup)
public:
    ScriptRuntime::Ref<DisputeFactionItem> row;
};
// The faction's reputation display: a component of the faction widgets, which sit above this
// library and install its fill when their classes register. Without a fill or a display the group
// shows nothing of the faction.
class ReputationUI final : public InfoGroup
{
    KORVO_SCRIPT_CLASS(ReputationUI, InfoGroup)
public:
    using DisplayFill = std::function<void(const ScriptRuntime::Ref<ReravUveruv::Component>& display, const ScriptRuntime::Ref<Faction>& faction)>;
    ScriptRuntime::Ref<ReravUveruv::Component> display;
    ScriptRuntime::Ref<Faction> faction;
    static DisplayFill& InstalledDisplayFill();
};
class ShipUI final : public InfoGroup
{
    KORVO_SCRIPT_CLASS(ShipUI, InfoGroup)
public:
    ScriptRuntime::Ref<WebSprite> image;
    ScriptRuntime::Ref<Text::LumitextUI> nameText, flavorText, statText;
    ScriptRuntime::Ref<BattleStat> stat1, stat2, stat3, stat4, stat5;
    ScriptRuntime::Ref<ReravUveruv::GameObject> schematicMarker, statsContainer, actionsContainer;
    ScriptRuntime::Ref<RarityDisplay> rarity;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ShipBattleActionDisplay>>> actions;
};
class MessageUI final : public InfoGroup
{
    KORVO_SCRIPT_CLASS(MessageUI, InfoGroup)
public:
    ScriptRuntime::Ref<Text::LumitextUI> titleText, bodyText;
};
class LootBoxUI final : public InfoGroup
{
    KORVO_SCRIPT_CLASS(LootBoxUI, InfoGroup)
public:
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<WebSprite>>> images;
    ScriptRuntime::Ref<ItemDisplay> tile;
};

class ItemInfoPopup final : public UIPanel
{
    KORVO_SCRIPT_CLASS(ItemInfoPopup, UIPanel)
public:
    static constexpr int32_t kLayer = 14;
    static constexpr size_t kMaxCrewCards = 4;
    static constexpr size_t kMaxCraftables = 5;
    using SkillTable = ScriptRuntime::Dictionary<ScriptRuntime::String, ScriptRuntime::Ref<SkillValue>>;
    using JackpotList = std::vector<ScriptRuntime::Ref<Quests::Jackpot>>;

    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton;
    ScriptRuntime::Ref<CriticalRewardUI> criticalRewardUI;
    ScriptRuntime::Ref<LootUI> lootUI;
    ScriptRuntime::Ref<DailyRewardUI> dailyRewardUI;
    ScriptRuntime::Ref<FactionPurchaseUI> factionPurchaseUI;
    ScriptRuntime::Ref<BundleClaimUI> bundleClaimUI;
    ScriptRuntime::Ref<CrewUI> crewUI;
    ScriptRuntime::Ref<ItemUI> itemUI;
    ScriptRuntime::Ref<EquippableUI> equippableUI;
    ScriptRuntime::Ref<CraftableUI> craftableUI;
    ScriptRuntime::Ref<InfluenceUI> influenceUI;
    ScriptRuntime::Ref<ReputationUI> reputationUI;
    ScriptRuntime::Ref<ShipUI> shipUI;
    ScriptRuntime::Ref<MessageUI> messageUI;
    ScriptRuntime::Ref<LootBoxUI> lootBoxUI;

    int32_t get_Layer() override { return kLayer; }
    static ScriptRuntime::Ref<ItemInfoPopup> Get();

    static void ShowReward(const ScriptRuntime::Ref<Reward>& reward);
    static void ShowReward(const ScriptRuntime::Ref<Reward>& reward, bool nested, bool showDailyReward,
                           const ScriptRuntime::Ref<CriticalReward>& critical, bool showFactionPurchase);
    static void ShowItem(const ScriptRuntime::Ref<Item>& item);
    static void ShowItem(const ScriptRuntime::Ref<EquipmentArchetype>& archetype);
    static void ShowCrew(const ScriptRuntime::Ref<Crew>& crew);
    static void ShowCrew(const ScriptRuntime::Ref<CrewInfo>& crew);
    static void ShowShip(const ScriptRuntime::Ref<ShipInfo>& ship);
    static void ShowSchematic(const ScriptRuntime::Ref<Item>& schematic, const ScriptRuntime::Ref<ShipInfo>& ship);
    static void ShowOpponent(const ScriptRuntime::Ref<OpponentInfo>& opponent, bool showActions);
    static void ShowInfluence(const ScriptRuntime::Ref<Dispute>& dispute, const ScriptRuntime::Ref<FactionData>& faction);
    static void ShowReputation(const ScriptRuntime::Ref<Faction>& faction);
    static void ShowMessage(ScriptRuntime::String title, ScriptRuntime::String text);
    // The same; the icon is not shown.
    static void ShowMessage(ScriptRuntime::String title, ScriptRuntime::String text, ScriptRuntime::Ref<ImageRef> icon);
    static void ShowLootBoxes(ScriptRuntime::String, ScriptRuntime::String);
    static void ShowJackpotPreview(const JackpotList& entries);
    static void UpdateOpponent() {}
    // The localised rarity text, given the localised item type's name.
    static ScriptRuntime::String GetRarityText(int32_t rarity, ItemType type);

    void HideAll(bool keepLoot);
    void ShowLoot(const std::vector<ScriptRuntime::Ref<Reward>>& rewards, const ScriptRuntime::Ref<CriticalReward>& critical);
    void SetLootPotentialReward(const ScriptRuntime::Ref<Reward>& reward, const ScriptRuntime::Ref<ReravUveruv::Transform>& container);
    void ShowCritical(const ScriptRuntime::Ref<CriticalReward>& critical);
    void ShowItemView(ScriptRuntime::String name, ScriptRuntime::String flavor, int32_t rarity, ItemType type, int32_t archetypeId,
                      const SkillBonuses& skills);
    void ShowCrewView(ScriptRuntime::String name, ScriptRuntime::String flavor, int32_t rarity, int32_t maxRarity,
                      ScriptRuntime::Ref<ImageRef> portrait, const ScriptRuntime::Ref<SkillTable>& skills,
                      const ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::String>>& traits);
    void ShowShipView(ScriptRuntime::String name, ScriptRuntime::String flavor, ScriptRuntime::Ref<ImageRef> image, bool showSchematicMarker,
                      const ScriptRuntime::Ref<ShipInfo>& ship);
    void ShowFaction(const ScriptRuntime::Ref<Faction>& faction);

    void Start();

private:
    void FillReward(const ScriptRuntime::Ref<Reward>& reward, bool nested, bool showDailyReward);
    void ShowCraftables(int32_t archetypeId);
    void Present(bool nested);
    uint32_t m_CraftableRequest = 0;
};

void RegisterItemInfoPopupClasses(ScriptRuntime::ImageBuilder& image);
}
