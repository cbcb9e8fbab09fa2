#include "game/presentation/DiscGame.h"

#include "game/core/assets/AssetBundleLoadOperations.h"
#include "game/core/assets/AssetBundleManager.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/PresentationProtocol.h"
#include "game/core/startup/LoginMessages.h"
#include "game/platform/CustomEvent.h"
#include "game/presentation/PresentationMath.h"
#include "game/presentation/RenderingStack.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/Extensions.h"
#include "game/util/Liveness.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Input.h"
#include "Runtime/ScriptApi/KorvoEvent.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Math/GeometryUtility.h"
#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Time.h"

#include "Kits/Tween/Tween.h"

#include <algorithm>
#include <string>

namespace Game
{
namespace
{
namespace Texts = Protocol::Presentation::DiscGame;
using ReravUveruv::Quaternion;
using ReravUveruv::Random;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;

void LogError(const char* text) { ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(text).Get())); }

float Now() { return ReravUveruv::Time::get_fixedTime(); }

Quaternion RandomTilt(const ReravUveruv::Vector2& range)
{
    const float x = Random::Range(range.x, range.y);
    const float z = Random::Range(range.x, range.y);
    return Quaternion::Euler(x, 0, z);
}

// A tween of a transform's local y alone, ended when the transform goes.
Tween::TweenRef LocalY(const Ref<ReravUveruv::Transform>& transform, float y, float duration)
{
    const WeakRef<ReravUveruv::Transform> weak(transform);
    return Tween::Tweens::To([weak] { return weak.Lock()->get_localPosition().y; },
                             [weak](float value) {
                                 const Ref<ReravUveruv::Transform> t = weak.Lock();
                                 Vector3 local = t->get_localPosition();
                                 local.y = value;
                                 t->set_localPosition(local);
                             },
                             y, duration, transform->GetInstanceID(), [weak] { return IsLive(weak.Lock()); });
}

template <class T>
Ref<T> Carried(const Ref<ReravUveruv::Component>& component)
{
    return IsLive(component) ? component->get_gameObject()->GetComponentInParent<T>() : nullptr;
}

void DestroyObjectOf(const Ref<ReravUveruv::Component>& component)
{
    if (IsLive(component))
        ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(component->get_gameObject().Get()));
}

Ref<ReravUveruv::Material> BackgroundMaterial(const Ref<ReravUveruv::Renderer>& renderer)
{
    return IsLive(renderer) ? renderer->get_material() : nullptr;
}

std::string LevelText(int32_t level)
{
    std::string text = Texts::kLevelFormat;
    if (const size_t at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, std::to_string(level));
    return text;
}
}

// [SECTION] TheGameDisc

void TheGameDisc::Init(const Ref<TheGame>& owner)
{
    game = WeakRef<TheGame>(owner);
    if (IsLive(marker))
        marker->SetActive(false);
}

void TheGameDisc::Spawn(Vector3 position, float horizontalRatio)
{
    const Ref<ReravUveruv::Transform> transform = get_transform();
    transform->set_localPosition(Vector3(position.x, spawnHeight, position.z));
    bobStart = Now();
    bobFrom = transform->get_localPosition();
    bobFromRotation = transform->get_localRotation();
    const float ratio = Clamp01OrZero(horizontalRatio);
    const float depth = Random::value();
    restPoint = Vector3(nearCorner.x + (farCorner.x - nearCorner.x) * ratio, nearCorner.y + (farCorner.y - nearCorner.y) * depth,
                        nearCorner.z + (farCorner.z - nearCorner.z) * depth);
    bobTime = Random::Range(bobDuration.x, bobDuration.y);
    bobTo = restPoint;
    bobToRotation = RandomTilt(tiltRange);
}

void TheGameDisc::Update()
{
    if (!isFlung)
    {
        UpdateBob();
        return;
    }
    if (isSwallowed || isBeingSwallowed)
        return;
    const Ref<ReravUveruv::Camera> camera = ReravUveruv::Camera::get_main();
    if (!IsLive(m_Renderer))
        m_Renderer = get_gameObject()->GetComponentInChildren<ReravUveruv::Renderer>();
    const Ref<ReravUveruv::Renderer> renderer = m_Renderer;
    if (!IsLive(camera) || !IsLive(renderer))
        return;
    const std::vector<ReravUveruv::Plane> planes =
        ReravUveruv::GeometryUtility::CalculateFrustumPlanes(camera->get_projectionMatrix() * camera->get_worldToCameraMatrix());
    if (ReravUveruv::GeometryUtility::TestPlanesAABB(&planes, renderer->get_bounds()))
        return;
    if (const Ref<TheGame> owner = game.Lock(); IsLive(owner))
        owner->OnMissed(Ref<TheGameDisc>(this));
}

void TheGameDisc::UpdateBob()
{
    if (Now() > bobStart + bobTime)
        SetTarget();
    const float t = bobTime > 0 ? Clamp01OrZero((Now() - bobStart) / bobTime) : 1.0f;
    const Ref<ReravUveruv::Transform> transform = get_transform();
    transform->set_localPosition(Vector3::Lerp(bobFrom, bobTo, t));
    transform->set_localRotation(Quaternion::Lerp(bobFromRotation, bobToRotation, t));
}

void TheGameDisc::SetTarget()
{
    const Ref<ReravUveruv::Transform> transform = get_transform();
    bobStart = Now();
    bobFrom = transform->get_localPosition();
    bobFromRotation = transform->get_localRotation();
    bobTime = Random::Range(bobDuration.x, bobDuration.y);
    bobTo = restPoint + Vector3(0, Random::Range(bobRange.x, bobRange.y), 0);
    bobToRotation = RandomTilt(tiltRange);
}

void TheGameDisc::FlingTowards(Vector3 point)
{
    const Ref<ReravUveruv::Transform> transform = get_transform();
    const std::shared_ptr<Tween::Sequence> flight = Tween::Sequence::Create();
    flight->Append(Tween::Tweens::Move(transform, point, kFlightSeconds));
    if (IsLive(arcPart))
    {
        const Tween::TweenRef up = LocalY(arcPart, kArcHeight, kArcUpSeconds);
        up->SetEase(Tween::Ease::InOutSine);
        const Tween::TweenRef down = LocalY(arcPart, 0, kArcDownSeconds);
        down->SetEase(Tween::Ease::InOutSine);
        flight->Insert(0, up);
        flight->Insert(kArcUpSeconds, down);
    }
    if (Random::value() > kSpinChanceAbove && IsLive(spinPart))
    {
        Vector3 angles = spinPart->get_eulerAngles();
        angles.z -= 180;
        flight->Insert(kSpinDelay, Tween::Tweens::Rotate(spinPart, angles, kFlightSeconds));
    }
    flight->Append(LocalY(transform, kDropHeight, kDropSeconds));
    isFlung = true;
}

void TheGameDisc::OnSwallowed(const Ref<TheGameTarget>& target)
{
    isSwallowed = true;
    if (!IsLive(target))
        return;
    Vector3 centre = target->get_transform()->get_position();
    if (const Ref<ReravUveruv::CapsuleCollider> capsule = target->get_gameObject()->GetComponentInChildren<ReravUveruv::CapsuleCollider>();
        IsLive(capsule))
        centre = capsule->get_transform()->get_position() + capsule->get_center();
    const Ref<ReravUveruv::Transform> transform = get_transform();
    Tween::Tweens::Move(transform, centre, kSwallowSeconds);
    Tween::Tweens::Scale(transform, Vector3(0, 0, 0), kSwallowSeconds);
}

// [SECTION] TheGameTarget

void TheGameTarget::Init(const Ref<TheGame>& owner, int32_t cellColumn, int32_t cellRow)
{
    game = WeakRef<TheGame>(owner);
    column = cellColumn;
    row = cellRow;
    const Ref<ReravUveruv::Transform> transform = get_transform();
    transform->set_localScale(Vector3(1, 0, 1));
    Tween::Tweens::Scale(transform, Vector3(1, 1, 1), kGrowSeconds);
    animator = get_gameObject()->GetComponentInChildren<ReravUveruv::Animator>();
}

void TheGameTarget::OnTriggerEnter(Ref<ReravUveruv::Collider> other)
{
    if (IsLive(swallowedDisc) && swallowedDisc->isBeingSwallowed)
        return;
    const Ref<TheGameDisc> disc = Carried<TheGameDisc>(Ref<ReravUveruv::Component>(other.Get()));
    if (!IsLive(disc) || disc->isBeingSwallowed)
        return;
    swallowedDisc = disc;
    disc->isBeingSwallowed = true;
    isSwallowing = true;
    swallowTimer = swallowDelay;
}

void TheGameTarget::Update()
{
    if (!isSwallowing)
        return;
    swallowTimer -= ReravUveruv::Time::get_deltaTime();
    if (!triggered && swallowTimer < triggerLead)
    {
        triggered = true;
        if (IsLive(animator))
            animator->SetTrigger(String(Texts::kSwallowTrigger));
    }
    if (swallowTimer > 0)
        return;
    isSwallowing = false;
    const Ref<TheGameTarget> self(this);
    const Ref<TheGameDisc> disc = swallowedDisc;
    if (IsLive(disc))
        disc->OnSwallowed(self);
    if (!IsLive(self))
        return;
    const WeakRef<TheGameTarget> weak(self);
    const WeakRef<TheGameDisc> weakDisc(disc);
    Tween::Tweens::Scale(get_transform(), Vector3(0, 0, 0), kShrinkSeconds)->OnComplete([weak, weakDisc] {
        const Ref<TheGameTarget> target = weak.Lock();
        if (!IsLive(target))
            return;
        if (const Ref<TheGame> owner = target->game.Lock(); IsLive(owner))
            owner->OnHit(target, weakDisc.Lock());
    });
}

// [SECTION] TheGame

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef TheGame::Start()
{
    const Ref<TheGame> self(this);
    RenderingStack::Push(RenderingStack::kOtherScene);
    audioSource = GetComponent<ReravUveruv::AudioSource>();
    if (!IsLive(audioSource))
        audioSource = get_gameObject()->AddComponent<ReravUveruv::AudioSource>();
    Ref<TheGameLauncherPanel> panel;
    if (const Ref<UIMgr> manager = UIMgr::get_Instance())
        panel = ReravUveruv::As<TheGameLauncherPanel>(manager->FindPanelByName(Texts::kLauncherName).Get());
    if (IsLive(panel))
    {
        panel->SetUpTheGame(self);
        // The launcher may have closed, or destroyed this game, in between.
        if (!IsLive(self))
            co_return;
        co_yield StartCoroutine_Auto(SetupCamera());
        if (!IsLive(self))
            co_return;
    }
    if (const Ref<TheGameLauncherPanel> owner = launcher.Lock(); IsLive(owner))
        owner->ShowCameraButton();
    CustomEvent(String(Texts::kEventName)).Category(String(Texts::kEventCategory)).Value(String(cameraStatus)).Send();
    TransformExtensions::ClearChildren(discParent);
    TransformExtensions::ClearChildren(targetParent);
    MeasureBoard();
    level = 0;
    NextLevel();
}

void TheGame::MeasureBoard()
{
    minX = 2147483648.0f;
    maxX = -2147483648.0f;
    for (size_t r = 0; r < RowCount(); ++r)
        for (size_t c = 0; c < CellCount(r); ++c)
            if (const Ref<ReravUveruv::GameObject> cell = Cell(r, c); IsLive(cell))
            {
                const float x = cell->get_transform()->get_position().x;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
}

void TheGame::Update()
{
    PollMouse();
    if (!ReravUveruv::Object::IsNativeObjectAlive(this))
        return;
    checkTimer -= ReravUveruv::Time::get_deltaTime();
    if (checkTimer <= 0)
    {
        checkTimer = kCheckSeconds;
        SanityCheckTargets();
    }
    if (IsLive(cameraTexture) && IsLive(backgroundTransform))
        backgroundTransform->set_localScale(BackgroundScale(cameraTexture->get_videoRotationAngle()));
}

Vector3 TheGame::BackgroundScale(int32_t rotation)
{
    if (rotation > 90 && rotation <= 270)
        return Vector3(1, -1, 1);
    return Vector3(-1, 1, 1);
}

void TheGame::OnDestroy() { RenderingStack::Pop(RenderingStack::kOtherScene); }

void TheGame::PollMouse()
{
    const bool pressed = ReravUveruv::Input::GetMouseButton(0);
    if (pressed && !pointerDown)
    {
        pointerDown = true;
        OnMouseDown();
    }
    else if (!pressed && pointerDown)
    {
        pointerDown = false;
        OnMouseUp();
    }
}

void TheGame::OnMouseDown()
{
    const Ref<ReravUveruv::Camera> camera = ReravUveruv::Camera::get_main();
    if (!IsLive(camera))
        return;
    ReravUveruv::RaycastHit hit;
    if (!ReravUveruv::Physics::Raycast(camera->ScreenPointToRay(ReravUveruv::Input::mousePosition()), hit))
        return;
    selectedDisc = Carried<TheGameDisc>(Ref<ReravUveruv::Component>(hit.get_collider().Get()));
}

void TheGame::OnMouseUp()
{
    if (IsLive(selectedDisc))
        FlingSelectedDisc();
}

void TheGame::FlingSelectedDisc()
{
    if (!IsLive(selectedDisc))
        return;
    if (IsLive(selectedDisc->marker))
        selectedDisc->marker->SetActive(false);
    if (targets.empty())
        return;
    const Ref<TheGameTarget> target = targets[size_t(Random::Range(0, int32_t(targets.size())))];
    FlingTowardsTarget(target);
}

void TheGame::FlingTowardsTarget(const Ref<TheGameTarget>& target)
{
    const Ref<TheGameDisc> disc = selectedDisc;
    if (!IsLive(disc) || !IsLive(target))
        return;
    discs.erase(std::remove(discs.begin(), discs.end(), disc), discs.end());
    const Ref<ReravUveruv::Transform> aim = IsLive(target->aimPoint) ? target->aimPoint : target->get_transform();
    disc->FlingTowards(aim->get_position());
    selectedDisc = nullptr;
    if (IsLive(audioSource) && IsLive(sounds.fling))
        audioSource->PlayOneShot(sounds.fling);
}

void TheGame::NextLevel()
{
    ++level;
    toSpawn = level;
    Spawn();
    // A spawned disc's Awake may have destroyed the game.
    if (!ReravUveruv::Object::IsNativeObjectAlive(this))
        return;
    if (levelUpHandler)
        levelUpHandler(level);
}

void TheGame::Spawn()
{
    const int32_t room = std::min(kMaxTargetsOnBoard - int32_t(targets.size()), toSpawn);
    const int32_t count = Random::Range(1, room + 1);
    toSpawn -= count;
    for (int32_t i = 0; i < count; ++i)
    {
        SpawnTarget();
        SpawnDisc();
        if (!ReravUveruv::Object::IsNativeObjectAlive(this))
            return;
    }
}

void TheGame::SpawnTarget()
{
    const int32_t half = int32_t(TargetRows());
    for (int32_t draw = 0; draw < kMaxTargetDraws; ++draw)
    {
        const int32_t rowIndex = Random::Range(0, half);
        if (rowIndex < 0 || rowIndex >= int32_t(RowCount()))
            break;
        const int32_t cells = int32_t(CellCount(size_t(rowIndex)));
        const int32_t columnIndex = Random::Range(0, cells - 1);
        if (columnIndex < 0 || columnIndex >= cells - 1 || HasTarget(columnIndex, rowIndex))
            continue;
        const Ref<ReravUveruv::GameObject> cell = Cell(size_t(rowIndex), size_t(columnIndex));
        if (!IsLive(cell) || !IsLive(targetTemplate))
            return;
        const Ref<TheGameTarget> target = ReravUveruv::Object::Instantiate<TheGameTarget>(targetTemplate);
        if (!IsLive(target))
            return;
        target->get_transform()->SetParent(targetParent, false);
        target->get_transform()->set_position(cell->get_transform()->get_position());
        target->get_transform()->set_localScale(Vector3(1, 1, 1));
        target->Init(Ref<TheGame>(this), columnIndex, rowIndex);
        targets.push_back(target);
        return;
    }
    LogError(Texts::kBoardFull);
}

void TheGame::SpawnDisc()
{
    if (discs.size() >= targets.size())
        return;
    const int32_t rowIndex = Random::Range(int32_t(TargetRows()) + 1, int32_t(RowCount()) - 1);
    if (rowIndex < 0 || rowIndex >= int32_t(RowCount()) || CellCount(size_t(rowIndex)) < 2 || !IsLive(discTemplate))
    {
        LogError(Texts::kNoDiscCell);
        return;
    }
    const int32_t columnIndex = Random::Range(0, int32_t(CellCount(size_t(rowIndex))) - 1);
    const Ref<ReravUveruv::GameObject> cell = Cell(size_t(rowIndex), size_t(columnIndex));
    if (!IsLive(cell))
        return;
    const Ref<TheGameDisc> disc = ReravUveruv::Object::Instantiate<TheGameDisc>(discTemplate);
    if (!IsLive(disc))
        return;
    disc->get_transform()->SetParent(discParent, false);
    disc->get_transform()->set_localScale(Vector3(1, 1, 1));
    const Vector3 at = cell->get_transform()->get_position();
    disc->Spawn(at, maxX > minX ? (at.x - minX) / (maxX - minX) : 0.0f);
    disc->Init(Ref<TheGame>(this));
    discs.push_back(disc);
}

size_t TheGame::CellCount(size_t row) const
{
    if (row >= RowCount())
        return 0;
    const Ref<ScriptRuntime::Array<Ref<ReravUveruv::GameObject>>>& cells = (*rows)[row].cells;
    return cells ? size_t(cells->GetLength()) : 0;
}

Ref<ReravUveruv::GameObject> TheGame::Cell(size_t row, size_t column) const
{
    return column < CellCount(row) ? (*(*rows)[row].cells)[column] : nullptr;
}

bool TheGame::HasTarget(int32_t column, int32_t row) const
{
    for (const Ref<TheGameTarget>& target : targets)
        if (IsLive(target) && target->column == column && target->row == row)
            return true;
    return false;
}

void TheGame::SanityCheckTargets()
{
    int32_t waiting = 0, idle = 0;
    for (const Ref<TheGameTarget>& target : targets)
        if (IsLive(target) && !target->isSwallowing)
            ++waiting;
    for (const Ref<TheGameDisc>& disc : discs)
        if (IsLive(disc) && !disc->isFlung && !disc->isBeingSwallowed)
            ++idle;
    if (waiting < idle)
        SpawnTarget();
}

void TheGame::OnHit(const Ref<TheGameTarget>& target, const Ref<TheGameDisc>& disc)
{
    targets.erase(std::remove(targets.begin(), targets.end(), target), targets.end());
    DestroyObjectOf(Ref<ReravUveruv::Component>(target.Get()));
    DestroyObjectOf(Ref<ReravUveruv::Component>(disc.Get()));
    if (toSpawn > 0)
        Spawn();
    else if (targets.empty())
        NextLevel();
}

void TheGame::OnMissed(const Ref<TheGameDisc>& disc)
{
    discs.erase(std::remove(discs.begin(), discs.end(), disc), discs.end());
    DestroyObjectOf(Ref<ReravUveruv::Component>(disc.Get()));
    SpawnDisc();
}

void TheGame::ToggleCamera()
{
    if (!cameraOn)
    {
        StartCoroutine_Auto(SetupCamera());
        return;
    }
    if (const Ref<ReravUveruv::Material> material = BackgroundMaterial(backgroundRenderer))
        material->set_mainTexture(savedTexture);
    if (IsLive(cameraTexture))
        cameraTexture->Stop();
    cameraOn = false;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef TheGame::SetupCamera()
{
    const Ref<TheGame> self(this);
    if (!IsLive(cameraTexture))
    {
        if (const Ref<ReravUveruv::Material> material = BackgroundMaterial(backgroundRenderer))
            savedTexture = material->get_mainTexture();
        const Ref<ReravUveruv::AsyncOperation> asking =
            ReravUveruv::Application::RequestUserAuthorization(ReravUveruv::UserAuthorization::WebCam);
        while (asking && !asking->get_isDone())
        {
            co_yield nullptr;
            if (!IsLive(self))
                co_return;
        }
        const bool granted = ReravUveruv::Application::HasUserAuthorization(ReravUveruv::UserAuthorization::WebCam);
        cameraStatus = granted ? Texts::kCameraGranted : Texts::kCameraRefused;
        if (granted)
        {
            String rear;
            if (const auto devices = ReravUveruv::WebCamTexture::get_devices())
                for (size_t i = 0; i < size_t(devices->GetLength()); ++i)
                    if (!(*devices)[i].get_isFrontFacing())
                        rear = (*devices)[i].get_name();
            if (!rear.IsNull())
                cameraTexture = ReravUveruv::WebCamTexture::New(rear);
        }
    }
    if (!IsLive(cameraTexture))
        co_return;
    if (const Ref<ReravUveruv::Material> material = BackgroundMaterial(backgroundRenderer))
        material->set_mainTexture(Ref<ReravUveruv::Texture>(cameraTexture.Get()));
    cameraTexture->Play();
    cameraOn = true;
}

// [SECTION] TheGameLauncherPanel

void TheGameLauncherPanel::Start()
{
    const WeakRef<TheGameLauncherPanel> weak(this);
    if (IsLive(closeButton))
        closeButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
            if (const Ref<TheGameLauncherPanel> self = weak.Lock(); IsLive(self))
                self->Close();
        }));
    if (IsLive(cameraButton))
    {
        cameraButton->get_gameObject()->SetActive(false);
        cameraButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
            if (const Ref<TheGameLauncherPanel> self = weak.Lock(); IsLive(self))
                self->ToggleCamera();
        }));
    }
}

void TheGameLauncherPanel::OnEnter()
{
    UIPanel::OnEnter();
    reportedLevel = 0;
    StartCoroutine_Auto(LoadTheGame());
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef TheGameLauncherPanel::LoadTheGame()
{
    const Ref<TheGameLauncherPanel> self(this);
    const Ref<AssetBundleManager> manager = AssetBundleManager::get_instance();
    const Ref<AssetBundleLoadOperation> operation =
        manager ? manager->LoadLevelAsync(String(Texts::kBundle), String(Texts::kLevel), true) : nullptr;
    while (operation && !operation->IsDone())
    {
        co_yield nullptr;
        if (!IsLive(self))
            co_return;
    }
    // Done with an error (a bundle the manifest lacks, a failed download) is a failure too.
    const Ref<AssetBundleLoadLevelOperation> level = ReravUveruv::As<AssetBundleLoadLevelOperation>(operation.Get());
    if (!operation || (level && (level->failed || !level->error.IsNull())))
    {
        LogError(Texts::kMissingBundle);
        Close();
    }
}

void TheGameLauncherPanel::SetUpTheGame(const Ref<TheGame>& theGame)
{
    game = WeakRef<TheGame>(theGame);
    if (!IsLive(theGame))
        return;
    theGame->launcher = WeakRef<TheGameLauncherPanel>(Ref<TheGameLauncherPanel>(this));
    const WeakRef<TheGameLauncherPanel> weak(this);
    theGame->levelUpHandler = TheGame::LevelUpHandler::From([weak](int32_t level) {
        if (const Ref<TheGameLauncherPanel> self = weak.Lock(); IsLive(self))
            self->OnLevelUp(level);
    });
    const int32_t highest = HighestLevel();
    if (highest < 0)
    {
        LogError(Texts::kNegativeLevel);
        Close();
        return;
    }
    if (highest == 0)
        OnLevelUp(1);
}

int32_t TheGameLauncherPanel::HighestLevel()
{
    const Ref<Character> captain = Account::get_Captain();
    return captain ? captain->hiddenGameLevel : 0;
}

void TheGameLauncherPanel::OnLevelUp(int32_t level)
{
    // The captain's level changes only when the player is read again: a level reported in this run
    // is not reported twice.
    if (level > HighestLevel() && level > reportedLevel)
    {
        reportedLevel = level;
        ReportLevel(level);
    }
    if (IsLive(levelText))
        levelText->set_text(String(LevelText(level)));
}

void TheGameLauncherPanel::ReportLevel(int32_t level)
{
    LoginMessages::CompleteDiscGameLevel(level, nullptr,
                                         ErrorPanel::StandardErrorCallback());
}

void TheGameLauncherPanel::ShowCameraButton()
{
    if (IsLive(cameraButton))
        cameraButton->get_gameObject()->SetActive(true);
}

void TheGameLauncherPanel::ToggleCamera()
{
    if (const Ref<TheGame> running = game.Lock(); IsLive(running))
        running->ToggleCamera();
}

void TheGameLauncherPanel::OnExit()
{
    if (const Ref<AssetBundleManager> manager = AssetBundleManager::get_instance())
        manager->UnloadAssetBundle(String(Texts::kBundle));
    if (const Ref<TheGame> running = game.Lock(); IsLive(running))
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(running->get_gameObject().Get()));
    game = WeakRef<TheGame>();
    UIPanel::OnExit();
}

void RegisterDiscGameClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<TheGameDisc>("", "TheGameDisc")
        .Messages()
        .Field("marker", &TheGameDisc::marker)
        .Field("arcPart", &TheGameDisc::arcPart)
        .Field("spinPart", &TheGameDisc::spinPart)
        .Field("spawnHeight", &TheGameDisc::spawnHeight)
        .Field("nearCorner", &TheGameDisc::nearCorner)
        .Field("farCorner", &TheGameDisc::farCorner)
        .Field("bobRange", &TheGameDisc::bobRange)
        .Field("tiltRange", &TheGameDisc::tiltRange)
        .Field("bobDuration", &TheGameDisc::bobDuration)
        .Field("isFlung", &TheGameDisc::isFlung)
        .FieldAttribute<ReravUveruv::HideInInspector>()
        .Field("isBeingSwallowed", &TheGameDisc::isBeingSwallowed)
        .FieldAttribute<ReravUveruv::HideInInspector>()
        .Field("isSwallowed", &TheGameDisc::isSwallowed)
        .FieldAttribute<ReravUveruv::HideInInspector>();
    image.Class<TheGameTarget>("", "TheGameTarget")
        .Messages()
        .Field("aimPoint", &TheGameTarget::aimPoint)
        .Field("swallowDelay", &TheGameTarget::swallowDelay)
        .Field("triggerLead", &TheGameTarget::triggerLead)
        .Field("isSwallowing", &TheGameTarget::isSwallowing)
        .FieldAttribute<ReravUveruv::HideInInspector>();
    image.ValueType<Row>("", "Row").Serializable().Field("cells", &Row::cells);
    image.ValueType<DiscGameSounds>("", "Sounds").Serializable().Field("fling", &DiscGameSounds::fling);
    image.Class<TheGame>("", "TheGame")
        .Messages()
        .Field("discTemplate", &TheGame::discTemplate)
        .Field("discParent", &TheGame::discParent)
        .Field("targetTemplate", &TheGame::targetTemplate)
        .Field("targetParent", &TheGame::targetParent)
        .Field("backgroundRenderer", &TheGame::backgroundRenderer)
        .Field("backgroundTransform", &TheGame::backgroundTransform)
        .Field("rows", &TheGame::rows)
        .Field("sounds", &TheGame::sounds);
    image.Class<TheGameLauncherPanel>("", "TheGameLauncherPanel")
        .Messages()
        .Field("closeButton", &TheGameLauncherPanel::closeButton)
        .Field("cameraButton", &TheGameLauncherPanel::cameraButton)
        .Field("levelText", &TheGameLauncherPanel::levelText);
}
}
