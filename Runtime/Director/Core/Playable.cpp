#include "Runtime/Director/Core/Playable.h"

#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Utilities/Word.h"

#include <atomic>
#include <vector>

namespace
{
// Never dereferenced: only its address is used.
char s_PlayerSentinel;

// An exception is caught and logged by the invocation and does not stop the caller.
template <class AddArguments>
void InvokeScriptMethod(const PlayableMethods& methods, int which, ScriptingObject* target, AddArguments add)
{
    ScriptingInvocation invocation(methods.methods[which]);
    invocation.targetObject = target;
    add(invocation.arguments);
    invocation.Invoke();
}

int32_t NextUniqueId()
{
    static std::atomic<uint32_t> s_Last{0};
    uint32_t id;
    do
        id = s_Last.fetch_add(1, std::memory_order_relaxed) + 1;
    while (id == 0);
    return int32_t(id);
}
}

ScriptFrameData MakeScriptFrameData(const FrameData& data)
{
    ScriptFrameData view;
    view.updateId = int32_t(data.m_UpdateId);
    view.time = data.m_Time;
    view.lastTime = data.m_LastTime;
    view.timeScale = double(data.m_TimeScale);
    return view;
}

// [SECTION] Life cycle

Playable::Playable(ScriptingObject* instance)
{
    Construct(instance);
}

Playable::Playable(ScriptingClass* klass)
{
    Construct(klass != nullptr ? scripting_object_new(klass) : nullptr);
}

void Playable::Construct(ScriptingObject* instance)
{
    m_UniqueId = NextUniqueId();
    m_Connections = DirectorManager::GetConnectionPool().Allocate(0);
    m_Connections->outputs.push_back(PortConnection());
    if (instance == nullptr)
        return;
    m_ScriptInstance = instance;
    m_ScriptHandle = scripting_gchandle_new(instance);
    m_ScriptMethodsIndex = GetDirectorManager().CacheScriptingMethodsForClass(scripting_object_get_class(instance));
    DirectorManager::ScheduleForInsertion(this);
}

Playable::~Playable()
{
    DirectorManager::GetConnectionPool().Free(m_Connections);
    m_Connections = nullptr;
}

void Playable::DeallocateResources()
{
    if (m_ScriptHandle != 0)
        scripting_gchandle_free(m_ScriptHandle);
    m_ScriptHandle = 0;
}

void Playable::ScheduleForDestruction()
{
    DirectorManager::ScheduleForDestruction(this);
}

ScriptingObject* Playable::GetScriptInstance(const Playable* playable)
{
    return IsRealPlayable(playable) ? playable->m_ScriptInstance : nullptr;
}

Playable* Playable::PlayerSentinel()
{
    return reinterpret_cast<Playable*>(&s_PlayerSentinel);
}

// [SECTION] Connections

bool Playable::WouldMakeCycle(const Playable* playable) const
{
    // Iterative, so a long chain cannot exhaust the stack; a graph without cycles ends the walk.
    // Small graphs stay on the stack; a wide one spills into a vector.
    constexpr size_t kInline = 32;
    const Playable* inlinePending[kInline];
    size_t inlineCount = 0;
    std::vector<const Playable*> spilled;
    inlinePending[inlineCount++] = playable;
    while (inlineCount > 0 || !spilled.empty())
    {
        const Playable* p;
        if (!spilled.empty())
        {
            p = spilled.back();
            spilled.pop_back();
        }
        else
            p = inlinePending[--inlineCount];
        if (p == this)
            return true;
        for (const PortConnection& input : p->m_Connections->inputs)
        {
            if (!IsRealPlayable(input.playable))
                continue;
            if (inlineCount < kInline)
                inlinePending[inlineCount++] = input.playable;
            else
                spilled.push_back(input.playable);
        }
    }
    return false;
}

bool Playable::SetInputConnection(Playable* playable, int port)
{
    ++m_ConnectionVersion;
    std::vector<PortConnection>& inputs = m_Connections->inputs;
    if (port < -1 || port >= int(inputs.size()))
        return false;
    if (port >= 0 && inputs[size_t(port)].playable == PlayerSentinel())
        return false;
    if (IsRealPlayable(playable) && WouldMakeCycle(playable))
    {
        ErrorString("Cannot connect a playable to an input of its own graph: the connection would make a cycle");
        return false;
    }
    if (port == -1)
    {
        if (int(inputs.size()) + 1 >= m_Connections->capacity)
            m_Connections = DirectorManager::GetConnectionPool().SwitchBucket(m_Connections);
        PortConnection input;
        input.weight = 1.0f;
        input.playable = playable;
        m_Connections->inputs.push_back(input);
        return true;
    }
    inputs[size_t(port)].playable = playable;
    return true;
}

bool Playable::SetOutputConnection(Playable* playable, int port)
{
    ++m_ConnectionVersion;
    if (port == -1)
        port = 0;
    std::vector<PortConnection>& outputs = m_Connections->outputs;
    if (port < 0 || port >= int(outputs.size()))
    {
        ErrorString("attempting to explicitely set an output connection to a non-existing port");
        return false;
    }
    PortConnection& slot = outputs[size_t(port)];
    if (IsRealPlayable(slot.playable))
    {
        ErrorString(Format("Cannot connect output %d, it is already connected, the tree topology will be invalid. "
                           "Disconnect it first",
                           port));
        return false;
    }
    slot.playable = playable;
    return true;
}

bool Playable::Connect(Playable* source, Playable* target, int sourceOutputPort, int targetInputPort)
{
    if (IsRealPlayable(target) && !target->SetInputConnection(source, targetInputPort))
        return false;
    if (source != nullptr && !source->SetOutputConnection(target, sourceOutputPort))
        return false;
    return true;
}

void Playable::Disconnect(Playable* playable, int inputPort)
{
    if (!IsRealPlayable(playable))
        return;
    std::vector<PortConnection>& inputs = playable->m_Connections->inputs;
    if (inputPort < 0 || inputPort >= int(inputs.size()))
    {
        ErrorString(Format("Attempt to disconnect invalid input (%d)", inputPort));
        return;
    }
    Playable* input = inputs[size_t(inputPort)].playable;
    if (IsRealPlayable(input) && !input->m_Connections->outputs.empty())
        input->m_Connections->outputs[0].playable = nullptr;
    inputs[size_t(inputPort)].playable = nullptr;
}

void Playable::ClearInputs()
{
    for (int i = 0; i < GetInputCount(); ++i)
        Disconnect(this, i);
    ConnectionPool& pool = DirectorManager::GetConnectionPool();
    ConnectionList* fresh = pool.Allocate(0);
    while (int(m_Connections->outputs.size()) + 1 > fresh->capacity)
        fresh = pool.SwitchBucket(fresh);
    fresh->outputs = m_Connections->outputs;
    pool.Free(m_Connections);
    m_Connections = fresh;
}

void Playable::SetInputWeight(int port, float weight)
{
    if (weight < 0.0f || unsigned(port) >= m_Connections->inputs.size())
        return;
    m_Connections->inputs[size_t(port)].weight = weight;
}

float Playable::GetInputWeight(int port) const
{
    if (unsigned(port) >= m_Connections->inputs.size())
        return -1.0f;
    return m_Connections->inputs[size_t(port)].weight;
}

Playable* Playable::GetInput(int port) const
{
    return unsigned(port) < m_Connections->inputs.size() ? m_Connections->inputs[size_t(port)].playable : nullptr;
}

Playable* Playable::GetOutput(int port) const
{
    return unsigned(port) < m_Connections->outputs.size() ? m_Connections->outputs[size_t(port)].playable : nullptr;
}

// [SECTION] Script methods

void Playable::PrepareFrame(const FrameData& data, Playable*)
{
    if (m_ScriptMethodsIndex < 1)
        return;
    const PlayableMethods& methods = GetDirectorManager().GetScriptMethods(m_ScriptMethodsIndex);
    if (!methods.Has(PlayableMethods::kPrepareFrame))
        return;
    ScriptFrameData view = MakeScriptFrameData(data);
    InvokeScriptMethod(methods, PlayableMethods::kPrepareFrame, m_ScriptInstance,
                       [&](ScriptingArguments& arguments) { arguments.AddStruct(&view); });
}

void Playable::Process(int, const FrameData& data, DirectorPlayer*, void*)
{
    if (m_ScriptMethodsIndex < 1)
        return;
    const PlayableMethods& methods = GetDirectorManager().GetScriptMethods(m_ScriptMethodsIndex);
    if (!methods.Has(PlayableMethods::kProcessFrame))
        return;
    ScriptFrameData view = MakeScriptFrameData(data);
    InvokeScriptMethod(methods, PlayableMethods::kProcessFrame, m_ScriptInstance, [&](ScriptingArguments& arguments) {
        arguments.AddStruct(&view);
        arguments.AddObject(data.m_PlayerData);
    });
}

void Playable::SetTime(double time)
{
    if (m_ScriptMethodsIndex >= 1)
    {
        const PlayableMethods& methods = GetDirectorManager().GetScriptMethods(m_ScriptMethodsIndex);
        if (!methods.Has(PlayableMethods::kOnSetTime))
            return;
        InvokeScriptMethod(methods, PlayableMethods::kOnSetTime, m_ScriptInstance,
                           [&](ScriptingArguments& arguments) { arguments.AddFloat(float(time)); });
    }
    ForEachInput([&](Playable* input) { input->SetTime(time); });
}

void Playable::SetPlayState(PlayState state)
{
    m_PlayState = state;
    if (m_ScriptMethodsIndex >= 1)
    {
        const PlayableMethods& methods = GetDirectorManager().GetScriptMethods(m_ScriptMethodsIndex);
        if (!methods.Has(PlayableMethods::kOnSetPlayState))
            return;
        InvokeScriptMethod(methods, PlayableMethods::kOnSetPlayState, m_ScriptInstance,
                           [&](ScriptingArguments& arguments) { arguments.AddEnum(int(state)); });
    }
    ForEachInput([&](Playable* input) { input->SetPlayState(state); });
}

void Playable::SetData(uint64_t id, void* data)
{
    ForEachInput([&](Playable* input) { input->SetData(id, data); });
}

void Playable::PrepareFrameVisitor(const FrameData& data, Playable* playable, Playable* parent, DirectorPlayer*, int,
                                   void*)
{
    playable->PrepareFrame(data, parent);
}

void Playable::ProcessVisitor(const FrameData& data, Playable* playable, Playable*, DirectorPlayer* player, int port,
                              void* userData)
{
    playable->Process(port, data, player, userData);
}

// [SECTION] Walks

uint64_t RecursivePlayableTraverser::HashContribution(uint32_t connectionVersion)
{
    const uint64_t product = uint64_t(connectionVersion) * 0x106689D45497FDB5ull;
    return (product << 1) | (product >> 63);
}

void RecursivePlayableTraverser::Traverse(const FrameData& data, Playable* playable, Playable* parent,
                                          DirectorPlayer* player, int port, void* userData, float weight)
{
    if (!Playable::IsRealPlayable(playable))
        return;
    if (parent == nullptr)
    {
        m_TopologyHash = 0;
        m_Multithreadable = true;
    }
    if (m_Multithreadable && !playable->IsMultithreadable())
        m_Multithreadable = false;
    if (weight > 0.0f)
        m_Visitor(data, playable, parent, player, port, userData);
    // The list is read again for every slot: a script method below may have changed it.
    for (size_t i = 0; i < playable->GetConnections().inputs.size(); ++i)
    {
        const PortConnection input = playable->GetConnections().inputs[i];
        if (!Playable::IsRealPlayable(input.playable))
            continue;
        const bool followPlaying = m_FollowPlayingInputs && input.playable->GetPlayState() == kPlayStatePlaying;
        if (followPlaying || input.weight > 0.0f)
            Traverse(data, input.playable, playable, player, port, userData, input.weight * weight);
    }
    m_TopologyHash ^= HashContribution(playable->GetConnectionVersion());
}
