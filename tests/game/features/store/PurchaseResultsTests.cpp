// The purchase results on the UI harness, stepped frame by frame on the virtual clock: paging ten to
// a page, the reveal's waits, the pack choice and its request, buy-again with its limits and
// failures, continue and exit; and the rarity row's reused pips and its animation.
#include "tests/ReravUveruv.UI/UITestSupport.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/Shared/game/kit/LocalGameCenter.h"
#include "tests/Shared/game/kit/ServedContent.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/Shared/game/map/SectorMapRig.h"
#include "tests/Shared/TestPaths.h"

#include "game/core/account/AccessToken.h"
#include "game/core/assets/AssetBundleManager.h"
#include "game/core/config/WebSprite.h"
#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/AccountProtocol.h"
#include "game/core/protocol/CrewProtocol.h"
#include "game/core/protocol/ItemsProtocol.h"
#include "game/core/protocol/MissionsProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/ShipBattleProtocol.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/core/protocol/TutorialProtocol.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/crew/SkillDisplay.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/results/RewardRevealPopup.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/ships/BattleModel.h"
#include "game/features/ships/ShipBattleStartPanel.h"
#include "game/features/ships/ShipBattleWidgets.h"
#include "game/features/store/BuyButton.h"
#include "game/features/store/PurchasePopup.h"
#include "game/features/store/PurchaseResultsPanel.h"
#include "game/features/store/StorePanels.h"
#include "game/features/tutorial/TutorialCommand.h"
#include "game/features/tutorial/TutorialCommands.h"
#include "game/features/tutorial/TutorialGuidance.h"
#include "game/features/tutorial/TutorialManager.h"
#include "game/ui/screens/PurchaseResultsScreen.h"
#include "game/features/tutorial/TutorialRunner.h"
#include "game/features/voyages/FastForwardButton.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/UISoundMgr.h"
#include "game/ui/hud/TopHudBar.h"
#include "game/ui/screens/StandardPanels.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/widgets/PointerRelays.h"
#include "game/ui/widgets/Widgets.h"
#include "game/util/ImageRef.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManifest.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Sprite.h"
#include "Runtime/ScriptApi/Texture.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/ScriptApi/Time.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Kits/CloudSave/CloudSave.h"
#include "Kits/Tween/Tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace GameTests
{
namespace
{
// The voice lines' bundles beside the UI world's classes.
const bool s_BundleClasses = (UILibraryTests::UIExtraClasses() =
                                  [] {
                                      RegisterClass_AssetBundle();
                                      RegisterClass_AssetBundleManifest();
                                  },
                              true);

using namespace Game;
using ReravUveruv::CanvasGroup;
using ReravUveruv::GameObject;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Texts = Protocol::PurchaseResults;
namespace Request = Protocol::CommerceRequest;
constexpr double kFrame = 1.0 / 60.0;

Ref<Reward> MakeReward(Reward::Type type, int32_t id, int32_t rarity = 1)
{
    Ref<Reward> reward = ScriptRuntime::New<Reward>();
    reward->type = type;
    reward->id = id;
    reward->name = String("reward " + std::to_string(id));
    reward->symbol = String("symbol_" + std::to_string(id));
    reward->rarity = rarity;
    reward->quantity = id + 1;
    return reward;
}

RewardList ListOf(const std::vector<Ref<Reward>>& items)
{
    RewardList list = ScriptRuntime::New<ScriptRuntime::List<Ref<RewardWrapper>>>();
    for (const Ref<Reward>& reward : items)
    {
        const Ref<RewardWrapper> entry = ScriptRuntime::New<RewardWrapper>();
        entry->reward = reward;
        list->Add(entry);
    }
    return list;
}

RewardList Plain(int count)
{
    std::vector<Ref<Reward>> items;
    for (int i = 0; i < count; ++i)
        items.push_back(MakeReward(Reward::Type::Equipment, i));
    return ListOf(items);
}

GameServerDouble::Reply Reply(int status, std::string body)
{
    GameServerDouble::Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

std::string LootReply(int count)
{
    std::string loot;
    for (int i = 0; i < count; ++i)
        loot += std::string(i ? "," : "") + "{\"type\":2,\"id\":" + std::to_string(100 + i) + ",\"quantity\":1,\"rarity\":2}";
    return GameServerDouble::PlainReply(std::string("\"") + Protocol::RewardMember::kRewards + "\":{\"" + Protocol::RewardMember::kLoot + "\":[" + loot + "]}");
}

class PurchaseResultsTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        server.SetToken("tok");
        UseGameServer(resources, server.BaseUrl(), "tok");
        account = FileAccount();
        account->environment = PlayerEnvironment::New();
        account->character = ScriptRuntime::New<Character>();
        account->character->Init();
        account->credits = 1000000;
        account->veltrium = 1000000;
        spending = Screens::BuildPurchasePopupPanel(Screens::ScreenStyle()).root->GetComponent<PurchasePopupPanel>();
        confirmation = Screens::BuildConfirmationPopup(Screens::ScreenStyle()).root->GetComponent<ConfirmationPopupPanel>();
        error = MakePanel<ErrorPanel>("Error");
        store = MakePanel<StoreFront>("Store");
        special = MakePanel<SpecialRewardPopup>("Special");
        BuildPanel();
        RunFrames(1);
    }
    void TearDown() override
    {
        EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked()) << "the UI lock is released after every path";
        panel = nullptr;
        fastForward = nullptr;
        slots.clear();
        spending = nullptr;
        confirmation = nullptr;
        error = nullptr;
        store = nullptr;
        special = nullptr;
        account = nullptr;
        AccessToken::TokenInstance = nullptr;
        Tween::Tweens::KillAll();
        ReravUveruv::Time::set_timeScale(1.0f);
        ClearLanguageTexts();
        ObjectApiTests::DestroyAllGameObjects();
        GameUITest::TearDown();
    }

    Ref<CanvasGroup> Group(const char* name, const Ref<GameObject>& parent)
    {
        return MakeRect(name, parent)->AddComponent<CanvasGroup>();
    }
    Ref<ItemDisplay> Card(const char* name, const Ref<GameObject>& parent)
    {
        const Ref<GameObject> host = MakeRect(name, parent);
        host->AddComponent<CanvasGroup>();
        const Ref<ItemDisplay> card = host->AddComponent<ItemDisplay>();
        card->fadeGroup = Group("fade", host);
        return card;
    }
    Ref<ReravUveruv::UI::Button> MakeButton(const char* name, const Ref<GameObject>& parent)
    {
        const Ref<GameObject> host = MakeRect(name, parent);
        host->AddComponent<ReravUveruv::UI::Image>();
        return host->AddComponent<ReravUveruv::UI::Button>();
    }
    // The panel with every reference, as the UI scene holds it.
    void BuildPanel()
    {
        panel = MakePanel<PurchaseResultsPanel>("Results");
        const Ref<GameObject> root = panel->get_gameObject();
        panel->resultsArea = Group("area", root);
        panel->choiceContainer = Group("choices", root);
        panel->purchaseButtonsGroup = Group("buttons", root);
        panel->nextPageGroup = Group("next", root);
        panel->nextPageButton = MakeButton("nextButton", panel->nextPageGroup->get_gameObject());
        panel->continueButton = MakeButton("continue", panel->purchaseButtonsGroup->get_gameObject());
        const Ref<GameObject> buy = MakeRect("buyAgain", panel->purchaseButtonsGroup->get_gameObject());
        panel->buyAgainButton = buy->AddComponent<BuyButton>();
        buy->AddComponent<ReravUveruv::UI::Image>();
        panel->buyAgainButton->button = buy->AddComponent<ReravUveruv::UI::Button>();
        panel->holderCard = Card("holder", root);
        panel->holderGroup = panel->holderCard->GetComponent<CanvasGroup>();
        panel->slots = ScriptRuntime::New<PurchaseResultsPanel::Slots>();
        for (int i = 0; i < PurchaseResultsPanel::kPageSize; ++i)
        {
            const Ref<ItemDisplay> slot = Card(("slot" + std::to_string(i)).c_str(), panel->resultsArea->get_gameObject());
            slot->get_transform()->set_position(ReravUveruv::Vector3(float(10 * i), 0.0f, 0.0f));
            panel->slots->Add(slot);
            slots.push_back(slot);
        }
        for (int i = 0; i < PurchaseResultsPanel::kChoiceCount; ++i)
        {
            const Ref<CrewChoice> choice = ScriptRuntime::New<CrewChoice>();
            choice->canvasGroup = Group(("choice" + std::to_string(i)).c_str(), panel->choiceContainer->get_gameObject());
            choice->selectButton = MakeButton("select", choice->canvasGroup->get_gameObject());
            choice->pressTrigger = choice->canvasGroup->get_gameObject()->AddComponent<MouseEventRelay>();
            choice->canvasGroup->get_transform()->set_position(ReravUveruv::Vector3(float(40 * i), 5.0f, 0.0f));
            panel->crewChoices[size_t(i)] = choice;
        }
        panel->toolTip = ScriptRuntime::New<ToolTipInfo>();
        panel->toolTip->canvasGroup = Group("tooltip", root);
        panel->toolTip->positionOffset = ReravUveruv::Vector3(0.0f, 30.0f, 0.0f);
        panel->toolTip->traitsText = MakeRect("traits", panel->toolTip->canvasGroup->get_gameObject())->AddComponent<Text::LumitextUI>();
        const Ref<GameObject> ff = MakeRect("fastForward", root);
        fastForward = ff->AddComponent<FastForwardButton>();
        panel->fastForwardButton = fastForward;
        fastForward->add_OnFastForward(FastForwardButton::FastForwardHandler::From([this](bool fast) {
            if (!fast)
                ++stops;
        }));
    }

    void Open(RewardList list)
    {
        panel->rewards = std::move(list);
        UIMgr::get_Instance()->GotoPanel<PurchaseResultsPanel>();
    }
    bool Revealed(int slot) const
    {
        const Ref<CanvasGroup> group = slots[size_t(slot)]->GetComponent<CanvasGroup>();
        return group->get_alpha() > 0.5f && slots[size_t(slot)]->get_content();
    }
    // Frames until the slot shows its reward; the seconds that took (-1: not within the limit).
    double TimeUntil(const std::function<bool()>& done, double limit = 30.0)
    {
        double elapsed = 0.0;
        while (!done())
        {
            if (elapsed > limit)
                return -1.0;
            RunFrames(1, kFrame);
            elapsed += kFrame;
        }
        return elapsed;
    }
    // A group shown, or fading in (it takes touches from the start of its fade).
    bool Shown(const Ref<CanvasGroup>& group) const { return group->get_blocksRaycasts() && group->get_interactable(); }
    bool ButtonsShown() { return Shown(panel->purchaseButtonsGroup); }
    bool NextShown() { return Shown(panel->nextPageGroup); }
    bool FastForwardActive() const { return fastForward->get_gameObject()->get_activeSelf(); }
    bool BuyAgainShown() const { return panel->buyAgainButton->get_gameObject()->get_activeSelf(); }
    // Runs the reveal to its end (the next-page button pressed on each page).
    void RunToButtons()
    {
        for (int guard = 0; guard < 10 && !ButtonsShown(); ++guard)
        {
            ASSERT_GE(TimeUntil([&] { return ButtonsShown() || NextShown(); }), 0.0);
            if (NextShown())
                panel->OnNextPage();
            RunFrames(1);
        }
        ASSERT_TRUE(ButtonsShown());
    }
    std::vector<GameServerDouble::Call> CallsTo(const char* path) const { return server.CallsTo(path); }

    GameServerDouble server;
    ResourceRegistry resources;
    Ref<Account> account;
    Ref<PurchasePopupPanel> spending;
    Ref<ConfirmationPopupPanel> confirmation;
    Ref<ErrorPanel> error;
    Ref<StoreFront> store;
    Ref<SpecialRewardPopup> special;
    Ref<PurchaseResultsPanel> panel;
    Ref<FastForwardButton> fastForward;
    std::vector<Ref<ItemDisplay>> slots;
    int stops = 0;
};

// [SECTION] Paging and the reveal

TEST_F(PurchaseResultsTest, TwentyFiveRewardsPageByTenWithTheNextButtonAfterTheFirstTwoPagesOnly)
{
    Open(Plain(25));
    std::vector<int> nextShownAt;
    std::vector<std::string> holderOnPageTwo;
    int page = 0;
    for (int guard = 0; guard < 4 && !ButtonsShown(); ++guard)
    {
        ASSERT_GE(TimeUntil([&] {
                      if (page == 1 && panel->holderGroup->get_alpha() > 0.0f)
                          if (const Ref<ScriptingObject> content = panel->holderCard->get_content())
                          {
                              const std::string name = ReravUveruv::As<Reward>(content.Get())->name.ToUTF8();
                              if (holderOnPageTwo.empty() || holderOnPageTwo.back() != name)
                                  holderOnPageTwo.push_back(name);
                          }
                      return ButtonsShown() || NextShown();
                  }),
                  0.0);
        int active = 0;
        for (const Ref<ItemDisplay>& slot : slots)
            active += slot->get_gameObject()->get_activeSelf() ? 1 : 0;
        EXPECT_EQ(active, page < 2 ? 10 : 5) << "page " << page;
        if (NextShown())
        {
            nextShownAt.push_back(page);
            EXPECT_FALSE(FastForwardActive()) << "the next-page button hides fast-forward";
            panel->OnNextPage();
            ++page;
            RunFrames(1);
        }
    }
    EXPECT_EQ(nextShownAt, (std::vector<int>{0, 1}));
    EXPECT_EQ(page, 2);
    std::vector<std::string> expected;
    for (int i = 10; i < 20; ++i)
        expected.push_back("reward " + std::to_string(i));
    EXPECT_EQ(holderOnPageTwo, expected) << "the holder card flies with rewards 10 to 19 on page two";
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(slots[size_t(i)]->get_content().Get(), (*panel->rewards)[20 + i]->reward.Get());
}

TEST_F(PurchaseResultsTest, OneRewardHidesFastForwardAndTheButtonsFollowTheSingleCard)
{
    Open(Plain(1));
    RunFrames(1);
    EXPECT_FALSE(FastForwardActive());
    const double revealed = TimeUntil([&] { return Revealed(0); });
    ASSERT_GE(revealed, 0.0);
    EXPECT_FALSE(ButtonsShown());
    const double buttons = TimeUntil([&] { return ButtonsShown(); });
    EXPECT_NEAR(buttons, PurchaseResultsPanel::kCardGap, 0.05) << "the buttons come after the card's gap";
    EXPECT_FALSE(NextShown());
    EXPECT_FALSE(FastForwardActive());

    // Several rewards show fast-forward during the reveal.
    panel->Close();
    Open(Plain(3));
    RunFrames(1);
    EXPECT_TRUE(FastForwardActive());
}

TEST_F(PurchaseResultsTest, TheRevealWaitsFollowTheEntryRepeatAndSpecialDelays)
{
    // A card lands 0.01 + 0.18 s after its flight starts.
    constexpr double kFlight = 0.19;
    // Construction: 0.3; entry: 1.3.
    EXPECT_FLOAT_EQ(ScriptRuntime::New<PurchaseResultsPanel>()->revealDelay, 0.3f);
    Open(ListOf({MakeReward(Reward::Type::Equipment, 0), MakeReward(Reward::Type::Crew, 1, 4), MakeReward(Reward::Type::Ship, 2, 3),
                 MakeReward(Reward::Type::Equipment, 3)}));
    EXPECT_FLOAT_EQ(panel->revealDelay, 1.3f);
    const double first = TimeUntil([&] { return Revealed(0); });
    EXPECT_NEAR(first, 1.3 + kFlight, 0.06);
    // The crew card gets the special reveal and its 2.2 s wait; so does type 7.
    const double crew = TimeUntil([&] { return Revealed(1); });
    EXPECT_NEAR(crew, PurchaseResultsPanel::kCardGap + kFlight + 2.2, 0.08);
    EXPECT_EQ(special->reward.Get(), (*panel->rewards)[1]->reward.Get());
    const double ship = TimeUntil([&] { return Revealed(2); });
    EXPECT_NEAR(ship, PurchaseResultsPanel::kCardGap + kFlight + 2.2, 0.08);
    EXPECT_EQ(special->reward.Get(), (*panel->rewards)[2]->reward.Get());
    const double plain = TimeUntil([&] { return Revealed(3); });
    EXPECT_NEAR(plain, PurchaseResultsPanel::kCardGap + kFlight, 0.06);
}

TEST_F(PurchaseResultsTest, AnEmptyListShowsTheButtonsAtOnceAndANullListShowsNothing)
{
    Open(ListOf({}));
    RunFrames(2);
    EXPECT_TRUE(ButtonsShown());
    panel->Close();
    panel->rewards = nullptr;
    UIMgr::get_Instance()->GotoPanel<PurchaseResultsPanel>();
    RunFrames(30);
    EXPECT_FALSE(ButtonsShown());
}

// [SECTION] Pack choices

class PackChoiceTest : public PurchaseResultsTest
{
protected:
    Ref<OpenPack> AddPack(int id, int choices)
    {
        const Ref<OpenPack> pack = ScriptRuntime::New<OpenPack>();
        pack->id = id;
        pack->key = String("key" + std::to_string(id));
        pack->choices = ScriptRuntime::New<Reward::List>();
        for (int i = 0; i < choices; ++i)
            pack->choices->Add(MakeReward(Reward::Type::Crew, 50 + i, 4));
        if (!account->character->openPacks)
            account->character->openPacks = ScriptRuntime::New<ScriptRuntime::List<Ref<OpenPack>>>();
        account->character->openPacks->Add(pack);
        return pack;
    }
};

TEST_F(PackChoiceTest, APackChoiceStopsTheRevealUntilPickedThenFillsTheSlotAndChoosesOnce)
{
    server.Route("POST", Protocol::Packs::kChoosePath, {Reply(200, GameServerDouble::PlainReply(""))});
    const Ref<OpenPack> pack = AddPack(9, 4); // more than three: cut to the widgets
    RewardList list = ListOf({MakeReward(Reward::Type::Equipment, 0)});
    list->Add(OpenPack::MakeRewardWrapper(pack));
    list->Add(ListOf({MakeReward(Reward::Type::Equipment, 2)})->operator[](0));
    Open(list);
    ASSERT_GE(TimeUntil([&] { return panel->choicePending; }), 0.0);
    EXPECT_EQ(panel->currentOpenPack.Get(), pack.Get());
    EXPECT_FALSE(FastForwardActive()) << "the choice hides fast-forward";
    RunFrames(240, kFrame);
    EXPECT_TRUE(panel->choicePending) << "the reveal waits for the pick";
    EXPECT_FALSE(Revealed(1));
    EXPECT_FALSE(Revealed(2));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(panel->crewChoices[size_t(i)]->choice.Get(), (*pack->choices)[i].Get());

    panel->OnSelected(2);
    panel->OnSelected(1); // a second pick is ignored
    EXPECT_FALSE(panel->choicePending);
    ASSERT_GE(TimeUntil([&] { return Revealed(1); }), 0.0);
    EXPECT_EQ(slots[1]->get_content().Get(), (*pack->choices)[2].Get()) << "the chosen crew fills the slot";
    ASSERT_GE(TimeUntil([&] { return Revealed(2); }), 0.0);
    ASSERT_TRUE(WaitUntil([&] { return !CallsTo(Protocol::Packs::kChoosePath).empty(); }));
    RunFrames(10);
    const std::vector<GameServerDouble::Call> chosen = CallsTo(Protocol::Packs::kChoosePath);
    ASSERT_EQ(chosen.size(), 1u);
    std::vector<std::pair<std::string, std::string>> own;
    for (const auto& pair : chosen[0].form)
        if (pair.first == Protocol::Packs::kIdParameter || pair.first == Protocol::Packs::kIndexParameter)
            own.push_back(pair);
    EXPECT_EQ(own, (std::vector<std::pair<std::string, std::string>>{{"id", "9"}, {"index", "2"}}));
}

// A choice takes presses only while it is offered: not while it is filled and hidden, from its
// showing on, and no more once one is picked.
TEST_F(PackChoiceTest, TheChoicesTakePressesOnlyWhileOffered)
{
    server.Route("POST", Protocol::Packs::kChoosePath, {Reply(200, GameServerDouble::PlainReply(""))});
    const Ref<OpenPack> pack = AddPack(5, 3);
    RewardList list = ListOf({MakeReward(Reward::Type::Equipment, 0)});
    list->Add(OpenPack::MakeRewardWrapper(pack));
    const auto pressable = [&](int i) { return panel->crewChoices[size_t(i)]->canvasGroup->get_interactable(); };
    Open(list);
    ASSERT_GE(TimeUntil([&] { return panel->choicePending; }), 0.0);
    EXPECT_FALSE(pressable(0) || pressable(1) || pressable(2)) << "filled and hidden";
    ASSERT_GE(TimeUntil([&] { return pressable(0) && pressable(1) && pressable(2); }), 0.0) << "shown";
    panel->OnSelected(0);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(pressable(i)) << "after the pick: " << i;
    ASSERT_TRUE(WaitUntil([&] { return !CallsTo(Protocol::Packs::kChoosePath).empty(); }));
}

// The panels scene's own panel, as its builder makes it and a written scene carries it: the reveal
// runs to the pack's choice, the options show their crew under the names the store pages find, and
// a pick leads to continue.
TEST_F(PackChoiceTest, TheBuiltPanelRevealsAPackChoiceAndContinuesAfterThePick)
{
    server.Route("POST", Protocol::Packs::kChoosePath, {Reply(200, GameServerDouble::PlainReply(""))});
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(panel->get_gameObject().Get()));
    const Screens::BuiltScreen built = Screens::BuildPurchaseResultsPanel(Screens::ScreenStyle());
    panel = built.root->GetComponent<PurchaseResultsPanel>();
    // A written scene carries the widgets in their script list only.
    panel->crewChoices = {};
    RunFrames(1);
    const Ref<OpenPack> pack = AddPack(6, 3);
    RewardList list = ListOf({MakeReward(Reward::Type::Equipment, 0), MakeReward(Reward::Type::Equipment, 1)});
    list->Add(OpenPack::MakeRewardWrapper(pack));
    Open(list);
    ASSERT_TRUE(panel->fastForwardButton->get_gameObject()->get_activeSelf()) << "fast-forward over three rewards";
    ASSERT_GE(TimeUntil([&] { return panel->choicePending; }), 0.0);
    const Ref<CanvasGroup> ends = panel->continueButton->GetComponent<CanvasGroup>();
    ASSERT_TRUE(ends);
    EXPECT_FALSE(ends->get_interactable()) << "continue is not usable during the reveal";
    const auto pressable = [&](int i) { return panel->crewChoices[size_t(i)]->canvasGroup->get_interactable(); };
    ASSERT_GE(TimeUntil([&] { return pressable(0) && pressable(1) && pressable(2); }), 0.0);
    for (int i = 0; i < 3; ++i)
    {
        const Ref<ReravUveruv::GameObject> option = built.named.at("CrewOption." + std::to_string(i));
        EXPECT_EQ(option->get_name().ToUTF8(), "CrewOption." + std::to_string(i));
        EXPECT_EQ(built.named.at("CrewOption." + std::to_string(i) + ".CrewName")->get_name().ToUTF8(), "CrewName");
        EXPECT_EQ(panel->crewChoices[size_t(i)]->nameText->get_text().ToUTF8(), (*pack->choices)[i]->name.ToUTF8());
        EXPECT_EQ(panel->crewChoices[size_t(i)]->selectButton->get_gameObject()->get_name().ToUTF8(), "SelectButton");
    }
    panel->crewChoices[1]->selectButton->get_onClick()->Invoke();
    EXPECT_FALSE(panel->choicePending);
    ASSERT_GE(TimeUntil([&] { return Shown(panel->purchaseButtonsGroup); }), 0.0) << "continue offered after the reveal";
    EXPECT_EQ(CallsTo(Protocol::Packs::kChoosePath).size(), 1u);
    bool continued = false;
    panel->closeAction = [&] { continued = true; };
    RunFrames(2);
    Click(panel->continueButton->get_gameObject());
    RunFrames(1);
    EXPECT_TRUE(continued) << "a click on continue continues";
}

TEST_F(PackChoiceTest, PressingAChoiceShowsItsTraitsAtTheChoiceAndReleaseHidesThem)
{
    const Ref<OpenPack> pack = AddPack(4, 3);
    const Ref<Reward> second = (*pack->choices)[1];
    second->traits = ScriptRuntime::New<ScriptRuntime::List<String>>();
    second->traits->Add(String("pilot"));
    second->traits->Add(String("human"));
    RewardList list = ScriptRuntime::New<ScriptRuntime::List<Ref<RewardWrapper>>>();
    list->Add(OpenPack::MakeRewardWrapper(pack));
    Open(list);
    ASSERT_GE(TimeUntil([&] { return panel->choicePending; }), 0.0);
    const Ref<CanvasGroup> tip = panel->toolTip->canvasGroup;
    EXPECT_FLOAT_EQ(tip->get_alpha(), 0.0f);
    second->action = ScriptRuntime::New<UnitAction>();
    second->action->name = String("Evasive");
    second->action->ability = ScriptRuntime::New<Ability>();
    const Ref<ShipBattleActionDisplay> action = MakeRect("action", tip->get_gameObject())->AddComponent<ShipBattleActionDisplay>();
    const Ref<ShipBattleAbilityItem> ability = MakeRect("ability", tip->get_gameObject())->AddComponent<ShipBattleAbilityItem>();
    panel->toolTip->actionDisplay = action;
    panel->toolTip->abilityItem = ability;
    panel->crewChoices[1]->pressTrigger->OnMouseDown();
    EXPECT_EQ(action->Action.Get(), second->action.Get()) << "the choice's ship-battle action";
    EXPECT_EQ(ability->action.Get(), second->action.Get()) << "and its ability";
    EXPECT_TRUE(ability->get_gameObject()->get_activeSelf());
    EXPECT_EQ(panel->toolTip->traitsText->get_text().ToUTF8(), "pilot, human");
    EXPECT_EQ(tip->get_transform()->get_position(), ReravUveruv::Vector3(40.0f, 35.0f, 0.0f));
    RunFrames(4, kFrame);
    EXPECT_FLOAT_EQ(tip->get_alpha(), 0.0f) << "the fade waits 0.1 s";
    RunFrames(20, kFrame);
    EXPECT_FLOAT_EQ(tip->get_alpha(), 1.0f);
    panel->crewChoices[1]->pressTrigger->OnMouseUp();
    EXPECT_FLOAT_EQ(tip->get_alpha(), 0.0f);
    panel->OnSelected(1);
}

TEST_F(PackChoiceTest, EachChoiceShowsItsFirstSkillsAndTheTooltipTheSameWithTheRevealSounds)
{
    panel->cardRevealSound = audio->Clip("card", 60.0f);
    panel->choiceOpenSound = audio->Clip("open", 60.0f);
    panel->choiceRevealSounds = ScriptRuntime::New<ScriptRuntime::List<Ref<ReravUveruv::AudioClip>>>();
    panel->choiceRevealSounds->Add(audio->Clip("reveal", 60.0f));
    panel->choiceRevealSounds->Add(audio->Clip("unused", 60.0f));
    std::vector<Ref<SkillDisplay>> tipDisplays;
    panel->toolTip->skillDisplays = ScriptRuntime::New<ScriptRuntime::List<Ref<SkillDisplay>>>();
    for (int j = 0; j < 4; ++j) // one more than a choice keeps
    {
        tipDisplays.push_back(MakeRect("tipSkill", panel->toolTip->canvasGroup->get_gameObject())->AddComponent<SkillDisplay>());
        panel->toolTip->skillDisplays->Add(tipDisplays.back());
    }
    for (const Ref<CrewChoice>& choice : panel->crewChoices)
    {
        choice->skillWidgets = ScriptRuntime::NewArray<Ref<SkillDisplay>>(CrewChoice::kSkillCount);
        for (size_t j = 0; j < size_t(CrewChoice::kSkillCount); ++j)
            (*choice->skillWidgets)[j] = MakeRect("skill", choice->canvasGroup->get_gameObject())->AddComponent<SkillDisplay>();
    }
    const Ref<OpenPack> pack = AddPack(5, 2);
    const auto skills = [](std::initializer_list<std::tuple<const char*, int32_t, int32_t, int32_t>> values) {
        auto map = ScriptRuntime::Dictionary<String, Ref<SkillValue>>::New();
        for (const auto& [name, core, min, max] : values)
        {
            const Ref<SkillValue> value = ScriptRuntime::New<SkillValue>();
            value->core = core;
            value->min = min;
            value->max = max;
            map->Add(String(name), value);
        }
        return map;
    };
    (*pack->choices)[0]->skills = skills({{"Research", 300, 10, 20}, {"Healing", 200, 5, 9}});
    (*pack->choices)[1]->skills =
        skills({{"Leadership", 1, 2, 3}, {"Defense", 4, 5, 6}, {"Engineering", 7, 8, 9}, {"Negotiation", 10, 11, 12}});
    RewardList list = ListOf({MakeReward(Reward::Type::Equipment, 0)});
    list->Add(OpenPack::MakeRewardWrapper(pack));
    Open(list);
    const Ref<ReravUveruv::AudioSource> ui = UISoundMgr::get_instance()->uiSource;
    ASSERT_GE(TimeUntil([&] { return panel->choicePending; }), 0.0);
    EXPECT_EQ(audio->Playing(ui), (std::vector<std::string>{"card", "card", "open"})) << "a sound per card, then the choice's";
    RunFrames(60, kFrame);
    EXPECT_EQ(audio->Playing(ui), (std::vector<std::string>{"card", "card", "open", "reveal"})) << "the first reveal sound as the choices come in";

    const auto shown = [](const Ref<SkillDisplay>& display) {
        return display->get_gameObject()->get_activeSelf() ? std::to_string(int(display->skill)) + ":" + std::to_string(display->get_Value()) + "/" +
                                                                 std::to_string(display->get_MinProficiency()) + "-" + std::to_string(display->get_MaxProficiency())
                                                           : std::string("hidden");
    };
    const auto row = [&](const Ref<CrewChoice>& choice) {
        std::vector<std::string> out;
        for (size_t j = 0; j < choice->skillWidgets->GetLength(); ++j)
            out.push_back(shown((*choice->skillWidgets)[j]));
        return out;
    };
    const std::string research = std::to_string(int(Skill::Research)), healing = std::to_string(int(Skill::Healing));
    const std::string leadership = std::to_string(int(Skill::Leadership)), defense = std::to_string(int(Skill::Defense)),
                      engineering = std::to_string(int(Skill::Engineering));
    EXPECT_EQ(row(panel->crewChoices[0]), (std::vector<std::string>{research + ":300/10-20", healing + ":200/5-9", "hidden"}));
    EXPECT_EQ(row(panel->crewChoices[1]), (std::vector<std::string>{leadership + ":1/2-3", defense + ":4/5-6", engineering + ":7/8-9"}))
        << "three widgets: the fourth skill is cut";

    panel->crewChoices[1]->pressTrigger->OnMouseDown();
    std::vector<std::string> tip;
    for (const Ref<SkillDisplay>& display : tipDisplays)
        tip.push_back(shown(display));
    EXPECT_EQ(tip, (std::vector<std::string>{leadership + ":1/2-3", defense + ":4/5-6", engineering + ":7/8-9", "hidden"}));
    panel->crewChoices[1]->pressTrigger->OnMouseUp();
    panel->OnSelected(0);
}

TEST_F(PackChoiceTest, LeavingClearsBothImagesOfEveryChoice)
{
    for (const Ref<CrewChoice>& choice : panel->crewChoices)
    {
        choice->portrait = MakeRect("portrait", choice->canvasGroup->get_gameObject())->AddComponent<WebSprite>();
        choice->secondImage = MakeRect("second", choice->canvasGroup->get_gameObject())->AddComponent<WebSprite>();
    }
    const Ref<OpenPack> pack = AddPack(6, 3);
    for (int i = 0; i < 3; ++i)
    {
        (*pack->choices)[i]->portrait = ScriptRuntime::New<ImageRef>();
        (*pack->choices)[i]->portrait->path = String("crew/portrait_" + std::to_string(i));
    }
    panel->crewChoices[2]->secondImage->set_ImageRef((*pack->choices)[2]->portrait);
    RewardList list = ScriptRuntime::New<ScriptRuntime::List<Ref<RewardWrapper>>>();
    list->Add(OpenPack::MakeRewardWrapper(pack));
    Open(list);
    ASSERT_GE(TimeUntil([&] { return panel->choicePending; }), 0.0);
    EXPECT_EQ(panel->crewChoices[1]->portrait->get_ImageRef().Get(), (*pack->choices)[1]->portrait.Get());
    panel->Close(); // mid-choice
    for (const Ref<CrewChoice>& choice : panel->crewChoices)
    {
        EXPECT_FALSE(choice->portrait->get_ImageRef());
        EXPECT_FALSE(choice->secondImage->get_ImageRef());
    }
}

TEST_F(PackChoiceTest, AnUnknownPackShowsNoChoiceAndTheRevealGoesOn)
{
    const Ref<OpenPack> gone = ScriptRuntime::New<OpenPack>();
    gone->id = 77; // not among the captain's open packs
    RewardList list = ListOf({gone->MakeRewardWrapper(), MakeReward(Reward::Type::Equipment, 1)});
    Open(list);
    RunToButtons();
    EXPECT_FALSE(panel->choicePending);
    EXPECT_TRUE(CallsTo(Protocol::Packs::kChoosePath).empty());
}

TEST_F(PackChoiceTest, ARefusedChoiceShowsTheStandardError)
{
    server.Route("POST", Protocol::Packs::kChoosePath, {Reply(500, "{}")});
    const Ref<OpenPack> pack = AddPack(3, 3);
    RewardList list = ScriptRuntime::New<ScriptRuntime::List<Ref<RewardWrapper>>>();
    list->Add(OpenPack::MakeRewardWrapper(pack));
    Open(list);
    ASSERT_GE(TimeUntil([&] { return panel->choicePending; }), 0.0);
    panel->OnSelected(0);
    ASSERT_TRUE(WaitUntil([&] { return error->get_Entered(); })) << "a refused choice is not revealed as a success in silence";
}

// The pack choice with the bundle manager over the content-server double, which serves one crew
// member's voice bundle for the pick.
class PackChoiceVoiceTest : public PackChoiceTest
{
protected:
    static constexpr char kVoicePrefix[] = "vo_ensign_";

    void SetUp() override
    {
        ASSERT_TRUE(s_BundleClasses);
        PackChoiceTest::SetUp();
        const std::string bundle = std::string(kVoicePrefix) + Texts::kChosenVoiceSuffix;
        ContentBundle voice{bundle, {}, {}};
        voice.objectAssets = [this, bundle](SerializedFileWriter&) {
            return std::vector<std::pair<std::string, ::Object*>>{{ContentAssetKey(bundle, "line", ".asset"), audio->NativeClip("line", 3.0f)}};
        };
        voice.objectIdentity = "line";
        ASSERT_TRUE(content.Start("results-voice", {voice}));
        ASSERT_TRUE(WaitUntil([] { return AssetBundleManager::get_instance()->get_isReady(); }));
        server.Route("POST", Protocol::Packs::kChoosePath, {Reply(200, GameServerDouble::PlainReply("")), Reply(200, GameServerDouble::PlainReply(""))});
    }
    void TearDown() override
    {
        content.Stop(*loop);
        PackChoiceTest::TearDown();
        content.Finish();
    }
    // A pack whose first choice is the captain's crew member with the voice prefix, and whose second
    // names a crew id the captain does not own.
    Ref<OpenPack> VoicedPack(int id)
    {
        const Ref<OpenPack> pack = AddPack(id, 2);
        const Ref<OwnedCrew> owned = ScriptRuntime::New<OwnedCrew>();
        owned->id = 700 + id;
        owned->voicePrefix = String(kVoicePrefix);
        account->character->crew->Add(owned);
        for (int i = 0; i < 2; ++i)
        {
            (*pack->choices)[i]->instance = ScriptRuntime::New<RewardInstance>();
            (*pack->choices)[i]->instance->id = i == 0 ? owned->id : 900 + id;
        }
        return pack;
    }
    std::vector<std::string> Voice() const { return audio->Playing(UISoundMgr::get_instance()->voiceSource); }

    ServedContent content;
};

TEST_F(PackChoiceVoiceTest, PickingAnOwnedCrewMemberPlaysItsVoiceLineAndAnUnownedOneNothing)
{
    const Ref<OpenPack> first = VoicedPack(1), second = VoicedPack(2);
    RewardList list = ScriptRuntime::New<ScriptRuntime::List<Ref<RewardWrapper>>>();
    list->Add(OpenPack::MakeRewardWrapper(first));
    list->Add(OpenPack::MakeRewardWrapper(second));
    Open(list);
    const std::string bundle = std::string(kVoicePrefix) + Texts::kChosenVoiceSuffix;

    ASSERT_GE(TimeUntil([&] { return panel->choicePending; }), 0.0);
    ASSERT_EQ(panel->currentOpenPack.Get(), first.Get());
    panel->OnSelected(1);
    ASSERT_GE(TimeUntil([&] { return panel->choicePending && panel->currentOpenPack.Get() == second.Get(); }), 0.0);
    EXPECT_EQ(content.server->Requests(bundle), 0) << "a crew member the captain does not own has no voice line";
    EXPECT_TRUE(Voice().empty());

    panel->OnSelected(0);
    ASSERT_TRUE(WaitUntil([&] { return Voice() == std::vector<std::string>{"line"}; })) << "the owned pick speaks on the voice channel";
    EXPECT_EQ(content.server->Requests(bundle), 1);
    EXPECT_TRUE(audio->Playing(UISoundMgr::get_instance()->musicSource).empty());
}

// [SECTION] Buy again

TEST_F(PurchaseResultsTest, BuyAgainShowsOnlyWithACostAndMoreThanOneBuyLeftAndNeverWhenSwitchedOff)
{
    struct Case
    {
        bool cost;
        int32_t remaining;
        bool enabled;
        bool shown;
    };
    const Case cases[] = {{true, 2, true, true}, {true, 1, true, false}, {false, 5, true, false}, {true, 5, false, false}};
    for (const Case& c : cases)
    {
        panel->repurchaseCost = c.cost ? Cost::Make(10, Currency::Credits) : nullptr;
        panel->remainingBuys = c.remaining;
        panel->purchaseButtonsEnabled = c.enabled;
        panel->purchaseKind = String(Texts::kItemBundleKind);
        Open(Plain(1));
        RunToButtons();
        EXPECT_EQ(BuyAgainShown(), c.shown) << c.cost << " " << c.remaining << " " << c.enabled;
        panel->Close();
        EXPECT_TRUE(panel->purchaseButtonsEnabled) << "the switch is back on after exit";
    }
}

TEST_F(PurchaseResultsTest, EachRepeatLowersRemainingBuysUntilTheButtonGoes)
{
    server.Route("POST", Request::kItemBundlePurchasePath, {Reply(200, LootReply(2)), Reply(200, LootReply(3))});
    panel->repurchaseCost = Cost::Make(10, Currency::Credits);
    panel->remainingBuys = 3;
    panel->purchaseKind = String(Texts::kItemBundleKind);
    panel->purchaseId = String("bundle_1");
    panel->productSymbol = String("layout_1");
    Open(Plain(1));
    RunToButtons();
    ASSERT_TRUE(BuyAgainShown());
    panel->PurchaseItemAgain();
    EXPECT_TRUE(panel->purchaseInProgress);
    panel->PurchaseItemAgain(); // ignored while one is in progress
    ASSERT_TRUE(WaitUntil([&] { return !panel->purchaseInProgress; }));
    EXPECT_EQ(panel->remainingBuys, 2);
    EXPECT_FLOAT_EQ(panel->revealDelay, 0.5f);
    ASSERT_EQ(panel->rewards->Count(), 2);
    RunToButtons();
    EXPECT_TRUE(BuyAgainShown());
    panel->PurchaseItemAgain();
    ASSERT_TRUE(WaitUntil([&] { return !panel->purchaseInProgress; }));
    EXPECT_EQ(panel->remainingBuys, 1);
    RunToButtons();
    EXPECT_FALSE(BuyAgainShown()) << "the last allowed repeat removes the button";
    const std::vector<GameServerDouble::Call> sent = CallsTo(Request::kItemBundlePurchasePath);
    ASSERT_EQ(sent.size(), 2u);
}

TEST_F(PurchaseResultsTest, AFailedRepeatKeepsTheResultsAndExplainsIt)
{
    SetLanguageText(Texts::kFailedMessageKey, "failed");
    server.Route("POST", Request::kDirectOfferPurchasePath,
                 {Reply(400, "{\"code\":" + std::to_string(Texts::kNotEnoughCurrencyCode) + "}"), Reply(400, "{\"code\":1}")});
    panel->repurchaseCost = Cost::Make(10, Currency::Veltrium);
    panel->remainingBuys = 5;
    panel->purchaseKind = String(Texts::kDirectOfferKind);
    const RewardList shown = Plain(2);
    Open(shown);
    RunToButtons();
    for (bool notEnough : {true, false})
    {
        panel->PurchaseItemAgain();
        ASSERT_TRUE(WaitUntil([&] { return !panel->purchaseInProgress; }));
        EXPECT_EQ(panel->rewards.Get(), shown.Get()) << "the shown results stay";
        EXPECT_EQ(panel->remainingBuys, 5);
        ASSERT_TRUE(confirmation->get_Entered());
        ASSERT_TRUE(confirmation->shown);
        if (notEnough)
        {
            const Ref<CurrencyStorePanel> store = MakePanel<CurrencyStorePanel>("CurrencyStore");
            RunFrames(1);
            const bool realMoney = Account::RmtEnabled();
            confirmation->Confirm();
            EXPECT_EQ(store->get_Entered(), realMoney) << "the currency store for the real-money route";
            ReravUveruv::Object::DestroyImmediate(store->get_gameObject());
            RunFrames(1);
            // Back to the results, as the store leaves them.
            Open(shown);
            RunToButtons();
        }
        else
        {
            EXPECT_EQ(confirmation->shown->title.ToUTF8(), Texts::kFailedTitle);
            confirmation->Confirm();
        }
        RunFrames(2);
    }
}

// [SECTION] Continue and exit

TEST_F(PurchaseResultsTest, ContinueRunsTheOpenersActionOnceOrReturnsToTheStore)
{
    int runs = 0;
    panel->closeAction = [&] { ++runs; };
    Open(Plain(1));
    RunToButtons();
    panel->OnContinue();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(panel->get_Entered());
    EXPECT_FALSE(panel->closeAction);

    Open(Plain(1));
    RunToButtons();
    panel->OnContinue();
    EXPECT_FALSE(panel->get_Entered());
    EXPECT_TRUE(store->get_Entered());
    EXPECT_EQ(store->layoutName.ToUTF8(), Texts::kStoreFrontName);
    EXPECT_EQ(runs, 1);
}

TEST_F(PurchaseResultsTest, TheTopBarIsClosedDuringTheRevealAndOpensWholeWithTheEndButtons)
{
    const Ref<GameObject> host = MakeRect("topBar", panel->get_gameObject());
    const Ref<TopHudBar> bar = host->AddComponent<TopHudBar>();
    bar->mainGroup = Group("bar.main", host);
    bar->secondaryGroup = Group("bar.secondary", host);
    bar->creditsText = MakeRect("bar.credits", host)->AddComponent<Text::LumitextUI>();
    panel->topHudBar = bar;
    const auto visible = [](const Ref<CanvasGroup>& group) { return group->get_alpha() == 1.0f && group->get_blocksRaycasts(); };

    Open(Plain(2));
    RunFrames(1);
    EXPECT_FALSE(visible(bar->mainGroup)) << "the reveal runs without the bar";
    EXPECT_FALSE(visible(bar->secondaryGroup));
    RunToButtons();
    EXPECT_TRUE(visible(bar->mainGroup));
    EXPECT_TRUE(visible(bar->secondaryGroup)) << "the end buttons show the bar's secondary part too";
    EXPECT_EQ(bar->creditsText->get_text().ToUTF8(), "1000000");
    account->credits = 250;
    Account::OnMoneyChange()();
    EXPECT_EQ(bar->creditsText->get_text().ToUTF8(), "250") << "the open bar follows the money";

    panel->Close();
    EXPECT_FALSE(visible(bar->mainGroup));
    EXPECT_FALSE(visible(bar->secondaryGroup));
    account->credits = 10;
    Account::OnMoneyChange()();
    EXPECT_EQ(bar->creditsText->get_text().ToUTF8(), "250") << "the exit lets the bar go";
}

// The tutorial's bundle purchase opens the screen: no buy-again, continue back to the tutorial.
TEST_F(PurchaseResultsTest, TheTutorialsBundleRevealsWithoutBuyAgainAndContinuesBackToTheTutorial)
{
    server.Route("POST", Request::kItemBundlePurchasePath, {Reply(200, LootReply(1)), Reply(200, LootReply(2)), Reply(500, "{}")});
    const Ref<TutorialManager> queue = TutorialManager::get_instance();
    queue->StartProcessingCommands();
    const auto run = [&](const char* json) {
        const Ref<TutorialCommand> command = TutorialCommands::Process(Json::Read(json));
        queue->QueueCommand(command);
        return command;
    };
    const auto done = [&](const Ref<TutorialCommand>& command) { return queue->get_Current() != command && !queue->HasCommand(command); };

    const Ref<TutorialCommand> quiet = run(R"({"type":"PurchaseBundleCommand","bundle":"npe_bundle"})");
    ASSERT_TRUE(WaitUntil([&] { return done(quiet); })) << "completes on the answer";
    EXPECT_FALSE(panel->get_Entered()) << "no results without showResults";
    const std::vector<GameServerDouble::Call> bought = CallsTo(Request::kItemBundlePurchasePath);
    ASSERT_EQ(bought.size(), 1u);
    bool named = false;
    for (const auto& [key, value] : bought[0].form)
        named |= value == "npe_bundle";
    EXPECT_TRUE(named) << "the bundle is bought";
    RunFrames(3);

    panel->repurchaseCost = Cost::Make(10, Currency::Credits);
    panel->remainingBuys = 5;
    const Ref<TutorialCommand> shown = run(R"({"type":"PurchaseBundleCommand","bundle":"npe_bundle","showResults":true})");
    ASSERT_TRUE(WaitUntil([&] { return panel->get_Entered(); }));
    EXPECT_EQ(panel->rewards->Count(), 2);
    RunToButtons();
    EXPECT_FALSE(BuyAgainShown()) << "never for the tutorial's bundle";
    EXPECT_FALSE(done(shown)) << "waits for the player";
    panel->OnContinue();
    EXPECT_TRUE(done(shown));
    EXPECT_FALSE(panel->get_Entered());
    EXPECT_FALSE(store->get_Entered()) << "back to the tutorial, not the store";
    RunFrames(3);

    const Ref<TutorialCommand> refused = run(R"({"type":"PurchaseBundleCommand","bundle":"npe_bundle","showResults":true})");
    ASSERT_TRUE(WaitUntil([&] { return done(refused); })) << "a failure completes too";
    EXPECT_FALSE(error->get_Entered()) << "without an error panel";
}

// The tutorial's commands over the server complete on its answer; a failure holds them, with the
// error panel where the command asks for it.
TEST_F(PurchaseResultsTest, TheTutorialsServerCommandsCompleteOnTheAnswerAndAFailureHoldsThem)
{
    const char* resetPath = Protocol::Tutorial::kResetStorefrontsPath;
    const char* crewPath = Protocol::CrewRequest::kRemoveTutorialCrewPath;
    const char* skipPath = Protocol::Captain::kSkipNewPlayerContentPath;
    const char* offersPath = Request::kRefreshFeaturedOffersPath;
    const char* travelPath = Protocol::MissionRequest::kNavigatePath;
    const std::string ok = GameServerDouble::PlainReply("");
    server.Route("GET", resetPath, {Reply(200, ok), Reply(500, "{}")});
    server.Route("POST", crewPath, {Reply(200, ok), Reply(500, "{}")});
    server.Route("POST", skipPath, {Reply(200, ok), Reply(500, "{}")});
    server.Route("GET", travelPath, {Reply(200, ok), Reply(500, "{}")});
    server.Route("GET", offersPath, {Reply(200, ok), Reply(200, ok), Reply(200, ok), Reply(200, ok)});
    const auto execute = [](const char* json, bool& done) {
        const Ref<TutorialCommand> command = TutorialCommands::Process(Json::Read(json));
        command->Execute(TutorialCommand::Done::From([&done] { done = true; }));
        return command;
    };

    account->npeComplete = false;
    bool quick = false;
    execute(R"({"type":"NPECompleteCommand"})", quick);
    EXPECT_TRUE(quick) << "without skipContent it waits for nothing";
    EXPECT_TRUE(account->npeComplete);
    ASSERT_TRUE(WaitUntil([&] { return CallsTo(offersPath).size() == 1; })) << "the offers are refreshed";
    EXPECT_TRUE(CallsTo(skipPath).empty());

    UIMgr::get_Instance()->GotoPanel<StoreFront>();
    RunFrames(1);
    ASSERT_TRUE(store->get_Entered());
    struct Case
    {
        const char* json;
        const char* path;
        bool errorPanel; // on the failure
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {R"({"type":"ResetStorefrontsCommand"})", resetPath, false, [&] { EXPECT_FALSE(store->get_Entered()) << "the store front closes first"; }},
        {R"({"type":"RemoveAllNPECrewCommand"})", crewPath, true, {}},
        {R"({"type":"NPECompleteCommand","skipContent":true})", skipPath, true, {}},
        {R"({"type":"ForceTravelCommand","place":"outpost"})", travelPath, true,
         [&] {
             const auto query = CallsTo(travelPath)[0].query;
             ASSERT_FALSE(query.empty());
             EXPECT_EQ(query[0], (std::pair<std::string, std::string>{Protocol::MissionRequest::kPlaceParam, "outpost"})) << "to the place";
         }},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.json);
        bool done = false;
        execute(each.json, done);
        EXPECT_FALSE(done) << "waits for the server";
        ASSERT_TRUE(WaitUntil([&] { return done; }));
        EXPECT_EQ(CallsTo(each.path).size(), 1u);
        if (each.check)
            each.check();
        EXPECT_FALSE(error->get_Entered());

        bool failed = false;
        execute(each.json, failed);
        ASSERT_TRUE(WaitUntil([&] { return CallsTo(each.path).size() == 2; }));
        if (each.errorPanel)
            EXPECT_TRUE(WaitUntil([&] { return error->get_Entered(); })) << "the refusal's standard error";
        else
            RunFrames(5);
        EXPECT_FALSE(failed) << "a failure keeps the command waiting";
        EXPECT_EQ(error->get_Entered(), each.errorPanel);
        error->Close();
        RunFrames(1);
    }
}

// The scripted new-player tutorial of the shared fixture runs headless from its first command to
// its completion: a dialogue, a mission accepted, crew seated, the map locked to one star, the
// tutorial's bundle bought with its results (no buy-again), another dialogue, the experience
// completed. Once played by hand, once by the auto-player (which has no rule for the results
// screen: its continue is the test's).
class NewPlayerRunTest : public PurchaseResultsTest
{
protected:
    void RunTheScript(bool automatic);
};

void NewPlayerRunTest::RunTheScript(bool automatic)
{
    const std::string ok = GameServerDouble::PlainReply("");
    server.Route("GET", Protocol::MissionRequest::kAcceptPath, {Reply(200, ok), Reply(200, ok)});
    server.Route("POST", Protocol::BattleStationsRequest::kAddPath, {Reply(200, ok), Reply(200, ok)});
    server.Route("POST", Request::kItemBundlePurchasePath, {Reply(200, LootReply(3)), Reply(200, LootReply(3))});
    server.Route("GET", Request::kRefreshFeaturedOffersPath, {Reply(200, ok), Reply(200, ok)});
    const Ref<Character> captain = account->character;
    captain->missions = ScriptRuntime::New<ScriptRuntime::List<Ref<Mission>>>();
    captain->crew = ScriptRuntime::New<ScriptRuntime::List<Ref<OwnedCrew>>>();
    const Ref<OwnedCrew> rhee = ScriptRuntime::New<OwnedCrew>();
    rhee->id = 21;
    rhee->symbol = String("rhee");
    captain->crew->Add(rhee);
    captain->freestandingQuests = ScriptRuntime::New<ScriptRuntime::List<Ref<Quest>>>();
    const Ref<ShipBattleQuest> battle = ScriptRuntime::New<ShipBattleQuest>();
    battle->id = 31;
    battle->symbol = String("first_battle");
    battle->status = 1;
    captain->freestandingQuests->Add(Ref<Quest>(battle.Get()));
    const Ref<ShipBattleStartPanel> battleStart = MakePanel<ShipBattleStartPanel>("BattleStart");
    const GameTests::SectorMapRig map = GameTests::SectorMapRig::Make();
    // The dialogue's panel: its continue button carries the tutorial's continue id.
    const Ref<TutorialTooltipPanel> dialogue = MakePanel<TutorialTooltipPanel>("Tooltip");
    dialogue->DialogGroup = Group("dialog", dialogue->get_gameObject());
    dialogue->DialogOnlyObject = MakeRect("dialogOnly", dialogue->DialogGroup->get_gameObject());
    dialogue->ContinueButton = MakeButton("Continue", dialogue->DialogOnlyObject);
    dialogue->ContinueButton->get_gameObject()->AddComponent<TutorialID>()->id = String("dialog_continue");
    RunFrames(2);

    const Json::Value script = Json::Read(korvotest::ReadFileBytes(korvotest::SourceDir() + "/tests/Shared/game/fixtures/new-player-tutorial.json"));
    ASSERT_TRUE(script.AsList() && !script.AsList()->empty());
    const Ref<TutorialManager> queue = TutorialManager::get_instance();
    {
        account->npeComplete = false;
        for (const Json::Value& command : *script.AsList())
            queue->QueueCommand(command, String("npe_v17"), String("start"));
        TutorialRunner::EnsureExists(); // as the game's start-up makes it
        TutorialRunner::Enable(automatic);
        queue->StartProcessingCommands();
        int dialogues = 0;
        bool resultsShown = false, buyAgainSeen = false;
        for (double elapsed = 0.0; elapsed < 90.0 && (queue->HasCommands() || !account->npeComplete); elapsed += kFrame)
        {
            RunFrames(1, kFrame);
            if (dialogue->get_Entered() && dialogue->DialogOnlyObject->get_activeSelf() && !automatic)
            {
                ++dialogues;
                dialogue->OnContinue();
            }
            if (panel->get_Entered() && ButtonsShown())
            {
                resultsShown = true;
                buyAgainSeen = buyAgainSeen || BuyAgainShown();
                panel->OnContinue();
            }
            else if (NextShown())
                panel->OnNextPage();
        }
        TutorialRunner::Enable(false);
        EXPECT_FALSE(queue->HasCommands()) << queue->QueueInfo();
        EXPECT_TRUE(account->npeComplete) << "the new-player experience completed";
        if (!automatic)
            EXPECT_EQ(dialogues, 2);
        const std::vector<GameServerDouble::Call> accepted = CallsTo(Protocol::MissionRequest::kAcceptPath);
        ASSERT_EQ(accepted.size(), 1u) << "the mission accepted";
        const std::vector<GameServerDouble::Call> seated = CallsTo(Protocol::BattleStationsRequest::kAddPath);
        ASSERT_EQ(seated.size(), 1u) << "the one owned crew member seated";
        EXPECT_EQ(battleStart->quest.Get(), battle.Get()) << "the battle opened";
        ASSERT_TRUE(map.map->mapLock);
        EXPECT_FALSE(map.map->mapLock->StarLocked(String("sol")));
        EXPECT_TRUE(map.map->mapLock->StarLocked(String("vega"))) << "locked to one star";
        EXPECT_EQ(CallsTo(Request::kItemBundlePurchasePath).size(), 1u) << "the tutorial's bundle bought";
        EXPECT_TRUE(resultsShown);
        EXPECT_FALSE(buyAgainSeen) << "its results have no buy-again";
        battleStart->Close();
        RunFrames(3);
    }
    for (const Ref<GameObject>& object : {map.map->get_gameObject(), map.rig})
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(object.Get()));
}

TEST_F(NewPlayerRunTest, TheScriptedNewPlayerTutorialRunsToItsCompletionByHand) { RunTheScript(false); }

TEST_F(NewPlayerRunTest, TheAutoPlayerPlaysTheScriptedNewPlayerTutorialToItsEnd) { RunTheScript(true); }

// The achievement is asked for and the command goes on, whatever the platform answers.
TEST_F(PurchaseResultsTest, AnAchievementCommandCompletesWithoutThePlatformsAnswer)
{
    CloudSave::Provider::Current().Reset();
    GameTests::LocalGameCenter gameCenter;
    for (const auto& [fail, symbol] : {std::pair{true, "first_fusion"}, std::pair{false, "first_dispute"}})
    {
        if (fail)
            GKHeadless::SetFailure("report:", "The achievement could not be reported.");
        else
            GKHeadless::ClearFailures();
        bool done = false;
        TutorialCommands::Process(Json::Read(std::string(R"({"type":"GrantAchievementCommand","symbol":")") + symbol + "\"}"))
            ->Execute(TutorialCommand::Done::From([&] { done = true; }));
        EXPECT_TRUE(done);
        ASSERT_TRUE(gameCenter.Answer([this] { RunFrames(1); }));
        EXPECT_EQ(GKHeadless::AchievementPercent(symbol), fail ? -1.0 : 100.0) << symbol;
    }
    EXPECT_EQ(CloudSave::Provider::Current().Unlocks().size(), 2u);
    CloudSave::Provider::Current().Reset();
}

TEST_F(PurchaseResultsTest, ThreeStandardPacksFireTheCrewEventOnceOnExitWithTheBestRarity)
{
    std::vector<int32_t> fired;
    account->character->add_StandardPackCrewReceived(ScriptRuntime::Delegate<void(int32_t)>::From([&](int32_t best) { fired.push_back(best); }));
    server.Route("POST", Request::kItemBundlePurchasePath,
                 {Reply(200, GameServerDouble::PlainReply(std::string("\"rewards\":{\"loot\":[{\"type\":1,\"id\":5,\"quantity\":1,\"rarity\":5}]}"))),
                  Reply(200, GameServerDouble::PlainReply(std::string("\"rewards\":{\"loot\":[{\"type\":1,\"id\":6,\"quantity\":1,\"rarity\":2}]}")))});
    panel->repurchaseCost = Cost::Make(10, Currency::Credits);
    panel->remainingBuys = 10;
    panel->purchaseKind = String(Texts::kItemBundleKind);
    Open(ListOf({MakeReward(Reward::Type::Crew, 1, 3)}));
    EXPECT_TRUE(panel->IsStandardPack());
    RunToButtons();
    for (int i = 0; i < 2; ++i)
    {
        panel->PurchaseItemAgain();
        ASSERT_TRUE(WaitUntil([&] { return !panel->purchaseInProgress; }));
        RunToButtons();
    }
    EXPECT_TRUE(fired.empty()) << "nothing fires before the exit";
    panel->Close();
    EXPECT_EQ(fired, (std::vector<int32_t>{5}));
    Open(Plain(1));
    panel->Close();
    EXPECT_EQ(fired.size(), 1u) << "a visit without standard crew fires nothing";
}

TEST_F(PurchaseResultsTest, FastForwardIsStoppedOnEveryHideAndChangeOfStep)
{
    Open(Plain(12));
    RunFrames(2);
    fastForward->Toggle();
    EXPECT_FLOAT_EQ(ReravUveruv::Time::get_timeScale(), FastForwardButton::kFastScale);
    stops = 0;
    ASSERT_GE(TimeUntil([&] { return NextShown(); }), 0.0);
    EXPECT_EQ(stops, 1) << "the next-page step stops it";
    EXPECT_FLOAT_EQ(ReravUveruv::Time::get_timeScale(), 1.0f);
    panel->OnNextPage();
    RunFrames(1);
    fastForward->Toggle();
    ASSERT_GE(TimeUntil([&] { return ButtonsShown(); }), 0.0);
    EXPECT_EQ(stops, 2) << "the purchase buttons stop it";
    fastForward->Toggle();
    panel->set_Shown(false);
    EXPECT_EQ(stops, 3) << "a hide stops it";
    EXPECT_FLOAT_EQ(ReravUveruv::Time::get_timeScale(), 1.0f);
    panel->set_Shown(true);
    fastForward->Toggle();
    const int before = stops;
    panel->Close();
    EXPECT_GT(stops, before) << "the exit stops it";
    EXPECT_FLOAT_EQ(ReravUveruv::Time::get_timeScale(), 1.0f);
}

TEST_F(PurchaseResultsTest, LeavingUnloadsTheAssetsNothingHoldsAndKeepsWhatIsInUse)
{
    const Ref<ReravUveruv::Texture2D> back = ReravUveruv::Texture2D::New(4, 4);
    panel->cardBack = ReravUveruv::Sprite::Create(back, ReravUveruv::Rect(0, 0, 4, 4), ReravUveruv::Vector2(0, 0));
    const int32_t droppedID = ProduceObject<::TextAsset>()->GetInstanceID(); // a loaded card's data, let go
    Open(Plain(1));
    RunToButtons();
    panel->OnContinue();
    // The unload is queued: the loading thread takes its turn before a frame integrates it.
    EXPECT_TRUE(WaitUntil([&] { return !::Object::IDToPointer(droppedID); })) << "leaving unloads what nothing holds";
    EXPECT_TRUE(::Object::IDToPointer(back->GetInstanceID())) << "the panel's own card back stays";
    EXPECT_TRUE(::Object::IDToPointer(UIMaterial()->GetInstanceID())) << "and so does the material every graphic draws with";
}

TEST_F(PurchaseResultsTest, AnExitMidRevealEndsItsSteps)
{
    Open(Plain(5));
    RunFrames(100, kFrame);
    panel->Close();
    EXPECT_FALSE(panel->rewards);
    RunFrames(400, kFrame);
    EXPECT_FALSE(ButtonsShown());
}

// [SECTION] The rarity row

class RarityRowTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        const Ref<GameObject> row = MakeRect("row");
        display = row->AddComponent<RarityDisplay>();
        display->emptyColor = ReravUveruv::Color(0.2f, 0.2f, 0.2f, 1.0f);
        display->filledColor = ReravUveruv::Color(1.0f, 0.8f, 0.0f, 1.0f);
        const Ref<GameObject> pip = MakeRect("pip", row);
        display->templatePip = pip->AddComponent<ReravUveruv::UI::Image>();
    }
    void TearDown() override
    {
        display = nullptr;
        Tween::Tweens::KillAll();
        ObjectApiTests::DestroyAllGameObjects();
        GameUITest::TearDown();
    }
    // Per pip: '#' filled and shown, '.' empty and shown, '-' inactive.
    std::string Row() const
    {
        std::string row;
        for (int32_t i = 0; i < display->pips->Count(); ++i)
        {
            const Ref<ReravUveruv::UI::Image>& pip = (*display->pips)[i];
            row += !pip->get_gameObject()->get_activeSelf() ? '-' : pip->get_color().r > 0.5f ? '#' : '.';
        }
        return row;
    }
    Ref<RarityDisplay> display;
};

TEST_F(RarityRowTest, SetRarityReusesItsPipsAndNeverDestroysThem)
{
    display->SetRarity(5, 5);
    EXPECT_EQ(Row(), "#####");
    std::vector<ReravUveruv::UI::Image*> made;
    for (int32_t i = 0; i < display->pips->Count(); ++i)
        made.push_back((*display->pips)[i].Get());
    EXPECT_EQ(made[0], display->templatePip.Get()) << "the template is the first pip";
    display->SetRarity(2, 5);
    EXPECT_EQ(Row(), "##...");
    display->SetRarity(1, 3);
    EXPECT_EQ(Row(), "#..--");
    for (int32_t i = 0; i < display->pips->Count(); ++i)
        EXPECT_EQ((*display->pips)[i].Get(), made[size_t(i)]) << "pip " << i << " is the same object";
    display->SetRarity(0, 6);
    EXPECT_EQ(Row(), "......");
    EXPECT_EQ((*display->pips)[5]->get_transform()->get_parent().Get(), display->get_transform().Get());
    EXPECT_EQ((*display->pips)[5]->get_transform()->get_localScale(), ReravUveruv::Vector3(1.0f, 1.0f, 1.0f));
}

TEST_F(RarityRowTest, AnimateRarityTweensTheNewPipsColourAndPunchesItsScale)
{
    const std::shared_ptr<Tween::Sequence> sequence = display->AnimateRarity(3, 4);
    ASSERT_TRUE(sequence);
    const Ref<ReravUveruv::UI::Image> pip = (*display->pips)[2];
    EXPECT_LT(pip->get_color().r, 0.5f) << "it starts from the empty colour";
    EXPECT_NEAR(sequence->Duration(), 1.5, 1e-6);
    RunFrames(30, kFrame);
    const float halfway = pip->get_color().r;
    EXPECT_GT(halfway, 0.2f);
    EXPECT_LT(halfway, 1.0f);
    RunFrames(80, kFrame);
    EXPECT_FLOAT_EQ(pip->get_color().r, 1.0f);
    EXPECT_EQ(pip->get_transform()->get_localScale(), ReravUveruv::Vector3(1.0f, 1.0f, 1.0f)) << "the punch ends where it began";
    EXPECT_FALSE(display->AnimateRarity(0, 4)) << "no pip to animate";
}

TEST_F(RarityRowTest, ThePunchSwingsTheScaleForOneSecondWhileTheColourRunsOn)
{
    display->AnimateRarity(1, 1);
    const Ref<ReravUveruv::Transform> pip = (*display->pips)[0]->get_transform();
    float furthest = 0.0f;
    for (int frame = 0; frame < 57; ++frame)
    {
        RunFrames(1, kFrame);
        furthest = std::max(furthest, std::fabs(pip->get_localScale().x - 1.0f));
    }
    EXPECT_GT(furthest, 0.05f) << "the scale swings";
    RunFrames(6, kFrame);
    EXPECT_EQ(pip->get_localScale(), ReravUveruv::Vector3(1.0f, 1.0f, 1.0f)) << "the punch is over after a second";
    EXPECT_LT((*display->pips)[0]->get_color().g, 0.8f) << "the colour still runs";
}
}
}
