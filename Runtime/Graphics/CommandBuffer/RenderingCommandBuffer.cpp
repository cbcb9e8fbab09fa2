#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Graphics/CommandBuffer/RenderEventsContext.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace rcr = RenderCommandRecords;

static_assert(sizeof(rcr::TargetIdentifier) == 12, "stored record size");
static_assert(sizeof(rcr::DrawRenderer) == 12, "stored record size");
static_assert(sizeof(rcr::DrawMesh) == 80, "stored record size");
static_assert(sizeof(rcr::DrawProcedural) == 88, "stored record size");
static_assert(sizeof(rcr::DrawProceduralIndirect) == 88, "stored record size");
static_assert(sizeof(rcr::SetRenderTarget) == 20, "stored record size");
static_assert(sizeof(rcr::SetRenderTargetMulti) == 120, "stored record size");
static_assert(sizeof(rcr::Blit) == 32, "stored record size");
static_assert(sizeof(rcr::ClearRenderTarget) == 28, "stored record size");
static_assert(sizeof(rcr::GetTempRT) == 32, "stored record size");
static_assert(sizeof(rcr::ReleaseTempRT) == 4, "stored record size");
static_assert(sizeof(rcr::SetGlobalFloat) == 8, "stored record size");
static_assert(sizeof(rcr::SetGlobalVector) == 20, "stored record size");
static_assert(sizeof(rcr::SetGlobalMatrix) == 68, "stored record size");
static_assert(sizeof(rcr::SetGlobalTexture) == 16, "stored record size");
static_assert(sizeof(rcr::SetShadowSamplingMode) == 16, "stored record size");
static_assert(sizeof(rcr::IssuePluginEvent) == 8, "stored record size");

size_t GetRenderCommandRecordSize(int32_t kind)
{
    static const size_t kSizes[kRenderCommandCount] = {
        sizeof(rcr::DrawRenderer),     sizeof(rcr::DrawMesh),          sizeof(rcr::DrawProcedural),
        sizeof(rcr::DrawProceduralIndirect), sizeof(rcr::SetRenderTarget), sizeof(rcr::SetRenderTargetMulti),
        sizeof(rcr::Blit),             sizeof(rcr::ClearRenderTarget), sizeof(rcr::GetTempRT),
        sizeof(rcr::ReleaseTempRT),    sizeof(rcr::SetGlobalFloat),    sizeof(rcr::SetGlobalVector),
        sizeof(rcr::SetGlobalMatrix),  sizeof(rcr::SetGlobalTexture),  sizeof(rcr::SetShadowSamplingMode),
        sizeof(rcr::IssuePluginEvent),
    };
    return kind >= 0 && kind < kRenderCommandCount ? kSizes[kind] : 0;
}

// [SECTION] Plug-in callbacks

namespace
{
std::mutex s_PluginCallbacksMutex;
std::vector<RenderingPluginCallback>& PluginCallbacks()
{
    static std::vector<RenderingPluginCallback> s_Callbacks;
    return s_Callbacks;
}
} // namespace

uint32_t RegisterRenderingPluginCallback(RenderingPluginCallback callback)
{
    std::lock_guard<std::mutex> lock(s_PluginCallbacksMutex);
    std::vector<RenderingPluginCallback>& callbacks = PluginCallbacks();
    const auto found = std::find(callbacks.begin(), callbacks.end(), callback);
    if (found != callbacks.end())
        return uint32_t(found - callbacks.begin());
    callbacks.push_back(callback);
    return uint32_t(callbacks.size() - 1);
}

RenderingPluginCallback GetRenderingPluginCallback(uint32_t index)
{
    std::lock_guard<std::mutex> lock(s_PluginCallbacksMutex);
    const std::vector<RenderingPluginCallback>& callbacks = PluginCallbacks();
    return index < callbacks.size() ? callbacks[index] : nullptr;
}

void ClearRenderingPluginCallbacksForTests()
{
    std::lock_guard<std::mutex> lock(s_PluginCallbacksMutex);
    PluginCallbacks().clear();
}

// [SECTION] Buffer

RenderingCommandBuffer::RenderingCommandBuffer() : m_Stream(kMemRenderer), m_TempRTs(kMemRenderer) {}

RenderingCommandBuffer::RenderingCommandBuffer(const RenderingCommandBuffer& other)
    : ThreadSharedObject(), m_Stream(other.m_Stream), m_TempRTs(other.m_TempRTs), m_Name(other.m_Name)
{
}

RenderingCommandBuffer::~RenderingCommandBuffer() = default;

// [SECTION] Events context

namespace
{
dynamic_array<RenderingCommandBuffer*>& NoEventList()
{
    static dynamic_array<RenderingCommandBuffer*> s_Empty;
    s_Empty.clear();
    return s_Empty;
}
} // namespace

RenderEventsContext::RenderEventsContext(const RenderEventsContext& other) : m_Lists(other.m_Lists.size())
{
    for (size_t e = 0; e < other.m_Lists.size(); ++e)
        for (RenderingCommandBuffer* buffer : other.m_Lists[e])
            m_Lists[e].push_back(buffer != nullptr ? KORVO_NEW(RenderingCommandBuffer, kMemRenderer)(*buffer) : nullptr);
}

dynamic_array<RenderingCommandBuffer*>& RenderEventsContext::GetCommandBuffers(int event)
{
    return event >= 0 && size_t(event) < m_Lists.size() ? m_Lists[size_t(event)] : NoEventList();
}

const dynamic_array<RenderingCommandBuffer*>& RenderEventsContext::GetCommandBuffers(int event) const
{
    return const_cast<RenderEventsContext*>(this)->GetCommandBuffers(event);
}

bool RenderEventsContext::AddCommandBuffer(int event, RenderingCommandBuffer* buffer)
{
    if (event < 0 || size_t(event) >= m_Lists.size())
        return false;
    if (buffer != nullptr)
        buffer->AddRef();
    m_Lists[size_t(event)].push_back(buffer);
    return true;
}

void RenderEventsContext::RemoveCommandBuffers(int event)
{
    if (event < 0 || size_t(event) >= m_Lists.size())
        return;
    dynamic_array<RenderingCommandBuffer*>& list = m_Lists[size_t(event)];
    for (RenderingCommandBuffer* buffer : list)
        if (buffer != nullptr)
            buffer->Release(kMemRenderer);
    list.clear();
}

void RenderEventsContext::RemoveAllCommandBuffers()
{
    for (size_t e = 0; e < m_Lists.size(); ++e)
        RemoveCommandBuffers(int(e));
}
