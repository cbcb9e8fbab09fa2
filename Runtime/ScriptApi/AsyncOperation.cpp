#include "Runtime/ScriptApi/EngineClasses.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/ScriptApi/Object.h"

#include <exception>

namespace ReravUveruv
{
namespace
{
InternalCall<void (*)(ScriptingObject*)> s_InternalDestroy(KORVO_ICALL_SIGNATURE(ReravUveruv_AsyncOperation_InternalDestroy));
InternalCall<uint8_t (*)(ScriptingObject*)> s_IsDone(KORVO_ICALL_SIGNATURE(ReravUveruv_AsyncOperation_get_isDone));
InternalCall<float (*)(ScriptingObject*)> s_Progress(KORVO_ICALL_SIGNATURE(ReravUveruv_AsyncOperation_get_progress));
InternalCall<int32_t (*)(ScriptingObject*)> s_GetPriority(KORVO_ICALL_SIGNATURE(ReravUveruv_AsyncOperation_get_priority));
InternalCall<void (*)(ScriptingObject*, int32_t)> s_SetPriority(KORVO_ICALL_SIGNATURE(ReravUveruv_AsyncOperation_set_priority));
InternalCall<uint8_t (*)(ScriptingObject*)> s_GetAllowSceneActivation(
    KORVO_ICALL_SIGNATURE(ReravUveruv_AsyncOperation_get_allowSceneActivation));
InternalCall<void (*)(ScriptingObject*, uint8_t)> s_SetAllowSceneActivation(
    KORVO_ICALL_SIGNATURE(ReravUveruv_AsyncOperation_set_allowSceneActivation));
} // namespace

AsyncOperation::~AsyncOperation()
{
    if (m_Ptr == nullptr)
        return;
    try
    {
        Finalize();
    }
    catch (...)
    {
    }
}

void AsyncOperation::Finalize()
{
    std::exception_ptr held;
    try
    {
        InternalDestroy();
    }
    catch (...)
    {
        held = std::current_exception();
    }
    // The base finalizer (YieldInstruction's) has nothing to do.
    if (held)
        std::rethrow_exception(held);
}

void AsyncOperation::InternalDestroy() { s_InternalDestroy(this); }
bool AsyncOperation::get_isDone() { return s_IsDone(this) != 0; }
float AsyncOperation::get_progress() { return s_Progress(this); }
int32_t AsyncOperation::get_priority() { return s_GetPriority(this); }
void AsyncOperation::set_priority(int32_t priority) { s_SetPriority(this, priority); }
bool AsyncOperation::get_allowSceneActivation() { return s_GetAllowSceneActivation(this) != 0; }
void AsyncOperation::set_allowSceneActivation(bool allow) { s_SetAllowSceneActivation(this, allow ? 1 : 0); }

Ref<Object> ResourceRequest::get_asset() { return Resources::Load(m_Path, m_Type); }

void RegisterAsyncOperationClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = kEngineNameSpace;
    // The last release deletes the engine operation, which unregisters from engine state.
    image.Class<AsyncOperation>(ns, "AsyncOperation")
        .FinalizeOnMainThread()
        .Field("m_Ptr", &AsyncOperation::m_Ptr, kFieldAttributePrivate)
        .Method<&AsyncOperation::InternalDestroy>("InternalDestroy")
        .Method<&AsyncOperation::Finalize>("Finalize")
        .Method<&AsyncOperation::get_isDone>("get_isDone")
        .Method<&AsyncOperation::get_progress>("get_progress")
        .Method<&AsyncOperation::get_priority>("get_priority")
        .Method<&AsyncOperation::set_priority>("set_priority")
        .Method<&AsyncOperation::get_allowSceneActivation>("get_allowSceneActivation")
        .Method<&AsyncOperation::set_allowSceneActivation>("set_allowSceneActivation")
        .Property("isDone", "get_isDone")
        .Property("progress", "get_progress")
        .Property("priority", "get_priority", "set_priority")
        .Property("allowSceneActivation", "get_allowSceneActivation", "set_allowSceneActivation");
    image.Class<ResourceRequest>(ns, "ResourceRequest")
        .Field("m_Path", &ResourceRequest::m_Path, kFieldAttributePrivate)
        .Field("m_Type", &ResourceRequest::m_Type, kFieldAttributePrivate)
        .Method<&ResourceRequest::get_asset>("get_asset")
        .Property("asset", "get_asset");
}
}
