// The challenge result card: bonuses, roll, outcome, unlocks, modifier and item flights, exit.
#include "game/features/missions/ChallengeResultCard.h"

#include "game/core/config/WebSprite.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/results/RewardRows.h"
#include "game/features/items/results/RewardRevealPopup.h"
#include "game/features/missions/ChallengeTree.h"
#include "game/features/missions/MissionsPanels.h"
#include "game/features/missions/RollDisplays.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/AnimatedWidgets.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/UISoundMgr.h"
#include "game/util/ImageRef.h"
#include "game/util/Liveness.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Graphic.h"
#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/ParticleSystem.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Kits/Tween/Tween.h"

#include <algorithm>
#include <string>
#include <utility>

namespace Game
{
using ReravUveruv::Color;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace R = ChallengeResultTexts;

namespace
{
void CardText(const Ref<Text::LumitextUI>& label, const String& text)
{
    if (IsLive(label))
        label->set_text(text.IsNull() ? String("") : text);
}

void CardGroup(const Ref<ReravUveruv::CanvasGroup>& group, bool shown)
{
    if (IsLive(group))
        group->set_alpha(shown ? 1.0f : 0.0f);
}

void CardObject(const Ref<ReravUveruv::GameObject>& object, bool shown)
{
    if (IsLive(object))
        object->SetActive(shown);
}

Ref<ReravUveruv::Camera> CameraOf(const Ref<ConflictPanel>& panel)
{
    return IsLive(panel) && IsLive(panel->canvas) ? panel->canvas->get_worldCamera() : nullptr;
}

// A world point seen by the camera, as the world point under it in the panel's rectangle.
Vector3 IntoPanel(const Ref<ConflictPanel>& panel, const Ref<ReravUveruv::Camera>& seenBy, Vector3 world)
{
    const Vector2 screen = ReravUveruv::RectTransformUtility::WorldToScreenPoint(seenBy, world);
    Vector3 point = world;
    if (IsLive(panel))
        if (const Ref<ReravUveruv::RectTransform> rect = ReravUveruv::As<ReravUveruv::RectTransform>(panel->get_transform().Get()))
            ReravUveruv::RectTransformUtility::ScreenPointToWorldPointInRectangle(rect, screen, CameraOf(panel), point);
    return point;
}
}

void ConflictChallengeResult::Init()
{
    negativeModifierImage = String(R::kNegativeModifierImage);
    positiveModifierImage = String(R::kPositiveModifierImage);
}

void ConflictChallengeResult::TakeHome()
{
    if (homeKnown)
        return;
    homeKnown = true;
    barWidth = IsLive(successZone) ? successZone->get_sizeDelta().x : 0.0f;
    homePosition = get_transform()->get_localPosition();
    homeScale = get_transform()->get_localScale();
    if (IsLive(modifierBadge))
        badgeHome = modifierBadge->get_transform()->get_localPosition();
    if (IsLive(itemDisplay))
        itemHome = itemDisplay->get_transform()->get_localPosition();
    if (IsLive(debuffParticle))
        debuffParticle->Stop();
}

void ConflictChallengeResult::Start()
{
    TakeHome();
    if (!IsLive(cardButton))
        return;
    const ScriptRuntime::WeakRef<ConflictChallengeResult> self(Ref<ConflictChallengeResult>(this));
    cardButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([self] {
        if (const Ref<ConflictChallengeResult> card = self.Lock(); IsLive(card))
            card->OnClicked();
    }));
}

bool ConflictChallengeResult::SortByType(const Ref<Bonus>& a, const Ref<Bonus>& b) { return (a ? a->type : 0) < (b ? b->type : 0); }

void ConflictChallengeResult::Show(const Ref<ConflictPanel>& shownOn, const Ref<ChallengeResult>& shown, std::function<void()> done,
                                   std::function<void(int32_t)> stateChanged)
{
    TakeHome();
    panel = shownOn;
    result = shown;
    onDone = std::move(done);
    onStateChanged = std::move(stateChanged);
    crew = result ? result->GetCrew() : nullptr;
    challenge = result ? result->GetChallenge() : nullptr;
    debuffPlays = 0;
    itemReward = nullptr;
    for (const auto& flight : {modifierFlight, itemFlight, cardSequence})
        if (flight)
            flight->Kill();
    modifierFlight = itemFlight = cardSequence = nullptr;

    if (IsLive(skillIcon))
        skillIcon->set_sprite(challenge ? ConflictPanel::SkillIconOf(challenge->skill) : nullptr);
    if (IsLive(tintGraphic))
        tintGraphic->set_color(normalColor);
    CardText(challengeNameText, challenge ? challenge->name : String());
    CardGroup(attemptGroup, true);
    CardGroup(attemptGroup2, true);
    CardText(headlineText, LanguageManager::Get(String(result && result->success ? R::kSuccessKey : R::kFailureKey)));
    CardText(outcomeText, String());
    if (IsLive(challengeImage))
        challengeImage->set_ImageRef(challenge ? challenge->image : nullptr);
    if (IsLive(crewImage))
        crewImage->set_ImageRef(crew ? crew->fullBodyImage : nullptr);
    get_gameObject()->SetActive(true);

    CalculateCompetencyScale();
    if (IsLive(bonusDisplay))
        bonusDisplay->get_gameObject()->SetActive(false);
    if (IsLive(rollDisplay))
        rollDisplay->get_gameObject()->SetActive(false);
    CardGroup(outcomeGroup, false);
    if (IsLive(competencyBar))
        competencyBar->SetValue(0.0f);

    pendingBonuses.clear();
    for (int32_t i = 0; result && result->bonuses && i < result->bonuses->Count(); ++i)
        pendingBonuses.push_back((*result->bonuses)[i]);
    std::stable_sort(pendingBonuses.begin(), pendingBonuses.end(), &SortByType);

    get_transform()->set_localPosition(homePosition);
    get_transform()->set_localScale(homeScale);
    if (IsLive(cardGroup))
    {
        cardGroup->set_alpha(0.0f);
        cardSequence = Tween::Sequence::Create();
        cardSequence->AppendInterval(0.2f);
        cardSequence->Append(Tween::Tweens::Fade(cardGroup, 1.0f, 0.5f));
    }
    if (IsLive(modifierBadge))
    {
        modifierBadge->get_transform()->set_localPosition(badgeHome);
        modifierBadge->get_transform()->set_localScale(Vector3(1, 1, 1));
    }
    if (IsLive(itemDisplay))
    {
        itemDisplay->get_transform()->set_localPosition(itemHome);
        itemDisplay->get_transform()->set_localScale(Vector3(1, 1, 1));
    }
    state = 0;
    NextState();
}

void ConflictChallengeResult::CalculateCompetencyScale()
{
    const Ref<ConflictProgress> progress = IsLive(panel) ? panel->progress : nullptr;
    const float d = progress && challenge ? float(progress->GetTotalDifficulty(*challenge)) : (challenge ? float(challenge->difficulty) : 0.0f);
    const int32_t threshold = challenge && challenge->criticalReward ? challenge->criticalReward->threshold : 0;
    const bool critical = threshold >= 1;
    const float c = critical ? d + float(threshold) : d;
    const float end = critical ? c * 1.05f : d * 1.1f;
    scale = end > 0.0f ? 1.0f / end : 0.0f;
    difficultyMark = d * scale;
    criticalMark = critical ? c * scale : 1.0f;
    if (IsLive(successZone))
        successZone->set_sizeDelta(Vector2(barWidth * (1.0f - difficultyMark), successZone->get_sizeDelta().y));
    if (IsLive(criticalZone))
        criticalZone->set_sizeDelta(Vector2(critical ? barWidth * (1.0f - criticalMark) : 0.0f, criticalZone->get_sizeDelta().y));
}

void ConflictChallengeResult::NextState()
{
    const int32_t taken = state++;
    const ScriptRuntime::WeakRef<ConflictChallengeResult> self(Ref<ConflictChallengeResult>(this));
    switch (taken)
    {
    case 0:
        ShowNextBonus();
        break;
    case 1:
        if (IsLive(rollDisplay) && result)
        {
            rollDisplay->get_gameObject()->SetActive(true);
            rollDisplay->Show(result->rollLow, result->rollHigh, result->roll, competencyBar, float(result->roll) * scale, [self] {
                if (const Ref<ConflictChallengeResult> card = self.Lock(); IsLive(card))
                    card->NextState();
            });
        }
        else
            NextState();
        break;
    case 2:
        ShowOutcome();
        break;
    case 3:
        UnlockNodes();
        if (IsLive(modifierRoot) && modifierRoot->get_activeSelf())
            ShowModifierFlight();
        else
            NextState();
        break;
    case 4:
        if (IsLive(itemRewardRoot) && itemRewardRoot->get_activeSelf())
            ShowItemRewardFlight();
        else
        {
            if (IsLive(panel))
                panel->UpdateTally();
            NextState();
        }
        break;
    case 5:
        OnComplete();
        break;
    default:
        break;
    }
    if (!self.Lock() || !IsLive(this))
        return;
    if (onStateChanged)
        onStateChanged(state);
}

void ConflictChallengeResult::ShowNextBonus()
{
    if (pendingBonuses.empty() || !IsLive(bonusDisplay))
    {
        pendingBonuses.clear();
        return NextState();
    }
    const Ref<Bonus> bonus = pendingBonuses.front();
    pendingBonuses.erase(pendingBonuses.begin());
    bonusDisplay->get_gameObject()->SetActive(true);
    const ScriptRuntime::WeakRef<ConflictChallengeResult> self(Ref<ConflictChallengeResult>(this));
    bonusDisplay->Show(challenge, bonus, competencyBar, scale * float(bonus ? bonus->value : 0), [self] {
        if (const Ref<ConflictChallengeResult> card = self.Lock(); IsLive(card))
            card->ShowNextBonus();
    }, fillSound);
}

void ConflictChallengeResult::ShowOutcome()
{
    ShowModifiers();
    if (IsLive(panel) && IsLive(panel->nodeField) && result)
        panel->nodeField->ShowResult(*result);
    CardGroup(outcomeGroup, true);
    CardGroup(attemptGroup, false);
    CardGroup(attemptGroup2, false);
    const bool expedition = IsLive(panel) && panel->FindExpedition();
    const bool success = result && result->success;
    const bool critical = success && result->critical;
    if (!success)
    {
        if (expedition)
            DebuffAnimation();
        const std::shared_ptr<Tween::Sequence> shake = Tween::Sequence::Create();
        shake->Append(Tween::Tweens::ShakePosition(get_transform(), Vector3(50, 50, 50), 0.6f, 50, 10.0f));
        if (IsLive(tintGraphic))
            shake->Append(Tween::Tweens::Color(tintGraphic, failureColor, 0.3f));
        if (IsLive(failTintGraphic))
            shake->Join(Tween::Tweens::Color(failTintGraphic, failureColor, 0.3f));
    }
    if (critical)
    {
        CardText(headlineText, LanguageManager::Get(String(R::kCriticalKey)));
        if (IsLive(tintGraphic))
            Tween::Tweens::Color(tintGraphic, criticalColor, 0.3f);
    }
    SetItemReward();
    CardText(outcomeText, result ? result->text : String());
    UISoundMgr::PlayClip(critical ? criticalSound : success ? successSound : failureSound);
    if (success && expedition)
        DebuffAnimation();
}

void ConflictChallengeResult::DebuffAnimation()
{
    ++debuffPlays;
    if (IsLive(debuffParticle))
        debuffParticle->Play();
    if (!IsLive(debuffGraphic))
        return;
    const Ref<ReravUveruv::Transform> t = debuffGraphic->get_transform();
    const std::shared_ptr<Tween::Sequence> flash = Tween::Sequence::Create();
    flash->Append(Tween::Tweens::Fade(debuffGraphic, 0.2f, 0.2f));
    flash->Join(Tween::Tweens::Scale(t, Vector3(0.2f, 0.2f, 0.2f), 0.2f));
    flash->Append(Tween::Tweens::Fade(debuffGraphic, 1.0f, 0.6f));
    flash->Append(Tween::Tweens::Scale(t, Vector3(1.5f, 1.5f, 1.5f), 0.6f));
    flash->Append(Tween::Tweens::Scale(t, Vector3(1, 1, 1), 0.3f));
    flash->Append(Tween::Tweens::Fade(debuffGraphic, 0.0f, 0.5f));
}

void ConflictChallengeResult::SetItemReward()
{
    itemReward = nullptr;
    if (result && result->success && result->rewards && result->rewards->loot)
        for (int32_t i = 0; i < result->rewards->loot->Count() && !itemReward; ++i)
            if (const Ref<Reward> reward = (*result->rewards->loot)[i]; reward && int32_t(reward->type) != R::kSkippedRewardType)
                itemReward = reward;
    CardObject(itemRewardRoot, bool(itemReward));
    if (!itemReward)
        return;
    if (IsLive(itemDisplay))
        itemDisplay->Set(itemReward, false, ItemDisplay::ClickAction());
    if (!result->specialReward)
        return;
    if (const Ref<SpecialRewardPopup> popup = SpecialRewardPopup::Get(); IsLive(popup) && IsLive(itemDisplay))
    {
        const Vector3 from = itemDisplay->get_transform()->get_position();
        popup->ShowReward(itemReward, from, from, 1.0f, String(R::kSpecialRewardName), true);
    }
}

void ConflictChallengeResult::ShowModifiers()
{
    const std::vector<std::pair<int32_t, int32_t>> queued = IsLive(panel) ? panel->GetQueuedModifiers() : std::vector<std::pair<int32_t, int32_t>>();
    if (queued.empty())
        return CardObject(modifierRoot, false);
    int32_t shown = 0;
    Vector3 sum(0, 0, 0);
    const Ref<ChallengeNodeField3d> tree = panel->nodeField;
    for (const auto& [id, value] : queued)
    {
        if (shown == 0)
            shown = value;
        else if (value != shown)
            IStreamSerializer::LogWarning(LanguageManager::Get(String(R::kModifierMismatchKey), std::to_string(shown), std::to_string(value)).ToUTF8());
        if (const Ref<ChallengeNode3d> node = IsLive(tree) ? tree->FindNodeById(id) : nullptr)
            sum = sum + IntoPanel(panel, tree->nodeFieldCamera, node->get_transform()->get_position());
    }
    modifierTarget = sum * (1.0f / float(queued.size()));
    CardObject(modifierRoot, true);
    CardText(modifierText, String((shown > 0 ? "+" + std::to_string(shown) : std::to_string(shown)).c_str()));
    if (IsLive(modifierIcon))
        modifierIcon->set_ImageRef(ImageRef::New(shown < 0 ? negativeModifierImage : positiveModifierImage));
}

void ConflictChallengeResult::UnlockNodes()
{
    if (!result || !result->success || !challenge || !IsLive(panel) || !IsLive(panel->nodeField))
        return;
    ChallengeContainer* container = challenge->Container();
    const Ref<Challenge::ChallengeList> all = container ? container->get_Challenges() : nullptr;
    for (int32_t i = 0; all && i < all->Count(); ++i)
        if (const Ref<Challenge> other = (*all)[i]; other && other->UnlockedWithSuccessAtNode(challenge->id))
            if (const Ref<ChallengeNode3d> node = panel->nodeField->GetNode(other.Get()))
                node->Unlock();
}

void ConflictChallengeResult::ShowModifierFlight()
{
    const ScriptRuntime::WeakRef<ConflictChallengeResult> self(Ref<ConflictChallengeResult>(this));
    modifierFlight = Tween::Sequence::Create();
    if (IsLive(modifierBadge))
    {
        modifierFlight->Append(Tween::Tweens::Move(modifierBadge->get_transform(), modifierTarget, 0.5f));
        modifierFlight->Append(Tween::Tweens::Scale(modifierBadge->get_transform(), Vector3(0, 0, 0), 0.5f));
    }
    else
        modifierFlight->AppendInterval(1.0f);
    modifierFlight->OnComplete([self] {
        const Ref<ConflictChallengeResult> card = self.Lock();
        if (!IsLive(card))
            return;
        card->modifierFlight = nullptr;
        if (IsLive(card->panel))
            card->panel->FlushModifiers();
        card->NextState();
    });
}

void ConflictChallengeResult::ShowItemRewardFlight()
{
    Vector3 target = IsLive(itemDisplay) ? itemDisplay->get_transform()->get_position() : Vector3(0, 0, 0);
    if (IsLive(panel) && IsLive(panel->rewardsTally))
        target = IntoPanel(panel, CameraOf(panel), panel->rewardsTally->get_transform()->get_position());
    const ScriptRuntime::WeakRef<ConflictChallengeResult> self(Ref<ConflictChallengeResult>(this));
    itemFlight = Tween::Sequence::Create();
    if (IsLive(itemDisplay))
    {
        itemFlight->Append(Tween::Tweens::Move(itemDisplay->get_transform(), target, 0.5f));
        itemFlight->Append(Tween::Tweens::Scale(itemDisplay->get_transform(), Vector3(0, 0, 0), 0.5f));
    }
    else
        itemFlight->AppendInterval(1.0f);
    itemFlight->OnComplete([self] {
        const Ref<ConflictChallengeResult> card = self.Lock();
        if (!IsLive(card))
            return;
        card->itemFlight = nullptr;
        if (IsLive(card->panel))
        {
            card->panel->UpdateTally();
            if (card->result && card->result->specialReward && IsLive(card->panel->nodeField) && card->challenge)
                if (const Ref<ChallengeNode3d> node = card->panel->nodeField->GetNode(card->challenge.Get()))
                    node->StartCoroutine(node->JackpotFX());
        }
        if (IsLive(card))
            card->NextState();
    });
}

void ConflictChallengeResult::OnComplete() { Outtro(); }

void ConflictChallengeResult::Outtro()
{
    const ScriptRuntime::WeakRef<ConflictChallengeResult> self(Ref<ConflictChallengeResult>(this));
    const Ref<ReravUveruv::Transform> t = get_transform();
    Vector3 to = t->get_position();
    to.x = -100.0f;
    cardSequence = Tween::Sequence::Create();
    cardSequence->Append(Tween::Tweens::Move(t, to, 0.5f));
    if (IsLive(cardGroup))
        cardSequence->Join(Tween::Tweens::Fade(cardGroup, 0.0f, 0.5f));
    cardSequence->OnComplete([self] {
        const Ref<ConflictChallengeResult> card = self.Lock();
        if (!IsLive(card))
            return;
        card->cardSequence = nullptr;
        const std::function<void()> done = std::move(card->onDone);
        card->onDone = nullptr;
        if (done)
            done();
    });
}

void ConflictChallengeResult::OnClicked()
{
    switch (state)
    {
    case 1:
        if (IsLive(bonusDisplay))
            bonusDisplay->Skip();
        break;
    case 2:
        if (IsLive(rollDisplay))
            rollDisplay->Skip();
        break;
    case 3:
        if (const Ref<SpecialRewardPopup> popup = SpecialRewardPopup::Get(); IsLive(popup) && popup->get_Entered())
            break;
        NextState();
        break;
    case 4:
        if (const std::shared_ptr<Tween::Sequence> flight = modifierFlight)
        {
            modifierFlight = nullptr;
            flight->Complete();
        }
        break;
    case 5:
        if (const std::shared_ptr<Tween::Sequence> flight = itemFlight)
        {
            itemFlight = nullptr;
            flight->Complete();
        }
        break;
    default:
        break;
    }
}

void RegisterChallengeResultClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ConflictChallengeResult>("", "ConflictChallengeResult").Messages().Field("state", &ConflictChallengeResult::state);
}
}
