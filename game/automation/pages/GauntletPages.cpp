#include "game/automation/pages/GauntletPages.h"
#include "game/automation/pages/PageReads.h"

#include "game/automation/driver/AutomationExtensions.h"
#include "game/automation/driver/DriverDetail.h"
#include "game/automation/framework/TestAttributes.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/features/crew/SkillDisplay.h"
#include "game/features/items/ItemDisplay.h"

#include "ReravUveruv.UI/Button.h"

#include <algorithm>

namespace Game
{
namespace GauntletNames = GauntletPageNames;
namespace GauntletTexts = GauntletPageTexts;
using DriverDetail::Alive;
using Pages::ComponentRef;
using Pages::Live;
using Pages::ObjectOf;
using ReravUveruv::GameObject;
using ScriptRuntime::Ref;
using ButtonRef = Pages::ButtonRef;
using TextRef = GauntletPanelTestObject::TextRef;

namespace
{
int32_t MinimumOf(const Ref<SkillDisplay>& display) { return AutomationExtensions::ToInt(Pages::TextOf(Live(display).minText).ToUTF8(), 0); }
}

// [SECTION] GauntletPanelTestObject

ButtonRef GauntletPanelTestObject::get_button_close() { return Open().closeButton; }
ButtonRef GauntletPanelTestObject::get_button_selectCrew() { return Open().selectButton; }
ButtonRef GauntletPanelTestObject::get_button_enterGaunlet() { return Open().joinButton; }
ButtonRef GauntletPanelTestObject::get_button_engageGauntlet() { return Open().joinMomentCloseButton; }
ButtonRef GauntletPanelTestObject::get_button_findOpponents() { return Open().opponentsButton; }
ButtonRef GauntletPanelTestObject::get_button_info() { return Open().infoButton; }
ButtonRef GauntletPanelTestObject::get_button_infoBack() { return Open().rulesCloseButton; }

Pages::GameObjectRef GauntletPanelTestObject::get_obj_rewardState() { return ObjectOf(Open().rewardDisplay); }
Pages::GameObjectRef GauntletPanelTestObject::get_button_rewardState_claim() { return Pages::Named(get_obj_rewardState(), GauntletNames::kRewardClaim, true); }
Pages::GameObjectRef GauntletPanelTestObject::get_button_rewardState_openBox() { return Pages::Named(get_obj_rewardState(), GauntletNames::kRewardOpenBox, true); }
Pages::GameObjectRef GauntletPanelTestObject::get_obj_waitingState() { return Open().enteredView; }
Pages::GameObjectRef GauntletPanelTestObject::get_obj_infoState() { return ObjectOf(Open().infoState); }
Pages::GameObjectRef GauntletPanelTestObject::get_obj_infoJackpot() { return ObjectOf(Live(Open().infoState).jackpotItem); }
Pages::GameObjects GauntletPanelTestObject::get_objs_infoTraits() { return Pages::AllNamed(get_obj_infoState(), GauntletNames::kInfoTrait, true); }

TextRef GauntletPanelTestObject::get_gui_rank() { return Open().rankText; }
TextRef GauntletPanelTestObject::get_gui_trophies() { return Open().scoreText; }
TextRef GauntletPanelTestObject::get_gui_timeRemaining() { return Open().endCountdownText; }
TextRef GauntletPanelTestObject::get_gui_winStreak() { return Open().streakText; }

Pages::GameObjects GauntletPanelTestObject::get_objs_leaderboardRankItem() { return Pages::AllNamed(ComponentRef(get_primary()), GauntletNames::kLeaderboardRank, true); }
Pages::GameObjects GauntletPanelTestObject::get_items_crewSlots() { return Pages::AllNamed(ComponentRef(get_primary()), GauntletNames::kCrewSlot, true); }
Pages::GameObjects GauntletPanelTestObject::get_items_crewCards() { return Pages::AllNamed(ComponentRef(get_primary()), GauntletNames::kCrewCard, true); }

std::vector<Ref<CrewCard>> GauntletPanelTestObject::get_crewCards_all() { return AutomationExtensions::ToComponenentList<CrewCard>(get_items_crewCards()); }

const std::vector<Ref<Crew>>& GauntletPanelTestObject::get_crew_all() { return Pages::PickerCrew(ComponentRef(get_primary())); }

Ref<SelectCrewPanel> GauntletPanelTestObject::get_obj_selectCrew()
{
    const Pages::GameObjectRef picker = Pages::Named(ComponentRef(get_primary()), PageNames::kCrewPicker, true);
    return Alive(picker.Get()) ? picker->GetComponent<SelectCrewPanel>() : nullptr;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef GauntletPanelTestObject::FillCrewRoster(std::vector<CrewRequest> crewRequests)
{
    const Ref<GauntletPanelTestObject> self(this);
    const CrewPickerReads picker{[] { return get_crew_all(); }, [] { return get_crewCards_all(); },
                                 [self](int32_t index) { return self->ScrollToIndex(index); }};
    const ScriptRuntime::IEnumeratorRef fill = FillCrewSlots(self, get_items_crewSlots(), GauntletTexts::kSlots, std::move(crewRequests), picker);
    while (fill->MoveNext())
        co_yield fill->Current();
    co_yield nullptr;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef GauntletPanelTestObject::ScrollToIndex(int32_t index)
{
    const ScriptRuntime::IEnumeratorRef scroll =
        ScrollCrewPicker(Ref<GauntletPanelTestObject>(this), [] { return !get_items_crewCards().empty(); }, [] { return ComponentRef(get_primary()); },
                         index, GauntletTexts::kCrewCardsTimeout, GauntletTexts::kPickerMissing);
    while (scroll->MoveNext())
        co_yield scroll->Current();
}

// [SECTION] GauntletOpponentsPanelTestObject

Pages::GameObjects GauntletOpponentsPanelTestObject::get_objs_opponentCards()
{
    return Pages::AllNamed(ComponentRef(get_primary()), GauntletNames::kOpponentCard, true);
}

Pages::GameObjectRef GauntletOpponentsPanelTestObject::GetButtonFromOpponentCard(const Pages::GameObjectRef& card)
{
    return Pages::Named(card, GauntletNames::kOpponentButton, true);
}

// [SECTION] ContestPanelTestObject

std::vector<Ref<GauntletCrewPrefab>> ContestPanelTestObject::get_items_crewCard()
{
    return AutomationExtensions::ToComponenentList<GauntletCrewPrefab>(Pages::AllNamed(ComponentRef(get_primary()), GauntletNames::kContestCrewCard, true));
}

Pages::GameObjectRef ContestPanelTestObject::get_obj_contestSkillsContainer() { return Pages::Named(ComponentRef(get_primary()), GauntletNames::kContestSkills, true); }

std::vector<Ref<SkillDisplay>> ContestPanelTestObject::get_items_contestRelevantSkills()
{
    return AutomationExtensions::ToComponenentList<SkillDisplay>(Pages::AllNamed(get_obj_contestSkillsContainer(), ConflictPageNames::kSkillDisplay, true));
}

ButtonRef ContestPanelTestObject::get_button_engage() { return Open().engageButton; }
ButtonRef ContestPanelTestObject::get_button_continue() { return Open().continueButton; }
Pages::GameObjectRef ContestPanelTestObject::get_button_continueTrophiesResults() { return Pages::Named(Open().pointsView, GauntletNames::kTrophiesContinue, true); }
ButtonRef ContestPanelTestObject::get_button_acceptReward() { return Open().claimButton; }
ButtonRef ContestPanelTestObject::get_button_acknowledgeDebuff() { return Open().backToGauntletButton; }
ButtonRef ContestPanelTestObject::get_button_revive() { return Open().postLossReviveButton; }

bool ContestPanelTestObject::CanWin(const GauntletCrewPrefab& card, const std::vector<Ref<SkillDisplay>>& relevant, int32_t opponentMinimum)
{
    const auto matches = [&](const Ref<SkillDisplay>& skill) {
        return Alive(skill.Get()) && std::any_of(relevant.begin(), relevant.end(), [&](const Ref<SkillDisplay>& shown) {
                   return Alive(shown.Get()) && shown->skill == skill->skill;
               });
    };
    // A matching skill below the minimum leaves the decision to the next one.
    for (const Ref<SkillDisplay>& skill : ScriptLists::Each(card.skillDisplays))
        if (matches(skill) && MinimumOf(skill) >= opponentMinimum)
            return true;
    return false;
}

Pages::GameObjectRef ContestPanelTestObject::GetRandomCrewThatCanWinCurrentContest()
{
    const ContestPanel& panel = Open();
    const int32_t opponent = MinimumOf(ScriptLists::At(panel.opponent.skills, 0));
    std::vector<Ref<GauntletCrewPrefab>> winners;
    for (const Ref<GauntletCrewPrefab>& card : get_items_crewCard())
        if (Alive(card.Get()) && CanWin(*card, get_items_contestRelevantSkills(), opponent))
            winners.push_back(card);
    return winners.empty() ? nullptr : ObjectOf(AutomationExtensions::Random(winners));
}

void RegisterGauntletPageClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<GauntletPanelTestObject>(kAutomationNamespace, "GauntletPanelTestObject");
    image.Class<GauntletOpponentsPanelTestObject>(kAutomationNamespace, "GauntletOpponentsPanelTestObject");
    image.Class<ContestPanelTestObject>(kAutomationNamespace, "ContestPanelTestObject");
}
}
