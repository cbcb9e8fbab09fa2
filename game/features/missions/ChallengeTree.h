#pragma once
// The conflict's challenge graph as a small scene behind the conflict screens: one prepared node
// per grid position (three per column), lines to the children, a selection frame around the
// offered challenges, results, modifier arrows and jackpot stars, and the tree's own camera. A
// challenge outside the prepared grid, or a child more than two rows away, is skipped with a data
// error; the rest of the graph is drawn.

#include "game/features/missions/ConflictModel.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Math/Vector.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace ReravUveruv
{
class Animation;
class Camera;
class Material;
class ParticleSystem;
class Renderer;
class Sprite;
class SpriteRenderer;
namespace UI
{
class Button;
}
}

namespace Tween
{
class Sequence;
class TweenBase;
}

namespace Game
{
class AnimationAssistantDirector;
class ChallengeNodeField3d;

using ConflictCrew = std::vector<ScriptRuntime::Ref<OwnedCrew>>;

struct Disc
{
    ScriptRuntime::Ref<ReravUveruv::GameObject> root;
    std::vector<ScriptRuntime::Ref<ReravUveruv::Renderer>> renderers;
};

struct NodeArrow
{
    ScriptRuntime::Ref<ReravUveruv::Animation> arrowAnimation; // its show, idle and hide clips
    std::vector<ScriptRuntime::Ref<ReravUveruv::SpriteRenderer>> parts;
};

struct RewardStar
{
    ScriptRuntime::Ref<AnimationAssistantDirector> director;
    ScriptRuntime::Ref<ReravUveruv::Renderer> starRenderer;
};

// The scene's clip, property and event names.
namespace ChallengeTreeNames
{
inline constexpr char kNodeDesignation[] = "ChallengeNode";
inline constexpr char kSelectedClip[] = "Selected";
inline constexpr char kResultClip[] = "Result";
inline constexpr char kStarDesignation[] = "RewardStar";
inline constexpr char kStarAppearClip[] = "StarAppear";
inline constexpr char kStarVanishClip[] = "StarVanish";
inline constexpr char kArrowShowClip[] = "ArrowShow";
inline constexpr char kArrowIdleClip[] = "ArrowIdle";
inline constexpr char kArrowHideClip[] = "ArrowHide";
inline constexpr char kDiscColorProperty[] = "_Color";
inline constexpr char kSelectionColorProperty[] = "_Color";
inline constexpr char kSelectionRimProperty[] = "_RimColor";
inline constexpr char kBackgroundColorProperty[] = "_Color";
inline constexpr char kStarTintProperty[] = "_TintColor";
inline constexpr char kSuccessGlowProperty[] = "_SuccessGlow";
inline constexpr char kFailureGlowProperty[] = "_FailureGlow";
inline constexpr char kDefaultBackground[] = "ConflictBackground";
inline constexpr char kNodeTapEvent[] = "conflict_node_tap";
// The palette entry of a selected node's highlight.
inline constexpr int32_t kSelectionPaletteEntry = 17;
// Wrap modes of the director's clips: looping and clamp-forever.
inline constexpr int32_t kLoopWrap = 2;
inline constexpr int32_t kClampForeverWrap = 8;
}

class ChallengeNode3d final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ChallengeNode3d, ReravUveruv::ViroZizuvadez)
public:
    static constexpr int32_t kLineCount = 5;

    Disc discEnd;
    Disc disc;
    ScriptRuntime::Ref<ReravUveruv::Renderer> selectionRenderer;
    ScriptRuntime::Ref<ReravUveruv::SpriteRenderer> iconRenderer;
    ScriptRuntime::Ref<ReravUveruv::Sprite> lockedIcon;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> nodeButton;
    ReravUveruv::Color positiveModifierColor;
    ReravUveruv::Color negativeModifierColor;
    ReravUveruv::Color pathColor;
    ReravUveruv::Color selectedColor;
    ReravUveruv::Color successColor;
    ReravUveruv::Color failureColor;
    std::vector<ReravUveruv::Color> rowColors;
    ScriptRuntime::Ref<AnimationAssistantDirector> animAD;
    std::vector<ScriptRuntime::Ref<ReravUveruv::GameObject>> lines; // entry: child row - row + 2
    NodeArrow modifierArrow;
    RewardStar rewardStar;
    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> successParticle;
    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> failureParticle;
    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> jackpotParticle;
    ScriptRuntime::Ref<Challenge> challenge;
    bool completed = false;
    bool selected = false;
    std::map<const Challenge*, ScriptRuntime::Ref<ReravUveruv::GameObject>> lineByChild;
    bool isEnd = false;
    // The tree that shows this node (set by the tree).
    ScriptRuntime::WeakRef<ChallengeNodeField3d> field;

    void Init(ChallengeContainer& container, const ScriptRuntime::Ref<Challenge>& shown, const ConflictCrew& crew, bool selectionMode);
    void UpdateIcon(const ConflictCrew& crew);
    void Unlock();
    void FadeDiscs(ReravUveruv::Color color, float duration);
    void SelectionColor(ReravUveruv::Color color);
    void SelectNode();
    void UnselectNode();
    void SetSelected(bool on);
    void Complete();
    void ShowResult(const ChallengeResult& result);
    void SetLineToChildVisible(const Challenge& child, bool visible);
    void SetLineToChildColor(const Challenge& child, bool visible, ReravUveruv::Color color);
    void ShowModifier(bool raisesDifficulty);
    void HideModifier();
    // A tap on the node while the crew selection is entered.
    void OnNodeTap();

    ScriptRuntime::IEnumeratorRef ShowHasReward(bool hasReward);
    ScriptRuntime::IEnumeratorRef EnableModifier(bool enabled, float delay);
    ScriptRuntime::IEnumeratorRef JackpotFX();

    // The line entry of a child (child row - row + 2), or -1 outside 0..4.
    static int32_t LineEntry(int32_t row, int32_t childRow);
    // Whether the part renderers of the arrow are enabled (the first part's; false without parts).
    bool ModifierShown() const;

private:
    void SetDiscColor(ReravUveruv::Color color, float duration);
    bool tapWired = false;
    std::vector<std::shared_ptr<Tween::TweenBase>> discTweens;
};

// Flies a card to a target with a sine ease, then shrinks it away.
class ChallengeCrewCard final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ChallengeCrewCard, ReravUveruv::ViroZizuvadez)
public:
    float moveDuration = 0.8f;
    float shrinkDuration = 0.3f;
    ScriptRuntime::Ref<ReravUveruv::Transform> target;
    ReravUveruv::Vector3 startPosition;
    int32_t state = 0; // 0 idle, 1 moving, 2 shrinking
    float timer = 0.0f;

    void AnimateTo(const ScriptRuntime::Ref<ReravUveruv::Transform>& to);
    bool IsAnimating() const { return state != 0; }
    void Update();
};

class ChallengeNodeField3d final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ChallengeNodeField3d, ReravUveruv::ViroZizuvadez)
public:
    // Grid spacing of rows and columns; the camera assumes at most this many columns.
    static constexpr float kGridSpacing = 20.0f;
    static constexpr int32_t kMaxColumns = 8;
    static constexpr int32_t kRowsPerColumn = 3;

    ScriptRuntime::Ref<ReravUveruv::Camera> nodeFieldCamera;
    ScriptRuntime::Ref<ReravUveruv::Transform> nearCameraAnchor;
    ScriptRuntime::Ref<ReravUveruv::Transform> farCameraAnchor;
    ScriptRuntime::Ref<ReravUveruv::Transform> conflictCameraAnchor;
    std::vector<ScriptRuntime::Ref<ChallengeNode3d>> nodes; // entry column x 3 + row
    ScriptRuntime::Ref<ReravUveruv::Transform> selectionFrame;
    bool frameScaleKnown = false;
    ReravUveruv::Vector3 frameBaseScale;
    ScriptRuntime::Ref<ReravUveruv::Renderer> stars;
    ScriptRuntime::Ref<ReravUveruv::Renderer> background;
    std::vector<ScriptRuntime::Ref<ReravUveruv::Material>> backgroundMaterials;
    std::map<const Challenge*, ScriptRuntime::Ref<ChallengeNode3d>> nodeByChallenge;

    // A node tap on the crew selection screen: whether taps act, the analytics category (the
    // screen's title) and what the screen does with the tapped node's challenge (none: unselected).
    bool nodeTapsEnabled = false;
    ScriptRuntime::String tapCategory;
    std::function<void(ScriptRuntime::Ref<Challenge>)> onNodeTapped;

    void Awake();
    void SetupBackground(bool starBackground, const ScriptRuntime::String& materialName);
    ScriptRuntime::Ref<ReravUveruv::Material> FindMaterial(const ScriptRuntime::String& name) const;
    void ShowConflictProgress(ConflictProgress& progress);
    void ShowChallenges(ChallengeContainer& container, const ConflictCrew& crew, bool selectionMode);
    void SelectChallenges(bool animate, const std::vector<ScriptRuntime::Ref<Challenge>>& challenges);
    void HideUnreachableLines(ConflictProgress& progress, bool showResults);
    void SetConflictCamera(ReravUveruv::Vector3 target, int32_t stageCount);
    void UpdateChallengeIcons(const ConflictCrew& crew);
    void ShowResult(const ChallengeResult& result);
    ScriptRuntime::Ref<ChallengeNode3d> GetNode(const Challenge* challenge) const;
    ScriptRuntime::Ref<ChallengeNode3d> FindNodeById(int32_t id) const;
    void UnselectAllNodes();
    ScriptRuntime::IEnumeratorRef ResultBackgroundFX(bool success);

    // The prepared node of a grid position, or none (with a data error) outside the prepared grid.
    ScriptRuntime::Ref<ChallengeNode3d> NodeAt(int32_t column, int32_t row) const;
    // The frame tween's length for the spans (0.5 / max(columns, rows)).
    static float FrameDuration(int32_t columns, int32_t rows);

private:
    std::shared_ptr<Tween::TweenBase> frameMove;
    std::shared_ptr<Tween::TweenBase> frameScale;
};

void RegisterChallengeTreeClasses(ScriptRuntime::ImageBuilder& image);
}
