#pragma once
// The result card of one challenge attempt: the crew member's bonuses fill the competency bar
// one by one, the roll spins and adds its share, the outcome is announced, the nodes the success
// opens unlock, the modifiers fly to their nodes, the item reward flies to the tally and the card
// slides away. A tap hurries the step in progress; nothing here decides anything.

#include "game/features/missions/ConflictModel.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Math/Vector.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ReravUveruv
{
class AudioClip;
class CanvasGroup;
class ParticleSystem;
class RectTransform;
namespace UI
{
class Button;
class Graphic;
class Image;
}
}

namespace Tween
{
class Sequence;
}

namespace Game
{
class AnimatedSlider;
class ConflictChallengeBonus;
class ConflictChallengeRoll;
class ConflictPanel;
class ItemDisplay;
class WebSprite;
namespace Text
{
class LumitextUI;
}

namespace ChallengeResultTexts
{
inline constexpr char kSuccessKey[] = "CONFLICT_RESULT_SUCCESS";
inline constexpr char kFailureKey[] = "CONFLICT_RESULT_FAILURE";
inline constexpr char kCriticalKey[] = "CONFLICT_RESULT_CRITICAL";
inline constexpr char kModifierMismatchKey[] = "CONFLICT_MODIFIER_MISMATCH"; // {0} shown, {1} the other
inline constexpr char kNegativeModifierImage[] = "conflict/modifier_down";
inline constexpr char kPositiveModifierImage[] = "conflict/modifier_up";
inline constexpr char kSpecialRewardName[] = "ConflictJackpot";
// The reward type the card never flies (loot of this type stays in the tally).
inline constexpr int32_t kSkippedRewardType = 3;
}

class ConflictChallengeResult final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ConflictChallengeResult, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> cardGroup;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> cardButton;
    ScriptRuntime::Ref<WebSprite> crewImage;
    ScriptRuntime::Ref<WebSprite> challengeImage;
    ScriptRuntime::Ref<AnimatedSlider> competencyBar;
    ScriptRuntime::Ref<ReravUveruv::RectTransform> successZone;
    ScriptRuntime::Ref<ReravUveruv::RectTransform> criticalZone;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> attemptGroup;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> attemptGroup2;
    ScriptRuntime::Ref<Text::LumitextUI> challengeNameText;
    ScriptRuntime::Ref<ReravUveruv::UI::Image> skillIcon;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> tintGraphic;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> outcomeGroup;
    ScriptRuntime::Ref<Text::LumitextUI> headlineText;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> failTintGraphic;
    ScriptRuntime::Ref<Text::LumitextUI> outcomeText;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> debuffGraphic;
    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> debuffParticle;
    ScriptRuntime::Ref<ReravUveruv::GameObject> itemRewardRoot;
    ScriptRuntime::Ref<ItemDisplay> itemDisplay;
    ScriptRuntime::Ref<ReravUveruv::GameObject> modifierRoot;
    ScriptRuntime::Ref<ReravUveruv::GameObject> modifierBadge;
    ScriptRuntime::Ref<WebSprite> modifierIcon;
    ScriptRuntime::Ref<Text::LumitextUI> modifierText;
    ReravUveruv::Color criticalColor;
    ReravUveruv::Color failureColor;
    ReravUveruv::Color normalColor;
    ScriptRuntime::Ref<ReravUveruv::AudioClip> fillSound;
    ScriptRuntime::Ref<ReravUveruv::AudioClip> successSound;
    ScriptRuntime::Ref<ReravUveruv::AudioClip> criticalSound;
    ScriptRuntime::Ref<ReravUveruv::AudioClip> failureSound;
    ScriptRuntime::Ref<ConflictChallengeBonus> bonusDisplay;
    ScriptRuntime::Ref<ConflictChallengeRoll> rollDisplay;
    ScriptRuntime::String negativeModifierImage;
    ScriptRuntime::String positiveModifierImage;

    float barWidth = 0.0f;
    float scale = 0.0f;
    ScriptRuntime::Ref<Challenge> challenge;
    ScriptRuntime::Ref<ChallengeResult> result;
    ScriptRuntime::Ref<OwnedCrew> crew;
    std::vector<ScriptRuntime::Ref<Bonus>> pendingBonuses;
    ScriptRuntime::Ref<ConflictPanel> panel;
    ReravUveruv::Vector3 modifierTarget;
    int32_t state = 0;
    std::function<void(int32_t)> onStateChanged;
    std::function<void()> onDone;

    void Init();
    void Start();
    void Show(const ScriptRuntime::Ref<ConflictPanel>& shownOn, const ScriptRuntime::Ref<ChallengeResult>& shown, std::function<void()> done,
              std::function<void(int32_t)> stateChanged = nullptr);
    void OnClicked();
    void NextState();
    void ShowNextBonus();
    void ShowModifiers();
    void DebuffAnimation();
    void SetItemReward();
    void UnlockNodes();
    void ShowModifierFlight();
    void ShowItemRewardFlight();
    void OnComplete();
    void Outtro();
    void CalculateCompetencyScale();
    static bool SortByType(const ScriptRuntime::Ref<Bonus>& a, const ScriptRuntime::Ref<Bonus>& b);

    // The share of the bar at the difficulty and at the critical mark (the end of the scale is 1).
    float get_DifficultyMark() const { return difficultyMark; }
    float get_CriticalMark() const { return criticalMark; }
    // How many times the expedition debuff played since the last Show.
    int32_t get_DebuffPlays() const { return debuffPlays; }
    const ScriptRuntime::Ref<Reward>& get_ItemReward() const { return itemReward; }

private:
    void ShowOutcome();
    void TakeHome();

    bool homeKnown = false;
    ReravUveruv::Vector3 homePosition;
    ReravUveruv::Vector3 homeScale;
    ReravUveruv::Vector3 badgeHome;
    ReravUveruv::Vector3 itemHome;
    float difficultyMark = 0.0f;
    float criticalMark = 0.0f;
    int32_t debuffPlays = 0;
    ScriptRuntime::Ref<Reward> itemReward;
    std::shared_ptr<Tween::Sequence> cardSequence;
    std::shared_ptr<Tween::Sequence> modifierFlight;
    std::shared_ptr<Tween::Sequence> itemFlight;
};

void RegisterChallengeResultClasses(ScriptRuntime::ImageBuilder& image);
}
