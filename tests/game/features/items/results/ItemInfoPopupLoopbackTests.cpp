// The item info popup's craft outputs fetched through the archetype cache from the loopback game
// server: an answer that arrives after the popup moved on adds nothing.
#include "tests/Shared/game/kit/ui/InfoPopupKit.h"
#include "tests/game/features/items/ItemScreensTestSupport.h"

#include "game/core/protocol/ItemsProtocol.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/items/results/ItemInfoPopup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
class ItemInfoPopupLoopbackTest : public ItemScreensWorld
{
protected:
    void SetUp() override
    {
        ItemScreensWorld::SetUp();
        info = std::make_unique<InfoPopupProbe>();
        RunFrames(1);
    }
    void TearDown() override
    {
        info.reset();
        ItemScreensWorld::TearDown();
    }
    static Ref<EquipmentArchetype> Component(int32_t id, const char* name)
    {
        Ref<EquipmentArchetype> component = ScriptRuntime::New<EquipmentArchetype>();
        component->id = id;
        component->name = String(name);
        component->type = ItemType::Component;
        return component;
    }
    // The names on the craft output tiles, in order.
    std::vector<std::string> Craftables() const
    {
        std::vector<std::string> names;
        const Ref<ReravUveruv::Transform> container = info->popup->craftableUI->container;
        for (int32_t i = 0; i < container->get_childCount(); ++i)
            names.push_back(TextOf(container->GetChild(i)->GetComponent<ItemDisplay>()->nameLabel->get_gameObject()));
        return names;
    }

    std::unique_ptr<InfoPopupProbe> info;
};

TEST_F(ItemInfoPopupLoopbackTest, AStaleCraftOutputAnswerIsDropped)
{
    // Wire (7) crafts into 101 and 102 and Cell (9) into 104, incomplete in the cache; Lens (8)
    // into 103, complete.
    LoadServerConfig(RecipeTreeJson({{101, {{7, 1}}}, {102, {{7, 1}}}, {103, {{8, 1}}}, {104, {{9, 1}}}}));
    Apply(R"({"action":"update","item_archetype_cache":{"id":1,"archetypes":[{"id":101},{"id":102},{"id":104},)"
          R"({"id":103,"symbol":"c","name":"C","type":"Equipment","rarity":1}]}})");
    const std::string wire = R"({"action":"update","item_archetype_cache":{"id":1,"archetypes":[)"
                             R"({"id":101,"symbol":"a","name":"A","type":"Equipment","rarity":1},)"
                             R"({"id":102,"symbol":"b","name":"B","type":"Equipment","rarity":1}]}})";
    const std::string cell = R"({"action":"update","item_archetype_cache":{"id":1,"archetypes":[)"
                             R"({"id":104,"symbol":"d","name":"D","type":"Equipment","rarity":1}]}})";
    server.Route("GET", Protocol::ItemRequest::kDescriptionPath, {{200, wire, {}, 300}, {200, cell, {}}});

    ItemInfoPopup::ShowItem(Component(7, "Wire"));
    EXPECT_EQ(info->Shown(), "item:Wire craftable:0") << "the outputs are fetched first";
    ItemInfoPopup::ShowItem(Component(8, "Lens")); // before the answer
    EXPECT_EQ(Craftables(), std::vector<std::string>{"C"});
    ASSERT_TRUE(Await([&] { return server.Calls().size() == 1; }));
    for (int i = 0; i < 50; ++i)
    {
        RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(Craftables(), std::vector<std::string>{"C"}) << "Wire's late answer adds nothing to Lens";

    // A fetch for the view still shown fills it.
    ItemInfoPopup::ShowItem(Component(9, "Cell"));
    ASSERT_TRUE(Await([&] { return Craftables().size() == 1; }));
    EXPECT_EQ(Craftables(), std::vector<std::string>{"D"});
    EXPECT_EQ(server.Calls().size(), 2u);
}
} // namespace
} // namespace GameTests
