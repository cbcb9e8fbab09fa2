#include "game/automation/suites/TimePortalTests.h"

#include "game/automation/driver/AutomationExtensions.h"
#include "game/automation/framework/TestAttributes.h"
#include "game/automation/game/Commands.h"
#include "game/automation/pages/CommonPages.h"
#include "game/automation/pages/ConflictPages.h"
#include "game/automation/pages/CrewPages.h"
#include "game/automation/pages/MissionPages.h"
#include "game/automation/pages/StorePages.h"
#include "game/automation/suites/SuiteSteps.h"

#include <utility>
#include <vector>

namespace Game
{
namespace TimePortalContent
{
const std::array<HonorOffer, 14> kHonorOffers = {{
    {"TimePortal_HonorHall_LegendaryCrew_CanPurchase", "Vekra", "the legendary crew offer", 100000, false, false, 0, Verified::Crew, nullptr, 0},
    {"TimePortal_HonorHall_CaptainCrew_CanPurchase", "Oduna", "the captain crew offer", 3500, false, false, 0, Verified::Crew, nullptr, 0},
    {"TimePortal_HonorHall_LegendaryBehold_CanPurchase", "Legendary Behold", "the legendary behold", 45000, true, false, 0, Verified::ChosenCrew, nullptr, 0},
    {"TimePortal_HonorHall_SuperRareBehold_CanPurchase", "Super Rare Behold", "the super rare behold", 16200, true, false, 0, Verified::ChosenCrew, nullptr, 0},
    {"TimePortal_HonorHall_UncommonCitation_CanPurchase", "Uncommon Citation", "the uncommon citation", 500, false, false, 0, Verified::Items, kCitation, 1},
    {"TimePortal_HonorHall_RareCitation_CanPurchase", "Rare Citation", "the rare citation", 4500, false, true, 0, Verified::Items, kCitation, 1},
    {"TimePortal_HonorHall_SuperRareCitation_CanPurchase", "Super Rare Citation", "the super rare citation", 18000, false, true, 0, Verified::Items, kCitation, 1},
    {"TimePortal_HonorHall_LegendaryCitation_CanPurchase", "Legendary Citation", "the legendary citation", 50000, false, false, 0, Verified::Items, kCitation, 1},
    {"TimePortal_HonorHall_IntermediateReplicatorRation_CanPurchase", "Intermediate Replicator Ration", "the intermediate replicator ration", 350, false, false, 0, Verified::Items, kRation, 5},
    {"TimePortal_HonorHall_AdvancedReplicatorRation_CanPurchase", "Advanced Replicator Ration", "the advanced replicator ration", 750, false, false, 0, Verified::Items, kRation, 5},
    {"TimePortal_HonorHall_DynamicReplicatorRation_CanPurchase", "Dynamic Replicator Ration", "the dynamic replicator ration", 1500, false, false, 0, Verified::Items, kRation, 5},
    {"TimePortal_HonorHall_AdvancedTraining_CanPurchase", "Advanced Training", "the advanced training", 35, false, false, 0, Verified::Items, kTraining, 5},
    {"TimePortal_HonorHall_DynamicTraining_5x_CanPurchase", "Dynamic Training", "the dynamic training of 5", 150, false, false, 150, Verified::Items, kTraining, 5},
    {"TimePortal_HonorHall_DynamicTraining_50x_CanPurchase", "Dynamic Training", "the dynamic training of 50", 1500, false, false, 1500, Verified::Items, kTraining, 50},
}};
}

namespace
{
using Content = std::vector<std::string>;
using Items = std::vector<std::pair<std::string, int32_t>>;
using ScriptRuntime::String;

constexpr int32_t kGrantAmount = 999999;
constexpr int32_t kSkipTutorialBelowLevel = 4;
constexpr int32_t kBalanceCountdown = 15;
constexpr int32_t kStoreWaitLimit = 15;
constexpr int32_t kZelboWaitLimit = 20;
// The crew choices of a pack's results are looked at this many times before the continue wait.
constexpr int32_t kCrewChoiceRounds = 30;

// The results show a crew choice (false while the results panel is not open).
bool CrewChoiceShown()
{
    try
    {
        for (const Pages::GameObjectRef& option : PurchaseResultsPanelTestObject::get_buttons_crewSelect())
            if (Driver::IsActiveVisibleAndInteractable(option))
                return true;
    }
    catch (const ScriptRuntime::ThrownScriptException&)
    {
    }
    return false;
}

// The buy button of a pack, by its index in the lookup; the basic packs are the boosts store's.
Pages::GameObjectRef PackButton(int32_t index, bool crewStore)
{
    switch (index)
    {
        case 0: return crewStore ? StoreFrontTestObject::get_button_buy_crew_premium_single() : ConsumableStoreTestObject::get_button_buy_boosts_premium_single();
        case 1: return crewStore ? StoreFrontTestObject::get_button_buy_crew_premium_ten() : ConsumableStoreTestObject::get_button_buy_boosts_premium_ten();
        case 2: return crewStore ? StoreFrontTestObject::get_button_buy_crew_standard_single() : ConsumableStoreTestObject::get_button_buy_boosts_standard_single();
        case 3: return crewStore ? StoreFrontTestObject::get_button_buy_crew_standard_ten() : ConsumableStoreTestObject::get_button_buy_boosts_standard_ten();
        case 4: return ConsumableStoreTestObject::get_button_buy_boosts_basic_single();
        default: return ConsumableStoreTestObject::get_button_buy_boosts_basic_ten();
    }
}

// The crew names and the items (each once) of a reward list.
std::pair<Content, Items> Split(const std::vector<RewardPair>& rewards)
{
    std::pair<Content, Items> split;
    for (const RewardPair& reward : rewards)
    {
        if (reward.second)
            split.first.push_back(reward.first);
        else
            split.second.emplace_back(reward.first, 1);
    }
    return split;
}
}

int32_t TimePortalTests::PackIndex(const std::string& packKey)
{
    for (size_t i = 0; i < TimePortalContent::kPackKeys.size(); ++i)
        if (packKey == TimePortalContent::kPackKeys[i])
            return int32_t(i);
    return -1;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef TimePortalTests::SetUpClass()
{
    Grant grant;
    grant.Veltrium = kGrantAmount;
    grant.Nonpremium = kGrantAmount;
    grant.Honor = kGrantAmount;
    KORVO_AWAIT(SuiteSteps::TheCommands()->GrantPlayer(grant));
    if (SuiteSteps::CaptainLevel() < kSkipTutorialBelowLevel)
        KORVO_AWAIT(SuiteSteps::TheCommands()->SkipTutorial());
    for (int32_t countdown = kBalanceCountdown; countdown >= 0; --countdown)
    {
        if (GameMaster::get_Honor() != 0 && GameMaster::get_Veltrium() != 0)
            break;
        KORVO_AWAIT(SuiteSteps::TheDriver()->WaitRealTime(1));
    }
    co_yield nullptr;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef TimePortalTests::TearDown()
{
    if (CrewChoiceShown())
    {
        KORVO_AWAIT(SuiteSteps::TheDriver()->TryClick(SuiteSteps::OrNull([] { return PurchaseResultsPanelTestObject::SelectCrewOption(SuiteSteps::TheHelp()->RandomIndex(2)); }), 0.1f));
        KORVO_AWAIT(SuiteSteps::TheDriver()->WaitRealTime(1));
    }
    co_yield nullptr;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef TimePortalTests::MakePackPurchase(std::string packKey, bool crewStore)
{
    KORVO_AWAIT(SuiteSteps::TheDriver()->Click(HUDTestObject::get_button_timePortal(), SuiteSteps::ClickMessage("the HUD's time portal button"), SuiteSteps::kClickTimeout));
    for (int32_t waited = 0; !SuiteSteps::Usable(&StoreFrontTestObject::get_button_open_zelbo) && waited <= kStoreWaitLimit; ++waited)
        KORVO_AWAIT(SuiteSteps::TheDriver()->WaitRealTime(1));
    if (!crewStore)
    {
        KORVO_AWAIT(SuiteSteps::TheDriver()->Click(StoreFrontTestObject::get_button_boostsAndKitsStore(), SuiteSteps::ClickMessage("the boosts and kits store button"), SuiteSteps::kClickTimeout));
        for (int32_t waited = 0; !SuiteSteps::Usable(&ConsumableStoreTestObject::get_button_buy_supplyKit) && waited <= kStoreWaitLimit; ++waited)
            KORVO_AWAIT(SuiteSteps::TheDriver()->WaitRealTime(1));
    }
    const int32_t index = PackIndex(packKey);
    if (index >= 0)
        KORVO_AWAIT(SuiteSteps::TheDriver()->Click(PackButton(index, crewStore), SuiteSteps::ClickMessage("the pack's buy button"), SuiteSteps::kClickTimeout));
    KORVO_AWAIT(SuiteSteps::TheDriver()->TryClick(SuiteSteps::OrNull(&PurchaseResultsPanelTestObject::get_button_fastForward), 1));
    KORVO_AWAIT(SuiteSteps::TheDriver()->WaitRealTime(2.5f));
    const String continueMessage("The purchase results showed no usable continue button.");
    if (crewStore)
    {
        for (int32_t round = 0; round < kCrewChoiceRounds && !SuiteSteps::Usable(&PurchaseResultsPanelTestObject::get_obj_buttonContainer); ++round)
        {
            if (CrewChoiceShown())
                KORVO_AWAIT(SuiteSteps::TheDriver()->Click(PurchaseResultsPanelTestObject::SelectCrewOption(SuiteSteps::TheHelp()->RandomIndex(2)), SuiteSteps::ClickMessage("a crew option"), SuiteSteps::kClickTimeout));
            KORVO_AWAIT(SuiteSteps::TheDriver()->WaitRealTime(1));
        }
    }
    KORVO_AWAIT(SuiteSteps::TheDriver()->WaitForCondition(PurchaseResultsPanelTestObject::get_button_continue(), Condition::Interactable, continueMessage, 20, false));
    const std::vector<RewardPair> rewards = PurchaseResultsPanelTestObject::get_keyvals_rewards();
    KORVO_AWAIT(SuiteSteps::TheDriver()->Click(PurchaseResultsPanelTestObject::get_button_continue(), SuiteSteps::ClickMessage("the purchase results' continue button"), SuiteSteps::kClickTimeout));
    KORVO_AWAIT(SuiteSteps::TheDriver()->WaitRealTime(1));
    if (crewStore)
        KORVO_AWAIT(SuiteSteps::TheDriver()->Click(StoreFrontTestObject::get_button_close(), SuiteSteps::ClickMessage("the store front's close button"), SuiteSteps::kClickTimeout));
    else
        KORVO_AWAIT(SuiteSteps::TheDriver()->Click(ConsumableStoreTestObject::get_button_close(), SuiteSteps::ClickMessage("the boosts store's close button"), SuiteSteps::kClickTimeout));
    std::pair<Content, Items> split = Split(rewards);
    KORVO_AWAIT(SuiteSteps::TheHelp()->VerifyPurchasesOrRewards(std::move(split.first), std::move(split.second)));
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef TimePortalTests::MakeHonorHallPurchase(std::string itemName, std::string description, bool choosesCrew,
                                                                                     bool exactName, int32_t price)
{
    KORVO_AWAIT(SuiteSteps::TheDriver()->Click(HUDTestObject::get_button_timePortal(), SuiteSteps::ClickMessage("the HUD's time portal button"), SuiteSteps::kClickTimeout));
    KORVO_AWAIT(SuiteSteps::TheDriver()->WaitRealTime(2.5f));
    KORVO_AWAIT(SuiteSteps::TheDriver()->Click(StoreFrontTestObject::get_button_honorHall(), SuiteSteps::ClickMessage("the honor hall button"), SuiteSteps::kClickTimeout));
    KORVO_AWAIT(SuiteSteps::TheDriver()->WaitForCondition(Condition::Exists, By::Name, String(TimePortalContent::kHonorStoreObject),
                                              String("The honor store did not open."), 20, false));
    KORVO_AWAIT(SuiteSteps::TheDriver()->Click(HonorStorePanelTestObject::GetPurchaseButtonForHonorItem(itemName, exactName, price),
                                   String(GameSideDetail::Format("The test could not buy {0} in the honor hall.", {description})), SuiteSteps::kClickTimeout));
    KORVO_AWAIT(SuiteSteps::TheDriver()->WaitRealTime(1));
    if (choosesCrew)
    {
        KORVO_AWAIT(SuiteSteps::TheDriver()->WaitRealTime(4));
        const Pages::GameObjectRef option = AutomationExtensions::Random(PurchaseResultsPanelTestObject::get_buttons_crewSelect());
        chosenCrewName = PurchaseResultsPanelTestObject::GetCrewName(option);
        chosenCrewPortraitName = CrewDetailsPanelTestObject::GetPortraitNameFromCrew(option, String(TimePortalContent::kPortraitObject)).ToUTF8();
        KORVO_AWAIT(SuiteSteps::TheDriver()->Click(PurchaseResultsPanelTestObject::SelectCrewOption(chosenCrewName), SuiteSteps::ClickMessage("the chosen crew option"), SuiteSteps::kClickTimeout));
        SuiteSteps::Check(!chosenCrewName.empty() && !chosenCrewPortraitName.empty(),
              GameSideDetail::Format("The chosen crew member has a name \"{0}\" and a portrait name \"{1}\"; neither may be empty.",
                                     {chosenCrewName, chosenCrewPortraitName}));
    }
    KORVO_AWAIT(SuiteSteps::TheDriver()->TryClick(SuiteSteps::OrNull(&PurchaseResultsPanelTestObject::get_button_fastForward), 1));
    KORVO_AWAIT(SuiteSteps::TheDriver()->WaitRealTime(1));
    KORVO_AWAIT(SuiteSteps::TheDriver()->Click(PurchaseResultsPanelTestObject::get_button_continue(), SuiteSteps::ClickMessage("the purchase results' continue button"), SuiteSteps::kClickTimeout));
    KORVO_AWAIT(SuiteSteps::TheDriver()->WaitRealTime(1));
    KORVO_AWAIT(SuiteSteps::TheDriver()->TryClick(SuiteSteps::OrNull(&HonorStorePanelTestObject::get_button_close), 1));
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef TimePortalTests::HonorHallTest(TimePortalContent::HonorOffer offer)
{
    using TimePortalContent::Verified;
    honorBeforePurchase = GameMaster::get_Honor();
    KORVO_AWAIT(MakeHonorHallPurchase(offer.itemName, offer.description, offer.choosesCrew, offer.exactName, offer.priceArgument));
    if (offer.verified == Verified::Crew)
        KORVO_AWAIT(SuiteSteps::TheHelp()->VerifyPurchasesOrRewards({offer.itemName}, {}));
    else if (offer.verified == Verified::ChosenCrew)
        KORVO_AWAIT(SuiteSteps::TheHelp()->VerifyPurchasesOrRewards({chosenCrewPortraitName}, {}));
    else
        KORVO_AWAIT(SuiteSteps::TheHelp()->VerifyPurchasesOrRewards({}, {{offer.reward, offer.count}}));
    const int32_t honorNow = GameMaster::get_Honor();
    SuiteSteps::Check(honorBeforePurchase - honorNow == offer.price,
          GameSideDetail::Format("Honor went from {0} to {1}; the offer costs {2}.",
                                 {std::to_string(honorBeforePurchase), std::to_string(honorNow), std::to_string(offer.price)}));
    co_yield nullptr;
}

// [SECTION] The honor-hall tests, in the order of the offers
#define KORVO_HONOR_TEST(Index, Name) \
    ScriptRuntime::IEnumeratorRef TimePortalTests::Name() { return HonorHallTest(TimePortalContent::kHonorOffers[Index]); }
KORVO_HONOR_TEST(0, TimePortal_HonorHall_LegendaryCrew_CanPurchase)
KORVO_HONOR_TEST(1, TimePortal_HonorHall_CaptainCrew_CanPurchase)
KORVO_HONOR_TEST(2, TimePortal_HonorHall_LegendaryBehold_CanPurchase)
KORVO_HONOR_TEST(3, TimePortal_HonorHall_SuperRareBehold_CanPurchase)
KORVO_HONOR_TEST(4, TimePortal_HonorHall_UncommonCitation_CanPurchase)
KORVO_HONOR_TEST(5, TimePortal_HonorHall_RareCitation_CanPurchase)
KORVO_HONOR_TEST(6, TimePortal_HonorHall_SuperRareCitation_CanPurchase)
KORVO_HONOR_TEST(7, TimePortal_HonorHall_LegendaryCitation_CanPurchase)
KORVO_HONOR_TEST(8, TimePortal_HonorHall_IntermediateReplicatorRation_CanPurchase)
KORVO_HONOR_TEST(9, TimePortal_HonorHall_AdvancedReplicatorRation_CanPurchase)
KORVO_HONOR_TEST(10, TimePortal_HonorHall_DynamicReplicatorRation_CanPurchase)
KORVO_HONOR_TEST(11, TimePortal_HonorHall_AdvancedTraining_CanPurchase)
KORVO_HONOR_TEST(12, TimePortal_HonorHall_DynamicTraining_5x_CanPurchase)
KORVO_HONOR_TEST(13, TimePortal_HonorHall_DynamicTraining_50x_CanPurchase)
#undef KORVO_HONOR_TEST

// [SECTION] The pack tests
namespace
{
using TimePortalContent::kPackKeys;
constexpr int kPremiumSingle = 0, kPremiumTen = 1, kStandardSingle = 2, kStandardTen = 3, kBasicSingle = 4, kBasicTen = 5;
}
ScriptRuntime::IEnumeratorRef TimePortalTests::TimePortal_StandardCrew_Single_CanPurchase() { return MakePackPurchase(kPackKeys[kStandardSingle], true); }
ScriptRuntime::IEnumeratorRef TimePortalTests::TimePortal_StandardCrew_Ten_CanPurchase() { return MakePackPurchase(kPackKeys[kStandardTen], true); }
ScriptRuntime::IEnumeratorRef TimePortalTests::TimePortal_PremiumCrew_Single_CanPurchase() { return MakePackPurchase(kPackKeys[kPremiumSingle], true); }
ScriptRuntime::IEnumeratorRef TimePortalTests::TimePortal_PremiumCrew_Ten_CanPurchase() { return MakePackPurchase(kPackKeys[kPremiumTen], true); }
ScriptRuntime::IEnumeratorRef TimePortalTests::TimePortal_BasicBoost_Single_CanPurchase() { return MakePackPurchase(kPackKeys[kBasicSingle], false); }
ScriptRuntime::IEnumeratorRef TimePortalTests::TimePortal_BasicBoost_Ten_CanPurchase() { return MakePackPurchase(kPackKeys[kBasicTen], false); }
ScriptRuntime::IEnumeratorRef TimePortalTests::TimePortal_StandardBoost_Single_CanPurchase() { return MakePackPurchase(kPackKeys[kStandardSingle], false); }
ScriptRuntime::IEnumeratorRef TimePortalTests::TimePortal_StandardBoost_Ten_CanPurchase() { return MakePackPurchase(kPackKeys[kStandardTen], false); }
ScriptRuntime::IEnumeratorRef TimePortalTests::TimePortal_PremiumBoost_Single_CanPurchase() { return MakePackPurchase(kPackKeys[kPremiumSingle], false); }
ScriptRuntime::IEnumeratorRef TimePortalTests::TimePortal_PremiumBoost_Ten_CanPurchase() { return MakePackPurchase(kPackKeys[kPremiumTen], false); }

// [SECTION] The wheel and the supply kit
KORVO_COROUTINE ScriptRuntime::IEnumeratorRef TimePortalTests::TimePortal_Zelbo_Spin_All_CanPurchase()
{
    KORVO_AWAIT(SuiteSteps::TheDriver()->Click(HUDTestObject::get_button_timePortal(), SuiteSteps::ClickMessage("the HUD's time portal button"), SuiteSteps::kClickTimeout));
    for (int32_t waited = 0; !SuiteSteps::Usable(&StoreFrontTestObject::get_button_open_zelbo) && waited <= kZelboWaitLimit; ++waited)
        KORVO_AWAIT(SuiteSteps::TheDriver()->WaitRealTime(1));
    KORVO_AWAIT(SuiteSteps::TheDriver()->Click(StoreFrontTestObject::get_button_open_zelbo(), SuiteSteps::ClickMessage("the wheel's opening button"), SuiteSteps::kClickTimeout));
    while (SuiteSteps::Usable(&ZelboWheelPanelTestObject::get_button_spin))
    {
        KORVO_AWAIT(SuiteSteps::TheDriver()->Click(ZelboWheelPanelTestObject::get_button_spin(), SuiteSteps::ClickMessage("the wheel's spin button"), SuiteSteps::kClickTimeout));
        KORVO_AWAIT(SuiteSteps::TheDriver()->Click(ZelboWheelPanelTestObject::get_button_spinExpedite(), SuiteSteps::ClickMessage("the wheel's expedite button"), SuiteSteps::kClickTimeout));
    }
    const std::vector<RewardPair> rewards = ZelboWheelPanelTestObject::get_keyvals_allRewards();
    KORVO_AWAIT(SuiteSteps::TheDriver()->Click(ZelboWheelPanelTestObject::get_button_close(), SuiteSteps::ClickMessage("the wheel's close button"), SuiteSteps::kClickTimeout));
    std::pair<Content, Items> split = Split(rewards);
    KORVO_AWAIT(SuiteSteps::TheHelp()->VerifyPurchasesOrRewards(std::move(split.first), std::move(split.second)));
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef TimePortalTests::TimePortal_SupplyKit_CanPurchase()
{
    KORVO_AWAIT(SuiteSteps::TheDriver()->Click(HUDTestObject::get_button_timePortal(), SuiteSteps::ClickMessage("the HUD's time portal button"), SuiteSteps::kClickTimeout));
    KORVO_AWAIT(SuiteSteps::TheDriver()->Click(StoreFrontTestObject::get_button_boostsAndKitsStore(), SuiteSteps::ClickMessage("the boosts and kits store button"), SuiteSteps::kClickTimeout));
    KORVO_AWAIT(SuiteSteps::TheDriver()->Click(ConsumableStoreTestObject::get_button_buy_supplyKit(), SuiteSteps::ClickMessage("the supply kit's buy button"), SuiteSteps::kClickTimeout));
    KORVO_AWAIT(SuiteSteps::TheDriver()->WaitForCondition(HUDTestObject::get_button_kaironPack(), Condition::Interactable,
                                              String("The HUD shows no energy pack after the supply kit."), 20, false));
    KORVO_AWAIT(SuiteSteps::TheDriver()->Click(ConsumableStoreTestObject::get_button_close(), SuiteSteps::ClickMessage("the boosts store's close button"), SuiteSteps::kClickTimeout));
    KORVO_AWAIT(SuiteSteps::TheDriver()->Click(HUDTestObject::get_button_sectorMap(), SuiteSteps::ClickMessage("the HUD's sector map button"), SuiteSteps::kClickTimeout));
    KORVO_AWAIT(SuiteSteps::TheDriver()->WaitRealTime(3));
    const Pages::GameObjects disputes = SectorMapTestObject::get_button_disputes();
    KORVO_AWAIT(SuiteSteps::TheDriver()->Click(disputes.empty() ? Pages::GameObjectRef() : disputes.front(), SuiteSteps::ClickMessage("the first dispute on the map"), SuiteSteps::kClickTimeout));
    KORVO_AWAIT(SuiteSteps::TheDriver()->Click(MissionResponsePanelTestObject::get_button_confirm(), SuiteSteps::ClickMessage("the mission response's confirm button"), SuiteSteps::kClickTimeout));
    const std::optional<Pages::GameObjects> quests = DisputePanelTestObject::get_buttons_quest();
    KORVO_AWAIT(SuiteSteps::TheDriver()->Click(quests && !quests->empty() ? quests->front() : Pages::GameObjectRef(), SuiteSteps::ClickMessage("the dispute's first quest"), SuiteSteps::kClickTimeout));
    KORVO_AWAIT(SuiteSteps::TheDriver()->Click(QuestPopupTestObject::get_button_travel(), SuiteSteps::ClickMessage("the quest popup's travel button"), SuiteSteps::kClickTimeout));
    KORVO_AWAIT(SuiteSteps::TheDriver()->TryWaitForCondition(SuiteSteps::OrNull(&MissionResponsePanelTestObject::get_button_confirm), Condition::Interactable, 15, false));
    KORVO_AWAIT(SuiteSteps::TheDriver()->Click(MissionResponsePanelTestObject::get_button_confirm(), SuiteSteps::ClickMessage("the mission response's confirm button"), SuiteSteps::kClickTimeout));
    const std::string cost = ConflictCrewSelectPanelTestObject::get_string_kaironCost().ToUTF8();
    SuiteSteps::Check(cost == TimePortalContent::kFreeCost, GameSideDetail::Format("The crew selection costs \"{0}\" Kairons after the supply kit.", {cost}));
    KORVO_AWAIT(SuiteSteps::TheDriver()->Click(ConflictCrewSelectPanelTestObject::get_button_close(), SuiteSteps::ClickMessage("the crew selection's close button"), SuiteSteps::kClickTimeout));
}

// [SECTION] Registration, attributes in declaration order
void RegisterTimePortalTestsClasses(ScriptRuntime::ImageBuilder& image)
{
    constexpr const char* kSmoke = "SMOKETEST";
    constexpr const char* kHonorHall = "Time Portal/Honor Hall";
    constexpr const char* kCrewStore = "Time Portal/Crew Store";
    constexpr const char* kBoostsStore = "Time Portal/Boosts Store";
    using T = TimePortalTests;
#define KORVO_STORE_TEST(Name, Store) .Method<&T::Name>(#Name).KORVO_METHOD_ATTRIBUTE(Automation, kSmoke).KORVO_METHOD_ATTRIBUTE(Automation, Store)
    image.Class<T>(kAutomationNamespace, "TimePortalTests")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .Method<&T::SetUpClass>("SetUpClass").KORVO_METHOD_ATTRIBUTE(SetUpClass, false)
        .Method<&T::TearDown>("TearDown").KORVO_METHOD_ATTRIBUTE(TearDown)
        KORVO_STORE_TEST(TimePortal_HonorHall_LegendaryCrew_CanPurchase, kHonorHall)
        KORVO_STORE_TEST(TimePortal_HonorHall_CaptainCrew_CanPurchase, kHonorHall)
        KORVO_STORE_TEST(TimePortal_HonorHall_LegendaryBehold_CanPurchase, kHonorHall)
        KORVO_STORE_TEST(TimePortal_HonorHall_SuperRareBehold_CanPurchase, kHonorHall)
        KORVO_STORE_TEST(TimePortal_HonorHall_UncommonCitation_CanPurchase, kHonorHall)
        KORVO_STORE_TEST(TimePortal_HonorHall_RareCitation_CanPurchase, kHonorHall)
        KORVO_STORE_TEST(TimePortal_HonorHall_SuperRareCitation_CanPurchase, kHonorHall)
        KORVO_STORE_TEST(TimePortal_HonorHall_LegendaryCitation_CanPurchase, kHonorHall)
        KORVO_STORE_TEST(TimePortal_HonorHall_IntermediateReplicatorRation_CanPurchase, kHonorHall)
        KORVO_STORE_TEST(TimePortal_HonorHall_AdvancedReplicatorRation_CanPurchase, kHonorHall)
        KORVO_STORE_TEST(TimePortal_HonorHall_DynamicReplicatorRation_CanPurchase, kHonorHall)
        KORVO_STORE_TEST(TimePortal_HonorHall_AdvancedTraining_CanPurchase, kHonorHall)
        KORVO_STORE_TEST(TimePortal_HonorHall_DynamicTraining_5x_CanPurchase, kHonorHall)
        KORVO_STORE_TEST(TimePortal_HonorHall_DynamicTraining_50x_CanPurchase, kHonorHall)
        KORVO_STORE_TEST(TimePortal_StandardCrew_Single_CanPurchase, kCrewStore)
        KORVO_STORE_TEST(TimePortal_StandardCrew_Ten_CanPurchase, kCrewStore)
        KORVO_STORE_TEST(TimePortal_PremiumCrew_Single_CanPurchase, kCrewStore)
        KORVO_STORE_TEST(TimePortal_PremiumCrew_Ten_CanPurchase, kCrewStore)
        KORVO_STORE_TEST(TimePortal_BasicBoost_Single_CanPurchase, kBoostsStore)
        KORVO_STORE_TEST(TimePortal_BasicBoost_Ten_CanPurchase, kBoostsStore)
        KORVO_STORE_TEST(TimePortal_StandardBoost_Single_CanPurchase, kBoostsStore)
        KORVO_STORE_TEST(TimePortal_StandardBoost_Ten_CanPurchase, kBoostsStore)
        KORVO_STORE_TEST(TimePortal_PremiumBoost_Single_CanPurchase, kBoostsStore)
        KORVO_STORE_TEST(TimePortal_PremiumBoost_Ten_CanPurchase, kBoostsStore)
        KORVO_STORE_TEST(TimePortal_Zelbo_Spin_All_CanPurchase, kCrewStore)
        KORVO_STORE_TEST(TimePortal_SupplyKit_CanPurchase, kBoostsStore);
#undef KORVO_STORE_TEST
}
}
