// The store layout model read from a fixture of three grids, one with two contents: the records'
// visiting order, the single-entry derived fields, the info and prereq rules, the number's default,
// the click action's link parts, the featured offer, and the tiles' placement from the prefab names'
// size suffix.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/json/JsonReader.h"
#include "game/core/json/ArrayDict.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/features/items/Rewards.h"
#include "game/features/store/CommerceConfig.h"
#include "game/features/store/StoreLayout.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::New;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

// Three grids: a bundle tile with a second content (locked, with its prereq and count), a grid of
// two contents, and an offer tile behind a link; one layout-level content with an offer.
constexpr char kFixture[] = R"({
  "symbol": "front", "refreshable": true,
  "grids": [
    {"name": "bundle_1x1", "click_action": {"type": "purchase", "argument": ""}, "text1": "one",
     "second_click_action": {"type": "link", "argument": "vip:2"}, "text2": "two",
     "contents": [{"symbol": "credits_pack", "kind": "bundle", "title": "Credits", "locked": false,
                   "prereq": {"text": "ignored"}, "bundle": {"number": 2.5, "price": {"currency": "Veltrium", "amount": 30}}}],
     "second_contents": [{"symbol": "kit", "kind": "reward", "info": "More", "locked": true, "count": 3,
                          "prereq": {"text": "Reach level 5"}, "price": {"currency": "Credits", "amount": 900}}]},
    {"name": "double_2x2", "contents": [{"symbol": "a"}, {"symbol": "b"}]},
    {"name": "offer_1x2", "click_action": {"type": "link", "argument": "special:0:x"},
     "contents": [{"symbol": "deal", "kind": "offer", "locked": true, "offer": {"product_id": "deal_1"}}]}
  ],
  "contents": [{"symbol": "layout_offer", "offer": {"product_id": "featured"}}]
})";

template <class T>
Ref<T> Load(const std::string& json)
{
    const Ref<T> record = New<T>();
    JsonSerializable::Deserialize(record.Get(), Json::Read(json), 1);
    return record;
}

// The top-level keys of a saved record, in the order they were visited.
std::vector<std::string> VisitedKeys(ISerializable* record)
{
    const Json::Value saved = JsonSerializable::Serialize(record);
    std::vector<std::string> keys;
    if (const Json::ArrayDict* dict = saved.AsDict())
        for (int32_t i = 0; i < dict->get_Count(); ++i)
            keys.emplace_back(dict->KeyAt(i));
    return keys;
}

class StoreLayoutTest : public GameWorld
{
};

TEST_F(StoreLayoutTest, TheFixtureLoadsWithSingleEntriesDerivedOnly)
{
    const Ref<StoreLayout> layout = Load<StoreLayout>(kFixture);
    EXPECT_EQ(layout->symbol, String("front"));
    EXPECT_TRUE(layout->refreshable);
    ASSERT_EQ(layout->grids->Count(), 3);
    ASSERT_TRUE(layout->offer);
    EXPECT_EQ(layout->offer->id, String("featured"));

    const Ref<StoreLayoutGrid> bundle = (*layout->grids)[0];
    EXPECT_EQ(bundle->prefab, String("bundle_1x1"));
    ASSERT_TRUE(bundle->clickAction);
    EXPECT_TRUE(bundle->clickAction->get_IsPurchase());
    EXPECT_EQ(bundle->text1, String("one"));
    EXPECT_EQ(bundle->text2, String("two"));
    ASSERT_TRUE(bundle->secondClickAction);
    EXPECT_TRUE(bundle->secondClickAction->get_IsLink());
    ASSERT_TRUE(bundle->content);
    EXPECT_EQ(bundle->content->symbol, String("credits_pack"));
    ASSERT_TRUE(bundle->content->bundle);
    EXPECT_FLOAT_EQ(bundle->content->bundle->number, 2.5f);
    ASSERT_TRUE(bundle->content->bundle->price);
    EXPECT_EQ(bundle->content->bundle->price->amount, 30);
    ASSERT_TRUE(bundle->secondContent);
    EXPECT_EQ(bundle->secondContent->symbol, String("kit"));

    const Ref<StoreLayoutGrid> both = (*layout->grids)[1];
    EXPECT_EQ(both->contents->Count(), 2);
    EXPECT_FALSE(both->content) << "two contents derive none";
    EXPECT_FALSE(both->get_HasContent());
    EXPECT_FALSE(both->secondContent);
    EXPECT_FALSE(both->clickAction) << "may be missing";

    const Ref<StoreLayoutGrid> offer = (*layout->grids)[2];
    ASSERT_TRUE(offer->content);
    ASSERT_TRUE(offer->content->offer);
    EXPECT_EQ(offer->content->offer->id, String("deal_1"));
    EXPECT_EQ(offer->clickAction->get_LinkTarget(), String("special"));
    EXPECT_EQ(offer->clickAction->get_LinkParameter(), String("0:x")) << "split at the first colon";

    // Empty, absent and double layout-level contents keep the offer null.
    for (const char* contents : {R"({"contents": []})", R"({})", R"({"contents": [{"offer": {}}, {"offer": {}}]})"})
    {
        SCOPED_TRACE(contents);
        EXPECT_FALSE(Load<StoreLayout>(contents)->offer);
    }
}

TEST_F(StoreLayoutTest, InfoIsNeverNullPrereqIsReadOnlyWhenLockedAndNumberDefaultsToMinusOne)
{
    const Ref<StoreLayout> layout = Load<StoreLayout>(kFixture);
    const Ref<StoreLayoutGridContent> unlocked = (*layout->grids)[0]->content;
    const Ref<StoreLayoutGridContent> locked = (*layout->grids)[0]->secondContent;
    const Ref<StoreLayoutGridContent> lockedBare = (*layout->grids)[2]->content;

    EXPECT_FALSE(unlocked->info.IsNull());
    EXPECT_EQ(unlocked->info, String(""));
    EXPECT_EQ(locked->info, String("More"));
    EXPECT_FALSE(unlocked->prereq) << "unlocked ignores the prereq sent";
    ASSERT_TRUE(locked->prereq);
    EXPECT_EQ(locked->prereq->text, String("Reach level 5"));
    EXPECT_FALSE(lockedBare->prereq) << "locked without one";
    EXPECT_EQ(unlocked->number, -1);
    EXPECT_EQ(locked->number, 3);
    EXPECT_EQ(New<StoreLayoutGridContent>()->number, -1);
    EXPECT_EQ(New<StoreLayoutGridContent>()->info, String(""));
    ASSERT_TRUE(locked->price);
    EXPECT_EQ(locked->price->amount, 900);
    EXPECT_EQ(Load<StoreLayoutGridContent>(R"({"info": null})")->info, String(""));
}

TEST_F(StoreLayoutTest, RecordsAreVisitedInTheirServerOrder)
{
    namespace K = Protocol::StoreLayoutRecord;
    const Ref<StoreLayoutGridContent> content =
        Load<StoreLayoutGridContent>(R"({"symbol": "s", "kind": "reward", "title": "t", "info": "i", "locked": true, "prereq": {"text": "p"}})");
    std::vector<std::string> expected = {K::kSymbol,   K::kKind,    K::kImage1,  K::kImage2,     K::kImage3,  K::kTitle,   K::kDescription,
                                         K::kSubtitle, K::kDetail1, K::kButtonLabel, K::kDetail2, K::kDetail3, K::kDetail4, K::kDetail5,
                                         K::kBundle,   K::kOffer,   K::kReward,  K::kLocked,     K::kPrice,   K::kNumber,  K::kPrereq};
    std::vector<std::string> visited = VisitedKeys(content.Get());
    // Null records may be left out of a save; the order of what was written is what counts.
    std::vector<std::string> inOrder;
    for (const std::string& key : expected)
        if (std::find(visited.begin(), visited.end(), key) != visited.end())
            inOrder.push_back(key);
    EXPECT_EQ(visited, inOrder);
    for (const char* key : {K::kSymbol, K::kTitle, K::kLocked, K::kNumber, K::kPrereq})
        EXPECT_NE(std::find(visited.begin(), visited.end(), key), visited.end()) << key;

    const Ref<StoreLayout> layout = Load<StoreLayout>(kFixture);
    EXPECT_EQ(VisitedKeys(layout.Get()), (std::vector<std::string>{K::kSymbol, K::kRefreshable, K::kGrids, K::kContents}));
    std::vector<std::string> grid = VisitedKeys((*layout->grids)[0].Get());
    EXPECT_EQ(grid, (std::vector<std::string>{K::kPrefab, K::kClickAction, K::kText1, K::kSecondClickAction, K::kText2, K::kContents,
                                              K::kSecondContents}));
    EXPECT_EQ(VisitedKeys((*layout->grids)[0]->clickAction.Get()), (std::vector<std::string>{K::kType, K::kArgument}));
}

TEST_F(StoreLayoutTest, AFeaturedOfferReadsItsContentUnderTheOfferKeyThenItsOffer)
{
    namespace K = Protocol::FeaturedOfferRecord;
    const Ref<FeaturedOffer> featured = Load<FeaturedOffer>(
        R"({"offer": {"symbol": "weekend", "kind": "offer", "title": "Weekend", "locked": true}, "offer_details": {"product_id": "w1"}})");
    ASSERT_TRUE(featured->content);
    EXPECT_EQ(featured->content->symbol, String("weekend"));
    EXPECT_EQ(featured->content->info, String("")) << "read as a content";
    EXPECT_FALSE(featured->content->prereq);
    ASSERT_TRUE(featured->offer);
    EXPECT_EQ(featured->offer->id, String("w1"));
    EXPECT_EQ(VisitedKeys(featured.Get()), (std::vector<std::string>{K::kContent, K::kOffer}));

    // The least form the account once sent (an id alone) loads as an empty record.
    const Ref<FeaturedOffer> bare = Load<FeaturedOffer>(R"({"id": 1})");
    EXPECT_FALSE(bare->content);
    EXPECT_FALSE(bare->offer);
}

TEST_F(StoreLayoutTest, TilesArePlacedFromTheSizeSuffixWithTheFinalWidth)
{
    // Cells of 100 x 50 with 10 between. Hand-computed: a (2 high) fills column 0; b and c stack in
    // column 1; d starts column 2 and its prefab is 2 wide, but f after the missing e has a size of
    // 0 x 0, so it sits under d and moves nothing; g then shares d's place; the strip ends at row 1
    // of column 2, so it is 3 columns wide.
    const char* prefabs[] = {"a_1x2", "b_1x1", "c_1x1", "two", "d_2x1", "e_1x1", "f_bad", "g_1x1"};
    const Ref<StoreLayout> layout = New<StoreLayout>();
    layout->grids = New<ScriptRuntime::List<Ref<StoreLayoutGrid>>>();
    for (const char* prefab : prefabs)
    {
        const Ref<StoreLayoutGrid> grid = New<StoreLayoutGrid>();
        grid->prefab = String(prefab);
        if (std::string(prefab) != "two")
            grid->content = New<StoreLayoutGridContent>();
        layout->grids->Add(grid);
    }
    const auto found = [](const StoreLayoutGrid& grid) { return grid.prefab != String("e_1x1"); };
    const StoreLayout::Placement placement = layout->Place(100.0f, 50.0f, 10.0f, found);
    struct Expected
    {
        int32_t grid;
        float x, y;
    } const expected[] = {{0, 0, 0}, {1, 110, 0}, {2, 110, -60}, {4, 220, 0}, {6, 220, -60}, {7, 220, 0}};
    ASSERT_EQ(placement.tiles.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        SCOPED_TRACE(prefabs[expected[i].grid]);
        EXPECT_EQ(placement.tiles[i].grid, expected[i].grid);
        EXPECT_EQ(placement.tiles[i].x, expected[i].x);
        EXPECT_EQ(placement.tiles[i].y, expected[i].y);
    }
    EXPECT_EQ(placement.skipped, std::vector<int32_t>{5});
    EXPECT_EQ(placement.width, 330.0f);

    // Ending on a two-high tile (or at row 0) gives the column count alone.
    (*layout->grids)[7]->prefab = String("g_1x2");
    EXPECT_EQ(layout->Place(100.0f, 50.0f, 10.0f, found).width, 330.0f) << "g at row 0 moves to column 3";
    (*layout->grids)[7]->prefab = String("g_3x2");
    EXPECT_EQ(layout->Place(100.0f, 50.0f, 10.0f, found).width, 550.0f);
}

TEST_F(StoreLayoutTest, SizeSuffixesParseTwoIntegersAndAnythingElseCountsAsZero)
{
    struct Case
    {
        const char* name;
        int32_t width, height;
    } const cases[] = {
        {"tile_2x1", 2, 1}, {"a_b_1x2", 1, 2}, {"tile_ax1", 0, 1}, {"tile_2x", 2, 0}, {"tile", 0, 0},
        {"tile_-1x2", 0, 2}, {"tile_99999999999x1", 0, 1}, {"tile_1x1x", 1, 0}, {"", 0, 0}, {"tile_ 1x1", 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        int32_t width = -7, height = -7;
        StoreLayoutGrid::ParseSize(c.name, width, height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}
}
}
