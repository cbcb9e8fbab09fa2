#include "game/automation/suites/CadetChallengesTests.h"

#include "game/automation/driver/AutomationExtensions.h"
#include "game/automation/driver/TestAccess.h"
#include "game/automation/framework/Assert.h"
#include "game/automation/framework/TestAttributes.h"
#include "game/automation/game/Commands.h"
#include "game/automation/game/GameMaster.h"
#include "game/automation/game/GameSideDetail.h"
#include "game/automation/pages/CommonPages.h"
#include "game/automation/pages/MissionPages.h"
#include "game/automation/suites/SuiteSteps.h"

namespace Game
{
using GameSideDetail::Started;
using GameSideDetail::TheDriver;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace CadetTexts = CadetChallengesTexts;

namespace
{
constexpr char kCadetCommonText[] = "cadet";
constexpr char kCadetClickCadet[] = "Clicking the HUD's cadet challenges button";
constexpr char kCadetClickEngage[] = "Clicking the cadet challenge's engage button";
constexpr char kCadetClickQuest[] = "Clicking the challenge's first quest";
constexpr char kCadetClickTravel[] = "Clicking the quest popup's travel button";
constexpr char kCadetWaitConfirm[] = "Waiting for the mission dialogue's confirm button";
constexpr char kCadetClickConfirm[] = "Clicking the mission dialogue's confirm button";
constexpr char kCadetClickClose[] = "Clicking the cadet challenge panel's close button";

struct ChallengeEntry
{
    const char* missionType;
    const char* questTitle;
    std::pair<const char*, const char*> crew[3]; // (identifier, display name)
};
// The five challenges in their fixed order, each with the three crew that suit it.
constexpr ChallengeEntry kChallenges[] = {
    {"Command", "Hostile Negotiations", {{"cadet_orin_vask", "Orin Vask"}, {"cadet_lise_marrow", "Lise Marrow"}, {"cadet_tomas_rell", "Tomas Rell"}}},
    {"Diplomacy", "Terms of Passage", {{"cadet_ysolde_penn", "Ysolde Penn"}, {"cadet_harun_dace", "Harun Dace"}, {"cadet_mira_okoye", "Mira Okoye"}}},
    {"Engineering", "Reactor Breach", {{"cadet_bram_ketter", "Bram Ketter"}, {"cadet_junia_falk", "Junia Falk"}, {"cadet_ode_sarrin", "Ode Sarrin"}}},
    {"Science", "Anomalous Readings", {{"cadet_tessa_quill", "Tessa Quill"}, {"cadet_ivo_lanark", "Ivo Lanark"}, {"cadet_nell_abara", "Nell Abara"}}},
    {"Elite Security", "Boarding Action", {{"cadet_rhys_maddock", "Rhys Maddock"}, {"cadet_kaya_voss", "Kaya Voss"}, {"cadet_dov_arlen", "Dov Arlen"}}},
};
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef CadetChallengesTests::SetUpClass()
{
    if (challengeCrew.empty())
        for (const ChallengeEntry& challenge : kChallenges)
            for (const auto& [id, name] : challenge.crew)
                challengeCrew.push_back({{challenge.missionType, challenge.questTitle}, {id, {name, kCadetCommonText}}});
    co_return;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef CadetChallengesTests::SetUp()
{
    if (SuiteSteps::CaptainLevel() > 9)
        if (const Ref<ReravUveruv::Coroutine> running =
                Started(*this, TheDriver()->Click(HUDTestObject::get_button_cadetChallenges(), String(kCadetClickCadet), CadetTexts::kClickTimeout)))
            co_yield running;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef CadetChallengesTests::Challenge_Tickets_CanPurchase()
{
    Grant grant;
    grant.Veltrium = CadetTexts::kPremiumGrant;
    if (const Ref<ReravUveruv::Coroutine> running = Started(*this, Pages::Live(Pages::Live(Q::get_game()).get_commands()).GrantPlayer(grant)))
        co_yield running;
    SuiteSteps::TicketPurchase purchase;
    purchase.count = [] { return CadetChallengePanelTestObject::get_number_currentTickets(); };
    purchase.ticketsButton = [] { return CadetChallengePanelTestObject::get_button_tickets(); };
    purchase.added = CadetTexts::kTicketsPerPurchase;
    purchase.limit = CadetTexts::kTicketPauseLimit;
    purchase.timeoutMessage = CadetTexts::kTicketsTimeout;
    purchase.changedFormat = CadetTexts::kTicketsChanged;
    if (const Ref<ReravUveruv::Coroutine> running = Started(*this, SuiteSteps::BuyTickets(Ref<CadetChallengesTests>(this), purchase)))
        co_yield running;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef CadetChallengesTests::Challenge_FirstMission_CanComplete()
{
    const std::string missionType = CadetChallengePanelTestObject::get_string_missionTypeName().ToUTF8();
    if (const Ref<ReravUveruv::Coroutine> running =
            Started(*this, TheDriver()->Click(CadetChallengePanelTestObject::get_button_engage(), String(kCadetClickEngage), CadetTexts::kClickTimeout)))
        co_yield running;

    int32_t countdown = CadetTexts::kQuestCountdown;
    while (!DisputePanelTestObject::get_buttons_quest() && countdown >= 0)
    {
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->WaitRealTime(1)))
            co_yield running;
        --countdown;
    }
    if (countdown < 0)
        Assert::Fail(CadetTexts::kNoQuest);
    const Pages::GameObjectRef quest = AutomationExtensions::First(DisputePanelTestObject::get_buttons_quest().value_or(Pages::GameObjects()));
    if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->Click(quest, String(kCadetClickQuest), CadetTexts::kClickTimeout)))
        co_yield running;

    const std::vector<CrewRequest> requests = CrewFor(missionType, Pages::TextOf(QuestPopupTestObject::get_gui_title()).ToUTF8());
    if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->WaitRealTime(1)))
        co_yield running;

    if (const Ref<ReravUveruv::Coroutine> running =
            Started(*this, TheDriver()->Click(QuestPopupTestObject::get_button_travel(), String(kCadetClickTravel), CadetTexts::kClickTimeout)))
        co_yield running;
    if (const Ref<ReravUveruv::Coroutine> running =
            Started(*this, TheDriver()->WaitForCondition(Pages::ComponentRef(MissionResponsePanelTestObject::get_button_confirm()), Condition::Interactable,
                                                         String(kCadetWaitConfirm), CadetTexts::kClickTimeout, false)))
        co_yield running;
    if (const Ref<ReravUveruv::Coroutine> running =
            Started(*this, TheDriver()->Click(MissionResponsePanelTestObject::get_button_confirm(), String(kCadetClickConfirm), CadetTexts::kClickTimeout)))
        co_yield running;

    if (const Ref<ReravUveruv::Coroutine> running = Started(*this, Pages::Live(Q::get_help()).ClickThroughMissionDialogues()))
        co_yield running;
    const int32_t value = missionType.find(CadetTexts::kEliteMarker) != std::string::npos ? CadetTexts::kEliteValue : CadetTexts::kStandardValue;
    for (const CrewRequest& request : requests)
        if (const Ref<ReravUveruv::Coroutine> running =
                Started(*this, Pages::Live(Q::get_help()).GrantUpgradedCrewWithWideTraitCoverage(request.first, value, CadetTexts::kCrewLevel)))
            co_yield running;

    const Ref<DisputePanelTestObject> dispute = DisputePanelTestObject::get_steps();
    if (const Ref<ReravUveruv::Coroutine> running = Started(Pages::Live(dispute), dispute->RunDispute(requests)))
        co_yield running;

    if (const Ref<ReravUveruv::Coroutine> running = Started(*this, Pages::Live(Q::get_help()).ClickThroughMissionDialogues()))
        co_yield running;
    if (const Ref<ReravUveruv::Coroutine> running =
            Started(*this, TheDriver()->Click(CadetChallengePanelTestObject::get_button_close(), String(kCadetClickClose), CadetTexts::kClickTimeout)))
        co_yield running;
}

std::vector<CrewRequest> CadetChallengesTests::CrewFor(const std::string& missionTypeName, const std::string& questTitle) const
{
    std::vector<CrewRequest> requests;
    for (const auto& [key, request] : challengeCrew)
        if (key.first == missionTypeName && key.second == questTitle)
            requests.push_back(request);
    return requests;
}

#define KORVO_CATEGORY(Name) KORVO_METHOD_ATTRIBUTE(Automation, Name)

void RegisterCadetChallengesTestsClasses(ScriptRuntime::ImageBuilder& image)
{
    using C = CadetChallengesTests;
    image.Class<C>(kAutomationNamespace, "CadetChallengesTests")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .Method<&C::SetUpClass>("SetUpClass").KORVO_METHOD_ATTRIBUTE(SetUpClass, false)
        .Method<&C::SetUp>("SetUp").KORVO_METHOD_ATTRIBUTE(SetUp)
        .Method<&C::Challenge_Tickets_CanPurchase>("Challenge_Tickets_CanPurchase")
        .KORVO_CATEGORY(CadetTexts::kCategory).KORVO_CATEGORY("SMOKETEST")
        .Method<&C::Challenge_FirstMission_CanComplete>("Challenge_FirstMission_CanComplete")
        .KORVO_CATEGORY(CadetTexts::kCategory).KORVO_CATEGORY("SMOKETEST");
}
#undef KORVO_CATEGORY
}
