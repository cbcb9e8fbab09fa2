// The challenge tree: nodes, lines, the selection frame, results, modifier arrows, jackpot stars,
// the background and the tree's camera; and the crew card that flies into a node.
#include "game/features/missions/ChallengeTree.h"

#include "game/core/serialize/StreamSerializer.h"
#include "game/features/missions/MissionsPanels.h"
#include "game/platform/CustomEvent.h"
#include "game/presentation/Presentation.h"
#include "game/util/Liveness.h"
#include "game/util/UIColor.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/Animation.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Math/Mathf.h"
#include "Runtime/ScriptApi/Math/Quaternion.h"
#include "Runtime/ScriptApi/ParticleSystem.h"
#include "Runtime/ScriptApi/Renderer.h"
#include "Runtime/ScriptApi/Sprite.h"
#include "Runtime/ScriptApi/Time.h"

#include "Kits/Tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace Game
{
using ReravUveruv::Color;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace N = ChallengeTreeNames;

namespace
{
void LogTreeError(const std::string& text) { IStreamSerializer::LogError("conflict data: " + text); }

std::string Describe(const Challenge& challenge)
{
    return "challenge " + std::to_string(challenge.id) + " at column " + std::to_string(challenge.column) + ", row " +
           std::to_string(challenge.row);
}

void PlayParticle(const Ref<ReravUveruv::ParticleSystem>& particle)
{
    if (IsLive(particle))
        particle->Play();
}

void ShowObject(const Ref<ReravUveruv::GameObject>& object, bool on)
{
    if (IsLive(object))
        object->SetActive(on);
}

void EnableRenderer(const Ref<ReravUveruv::Renderer>& renderer, bool on)
{
    if (IsLive(renderer))
        renderer->set_enabled(on);
}

// Every sprite renderer below the line, inactive ones too.
void TintLine(const Ref<ReravUveruv::GameObject>& line, Color color)
{
    if (!IsLive(line))
        return;
    const auto renderers = line->GetComponentsInChildren<ReravUveruv::SpriteRenderer>(true);
    for (size_t i = 0; renderers && i < renderers->GetLength(); ++i)
        if (IsLive((*renderers)[i]))
            (*renderers)[i]->set_color(color);
}

float DirectorClipLength(const Ref<AnimationAssistantDirector>& director, const char* designation, const char* clip)
{
    return IsLive(director) ? director->GetClipLength(String(designation), String(clip)) : 0.0f;
}

void PlayDirector(const Ref<AnimationAssistantDirector>& director, const char* designation, const char* clip, int32_t wrap)
{
    if (IsLive(director))
        director->PlayClip(String(designation), String(clip), 1.0f, wrap);
}

// The challenge and every challenge below it.
void CompileFutureChallengesRecursive(const Ref<Challenge>& challenge, std::set<const Challenge*>& into)
{
    if (!challenge || !into.insert(challenge.Get()).second || !challenge->children)
        return;
    for (int32_t i = 0; i < challenge->children->Count(); ++i)
        CompileFutureChallengesRecursive((*challenge->children)[i], into);
}
}

// [SECTION] A node
int32_t ChallengeNode3d::LineEntry(int32_t row, int32_t childRow)
{
    const int64_t entry = int64_t(childRow) - int64_t(row) + 2;
    return entry >= 0 && entry < kLineCount ? int32_t(entry) : -1;
}

void ChallengeNode3d::Init(ChallengeContainer& container, const Ref<Challenge>& shown, const ConflictCrew& crew, bool selectionMode)
{
    challenge = shown;
    if (IsLive(nodeButton))
    {
        nodeButton->get_onClick()->RemoveAllListeners();
        const ScriptRuntime::WeakRef<ChallengeNode3d> self(Ref<ChallengeNode3d>(this));
        nodeButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([self] {
            if (const Ref<ChallengeNode3d> node = self.Lock(); IsLive(node))
                node->OnNodeTap();
        }));
    }
    const bool noChildren = !challenge->children || challenge->children->Count() == 0;
    isEnd = challenge->parents.empty() || noChildren;
    ShowObject(discEnd.root, isEnd);
    ShowObject(disc.root, !isEnd);
    EnableRenderer(rewardStar.starRenderer, false);
    if (!selectionMode)
        StartCoroutine(ShowHasReward(challenge->criticalReward && !challenge->criticalReward->claimed));

    lineByChild.clear();
    std::vector<bool> used(lines.size(), false);
    for (int32_t i = 0; challenge->childIds && i < challenge->childIds->Count(); ++i)
    {
        const Ref<Challenge> child = container.FindChallengeById((*challenge->childIds)[i]);
        if (!child)
            continue; // the link is logged with the model
        if (child == challenge)
        {
            LogTreeError(Describe(*challenge) + " links to itself");
            continue;
        }
        const int32_t entry = LineEntry(challenge->row, child->row);
        if (entry < 0 || size_t(entry) >= lines.size() || !IsLive(lines[size_t(entry)]))
        {
            LogTreeError(Describe(*challenge) + " has no line to " + Describe(*child));
            continue;
        }
        const Ref<ReravUveruv::GameObject>& line = lines[size_t(entry)];
        if (child->row >= 0 && size_t(child->row) < rowColors.size())
            TintLine(line, rowColors[size_t(child->row)]);
        lineByChild[child.Get()] = line;
        used[size_t(entry)] = true;
    }
    for (size_t i = 0; i < lines.size(); ++i)
        ShowObject(lines[i], used[i]);

    UpdateIcon(crew);
    if (IsLive(iconRenderer))
        iconRenderer->set_color(Color::white());
    completed = false;
    FadeDiscs(Color::black(), 0.25f);
    SelectionColor(Color::black());
    StartCoroutine(EnableModifier(false, 0.0f));
}

void ChallengeNode3d::UpdateIcon(const ConflictCrew& crew)
{
    if (!challenge)
        return;
    if (!challenge->locks || challenge->locks->Count() == 0)
        return Unlock();
    if (IsLive(iconRenderer))
        iconRenderer->set_sprite(lockedIcon);
    for (const Ref<OwnedCrew>& member : crew)
        if (member && challenge->GetLockDescription(member).IsEmpty())
            return Unlock();
}

void ChallengeNode3d::Unlock()
{
    if (challenge && IsLive(iconRenderer))
        iconRenderer->set_sprite(ConflictPanel::SkillIconOf(challenge->skill));
}

void ChallengeNode3d::FadeDiscs(Color color, float duration)
{
    for (const auto& tween : discTweens)
        if (tween)
            tween->Kill();
    discTweens.clear();
    for (const Ref<ReravUveruv::Renderer>& renderer : (isEnd ? discEnd : disc).renderers)
        if (IsLive(renderer))
            if (const Ref<ReravUveruv::Material> material = renderer->get_material(); IsLive(material))
                discTweens.push_back(Tween::Tweens::MaterialColor(material, N::kDiscColorProperty, color, duration));
}

void ChallengeNode3d::SelectionColor(Color color)
{
    if (!IsLive(selectionRenderer))
        return;
    if (const Ref<ReravUveruv::Material> material = selectionRenderer->get_material(); IsLive(material))
    {
        material->SetColor(String(N::kSelectionColorProperty), color);
        material->SetColor(String(N::kSelectionRimProperty), color);
    }
}

void ChallengeNode3d::SelectNode()
{
    FadeDiscs(selectedColor, 0.25f);
    SelectionColor(UIColor::Get(N::kSelectionPaletteEntry));
    selected = true;
}

void ChallengeNode3d::UnselectNode()
{
    FadeDiscs(Color::black(), 0.25f);
    SelectionColor(Color::black());
    selected = false;
}

void ChallengeNode3d::SetSelected(bool on)
{
    if (!on)
        return Complete();
    FadeDiscs(selectedColor, 0.25f);
    PlayDirector(animAD, N::kNodeDesignation, N::kSelectedClip, N::kLoopWrap);
}

void ChallengeNode3d::Complete()
{
    if (completed)
        return;
    completed = true;
    if (IsLive(iconRenderer))
        if (const Ref<ReravUveruv::Transform> parent = iconRenderer->get_transform()->get_parent(); IsLive(parent))
            parent->set_localRotation(ReravUveruv::Quaternion::identity());
}

void ChallengeNode3d::ShowResult(const ChallengeResult& result)
{
    const Color color = result.success ? successColor : failureColor;
    PlayParticle(result.success ? successParticle : failureParticle);
    FadeDiscs(color, 0.25f);
    SelectionColor(color);
    PlayDirector(animAD, N::kNodeDesignation, N::kResultClip, N::kClampForeverWrap);
    Complete();
}

void ChallengeNode3d::SetLineToChildVisible(const Challenge& child, bool visible)
{
    if (const auto found = lineByChild.find(&child); found != lineByChild.end())
        ShowObject(found->second, visible);
}

void ChallengeNode3d::SetLineToChildColor(const Challenge& child, bool visible, Color color)
{
    const auto found = lineByChild.find(&child);
    if (found == lineByChild.end())
        return;
    ShowObject(found->second, visible);
    if (visible)
        TintLine(found->second, color);
}

void ChallengeNode3d::ShowModifier(bool raisesDifficulty)
{
    StartCoroutine(EnableModifier(true, 0.0f));
    if (IsLive(modifierArrow.arrowAnimation))
    {
        modifierArrow.arrowAnimation->Play(String(N::kArrowShowClip));
        modifierArrow.arrowAnimation->PlayQueued(String(N::kArrowIdleClip));
    }
    for (const Ref<ReravUveruv::SpriteRenderer>& part : modifierArrow.parts)
        if (IsLive(part))
            part->set_color(raisesDifficulty ? negativeModifierColor : positiveModifierColor);
}

void ChallengeNode3d::HideModifier()
{
    float length = 0.0f;
    if (IsLive(modifierArrow.arrowAnimation))
    {
        modifierArrow.arrowAnimation->Play(String(N::kArrowHideClip));
        if (const Ref<ReravUveruv::AnimationClip> clip = modifierArrow.arrowAnimation->GetClip(String(N::kArrowHideClip)); IsLive(clip))
            length = clip->get_length();
    }
    StartCoroutine(EnableModifier(false, length));
}

bool ChallengeNode3d::ModifierShown() const
{
    return !modifierArrow.parts.empty() && IsLive(modifierArrow.parts[0]) && modifierArrow.parts[0]->get_enabled();
}

void ChallengeNode3d::OnNodeTap()
{
    const Ref<ChallengeNodeField3d> tree = field.Lock();
    if (!IsLive(tree) || !tree->nodeTapsEnabled || !challenge)
        return;
    CustomEvent(this, String(N::kNodeTapEvent)).Category(tree->tapCategory).Subcategory(challenge->name).Send();
    const Ref<ChallengeNode3d> keep(this);
    if (selected)
    {
        UnselectNode();
        if (tree->onNodeTapped)
            tree->onNodeTapped(nullptr);
        return;
    }
    tree->UnselectAllNodes();
    SelectNode();
    if (tree->onNodeTapped)
        tree->onNodeTapped(challenge);
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef ChallengeNode3d::ShowHasReward(bool hasReward)
{
    const RewardStar star = rewardStar;
    if (hasReward)
    {
        EnableRenderer(star.starRenderer, true);
        PlayDirector(star.director, N::kStarDesignation, N::kStarAppearClip, N::kClampForeverWrap);
        co_yield ReravUveruv::WaitForSeconds::Create(DirectorClipLength(star.director, N::kStarDesignation, N::kStarAppearClip));
        co_return;
    }
    PlayDirector(star.director, N::kStarDesignation, N::kStarVanishClip, N::kClampForeverWrap);
    co_yield ReravUveruv::WaitForSeconds::Create(DirectorClipLength(star.director, N::kStarDesignation, N::kStarVanishClip));
    EnableRenderer(star.starRenderer, false);
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef ChallengeNode3d::EnableModifier(bool enabled, float delay)
{
    co_yield nullptr;
    if (delay > 0.0f)
        co_yield ReravUveruv::WaitForSeconds::Create(delay);
    for (const Ref<ReravUveruv::SpriteRenderer>& part : modifierArrow.parts)
        EnableRenderer(part, enabled);
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef ChallengeNode3d::JackpotFX()
{
    const RewardStar star = rewardStar;
    PlayParticle(jackpotParticle);
    PlayDirector(star.director, N::kStarDesignation, N::kStarVanishClip, N::kClampForeverWrap);
    co_yield ReravUveruv::WaitForSeconds::Create(DirectorClipLength(star.director, N::kStarDesignation, N::kStarVanishClip));
    EnableRenderer(star.starRenderer, false);
}

// [SECTION] The crew card's flight
void ChallengeCrewCard::AnimateTo(const Ref<ReravUveruv::Transform>& to)
{
    startPosition = get_transform()->get_position();
    target = to;
    state = 1;
    timer = moveDuration;
}

void ChallengeCrewCard::Update()
{
    if (state == 0)
        return;
    const Ref<ReravUveruv::Transform> self = get_transform();
    const float dt = ReravUveruv::Time::get_deltaTime();
    if (state == 1)
    {
        timer = std::clamp(timer - dt, 0.0f, moveDuration);
        if (IsLive(target))
        {
            const float t = moveDuration > 0.0f ? std::sin((moveDuration - timer) * ReravUveruv::Mathf::PI * 0.5f / moveDuration) : 1.0f;
            self->set_position(Vector3::Lerp(startPosition, target->get_position(), t));
        }
        if (timer <= 0.0f)
        {
            state = 2;
            timer = shrinkDuration;
        }
        return;
    }
    timer = std::clamp(timer - dt, 0.0f, shrinkDuration);
    const float s = shrinkDuration > 0.0f ? timer / shrinkDuration : 0.0f;
    self->set_localScale(Vector3(s, s, 1.0f));
    if (timer > 0.0f)
        return;
    state = 0;
    self->set_position(startPosition);
    self->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
    get_gameObject()->SetActive(false);
}

// [SECTION] The tree
void ChallengeNodeField3d::Awake()
{
    if (IsLive(nodeFieldCamera))
        nodeFieldCamera->set_enabled(false);
}

Ref<ReravUveruv::Material> ChallengeNodeField3d::FindMaterial(const String& name) const
{
    for (const Ref<ReravUveruv::Material>& material : backgroundMaterials)
        if (IsLive(material) && material->get_name() == name)
            return material;
    return backgroundMaterials.empty() ? nullptr : backgroundMaterials.front();
}

void ChallengeNodeField3d::SetupBackground(bool starBackground, const String& materialName)
{
    const Ref<ReravUveruv::Material> material = FindMaterial(materialName.IsEmpty() ? String(N::kDefaultBackground) : materialName);
    if (IsLive(background) && IsLive(material))
        background->set_material(material);
    if (!IsLive(stars))
        return;
    if (starBackground && IsLive(material))
        if (const Ref<ReravUveruv::Material> starMaterial = stars->get_material(); IsLive(starMaterial))
            starMaterial->SetColor(String(N::kStarTintProperty), material->GetColor(String(N::kBackgroundColorProperty)));
    stars->get_gameObject()->SetActive(starBackground);
}

Ref<ChallengeNode3d> ChallengeNodeField3d::NodeAt(int32_t column, int32_t row) const
{
    const int64_t index = int64_t(column) * kRowsPerColumn + row;
    if (column < 0 || row < 0 || row >= kRowsPerColumn || index >= int64_t(nodes.size()) || !IsLive(nodes[size_t(index)]))
        return nullptr;
    return nodes[size_t(index)];
}

void ChallengeNodeField3d::ShowConflictProgress(ConflictProgress& progress)
{
    ShowChallenges(progress, progress.get_crew(), false);
    HideUnreachableLines(progress, true);
}

void ChallengeNodeField3d::ShowChallenges(ChallengeContainer& container, const ConflictCrew& crew, bool selectionMode)
{
    if (!frameScaleKnown && IsLive(selectionFrame))
    {
        frameBaseScale = selectionFrame->get_localScale();
        frameBaseScale.y /= 3.0f;
        frameScaleKnown = true;
    }
    nodeByChallenge.clear();
    std::set<ChallengeNode3d*> candidates;
    for (const Ref<ChallengeNode3d>& node : nodes)
        if (IsLive(node))
        {
            node->challenge = nullptr;
            candidates.insert(node.Get());
        }
    const Ref<Challenge::ChallengeList>& challenges = container.get_Challenges();
    for (int32_t i = 0; challenges && i < challenges->Count(); ++i)
    {
        const Ref<Challenge> challenge = (*challenges)[i];
        if (!challenge)
            continue;
        const Ref<ChallengeNode3d> node = NodeAt(challenge->column, challenge->row);
        if (!node)
        {
            LogTreeError(Describe(*challenge) + " lies outside the prepared grid");
            continue;
        }
        if (!candidates.erase(node.Get()))
        {
            LogTreeError(Describe(*challenge) + " shares its place with another challenge");
            continue;
        }
        node->field = Ref<ChallengeNodeField3d>(this);
        node->get_gameObject()->SetActive(true);
        node->Init(container, challenge, crew, selectionMode);
        if (!IsLive(this))
            return;
        nodeByChallenge[challenge.Get()] = node;
    }
    for (ChallengeNode3d* node : candidates)
        node->get_gameObject()->SetActive(false);
}

float ChallengeNodeField3d::FrameDuration(int32_t columns, int32_t rows) { return 0.5f / float(std::max({columns, rows, 1})); }

void ChallengeNodeField3d::SelectChallenges(bool animate, const std::vector<Ref<Challenge>>& challenges)
{
    if (!IsLive(selectionFrame))
        return;
    std::vector<const Challenge*> shown;
    for (const Ref<Challenge>& challenge : challenges)
        if (challenge)
            shown.push_back(challenge.Get());
    selectionFrame->get_gameObject()->SetActive(!shown.empty());
    if (shown.empty())
        return;
    if (!frameScaleKnown)
    {
        frameBaseScale = selectionFrame->get_localScale();
        frameBaseScale.y /= 3.0f;
        frameScaleKnown = true;
    }
    int32_t minColumn = shown[0]->column, maxColumn = minColumn, minRow = shown[0]->row, maxRow = minRow;
    for (const Challenge* challenge : shown)
    {
        minColumn = std::min(minColumn, challenge->column);
        maxColumn = std::max(maxColumn, challenge->column);
        minRow = std::min(minRow, challenge->row);
        maxRow = std::max(maxRow, challenge->row);
    }
    const int32_t columns = maxColumn - minColumn + 1, rows = maxRow - minRow + 1;
    const Vector3 scale(1.0f, frameBaseScale.y * float(rows), frameBaseScale.z);
    const float centreColumn = float(minColumn) + float(columns - 1) / 2.0f;
    const float centreRow = float(minRow) + float(rows - 1) / 2.0f;
    const Vector3 position(centreColumn * kGridSpacing, 0.0f, (centreRow - 2.0f) * kGridSpacing);
    for (const auto& tween : {frameMove, frameScale})
        if (tween)
            tween->Kill();
    frameMove = frameScale = nullptr;
    if (!animate)
    {
        selectionFrame->set_localPosition(position);
        selectionFrame->set_localScale(scale);
        return;
    }
    const float duration = FrameDuration(columns, rows);
    frameMove = Tween::Tweens::LocalMove(selectionFrame, position, duration);
    frameScale = Tween::Tweens::To([frame = ScriptRuntime::WeakRef<ReravUveruv::Transform>(selectionFrame)] { return frame.Lock()->get_localScale(); },
                                   [frame = ScriptRuntime::WeakRef<ReravUveruv::Transform>(selectionFrame)](Vector3 v) { frame.Lock()->set_localScale(v); },
                                   scale, duration, Tween::Tweens::IdOf(selectionFrame.Get()));
}

void ChallengeNodeField3d::HideUnreachableLines(ConflictProgress& progress, bool showResults)
{
    if (!progress.results || progress.results->Count() == 0)
        return;
    std::set<const Challenge*> played;
    for (int32_t i = 0; i < progress.results->Count(); ++i)
        if (const Ref<ChallengeResult> result = (*progress.results)[i]; result && result->IsPlayed())
            if (const Ref<Challenge> challenge = result->GetChallenge())
                played.insert(challenge.Get());
    std::set<const Challenge*> future;
    const Ref<ChallengeResult> last = (*progress.results)[progress.results->Count() - 1];
    if (const Ref<Challenge> lastChallenge = last ? last->GetChallenge() : nullptr)
    {
        CompileFutureChallengesRecursive(lastChallenge, future);
        if (last->IsPlayed())
            future.erase(lastChallenge.Get());
    }
    const auto shown = nodeByChallenge; // a node's result may run engine calls
    for (const auto& [challenge, node] : shown)
    {
        if (future.count(challenge) || !IsLive(node) || !node->challenge)
            continue;
        const bool wasPlayed = played.count(challenge) > 0;
        if (wasPlayed && showResults)
            if (const Ref<ChallengeResult> result = progress.FindResultById(challenge->id))
            {
                node->ShowResult(*result);
                node->SetSelected(false);
            }
        const Ref<Challenge> owner = node->challenge;
        for (int32_t i = 0; owner->children && i < owner->children->Count(); ++i)
        {
            const Ref<Challenge> child = (*owner->children)[i];
            if (!child)
                continue;
            if (future.count(child.Get()))
                node->SetLineToChildVisible(*child, wasPlayed);
            else
                node->SetLineToChildColor(*child, wasPlayed && played.count(child.Get()) > 0, node->pathColor);
        }
    }
}

void ChallengeNodeField3d::SetConflictCamera(Vector3 target, int32_t stageCount)
{
    if (!IsLive(nodeFieldCamera))
        return;
    const float shift = float(kMaxColumns - stageCount) * -10.0f;
    nodeFieldCamera->get_transform()->set_position(Vector3(target.x + shift, target.y, target.z));
}

void ChallengeNodeField3d::UpdateChallengeIcons(const ConflictCrew& crew)
{
    for (const Ref<ChallengeNode3d>& node : nodes)
        if (IsLive(node) && node->challenge)
            node->UpdateIcon(crew);
}

void ChallengeNodeField3d::ShowResult(const ChallengeResult& result)
{
    const Ref<Challenge> challenge = result.GetChallenge();
    if (const Ref<ChallengeNode3d> node = GetNode(challenge.Get()))
    {
        node->ShowResult(result);
        node->SetSelected(false);
    }
    StartCoroutine(ResultBackgroundFX(result.success));
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef ChallengeNodeField3d::ResultBackgroundFX(bool success)
{
    const Ref<ReravUveruv::Material> material = IsLive(background) ? background->get_material() : nullptr;
    if (!IsLive(material))
        co_return;
    const char* property = success ? N::kSuccessGlowProperty : N::kFailureGlowProperty;
    Tween::Tweens::MaterialFloat(material, property, 0.5f, 0.3f);
    co_yield ReravUveruv::WaitForSeconds::Create(0.3f);
    if (IsLive(material))
        Tween::Tweens::MaterialFloat(material, property, 0.0f, 1.0f);
}

Ref<ChallengeNode3d> ChallengeNodeField3d::GetNode(const Challenge* challenge) const
{
    const auto found = nodeByChallenge.find(challenge);
    return found != nodeByChallenge.end() && IsLive(found->second) ? found->second : nullptr;
}

Ref<ChallengeNode3d> ChallengeNodeField3d::FindNodeById(int32_t id) const
{
    for (const Ref<ChallengeNode3d>& node : nodes)
        if (IsLive(node) && node->challenge && node->challenge->id == id)
            return node;
    return nullptr;
}

void ChallengeNodeField3d::UnselectAllNodes()
{
    for (const Ref<ChallengeNode3d>& node : nodes)
        if (IsLive(node))
            node->UnselectNode();
}

void RegisterChallengeTreeClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ChallengeNode3d>("", "ChallengeNode3d").Messages();
    image.Class<ChallengeCrewCard>("", "ChallengeCrewCard").Messages().Field("moveDuration", &ChallengeCrewCard::moveDuration).Field("shrinkDuration", &ChallengeCrewCard::shrinkDuration);
    image.Class<ChallengeNodeField3d>("", "ChallengeNodeField3d").Messages();
}
}
