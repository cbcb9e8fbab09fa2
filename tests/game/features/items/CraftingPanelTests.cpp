// The crafting panel on the UI harness, built by its screen builder with every optional reference
// and with none, over a recipe tree of three levels, against the loopback game server: the recipe
// display and its colours, the spacer of a single ingredient, stale answers, breadcrumbs, the craft
// button's three states, the refusals and debug grants, and a craft with its flight.
#include "tests/Shared/game/doubles/DoubleText.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/Shared/game/kit/ui/GameParticles.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/game/features/items/ItemScreensTestSupport.h"
#include "tests/game/features/items/ItemsTestSupport.h"

#include "game/features/store/PurchasePopup.h"
#include "game/core/account/AccessToken.h"
#include "game/core/config/Config.h"
#include "game/core/protocol/AdminApiProtocol.h"
#include "game/core/protocol/ItemScreensProtocol.h"
#include "game/core/protocol/ItemsProtocol.h"
#include "game/features/items/CraftingPanel.h"
#include "game/features/items/EquipQuestListItem.h"
#include "game/features/items/ItemDebug.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/store/StorePanels.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/screens/ItemScreens.h"
#include "game/util/UIColor.h"

#include "Runtime/ScriptApi/Transform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace GameTests
{
namespace
{
using ReravUveruv::Vector3;
namespace Keys = Protocol::CraftingScreen;

// 100 Pulser = [10 Alloy × 2, 10 × 1]; 200 Visor = [20 Lens]; 20 Lens = [10 Alloy]; 300 Scanner =
// [30 Cell]; 30 Cell (a boost, no crafting cost) = [10 Alloy]; 400 Relic = [10 Alloy] with a
// jackpot. Alloy has no recipe and a token source.
const char kArchetypes[] =
    R"({"id":100,"symbol":"pulser","name":"Pulser","type":"Equipment","rarity":1},)"
    R"({"id":200,"symbol":"visor","name":"Visor","type":"Equipment","rarity":1},)"
    R"({"id":20,"symbol":"lens","name":"Lens","type":"Component","rarity":1},)"
    R"({"id":300,"symbol":"scanner","name":"Scanner","type":"Equipment","rarity":1},)"
    R"({"id":30,"symbol":"cell","name":"Cell","type":"Boost","rarity":1},)"
    R"({"id":400,"symbol":"relic","name":"Relic","type":"Equipment","rarity":1,"recipe":{"demands":[{"archetype_id":10,"count":1}],)"
    R"("jackpot":{"rewards":[]}}},)"
    R"({"id":10,"symbol":"alloy","name":"Alloy","type":"Component","rarity":0,"item_sources":[{"type":1,"id":10,"name":"Alloy tokens"}]})";


class CraftingPanelTest : public ItemScreensWorld
{
protected:
    void SetUp() override
    {
        ItemScreensWorld::SetUp();
        SetLanguageText("item_tile_craft_count", "{0}/{1}");
        for (const char* key : {Keys::kCraft, Keys::kCraftAll, Keys::kCannotCraftTitle, Keys::kCrewRequiredTitle, Keys::kGrantConfirm,
                                Keys::kCraftAllMessage, Protocol::SourceList::kReplicate})
            SetLanguageText(key, key);
        LoadServerConfig(RecipeTreeJson({{20, {{10, 1}}}, {30, {{10, 1}}}, {100, {{10, 2}, {10, 1}}}, {200, {{20, 1}}}, {300, {{30, 1}}}, {400, {{10, 1}}}}) +
                         R"(,"costs_type2":[{"amount":50,"currency":0},{"amount":75,"currency":0}],"costs_type3":[{"amount":5,"currency":0},{"amount":8,"currency":0}])");
        Apply(std::string(R"({"action":"update","item_archetype_cache":{"id":1,"archetypes":[)") + kArchetypes + "]}}");
        cache = ItemArchetypeCache::get_Instance();
    }
    void TearDown() override
    {
        panel = nullptr;
        cache = nullptr;
        ItemScreensWorld::TearDown();
    }
    // The panel built and opened on the path of archetype ids, root first.
    void Open(std::vector<int32_t> path, Screens::TileRefs refs = Screens::TileRefs::Full)
    {
        built = Screens::BuildCraftingPanel(Screens::ScreenStyle(), refs, MakeCanvas("canvas")->get_gameObject());
        panel = built.root->GetComponent<CraftingPanel>();
        Popup();
        RunFrames(1);
        const Ref<CraftPanelContext> context = ScriptRuntime::New<CraftPanelContext>();
        for (int32_t id : path)
            context->path.push_back(cache->FindArchetype(id));
        panel->Open(context);
    }
    // The ingredient tiles (and spacers, "-") in order, as "text@palette entry".
    std::vector<std::string> Components() const
    {
        std::vector<std::string> shown;
        for (int32_t i = 0; i < panel->componentContainer->get_childCount(); ++i)
        {
            const Ref<ItemDisplay> tile = panel->componentContainer->GetChild(i)->GetComponent<ItemDisplay>();
            if (!tile)
            {
                shown.push_back("-");
                continue;
            }
            int32_t entry = -1;
            for (int32_t color : {CraftingPanel::kHeldColor, CraftingPanel::kMissingColor, CraftingPanel::kMissingCraftableColor})
                if (tile->quantityLabel->get_color() == UIColor::Get(color))
                    entry = color;
            shown.push_back(TextOf(tile->quantityLabel->get_gameObject()) + "@" + std::to_string(entry));
        }
        return shown;
    }
    std::vector<std::string> Crumbs() const
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < panel->breadcrumbContainer->get_childCount(); ++i)
            names.push_back(TextOf(panel->breadcrumbContainer->GetChild(i)->GetComponent<ItemDisplay>()->nameLabel->get_gameObject()));
        return names;
    }
    std::string CraftLabel() const { return TextOf(built.Find("craft.label")); }
    bool CostShown() const { return built.Find("craft.cost")->get_activeSelf(); }
    bool Unavailable() const { return panel->craftButton->button->get_colors().m_NormalColor == UIColor::Get(6); }

    Ref<ItemArchetypeCache> cache;
    Ref<CraftingPanel> panel;
};

TEST_F(CraftingPanelTest, ARepeatedIngredientIsCountedAcrossItsTilesAndColoured)
{
    Hold(10, 3);
    Open({100});
    EXPECT_EQ(Components(), (std::vector<std::string>{"3/2@22", "3/1@22"})) << "held in full: both show what is held";
    EXPECT_EQ(CraftLabel(), Keys::kCraft);
    EXPECT_TRUE(CostShown());
    EXPECT_EQ(TextOf(built.Find("craft.amount")), "75");
    EXPECT_FALSE(Unavailable());

    captain->items->Clear();
    Hold(10, 2);
    captain->ItemCountChanged.Invoke();
    EXPECT_EQ(Components(), (std::vector<std::string>{"2/2@22", "0/1@20"})) << "the second demand gets what is left";
    EXPECT_EQ(CraftLabel(), Keys::kCraft);
    EXPECT_TRUE(Unavailable()) << "neither direct nor (flag off) indirect";
    EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(CraftingPanelTest, ASingleIngredientsSpacerFollowsACachedTileAndPrecedesAFetchedOne)
{
    Hold(10, 1);
    Open({200});
    EXPECT_EQ(Components(), (std::vector<std::string>{"0/1@15", "-"})) << "cached: the tile at once, then the spacer; the lens is craftable";

    // Lens incomplete in the cache: fetched from the server, the spacer comes first.
    Apply(R"({"action":"update","item_archetype_cache":{"id":1,"archetypes":[{"id":20}]}})");
    server.Route("GET", Protocol::ItemRequest::kDescriptionPath,
                 {{200, R"({"action":"update","item_archetype_cache":{"id":1,"archetypes":[{"id":20,"symbol":"lens","name":"Lens","type":"Component","rarity":1}]}})", {}}});
    panel->Populate(true);
    EXPECT_EQ(Components(), std::vector<std::string>{"-"});
    ASSERT_TRUE(Await([&] { return panel->componentContainer->get_childCount() == 2; }));
    EXPECT_EQ(Components(), (std::vector<std::string>{"-", "0/1@15"}));
}

TEST_F(CraftingPanelTest, AStaleArchetypeAnswerIsDroppedAndBreadcrumbsStepBack)
{
    // The Lens incomplete in the cache: the Visor's recipe fetches it, slowly.
    std::string archetypes = kArchetypes;
    const std::string lens = R"({"id":20,"symbol":"lens","name":"Lens","type":"Component","rarity":1})";
    archetypes.replace(archetypes.find(lens), lens.size(), R"({"id":20})");
    Apply(std::string(R"({"action":"update","item_archetype_cache":{"id":1,"archetypes":[)") + archetypes + "]}}");
    server.Route("GET", Protocol::ItemRequest::kDescriptionPath,
                 {{200, R"({"action":"update","item_archetype_cache":{"id":1,"archetypes":[)" + lens + "]}}", {}, 400}});
    Open({200});
    panel->PushComponent(cache->FindArchetype(20)); // Visor → Lens before the answer
    EXPECT_EQ(Crumbs(), (std::vector<std::string>{"Visor", ""})) << "the incomplete Lens has no name yet";
    EXPECT_EQ(Components(), (std::vector<std::string>{"0/1@20", "-"}));
    ASSERT_TRUE(Await([&] { return server.Calls().size() == 1; }));
    for (int i = 0; i < 60; ++i)
    {
        RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(Components(), (std::vector<std::string>{"0/1@20", "-"})) << "the Visor's answer adds nothing to the Lens";

    // Tapping the last crumb reselects it; tapping the root pops back.
    const Ref<ItemDisplay> last = panel->breadcrumbContainer->GetChild(1)->GetComponent<ItemDisplay>();
    last->button->get_onClick()->Invoke();
    EXPECT_EQ(panel->get_Path().size(), 2u);
    EXPECT_EQ(panel->get_SelectedCrumb().Get(), last.Get());
    panel->breadcrumbContainer->GetChild(0)->GetComponent<ItemDisplay>()->button->get_onClick()->Invoke();
    EXPECT_EQ(Crumbs(), std::vector<std::string>{"Visor"});
    EXPECT_EQ(TextOf(built.Find("target.name")), "Visor");
}

TEST_F(CraftingPanelTest, TheCraftButtonIsDirectCraftAllOrUnavailableWithTheCannotCraftPopup)
{
    Hold(10, 1);
    Open({200});
    EXPECT_TRUE(Unavailable()) << "only indirectly craftable, flag off";
    panel->CraftItem();
    ASSERT_TRUE(Popup()->get_Entered());
    EXPECT_EQ(Popup()->shown->title.ToUTF8(), Keys::kCannotCraftTitle);
    EXPECT_TRUE(Popup()->shown->useBigConfirm);
    EXPECT_TRUE(Popup()->shown->onConfirm == nullptr) << "debug mode off: nothing offered";
    Popup()->Confirm();

    account->environment->recipeCraftingEnabled = true;
    panel->Populate(true);
    EXPECT_EQ(CraftLabel(), Keys::kCraftAll);
    EXPECT_FALSE(CostShown()) << "craft-all has no cost on the button";
    EXPECT_FALSE(Unavailable());

    // Craft-all totals every archetype crafted on the way: 1 Visor (75) + 1 Lens (8).
    panel->CraftItem();
    ASSERT_TRUE(Popup()->get_Entered());
    EXPECT_EQ(Popup()->shown->title.ToUTF8(), std::string(Keys::kCraftAll) + Keys::kCraftAllMark);
    EXPECT_NE(Popup()->shown->message.ToUTF8().find(" 83 "), std::string::npos) << Popup()->shown->message.ToUTF8();
    Popup()->Cancel();
    EXPECT_TRUE(server.Calls().empty());
}

TEST_F(CraftingPanelTest, RefusalsSendNothingAndDebugModesGrantOrOfferTheItem)
{
    // An intermediate archetype without crafting cost: refused with a log line.
    Hold(10, 1);
    account->environment->recipeCraftingEnabled = true;
    Open({300});
    panel->CraftItem();
    ASSERT_TRUE(Popup()->get_Entered());
    EXPECT_EQ(Popup()->shown->title.ToUTF8(), Keys::kCannotCraftTitle);
    EXPECT_EQ(ErrorLines("has no crafting cost"), 1);
    const int refusals = ErrorLines();
    Popup()->Confirm();

    // A jackpot recipe without a crew member.
    panel->PushComponent(cache->FindArchetype(400));
    panel->CraftItem();
    EXPECT_EQ(Popup()->shown->title.ToUTF8(), Keys::kCrewRequiredTitle);
    Popup()->Confirm();

    // Nothing craftable: mode 2 grants at once, mode 1 offers the grant in the popup.
    namespace Api = Protocol::AdminApi;
    server.Route("GET", Api::kGiveItemPath, {{200, GameServerDouble::PlainReply("")}});
    const auto grants = [this] {
        std::vector<std::string> ids;
        for (const GameServerDouble::Call& call : server.Calls())
            if (call.path == Api::kGiveItemPath)
            {
                bool found = false;
                ids.push_back(FindPair(call.query, Api::kArchetypeKey, &found));
            }
        return ids;
    };
    captain->items->Clear();
    panel->PushComponent(cache->FindArchetype(100));
    ItemDebug::SetMode(2);
    panel->CraftItem();
    ASSERT_TRUE(Await([&] { return panel->get_Path().size() == 2u; })) << "a grant steps back one level";
    EXPECT_EQ(grants(), std::vector<std::string>{"100"});
    ItemDebug::SetMode(1);
    panel->CraftItem();
    ASSERT_TRUE(Popup()->shown->onConfirm != nullptr);
    EXPECT_EQ(Popup()->shown->confirmText.ToUTF8(), Keys::kGrantConfirm);
    Popup()->Confirm();
    ASSERT_TRUE(Await([&] { return grants().size() == 2u; }));
    EXPECT_EQ(grants(), (std::vector<std::string>{"100", "400"}));
    ItemDebug::SetMode(0);
    panel->GiveItemCheat(cache->FindArchetype(400));
    RunFrames(2);
    EXPECT_EQ(grants().size(), 2u) << "no grant while the mode is off";
    for (const GameServerDouble::Call& call : server.Calls())
        EXPECT_EQ(call.path, Api::kGiveItemPath) << "nothing but the grants";
    EXPECT_EQ(ErrorLines(), refusals);
}

TEST_F(CraftingPanelTest, ATargetWithoutRecipeListsTheDebugReplicateAndTokenEntries)
{
    Open({100, 10});
    ASSERT_TRUE(built.Find("sources")->get_activeSelf());
    EXPECT_EQ(panel->get_Context()->path.size(), 1u) << "a player who leaves comes back one level up";
    Await([&] { return panel->sourcesContainer->get_childCount() >= 2; });
    ASSERT_EQ(panel->sourcesContainer->get_childCount(), 2) << "no debug entry while the mode is off";
    const Ref<EquipQuestListItem> replicate = panel->sourcesContainer->GetChild(0)->GetComponent<EquipQuestListItem>();
    EXPECT_EQ(TextOf(replicate->titleLabel->get_gameObject()), Protocol::SourceList::kReplicate);
    const Ref<EquipQuestListItem> token = panel->sourcesContainer->GetChild(1)->GetComponent<EquipQuestListItem>();
    EXPECT_EQ(TextOf(token->titleLabel->get_gameObject()), "Alloy tokens");
    EXPECT_TRUE(token->showHint) << "no tokens held: the show action";

    int follows = 0;
    panel->add_OnFollowSource(CraftingPanel::Event::From([&] { ++follows; }));
    account->replicatorLimit = 5;
    replicate->button->get_onClick()->Invoke();
    EXPECT_EQ(follows, 1) << "replication allowed: the entry sends the player to the replicator";

    ItemDebug::SetMode(1);
    panel->Populate(true);
    Await([&] { return panel->sourcesContainer->get_childCount() >= 3; });
    EXPECT_EQ(panel->sourcesContainer->get_childCount(), 3) << "the debug entry first";
}

TEST_F(CraftingPanelTest, ADirectCraftSendsOneRequestFliesTheIngredientsAndRaisesTheRootEvent)
{
    Hold(10, 3);
    server.Route("POST", Protocol::ItemRequest::kCraftPath, {{200, GameServerDouble::PlainReply(""), {}}});
    Open({100});
    int roots = 0;
    panel->add_OnCraftRoot(CraftingPanel::Event::From([&] { ++roots; }));
    payable = false;
    const Ref<PurchasePopupPanel> purchase = MakePanel<PurchasePopupPanel>("Purchase");
    RunFrames(1);
    panel->CraftItem();
    EXPECT_TRUE(purchase->get_Entered()) << "cannot pay: the purchase popup, no request";
    ASSERT_TRUE(purchase->cost);
    EXPECT_EQ(purchase->cost->amount, 75);
    EXPECT_EQ(purchase->cost->currency, int32_t(Currency::Credits));
    purchase->Close();
    ReravUveruv::Object::DestroyImmediate(purchase->get_gameObject());
    RunFrames(1);
    payable = true;
    panel->CraftItem();
    ASSERT_TRUE(UIMgr::get_Instance()->get_IsUILocked());
    ASSERT_TRUE(Await([&] { return !UIMgr::get_Instance()->get_IsUILocked(); }));
    const std::vector<GameServerDouble::Call> calls = server.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(LastForm(), (std::vector<std::pair<std::string, std::string>>{{"id", "100"}, {Protocol::ItemRequest::kCrewParam, "-1"},
                                                                     {Protocol::ItemRequest::kTreeVersionParam, "v1"}}));

    // The second ingredient starts 0.5 s after the first; both end at the target, scaled to 0.
    const Ref<ReravUveruv::Transform> first = panel->componentContainer->GetChild(0);
    const Ref<ReravUveruv::Transform> second = panel->componentContainer->GetChild(1);
    RunFrames(15); // 0.25 s
    EXPECT_LT(first->get_localScale().x, 1.0f);
    EXPECT_EQ(second->get_localScale().x, 1.0f);
    RunFrames(30); // 0.75 s
    EXPECT_LT(second->get_localScale().x, 1.0f);
    EXPECT_EQ(roots, 0);
    RunFrames(30); // 1.25 s
    EXPECT_EQ(roots, 1) << "at the root the event follows the animation";
}

// With the special reveals on, the crafted item and then the won jackpot each stand at
// (0.5, 0.5, 0.5) for 1 s in the special reward popup; the root event follows both.
TEST_F(CraftingPanelTest, WithSpecialRevealsTheCraftAndItsJackpotAreRevealedBeforeTheRootEvent)
{
    Hold(10, 3);
    server.Route("POST", Protocol::ItemRequest::kCraftPath,
                 {{200, GameServerDouble::PlainReply(R"("rewards":{"loot":[{"type":"Equipment","id":77,"name":"Prize","quantity":1,"rarity":3}]})"), {}}});
    Reveal();
    Open({100});
    panel->useSpecialCookies = true;
    int roots = 0;
    panel->add_OnCraftRoot(CraftingPanel::Event::From([&] { ++roots; }));
    const auto centred = [this] {
        for (const Vector3& at : {reveal->from, reveal->to})
            if (at.x != 0.5f || at.y != 0.5f || at.z != 0.5f)
                return false;
        return true;
    };
    panel->CraftItem();
    ASSERT_TRUE(Await([&] { return !UIMgr::get_Instance()->get_IsUILocked(); }));
    ASSERT_TRUE(panel->get_JackpotReward());
    RunFrames(55); // the second ingredient lands at 1.0 s
    EXPECT_FALSE(reveal->get_Entered());
    RunFrames(10);
    ASSERT_TRUE(reveal->get_Entered()) << "the crafted item is revealed after the flight";
    ASSERT_TRUE(reveal->archetype);
    EXPECT_EQ(reveal->archetype->id, 100);
    EXPECT_TRUE(centred());
    EXPECT_FLOAT_EQ(reveal->holdSeconds, 1.0f);
    EXPECT_TRUE(reveal->subtitleKey.IsNull() || reveal->subtitleKey.ToUTF8().empty());
    EXPECT_FALSE(reveal->playParticles);

    // Fly-in 0.66 s and the 1 s hold, then the fly-out; then the jackpot.
    RunFrames(90);
    EXPECT_TRUE(reveal->RunningSequence()) << "still standing";
    RunFrames(10);
    EXPECT_FALSE(reveal->RunningSequence()) << "the hold of 1 s is over";
    EXPECT_FALSE(reveal->reward);
    RunFrames(40);
    ASSERT_TRUE(reveal->get_Entered());
    ASSERT_TRUE(reveal->reward) << "the jackpot follows the crafted item";
    EXPECT_EQ(reveal->reward->name.ToUTF8(), "Prize");
    EXPECT_TRUE(centred());
    EXPECT_FLOAT_EQ(reveal->holdSeconds, 1.0f);
    EXPECT_EQ(reveal->subtitleKey.ToUTF8(), Keys::kJackpotSubtitle);
    EXPECT_TRUE(reveal->playParticles);
    EXPECT_EQ(roots, 0);
    reveal->Skip();
    RunFrames(45);
    EXPECT_FALSE(reveal->get_Entered());
    EXPECT_EQ(roots, 1) << "at the root the event follows both reveals";
    EXPECT_EQ(server.Calls().size(), 1u);
}

// A panel left while its reveal stands takes no step when the reveal ends; without a popup the
// craft steps back at once.
TEST_F(CraftingPanelTest, ARevealEndsIntoNothingOnceThePanelIsLeft)
{
    Hold(10, 6);
    server.Route("POST", Protocol::ItemRequest::kCraftPath, {{200, GameServerDouble::PlainReply(""), {}}});
    Open({100});
    panel->useSpecialCookies = true;
    int roots = 0;
    panel->add_OnCraftRoot(CraftingPanel::Event::From([&] { ++roots; }));
    panel->CraftItem();
    ASSERT_TRUE(Await([&] { return roots == 1; })) << "no popup on screen: nothing to wait for";

    Reveal();
    panel->CraftItem();
    ASSERT_TRUE(Await([&] { return reveal->get_Entered(); }));
    panel->set_Entered(false);
    const Ref<CraftPanelContext> context = ScriptRuntime::New<CraftPanelContext>();
    context->path = {cache->FindArchetype(200), cache->FindArchetype(20)};
    panel->Open(context);
    reveal->Skip();
    RunFrames(60);
    EXPECT_FALSE(reveal->get_Entered());
    EXPECT_EQ(roots, 1);
    EXPECT_EQ(panel->get_Path().size(), 2u) << "the new path is not stepped back";
}

TEST_F(CraftingPanelTest, WithoutOptionalReferencesTheRecipeStillDrawsAndCrafts)
{
    Hold(10, 3);
    Open({100, 10}, Screens::TileRefs::Bare);
    panel->GoBackRecipeTree(1, false);
    EXPECT_EQ(Components(), (std::vector<std::string>{"3/2@22", "3/1@22"}));
    int closes = 0;
    panel->add_OnClose(CraftingPanel::Event::From([&] { ++closes; }));
    panel->GoBackRecipeTree(1, false);
    EXPECT_EQ(closes, 1) << "back at the root closes";
    panel->set_Entered(false);
    EXPECT_EQ(panel->componentContainer->get_childCount(), 0);
    EXPECT_EQ(ErrorLines(), 0);
}
} // namespace
} // namespace GameTests
