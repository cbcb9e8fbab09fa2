#pragma once
// The hidden disc mini-game. Discs bob over the lower rows of a board of cells and targets stand on
// the upper half; a tapped disc flies in an arc to a random target, which swallows it after a short
// delay and vanishes. Level n asks for n targets in all, at most three on the board at once, and
// the highest level reached goes to the game server. The rear camera's image can show behind the
// board. The launcher panel loads the game's scene additively from its bundle; the scene's TheGame
// finds the launcher, takes its level-up handler and runs the levels. Random draws go through the
// script random generator: a whole-number draw in [a, b) (a when b is not above a), a real one in
// [a, b].

#include "game/ui/framework/UIPanel.h"

#include "Runtime/ScriptApi/Animator.h"
#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Quaternion.h"
#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/ScriptApi/Physics.h"
#include "Runtime/ScriptApi/Renderer.h"
#include "Runtime/ScriptApi/Texture.h"
#include "Runtime/ScriptApi/Transform.h"
#include "Runtime/ScriptApi/WebCamTexture.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Text.h"

#include "Platform/ScriptRuntime/ScriptingArray.h"
#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Game
{
class TheGame;
class TheGameTarget;

class TheGameDisc final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(TheGameDisc, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::GameObject> marker;
    ScriptRuntime::Ref<ReravUveruv::Transform> arcPart;
    ScriptRuntime::Ref<ReravUveruv::Transform> spinPart;
    float spawnHeight = -1.0f;
    ReravUveruv::Vector3 nearCorner;
    ReravUveruv::Vector3 farCorner;
    ReravUveruv::Vector2 bobRange = ReravUveruv::Vector2(-5.0f, 5.0f);
    ReravUveruv::Vector2 tiltRange = ReravUveruv::Vector2(-10.0f, 10.0f);
    ReravUveruv::Vector2 bobDuration = ReravUveruv::Vector2(1.0f, 1.5f);
    ReravUveruv::Vector3 restPoint;
    bool isFlung = false;
    bool isBeingSwallowed = false;
    bool isSwallowed = false;
    float bobStart = 0;
    ReravUveruv::Vector3 bobFrom, bobTo;
    // Identity until the first Spawn: a disc that bobs unspawned stays finite.
    ReravUveruv::Quaternion bobFromRotation = ReravUveruv::Quaternion::identity();
    ReravUveruv::Quaternion bobToRotation = ReravUveruv::Quaternion::identity();
    float bobTime = 1;
    ScriptRuntime::WeakRef<TheGame> game;

    static constexpr float kFlightSeconds = 1.0f;
    static constexpr float kArcHeight = 20.0f;
    static constexpr float kArcUpSeconds = 0.75f;
    static constexpr float kArcDownSeconds = 0.33f;
    static constexpr float kSpinChanceAbove = 0.33f;
    static constexpr float kSpinDelay = 0.1f;
    static constexpr float kDropHeight = -200.0f;
    static constexpr float kDropSeconds = 0.5f;
    static constexpr float kSwallowSeconds = 0.1f;

    void Init(const ScriptRuntime::Ref<TheGame>& owner);
    // Placed at the cell with the spawn height; the resting point's x follows the cell's share of
    // the board's width, its y and z one random share of the resting box.
    void Spawn(ReravUveruv::Vector3 position, float horizontalRatio);
    // Bobs while idle; once flung, leaving the main camera's view counts as a miss.
    void Update();
    void UpdateBob();
    // The next bob: from here to the resting point raised by a draw of bobRange, tilted anew.
    void SetTarget();
    // The arc to the point, a spin two times in three, then the drop out of view.
    void FlingTowards(ReravUveruv::Vector3 point);
    void OnSwallowed(const ScriptRuntime::Ref<TheGameTarget>& target);

private:
    // The renderer whose bounds the miss test reads, found again only once it is gone.
    ScriptRuntime::Ref<ReravUveruv::Renderer> m_Renderer;
};

class TheGameTarget final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(TheGameTarget, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::WeakRef<TheGame> game;
    ScriptRuntime::Ref<ReravUveruv::Animator> animator;
    int32_t column = 0;
    int32_t row = 0;
    ScriptRuntime::Ref<ReravUveruv::Transform> aimPoint;
    float swallowDelay = 0.33f;
    float triggerLead = 0.15f;
    bool isSwallowing = false;
    bool triggered = false;
    ScriptRuntime::Ref<TheGameDisc> swallowedDisc;
    float swallowTimer = 0;

    static constexpr float kGrowSeconds = 1.0f;
    static constexpr float kShrinkSeconds = 1.0f;

    // Keeps the game and its cell, grows from flat and finds its animator.
    void Init(const ScriptRuntime::Ref<TheGame>& owner, int32_t cellColumn, int32_t cellRow);
    // Takes the first disc that is not already being swallowed; any later one passes through.
    void OnTriggerEnter(ScriptRuntime::Ref<ReravUveruv::Collider> other);
    // Counts the swallow down: the animator's trigger a little before, then the disc is swallowed
    // and the target shrinks away and reports the hit.
    void Update();
};

// One row of the board: its cells' positions are the board positions.
struct Row
{
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ReravUveruv::GameObject>>> cells;
};

struct DiscGameSounds
{
    ScriptRuntime::Ref<ReravUveruv::AudioClip> fling;
};

class TheGameLauncherPanel;

class TheGame final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(TheGame, ReravUveruv::ViroZizuvadez)
public:
    using LevelUpHandler = ScriptRuntime::Delegate<void(int32_t)>;
    static constexpr int32_t kMaxTargetsOnBoard = 3;
    // SpawnTarget draws a free cell at most this often, then logs and places nothing.
    static constexpr int32_t kMaxTargetDraws = 256;
    static constexpr float kCheckSeconds = 1.0f;

    ScriptRuntime::Ref<TheGameDisc> discTemplate;
    ScriptRuntime::Ref<ReravUveruv::Transform> discParent;
    ScriptRuntime::Ref<TheGameTarget> targetTemplate;
    ScriptRuntime::Ref<ReravUveruv::Transform> targetParent;
    ScriptRuntime::Ref<ReravUveruv::Renderer> backgroundRenderer;
    ScriptRuntime::Ref<ReravUveruv::Transform> backgroundTransform;
    ScriptRuntime::Ref<ReravUveruv::Texture> savedTexture;
    // The board, from the scene; none counts as no rows.
    ScriptRuntime::Ref<ScriptRuntime::Array<Row>> rows;
    ScriptRuntime::Ref<ReravUveruv::AudioSource> audioSource;
    DiscGameSounds sounds;
    int32_t level = 0;
    int32_t toSpawn = 0;
    std::vector<ScriptRuntime::Ref<TheGameDisc>> discs;
    std::vector<ScriptRuntime::Ref<TheGameTarget>> targets;
    ScriptRuntime::Ref<TheGameDisc> selectedDisc;
    bool pointerDown = false;
    float minX = 2147483648.0f;
    float maxX = -2147483648.0f;
    float checkTimer = kCheckSeconds;
    ScriptRuntime::Ref<ReravUveruv::WebCamTexture> cameraTexture;
    bool cameraOn = false;
    std::string cameraStatus;
    LevelUpHandler levelUpHandler;
    ScriptRuntime::WeakRef<TheGameLauncherPanel> launcher;

    // Pushes rendering mode 2, hands itself to the launcher, sets the camera up, clears the board,
    // measures its width and starts level 1.
    ScriptRuntime::IEnumeratorRef Start();
    void Update();
    // Pops rendering mode 2.
    void OnDestroy();
    void PollMouse();
    void OnMouseDown();
    void OnMouseUp();
    void FlingSelectedDisc();
    void FlingTowardsTarget(const ScriptRuntime::Ref<TheGameTarget>& target);
    void NextLevel();
    void Spawn();
    void SpawnTarget();
    void SpawnDisc();
    bool HasTarget(int32_t column, int32_t row) const;
    void SanityCheckTargets();
    void OnHit(const ScriptRuntime::Ref<TheGameTarget>& target, const ScriptRuntime::Ref<TheGameDisc>& disc);
    void OnMissed(const ScriptRuntime::Ref<TheGameDisc>& disc);
    void ToggleCamera();
    ScriptRuntime::IEnumeratorRef SetupCamera();
    // The smallest and largest world x of every cell.
    void MeasureBoard();
    // The camera texture's mirror for a video rotation in degrees.
    static ReravUveruv::Vector3 BackgroundScale(int32_t rotation);

    size_t RowCount() const { return rows ? size_t(rows->GetLength()) : 0; }
    size_t CellCount(size_t row) const;
    // The cell's object, or none outside the board.
    ScriptRuntime::Ref<ReravUveruv::GameObject> Cell(size_t row, size_t column) const;

private:
    size_t TargetRows() const { return RowCount() / 2; }
};

class TheGameLauncherPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(TheGameLauncherPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 6;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> cameraButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> levelText;
    ScriptRuntime::WeakRef<TheGame> game;

    int32_t get_Layer() override { return kLayer; }
    void Start();
    void OnEnter() override;
    void OnExit() override;
    ScriptRuntime::IEnumeratorRef LoadTheGame();
    void SetUpTheGame(const ScriptRuntime::Ref<TheGame>& theGame);
    void ShowCameraButton();
    void ToggleCamera();
    // Reports the level when it is above the captain's highest and any reported in this run, and
    // shows it.
    void OnLevelUp(int32_t level);
    static void ReportLevel(int32_t level);
    // The captain's highest level (0 without a captain).
    static int32_t HighestLevel();

    int32_t reportedLevel = 0;
};

void RegisterDiscGameClasses(ScriptRuntime::ImageBuilder& image);
}
