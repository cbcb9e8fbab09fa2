// The console's UI previews and switches: the sample and server-made rewards on the rewards screen,
// the storefront replacements of the server configuration, the reset request, the scroll
// sensitivity of every scroll view by axis, and the button helper's listeners.
#include "tests/Shared/game/debug/AdminCommandRig.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/protocol/AdminApiProtocol.h"
#include "game/core/protocol/AdminFeatureProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/TutorialProtocol.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/results/RewardsPanel.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/features/store/CommerceConfig.h"
#include "game/features/store/StoreTypes.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/ScrollRect.h"
#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/GameObject.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
namespace PreviewCases
{
using Game::TolvariCommands;
namespace Texts = Game::Protocol::Admin::Preview;

class PreviewCommandsTest : public AdminCommandRig
{
protected:
    Ref<Game::CommerceConfig> GiveCommerce()
    {
        const Ref<Game::RootObject> made = Game::NetMsg::NewObject(String(Game::Protocol::ObjectType::kConfigFromServer));
        made->id = 1;
        Game::NetMsg::OnObjectCreated(*made);
        const Ref<Game::ConfigFromServer> config = Game::ConfigFromServer::get_Instance();
        config->gameConfig = ScriptRuntime::New<Game::Store::Config>();
        config->gameConfig->commerce = ScriptRuntime::New<Game::CommerceConfig>();
        config->gameConfig->commerce->storefronts = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::StoreFronts>>>();
        for (const char* name : {"front", "other"})
        {
            const Ref<Game::StoreFronts> entry = ScriptRuntime::New<Game::StoreFronts>();
            entry->name = String(name);
            entry->layout = String("normal");
            config->gameConfig->commerce->storefronts->Add(entry);
        }
        return config->gameConfig->commerce;
    }
    // The captain's crew members (ids 1..n) and ships (ids 100..).
    void GiveCrewAndShips(int crewCount, int shipCount)
    {
        captain->crew = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::OwnedCrew>>>();
        for (int i = 1; i <= crewCount; ++i)
        {
            const Ref<Game::OwnedCrew> member = ScriptRuntime::New<Game::OwnedCrew>();
            member->id = i;
            member->symbol = String("crew" + std::to_string(i));
            member->name = String("Crew " + std::to_string(i));
            captain->crew->Add(member);
        }
        captain->ships = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::Ship>>>();
        for (int i = 0; i < shipCount; ++i)
        {
            const Ref<Game::Ship> ship = ScriptRuntime::New<Game::Ship>();
            ship->id = 100 + i;
            ship->name = String("Ship");
            captain->ships->Add(ship);
        }
    }
    static Ref<Game::RewardsPanel> MakeRewardsPanel()
    {
        const Ref<ReravUveruv::GameObject> panelHost = ReravUveruv::GameObject::New(String("Rewards"));
        panelHost->AddComponent<ReravUveruv::CanvasGroup>();
        return panelHost->AddComponent<Game::RewardsPanel>();
    }
    static Ref<ReravUveruv::UI::ScrollRect> View(bool horizontal, bool vertical)
    {
        const Ref<ReravUveruv::UI::ScrollRect> view = ReravUveruv::GameObject::New(String("View"))->AddComponent<ReravUveruv::UI::ScrollRect>();
        view->set_horizontal(horizontal);
        view->set_vertical(vertical);
        view->set_scrollSensitivity(1.0f);
        return view;
    }
};

TEST_F(PreviewCommandsTest, StorefrontsListReplaceAndReset)
{
    const std::string usage = std::string(Texts::kUsagePrefix) + commands->OwnHelp("Storefront").ToUTF8();
    EXPECT_EQ(Run(&TolvariCommands::Storefront, {"replace", "front", "sale"}), usage) << "no commerce configuration yet";
    const Ref<Game::CommerceConfig> commerce = GiveCommerce();
    EXPECT_EQ(Run(&TolvariCommands::Storefront, {"replace", "nowhere", "sale"}), Texts::kReplaced);
    EXPECT_EQ((*commerce->storefronts)[0]->layout.ToUTF8(), "normal");
    EXPECT_EQ((*commerce->storefronts)[1]->layout.ToUTF8(), "normal");
    EXPECT_EQ(Run(&TolvariCommands::Storefront, {"replace", "front", "sale"}), Texts::kReplaced);
    EXPECT_EQ((*commerce->storefronts)[0]->layout.ToUTF8(), "sale");
    EXPECT_EQ(Run(&TolvariCommands::Storefront, {}), "");
    EXPECT_EQ(printed, (std::vector<std::string>{"front -> sale", "other -> normal"}));
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(Run(&TolvariCommands::Storefront, {Texts::kResetWord}), Texts::kReset);
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0].path, Game::Protocol::Tutorial::kResetStorefrontsPath);
    EXPECT_EQ(Run(&TolvariCommands::Storefront, {"RESET"}), usage);
    EXPECT_EQ(Run(&TolvariCommands::Storefront, {"replace", "front"}), usage);
}

TEST_F(PreviewCommandsTest, TheScrollSensitivityGoesToTheViewsOfTheAxisOrToAll)
{
    const Ref<ReravUveruv::UI::ScrollRect> across = View(true, false);
    const Ref<ReravUveruv::UI::ScrollRect> down = View(false, true);
    const Ref<ReravUveruv::UI::ScrollRect> off = View(false, false);
    off->get_gameObject()->SetActive(false);
    EXPECT_EQ(Run(&TolvariCommands::SetScroll, {"h", "4"}), std::string(Texts::kHorizontalPrefix) + Texts::kScrollSet + "4");
    EXPECT_EQ(across->get_scrollSensitivity(), 4.0f);
    EXPECT_EQ(down->get_scrollSensitivity(), 1.0f);
    EXPECT_EQ(Run(&TolvariCommands::SetScroll, {"v", "2.5"}), std::string(Texts::kVerticalPrefix) + Texts::kScrollSet + "2.5");
    EXPECT_EQ(down->get_scrollSensitivity(), 2.5f);
    EXPECT_EQ(across->get_scrollSensitivity(), 4.0f);
    EXPECT_EQ(Run(&TolvariCommands::SetScroll, {"x", "7"}), std::string(Texts::kScrollSet) + "7") << "no axis: every view";
    for (const auto& view : {across, down, off})
        EXPECT_EQ(view->get_scrollSensitivity(), 7.0f);
    EXPECT_EQ(Run(&TolvariCommands::SetScroll, {"3", "h", "v"}), std::string(Texts::kScrollSet) + "3");
    EXPECT_EQ(off->get_scrollSensitivity(), 3.0f);
    EXPECT_ANY_THROW(Run(&TolvariCommands::SetScroll, {"h", "fast"}));
    EXPECT_EQ(across->get_scrollSensitivity(), 3.0f);
    EXPECT_EQ(Run(&TolvariCommands::SetScroll, {}), std::string(Texts::kScrollUsage1) + Texts::kScrollUsage2 + Texts::kScrollUsage3);
}

TEST_F(PreviewCommandsTest, EachButtonHelperRunAddsOneListenerToEveryButton)
{
    const Ref<ReravUveruv::UI::Button> button = ReravUveruv::GameObject::New(String("Go"))->AddComponent<ReravUveruv::UI::Button>();
    const int before = button->get_onClick()->GetCallCount();
    EXPECT_EQ(Run(&TolvariCommands::ButtonHelperCommand, {}), "");
    EXPECT_EQ(Run(&TolvariCommands::ButtonHelperCommand, {"x"}), "");
    EXPECT_EQ(button->get_onClick()->GetCallCount(), before + 2);
    button->get_onClick()->Invoke();
    EXPECT_TRUE(log->Take(3, Texts::kButtonHelperLine));
    EXPECT_TRUE(log->Take(3, Texts::kButtonHelperLine));
}

TEST_F(PreviewCommandsTest, ThePurchasePopupReadsItsAmountBeforeShowingAndTheLevelUpNeedsNoPanel)
{
    namespace Rewarded = Game::Protocol::Admin::RewardPreview;
    EXPECT_NE(Run(&TolvariCommands::ShowPurchasePopup, {"v"}).find("Usage: "), std::string::npos);
    EXPECT_ANY_THROW(Run(&TolvariCommands::ShowPurchasePopup, {"v", "lots"}));
    EXPECT_EQ(Run(&TolvariCommands::ShowPurchasePopup, {"v", "40"}), Rewarded::kPurchaseShown);
    EXPECT_EQ(Run(&TolvariCommands::ShowLevelUpRewards, {"ignored"}), Rewarded::kLevelUpShown);
    log->TakeAll(0);
    log->TakeAll(2);
}

TEST_F(PreviewCommandsTest, TheSampleBundleTakesSixCrewAtMostAndEachModeShowsItsScreen)
{
    namespace Rewarded = Game::Protocol::Admin::RewardPreview;
    using Type = Game::Reward::Type;
    GiveCrewAndShips(8, 2);
    const Ref<Game::RewardsPanel> panel = MakeRewardsPanel();
    EXPECT_EQ(Run(&TolvariCommands::ShowRewards, {"3"}), Rewarded::kSampleShown);
    EXPECT_FALSE(panel->Shown().rewards) << "mode 3 shows nothing";
    EXPECT_EQ(Run(&TolvariCommands::ShowRewards, {"0"}), Rewarded::kSampleShown);
    const Game::RewardsPanel::Options& shown = panel->Shown();
    ASSERT_TRUE(shown.rewards);
    EXPECT_EQ(shown.rewards->xp, 120);
    ASSERT_EQ(shown.rewards->crewXp->Count(), 6);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ((*shown.rewards->crewXp)[i]->crewId, i + 1);
        EXPECT_EQ((*shown.rewards->crewXp)[i]->xp, 35);
    }
    ASSERT_TRUE(shown.crew);
    EXPECT_EQ(shown.crew->size(), 6u);
    EXPECT_EQ(shown.narrativeText.ToUTF8(), Rewarded::kNarrativeCrew);
    const Ref<Game::Reward::List> loot = shown.rewards->loot;
    ASSERT_EQ(loot->Count(), 8);
    EXPECT_EQ((*loot)[0]->type, Type::Currency);
    EXPECT_EQ((*loot)[0]->quantity, 5500);
    EXPECT_EQ((*loot)[0]->GetCurrencyValue(Game::Currency(0)), 5500);
    for (int i = 1; i <= 5; ++i)
    {
        EXPECT_EQ((*loot)[i]->type, Type::Loot);
        EXPECT_EQ((*loot)[i]->rarity, i);
        EXPECT_EQ((*loot)[i]->quantity, i);
        EXPECT_EQ((*loot)[i]->icon.Get(), (*loot)[1]->icon.Get()) << "one shared image";
    }
    EXPECT_EQ((*loot)[6]->type, Type::Crew);
    EXPECT_EQ((*loot)[6]->symbol.ToUTF8(), "crew1");
    EXPECT_EQ((*loot)[6]->instance->id, 1);
    EXPECT_EQ((*loot)[7]->type, Type::Ship);
    EXPECT_EQ((*loot)[7]->instance->id, 100);

    EXPECT_EQ(Run(&TolvariCommands::ShowRewards, {"1"}), Rewarded::kSampleShown);
    EXPECT_FALSE(panel->Shown().crew) << "mode 1 shows no crew";
    EXPECT_EQ(panel->Shown().narrativeText.ToUTF8(), Rewarded::kNarrativeNoCrew);
    EXPECT_EQ(Run(&TolvariCommands::ShowRewards, {"2"}), Rewarded::kSampleShown);
    EXPECT_FALSE(panel->Shown().rewards) << "the failure screen has no bundle";
    EXPECT_FALSE(panel->Shown().success);
    EXPECT_EQ(panel->Shown().fromQuestType, 2);
    EXPECT_EQ(Run(&TolvariCommands::ShowRewards, {}), Rewarded::kSampleShown) << "a random mode";

    GiveCrewAndShips(3, 1);
    Run(&TolvariCommands::ShowRewards, {"0"});
    EXPECT_EQ(panel->Shown().rewards->crewXp->Count(), 3);
    EXPECT_ANY_THROW(Run(&TolvariCommands::ShowRewards, {"many"}));
    log->TakeAll(0);
    log->TakeAll(2);
}

TEST_F(PreviewCommandsTest, TheSampleNeedsACrewMemberAndAShipAndShowsNothingWithout)
{
    const Ref<Game::RewardsPanel> panel = MakeRewardsPanel();
    for (const auto& [crew, ships] : {std::pair{0, 1}, std::pair{1, 0}})
    {
        GiveCrewAndShips(crew, ships);
        EXPECT_ANY_THROW(Run(&TolvariCommands::ShowRewards, {"0"})) << crew << ships;
        EXPECT_FALSE(panel->Shown().rewards);
    }
}

TEST_F(PreviewCommandsTest, ServerRewardsSendTheirNumbersAndTheBadgeSwitchReachesTheScreen)
{
    namespace Rewarded = Game::Protocol::Admin::RewardPreview;
    namespace Api = Game::Protocol::AdminApi;
    GiveCrewAndShips(2, 1);
    const Ref<Game::RewardsPanel> panel = MakeRewardsPanel();
    const std::string reply = R"({"action":"data","rewards":{"xp":40,"crew_xp":[{"crew_id":2,"xp":9},{"crew_id":77,"xp":9}],)"
                              R"("loot":[{"type":3,"symbol":"credits","quantity":12}]}})";
    struct Case
    {
        std::vector<const char*> args;
        std::string xp, crewXp;
        bool badges;
    };
    const std::vector<Case> cases = {
        {{"pack"}, "0", "0", false},
        {{"pack", "5", "6", "0"}, "5", "6", false},
        {{"pack", "5", "6", "-2"}, "5", "6", true},
        {{"pack", "5"}, "5", "0", false},
    };
    for (const Case& c : cases)
    {
        ScriptedTransport::Get().Clear();
        panel->hideAmounts = !c.badges;
        EXPECT_EQ(Run(&TolvariCommands::ShowServerRewards, c.args), Rewarded::kServerRewardsRequested);
        ASSERT_EQ(Requests().size(), 1u);
        EXPECT_EQ(Requests()[0].path, Api::kGetRewardsPath);
        EXPECT_EQ(Requests()[0].pairs, (std::vector<std::pair<std::string, std::string>>{
                                           {Api::kIdKey, "pack"}, {Api::kRewardXpKey, c.xp}, {Api::kRewardCrewXpKey, c.crewXp}}));
        EXPECT_TRUE(commands->asyncCommandInProcess);
        AnswerAll(200, reply);
        EXPECT_FALSE(commands->asyncCommandInProcess);
        EXPECT_EQ(panel->hideAmounts, c.badges) << c.args.size();
        ASSERT_TRUE(panel->Shown().rewards);
        EXPECT_EQ(panel->Shown().rewards->xp, 40);
        ASSERT_TRUE(panel->Shown().crew);
        ASSERT_EQ(panel->Shown().crew->size(), 2u);
        EXPECT_EQ((*panel->Shown().crew)[0]->id, 2);
        EXPECT_FALSE((*panel->Shown().crew)[1]) << "a crew member the captain lacks stays an empty slot";
    }
    ScriptedTransport::Get().Clear();
    EXPECT_EQ(Run(&TolvariCommands::ShowServerRewards, {}), commands->OwnHelp("ShowServerRewards").ToUTF8());
    CheckRaisesBeforeSending({{&TolvariCommands::ShowServerRewards, {"pack", "lots"}},
                              {&TolvariCommands::ShowServerRewards, {"pack", "1", "2", "yes"}}});

    // Without the screen the reply says so and lowers the flag; a failure goes to the standard reply.
    panel->get_gameObject()->SetActive(false);
    ReravUveruv::Object::DestroyImmediate(panel->get_gameObject());
    ScriptedTransport::Get().Clear();
    Run(&TolvariCommands::ShowServerRewards, {"pack"});
    AnswerAll(200, reply);
    EXPECT_FALSE(commands->asyncCommandInProcess);
    EXPECT_EQ(printed.back(), Rewarded::kNoRewardsPanel);
    ScriptedTransport::Get().Clear();
    Run(&TolvariCommands::ShowServerRewards, {"pack"});
    AnswerAll(500, R"({"error":"no"})");
    EXPECT_FALSE(commands->asyncCommandInProcess);
    log->TakeAll(0);
    log->TakeAll(2);
}

TEST_F(PreviewCommandsTest, ToggleMaskWithoutAMaskPanelSaysItIsHidden)
{
    EXPECT_EQ(Run(&TolvariCommands::ToggleMask, {}), Texts::kMaskHidden);
}
}
}
