#include "game/automation/suites/GauntletTests.h"

#include "game/automation/driver/AutomationExtensions.h"
#include "game/automation/driver/DriverDetail.h"
#include "game/automation/driver/TestAccess.h"
#include "game/automation/framework/Assert.h"
#include "game/automation/framework/TestAttributes.h"
#include "game/automation/game/Commands.h"
#include "game/automation/game/GameMaster.h"
#include "game/automation/game/GameSideDetail.h"
#include "game/automation/pages/CommonPages.h"
#include "game/automation/pages/GauntletPages.h"
#include "game/automation/pages/StorePages.h"

#include "ReravUveruv.UI/Button.h"

#include <functional>

namespace Game
{
namespace GauntletTexts = GauntletSuiteTexts;
using DriverDetail::Alive;
using GameSideDetail::Format;
using GameSideDetail::Started;
using GameSideDetail::TheDriver;
using Pages::ComponentRef;
using Pages::GameObjectRef;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using Coroutine = Ref<ReravUveruv::Coroutine>;
using GauntletPage = GauntletPanelTestObject;
using Contest = ContestPanelTestObject;
using RewardPopup = SpecialRewardPopupTestObject;

namespace
{
Ref<Commands> TheCommands()
{
    const Ref<GameMaster> game = Q::get_game<GameMaster>();
    return Pages::Live(game).get_commands();
}

// The text of a label, or "" for a missing one.
template <class T>
std::string Shown(const Ref<T>& label)
{
    return Alive(label.Get()) ? label->get_text().ToUTF8() : std::string();
}

// What the reward popup shows now.
struct ShownReward
{
    GuantletTests::RewardKind kind;
    int32_t amount;
    std::string image;
};
ShownReward ReadRewardPopup()
{
    const std::string image = RewardPopup::get_string_itemsUniqueImageFileName().ToUTF8();
    const int32_t amount = AutomationExtensions::ToInt(Pages::TextOf(RewardPopup::get_gui_rewardAmount()).ToUTF8(), 0);
    return {GuantletTests::Classify(Pages::TextOf(RewardPopup::get_gui_rewardTitle()).ToUTF8(), image), amount, image};
}

// A currency's amount goes to the balance step, a crew pull's to the pulls, an item or crew member
// to the collected list; anything else fails the test.
void SortReward(const ShownReward& reward, int32_t& pulls, std::vector<GuantletTests::CollectedReward>& collected,
                const std::function<void(GuantletTests::RewardKind, int32_t)>& onBalance)
{
    using Kind = GuantletTests::RewardKind;
    if (int32_t(reward.kind) <= int32_t(Kind::Kairons))
        onBalance(reward.kind, reward.amount);
    else if (reward.kind == Kind::CrewPull)
        pulls += reward.amount;
    else if (reward.kind == Kind::Unknown)
        Assert::Fail(Format("The reward of {0} with the image \"{1}\" is no currency, crew pull, item or crew member.",
                            {std::to_string(reward.amount), reward.image}));
    else
        collected.push_back({reward.kind, {reward.image, reward.amount}});
}

void CheckBalance(const char* name, int32_t gain, int32_t remembered, int32_t now)
{
    Assert::IsTrue(remembered + gain == now, Format("{0} after a gain of {1}: expected {2}, found {3}.",
                                                    {name, std::to_string(gain), std::to_string(remembered + gain), std::to_string(now)}));
}

int32_t BalanceOf(GuantletTests::RewardKind kind)
{
    switch (kind)
    {
    case GuantletTests::RewardKind::Credits: return GameMaster::get_Credits();
    case GuantletTests::RewardKind::Merits: return GameMaster::get_Merits();
    default: return GameMaster::get_Kairons();
    }
}

const char* BalanceName(GuantletTests::RewardKind kind)
{
    switch (kind)
    {
    case GuantletTests::RewardKind::Credits: return GauntletTexts::kCreditsReward;
    case GuantletTests::RewardKind::Merits: return GauntletTexts::kMeritsReward;
    default: return GauntletTexts::kKaironsReward;
    }
}

// The gauntlet panel's close button and the HUD's gauntlet button, each only when its panel is open.
ComponentRef GauntletClose() { return GauntletPage::get_primary() ? ComponentRef(GauntletPage::get_button_close()) : ComponentRef(); }
ComponentRef HudGauntlet() { return HUDTestObject::get_primary() ? ComponentRef(HUDTestObject::get_button_gauntlet()) : ComponentRef(); }
}

const std::vector<CrewRequest>& GuantletTests::Roster()
{
    static const std::vector<CrewRequest> s_Roster = {
        {"arvel_pilot", {"Arvel", "Gauntlet roster"}},      {"tesk_medic", {"Tesk", "Gauntlet roster"}},
        {"ondra_engineer", {"Ondra", "Gauntlet roster"}},   {"pell_tactician", {"Pell", "Gauntlet roster"}},
        {"sirra_envoy", {"Sirra", "Gauntlet roster"}},
    };
    return s_Roster;
}

GuantletTests::RewardKind GuantletTests::Classify(const std::string& title, const std::string& imageName)
{
    const std::pair<const char*, RewardKind> titles[] = {{GauntletTexts::kCreditsReward, RewardKind::Credits},
                                                         {GauntletTexts::kMeritsReward, RewardKind::Merits},
                                                         {GauntletTexts::kKaironsReward, RewardKind::Kairons},
                                                         {GauntletTexts::kCrewPullReward, RewardKind::CrewPull}};
    for (const auto& [name, kind] : titles)
        if (AutomationExtensions::ContainsOrEquals(title, name))
            return kind;
    for (const char* marker : GauntletTexts::kItemMarkers)
        if (AutomationExtensions::ContainsOrEquals(imageName, marker))
            return RewardKind::Item;
    for (const char* marker : GauntletTexts::kCrewMarkers)
        if (AutomationExtensions::ContainsOrEquals(imageName, marker))
            return RewardKind::Crew;
    return RewardKind::Unknown;
}

int32_t GuantletTests::PullsShown(const std::vector<std::string>& labels)
{
    int32_t sum = 0;
    for (const std::string& label : labels)
        sum += AutomationExtensions::ToInt(label, 0);
    return sum;
}

std::pair<std::vector<std::string>, std::vector<std::pair<std::string, int32_t>>> GuantletTests::ToVerify(const std::vector<CollectedReward>& rewards)
{
    std::pair<std::vector<std::string>, std::vector<std::pair<std::string, int32_t>>> verified;
    for (const CollectedReward& reward : rewards)
        if (reward.first == RewardKind::Crew && verified.first.empty())
            verified.first.push_back(reward.second.first);
        else if (reward.first == RewardKind::Item)
            verified.second.push_back(reward.second);
    return verified;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef GuantletTests::SetUpClass()
{
    if (GameMaster::get_Veltrium() < GauntletTexts::kPremiumFloor)
    {
        Grant premium;
        premium.Veltrium = GauntletTexts::kPremiumFloor;
        if (const Coroutine running = Started(*this, TheCommands()->GrantPlayer(premium)))
            co_yield running;
    }
    if (const Coroutine running = Started(*this, TheCommands()->StartGuantlet()))
        co_yield running;
    for (const CrewRequest& member : Roster())
    {
        crewRequests.push_back(member);
        if (const Coroutine running =
                Started(*this, Q::get_help<GameHelperFunctions>()->GrantUpgradedCrewWithWideTraitCoverage(member.first, GauntletTexts::kCrewStars, GauntletTexts::kCrewLevel)))
            co_yield running;
    }
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef GuantletTests::SetUp()
{
    if (const Coroutine running = Started(*this, TheDriver()->TryClick(GauntletClose(), GauntletTexts::kTryClick)))
        co_yield running;
    if (const Coroutine running = Started(*this, TheDriver()->TryClick(HudGauntlet(), GauntletTexts::kTryClick)))
        co_yield running;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef GuantletTests::Guantlet_CanJoin()
{
    const Ref<Driver> driver = TheDriver();
    if (const Coroutine running = Started(*this, TheCommands()->SeedGuantlet()))
        co_yield running;
    if (const Coroutine running = Started(*this, driver->Click(GauntletPage::get_button_selectCrew(), String("Opening the gauntlet's crew selection"), GauntletTexts::kClickTimeout)))
        co_yield running;
    if (const Coroutine running = Started(*this, GauntletPage::get_steps()->FillCrewRoster(crewRequests)))
        co_yield running;
    if (const Coroutine running = Started(*this, driver->Click(GauntletPage::get_button_enterGaunlet(), String("Entering the gauntlet"), GauntletTexts::kClickTimeout)))
        co_yield running;
    if (const Coroutine running = Started(*this, driver->WaitForCondition(ComponentRef(GauntletPage::get_button_engageGauntlet()), Condition::Interactable, String(""),
                                                                          String("The gauntlet's engage button never became usable"), GauntletTexts::kUsableTimeout, false)))
        co_yield running;
    if (const Coroutine running = Started(*this, driver->Click(GauntletPage::get_button_engageGauntlet(), String("Engaging the gauntlet"), GauntletTexts::kClickTimeout)))
        co_yield running;
    if (Driver::IsActiveVisibleAndInteractable(GauntletPage::get_obj_waitingState()))
    {
        Assert::MarkTestForAutomaticFailure(0, "GuantletTests", GauntletTexts::kWaitingReason);
        Assert::Skip(GauntletTexts::kWaitingReason);
        co_return;
    }
    if (const Coroutine running = Started(*this, driver->WaitForCondition(ComponentRef(GauntletPage::get_button_findOpponents()), Condition::Interactable, String(""),
                                                                          String("The gauntlet's find-opponents button never became usable"),
                                                                          GauntletTexts::kUsableTimeout, false)))
        co_yield running;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef GuantletTests::Guantlet_Opponent_CanDefeat()
{
    const Ref<Driver> driver = TheDriver();
    if (const Coroutine running = Started(*this, driver->Click(GauntletPage::get_button_findOpponents(), String("Opening the opponents"), GauntletTexts::kClickTimeout)))
        co_yield running;
    const int32_t credits = GameMaster::get_Credits(), merits = GameMaster::get_Merits(), kairons = GameMaster::get_Kairons();
    int32_t pullGain = 0;
    int32_t losses = 0;
    while (losses <= GauntletTexts::kLossLimit)
    {
        const GameObjectRef opponent = AutomationExtensions::Random(GauntletOpponentsPanelTestObject::get_objs_opponentCards());
        if (const Coroutine running = Started(*this, driver->Click(GauntletOpponentsPanelTestObject::GetButtonFromOpponentCard(opponent),
                                                                   String("Choosing an opponent"), GauntletTexts::kClickTimeout)))
            co_yield running;
        GameObjectRef crew = Contest::GetRandomCrewThatCanWinCurrentContest();
        if (!Alive(crew.Get()))
        {
            const Ref<GauntletCrewPrefab> any = AutomationExtensions::Random(Contest::get_items_crewCard());
            crew = Alive(any.Get()) ? any->get_gameObject() : GameObjectRef();
        }
        if (const Coroutine running = Started(*this, driver->Click(crew, String("Choosing the contest's crew member"), GauntletTexts::kClickTimeout)))
            co_yield running;
        if (const Coroutine running = Started(*this, driver->Click(Contest::get_button_engage(), String("Engaging the contest"), GauntletTexts::kClickTimeout)))
            co_yield running;
        if (const Coroutine running = Started(*this, driver->WaitForCondition(ComponentRef(Contest::get_button_continue()), Condition::Interactable, String(""),
                                                                              String("The contest's continue button never became usable"),
                                                                              GauntletTexts::kUsableTimeout, false)))
            co_yield running;
        if (const Coroutine running = Started(*this, driver->Click(Contest::get_button_continue(), String("Continuing past the contest"), GauntletTexts::kClickTimeout)))
            co_yield running;
        if (!Driver::IsActiveVisibleAndInteractable(ComponentRef(Contest::get_button_revive())))
            break;
        if (const Coroutine running = Started(*this, driver->Click(Contest::get_button_revive(), String("Reviving after a lost contest"), GauntletTexts::kClickTimeout)))
            co_yield running;
        if (const Coroutine running = Started(*this, driver->Click(PurchasePopupPanelTestObject::get_button_confirm(), String("Confirming the revive"), GauntletTexts::kClickTimeout)))
            co_yield running;
        if (const Coroutine running = Started(*this, driver->Click(Contest::get_button_acknowledgeDebuff(), String("Acknowledging the debuff"), GauntletTexts::kClickTimeout)))
            co_yield running;
        ++losses;
    }
    if (losses > GauntletTexts::kLossLimit)
        Assert::Warn(Format(GauntletTexts::kLossWarning, {std::to_string(GauntletTexts::kLossLimit)}));

    if (const Coroutine running = Started(*this, driver->Click(Contest::get_button_continueTrophiesResults(), String("Continuing past the trophies"), GauntletTexts::kClickTimeout)))
        co_yield running;
    if (const Coroutine running = Started(*this, driver->Click(Contest::get_button_acceptReward(), String("Accepting the contest's reward"), GauntletTexts::kClickTimeout)))
        co_yield running;
    std::vector<CollectedReward> collected;
    SortReward(ReadRewardPopup(), pullGain, collected, [&](RewardKind kind, int32_t amount) {
        const int32_t remembered = kind == RewardKind::Credits ? credits : kind == RewardKind::Merits ? merits : kairons;
        CheckBalance(BalanceName(kind), amount, remembered, BalanceOf(kind));
    });
    if (const Coroutine running = Started(*this, driver->Click(Contest::get_button_acknowledgeDebuff(), String("Acknowledging the debuff"), GauntletTexts::kClickTimeout)))
        co_yield running;

    const std::string streak = Shown(GauntletPage::get_gui_winStreak());
    Assert::IsTrue(streak == GauntletTexts::kExpectedWinStreak,
                   Format("The win streak shows \"{0}\" where \"{1}\" was expected.", {streak, GauntletTexts::kExpectedWinStreak}));
    if (const Coroutine running = Started(*this, CheckRewards(collected, pullGain)))
        co_yield running;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef GuantletTests::Guantlet_LandingPage_DisplaysExpectedDetails()
{
    const Ref<Driver> driver = TheDriver();
    const Pages::GameObjects ranks = GauntletPage::get_objs_leaderboardRankItem();
    Assert::IsTrue(int32_t(ranks.size()) == GauntletTexts::kRankEntries && Driver::IsActiveVisibleAndInteractable(AutomationExtensions::First(ranks)),
                   Format("The leaderboard should show {0} usable rank entries; it shows {1}.", {std::to_string(GauntletTexts::kRankEntries), std::to_string(ranks.size())}));
    Assert::IsTrue(Driver::IsActiveVisibleAndInteractable(ComponentRef(GauntletPage::get_button_findOpponents())), "The find-opponents button is not usable.");
    Assert::IsTrue(Driver::IsActiveVisibleAndInteractable(ComponentRef(GauntletPage::get_gui_rank())), "The rank is not shown.");
    Assert::IsTrue(Driver::IsActiveVisibleAndInteractable(ComponentRef(GauntletPage::get_gui_trophies())), "The trophies are not shown.");
    Assert::IsTrue(Driver::IsActiveVisibleAndInteractable(ComponentRef(GauntletPage::get_gui_timeRemaining())), "The time remaining is not shown.");
    Assert::IsTrue(Driver::IsActiveVisibleAndInteractable(ComponentRef(GauntletPage::get_gui_winStreak())), "The win streak is not shown.");
    if (const Coroutine running = Started(*this, driver->Click(GauntletPage::get_button_info(), String("Opening the gauntlet's info"), GauntletTexts::kClickTimeout)))
        co_yield running;
    Assert::IsTrue(Driver::IsActiveVisibleAndInteractable(GauntletPage::get_obj_infoState()), "The gauntlet's info is not shown.");
    const size_t traits = GauntletPage::get_objs_infoTraits().size();
    Assert::IsTrue(int32_t(traits) == GauntletTexts::kTraits,
                   Format("The gauntlet's info should list {0} traits; it lists {1}.", {std::to_string(GauntletTexts::kTraits), std::to_string(traits)}));
    if (const Coroutine running = Started(*this, driver->Click(GauntletPage::get_button_infoBack(), String("Closing the gauntlet's info"), GauntletTexts::kClickTimeout)))
        co_yield running;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef GuantletTests::Guantlet_HudIconPips_Appear()
{
    const Pages::LabelRef pip = HUDTestObject::get_gui_gauntletNotificationPip();
    Assert::IsTrue(Driver::IsActiveVisibleAndInteractable(ComponentRef(pip)), "The HUD's gauntlet pip is not shown.");
    const int32_t count = AutomationExtensions::ToInt(Shown(pip), 0);
    Assert::IsTrue(count > 0, Format("The HUD's gauntlet pip should count more than 0; it counts {0}.", {std::to_string(count)}));
    co_return;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef GuantletTests::Guantlet_Completed_Rewards_CanCollect()
{
    const Ref<Driver> driver = TheDriver();
    const int32_t credits = GameMaster::get_Credits(), merits = GameMaster::get_Merits(), kairons = GameMaster::get_Kairons();
    int32_t gains[3] = {0, 0, 0};
    int32_t pullGain = 0;
    if (const Coroutine running = Started(*this, TheCommands()->EndGuantlet()))
        co_yield running;
    if (const Coroutine running = Started(*this, driver->TryClick(GauntletClose(), GauntletTexts::kTryClick)))
        co_yield running;
    if (const Coroutine running = Started(*this, driver->TryClick(HudGauntlet(), GauntletTexts::kTryClick)))
        co_yield running;
    Assert::IsTrue(Driver::IsActiveVisibleAndInteractable(GauntletPage::get_obj_rewardState()), "The gauntlet's rewards are not shown.");
    if (const Coroutine running = Started(*this, driver->Click(GauntletPage::get_button_rewardState_claim(), String("Claiming the gauntlet's rewards"), GauntletTexts::kClickTimeout)))
        co_yield running;
    std::vector<CollectedReward> collected;
    while (Driver::IsActiveVisibleAndInteractable(GauntletPage::get_button_rewardState_openBox()))
    {
        if (const Coroutine running = Started(*this, driver->Click(GauntletPage::get_button_rewardState_openBox(), String("Opening a reward box"), GauntletTexts::kClickTimeout)))
            co_yield running;
        if (const Coroutine running = Started(*this, driver->WaitRealTime(0.5f)))
            co_yield running;
        SortReward(ReadRewardPopup(), pullGain, collected, [&](RewardKind kind, int32_t amount) { gains[int32_t(kind)] += amount; });
        if (const Coroutine running = Started(*this, driver->WaitForCondition(ComponentRef(RewardPopup::get_gui_rewardTitle()), Condition::Interactable,
                                                                              String("The reward popup stayed open"), GauntletTexts::kRewardGoneTimeout, true)))
            co_yield running;
    }
    CheckBalance(GauntletTexts::kCreditsReward, gains[0], credits, GameMaster::get_Credits());
    CheckBalance(GauntletTexts::kMeritsReward, gains[1], merits, GameMaster::get_Merits());
    CheckBalance(GauntletTexts::kKaironsReward, gains[2], kairons, GameMaster::get_Kairons());
    if (const Coroutine running = Started(*this, driver->TryClick(GauntletClose(), GauntletTexts::kTryClick)))
        co_yield running;
    if (const Coroutine running = Started(*this, CheckRewards(collected, pullGain)))
        co_yield running;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef GuantletTests::CheckStoreFront(int32_t pullGain)
{
    const Ref<Driver> driver = TheDriver();
    if (const Coroutine running = Started(*this, driver->Click(HUDTestObject::get_button_timePortal(), String("Opening the time portal"), GauntletTexts::kClickTimeout)))
        co_yield running;
    for (int32_t pauses = 0; pauses <= GauntletTexts::kStoreFrontPauses; ++pauses)
    {
        if (StoreFrontTestObject::get_primary() && Driver::IsActiveVisibleAndInteractable(StoreFrontTestObject::get_button_open_zelbo()))
            break;
        if (const Coroutine running = Started(*this, driver->WaitRealTime(1)))
            co_yield running;
    }
    const int32_t shown = PullsShown({Shown(StoreFrontTestObject::get_gui_buy_crew_standard_single()), Shown(StoreFrontTestObject::get_gui_buy_crew_standard_ten()),
                                      Shown(StoreFrontTestObject::get_gui_free_buy_crew_premium_single())});
    Assert::IsTrue(shown >= pullGain,
                   Format("The store front should offer at least the {0} crew pulls gained; it shows {1}.", {std::to_string(pullGain), std::to_string(shown)}));
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef GuantletTests::CheckRewards(std::vector<CollectedReward> rewards, int32_t pullGain)
{
    const auto [crew, items] = ToVerify(rewards);
    const Ref<GameHelperFunctions> help = Q::get_help<GameHelperFunctions>();
    if (!crew.empty())
        if (const Coroutine running = Started(*this, help->VerifyPurchasesOrRewards(crew, {})))
            co_yield running;
    if (!items.empty())
        if (const Coroutine running = Started(*this, help->VerifyPurchasesOrRewards({}, items)))
            co_yield running;
    if (pullGain >= 1)
        if (const Coroutine running = Started(*this, CheckStoreFront(pullGain)))
            co_yield running;
}

#define KORVO_CATEGORY(Name) KORVO_METHOD_ATTRIBUTE(Automation, Name)

void RegisterGauntletTestsClasses(ScriptRuntime::ImageBuilder& image)
{
    using G = GuantletTests;
    image.Class<G>(kAutomationNamespace, "GuantletTests")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .Method<&G::SetUpClass>("SetUpClass").KORVO_METHOD_ATTRIBUTE(SetUpClass, false)
        .Method<&G::SetUp>("SetUp").KORVO_METHOD_ATTRIBUTE(SetUp)
        .Method<&G::Guantlet_CanJoin>("Guantlet_CanJoin").KORVO_CATEGORY(GauntletTexts::kCategory).KORVO_CATEGORY(GauntletTexts::kSmokeTest)
        .Method<&G::Guantlet_Opponent_CanDefeat>("Guantlet_Opponent_CanDefeat").KORVO_CATEGORY(GauntletTexts::kCategory).KORVO_CATEGORY(GauntletTexts::kSmokeTest)
        .Method<&G::Guantlet_LandingPage_DisplaysExpectedDetails>("Guantlet_LandingPage_DisplaysExpectedDetails")
        .KORVO_CATEGORY(GauntletTexts::kCategory).KORVO_CATEGORY(GauntletTexts::kSmokeTest).KORVO_METHOD_ATTRIBUTE(DependencyWeb, {GauntletTexts::kDefeatTest})
        .Method<&G::Guantlet_HudIconPips_Appear>("Guantlet_HudIconPips_Appear")
        .KORVO_CATEGORY(GauntletTexts::kCategory).KORVO_CATEGORY(GauntletTexts::kSmokeTest).KORVO_METHOD_ATTRIBUTE(DependencyWeb, {GauntletTexts::kDefeatTest})
        .KORVO_METHOD_ATTRIBUTE(TestRunnerFlag, {TestFlag::SkipSetUp})
        .Method<&G::Guantlet_Completed_Rewards_CanCollect>("Guantlet_Completed_Rewards_CanCollect")
        .KORVO_CATEGORY(GauntletTexts::kCategory).KORVO_CATEGORY(GauntletTexts::kSmokeTest).KORVO_METHOD_ATTRIBUTE(DependencyWeb, {GauntletTexts::kDefeatTest})
        .KORVO_METHOD_ATTRIBUTE(TestRunnerFlag, {TestFlag::SkipSetUp});
}
}
