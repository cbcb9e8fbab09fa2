// A challenge button of the conflict screen: its prediction badge, lock groups and animations.
#include "game/features/missions/ConflictButton.h"

#include "game/core/config/WebSprite.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/results/ItemInfoPopup.h"
#include "game/features/missions/MissionsPanels.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/widgets/DragAndDrop.h"
#include "game/util/Extensions.h"
#include "game/util/ImageRef.h"
#include "game/util/Liveness.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/Canvas.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Kits/Tween/Tween.h"

#include <string>

namespace Game
{
using ReravUveruv::Color;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace T = ConflictButtonTexts;

namespace
{
void ButtonVisible(const Ref<ReravUveruv::CanvasGroup>& group, bool on)
{
    if (!IsLive(group))
        return;
    group->set_alpha(on ? 1.0f : 0.0f);
    group->set_blocksRaycasts(on);
}

void ButtonText(const Ref<Text::LumitextUI>& label, const String& text)
{
    if (IsLive(label))
        label->set_text(text.IsNull() ? String("") : text);
}

bool HasText(const String& text) { return !text.IsEmpty(); }
}

void ConflictButton::Awake()
{
    homePosition = get_transform()->get_localPosition();
    defaultBadgeColor = IsLive(chanceGraphic) ? chanceGraphic->get_color() : Color::white();
}

const std::vector<Ref<OwnedCrew>>* ConflictButton::Crew() const
{
    auto* progress = challenge ? dynamic_cast<ConflictProgress*>(challenge->Container()) : nullptr;
    return progress ? &progress->get_crew() : nullptr;
}

void ConflictButton::Show(const Ref<ConflictProgress>& progress, const Ref<Challenge>& shown)
{
    challenge = shown;
    ButtonVisible(cardSlotGroup, true);
    ButtonText(nameText, challenge ? challenge->name : String());
    if (IsLive(challengeImage))
        challengeImage->set_ImageRef(challenge ? challenge->image : nullptr);
    if (IsLive(skillIcon))
        skillIcon->set_sprite(challenge ? ConflictPanel::SkillIconOf(challenge->skill) : nullptr);

    totalDifficulty = progress && challenge ? progress->GetTotalDifficulty(*challenge) : 0;
    ButtonText(difficultyText, String(std::to_string(totalDifficulty).c_str()));
    if (IsLive(difficultyText) && challenge)
        difficultyText->set_color(totalDifficulty == challenge->difficulty ? baseColor : totalDifficulty > challenge->difficulty ? raisedColor : dimColor);

    const bool hasReward = challenge && challenge->criticalReward;
    ButtonVisible(rewardGroup, hasReward);
    if (hasReward && IsLive(rewardDisplay))
    {
        const ScriptRuntime::WeakRef<ConflictButton> self(Ref<ConflictButton>(this));
        rewardDisplay->Set(challenge->criticalReward->GetIconicReward(), false, ItemDisplay::ClickAction::From([self] {
            if (const Ref<ConflictButton> shownButton = self.Lock(); IsLive(shownButton))
                shownButton->OnRewardsPreview();
        }));
    }
    anyCrewCanDoIt = GetAnyCrewCanDoIt();
    ButtonVisible(overlayGroup, false);
    UpdateCardSlot(nullptr, progress ? progress->masteryLevel : MasteryLevel::Normal);
}

bool ConflictButton::GetAnyCrewCanDoIt() const
{
    const auto* crew = Crew();
    if (!crew)
        return false;
    for (const Ref<OwnedCrew>& member : *crew)
        if (!HasText(challenge->GetLockDescription(member)))
            return true;
    return false;
}

bool ConflictButton::GetAllCrewCanDoIt() const
{
    if (!challenge)
        return false;
    const auto* crew = Crew();
    for (size_t i = 0; crew && i < crew->size(); ++i)
        if (HasText(challenge->GetLockDescription((*crew)[i])))
            return false;
    return true;
}

bool ConflictButton::NoCrewHasTrait() const
{
    if (!challenge)
        return false;
    const auto* crew = Crew();
    for (size_t i = 0; crew && i < crew->size(); ++i)
        if (!HasText(challenge->GetTraitLockDescription((*crew)[i])))
            return false;
    return true;
}

String ConflictButton::GetTraitLockDescription(const Ref<OwnedCrew>& crew) const
{
    return challenge ? challenge->GetTraitLockDescription(crew) : String("");
}
String ConflictButton::GetFactionLockDescription() const { return challenge ? challenge->GetFactionLockDescription() : String(""); }
String ConflictButton::GetFailureLockDescription() const { return challenge ? challenge->GetFailureLockDescription() : String(""); }
bool ConflictButton::IsTraitLocked(const Ref<OwnedCrew>& crew) const { return HasText(GetTraitLockDescription(crew)); }
bool ConflictButton::IsFactionLocked() const { return HasText(GetFactionLockDescription()); }
bool ConflictButton::IsFailureLocked() const { return HasText(GetFailureLockDescription()); }

Ref<ImageRef> ConflictButton::GetFactionLockIcon() const
{
    if (!IsFactionLocked())
        return nullptr;
    const Ref<Faction> faction = challenge->GetFactionLock();
    return faction && faction->icon ? faction->icon : ImageRef::New(String(T::kDefaultFactionImage));
}

void ConflictButton::UpdateCardSlot(const Ref<OwnedCrew>& crew, MasteryLevel mastery)
{
    const bool locked = !challenge || HasText(challenge->GetLockDescription(crew));
    const bool canDo = !locked && crew;
    if (IsLive(dropTarget))
        dropTarget->acceptDrops = canDo;
    if (IsLive(button))
        button->set_interactable(canDo);

    Color badge = defaultBadgeColor;
    String label("");
    if (crew)
    {
        ButtonVisible(lockedGroup, !canDo);
        if (canDo)
        {
            ButtonVisible(chanceGroup, true);
            switch (challenge->CalculateRelativeDifficulty(crew, mastery))
            {
            case 2:
                badge = impossibleColor;
                label = LanguageManager::Get(String(T::kImpossibleKey));
                break;
            case 1:
                badge = chanceColor;
                label = LanguageManager::Get(String(T::kChanceKey));
                break;
            case 0:
                badge = sureColor;
                label = LanguageManager::Get(String(T::kSureKey));
                break;
            default:
                break;
            }
        }
        else
            ButtonVisible(chanceGroup, anyCrewCanDoIt);
    }
    else
    {
        ButtonVisible(lockedGroup, !GetAllCrewCanDoIt());
        ButtonVisible(chanceGroup, anyCrewCanDoIt);
        if (IsLive(dropTarget))
            dropTarget->acceptDrops = anyCrewCanDoIt;
    }
    if (IsLive(chanceGraphic))
        chanceGraphic->set_color(badge);
    ButtonText(chanceText, label);

    const bool traitLocked = IsTraitLocked(crew), factionLocked = IsFactionLocked(), failureLocked = IsFailureLocked();
    const bool noTrait = NoCrewHasTrait();
    ButtonVisible(lockGroup, factionLocked || failureLocked);
    ButtonVisible(factionLockGroup, factionLocked);
    if (IsLive(factionIcon))
        factionIcon->set_ImageRef(GetFactionLockIcon());
    if (IsLive(nameText))
        nameText->set_enabled(!factionLocked && !failureLocked);
    ButtonVisible(traitLockGroup, traitLocked);
    ButtonText(traitLockText, GetTraitLockDescription(crew));
    ButtonText(lockText, factionLocked ? GetFactionLockDescription() : failureLocked ? GetFailureLockDescription() : String(""));
    if (IsLive(button))
    {
        ReravUveruv::UI::ColorBlock colors = button->get_colors();
        const Color tint = factionLocked || failureLocked || noTrait ? dimColor : baseColor;
        colors.set_normalColor(tint);
        colors.set_highlightedColor(tint);
        button->set_colors(colors);
    }
    ButtonVisible(fitGroup, canDo);
}

Ref<ReravUveruv::CanvasGroup> ConflictButton::Group()
{
    return IsLive(button) ? TransformExtensions::FindOrCreate<ReravUveruv::CanvasGroup>(button->get_gameObject()) : nullptr;
}

std::shared_ptr<Tween::Sequence> ConflictButton::DoEnterAnimation()
{
    if (tween)
        tween->Kill();
    const Ref<ReravUveruv::Transform> t = get_transform();
    t->set_localPosition(homePosition + Vector3(-kSlideDistance, 0, 0));
    const ScriptRuntime::WeakRef<ConflictButton> self(Ref<ConflictButton>(this));
    tween = Tween::Sequence::Create();
    tween->Insert(0.0f, Tween::Tweens::LocalMove(t, homePosition, 0.5f));
    if (const Ref<ReravUveruv::CanvasGroup> group = Group())
        tween->Insert(0.0f, Tween::Tweens::Fade(group, 1.0f, 0.5f));
    tween->OnComplete([self] {
        if (const Ref<ConflictButton> shown = self.Lock(); IsLive(shown))
            shown->tween = nullptr;
    });
    return tween;
}

std::shared_ptr<Tween::Sequence> ConflictButton::DoSelectAnimation(bool selected)
{
    if (const std::shared_ptr<Tween::Sequence> running = tween)
        running->Complete(); // its end clears it
    tween = nullptr;
    const Ref<ReravUveruv::Transform> t = get_transform();
    const Vector3 at = t->get_localPosition();
    const ScriptRuntime::WeakRef<ConflictButton> self(Ref<ConflictButton>(this));
    const std::shared_ptr<Tween::Sequence> sequence = Tween::Sequence::Create();
    const float start = selected ? 0.5f : 0.0f;
    sequence->Insert(start, Tween::Tweens::LocalMove(t, selected ? Vector3(at.x, kChosenHeight, at.z) : at + Vector3(-kSlideDistance, 0, 0), 0.5f));
    if (const Ref<ReravUveruv::CanvasGroup> group = Group())
        sequence->Insert(start, Tween::Tweens::Fade(group, 0.0f, 0.5f));
    sequence->OnComplete([self, sequence = std::weak_ptr<Tween::Sequence>(sequence)] {
        if (const Ref<ConflictButton> shown = self.Lock(); IsLive(shown) && shown->tween == sequence.lock())
            shown->tween = nullptr;
    });
    tween = sequence;
    return sequence;
}

void ConflictButton::OnRewardsPreview()
{
    if (challenge && challenge->criticalReward)
        ItemInfoPopup::ShowReward(challenge->criticalReward->GetIconicReward(), false, false, challenge->criticalReward, false);
}

void RegisterConflictButtonClasses(ScriptRuntime::ImageBuilder& image) { image.Class<ConflictButton>("", "ConflictButton").Messages(); }
}
