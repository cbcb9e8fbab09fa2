#include "Runtime/Animation/AvatarPlayback.h"

#include "Runtime/Logging/LogAssert.h"

namespace am = arkimo::animation;

AvatarPlayback::~AvatarPlayback()
{
    Clear();
}

void AvatarPlayback::FreeFrame(AvatarFrame& frame)
{
    m_Allocator.Deallocate(frame.m_AvatarMemory);
    m_Allocator.Deallocate(frame.m_ControllerMemory);
    frame = AvatarFrame();
}

void AvatarPlayback::Clear()
{
    for (AvatarFrame& frame : m_Frames)
        FreeFrame(frame);
    m_Frames.clear();
}

void AvatarPlayback::Init(int frameCount)
{
    Clear();
    if (frameCount > 0)
    {
        if (frameCount > kMaxFrameCount)
            WarningString("Could not allocate requested frameCount for Animator Recording. 10000 frames where allocated.");
        m_FrameCount = std::min(frameCount, kMaxFrameCount);
        m_Frames.reserve(size_t(m_FrameCount));
    }
    else
        m_FrameCount = 0;
    m_StartIndex = -1;
    m_StopIndex = -1;
    m_CursorIndex = -1;
}

void* AvatarPlayback::CopyBlob(const BlobCopyPlan& plan, void* reuse)
{
    void* block = reuse != nullptr ? reuse : m_Allocator.Allocate(plan.Size(), 16);
    if (block != nullptr)
        plan.CopyInto(block);
    return block;
}

void AvatarPlayback::RecordFrame(float deltaTime, const am::AvatarMemory& avatar, const am::ControllerMemory* controller)
{
    if (m_FrameCount == -1)
    {
        WarningString("Could not record Animator. Frame allocation has failed.");
        return;
    }
    if (!m_AvatarPlan.Matches(&avatar) && !m_AvatarPlan.Build(const_cast<am::AvatarMemory&>(avatar)))
        return;
    if (controller != nullptr && !m_ControllerPlan.Matches(controller) &&
        !m_ControllerPlan.Build(const_cast<am::ControllerMemory&>(*controller)))
        return;
    const size_t avatarSize = m_AvatarPlan.Size();
    const size_t controllerSize = controller != nullptr ? m_ControllerPlan.Size() : 0;

    // A full ring overwrites its oldest slot: blocks of the same sizes are refilled in place.
    int next = m_CursorIndex + 1;
    if (m_FrameCount > 0)
        next %= m_FrameCount;
    AvatarFrame* reuse = nullptr;
    if (m_FrameCount > 0 && size_t(next) < m_Frames.size())
    {
        AvatarFrame& old = m_Frames[size_t(next)];
        if (old.m_AvatarMemory != nullptr && old.m_AvatarMemorySize == avatarSize &&
            old.m_ControllerMemorySize == controllerSize && (old.m_ControllerMemory != nullptr) == (controllerSize > 0))
            reuse = &old;
    }

    AvatarFrame frame;
    frame.m_Time = m_StartIndex == -1 ? 0.0f : CursorTime() + deltaTime;
    frame.m_AvatarMemory = static_cast<am::AvatarMemory*>(
        CopyBlob(m_AvatarPlan, reuse != nullptr ? reuse->m_AvatarMemory : nullptr));
    if (frame.m_AvatarMemory == nullptr)
        return;
    frame.m_AvatarMemorySize = avatarSize;
    if (controllerSize > 0)
    {
        frame.m_ControllerMemory = static_cast<am::ControllerMemory*>(
            CopyBlob(m_ControllerPlan, reuse != nullptr ? reuse->m_ControllerMemory : nullptr));
        if (frame.m_ControllerMemory == nullptr) // only a new block can fail
        {
            FreeFrame(frame);
            return;
        }
        frame.m_ControllerMemorySize = controllerSize;
    }

    m_CursorIndex = next;
    if (m_CursorIndex == m_StartIndex || m_StartIndex == -1)
    {
        m_StartIndex = m_StartIndex + 1;
        if (m_FrameCount > 0)
            m_StartIndex %= m_FrameCount;
    }
    m_StopIndex = m_CursorIndex;

    const size_t slot = size_t(m_CursorIndex);
    if (m_FrameCount == 0)
    {
        // After the cursor was moved back the later frames are no longer part of the recording.
        while (m_Frames.size() > slot)
        {
            FreeFrame(m_Frames.back());
            m_Frames.pop_back();
        }
        m_Frames.push_back(frame);
        return;
    }
    if (slot >= m_Frames.size())
        m_Frames.resize(slot + 1);
    if (reuse == nullptr)
        FreeFrame(m_Frames[slot]);
    m_Frames[slot] = frame;
}

float AvatarPlayback::PlayFrame(float time, am::AvatarMemory*& avatar, am::ControllerMemory*& controller)
{
    if (m_StartIndex == -1 || m_Frames.empty())
        return 0.0f;
    const int slots = m_FrameCount > 0 ? m_FrameCount : int(m_Frames.size());
    int chosen = m_StartIndex;
    for (int i = m_StartIndex;;)
    {
        if (size_t(i) < m_Frames.size() && m_Frames[size_t(i)].m_Time <= time)
            chosen = i;
        else if (size_t(i) < m_Frames.size())
            break;
        if (i == m_StopIndex)
            break;
        i = (i + 1) % slots;
    }
    m_CursorIndex = chosen;
    const AvatarFrame& frame = m_Frames[size_t(chosen)];
    avatar = frame.m_AvatarMemory;
    controller = frame.m_ControllerMemory;
    return frame.m_Time;
}
