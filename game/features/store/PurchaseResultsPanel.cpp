#include "game/features/store/PurchaseResultsPanel.h"
#include "game/features/store/StorePortal.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/WebSprite.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/crew/SkillDisplay.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/results/RewardRevealPopup.h"
#include "game/features/ships/BattleModel.h"
#include "game/features/ships/ShipBattleWidgets.h"
#include "game/features/store/BuyButton.h"
#include "game/features/store/CommerceConfig.h"
#include "game/features/store/CommerceMessages.h"
#include "game/features/store/PurchasePopup.h"
#include "game/features/store/StorePanels.h"
#include "game/features/voyages/FastForwardButton.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/UISoundMgr.h"
#include "game/ui/hud/TopHudBar.h"
#include "game/ui/widgets/PointerRelays.h"
#include "game/ui/widgets/Widgets.h"
#include "game/util/Extensions.h"
#include "game/util/UIExtensions.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Time.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Kits/Tween/Tween.h"

#include <algorithm>
#include <vector>

namespace Game
{
using ReravUveruv::CanvasGroup;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace ResultTexts = Protocol::PurchaseResults;

// The reveal's timings and helpers, named apart from the library's other sources (one unity batch).
namespace ResultsReveal
{
constexpr float kResultTinyScale = 0.1f;
constexpr float kResultSnapSeconds = 0.01f;
constexpr float kResultHolderFadeSeconds = 0.2f;
constexpr float kResultHolderFlySeconds = 0.2f;
constexpr float kResultHolderGrowSeconds = 0.18f;
constexpr float kResultHolderGrowScale = 1.4f;
constexpr float kResultHolderBackSeconds = 0.1f;
constexpr float kResultChoiceFadeSeconds = 0.4f;
constexpr float kResultChoiceOpenSeconds = 0.67f;
constexpr float kResultChoiceStartScale = 0.01f;
constexpr float kResultChosenFadeSeconds = 0.5f;
constexpr float kResultOtherFadeSeconds = 1.0f;
constexpr float kResultButtonImageSeconds = 0.02f;
constexpr float kResultSelectImageSeconds = 0.1f;
constexpr float kResultWidgetHideScale = 0.02f;
constexpr float kResultRevealHold = 1.0f;
// Choices 1, 2 and 0 come in with these delays.
constexpr int32_t kResultShowOrder[] = {1, 2, 0};
constexpr float kResultShowDelays[] = {0.3f, 0.4f, 0.5f};

Vector3 ResultUniform(float scale) { return Vector3(scale, scale, scale); }

String ResultTr(const char* key) { return LanguageManager::Get(String(key)); }

void ResultSetText(const Ref<Text::LumitextUI>& label, const String& text)
{
    if (label)
        label->set_text(text);
}

void ResultSetAlpha(const Ref<CanvasGroup>& group, float alpha)
{
    if (group)
        group->set_alpha(alpha);
}

// Shown at once: alpha, interaction and raycasts together.
void ResultSetShown(const Ref<CanvasGroup>& group, bool shown)
{
    if (!group)
        return;
    Tween::Tweens::Kill(group.Get());
    group->set_alpha(shown ? 1.0f : 0.0f);
    group->set_interactable(shown);
    group->set_blocksRaycasts(shown);
}

Ref<CanvasGroup> ResultMainGroupOf(const Ref<ItemDisplay>& display)
{
    return display && IsLiveObject(display.Get()) ? display->GetComponent<CanvasGroup>() : nullptr;
}

Ref<ReravUveruv::Transform> ResultTransformOf(const Ref<ItemDisplay>& display)
{
    return display && IsLiveObject(display.Get()) ? display->get_transform() : nullptr;
}

void ResultSetActive(const Ref<ReravUveruv::Component>& component, bool active)
{
    if (component && IsLiveObject(component.Get()))
        component->get_gameObject()->SetActive(active);
}

void ResultPlay(const Ref<ReravUveruv::AudioClip>& clip)
{
    if (clip)
        UISoundMgr::PlayClip(clip);
}

void ResultShowCardBack(const Ref<ItemDisplay>& slot, const Ref<ReravUveruv::Sprite>& back)
{
    if (slot && slot->frame && back)
        slot->frame->set_sprite(back);
}
}
using namespace ResultsReveal;

// [SECTION] CrewChoice and ToolTipInfo

CrewChoice::CrewChoice()
{
    for (Ref<SkillValue>& entry : skillEntries)
        entry = ScriptRuntime::New<SkillValue>();
}

void CrewChoice::SetSkills(const Ref<Reward>& offered)
{
    skillCount = 0;
    if (offered && offered->skills)
        for (const auto& entry : *offered->skills)
        {
            if (skillCount == kSkillCount)
                break;
            Skill kind = Skill::None;
            SkillUtil::TryParse(entry.key, kind);
            const size_t j = size_t(skillCount++);
            skillKinds[j] = int32_t(kind);
            skillEntries[j]->core = entry.value ? entry.value->core : 0;
            skillEntries[j]->min = entry.value ? entry.value->min : 0;
            skillEntries[j]->max = entry.value ? entry.value->max : 0;
        }
    for (size_t j = 0; skillWidgets && j < skillWidgets->GetLength(); ++j)
    {
        const Ref<SkillDisplay>& widget = (*skillWidgets)[j];
        if (!widget || !IsLiveObject(widget.Get()))
            continue;
        const bool shown = int32_t(j) < skillCount;
        widget->get_gameObject()->SetActive(shown);
        if (shown)
            widget->Set(Skill(skillKinds[j]), skillEntries[j]);
    }
}

void CrewChoice::Show(float delay)
{
    if (!canvasGroup || !IsLiveObject(canvasGroup.Get()))
        return;
    SetPressable(true);
    const WeakRef<CrewChoice> weak(this);
    auto fade = Tween::Tweens::Fade(canvasGroup, 1.0f, kShowSeconds);
    fade->SetDelay(delay).SetEase(Tween::Ease::InSine);
    auto scale = Tween::Tweens::Scale(canvasGroup->get_transform(), ResultUniform(1.0f), kShowSeconds);
    scale->SetDelay(delay).SetEase(Tween::Ease::InSine);
    scale->OnComplete([weak] {
        if (const Ref<CrewChoice> widget = weak.Lock())
            widget->SetParticles(true);
    });
}

void CrewChoice::HideUnselected()
{
    if (!canvasGroup || !IsLiveObject(canvasGroup.Get()))
        return;
    SetPressable(false);
    if (selectButton && selectButton->get_image())
        Tween::Tweens::Fade(selectButton->get_image(), 0.0f, kResultButtonImageSeconds);
    Tween::Tweens::Fade(canvasGroup, 0.0f, kResultOtherFadeSeconds)->SetEase(Tween::Ease::OutSine);
    Tween::Tweens::Scale(canvasGroup->get_transform(), ResultUniform(kResultChoiceStartScale), kResultOtherFadeSeconds)->SetEase(Tween::Ease::OutSine);
    SetParticles(true);
}

void CrewChoice::ClearImages()
{
    for (const Ref<WebSprite>& image : {portrait, secondImage})
        if (image && IsLiveObject(image.Get()))
            image->set_ImageRef(nullptr);
}

void CrewChoice::SetPressable(bool on)
{
    if (!canvasGroup || !IsLiveObject(canvasGroup.Get()))
        return;
    canvasGroup->set_interactable(on);
    canvasGroup->set_blocksRaycasts(on);
}

void CrewChoice::SetParticles(bool on)
{
    if (particles && IsLiveObject(particles.Get()))
        particles->SetActive(on);
}

void ToolTipInfo::Show(const Ref<CrewChoice>& shown)
{
    if (!shown || !canvasGroup || !IsLiveObject(canvasGroup.Get()))
        return;
    const Ref<UnitAction> action = shown->choice ? shown->choice->action : nullptr;
    if (actionDisplay && IsLiveObject(actionDisplay.Get()))
        actionDisplay->Set(action, false, nullptr);
    if (action && abilityItem && IsLiveObject(abilityItem.Get()))
        abilityItem->SetAbility(action, BattleStat::ImageRefForType(action->bonusType));
    std::string traits;
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    if (shown->choice && shown->choice->traits)
        for (int32_t i = 0; i < shown->choice->traits->Count(); ++i)
        {
            const String trait = (*shown->choice->traits)[i];
            const String name = config ? config->NameForTrait(trait) : trait;
            if (!traits.empty())
                traits += ResultTexts::kTraitSeparator;
            traits += name.IsNull() ? std::string() : name.ToUTF8();
        }
    ResultSetText(traitsText, String(traits));
    // The choice's three stored skill entries; displays past them hide.
    for (int32_t i = 0; skillDisplays && i < skillDisplays->Count(); ++i)
    {
        const Ref<SkillDisplay>& display = (*skillDisplays)[i];
        if (!display || !IsLiveObject(display.Get()))
            continue;
        const bool visible = i < CrewChoice::kSkillCount && i < shown->skillCount;
        display->get_gameObject()->SetActive(visible);
        if (visible)
            display->Set(Skill(shown->skillKinds[size_t(i)]), shown->skillEntries[size_t(i)]);
    }
    if (shown->canvasGroup && IsLiveObject(shown->canvasGroup.Get()))
        canvasGroup->get_transform()->set_position(shown->canvasGroup->get_transform()->get_position() + positionOffset);
    Tween::Tweens::Kill(canvasGroup.Get());
    canvasGroup->set_alpha(0.0f);
    canvasGroup->set_interactable(false);
    canvasGroup->set_blocksRaycasts(false);
    Tween::Tweens::Fade(canvasGroup, 1.0f, kFadeSeconds)->SetDelay(kFadeDelay).SetEase(Tween::Ease::InSine);
}

void ToolTipInfo::ToggleCanvas(bool visible)
{
    if (canvasGroup && IsLiveObject(canvasGroup.Get()))
        ResultSetShown(canvasGroup, visible);
}

// [SECTION] Hooks

bool PurchaseResultsPanel::Current(uint32_t generation) const
{
    return generation == m_Generation && IsLiveObject(this) && get_Entered();
}

void PurchaseResultsPanel::Start()
{
    if (m_Started)
        return;
    m_Started = true;
    for (int32_t i = 0; choiceWidgets && i < kChoiceCount && i < choiceWidgets->Count(); ++i)
        if (!crewChoices[size_t(i)])
            crewChoices[size_t(i)] = (*choiceWidgets)[i];
    if (holderCard && IsLiveObject(holderCard.Get()))
        holderStart = holderCard->get_transform()->get_position();
    const WeakRef<PurchaseResultsPanel> weak(this);
    for (const Ref<CrewChoice>& choice : crewChoices)
    {
        if (!choice || !choice->pressTrigger)
            continue;
        const WeakRef<CrewChoice> weakChoice(choice.Get());
        choice->pressTrigger->MouseDown = MouseEventHandler::From([weak, weakChoice](Ref<ReravUveruv::GameObject>) {
            const Ref<PurchaseResultsPanel> panel = weak.Lock();
            if (panel && IsLiveObject(panel.Get()) && panel->toolTip)
                panel->toolTip->Show(weakChoice.Lock());
        });
        choice->pressTrigger->MouseUp = MouseEventHandler::From([weak](Ref<ReravUveruv::GameObject>) {
            const Ref<PurchaseResultsPanel> panel = weak.Lock();
            if (panel && IsLiveObject(panel.Get()) && panel->toolTip)
                panel->toolTip->ToggleCanvas(false);
        });
    }
    if (nextPageButton)
        nextPageButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
            if (const Ref<PurchaseResultsPanel> panel = weak.Lock())
                panel->OnNextPage();
        }));
    if (continueButton)
        continueButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
            if (const Ref<PurchaseResultsPanel> panel = weak.Lock())
                panel->OnContinue();
        }));
    if (buyAgainButton && buyAgainButton->button)
        buyAgainButton->button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
            if (const Ref<PurchaseResultsPanel> panel = weak.Lock())
                panel->PurchaseItemAgain();
        }));
}

void PurchaseResultsPanel::OnEnter()
{
    UIPanel::OnEnter();
    Start();
    bestStandardCrewRarity = 0;
    if (toolTip)
        toolTip->ToggleCanvas(false);
    if (const Ref<UIMgr> ui = UIMgr::get_Instance())
        ui->ClosePanel<StoreFront>();
    if (portal && IsLiveObject(portal.Get()))
        portal->PortalOpen();
    revealDelay = kEntryDelay;
    m_ChoicesBound = false;
    StartPurchaseDisplay();
}

void PurchaseResultsPanel::OnExit()
{
    StopFastForward();
    UIPanel::OnExit();
    for (const Ref<CrewChoice>& choice : crewChoices)
    {
        if (!choice)
            continue;
        if (choice->selectButton && IsLiveObject(choice->selectButton.Get()))
            choice->selectButton->get_onClick()->RemoveAllListeners();
        choice->ClearImages();
    }
    m_ChoicesBound = false;
    if (topHudBar && IsLiveObject(topHudBar.Get()))
        topHudBar->Close();
    ++m_Generation; // ends the page loop and every reveal step
    StopAllCoroutines();
    if (portal && IsLiveObject(portal.Get()))
        portal->PortalReset();
    currentOpenPack = nullptr;
    rewards = nullptr;
    purchaseButtonsEnabled = true;
    choicePending = false;
    if (bestStandardCrewRarity > 0)
    {
        const int32_t best = bestStandardCrewRarity;
        bestStandardCrewRarity = 0;
        if (const Ref<Character> captain = Account::get_Captain())
            captain->DispatchStandardPackCrewReceived(best);
    }
    // The revealed cards' portraits and models are no longer needed.
    ReravUveruv::Resources::UnloadUnusedAssets();
}

void PurchaseResultsPanel::OnHide()
{
    StopFastForward();
    UIPanel::OnHide();
}

void PurchaseResultsPanel::OnDeactivate()
{
    StopFastForward();
    UIPanel::OnDeactivate();
}

// [SECTION] The reveal

int32_t PurchaseResultsPanel::RewardCount() const { return rewards ? rewards->Count() : 0; }

Ref<Reward> PurchaseResultsPanel::RewardAt(int32_t index) const
{
    if (!rewards || index < 0 || index >= rewards->Count())
        return nullptr;
    const Ref<RewardWrapper>& entry = (*rewards)[index];
    return entry ? entry->reward : nullptr;
}

Ref<ItemDisplay> PurchaseResultsPanel::SlotAt(int32_t index) const
{
    if (!slots || index < 0 || index >= slots->Count())
        return nullptr;
    const Ref<ItemDisplay>& slot = (*slots)[index];
    return IsLiveObject(slot.Get()) ? slot : nullptr;
}

bool PurchaseResultsPanel::IsStandardPack() const
{
    return purchaseKind == String(ResultTexts::kItemBundleKind) && repurchaseCost && repurchaseCost->get_Currency() == Currency::Credits;
}

bool PurchaseResultsPanel::OffersBuyAgain() const { return purchaseButtonsEnabled && repurchaseCost && remainingBuys > 1; }

void PurchaseResultsPanel::SetFastForward(bool shown)
{
    if (fastForwardButton && IsLiveObject(fastForwardButton.Get()))
        fastForwardButton->get_gameObject()->SetActive(shown);
}

void PurchaseResultsPanel::StopFastForward()
{
    if (fastForwardButton && IsLiveObject(fastForwardButton.Get()))
        fastForwardButton->StopPulse();
}

void PurchaseResultsPanel::StartPurchaseDisplay()
{
    if (topHudBar && IsLiveObject(topHudBar.Get()))
        topHudBar->Close();
    if (IsStandardPack())
        for (int32_t i = 0; i < RewardCount(); ++i)
            if (const Ref<Reward> reward = RewardAt(i); reward && reward->type == Reward::Type::Crew)
                bestStandardCrewRarity = std::max(bestStandardCrewRarity, reward->rarity);
    if (!m_ChoicesBound)
    {
        m_ChoicesBound = true;
        const WeakRef<PurchaseResultsPanel> weak(this);
        for (int32_t i = 0; i < kChoiceCount; ++i)
            if (const Ref<CrewChoice>& choice = crewChoices[size_t(i)]; choice && choice->selectButton)
                choice->selectButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, i] {
                    if (const Ref<PurchaseResultsPanel> panel = weak.Lock())
                        panel->OnSelected(i);
                }));
    }
    if (buyAgainButton && IsLiveObject(buyAgainButton.Get()))
        buyAgainButton->Set(ResultTr(ResultTexts::kBuyAgainLabelKey), repurchaseCost);
    for (int32_t i = 0; slots && i < slots->Count(); ++i)
        ResultSetShown(ResultMainGroupOf(SlotAt(i)), false);
    ResultSetShown(resultsArea, true);
    ResultSetShown(purchaseButtonsGroup, false);
    ResultSetShown(nextPageGroup, false);
    SetFastForward(RewardCount() > 1);
    StartCoroutine(PageLoop(++m_Generation));
}

void PurchaseResultsPanel::HolderToStart(float moveSeconds)
{
    if (!holderCard || !IsLiveObject(holderCard.Get()))
        return;
    const Ref<ReravUveruv::Transform> holder = holderCard->get_transform();
    Tween::Tweens::Kill(holder.Get());
    Tween::Tweens::Scale(holder, ResultUniform(kResultTinyScale), kResultSnapSeconds);
    Tween::Tweens::Move(holder, holderStart, moveSeconds);
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef PurchaseResultsPanel::Wait(uint32_t generation, float seconds)
{
    float elapsed = 0.0f;
    while (elapsed + 1e-5f < seconds && Current(generation))
    {
        co_yield nullptr;
        elapsed += ReravUveruv::Time::get_deltaTime();
    }
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef PurchaseResultsPanel::PageLoop(uint32_t generation)
{
    ResultSetShown(choiceContainer, false);
    ResultSetShown(resultsArea, true);
    ResultSetAlpha(holderGroup, 0.0f);
    if (holderCard && IsLiveObject(holderCard.Get()))
        Tween::Tweens::Scale(holderCard->get_transform(), ResultUniform(kResultTinyScale), kResultSnapSeconds);
    if (!rewards)
        co_return;
    const int32_t pages = (RewardCount() + kPageSize - 1) / kPageSize;
    for (int32_t page = 0; page < pages; ++page)
    {
        pageBusy = true;
        pageStart = kPageSize * page;
        StartCoroutine(PageReveal(generation));
        while (pageBusy && Current(generation))
            co_yield nullptr;
        if (!Current(generation))
            co_return;
    }
    ResultSetShown(nextPageGroup, false);
    ShowPurchaseButtons();
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef PurchaseResultsPanel::PageReveal(uint32_t generation)
{
    ResultSetShown(choiceContainer, false);
    ResultSetShown(resultsArea, true);
    SetFastForward(RewardCount() > 1);
    ResultSetShown(nextPageGroup, false);
    ResultSetAlpha(holderGroup, 0.0f);
    if (holderCard && IsLiveObject(holderCard.Get()))
        Tween::Tweens::Scale(holderCard->get_transform(), ResultUniform(kResultTinyScale), kResultSnapSeconds);
    const int32_t count = std::min(RewardCount() - pageStart, kPageSize);
    for (int32_t i = 0; slots && i < slots->Count(); ++i)
        if (const Ref<ItemDisplay> slot = SlotAt(i))
            slot->get_gameObject()->SetActive(i < count);
    co_yield Wait(generation, revealDelay);
    const WeakRef<PurchaseResultsPanel> weak(this);
    for (int32_t i = 0; i < count && Current(generation); ++i)
    {
        const int32_t index = pageStart + i;
        const Ref<ItemDisplay> slot = SlotAt(i);
        const Ref<Reward> reward = RewardAt(index);
        if (slot)
        {
            slot->get_gameObject()->SetActive(true);
            ResultShowCardBack(slot, cardBack);
        }
        itemAnimating = true;
        if (!holderCard || !IsLiveObject(holderCard.Get()) || !slot)
        {
            // Nothing to fly: the card is revealed in place.
            StartCoroutine(ItemReveal(generation, i, index));
        }
        else
        {
            if (reward)
                holderCard->Set(reward, false, {});
            ResultSetAlpha(holderGroup, 0.0f);
            const Ref<ReravUveruv::Transform> holder = holderCard->get_transform();
            Tween::Tweens::Kill(holder.Get());
            Tween::Tweens::Scale(holder, ResultUniform(kResultTinyScale), kResultSnapSeconds);
            Tween::Tweens::Move(holder, holderStart, kResultSnapSeconds);
            slot->set_amount(holderCard->get_amount());
            if (holderGroup)
            {
                const WeakRef<CanvasGroup> weakGroup(holderGroup.Get());
                auto fade = Tween::Tweens::Fade(holderGroup, 1.0f, kResultHolderFadeSeconds);
                fade->SetEase(Tween::Ease::OutSine);
                fade->OnComplete([weakGroup] {
                    if (const Ref<CanvasGroup> group = weakGroup.Lock(); group && IsLiveObject(group.Get()))
                        group->set_alpha(0.0f);
                });
            }
            auto fly = Tween::Tweens::Move(holder, slot->get_transform()->get_position(), kResultHolderFlySeconds);
            fly->SetDelay(kResultSnapSeconds).SetEase(Tween::Ease::OutSine);
            auto grow = Tween::Tweens::Scale(holder, ResultUniform(kResultHolderGrowScale), kResultHolderGrowSeconds);
            grow->SetDelay(kResultSnapSeconds).SetEase(Tween::Ease::OutSine);
            grow->OnComplete([weak, generation, i, index] {
                const Ref<PurchaseResultsPanel> panel = weak.Lock();
                if (panel && panel->Current(generation))
                    panel->StartCoroutine(panel->ItemReveal(generation, i, index));
            });
        }
        while (itemAnimating && Current(generation))
            co_yield nullptr;
        co_yield Wait(generation, kCardGap);
    }
    if (!Current(generation))
        co_return;
    if (pageStart + count < RewardCount())
        ShowNextPageButton();
    else
        pageBusy = false;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef PurchaseResultsPanel::ItemReveal(uint32_t generation, int32_t slotIndex, int32_t rewardIndex)
{
    HolderToStart(kResultHolderBackSeconds);
    const Ref<ItemDisplay> slot = SlotAt(slotIndex);
    if (slot)
        ResultSetAlpha(slot->fadeGroup, 0.0f);
    ResultSetShown(ResultMainGroupOf(slot), true);
    ResultPlay(cardRevealSound);
    const Ref<Reward> reward = RewardAt(rewardIndex);
    const Vector3 at = slot ? slot->get_transform()->get_position() : Vector3();
    if (reward && (reward->type == Reward::Type::Crew || reward->type == Reward::Type::Ship))
    {
        if (const Ref<SpecialRewardPopup> popup = SpecialRewardPopup::Get())
            popup->ShowReward(reward, at, at, kResultRevealHold, String(), false);
        co_yield Wait(generation, kSpecialRevealWait);
    }
    else if (reward && reward->type == Reward::Type::Pack)
    {
        const Ref<RewardWrapper> entry = (*rewards)[rewardIndex];
        Ref<OpenPack> pack = entry ? entry->pack : nullptr;
        if (!pack && reward->instance)
            pack = reward->instance->GetOpenPack();
        // An unknown pack shows no choice: the reveal goes on.
        if (pack && pack->choices && pack->choices->Count() > 0)
        {
            choicePending = true;
            ShowChoice(slotIndex, rewardIndex, pack);
            while (choicePending && Current(generation))
                co_yield nullptr;
            for (const Ref<CrewChoice>& choice : crewChoices)
                if (choice)
                    choice->SetParticles(false);
            co_yield Wait(generation, kChoiceSettleWait);
            if (!Current(generation))
                co_return;
            ResultSetShown(choiceContainer, false);
            SetFastForward(true);
            co_yield Wait(generation, kAfterChoiceWait);
        }
    }
    if (!Current(generation))
        co_return;
    // By now a pack choice's entry holds the chosen crew.
    if (const Ref<Reward> shown = RewardAt(rewardIndex); shown && slot)
    {
        ResultSetShown(slot->fadeGroup, true);
        slot->Set(shown, true, {});
    }
    itemAnimating = false;
}

void PurchaseResultsPanel::ShowChoice(int32_t slotIndex, int32_t rewardIndex, const Ref<OpenPack>& pack)
{
    StopFastForward();
    SetFastForward(false);
    if (portal && IsLiveObject(portal.Get()))
        portal->Jackpot();
    const Ref<ItemDisplay> slot = SlotAt(slotIndex);
    const Vector3 at = slot ? slot->get_transform()->get_position() : Vector3();
    currentOpenPack = pack;
    pendingChoiceIndex = rewardIndex;
    if (slot)
    {
        ResultShowCardBack(slot, cardBack);
        if (const Ref<Reward> reward = RewardAt(rewardIndex); reward && slot->rarityDisplay)
            slot->rarityDisplay->SetRarity(reward->rarity, reward->rarity);
    }
    const int32_t offered = std::min(pack->choices->Count(), kChoiceCount);
    for (int32_t i = 0; i < kChoiceCount; ++i)
    {
        const Ref<CrewChoice>& widget = crewChoices[size_t(i)];
        if (!widget)
            continue;
        if (widget->canvasGroup)
            widget->canvasGroup->get_gameObject()->SetActive(i < offered);
        if (i < offered)
            FillChoice(widget, (*pack->choices)[i]);
    }
    ResultPlay(choiceOpenSound);
    if (!choiceContainer || !IsLiveObject(choiceContainer.Get()))
    {
        ShowChoiceWidgets();
        return;
    }
    const Ref<ReravUveruv::Transform> container = choiceContainer->get_transform();
    Tween::Tweens::Kill(container.Get());
    Tween::Tweens::Scale(container, ResultUniform(kResultChoiceStartScale), kResultSnapSeconds);
    Tween::Tweens::Move(container, at, kResultSnapSeconds);
    choiceContainer->set_alpha(0.0f);
    choiceContainer->set_interactable(true);
    choiceContainer->set_blocksRaycasts(true);
    Tween::Tweens::Fade(choiceContainer, 1.0f, kResultChoiceFadeSeconds)->SetEase(Tween::Ease::OutSine);
    Tween::Tweens::Scale(container, ResultUniform(1.0f), kResultChoiceOpenSeconds)->SetDelay(kResultSnapSeconds).SetEase(Tween::Ease::OutSine);
    const WeakRef<PurchaseResultsPanel> weak(this);
    auto move = Tween::Tweens::LocalMove(container, Vector3(), kResultChoiceOpenSeconds);
    move->SetDelay(kResultSnapSeconds).SetEase(Tween::Ease::OutSine);
    // The widgets show once the opening ends, completed or cut short, while this choice still waits.
    move->OnKill([weak, pack] {
        const Ref<PurchaseResultsPanel> panel = weak.Lock();
        if (panel && IsLiveObject(panel.Get()) && panel->choicePending && panel->currentOpenPack.Get() == pack.Get())
            panel->ShowChoiceWidgets();
    });
}

void PurchaseResultsPanel::ShowChoiceWidgets()
{
    for (size_t k = 0; k < std::size(kResultShowOrder); ++k)
        if (const Ref<CrewChoice>& widget = crewChoices[size_t(kResultShowOrder[k])])
            widget->Show(kResultShowDelays[k]);
    if (choiceRevealSounds && choiceRevealSounds->Count() > 0)
        ResultPlay((*choiceRevealSounds)[0]);
}

void PurchaseResultsPanel::FillChoice(const Ref<CrewChoice>& widget, const Ref<Reward>& choice)
{
    widget->choice = choice;
    if (!choice)
        return;
    if (widget->portrait && choice->portrait)
        widget->portrait->set_ImageRef(choice->portrait);
    ResultSetText(widget->nameText, choice->name);
    int32_t ownedRarity = 0;
    int32_t stored = 0;
    if (const Ref<Character> captain = Account::get_Captain())
    {
        std::vector<Ref<OwnedCrew>> owned;
        captain->FindAllCrewWithSymbol(choice->symbol, owned, [](const Ref<OwnedCrew>& member) { return member && !member->frozen; });
        for (const Ref<OwnedCrew>& member : owned)
            ownedRarity = std::max(ownedRarity, member->rarity);
        stored = captain->FindStoredImmortalQuantityForSymbol(choice->symbol);
    }
    const bool isNew = stored > 0 || ownedRarity < 1;
    if (widget->ownedRarity && IsLiveObject(widget->ownedRarity.Get()))
    {
        widget->ownedRarity->get_gameObject()->SetActive(!isNew);
        widget->ownedRarity->SetRarity(ownedRarity, choice->rarity);
    }
    if (widget->statusText && IsLiveObject(widget->statusText.Get()))
    {
        widget->statusText->get_gameObject()->SetActive(isNew);
        if (isNew)
            ResultSetText(widget->statusText, ResultTr(stored > 0 ? ResultTexts::kStoredCrewKey : ResultTexts::kNewCrewKey));
    }
    if (widget->newRarity && IsLiveObject(widget->newRarity.Get()))
        widget->newRarity->SetRarity(1, choice->rarity);
    widget->SetSkills(choice);
    if (widget->selectButton && widget->selectButton->get_image())
        Tween::Tweens::Fade(widget->selectButton->get_image(), 1.0f, kResultSelectImageSeconds);
    widget->SetPressable(false);
    if (widget->canvasGroup && IsLiveObject(widget->canvasGroup.Get()))
    {
        Tween::Tweens::Kill(widget->canvasGroup.Get());
        Tween::Tweens::Fade(widget->canvasGroup, 0.0f, kResultSnapSeconds);
        Tween::Tweens::Scale(widget->canvasGroup->get_transform(), ResultUniform(kResultWidgetHideScale), kResultSnapSeconds);
    }
}

void PurchaseResultsPanel::OnSelected(int32_t index)
{
    if (!choicePending || !currentOpenPack || !currentOpenPack->choices || index < 0 || index >= currentOpenPack->choices->Count() ||
        index >= kChoiceCount)
        return;
    const Ref<OpenPack> pack = currentOpenPack;
    const Ref<Reward> chosen = (*pack->choices)[index];
    // A refused choice leaves the pack open on the server (the start-up offers it again): say so.
    PackMessages::Choose(pack->id, pack->key, index, {}, PackMessages::Callback::From([](Ref<NetMsgResponse> response) {
                             ErrorPanel::DoStandardError(ResultTr(ResultTexts::kChoiceRefusedTitleKey), ResultTr(ResultTexts::kChoiceRefusedMessageKey));
                             (void)response;
                         }));
    if (chosen && chosen->instance)
        if (const Ref<OwnedCrew> crew = chosen->instance->GetCrew())
            crew->PlayVOClip(String(ResultTexts::kChosenVoiceSuffix));
    if (rewards && pendingChoiceIndex >= 0 && pendingChoiceIndex < rewards->Count())
    {
        const Ref<RewardWrapper> entry = ScriptRuntime::New<RewardWrapper>();
        entry->reward = chosen;
        (*rewards)[pendingChoiceIndex] = entry;
    }
    const int32_t slotCount = slots && slots->Count() > 0 ? slots->Count() : 1;
    const Ref<ItemDisplay> slot = SlotAt(pendingChoiceIndex % slotCount);
    for (int32_t i = 0; i < kChoiceCount; ++i)
    {
        const Ref<CrewChoice>& widget = crewChoices[size_t(i)];
        if (!widget)
            continue;
        if (i != index)
        {
            widget->HideUnselected();
            continue;
        }
        widget->SetPressable(false);
        if (widget->selectButton && widget->selectButton->get_image())
            Tween::Tweens::Fade(widget->selectButton->get_image(), 0.0f, kResultButtonImageSeconds);
        Vector3 from;
        if (widget->canvasGroup && IsLiveObject(widget->canvasGroup.Get()))
        {
            from = widget->canvasGroup->get_transform()->get_position();
            Tween::Tweens::Fade(widget->canvasGroup, 0.0f, kResultChosenFadeSeconds)->SetEase(Tween::Ease::OutSine);
        }
        if (chosen)
            if (const Ref<SpecialRewardPopup> popup = SpecialRewardPopup::Get())
                popup->ShowReward(chosen, from, slot ? slot->get_transform()->get_position() : from, kResultRevealHold, String(), false);
    }
    choicePending = false;
}

void PurchaseResultsPanel::ShowPurchaseButtons()
{
    FadeInCanvas(purchaseButtonsGroup, kButtonsFadeSeconds);
    if (!repurchaseCost || remainingBuys <= 1)
        purchaseButtonsEnabled = false;
    StopFastForward();
    SetFastForward(false);
    // Opened as every bar is, then with its secondary part shown for the end buttons.
    if (topHudBar && IsLiveObject(topHudBar.Get()))
    {
        topHudBar->Open(true);
        UIExtensions::SetVisible(topHudBar->secondaryGroup, true);
    }
    if (buyAgainButton)
        ResultSetActive(buyAgainButton, purchaseButtonsEnabled);
}

void PurchaseResultsPanel::ShowNextPageButton()
{
    FadeInCanvas(nextPageGroup, kButtonsFadeSeconds);
    StopFastForward();
    SetFastForward(false);
    if (nextPageButton)
        ResultSetActive(nextPageButton, true);
}

void PurchaseResultsPanel::OnNextPage()
{
    for (int32_t i = 0; slots && i < slots->Count(); ++i)
        ResultSetShown(ResultMainGroupOf(SlotAt(i)), false);
    pageBusy = false;
}

// [SECTION] The end buttons

void PurchaseResultsPanel::PurchaseItemAgain()
{
    if (purchaseInProgress)
        return;
    const WeakRef<PurchaseResultsPanel> weak(this);
    const String kind = purchaseKind;
    using Send = void (*)(String, bool, String, CommerceMessages::Callback, CommerceMessages::Callback);
    Send send = nullptr;
    if (kind == String(ResultTexts::kItemBundleKind))
        send = &CommerceMessages::ExecuteItemBundlePurchase;
    else if (kind == String(ResultTexts::kDirectOfferKind))
        send = &CommerceMessages::ExecuteDirectOfferPurchase;
    else if (kind == String(ResultTexts::kGameItemKind))
        send = &CommerceMessages::ExecuteGameItemPurchase;
    // An opener that left a field unset sends an empty text, not a null one.
    const String id = purchaseId.IsNull() ? String("") : purchaseId;
    const String symbol = productSymbol.IsNull() ? String("") : productSymbol;
    PurchasePopupPanel::Build()
        .Cost(repurchaseCost)
        .OnCompletion([weak, send, id, symbol] {
            const Ref<PurchaseResultsPanel> panel = weak.Lock();
            if (!panel || !IsLiveObject(panel.Get()))
                return;
            panel->purchaseInProgress = true;
            if (!send)
            {
                ConfirmationPopupPanel::Build()
                    ->Title(String(ResultTexts::kUnknownKindTitle))
                    ->TMessage(String(ResultTexts::kUnknownKindMessageKey))
                    ->UseBigConfirm(true)
                    ->Show();
                panel->purchaseInProgress = false;
                return;
            }
            send(id, false, symbol, CommerceMessages::Callback::From([weak](Ref<NetMsgResponse> response) {
                     if (const Ref<PurchaseResultsPanel> shown = weak.Lock(); shown && IsLiveObject(shown.Get()))
                         shown->OnRepeatSucceeded(response);
                 }),
                 CommerceMessages::Callback::From([weak](Ref<NetMsgResponse> response) {
                     if (const Ref<PurchaseResultsPanel> shown = weak.Lock(); shown && IsLiveObject(shown.Get()))
                         shown->OnRepeatFailed(response);
                 }));
        })
        .Show();
}

RewardList PurchaseResultsPanel::RewardsOf(const EphemeralResponse& paid)
{
    const RewardList list = ScriptRuntime::New<ScriptRuntime::List<Ref<RewardWrapper>>>();
    if (paid.rewards && paid.rewards->loot)
        for (int32_t i = 0; i < paid.rewards->loot->Count(); ++i)
        {
            const Ref<RewardWrapper> entry = ScriptRuntime::New<RewardWrapper>();
            entry->reward = (*paid.rewards->loot)[i];
            list->Add(entry);
        }
    return list;
}

void PurchaseResultsPanel::OnRepeatSucceeded(const Ref<NetMsgResponse>& response)
{
    purchaseInProgress = false;
    if (portal && IsLiveObject(portal.Get()))
        portal->BuyAgain();
    const Ref<EphemeralResponse> paid = ScriptRuntime::New<EphemeralResponse>();
    if (response)
        response->DeserializeInto(paid.Get());
    rewards = RewardsOf(*paid);
    --remainingBuys;
    revealDelay = kRepeatDelay;
    if (get_Entered())
        StartPurchaseDisplay();
}

void PurchaseResultsPanel::OnRepeatFailed(const Ref<NetMsgResponse>& response)
{
    purchaseInProgress = false;
    const Ref<PurchaseFailResponse> failure = PurchaseFailResponse::From(response);
    if (failure->code == ResultTexts::kNotEnoughCurrencyCode)
    {
        const bool realMoney = Account::RmtEnabled();
        ConfirmationPopupPanel::Build()
            ->TTitle(String(ResultTexts::kNotEnoughTitleKey))
            ->Message(realMoney ? String(ResultTexts::kNotEnoughRealMoneyMessage) : ResultTr(ResultTexts::kNotEnoughMessageKey))
            ->UseBigConfirm(true)
            ->ConfirmText(ResultTr(ResultTexts::kConfirmLabelKey))
            ->OnConfirm(Action::From([realMoney] {
                if (realMoney)
                    CurrencyStorePanel::OpenCurrency();
            }))
            ->Show();
        return;
    }
    ConfirmationPopupPanel::Build()->Title(String(ResultTexts::kFailedTitle))->TMessage(String(ResultTexts::kFailedMessageKey))->UseBigConfirm(true)->Show();
}

void PurchaseResultsPanel::OnContinue()
{
    if (closeAction)
    {
        const std::function<void()> action = std::move(closeAction);
        closeAction = nullptr;
        Close();
        action();
        return;
    }
    const Ref<UIMgr> ui = UIMgr::get_Instance();
    if (const Ref<StoreFront> front = ui ? ui->FindPanel<StoreFront>() : nullptr)
        front->layoutName = String(ResultTexts::kStoreFrontName);
    if (ui)
        ui->GotoPanel<StoreFront>();
    Close();
}

void PurchaseResultsPanel::FadeInCanvas(const Ref<CanvasGroup>& group, float duration)
{
    if (!group || !IsLiveObject(group.Get()))
        return;
    Tween::Tweens::Kill(group.Get());
    group->set_alpha(0.0f);
    group->set_interactable(true);
    group->set_blocksRaycasts(true);
    Tween::Tweens::Fade(group, 1.0f, duration)->SetEase(Tween::Ease::Linear);
}

void PurchaseResultsPanel::FadeOutCanvas(const Ref<CanvasGroup>& group, float duration)
{
    if (!group || !IsLiveObject(group.Get()))
        return;
    Tween::Tweens::Kill(group.Get());
    group->set_interactable(false);
    group->set_blocksRaycasts(false);
    Tween::Tweens::Fade(group, 0.0f, duration)->SetEase(Tween::Ease::Linear);
}

void RegisterPurchaseResultsClasses(ScriptRuntime::ImageBuilder& image)
{
    // Both are written inline with the panel, so a written scene carries them.
    image.Class<CrewChoice>("", "CrewChoice")
        .Serializable()
        .Field("portrait", &CrewChoice::portrait)
        .Field("pressTrigger", &CrewChoice::pressTrigger)
        .Field("nameText", &CrewChoice::nameText)
        .Field("statusText", &CrewChoice::statusText)
        .Field("secondImage", &CrewChoice::secondImage)
        .Field("canvasGroup", &CrewChoice::canvasGroup)
        .Field("newRarity", &CrewChoice::newRarity)
        .Field("ownedRarity", &CrewChoice::ownedRarity)
        .Field("particles", &CrewChoice::particles)
        .Field("selectButton", &CrewChoice::selectButton)
        .Field("skillWidgets", &CrewChoice::skillWidgets);
    image.Class<ToolTipInfo>("", "ToolTipInfo")
        .Serializable()
        .Field("canvasGroup", &ToolTipInfo::canvasGroup)
        .Field("positionOffset", &ToolTipInfo::positionOffset)
        .Field("actionDisplay", &ToolTipInfo::actionDisplay)
        .Field("abilityItem", &ToolTipInfo::abilityItem)
        .Field("traitsText", &ToolTipInfo::traitsText)
        .Field("skillDisplays", &ToolTipInfo::skillDisplays);
    image.Class<PurchaseResultsPanel>("", "PurchaseResultsPanel")
        .Field("rewards", &PurchaseResultsPanel::rewards)
        .Field("purchaseButtonsEnabled", &PurchaseResultsPanel::purchaseButtonsEnabled)
        .Field("productSymbol", &PurchaseResultsPanel::productSymbol)
        .Field("purchaseId", &PurchaseResultsPanel::purchaseId)
        .Field("purchaseKind", &PurchaseResultsPanel::purchaseKind)
        .Field("remainingBuys", &PurchaseResultsPanel::remainingBuys)
        .Field("repurchaseCost", &PurchaseResultsPanel::repurchaseCost)
        .Field("resultsArea", &PurchaseResultsPanel::resultsArea)
        .Field("choiceContainer", &PurchaseResultsPanel::choiceContainer)
        .Field("purchaseButtonsGroup", &PurchaseResultsPanel::purchaseButtonsGroup)
        .Field("nextPageGroup", &PurchaseResultsPanel::nextPageGroup)
        .Field("nextPageButton", &PurchaseResultsPanel::nextPageButton)
        .Field("holderCard", &PurchaseResultsPanel::holderCard)
        .Field("holderGroup", &PurchaseResultsPanel::holderGroup)
        .Field("buyAgainButton", &PurchaseResultsPanel::buyAgainButton)
        .Field("continueButton", &PurchaseResultsPanel::continueButton)
        .Field("slots", &PurchaseResultsPanel::slots)
        .Field("choiceWidgets", &PurchaseResultsPanel::choiceWidgets)
        .Field("toolTip", &PurchaseResultsPanel::toolTip)
        .Field("topHudBar", &PurchaseResultsPanel::topHudBar)
        .Field("fastForwardButton", &PurchaseResultsPanel::fastForwardButton)
        .Field("cardBack", &PurchaseResultsPanel::cardBack)
        .Field("cardRevealSound", &PurchaseResultsPanel::cardRevealSound)
        .Field("choiceOpenSound", &PurchaseResultsPanel::choiceOpenSound)
        .Field("choiceRevealSounds", &PurchaseResultsPanel::choiceRevealSounds)
        .Field("portal", &PurchaseResultsPanel::portal);
}
}
