#include "Runtime/Animation/Animation.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationClipCutting.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

KORVO_IMPLEMENT_CLASS_INIT(Animation, false, &Animation::InitializeClass, nullptr, &Animation::CleanupClass)
KORVO_IMPLEMENT_SERIALIZE(Animation)

namespace
{
constexpr float kDegreesToRadians = 0.017453292f;
constexpr int kTransformChangedForPhysics = 16;

const char* const kNotFoundError =
    "The animation state %s could not be played because it couldn't be found!\nPlease attach an animation clip "
    "with the name '%s' or call this function only for existing animations.";
const char* const kNotAttachedError =
    "The animation state %s could not be played because it is not attached to the animation component!\nYou have "
    "to provide an animation state that is attached to the same animation component.";

std::string Format(const char* format, const std::string& a, const std::string& b = std::string())
{
    const int size = std::snprintf(nullptr, 0, format, a.c_str(), b.c_str());
    std::string out(size_t(size > 0 ? size : 0), '\0');
    std::snprintf(out.data(), out.size() + 1, format, a.c_str(), b.c_str());
    return out;
}

double CurrentTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

// A comes first when its layer is higher; within a layer when its name is greater in byte order.
bool GreaterLayer(const AnimationState* a, const AnimationState* b)
{
    if (a->GetLayer() != b->GetLayer())
        return a->GetLayer() > b->GetLayer();
    return a->GetName().compare(b->GetName()) > 0;
}

Quaternionf NormalizeOrIdentity(const Quaternionf& q)
{
    const float length = Magnitude(q);
    if (length < Vector3f::epsilon)
        return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    return q / length;
}

Quaternionf EulerCurveRotation(const Vector3f& degrees)
{
    return EulerToQuaternion(degrees * kDegreesToRadians, math::kOrderZXY);
}

// Scratch weights of one blend: on the stack for the usual state counts.
struct WeightScratch
{
    static constexpr int kOnStack = 250; // about 2,000 bytes of floats, layers and flags
    float weightsOnStack[kOnStack];
    float inputsOnStack[kOnStack];
    int layersOnStack[kOnStack];
    bool contributesOnStack[kOnStack];
    std::vector<float> weightsHeap, inputsHeap;
    std::vector<int> layersHeap;
    std::vector<char> contributesHeap;
    float* weights;
    float* inputs;
    int* layers;
    bool* contributes;
    explicit WeightScratch(size_t count)
    {
        if (count <= size_t(kOnStack))
        {
            weights = weightsOnStack;
            inputs = inputsOnStack;
            layers = layersOnStack;
            contributes = contributesOnStack;
            return;
        }
        weightsHeap.resize(count);
        inputsHeap.resize(count);
        layersHeap.resize(count);
        contributesHeap.resize(count);
        weights = weightsHeap.data();
        inputs = inputsHeap.data();
        layers = layersHeap.data();
        contributes = reinterpret_cast<bool*>(contributesHeap.data());
    }
};

struct ImmediateDestructionOff
{
    const bool previous = GetDisableImmediateDestruction();
    ImmediateDestructionOff() { SetDisableImmediateDestruction(true); }
    ~ImmediateDestructionOff() { SetDisableImmediateDestruction(previous); }
};
}

void CalculateLayerWeights(const int* layers, const float* weights, const bool* contributes, int count, float* out)
{
    // The distinct layers of the contributing states, highest first, with their weight sums.
    struct Group
    {
        int layer;
        float sum;
        float factor;
    };
    Group groupsOnStack[Animation::kMaxOptimizedStates];
    std::vector<Group> groupsHeap;
    Group* groups = groupsOnStack;
    if (count > Animation::kMaxOptimizedStates)
    {
        groupsHeap.resize(size_t(count));
        groups = groupsHeap.data();
    }
    int groupCount = 0;
    for (int i = 0; i < count; ++i)
    {
        out[i] = 0.0f;
        if (!contributes[i])
            continue;
        int g = 0;
        while (g < groupCount && groups[g].layer != layers[i])
            ++g;
        if (g == groupCount)
            groups[groupCount++] = Group{layers[i], 0.0f, 0.0f};
        groups[g].sum += weights[i];
    }
    std::sort(groups, groups + groupCount, [](const Group& a, const Group& b) { return a.layer > b.layer; });
    float remaining = 1.0f;
    for (int g = 0; g < groupCount; ++g)
    {
        groups[g].factor = remaining / std::max(groups[g].sum, 1.0f);
        remaining = std::max(0.0f, remaining * (1.0f - groups[g].sum));
    }
    float total = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        if (!contributes[i])
            continue;
        int g = 0;
        while (groups[g].layer != layers[i])
            ++g;
        out[i] = weights[i] * groups[g].factor;
        total += out[i];
    }
    for (int i = 0; i < count; ++i)
        out[i] = total > 0.0001f ? out[i] / total : 0.0f;
}

// [SECTION] Class and lifecycle

Animation::Animation(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode), m_AnimationManagerNode(this)
{
}

Animation::~Animation()
{
    UnregisterFromRenderers();
    ReleaseAnimationStates();
    m_BoundCurves.clear();
    m_AnimationManagerNode.RemoveFromList();
}

void Animation::InitializeClass()
{
    AnimationState::InitializeClass();
    AnimationManager::InitializeClass();
}

void Animation::CleanupClass()
{
    AnimationState::CleanupClass();
    AnimationManager::CleanupClass();
}

void Animation::MainThreadCleanup()
{
    m_AnimationManagerNode.RemoveFromList();
    Super::MainThreadCleanup();
}

void Animation::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UnregisterFromRenderers();
    if (m_CullingType == kCulling_BasedOnRenderers && !m_AnimationStates.empty())
        RecomputeContainedRenderers();
    if ((int(mode) & (0x1 | 0x4 | 0x8)) != 0 && m_PlayAutomatically && GetGameObjectPtr() != nullptr &&
        GetGameObject().IsActive() && IsWorldPlaying())
        Play(kStopAll);
}

void Animation::Deactivate(DeactivateOperation operation)
{
    Stop();
    if (!m_BoundCurves.empty())
    {
        m_BoundCurves.clear();
        ++m_BindingGeneration;
        m_DirtyMask |= AnimationState::kRebindDirty;
    }
    Super::Deactivate(operation);
}

void Animation::AddToManager()
{
    m_AnimationManagerNode.RemoveFromList();
    AnimationManager* manager = GetAnimationManagerPtr();
    if (manager == nullptr || GetGameObjectPtr() == nullptr || !GetGameObject().IsActive())
        return;
    if (IsWorldPlaying())
    {
        if (!GetEnabled() || m_AnimationStates.empty())
            return;
        if (!m_Visible && m_CullingType == kCulling_BasedOnRenderers)
            return;
        if (m_AnimatePhysics)
            manager->AddFixed(m_AnimationManagerNode);
        else
            manager->Add(m_AnimationManagerNode);
    }
    else
        manager->Add(m_AnimationManagerNode);
}

void Animation::RemoveFromManager()
{
    m_AnimationManagerNode.RemoveFromList();
}

void Animation::SetAnimatePhysics(bool physics)
{
    m_AnimatePhysics = physics;
    if (IsAddedToManager())
        AddToManager();
}

void Animation::SetCullingType(int type)
{
    m_CullingType = type;
    UnregisterFromRenderers();
    if (m_CullingType == kCulling_BasedOnRenderers && !m_AnimationStates.empty())
        RecomputeContainedRenderers();
    if (IsAddedToManager())
        AddToManager();
}

// [SECTION] States

void Animation::ReleaseAnimationStates()
{
    AnimationStates states;
    states.swap(m_AnimationStates);
    for (AnimationState* state : states)
        delete state;
    m_Queue.clear();
    m_ActiveAnimationStatesSize = 0;
}

void Animation::DeleteState(size_t index)
{
    AnimationState* state = m_AnimationStates[index];
    m_AnimationStates.erase(m_AnimationStates.begin() + std::ptrdiff_t(index));
    m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(), [&](const QueuedAnimation& q) { return q.state == state; }),
                  m_Queue.end());
    // Clones share their source's curves: a source going away makes its clones rebind.
    delete state;
    m_DirtyMask |= AnimationState::kLayersDirty | AnimationState::kRebindDirty;
    m_ActiveAnimationStatesSize = 0;
}

AnimationClip* Animation::GetClipLegacyWarning(AnimationClip* clip)
{
    if (clip == nullptr)
        return nullptr;
    if (clip->IsLegacy())
        return clip;
    const std::string owner = GetGameObjectPtr() != nullptr ? GetGameObject().GetName() : "";
    WarningStringObjectID(Format("The AnimationClip '%s' used by the Animation component '%s' must be marked as Legacy.",
                                 clip->GetName(), owner),
                          clip->GetInstanceID());
    return nullptr;
}

void Animation::BuildAnimationStates()
{
    if (!m_AnimationStates.empty() || m_Animations.empty())
        return;
    ReleaseAnimationStates();
    const double now = CurrentTime();
    for (size_t i = 0; i < m_Animations.size(); ++i)
    {
        AnimationClip* clip = GetClipLegacyWarning(m_Animations[i]);
        if (clip == nullptr)
            continue;
        AnimationState* state = new AnimationState();
        m_AnimationStates.push_back(state);
        state->Init(clip->GetName(), clip, now, clip->GetWrapMode() != 0 ? clip->GetWrapMode() : m_WrapMode, false);
    }
    if (m_CullingType == kCulling_BasedOnRenderers)
        RecomputeContainedRenderers();
    m_DirtyMask |= AnimationState::kRebindDirty;
    AddToManager();
}

AnimationState* Animation::GetState(const std::string& name)
{
    BuildAnimationStates();
    for (AnimationState* state : m_AnimationStates)
        if (state->GetName() == name)
            return state;
    return nullptr;
}

AnimationState* Animation::GetState(AnimationClip* clip)
{
    BuildAnimationStates();
    for (AnimationState* state : m_AnimationStates)
        if (state->GetClip() == clip)
            return state;
    return nullptr;
}

int Animation::GetStateCount()
{
    BuildAnimationStates();
    return int(m_AnimationStates.size());
}

AnimationState* Animation::GetStateAtIndex(int index)
{
    BuildAnimationStates();
    return index >= 0 && size_t(index) < m_AnimationStates.size() ? m_AnimationStates[size_t(index)] : nullptr;
}

// [SECTION] Playing

bool Animation::Play(int mode)
{
    AnimationClip* clip = m_Animation;
    if (clip == nullptr)
        return false;
    if (AnimationState* state = GetState(clip))
    {
        Play(*state, mode);
        return true;
    }
    KORVO_LOG_MODE_OBJECT("Default clip could not be found in attached animations list.", kModeLog, GetInstanceID());
    return false;
}

bool Animation::Play(const std::string& name, int mode)
{
    if (mode == kPlayQueuedMode)
        QueueCrossFade(name, 0.0f, kCompleteOthers, kStopSameLayer);
    else
        CrossFade(name, 0.0f, mode);
    return true;
}

void Animation::Play(AnimationState& state, int mode)
{
    if (mode == kPlayQueuedMode)
        QueueCrossFade(state, 0.0f, kCompleteOthers, kStopSameLayer);
    else
        CrossFade(state, 0.0f, mode, true);
}

void Animation::CrossFade(const std::string& name, float fadeLength, int mode)
{
    if (AnimationState* state = GetState(name))
        CrossFade(*state, fadeLength, mode, true);
    else
        ErrorStringObjectID(Format(kNotFoundError, name, name), GetInstanceID());
}

void Animation::CrossFade(AnimationState& target, float fadeLength, int mode, bool cancelQueued)
{
    BuildAnimationStates();
    const bool all = (mode & kStopAll) != 0;
    bool found = false;
    const int layer = target.GetLayer();
    for (size_t i = 0; i < m_AnimationStates.size(); ++i)
    {
        AnimationState& state = *m_AnimationStates[i];
        if (!all && state.GetLayer() != layer)
            continue;
        if (&state == &target)
        {
            state.SetEnabled(true);
            if (fadeLength > 0.001f)
                state.SetWeightTarget(1.0f, fadeLength, false);
            else
                state.SetWeightTargetImmediate(1.0f, false);
            state.SetupFadeout(fadeLength);
            found = true;
        }
        else if (fadeLength > 0.001f)
            state.SetWeightTarget(0.0f, fadeLength, true);
        else
        {
            state.Stop();
            state.SetWeight(0.0f);
        }
    }
    if (cancelQueued)
    {
        for (size_t i = 0; i < m_Queue.size();)
        {
            AnimationState* clone = m_Queue[i].state;
            if (all || clone->GetLayer() == layer)
            {
                clone->Stop();
                clone->SetAutoCleanup();
                clone->MarkForDeletion();
                m_Queue.erase(m_Queue.begin() + std::ptrdiff_t(i));
            }
            else
                ++i;
        }
    }
    if (!found)
        ErrorStringObjectID(Format(kNotAttachedError, target.GetName()), GetInstanceID());
}

AnimationState* Animation::QueueCrossFade(const std::string& name, float fadeLength, int queueMode, int playMode)
{
    if (AnimationState* state = GetState(name))
        return QueueCrossFade(*state, fadeLength, queueMode, playMode);
    ErrorStringObjectID(Format(kNotFoundError, name, name), GetInstanceID());
    return nullptr;
}

AnimationState* Animation::QueueCrossFade(AnimationState& state, float fadeLength, int queueMode, int playMode)
{
    AnimationState* clone = CloneAnimation(&state);
    if (clone == nullptr)
    {
        ErrorStringObjectID(Format(kNotAttachedError, state.GetName()), GetInstanceID());
        return nullptr;
    }
    clone->SetAutoCleanup();
    if (queueMode != kCompleteOthers)
        CrossFade(*clone, fadeLength, playMode, true);
    else
        m_Queue.push_back(QueuedAnimation{playMode, kCompleteOthers, fadeLength, clone});
    return clone;
}

AnimationState* Animation::CloneAnimation(AnimationState* state)
{
    BuildAnimationStates();
    if (std::find(m_AnimationStates.begin(), m_AnimationStates.end(), state) == m_AnimationStates.end())
        return nullptr;
    AnimationState* clone = new AnimationState();
    clone->Init(state->GetName() + " - Queued Clone", state->GetClip(), CurrentTime(), state->GetWrapMode(), true);
    clone->SetParentName(state->GetName());
    clone->SetLayer(state->GetLayer());
    clone->SetClonedCurves(*state);
    clone->ClearDirtyMask();
    m_AnimationStates.push_back(clone);
    m_DirtyMask |= AnimationState::kLayersDirty;
    return clone;
}

void Animation::Stop()
{
    for (AnimationState* state : m_AnimationStates)
        state->Stop();
    m_Queue.clear();
}

void Animation::Rewind()
{
    for (AnimationState* state : m_AnimationStates)
        state->SetTime(0.0f);
}

bool Animation::IsPlaying(const std::string& name)
{
    BuildAnimationStates();
    for (AnimationState* state : m_AnimationStates)
    {
        if (!state->GetEnabled())
            continue;
        if (state->GetName() == name || (state->IsClone() && state->GetParentName() == name))
            return true;
    }
    return false;
}

bool Animation::IsPlaying()
{
    for (AnimationState* state : m_AnimationStates)
        if (state->GetEnabled())
            return true;
    return false;
}

// [SECTION] Clips

AnimationClip* Animation::GetClip() const
{
    return m_Animation;
}

void Animation::SetClip(AnimationClip* clip)
{
    m_Animation = clip;
}

void Animation::SetClips(const Animations& clips)
{
    m_Animations = clips;
    ReleaseAnimationStates();
    m_DirtyMask |= AnimationState::kRebindDirty;
}

void Animation::SetWrapMode(int mode)
{
    m_WrapMode = mode;
    for (AnimationState* state : m_AnimationStates)
        state->SetWrapMode(mode);
}

void Animation::AddClip(AnimationClip& source, const std::string& newName, int firstFrame, int lastFrame,
                        bool addLoopFrame)
{
    AnimationClip* clip = GetClipLegacyWarning(&source);
    if (clip == nullptr)
        return;
    const bool cut = addLoopFrame || firstFrame != INT_MIN || lastFrame != INT_MAX;
    if (cut || newName != clip->GetName())
    {
        AnimationClip* copy = ProduceObject<AnimationClip>();
        CopySerialized(*clip, *copy);
        copy->SetName(newName.c_str());
        if (cut)
        {
            copy->ClearCurves();
            const float rate = clip->GetSampleRate() != 0.0f ? clip->GetSampleRate() : 1.0f;
            ClipAnimation(*clip, *copy, float(firstFrame) / rate, float(lastFrame) / rate, addLoopFrame);
            copy->ClipWasModified();
        }
        clip = copy;
    }
    bool replaced = false;
    for (PPtr<AnimationClip>& entry : m_Animations)
    {
        AnimationClip* existing = entry;
        if (existing != nullptr && newName == existing->GetName())
        {
            entry = clip;
            replaced = true;
            break;
        }
    }
    if (!replaced)
        m_Animations.push_back(PPtr<AnimationClip>(clip));

    if (m_AnimationStates.empty())
        return;
    m_DirtyMask |= AnimationState::kRebindDirty;
    for (size_t i = 0; i < m_AnimationStates.size(); ++i)
    {
        AnimationState* state = m_AnimationStates[i];
        if (state->GetName() != newName)
            continue;
        if (m_UpdateDepth > 0)
        {
            // Inside an update (an event handler): the update loop deletes it.
            state->Stop();
            state->MarkForDeletion();
            state->SetName(std::string());
        }
        else
            DeleteState(i);
        break;
    }
    AnimationState* state = new AnimationState();
    m_AnimationStates.push_back(state);
    state->Init(newName, clip, CurrentTime(), clip->GetWrapMode() != 0 ? clip->GetWrapMode() : m_WrapMode, false);
}

// [SECTION] The update

void Animation::UpdateAnimation(double globalTime)
{
    ++m_UpdateDepth;
    bool needSample = false;
    std::vector<AnimationState*> justStopped;
    for (size_t i = 0; i < m_AnimationStates.size();)
    {
        AnimationState* state = m_AnimationStates[i];
        if (state->GetEnabled())
        {
            if (state->UpdateAnimationState(globalTime, *this) && !state->IsMarkedForDeletion())
                justStopped.push_back(state);
        }
        // A handler may have removed states (ReleaseAnimationStates through new clips).
        if (i >= m_AnimationStates.size() || m_AnimationStates[i] != state)
            continue;
        if (state->ShouldUse())
            needSample = true;
        m_DirtyMask |= state->GetDirtyMask();
        state->ClearDirtyMask();
        if (state->IsMarkedForDeletion())
        {
            justStopped.erase(std::remove(justStopped.begin(), justStopped.end(), state), justStopped.end());
            DeleteState(i);
            continue;
        }
        ++i;
    }
    UpdateQueuedAnimations(needSample);
    // Keep only the stopped states that still exist.
    justStopped.erase(std::remove_if(justStopped.begin(), justStopped.end(),
                                     [&](AnimationState* s) {
                                         return std::find(m_AnimationStates.begin(), m_AnimationStates.end(), s) ==
                                                m_AnimationStates.end();
                                     }),
                      justStopped.end());
    for (AnimationState* state : justStopped)
    {
        state->SetupUnstoppedState();
        needSample = true;
    }
    if (needSample)
        SampleInternal();
    for (AnimationState* state : justStopped)
        state->CleanupUnstoppedState();
    --m_UpdateDepth;
}

void Animation::UpdateQueuedAnimations(bool& needSample)
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    bool allValid = false, layerValid = false;
    float allRemaining = 0.0f, layerRemaining = 0.0f;
    int cachedLayer = 0;
    for (size_t i = 0; i < m_Queue.size();)
    {
        const QueuedAnimation entry = m_Queue[i];
        const int layer = entry.state->GetLayer();
        const bool all = (entry.playMode & kStopAll) != 0;
        if ((all && !allValid) || (!all && (!layerValid || cachedLayer != layer)))
        {
            float overAll = 0.0f, overLayer = 0.0f;
            for (AnimationState* state : m_AnimationStates)
            {
                if (!state->GetEnabled())
                    continue;
                const float remaining = state->GetWrapMode() >= kWrapLoop
                                            ? kInfinity
                                            : std::max(0.0f, state->GetRange().second - float(state->GetTime()));
                overAll = std::max(overAll, remaining);
                if (state->GetLayer() == layer)
                    overLayer = std::max(overLayer, remaining);
            }
            allRemaining = overAll;
            allValid = true;
            layerRemaining = overLayer;
            layerValid = true;
            cachedLayer = layer;
        }
        const float remaining = all ? allRemaining : layerRemaining;
        if (entry.fadeLength >= remaining)
        {
            m_Queue.erase(m_Queue.begin() + std::ptrdiff_t(i));
            CrossFade(*entry.state, entry.fadeLength, entry.playMode, false);
            needSample = true;
            allValid = layerValid = false;
            continue;
        }
        ++i;
    }
}

// [SECTION] Culling

void Animation::UnregisterFromRenderers()
{
    for (Renderer* renderer : m_ContainedRenderers)
        renderer->RemoveEvent(&Animation::AnimationVisibilityCallback, this);
    m_ContainedRenderers.clear();
}

void Animation::RecomputeContainedRenderers()
{
    UnregisterFromRenderers();
    if (GetGameObjectPtr() == nullptr)
        return;
    Transform* root = GetGameObject().QueryComponent<Transform>();
    if (root == nullptr)
        return;
    std::vector<Transform*> stack{root};
    while (!stack.empty())
    {
        Transform* t = stack.back();
        stack.pop_back();
        if (Korvo::GameObject* go = t->GetGameObjectPtr())
        {
            if (Renderer* renderer = go->QueryComponent<Renderer>())
            {
                m_ContainedRenderers.push_back(renderer);
                renderer->AddEvent(&Animation::AnimationVisibilityCallback, this);
            }
        }
        for (int i = t->GetChildrenCount() - 1; i >= 0; --i)
            stack.push_back(&t->GetChild(i));
    }
    CheckRendererVisibleState();
}

void Animation::CheckRendererVisibleState()
{
    bool visible = false;
    for (Renderer* renderer : m_ContainedRenderers)
        if (renderer->IsVisibleInScene())
            visible = true;
    SetVisibleInternal(visible);
}

void Animation::SetVisibleInternal(bool visible)
{
    m_Visible = visible;
    if (!IsWorldPlaying())
        return;
    const bool wasInManager = m_AnimationManagerNode.IsInList();
    AddToManager();
    if (!wasInManager && m_AnimationManagerNode.IsInList())
        UpdateAnimation(CurrentTime());
}

void Animation::RemoveContainedRenderer(Renderer* renderer)
{
    auto found = std::find(m_ContainedRenderers.begin(), m_ContainedRenderers.end(), renderer);
    if (found == m_ContainedRenderers.end())
        return;
    *found = m_ContainedRenderers.back();
    m_ContainedRenderers.pop_back();
}

void Animation::AnimationVisibilityCallback(void* userData, void* sender, int eventCode)
{
    Animation& animation = *static_cast<Animation*>(userData);
    switch (eventCode)
    {
        case 0: animation.SetVisibleInternal(true); break;
        case 1: animation.CheckRendererVisibleState(); break;
        case 2:
            animation.RemoveContainedRenderer(static_cast<Renderer*>(static_cast<Object*>(sender)));
            animation.CheckRendererVisibleState();
            break;
        default: break;
    }
}

// [SECTION] Binding and sampling

void Animation::RebuildStateForEverything()
{
    Transform* root = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr;
    RebuildLegacyBindings(root, m_AnimationStates, m_BoundCurves, m_TransformRoots, m_TransformChangeMask);
    ++m_BindingGeneration;
    m_ActiveAnimationStatesSize = 0;
    m_DirtyMask &= ~AnimationState::kRebindDirty;
}

void Animation::ValidateBoundCurves()
{
    if (!::ValidateBoundCurves(m_BoundCurves))
    {
        ++m_BindingGeneration;
        m_DirtyMask |= AnimationState::kRebindDirty;
    }
}

void Animation::Sample()
{
    bool use = false;
    for (AnimationState* state : m_AnimationStates)
    {
        m_DirtyMask |= state->GetDirtyMask();
        state->ClearDirtyMask();
        use = use || state->ShouldUse();
    }
    if (use)
        SampleInternal();
}

void Animation::SampleInternal()
{
    // Writes may run callbacks (active flags, AwakeFromLoad): destruction waits until the pass ends.
    ImmediateDestructionOff deferDestruction;
    ValidateBoundCurves();
    if (m_DirtyMask & AnimationState::kRebindDirty)
        RebuildStateForEverything();
    if (m_DirtyMask & AnimationState::kLayersDirty)
    {
        std::stable_sort(m_AnimationStates.begin(), m_AnimationStates.end(), &GreaterLayer);
        m_ActiveAnimationStatesSize = 0;
        m_DirtyMask &= ~AnimationState::kLayersDirty;
    }
    if (m_BoundCurves.empty())
        return;
    const unsigned generation = m_BindingGeneration;
    if (!m_ForceGenericBlend && RebuildBoundStateMask())
    {
        if (m_ActiveAnimationStatesSize != 0)
            BlendOptimized();
    }
    else
        BlendGeneric();
    if (generation != m_BindingGeneration)
        return;
    BlendAdditive();
    if (generation != m_BindingGeneration)
        return;
    SendTransformChangedToCachedTransform();
}

bool Animation::RebuildBoundStateMask()
{
    int count = 0;
    bool changed = false;
    for (AnimationState* state : m_AnimationStates)
    {
        if (!state->ShouldUse() || state->GetBlendMode() != AnimationState::kBlend)
            continue;
        if (count == kMaxOptimizedStates)
            return false;
        if (m_ActiveAnimationStates[count] != state)
            changed = true;
        m_ActiveAnimationStates[count++] = state;
    }
    if (changed || count != m_ActiveAnimationStatesSize)
    {
        m_ActiveAnimationStatesSize = count;
        for (size_t slot = 0; slot < m_BoundCurves.size(); ++slot)
        {
            uint32_t mask = 0;
            for (int i = 0; i < count; ++i)
            {
                const AnimationState& state = *m_ActiveAnimationStates[i];
                if (int(slot) < state.GetCurveCount() && state.GetCurves()[slot] != nullptr)
                    mask |= 1u << i;
            }
            m_BoundCurves[slot].stateMask = mask;
        }
    }
    return true;
}

template <class Contributes>
void Animation::BlendSlot(size_t slot, AnimationState* const* states, int count, const float* weights,
                          Contributes contributes, Object*& lastAwakeTarget)
{
    BoundCurveDeprecated& bound = m_BoundCurves[slot];
    const uint32_t kind = bound.Kind();
    if (kind > kLegacyEuler)
    {
        float value = 0.0f;
        for (int i = 0; i < count; ++i)
            if (contributes(i))
                value += weights[i] * static_cast<AnimationCurve*>(states[i]->GetCurves()[slot])
                                          ->EvaluateClamp(states[i]->GetWrappedTime());
        const bool awakes = kind == kLegacyFloat || kind == kLegacyBool || kind == kLegacyGeneric;
        AnimationBinder::SetFloatValue(bound, value);
        if (awakes && bound.targetObject != lastAwakeTarget)
        {
            Object* previous = lastAwakeTarget;
            lastAwakeTarget = bound.targetObject;
            if (previous != nullptr)
                previous->AwakeFromLoad(AwakeFromLoadMode(0));
        }
        return;
    }
    if (kind == kLegacyPosition || kind == kLegacyScale)
    {
        Vector3f value(0.0f, 0.0f, 0.0f);
        for (int i = 0; i < count; ++i)
            if (contributes(i))
                value += static_cast<AnimationCurveVec3*>(states[i]->GetCurves()[slot])
                             ->EvaluateClamp(states[i]->GetWrappedTime()) *
                         weights[i];
        *static_cast<Vector3f*>(bound.targetPtr) = value;
        if (kind == kLegacyScale)
            static_cast<Transform*>(bound.targetObject)->RecalculateTransformType();
        return;
    }
    if (kind == kLegacyRotation || kind == kLegacyEuler)
    {
        Quaternionf sum(0.0f, 0.0f, 0.0f, 0.0f);
        for (int i = 0; i < count; ++i)
        {
            if (!contributes(i))
                continue;
            const float t = states[i]->GetWrappedTime();
            const Quaternionf q =
                kind == kLegacyRotation
                    ? static_cast<AnimationCurveQuat*>(states[i]->GetCurves()[slot])->EvaluateClamp(t)
                    : EulerCurveRotation(static_cast<AnimationCurveVec3*>(states[i]->GetCurves()[slot])->EvaluateClamp(t));
            sum = sum + (Dot(q, sum) < 0.0f ? -q : q) * weights[i];
        }
        *static_cast<Quaternionf*>(bound.targetPtr) = NormalizeOrIdentity(sum);
    }
}

void Animation::BlendOptimized()
{
    const int count = m_ActiveAnimationStatesSize;
    AnimationState* const* states = m_ActiveAnimationStates;
    WeightScratch scratch{size_t(count)};
    for (int i = 0; i < count; ++i)
    {
        scratch.layers[i] = states[i]->GetLayer();
        scratch.inputs[i] = states[i]->GetWeight();
    }
    const unsigned generation = m_BindingGeneration;
    Object* lastAwakeTarget = nullptr;
    uint32_t lastMask = 0;
    bool haveWeights = false;
    for (size_t slot = 0; slot < m_BoundCurves.size() && generation == m_BindingGeneration; ++slot)
    {
        const uint32_t mask = m_BoundCurves[slot].stateMask;
        if (mask == 0 || m_BoundCurves[slot].Kind() == kLegacyUnbound)
            continue;
        if (!haveWeights || mask != lastMask)
        {
            for (int i = 0; i < count; ++i)
                scratch.contributes[i] = (mask & (1u << i)) != 0;
            CalculateLayerWeights(scratch.layers, scratch.inputs, scratch.contributes, count, scratch.weights);
            lastMask = mask;
            haveWeights = true;
        }
        BlendSlot(slot, states, count, scratch.weights, [&](int i) { return (mask & (1u << i)) != 0; }, lastAwakeTarget);
    }
    if (lastAwakeTarget != nullptr && generation == m_BindingGeneration)
        lastAwakeTarget->AwakeFromLoad(AwakeFromLoadMode(0));
}

void Animation::BlendGeneric()
{
    m_ActiveAnimationStatesSize = 0;
    const int count = int(m_AnimationStates.size());
    std::vector<AnimationState*> states(m_AnimationStates);
    WeightScratch scratch{size_t(count)};
    for (int i = 0; i < count; ++i)
    {
        scratch.layers[i] = states[size_t(i)]->GetLayer();
        scratch.inputs[i] = states[size_t(i)]->GetWeight();
    }
    const unsigned generation = m_BindingGeneration;
    Object* lastAwakeTarget = nullptr;
    for (size_t slot = 0; slot < m_BoundCurves.size() && generation == m_BindingGeneration; ++slot)
    {
        if (m_BoundCurves[slot].Kind() == kLegacyUnbound)
            continue;
        bool any = false;
        for (int i = 0; i < count; ++i)
        {
            const AnimationState& s = *states[size_t(i)];
            scratch.contributes[i] = s.ShouldUse() && s.GetBlendMode() == AnimationState::kBlend &&
                                     int(slot) < s.GetCurveCount() && s.GetCurves()[slot] != nullptr;
            any = any || scratch.contributes[i];
        }
        if (!any)
            continue;
        CalculateLayerWeights(scratch.layers, scratch.inputs, scratch.contributes, count, scratch.weights);
        BlendSlot(slot, states.data(), count, scratch.weights, [&](int i) { return scratch.contributes[i]; },
                  lastAwakeTarget);
    }
    if (lastAwakeTarget != nullptr && generation == m_BindingGeneration)
        lastAwakeTarget->AwakeFromLoad(AwakeFromLoadMode(0));
}

void Animation::BlendAdditive()
{
    std::vector<AnimationState*> additive;
    for (AnimationState* state : m_AnimationStates)
        if (state->ShouldUse() && state->GetBlendMode() == AnimationState::kAdditive)
            additive.push_back(state);
    if (additive.empty())
        return;
    for (size_t slot = 0; slot < m_BoundCurves.size(); ++slot)
    {
        BoundCurveDeprecated& bound = m_BoundCurves[slot];
        const uint32_t kind = bound.Kind();
        if (kind < kLegacyPosition || kind > kLegacyEuler)
            continue;
        bool any = false;
        if (kind == kLegacyPosition || kind == kLegacyScale)
        {
            Vector3f value = *static_cast<Vector3f*>(bound.targetPtr);
            for (AnimationState* state : additive)
            {
                if (int(slot) >= state->GetCurveCount() || state->GetCurves()[slot] == nullptr)
                    continue;
                const auto& curve = *static_cast<AnimationCurveVec3*>(state->GetCurves()[slot]);
                const float w = std::clamp(state->GetWeight(), 0.0f, 1.0f);
                value += (curve.EvaluateClamp(state->GetWrappedTime()) - curve.GetKey(0).value) * w;
                any = true;
            }
            if (!any)
                continue;
            *static_cast<Vector3f*>(bound.targetPtr) = value;
            if (kind == kLegacyScale)
                static_cast<Transform*>(bound.targetObject)->RecalculateTransformType();
            continue;
        }
        Quaternionf value = *static_cast<Quaternionf*>(bound.targetPtr);
        const Quaternionf identity(0.0f, 0.0f, 0.0f, 1.0f);
        for (AnimationState* state : additive)
        {
            if (int(slot) >= state->GetCurveCount() || state->GetCurves()[slot] == nullptr)
                continue;
            Quaternionf first, now;
            const float t = state->GetWrappedTime();
            if (kind == kLegacyRotation)
            {
                const auto& curve = *static_cast<AnimationCurveQuat*>(state->GetCurves()[slot]);
                first = curve.GetKey(0).value;
                now = curve.EvaluateClamp(t);
            }
            else
            {
                const auto& curve = *static_cast<AnimationCurveVec3*>(state->GetCurves()[slot]);
                first = EulerCurveRotation(curve.GetKey(0).value);
                now = EulerCurveRotation(curve.EvaluateClamp(t));
            }
            Quaternionf delta = Conjugate(first) * now;
            if (delta.w < 0.0f)
                delta = -delta;
            const float w = std::clamp(state->GetWeight(), 0.0f, 1.0f);
            const Quaternionf partial = NormalizeOrIdentity(identity + (delta - identity) * w);
            value = value * partial;
            any = true;
        }
        if (any)
            *static_cast<Quaternionf*>(bound.targetPtr) = NormalizeOrIdentity(value);
    }
}

void Animation::SendTransformChangedToCachedTransform()
{
    const int mask = m_TransformChangeMask | (m_AnimatePhysics ? kTransformChangedForPhysics : 0);
    const unsigned generation = m_BindingGeneration;
    for (size_t i = 0; i < m_TransformRoots.size() && generation == m_BindingGeneration; ++i)
        m_TransformRoots[i]->SendTransformChanged(mask);
}
