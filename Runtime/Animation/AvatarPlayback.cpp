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

void AvatarPlayback::RecordFrame(float deltaTime, const am::AvatarMemory& avatar, const am::ControllerMemory* controller)
{
    if (m_FrameCount == -1)
    {
        WarningString("Could not record Animator. Frame allocation has failed.");
        return;
    }
    AvatarFrame frame;
    frame.m_Time = m_StartIndex == -1 ? 0.0f : CursorTime() + deltaTime;
    frame.m_AvatarMemory = MakeBlob(const_cast<am::AvatarMemory&>(avatar), m_Allocator, frame.m_AvatarMemorySize);
    if (frame.m_AvatarMemory == nullptr)
        return;
    if (controller != nullptr)
    {
        frame.m_ControllerMemory = MakeBlob(const_cast<am::ControllerMemory&>(*controller), m_Allocator,
                                            frame.m_ControllerMemorySize);
        if (frame.m_ControllerMemory == nullptr)
        {
            FreeFrame(frame);
            return;
        }
    }

    m_CursorIndex = m_CursorIndex + 1;
    if (m_FrameCount > 0)
        m_CursorIndex %= m_FrameCount;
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
