// The store layout insert: the placement table, malformed sizes, refresh reporting, the server's
// list of layouts and the tiles made from prefabs over the scripted transport.
#include "tests/game/text/TextKitTestSupport.h"
#include "tests/Shared/game/doubles/ScriptedTransport.h"

#include "game/core/config/Config.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/net/NetMsg.h"
#include "game/core/net/PlatformService.h"
#include "game/core/protocol/HudProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/HUD.h"
#include "game/ui/hud/LayoutInsert.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using Insert = LayoutInsert;
namespace Texts = Protocol::Hud;

std::vector<std::vector<int32_t>> Cells(const Insert::Placement& placement)
{
    std::vector<std::vector<int32_t>> cells;
    for (const Insert::Tile& tile : placement.tiles)
        cells.push_back({int32_t(tile.entry), tile.column, tile.row});
    return cells;
}

const auto kAll = [](size_t) { return true; };

TEST(LayoutPlacementTest, EntriesGoToTheirColumnsAndRowsAsTheTableSays)
{
    struct Case
    {
        std::vector<std::string> names;
        std::vector<std::vector<int32_t>> cells; // entry, column, row
        int32_t columns;
    } const cases[] = {
        {{"a_1x2", "b_1x1", "c_1x1", "d_2x1"}, {{0, 0, 0}, {1, 1, 0}, {2, 1, 1}, {3, 2, 0}}, 3},
        {{"a_1x1"}, {{0, 0, 0}}, 1},
        {{"a_2x2", "b_1x2"}, {{0, 0, 0}, {1, 2, 0}}, 3},
        // Ours: a tall tile never goes under a short one, and the next column clears a wide tile.
        {{"a_1x1", "b_1x2"}, {{0, 0, 0}, {1, 1, 0}}, 2},
        {{"a_2x1", "b_1x1", "c_1x1"}, {{0, 0, 0}, {1, 0, 1}, {2, 2, 0}}, 3},
        // Unknown suffixes place nothing and take no place.
        {{"a_0x9", "b_axb", "none", "c_1x1", "d_1x3", "e_17x1", "f_99999999999x1", "g_1x", "h_-1x1"}, {{3, 0, 0}}, 1},
        {{}, {}, 0},
    };
    for (const Case& c : cases)
    {
        const Insert::Placement placement = Insert::Place(c.names, kAll);
        EXPECT_EQ(Cells(placement), c.cells) << c.names.size();
        EXPECT_EQ(placement.columns, c.columns) << c.names.size();
    }
    // An entry without a tile does not move the placement.
    const Insert::Placement placement = Insert::Place({"a_1x1", "b_1x1", "c_1x1"}, [](size_t i) { return i != 1; });
    EXPECT_EQ(Cells(placement), (std::vector<std::vector<int32_t>>{{0, 0, 0}, {2, 0, 1}}));
    EXPECT_EQ(placement.skipped, std::vector<size_t>{1});
}

class LayoutInsertTest : public TextKitTests::TextKitTest
{
protected:
    void SetUp() override
    {
        TextKitTest::SetUp();
        namespace Key = Protocol::ConfigKey;
        AddTextResource(Protocol::ConfigResource::kDefault, std::string("{\"") + Key::kGameServer + "\":\"http://game.test\",\"" +
                                                                  Key::kRequestRecording + "\":false,\"" + Key::kRequestRecordingFile + "\":\"\"}");
        Config::Init();
        ScriptedTransport::Get().Clear();
        const Ref<RootObject> made = NetMsg::NewObject(String(Protocol::ObjectType::kConfigFromServer));
        made->id = 1;
        NetMsg::OnObjectCreated(*made);
        const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
        config->storeLayouts = ScriptRuntime::New<ScriptRuntime::List<Ref<StoreLayoutInfo>>>();
        const Ref<StoreLayoutInfo> info = ScriptRuntime::New<StoreLayoutInfo>();
        info->name = String("front");
        info->id = String("17");
        config->storeLayouts->Add(info);

        const Ref<ReravUveruv::GameObject> host = MakeRect("Insert");
        insert = host->AddComponent<LayoutInsert>();
        insert->content = RectOf(MakeRect("Content", host));
        insert->itemPrefabs = ScriptRuntime::NewArray<Ref<StoreContentPrefab>>(3);
        for (auto [i, name] : {std::pair{0, "a_1x2"}, {1, "b_1x1"}, {2, "d_2x1"}})
        {
            const Ref<ReravUveruv::GameObject> prefab = MakeRect(name);
            prefab->SetActive(false);
            (*insert->itemPrefabs)[size_t(i)] = prefab->AddComponent<StoreContentPrefab>();
        }
    }
    void TearDown() override
    {
        insert = nullptr;
        NetMsg::Reset();
        PlatformService::Reset();
        loop->Frame();
        TextKitTest::TearDown();
    }
    void Answer(int status, const std::string& body)
    {
        ScriptedTransport::Get().Reply(ScriptedTransport::Get().Count() - 1, status, body);
        loop->Frame();
        loop->Frame();
    }
    static std::string Grid(const char* name) { return std::string(R"({"name":")") + name + R"(","contents":[{}]})"; }
    std::vector<std::pair<std::string, ReravUveruv::Vector3>> Tiles() const
    {
        std::vector<std::pair<std::string, ReravUveruv::Vector3>> tiles;
        const Ref<ReravUveruv::Transform> parent(insert->content.Get());
        for (int32_t i = 0; i < parent->get_childCount(); ++i)
        {
            const Ref<ReravUveruv::Transform> child = parent->GetChild(i);
            const Ref<StoreContentPrefab> tile = child->get_gameObject()->GetComponent<StoreContentPrefab>();
            tiles.push_back({tile && tile->grid ? tile->grid->prefab.ToUTF8() : std::string(), child->get_localPosition()});
        }
        return tiles;
    }

    Ref<LayoutInsert> insert;
};

TEST_F(LayoutInsertTest, TheNamedLayoutIsFetchedAndItsTilesPlacedInColumnsOfCellAndSpacing)
{
    EXPECT_EQ(insert->cellSize.x, 522.0f);
    EXPECT_EQ(insert->cellSize.y, 513.0f);
    EXPECT_EQ(insert->spacing, 40);
    insert->Set(String("front"), 522.0f, 513.0f, 40, nullptr, nullptr);
    insert->Open();
    ASSERT_EQ(ScriptedTransport::Get().Count(), 1u);
    EXPECT_NE(ScriptedTransport::Get().At(0).url.find("/commerce/store_layout/17"), std::string::npos);
    Answer(200, R"({"action":"data","symbol":"front","grids":[)" + Grid("a_1x2") + "," + Grid("b_1x1") + "," + Grid("b_1x1") + "," +
                    Grid("d_2x1") + "]}");
    const auto tiles = Tiles();
    ASSERT_EQ(tiles.size(), 4u);
    const float step = 522.0f + 40.0f, down = -(513.0f + 40.0f);
    EXPECT_EQ(tiles[0].second.x, 0.0f);
    EXPECT_EQ(tiles[1].second.x, step);
    EXPECT_EQ(tiles[2].second.x, step);
    EXPECT_EQ(tiles[2].second.y, down);
    EXPECT_EQ(tiles[3].second.x, 2 * step);
    EXPECT_EQ(tiles[3].second.y, 0.0f);
    EXPECT_FLOAT_EQ(insert->content->get_rect().width(), 3 * step);
    const Ref<StoreContentPrefab> last = insert->content->GetChild(3)->GetComponent<StoreContentPrefab>();
    EXPECT_EQ(last->layoutSymbol.ToUTF8(), "front") << "each tile knows its layout and position";
    EXPECT_EQ(last->index, 3);

    insert->Close();
    EXPECT_TRUE(Tiles().empty());
}

TEST_F(LayoutInsertTest, ANameMissingFromTheServersListShowsNothingAndSendsNothing)
{
    insert->Set(String("nowhere"), 522.0f, 513.0f, 40, nullptr, nullptr);
    insert->Open();
    EXPECT_EQ(ScriptedTransport::Get().Count(), 0u);
    EXPECT_TRUE(Tiles().empty());
}

TEST_F(LayoutInsertTest, UnknownPrefabsAndSizesWarnAndPlaceNothingForThoseEntries)
{
    insert->Set(String("front"), 100.0f, 100.0f, 10, nullptr, nullptr);
    insert->Open();
    Answer(200, R"({"action":"data","symbol":"front","grids":[)" + Grid("x_1x1") + "," + Grid("b_0x9") + "," + Grid("b_axb") + "," +
                    Grid("b") + "," + Grid("b_1x1") + "]}");
    const auto tiles = Tiles();
    ASSERT_EQ(tiles.size(), 1u) << "only the known prefab of a known size";
    EXPECT_EQ(tiles[0].first, "b_1x1");
    EXPECT_EQ(tiles[0].second.x, 0.0f) << "the skipped entries took no place";
    EXPECT_TRUE(log->Take(2, "no tile prefab named x_1x1 on Insert"));
    EXPECT_EQ(log->TakeAll(2), 3) << "the three entries without a size (read before the prefab is looked for)";
}

TEST_F(LayoutInsertTest, ARefreshableLayoutReportsItsOffersPriceAndExpiryOrNothingInCreditsAndNow)
{
    std::vector<std::pair<RefreshPrice, float>> reports;
    insert->Set(String("front"), 522.0f, 513.0f, 40, [&](RefreshPrice cost, Timestamp at) { reports.push_back({cost, at.get_SecondsFromNow()}); },
                nullptr);
    insert->Open();
    Answer(200, R"({"action":"data","symbol":"front","refreshable":true,"grids":[]})");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, (RefreshPrice{Currency::Credits, 0})) << "no offer";
    EXPECT_EQ(reports[0].second, 0.0f);
    EXPECT_TRUE(insert->refreshTime.get_IsDefined() || insert->refreshTime.get_SecondsFromNow() == 0.0f);
    EXPECT_EQ(insert->refreshLayoutName.ToUTF8(), "front");

    insert->RefreshLayout();
    EXPECT_NE(ScriptedTransport::Get().At(ScriptedTransport::Get().Count() - 1).url.find("/commerce/store_layout/refresh/front"), std::string::npos);
    Answer(200, R"({"action":"data","symbol":"front","refreshable":true,"grids":[],)"
           R"("contents":[{"offer":{"product_id":"r","price":{"currency":")" + std::string(Protocol::Currencies::kVeltriumName) +
               R"(","amount":25},"expires_in":60}}]})");
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].first, (RefreshPrice{Currency::Veltrium, 25}));
    EXPECT_NEAR(reports[1].second, 60.0f, 1.0f);
}

TEST_F(LayoutInsertTest, TheFirstOfferIsRegisteredWithTheHUDAndThePersonalisedLayoutIsBuiltLocally)
{
    const Ref<ReravUveruv::GameObject> hudHost = ReravUveruv::GameObject::New(String("HUD"));
    hudHost->SetActive(false); // registered, not started
    hudHost->AddComponent<ReravUveruv::CanvasGroup>();
    const Ref<HUD> hud = hudHost->AddComponent<HUD>();
    hudHost->SetActive(true);
    hud->displayedOffers.clear();
    insert->Set(String("front"), 522.0f, 513.0f, 40, nullptr, nullptr);
    insert->Open();
    Answer(200, R"({"action":"data","symbol":"front","grids":[{"name":"b_1x1","contents":[{"offer":{"product_id":"93"}}]}]})");
    EXPECT_NE(std::find(hud->displayedOffers.begin(), hud->displayedOffers.end(), String("93")), hud->displayedOffers.end());

    const size_t requests = ScriptedTransport::Get().Count();
    insert->Set(String(Texts::kPersonalisedLayout), 522.0f, 513.0f, 40, nullptr, nullptr);
    insert->Open();
    EXPECT_EQ(ScriptedTransport::Get().Count(), requests) << "built locally";
    log->TakeAll(2);
    log->TakeAll(0);
}
} // namespace
} // namespace GameTests
