#pragma once
// A challenge offered on the conflict screen: its name, picture, skill, current difficulty and
// critical reward, and for the crew member picked or dragged whether it may attempt it, how the
// attempt is predicted to go and what locks it; it slides in and out when the player chooses.

#include "game/features/missions/ConflictModel.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Math/Vector.h"

#include <cstdint>
#include <memory>

namespace ReravUveruv
{
class CanvasGroup;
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
class DropTarget;
class ImageRef;
class ItemDisplay;
class WebSprite;
namespace Text
{
class LumitextUI;
}

namespace ConflictButtonTexts
{
inline constexpr char kImpossibleKey[] = "CONFLICT_CHANCE_IMPOSSIBLE";
inline constexpr char kChanceKey[] = "CONFLICT_CHANCE_POSSIBLE";
inline constexpr char kSureKey[] = "CONFLICT_CHANCE_SURE";
inline constexpr char kDefaultFactionImage[] = "factions/faction_default";
}

class ConflictButton final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ConflictButton, ReravUveruv::ViroZizuvadez)
public:
    // How far the buttons slide out to the left, and the chosen one's height when it leaves.
    static constexpr float kSlideDistance = 1200.0f;
    static constexpr float kChosenHeight = 300.0f;

    ScriptRuntime::Ref<ReravUveruv::UI::Button> button;
    ScriptRuntime::Ref<Text::LumitextUI> nameText;
    ScriptRuntime::Ref<WebSprite> challengeImage;
    ScriptRuntime::Ref<ReravUveruv::UI::Image> skillIcon;
    ScriptRuntime::Ref<DropTarget> dropTarget;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> chanceGroup;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> fitGroup;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> cardSlotGroup;
    ReravUveruv::Color impossibleColor;
    ReravUveruv::Color chanceColor;
    ReravUveruv::Color sureColor;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> chanceGraphic;
    ScriptRuntime::Ref<Text::LumitextUI> chanceText;
    ScriptRuntime::Ref<ItemDisplay> rewardDisplay;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> rewardGroup;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> lockedGroup;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> traitLockGroup;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> lockGroup;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> factionLockGroup;
    ScriptRuntime::Ref<WebSprite> factionIcon;
    ScriptRuntime::Ref<Text::LumitextUI> lockText;
    ScriptRuntime::Ref<Text::LumitextUI> traitLockText;
    ScriptRuntime::Ref<Text::LumitextUI> difficultyText;
    ReravUveruv::Color raisedColor;
    ReravUveruv::Color dimColor;
    ReravUveruv::Color baseColor;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> overlayGroup;

    ScriptRuntime::Ref<Challenge> challenge;
    bool anyCrewCanDoIt = false;
    int32_t totalDifficulty = 0;

    void Awake();
    void Show(const ScriptRuntime::Ref<ConflictProgress>& progress, const ScriptRuntime::Ref<Challenge>& shown);
    void UpdateCardSlot(const ScriptRuntime::Ref<OwnedCrew>& crew, MasteryLevel mastery);
    std::shared_ptr<Tween::Sequence> DoEnterAnimation();
    std::shared_ptr<Tween::Sequence> DoSelectAnimation(bool selected);
    bool GetAnyCrewCanDoIt() const;
    bool GetAllCrewCanDoIt() const;
    bool NoCrewHasTrait() const;
    bool IsTraitLocked(const ScriptRuntime::Ref<OwnedCrew>& crew) const;
    bool IsFactionLocked() const;
    bool IsFailureLocked() const;
    ScriptRuntime::String GetTraitLockDescription(const ScriptRuntime::Ref<OwnedCrew>& crew) const;
    ScriptRuntime::String GetFactionLockDescription() const;
    ScriptRuntime::String GetFailureLockDescription() const;
    ScriptRuntime::Ref<ImageRef> GetFactionLockIcon() const;
    void OnRewardsPreview();

    ReravUveruv::Vector3 get_homePosition() const { return homePosition; }
    bool IsAnimating() const { return bool(tween); }

private:
    // The crew of the challenge's running conflict, slot by slot (empty slots as none).
    const std::vector<ScriptRuntime::Ref<OwnedCrew>>* Crew() const;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> Group();

    ReravUveruv::Vector3 homePosition;
    std::shared_ptr<Tween::Sequence> tween;
    ReravUveruv::Color defaultBadgeColor;
};

void RegisterConflictButtonClasses(ScriptRuntime::ImageBuilder& image);
}
