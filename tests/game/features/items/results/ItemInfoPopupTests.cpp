// The item info popup built by its screen builder (every reference, and none): the routing of every
// reward kind, the loot list with its nested views, the crew who can equip an item, the archetypes
// it crafts into, the rarity text, the ship and opponent views.
#include "tests/game/features/items/results/ResultsTestSupport.h"
#include "tests/Shared/game/kit/ui/InfoPopupKit.h"
#include "tests/game/features/items/ItemsTestSupport.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/ServerConfigRecords.h"
#include "game/core/protocol/GauntletProtocol.h"
#include "game/core/protocol/ResultsProtocol.h"
#include "game/core/serialize/Streams.h"
#include "game/features/arena/gauntlet/Gauntlet.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/items/EquipmentSlot.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/items/results/ItemInfoPopup.h"
#include "game/features/missions/ConflictModel.h"
#include "game/features/ships/ShipBattleWidgets.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/text/canvas/LumitextUI.h"

#include "game/core/json/JsonReader.h"

#include <gtest/gtest.h>

#include <memory>

namespace GameTests
{
namespace
{
namespace Texts = Protocol::Results;

class ItemInfoPopupTest : public ResultsTest
{
protected:
    void SetUp() override
    {
        ResultsTest::SetUp();
        info = std::make_unique<InfoPopupProbe>();
        RunFrames(1);
        popup = info->popup;
    }
    void TearDown() override
    {
        popup = nullptr;
        info.reset();
        ResultsTest::TearDown();
    }
    Ref<OwnedCrew> CrewWhoEquips(int32_t id, const char* name, int32_t level, int32_t slotLevel, int32_t archetype)
    {
        Ref<OwnedCrew> member = ScriptRuntime::New<OwnedCrew>();
        member->id = id;
        member->name = String(name);
        member->level = level;
        member->equipmentSlots = ScriptRuntime::New<ScriptRuntime::List<Ref<EquipmentSlot>>>();
        Ref<EquipmentSlot> slot = ScriptRuntime::New<EquipmentSlot>();
        slot->level = slotLevel;
        slot->archetypeId = archetype;
        member->equipmentSlots->Add(slot);
        member->equipment = ScriptRuntime::NewArray<int32_t>(4);
        if (!captain->crew)
            captain->crew = ScriptRuntime::New<ScriptRuntime::List<Ref<OwnedCrew>>>();
        captain->crew->Add(member);
        return member;
    }
    std::vector<std::string> CardNames() const
    {
        std::vector<std::string> names;
        const Ref<ReravUveruv::Transform> container = popup->equippableUI->container;
        for (int32_t i = 0; i < container->get_childCount(); ++i)
            names.push_back(container->GetChild(i)->GetComponent<CrewCard>()->get_crew()->name.ToUTF8());
        return names;
    }

    std::unique_ptr<InfoPopupProbe> info;
    Ref<ItemInfoPopup> popup;
};

TEST_F(ItemInfoPopupTest, RoutesEveryRewardKind)
{
    EXPECT_EQ(popup->get_Layer(), 14);
    const Ref<Reward> loot = MakeReward(Reward::Type::Loot, "Box", 3, 1);
    loot->contents = ListOf({MakeReward(Reward::Type::Equipment, "A", 1, 1), MakeReward(Reward::Type::Equipment, "B", 1, 1, 8),
                             MakeReward(Reward::Type::Crew, "C", 2, 1, 9)});
    const Ref<Reward> schematic = MakeReward(Reward::Type::Schematic, "Plans", 3, 1);
    schematic->relatedReward = MakeReward(Reward::Type::Ship, "Cutter", 3, 1);
    struct Case
    {
        Ref<Reward> reward;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {loot, "loot:3"},
        {MakeReward(Reward::Type::Crew, "Ensign", 4, 1), "crew:Ensign"},
        {MakeReward(Reward::Type::Equipment, "Visor", 2, 1), "item:Visor"},
        {MakeCurrency(Currency::Credits, 5), "item:credits"},
        {MakeReward(Reward::Type::LevelGatedItem, "Gated", 2, 1), "item:Gated"},
        {MakeReward(Reward::Type::VictoryPoints, "Points", 2, 1), "item:Points"},
        {MakeReward(Reward::Type::PlainItem, "Plain", 2, 1), "item:Plain"},
        {MakeReward(Reward::Type::Bundle, "Bundle", 2, 1), "item:Bundle"},
        {MakeReward(Reward::Type::Reputation, "Nobody", 2, 1, 404), "empty"},
        {MakeReward(Reward::Type::Influence, "Nobody", 2, 1), "empty"},
        {MakeReward(Reward::Type::Ship, "Cutter", 3, 1), "ship:Cutter"},
        {schematic, "item:Plans ship:Cutter"},
        {MakeReward(Reward::Type::Pack, "Pack", 3, 1), "empty"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shown);
        ItemInfoPopup::ShowReward(c.reward);
        EXPECT_EQ(info->Shown(), c.shown) << "a missing faction or dispute still opens an empty popup";
    }
    ItemInfoPopup::ShowReward(MakeReward(Reward::Type::Bundle, "Bundle", 2, 1), false, true, nullptr, true);
    EXPECT_EQ(info->Shown(), "item:Bundle bundle daily") << "the bundle marker with the daily reward";
    EXPECT_TRUE(popup->factionPurchaseUI->Shown());
}

TEST_F(ItemInfoPopupTest, AFactionRewardShowsTheCaptainsFaction)
{
    captain->factions = ScriptRuntime::New<ScriptRuntime::List<Ref<Faction>>>();
    Ref<Faction> faction = ScriptRuntime::New<Faction>();
    faction->id = 31;
    faction->name = String("Traders");
    faction->reputation = 150;
    captain->factions->Add(faction);
    LoadServerConfig();
    const Ref<FactionConfig> levels = ScriptRuntime::New<FactionConfig>();
    JsonSerializable::Deserialize(levels.Get(), Json::Read(R"({"buckets":[{"name":"neutral","threshold":99},{"name":"known","threshold":198}]})"), 0);
    ConfigFromServer::get_Instance()->faction = levels;
    ItemInfoPopup::ShowReward(MakeReward(Reward::Type::Reputation, "Rep", 2, 1, 31));
    EXPECT_EQ(info->Shown(), "reputation:Traders known") << "the reputation display of the faction";
    ItemInfoPopup::ShowReputation(nullptr);
    EXPECT_EQ(info->Shown(), "empty") << "no faction, no reputation view";
}

TEST_F(ItemInfoPopupTest, ALootContentOpensBelowTheListWithoutReopening)
{
    const Ref<Reward> loot = MakeReward(Reward::Type::Loot, "Box", 3, 1);
    loot->contents = ListOf({MakeReward(Reward::Type::Equipment, "A", 1, 1), MakeReward(Reward::Type::Equipment, "B", 1, 1, 8)});
    Ref<CriticalReward> critical = ScriptRuntime::New<CriticalReward>();
    critical->claimed = true;
    critical->rewards = ListOf({MakeReward(Reward::Type::Equipment, "Jackpot", 5, 1, 99)});
    ItemInfoPopup::ShowReward(loot, false, false, critical, false);
    EXPECT_EQ(info->Shown(), "loot:2 critical");
    EXPECT_TRUE(popup->criticalRewardUI->tile->get_claimed());
    int entered = 0;
    popup->OnEntered += ScriptRuntime::Delegate<void()>::From([&entered] { ++entered; });
    Click(popup->lootUI->container->GetChild(1)->GetComponent<ItemDisplay>()->button->get_gameObject());
    EXPECT_EQ(info->Shown(), "loot:2 critical item:B");
    EXPECT_EQ(entered, 0) << "not reopened";

    ItemInfoPopup::ShowReward(loot, true, false, nullptr, false);
    EXPECT_EQ(info->Shown(), "loot:2 critical item:B") << "a loot shown nested changes nothing";
}

TEST_F(ItemInfoPopupTest, FourCrewCardsThoseWhoCanEquipNowFirst)
{
    Apply(R"({"action":"update","item_archetype_cache":{"id":1,"archetypes":[{"id":55,"symbol":"visor","name":"Visor","rarity":2}]}})");
    for (const auto& [id, name, level, slotLevel] :
         {std::tuple{1, "Later40", 10, 40}, {2, "Now1", 30, 30}, {3, "Later35", 25, 35}, {4, "Now2", 40, 30}, {5, "Later31", 29, 31}})
        CrewWhoEquips(id, name, level, slotLevel, 55);
    Ref<Item> item = ScriptRuntime::New<Item>();
    item->name = String("Visor");
    item->type = ItemType::Equipment;
    item->archetypeId = 55;
    item->rarity = 2;
    ItemInfoPopup::ShowItem(item);
    EXPECT_EQ(info->Shown(), "item:Visor equippable:4");
    EXPECT_EQ(CardNames(), (std::vector<std::string>{"Now1", "Now2", "Later31", "Later35"})) << "by the level still needed, 0 first";
    EXPECT_FALSE(popup->craftableUI->Shown()) << "someone can equip it: no craft outputs";
}

TEST_F(ItemInfoPopupTest, AComponentShowsFiveOutputsNotUsefulFirst)
{
    LoadServerConfig(RecipeTreeJson({{101, {{7, 1}}}, {102, {{7, 1}}}, {103, {{7, 1}}}, {104, {{7, 1}}}, {105, {{7, 1}}}, {106, {{7, 1}}},
                                     {107, {{7, 1}}}}).substr(0) );
    std::string archetypes;
    for (int id = 101; id <= 107; ++id)
        archetypes += (id > 101 ? "," : "") + std::string(R"({"id":)") + std::to_string(id) + R"(,"symbol":"a)" + std::to_string(id) +
                      R"(","name":"A)" + std::to_string(id) + R"(","rarity":2})";
    Apply(R"({"action":"update","item_archetype_cache":{"id":1,"archetypes":[)" + archetypes + "]}}");
    CrewWhoEquips(1, "Uses101", 50, 1, 101);
    CrewWhoEquips(2, "Uses102", 50, 1, 102);
    Ref<EquipmentArchetype> component = ScriptRuntime::New<EquipmentArchetype>();
    component->id = 7;
    component->name = String("Wire");
    component->type = ItemType::Component;
    component->rarity = -1;
    ItemInfoPopup::ShowItem(component);
    EXPECT_EQ(info->Shown(), "item:Wire craftable:5");
    std::vector<int32_t> shown;
    for (int32_t i = 0; i < popup->craftableUI->container->get_childCount(); ++i)
        shown.push_back(ReravUveruv::As<EquipmentArchetype>(
                            popup->craftableUI->container->GetChild(i)->GetComponent<ItemDisplay>()->get_content().Get())
                            ->id);
    EXPECT_EQ(shown, (std::vector<int32_t>{103, 104, 105, 106, 107})) << "the outputs no crew member uses first";
    EXPECT_FALSE(popup->itemUI->rarityText->get_gameObject()->get_activeSelf()) << "rarity -1 shows no rarity text";
}

// The loot, equippable and craftable rows lay their children out: each tile and card keeps its
// own size.
TEST_F(ItemInfoPopupTest, RowTilesAndCrewCardsKeepTheirSizeInTheirLayouts)
{
    const auto sizes = [this](const Ref<ReravUveruv::Transform>& container) {
        RunFrames(2);
        std::vector<std::pair<float, float>> shown;
        for (int32_t i = 0; i < container->get_childCount(); ++i)
        {
            const ReravUveruv::Rect rect = container->GetChild(i)->GetComponent<ReravUveruv::RectTransform>()->get_rect();
            shown.emplace_back(rect.width(), rect.height());
        }
        return shown;
    };
    const std::pair<float, float> tile(64.0f, 64.0f), card(160.0f, 60.0f);
    const Ref<Reward> loot = MakeReward(Reward::Type::Loot, "Box", 3, 1);
    loot->contents = ListOf({MakeReward(Reward::Type::Equipment, "A", 1, 1), MakeReward(Reward::Type::Equipment, "B", 1, 1, 8)});
    ItemInfoPopup::ShowReward(loot);
    EXPECT_EQ(sizes(popup->lootUI->container), (std::vector{tile, tile})) << "loot";

    LoadServerConfig(RecipeTreeJson({{101, {{7, 1}}}, {102, {{7, 1}}}}));
    Apply(R"({"action":"update","item_archetype_cache":{"id":1,"archetypes":[{"id":101,"symbol":"a","name":"A","rarity":2},)"
          R"({"id":102,"symbol":"b","name":"B","rarity":2},{"id":55,"symbol":"visor","name":"Visor","rarity":2}]}})");
    Ref<EquipmentArchetype> component = ScriptRuntime::New<EquipmentArchetype>();
    component->id = 7;
    component->name = String("Wire");
    component->type = ItemType::Component;
    ItemInfoPopup::ShowItem(component);
    ASSERT_EQ(info->Shown(), "item:Wire craftable:2");
    EXPECT_EQ(sizes(popup->craftableUI->container), (std::vector{tile, tile})) << "craftable";

    CrewWhoEquips(1, "Ada", 30, 30, 55);
    Ref<Item> item = ScriptRuntime::New<Item>();
    item->name = String("Visor");
    item->type = ItemType::Equipment;
    item->archetypeId = 55;
    ItemInfoPopup::ShowItem(item);
    ASSERT_EQ(info->Shown(), "item:Visor equippable:1");
    EXPECT_EQ(sizes(popup->equippableUI->container), (std::vector{card})) << "equippable";
}

TEST_F(ItemInfoPopupTest, TheRarityTextNamesTheItemType)
{
    SetLanguageText("item_type_Equipment", "Equipment");
    SetLanguageText((std::string(Texts::kRarityKeyPrefix) + "3").c_str(), "Rare {0}");
    EXPECT_EQ(ItemInfoPopup::GetRarityText(3, ItemType::Equipment).ToUTF8(), "Rare Equipment");
}

TEST_F(ItemInfoPopupTest, ShipAndOpponentViews)
{
    Ref<Ship> ship = ScriptRuntime::New<Ship>();
    ship->name = String("Cutter");
    ship->hull = 900;
    ship->shields = 300;
    ItemInfoPopup::ShowShip(ship);
    EXPECT_EQ(info->Shown(), "ship:Cutter");
    EXPECT_TRUE(popup->shipUI->statsContainer->get_activeSelf());
    EXPECT_EQ(popup->shipUI->statText->get_text().ToUTF8(), ship->GetFullStatString().ToUTF8());

    for (const auto& [key, label] : {std::pair{"Hull", "H"}, {"Shields", "S"}, {"Attack", "A"}, {"AttacksPerSecond", "R"}, {"Accuracy", "C"},
                                     {"Evasion", "E"}, {"ShieldRegen", "G"}, {"CritChance", "X"}, {"CritBonus", "B"}})
        SetLanguageText((std::string(Texts::kStatLabelPrefix) + key).c_str(), label);
    Ref<OpponentInfo> opponent = ScriptRuntime::New<OpponentInfo>();
    opponent->name = String("Raider");
    opponent->hull = 1;
    opponent->shields = 2;
    opponent->attack = 3;
    opponent->evasion = 4;
    opponent->accuracy = 5;
    opponent->critChance = 6;
    opponent->critBonus = 7;
    opponent->attacksPerSecond = 0.5f;
    opponent->shieldRegen = 9;
    opponent->actions = ScriptRuntime::NewArray<Ref<UnitAction>>(1);
    ItemInfoPopup::ShowOpponent(opponent, false);
    EXPECT_EQ(info->Shown(), "ship:Raider");
    EXPECT_EQ(popup->shipUI->statText->get_text().ToUTF8(), "H: 1\nS: 2\nA: 3\nR: 0.5\nC: 5\nE: 4\nG: 9\nX: 6\nB: 7\n");
    EXPECT_FALSE(popup->shipUI->actionsContainer->get_activeSelf()) << "no actions shown";
    ItemInfoPopup::ShowOpponent(nullptr, true);
    EXPECT_EQ(popup->shipUI->statText->get_text().ToUTF8(), "");
    EXPECT_TRUE(popup->shipUI->actionsContainer->get_activeSelf());
    EXPECT_FALSE((*popup->shipUI->actions)[0]->get_gameObject()->get_activeSelf()) << "no opponent: no action tiles";
}

TEST_F(ItemInfoPopupTest, TheLootBoxesTileShowsTheActiveGauntletsJackpotAvatar)
{
    const auto load = [](Game::ISerializable& record, const std::string& json) {
        Game::LoadStream stream(Game::Json::Read(json), 0);
        record.Serialize(stream);
    };
    Game::Account::get_Instance()->crewAvatars = ScriptRuntime::New<ScriptRuntime::List<Ref<CrewAvatar>>>();
    for (const char* avatar : {R"({"id":1,"symbol":"gauntlet_jackpot_crew","icon":{"file":"jackpot.png"}})",
                               R"({"id":2,"symbol":"ace","icon":{"file":"ace.png"}})"})
    {
        const Ref<CrewAvatar> record = ScriptRuntime::New<CrewAvatar>();
        load(*record, avatar);
        Game::Account::get_Instance()->crewAvatars->Add(record);
    }
    struct Case
    {
        const char* gauntlet; // the active gauntlet's record; null: no gauntlet
        const char* portrait; // the tile's picture; null: the tile hidden
        bool logged;          // the jackpot symbol names no avatar
    };
    const Case cases[] = {
        {nullptr, nullptr, false},
        {"{}", "jackpot.png", false}, // no symbol: the default jackpot crew
        {R"({"jackpot_crew":"ace"})", "ace.png", false},
        {R"({"jackpot_crew":"nobody"})", nullptr, true},
    };
    for (const Case& c : cases)
    {
        captain->gauntlets = nullptr;
        if (c.gauntlet)
        {
            const Ref<Gauntlet> gauntlet = ScriptRuntime::New<Gauntlet>();
            load(*gauntlet, c.gauntlet);
            captain->gauntlets = ScriptRuntime::New<ScriptRuntime::List<Ref<Gauntlet>>>();
            captain->gauntlets->Add(gauntlet);
        }
        popup->lootBoxUI->tile->SetRarity(0, 0);
        ItemInfoPopup::ShowLootBoxes(String(), String());
        EXPECT_EQ(info->Shown(), "lootBox") << c.gauntlet;
        const Ref<ItemDisplay> tile = popup->lootBoxUI->tile;
        EXPECT_EQ(tile->get_gameObject()->get_activeSelf(), c.portrait != nullptr) << c.gauntlet;
        if (c.portrait)
        {
            EXPECT_EQ(tile->rarity, 5) << c.gauntlet;
            ASSERT_TRUE(tile->icon->get_ImageRef()) << c.gauntlet;
            EXPECT_EQ(tile->icon->get_ImageRef()->path, String(c.portrait)) << c.gauntlet;
        }
        EXPECT_EQ(UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Error, "nobody"), c.logged) << c.gauntlet;
        popup->Close();
    }
}

TEST_F(ItemInfoPopupTest, MessagesJackpotsAndABarePopup)
{
    ItemInfoPopup::ShowMessage(String("Info"), String("Text"));
    EXPECT_EQ(info->Shown(), "message:Info");
    Ref<Quests::Jackpot> jackpot = ScriptRuntime::New<Quests::Jackpot>();
    jackpot->reward = MakeReward(Reward::Type::Equipment, "Prize", 4, 1);
    ItemInfoPopup::ShowJackpotPreview({jackpot, nullptr, ScriptRuntime::New<Quests::Jackpot>()});
    EXPECT_EQ(info->Shown(), "loot:1");
    ItemInfoPopup::ShowLootBoxes(String(), String());
    EXPECT_EQ(info->Shown(), "lootBox");

    ReravUveruv::Object::DestroyImmediate(info->screen.root);
    popup = nullptr;
    RunFrames(1);
    const Screens::BuiltScreen bare = Screens::BuildItemInfoPopup(Screens::ScreenStyle(), Screens::TileRefs::Bare);
    RunFrames(1);
    const Ref<ItemInfoPopup> barePopup = bare.root->GetComponent<ItemInfoPopup>();
    ItemInfoPopup::ShowReward(MakeReward(Reward::Type::Crew, "Ensign", 4, 1));
    EXPECT_TRUE(barePopup->get_Entered());
    ItemInfoPopup::ShowOpponent(nullptr, true);
    ItemInfoPopup::ShowItem(Ref<Item>(ScriptRuntime::New<Item>()));
    EXPECT_TRUE(barePopup->get_Entered());
}
}
}
