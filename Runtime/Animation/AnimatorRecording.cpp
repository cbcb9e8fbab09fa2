// The animator's recorder: recording its evaluated state into AvatarPlayback frames and showing a
// recorded moment again.
#include "Runtime/Animation/Animator.h"

#include "Runtime/Animation/RuntimeAnimatorController.h"

namespace am = arkimo::animation;

namespace
{
void SetInPlayback(AnimatorControllerPlayable* playable, bool inPlayback)
{
    if (playable == nullptr)
        return;
    if (am::ControllerMemory* memory = playable->GetMemory().m_ControllerMemory)
        memory->m_InPlayback = inPlayback;
}
}

void Animator::StartRecording(int frameCount)
{
    if (!m_AvatarDataSet.m_IsInitialized)
        return;
    PrepareForPlayback();
    if (m_RecorderMode == kRecorderPlayback)
        return;
    m_Recorder.Init(frameCount);
    m_RecorderMode = kRecorderRecord;
}

void Animator::StopRecording()
{
    m_RecorderMode = kRecorderIdle;
}

void Animator::StartPlayback()
{
    if (m_RecorderMode == kRecorderRecord)
        return;
    m_RecorderMode = kRecorderPlayback;
    if (m_RuntimeController.Resolve() != nullptr)
        SetInPlayback(m_ControllerPlayable, true);
}

void Animator::StopPlayback()
{
    m_RecorderMode = kRecorderIdle;
    if (m_Speed < 0.0f)
        m_Speed = 0.0f;
    if (m_RuntimeController.Resolve() != nullptr)
        SetInPlayback(m_ControllerPlayable, false);
}

float Animator::GetPlaybackTime() const
{
    return m_RecorderMode == kRecorderPlayback ? m_PlaybackTime : -1.0f;
}

void Animator::SetPlaybackTime(float time)
{
    if (m_RecorderMode == kRecorderPlayback)
        SetPlaybackTimeInternal(time);
}

void Animator::PrepareForPlayback()
{
    if (m_RuntimeController.Resolve() == nullptr || m_ControllerPlayable == nullptr)
        return;
    AvatarDataSet& set = m_AvatarDataSet;
    if (set.m_AvatarMemory != nullptr && set.m_AvatarMemorySize == 0)
    {
        size_t size = 0;
        if (am::AvatarMemory* blob = AvatarPlayback::MakeBlob(*set.m_AvatarMemory, m_Allocator, size))
        {
            CompleteFenceInternal(m_BindingsDataSet.m_GlobalSpaceSkeletonPoseFence);
            am::DestroyAvatarMemory(set.m_AvatarMemory, m_Allocator);
            set.m_AvatarMemory = blob;
            set.m_AvatarMemorySize = size;
        }
    }
    m_ControllerPlayable->PrepareForPlayback(m_Allocator);
}

void Animator::SetPlaybackTimeInternal(float time)
{
    am::AvatarMemory* avatar = nullptr;
    am::ControllerMemory* controller = nullptr;
    const float frameTime = m_Recorder.PlayFrame(time, avatar, controller);
    if (avatar == nullptr)
    {
        m_PendingPlaybackDelta = 0.0f;
        m_PlaybackTime = 0.0f;
        return;
    }
    PrepareForPlayback();
    m_PlaybackTime = time;

    // Skin-matrix jobs read the avatar memory until the pose fence completes.
    CompleteFenceInternal(m_BindingsDataSet.m_GlobalSpaceSkeletonPoseFence);
    AvatarDataSet& set = m_AvatarDataSet;
    BlobWrite::container blob;
    BlobWrite write(blob, 0, kBuildNoTargetPlatform);
    write.Transfer(*avatar, "Base");
    const bool written = !write.HasError() && !blob.empty();
    if (written && set.m_AvatarMemory != nullptr && set.m_AvatarMemorySize != 0 && blob.size() <= set.m_AvatarMemorySize)
        std::memcpy(set.m_AvatarMemory, blob.data(), blob.size());
    else
    {
        if (set.m_AvatarMemorySize != 0)
            m_Allocator.Deallocate(set.m_AvatarMemory);
        else
            am::DestroyAvatarMemory(set.m_AvatarMemory, m_Allocator);
        set.m_AvatarMemory = nullptr;
        set.m_AvatarMemorySize = 0;
        void* block = written ? m_Allocator.Allocate(blob.size(), 16) : nullptr;
        if (block == nullptr)
        {
            // Without avatar memory the animator is rebuilt before it evaluates again.
            set.m_IsInitialized = false;
            m_PendingPlaybackDelta = 0.0f;
            m_PlaybackTime = 0.0f;
            return;
        }
        std::memcpy(block, blob.data(), blob.size());
        set.m_AvatarMemory = static_cast<am::AvatarMemory*>(block);
    }
    set.m_AvatarMemorySize = blob.size();

    m_PendingPlaybackDelta = time - frameTime;
    if (controller != nullptr && m_ControllerPlayable != nullptr)
        m_ControllerPlayable->SetRecorderData(*controller, m_Allocator);
}

void Animator::Record(float deltaTime)
{
    if (m_RuntimeController.Resolve() == nullptr || m_ControllerPlayable == nullptr)
        return;
    if (m_RecorderMode != kRecorderRecord || m_Speed < 0.0f || m_AvatarDataSet.m_AvatarMemory == nullptr)
        return;
    m_Recorder.RecordFrame(m_Speed * deltaTime, *m_AvatarDataSet.m_AvatarMemory,
                           m_ControllerPlayable->GetMemory().m_ControllerMemory);
}
