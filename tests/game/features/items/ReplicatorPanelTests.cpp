// The replicator on the UI harness, built by its screen builder with every optional reference and
// with none, against the loopback game server: the usage gate and its VIP offer, the filter options
// and candidates, the counts that never exceed what is owned, the progress, the purchase popup and
// the replicate request's fuel.
#include "tests/game/features/items/ItemScreensTestSupport.h"

#include "game/core/player/Account.h"
#include "game/features/store/PurchasePopup.h"
#include "game/ui/hud/TopHudBar.h"
#include "game/core/protocol/ItemsProtocol.h"
#include "game/features/items/ReplicatorPanel.h"
#include "game/ui/framework/UIMgr.h"

#include "ReravUveruv.UI/Dropdown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
// Fuel: components (3) of rarity 1 are worth 2 each, equipment (2) of rarity 1 worth 5, boosts (4)
// of rarity 1 worth 2; a rarity-1 equipment target needs 10, a rarity-2 one has no fuel cost.
// Archetype 13 is excluded from fuel. Currency cost 30 credits at rarity 1.
const char kReplicator[] =
    R"({"action":"create","config":{"id":1,"replicator":{"fuel_values":[{"item_type":"Component","rarity":1,"value":2},)"
    R"({"item_type":"Equipment","rarity":1,"value":5},{"item_type":"Boost","rarity":1,"value":2}],)"
    R"("fuel_costs":[{"item_type":"Equipment","rarity":1,"value":10}],"non_fuel_archetypes":[13],)"
    R"("currency_costs":[{"amount":0,"currency":0},{"amount":30,"currency":0}]},"vip":{"points_per_level":[0,100,200]}}})";

class ReplicatorPanelTest : public ItemScreensWorld
{
protected:
    void SetUp() override
    {
        ItemScreensWorld::SetUp();
        Apply(kReplicator);
        account->replicatorLimit = 3;
        account->credits = 100;
        target = ScriptRuntime::New<EquipmentArchetype>();
        target->id = 500;
        target->name = String("Sensorkit");
        target->type = ItemType::Equipment;
        target->rarity = 1;
        Stack(11, "Bolt", ItemType::Component, 5);
        Stack(12, "Coil", ItemType::Component, 2);
        Stack(13, "Relic", ItemType::Component, 4); // excluded
        Stack(14, "Visor", ItemType::Equipment, 1);
        Stack(15, "Cell", ItemType::Boost, 3);
    }
    void TearDown() override
    {
        panel = nullptr;
        target = nullptr;
        ItemScreensWorld::TearDown();
    }
    void Stack(int32_t archetypeId, const char* name, ItemType type, int32_t quantity)
    {
        const Ref<Item> item = Hold(archetypeId, quantity);
        item->name = String(name);
        item->type = type;
        item->rarity = 1;
    }
    void Open(Screens::TileRefs refs = Screens::TileRefs::Full)
    {
        built = Screens::BuildReplicatorPanel(Screens::ScreenStyle(), refs, MakeCanvas("canvas")->get_gameObject());
        panel = built.root->GetComponent<ReplicatorPanel>();
        Popup();
        RunFrames(2);
        ReplicatorPanel::Open(target, context);
    }
    Ref<FuelComponentDisplay> Candidate(const char* name) const
    {
        for (const Ref<FuelComponentDisplay>& component : panel->componentsPanel->get_Components())
            if (component->get_Item()->name.ToUTF8() == name)
                return component;
        return nullptr;
    }
    static std::string Names(const FuelList& list)
    {
        std::string text;
        for (const Ref<FuelComponentDisplay>& component : list)
            text += (text.empty() ? "" : " ") + component->get_Item()->name.ToUTF8();
        return text;
    }

    Ref<EquipmentArchetype> target;
    Ref<QuestContext> context;
    Ref<ReplicatorPanel> panel;
};

TEST_F(ReplicatorPanelTest, ReplicationIsAllowedBelowTheLimitElseThePopupOffersTheVipPanelUnlessAtTheTop)
{
    Popup();
    account->replicatorUses = 2;
    EXPECT_TRUE(ReplicatorPanel::CheckIfReplicationAllowed(nullptr));
    EXPECT_FALSE(Popup()->get_Entered());

    account->replicatorUses = 3;
    int followed = 0;
    EXPECT_FALSE(ReplicatorPanel::CheckIfReplicationAllowed(Action::From([&] { ++followed; })));
    ASSERT_TRUE(Popup()->get_Entered());
    EXPECT_TRUE(Popup()->shown->onConfirm != nullptr) << "below the top VIP level: the offer";
    Popup()->Confirm();
    EXPECT_EQ(followed, 1);

    account->vipLevel = 2; // the top of a three-level table
    EXPECT_FALSE(ReplicatorPanel::CheckIfReplicationAllowed(Action::From([&] { ++followed; })));
    EXPECT_TRUE(Popup()->shown->useBigConfirm);
    EXPECT_TRUE(Popup()->shown->onConfirm == nullptr) << "information only";
    Popup()->Confirm();
    EXPECT_EQ(followed, 1);
}

TEST_F(ReplicatorPanelTest, TheFilterListsFuelTypesAndCandidatesLeaveOutExcludedArchetypes)
{
    Open();
    ASSERT_TRUE(panel->get_Entered());
    EXPECT_EQ(panel->get_Layer(), 6);
    EXPECT_EQ(panel->topHudBar->mainGroup->get_alpha(), 1.0f) << "the top bar opens with the replicator";
    EXPECT_EQ(Account::OnMoneyChange().Count(), 1u) << "and follows the money";
    EXPECT_EQ(panel->componentsPanel->get_FilterTypes(), (std::vector<int32_t>{0, 2, 3, 4})) << "in ItemType order";
    EXPECT_EQ(Names(panel->componentsPanel->get_Components()), "Bolt Coil Visor Cell") << "Relic is excluded";
    // Higher fuel value first; equal values by name.
    EXPECT_EQ(Names(panel->componentsPanel->get_Shown()), "Visor Bolt Cell Coil");
    panel->componentsPanel->ShowItemsOfType(2); // components
    EXPECT_EQ(Names(panel->componentsPanel->get_Shown()), "Bolt Coil");
    panel->tankPanel->AddItemToFuelTank(Candidate("Coil"), 2);
    panel->componentsPanel->Refresh();
    EXPECT_EQ(Names(panel->componentsPanel->get_Shown()), "Bolt") << "only candidates with inventory left";
    panel->componentsPanel->ShowItemsOfType(0);
    EXPECT_EQ(Names(panel->componentsPanel->get_Shown()), "Visor Bolt Cell");
    panel->ReturnToSource();
    EXPECT_EQ(panel->topHudBar->mainGroup->get_alpha(), 0.0f) << "and closes on exit";
    EXPECT_EQ(Account::OnMoneyChange().Count(), 0u);
}

TEST_F(ReplicatorPanelTest, TheTankTakesOnlyWhatFillsItAndRemovingReturnsEverything)
{
    Open();
    const Ref<FuelComponentDisplay> bolt = Candidate("Bolt");
    const Ref<FuelComponentDisplay> visor = Candidate("Visor");
    panel->tankPanel->AddItemToFuelTank(visor, 1); // 5 of 10
    EXPECT_FLOAT_EQ(panel->tankPanel->get_Progress(), 0.5f);
    EXPECT_FALSE(panel->tankPanel->FuelTankIsFull());
    panel->tankPanel->AddItemToFuelTank(bolt, 5); // full after 3 (5 + 6 ≥ 10)
    EXPECT_EQ(bolt->get_FuelTankQuantity(), 3);
    EXPECT_EQ(bolt->get_InventoryQuantity(), 2);
    EXPECT_TRUE(panel->tankPanel->FuelTankIsFull());
    EXPECT_FLOAT_EQ(panel->tankPanel->get_Progress(), 1.0f) << "clamped";
    EXPECT_EQ(TextOf(built.Find("percent")), "100%");
    panel->tankPanel->AddItemToFuelTank(Candidate("Cell"), 1);
    EXPECT_EQ(Candidate("Cell")->get_FuelTankQuantity(), 0) << "a full tank takes nothing";

    // The counts never exceed what is owned.
    bolt->IncreaseFuelTankQuantity(3);
    EXPECT_EQ(bolt->get_FuelTankQuantity(), 3) << "3 + 3 > 5 owned: unchanged";
    bolt->DecreaseFuelTankQuantity(10);
    EXPECT_EQ(bolt->get_FuelTankQuantity(), 0);
    EXPECT_EQ(bolt->get_InventoryQuantity(), 5);
    panel->tankPanel->AddItemToFuelTank(bolt, 2);
    panel->tankPanel->Remove(bolt);
    EXPECT_EQ(bolt->get_InventoryQuantity(), 5) << "all its units come back";
    EXPECT_EQ(Names(panel->tankPanel->get_Tank()), "Visor");

    // A target without a fuel cost shows 0 % and never fills.
    target->rarity = 2;
    panel->tankPanel->Open(target);
    panel->tankPanel->AddItemToFuelTank(Candidate("Cell"), 3);
    EXPECT_EQ(panel->tankPanel->get_Progress(), 0.0f);
    EXPECT_EQ(TextOf(built.Find("percent")), "0%");
    EXPECT_FALSE(panel->tankPanel->FuelTankIsFull());

    // A rarity beyond the currency cost table asks no cost, with a warning, and never reads past it.
    target->rarity = 9;
    panel->tankPanel->Open(target);
    panel->tankPanel->AttemptReplication();
    EXPECT_TRUE(Popup()->get_Entered()) << "the not-full popup, no purchase";
    bool warned = false;
    for (const UILibraryTests::LoggedEntry& entry : UILibraryTests::RecordingLogHandler::Entries())
        warned |= entry.message.find("no entry for rarity 9") != std::string::npos;
    EXPECT_TRUE(warned);
}

TEST_F(ReplicatorPanelTest, ReplicatingAsksThePurchasePopupWhenUnpaidAndSendsEachFuelArchetypesCount)
{
    Open();
    panel->tankPanel->AddItemToFuelTank(Candidate("Visor"), 1);
    panel->tankPanel->AddItemToFuelTank(Candidate("Coil"), 1);
    panel->tankPanel->AddItemToFuelTank(Candidate("Bolt"), 5); // 5 + 2 + 2 × 2 = 11: two bolts fill it
    account->credits = 10;
    payable = false;
    const Ref<PurchasePopupPanel> purchase = MakePanel<PurchasePopupPanel>("Purchase");
    RunFrames(1);
    panel->tankPanel->replicateButton->get_onClick()->Invoke();
    EXPECT_TRUE(purchase->get_Entered());
    ASSERT_TRUE(purchase->cost);
    EXPECT_EQ(purchase->cost->amount, 30);
    EXPECT_EQ(purchase->cost->currency, int32_t(Currency::Credits));
    EXPECT_FALSE(Popup()->get_Entered());
    purchase->Close();
    ReravUveruv::Object::DestroyImmediate(purchase->get_gameObject());
    RunFrames(1);

    account->credits = 100;
    payable = true;
    server.Route("POST", Protocol::ItemRequest::kReplicatePath, {{200, GameServerDouble::PlainReply(""), {}}});
    panel->tankPanel->replicateButton->get_onClick()->Invoke();
    ASSERT_TRUE(Popup()->get_Entered());
    Reveal();
    Popup()->Confirm();
    ASSERT_TRUE(Await([&] { return reveal->get_Entered(); })) << "the replicated item is revealed";
    EXPECT_EQ(LastForm(), (std::vector<std::pair<std::string, std::string>>{{"id", "500"}, {"fuel[14]", "1"}, {"fuel[11]", "2"}, {"fuel[12]", "1"}}));
    EXPECT_EQ(reveal->archetype.Get(), target.Get());
    for (const ReravUveruv::Vector3& at : {reveal->from, reveal->to})
        EXPECT_EQ(std::vector<float>({at.x, at.y, at.z}), std::vector<float>({0.5f, 0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(reveal->holdSeconds, 2.0f);
    EXPECT_FALSE(reveal->playParticles);
    EXPECT_TRUE(panel->tankPanel->successEffect->get_activeSelf());

    // Fly-in 0.66 s, hold 2.0 s, fly-out 0.66 s; the replicator returns once the card has left.
    RunFrames(int((0.66f + 1.9f) * 60));
    EXPECT_TRUE(reveal->RunningSequence()) << "still holding";
    EXPECT_TRUE(panel->get_Entered());
    RunFrames(12);
    EXPECT_FALSE(reveal->RunningSequence()) << "the hold is over: flying out";
    EXPECT_TRUE(panel->get_Entered());
    RunFrames(42);
    EXPECT_FALSE(reveal->get_Entered());
    EXPECT_FALSE(panel->get_Entered()) << "after the reveal the replicator returns";
    EXPECT_FALSE(panel->tankPanel->successEffect->get_activeSelf());
}

// The replicator left while the reveal stands: the reveal's end runs nothing into it.
TEST_F(ReplicatorPanelTest, AReplicatorLeftDuringTheRevealIgnoresItsEnd)
{
    Open();
    panel->tankPanel->AddItemToFuelTank(Candidate("Visor"), 1);
    panel->tankPanel->AddItemToFuelTank(Candidate("Bolt"), 3);
    server.Route("POST", Protocol::ItemRequest::kReplicatePath, {{200, GameServerDouble::PlainReply(""), {}}});
    Reveal();
    panel->tankPanel->replicateButton->get_onClick()->Invoke();
    Popup()->Confirm();
    ASSERT_TRUE(Await([&] { return reveal->get_Entered(); }));
    panel->ReturnToSource();
    ASSERT_FALSE(panel->get_Entered());
    ReplicatorPanel::Open(target, context); // the same panel again, for another target
    reveal->Skip();
    RunFrames(60);
    EXPECT_FALSE(reveal->get_Entered());
    EXPECT_TRUE(panel->get_Entered()) << "the earlier reveal's end does not return from the new visit";
}

TEST_F(ReplicatorPanelTest, WithoutOptionalReferencesTheHalvesStillWork)
{
    Open(Screens::TileRefs::Bare);
    panel->tankPanel->AddItemToFuelTank(Candidate("Visor"), 1);
    EXPECT_FLOAT_EQ(panel->tankPanel->get_Progress(), 0.5f);
    panel->ReturnToSource();
    EXPECT_FALSE(panel->get_Entered());
    EXPECT_TRUE(panel->tankPanel->get_Tank().empty());
    EXPECT_EQ(ErrorLines(), 0);
}
} // namespace
} // namespace GameTests
