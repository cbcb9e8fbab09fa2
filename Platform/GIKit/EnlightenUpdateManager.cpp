#include "Platform/GIKit/EnlightenUpdateManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace Enlighten
{
const float InputLightFalloffTable::g_TableSampleIndices[InputLightFalloffTable::kTableSize] = {
    0.0f, 0.0f, 0.05f, 0.1f, 0.15f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 0.95f, 1.0f, 1.0f};

InputLightFalloffTable::InputLightFalloffTable()
{
    // Inverse-square falloff until the table is filled by the caller.
    for (int i = 0; i < kTableSize; ++i)
    {
        const float s = g_TableSampleIndices[i];
        m_Table[i] = 1.0f / (1.0f + 25.0f * s * s);
    }
    m_Table[kTableSize - 1] = 0.0f;
}

MultithreadCpuUpdateManager* MultithreadCpuUpdateManager::Create(const UpdateManagerProperties& properties)
{
    void* memory = Geo::AlignedMalloc(sizeof(MultithreadCpuUpdateManager), 16);
    return memory ? new (memory) MultithreadCpuUpdateManager(properties) : nullptr;
}

void MultithreadCpuUpdateManager::Release()
{
    this->~MultithreadCpuUpdateManager();
    Geo::AlignedFree(this);
}

MultithreadCpuUpdateManager::~MultithreadCpuUpdateManager()
{
    StopWorking();
}

RecordedCommand& MultithreadCpuUpdateManager::Record(CommandKind kind, const Geo::GeoGuid& guid)
{
    m_Commands.emplace_back();
    RecordedCommand& command = m_Commands.back();
    command.m_Kind = kind;
    command.m_Guid = guid;
    // Every command changes what the solver works from.
    m_SolveWanted = true;
    return command;
}

// [SECTION] The command thread

void MultithreadCpuUpdateManager::Submit(std::function<void()> command)
{
    if (!m_Running)
    {
        command();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_QueueMutex);
        m_Queue.push_back(std::move(command));
    }
    m_QueueChanged.notify_all();
}

void MultithreadCpuUpdateManager::CommandThreadMain()
{
    if (m_Properties.m_ThreadGroup != nullptr)
        m_Properties.m_ThreadGroup->Init();
    for (;;)
    {
        std::function<void()> command;
        {
            std::unique_lock<std::mutex> lock(m_QueueMutex);
            m_QueueChanged.wait(lock, [&] { return m_Quit || !m_Queue.empty(); });
            if (m_Queue.empty())
                break; // asked to quit with nothing left
            command = std::move(m_Queue.front());
            m_Queue.pop_front();
            m_Busy = true;
        }
        command();
        {
            std::lock_guard<std::mutex> lock(m_QueueMutex);
            m_Busy = false;
        }
        m_QueueChanged.notify_all();
    }
    if (m_Properties.m_ThreadGroup != nullptr)
        m_Properties.m_ThreadGroup->Shutdown();
}

void MultithreadCpuUpdateManager::FlushCommands()
{
    if (!m_Running)
        return;
    std::unique_lock<std::mutex> lock(m_QueueMutex);
    m_QueueChanged.wait(lock, [&] { return m_Queue.empty() && !m_Busy; });
}

void MultithreadCpuUpdateManager::StopWorking()
{
    if (!m_Running)
        return;
    {
        std::lock_guard<std::mutex> lock(m_QueueMutex);
        m_Quit = true;
    }
    m_QueueChanged.notify_all();
    m_CommandThread.join();
    m_Running = false;
    m_Quit = false;
}

void MultithreadCpuUpdateManager::Update()
{
    FlushCommands();
    if (m_OutputPending)
    {
        for (CpuSystem* system : m_HeldCpuSystems)
            system->UpdateGpuTexture();
        m_OutputPending = false;
        ++m_HandOnCount;
    }
    ++m_UpdateCount;
    if (!m_Running)
    {
        m_Running = true;
        m_CommandThread = std::thread([this] { CommandThreadMain(); });
    }
    // The solve is deterministic: with nothing sent since the last one, its output still stands.
    if (!m_SolveWanted)
        return;
    m_SolveWanted = false;
    m_OutputPending = true;
    ++m_SolveCount;
    Submit([this] { Solve(); });
}

// [SECTION] Systems and probe sets

CpuSystem::~CpuSystem()
{
    for (IGpuTexture*& texture : m_GpuTextures)
        if (texture != nullptr)
        {
            texture->Release();
            texture = nullptr;
        }
}

void CpuSystem::Release()
{
    this->~CpuSystem();
    Geo::AlignedFree(this);
}

IGpuTexture* CpuSystem::AllocateSolutionSpace(IGpuTextureAllocator* allocator, OutputTextureType kind,
                                              TextureFormat format)
{
    int32_t width = 0, height = 0;
    if (allocator == nullptr || !GetTextureSize(m_Core, 1.0f, width, height))
        return nullptr;
    m_GpuTextures[kind] = allocator->Create(width, height, format);
    return m_GpuTextures[kind];
}

void CpuSystem::UpdateGpuTexture()
{
    for (int kind = 0; kind < ENLIGHTEN_NUM_OUTPUT_TEXTURE_TYPES; ++kind)
        if (m_UpdatePending[kind] && m_GpuTextures[kind] != nullptr)
        {
            m_GpuTextures[kind]->GetUpdater()->Update();
            m_UpdatePending[kind] = 0;
        }
}

void* CpuSystem::GetOutputPointer(OutputTextureType kind) const
{
    IGpuTexture* texture = m_GpuTextures[kind];
    IGpuTextureUpdater* updater = texture ? texture->GetUpdater() : nullptr;
    return updater ? updater->GetCpuAccessiblePointer(0) : nullptr;
}

int32_t CpuSystem::GetOutputPitchInBytes(OutputTextureType kind) const
{
    IGpuTexture* texture = m_GpuTextures[kind];
    IGpuTextureUpdater* updater = texture ? texture->GetUpdater() : nullptr;
    return updater ? updater->GetRowPitch() : 0;
}

void CpuProbeSet::Release()
{
    this->~CpuProbeSet();
    Geo::AlignedFree(this);
}

CpuSystem* MultithreadCpuUpdateManager::AllocateSystemInternal()
{
    void* memory = Geo::AlignedMalloc(sizeof(CpuSystem), 16);
    return memory ? new (memory) CpuSystem() : nullptr;
}

CpuSystem* MultithreadCpuUpdateManager::AllocateSystem(const RadSystemCore* core, const InputWorkspace* workspace,
                                                       const PrecomputedVisibilityData*, int32_t)
{
    Geo::GeoGuid guid;
    if (m_FailSystemAllocation || !GetSystemInputGuid(core, guid))
        return nullptr;
    CpuSystem* system = AllocateSystemInternal();
    if (system == nullptr)
        return nullptr;
    system->m_Guid = guid;
    system->m_Core = core;
    system->m_InputWorkspace = workspace;
    system->AllocateSolutionSpace(m_Properties.m_GpuTextureAllocator, ENLIGHTEN_OUTPUT_IRRADIANCE,
                                  TextureFormat_A8R8G8B8);
    return system;
}

CpuProbeSet* MultithreadCpuUpdateManager::AllocateProbeSet(const RadProbeSetCore* core, bool, const void*, int32_t,
                                                           float* output)
{
    Geo::GeoGuid guid;
    if (m_FailProbeSetAllocation || !GetProbeSetGuid(core, guid))
        return nullptr;
    void* memory = Geo::AlignedMalloc(sizeof(CpuProbeSet), 16);
    if (memory == nullptr)
        return nullptr;
    CpuProbeSet* set = new (memory) CpuProbeSet();
    set->m_Guid = guid;
    set->m_Output = output;
    set->m_NumProbes = GetNumProbes(core);
    return set;
}

bool MultithreadCpuUpdateManager::EnqueueAddSystem(CpuSystem* system)
{
    if (system == nullptr || m_RefuseAdds || !EnqueueAddSystem(system->m_Guid))
        return false;
    m_HeldCpuSystems.push_back(system);
    Submit([this, system] { m_CpuSystems.push_back(system); });
    return true;
}

bool MultithreadCpuUpdateManager::EnqueueAddProbeSet(CpuProbeSet* probeSet)
{
    if (probeSet == nullptr || m_RefuseAdds || !EnqueueAddProbeSet(probeSet->m_Guid))
        return false;
    HeldProbeSet held{probeSet->m_Guid, false, probeSet->m_Output, probeSet->m_NumProbes};
    HeldProbeSet* caller = FindProbeSet(probeSet->m_Guid);
    caller->m_Output = held.m_Output;
    caller->m_NumProbes = held.m_NumProbes;
    Submit([this, held] { m_SolverProbeSets.push_back(held); });
    return true;
}

bool MultithreadCpuUpdateManager::EnqueueAddSystem(const Geo::GeoGuid& guid)
{
    if (FindSystem(guid) != nullptr || static_cast<int32_t>(m_Systems.size()) >= m_Properties.m_MaxSystems)
        return false;
    Record(kCommandAddSystem, guid);
    m_Systems.push_back(HeldSystem{guid, 0});
    return true;
}

void MultithreadCpuUpdateManager::EnqueueRemoveSystem(const Geo::GeoGuid& guid)
{
    Record(kCommandRemoveSystem, guid);
    m_Systems.erase(std::remove_if(m_Systems.begin(), m_Systems.end(),
                                   [&](const HeldSystem& s) { return s.m_Guid == guid; }),
                    m_Systems.end());
    m_HeldCpuSystems.erase(std::remove_if(m_HeldCpuSystems.begin(), m_HeldCpuSystems.end(),
                                          [&](const CpuSystem* s) { return s->m_Guid == guid; }),
                           m_HeldCpuSystems.end());
    Submit([this, guid] {
        m_CpuSystems.erase(std::remove_if(m_CpuSystems.begin(), m_CpuSystems.end(),
                                          [&](const CpuSystem* s) { return s->m_Guid == guid; }),
                           m_CpuSystems.end());
        std::lock_guard<std::mutex> lock(m_InputLightingMutex);
        m_InputLighting.erase(guid);
    });
}

bool MultithreadCpuUpdateManager::EnqueueAddProbeSet(const Geo::GeoGuid& guid)
{
    if (FindProbeSet(guid) != nullptr || static_cast<int32_t>(m_ProbeSets.size()) >= m_Properties.m_MaxProbeSets)
        return false;
    Record(kCommandAddProbeSet, guid);
    m_ProbeSets.push_back(HeldProbeSet{guid, false});
    return true;
}

void MultithreadCpuUpdateManager::EnqueueRemoveProbeSet(const Geo::GeoGuid& guid, int mode)
{
    Record(kCommandRemoveProbeSet, guid).m_Value = mode;
    m_ProbeSets.erase(std::remove_if(m_ProbeSets.begin(), m_ProbeSets.end(),
                                     [&](const HeldProbeSet& s) { return s.m_Guid == guid; }),
                      m_ProbeSets.end());
    Submit([this, guid] {
        m_SolverProbeSets.erase(std::remove_if(m_SolverProbeSets.begin(), m_SolverProbeSets.end(),
                                               [&](const HeldProbeSet& s) { return s.m_Guid == guid; }),
                                m_SolverProbeSets.end());
    });
}

// [SECTION] Lights, environment and setters

namespace
{
// The description is copied: the caller's copy may go away at once.
template <class T>
void CopyLight(RecordedCommand& recorded, LightType type, T RecordedCommand::*member,
               const UpdateLightCommandGeneric<T>& command)
{
    recorded.m_LightType = type;
    recorded.*member = command.m_Light;
    recorded.m_Record = command.m_Record;
    recorded.m_Record.m_Light = nullptr;
}
}

void MultithreadCpuUpdateManager::EnqueueUpdateLight(const UpdateLightCommandGeneric<SpotLight>& command)
{
    RecordedCommand& recorded = Record(kCommandUpdateLight, command.m_Record.m_Guid);
    CopyLight(recorded, kSpotLight, &RecordedCommand::m_Spot, command);
    const RecordedCommand copy = recorded;
    Submit([this, copy] { m_Lights.push_back(copy); });
}

void MultithreadCpuUpdateManager::EnqueueUpdateLight(const UpdateLightCommandGeneric<PointLight>& command)
{
    RecordedCommand& recorded = Record(kCommandUpdateLight, command.m_Record.m_Guid);
    CopyLight(recorded, kPointLight, &RecordedCommand::m_Point, command);
    const RecordedCommand copy = recorded;
    Submit([this, copy] { m_Lights.push_back(copy); });
}

void MultithreadCpuUpdateManager::EnqueueUpdateLight(const UpdateLightCommandGeneric<DirectionalLight>& command)
{
    RecordedCommand& recorded = Record(kCommandUpdateLight, command.m_Record.m_Guid);
    CopyLight(recorded, kDirectionalLight, &RecordedCommand::m_Directional, command);
    const RecordedCommand copy = recorded;
    Submit([this, copy] { m_Lights.push_back(copy); });
}

void MultithreadCpuUpdateManager::EnqueueRemoveLight(const Geo::GeoGuid& guid)
{
    Record(kCommandRemoveLight, guid);
    Submit([this, guid] {
        m_Lights.erase(std::remove_if(m_Lights.begin(), m_Lights.end(),
                                      [&](const RecordedCommand& l) { return l.m_Guid == guid; }),
                       m_Lights.end());
    });
}

void MultithreadCpuUpdateManager::EnqueueUpdateEmissiveEnvironment(const Geo::GeoGuid& guid)
{
    Record(kCommandUpdateEmissiveEnvironment, guid);
}

void MultithreadCpuUpdateManager::EnqueueUpdateEmissiveEnvironment(const Geo::GeoGuid& guid, int32_t resolution,
                                                                   const float* buffer)
{
    Record(kCommandUpdateEmissiveEnvironment, guid).m_Value = resolution;
    Geo::v128 average;
    if (buffer != nullptr && resolution > 0)
    {
        const size_t texels = size_t(6) * size_t(resolution) * size_t(resolution);
        double sum[3] = {0, 0, 0};
        for (size_t i = 0; i < texels; ++i)
            for (int c = 0; c < 3; ++c)
                sum[c] += buffer[i * 4 + c];
        average.x = float(sum[0] / double(texels));
        average.y = float(sum[1] / double(texels));
        average.z = float(sum[2] / double(texels));
        average.w = 1.0f;
    }
    m_EnvironmentAverage = average;
    Submit([this, average] { m_SolverEnvironment = average; });
}

void MultithreadCpuUpdateManager::EnqueueRemoveEmissiveEnvironment(const Geo::GeoGuid& guid)
{
    Record(kCommandRemoveEmissiveEnvironment, guid);
    m_EnvironmentAverage = Geo::v128();
    Submit([this] { m_SolverEnvironment = Geo::v128(); });
}

void MultithreadCpuUpdateManager::EnqueueSetDoFullSolveNextFrame()
{
    Record(kCommandSetDoFullSolveNextFrame, Geo::GeoGuid());
}

void MultithreadCpuUpdateManager::EnqueueSetAllUpdateCounters(int32_t value)
{
    Record(kCommandSetAllUpdateCounters, Geo::GeoGuid()).m_Value = value;
    for (HeldSystem& system : m_Systems)
        system.m_UpdateCounter = value;
}

void MultithreadCpuUpdateManager::SetEmissiveEnvironment(const Geo::GeoGuid& guid)
{
    if (FindSystem(guid) != nullptr || FindProbeSet(guid) != nullptr)
        Record(kCommandSetEmissiveEnvironment, guid);
}

void MultithreadCpuUpdateManager::SetAlbedoData(const Geo::GeoGuid& guid)
{
    if (FindSystem(guid) != nullptr)
        Record(kCommandSetAlbedoData, guid);
}

void MultithreadCpuUpdateManager::SetAlbedoData(const Geo::GeoGuid& guid, AlbedoBuffer* albedo,
                                                EmissiveBuffer* emissive)
{
    if (FindSystem(guid) == nullptr)
        return;
    Record(kCommandSetAlbedoData, guid);
    Submit([this, guid, albedo, emissive] {
        for (CpuSystem* system : m_CpuSystems)
            if (system->m_Guid == guid)
            {
                system->m_Albedo = albedo;
                system->m_Emissive = emissive;
            }
    });
}

CpuSystem* MultithreadCpuUpdateManager::FindCpuSystem(const Geo::GeoGuid& guid)
{
    for (CpuSystem* system : m_HeldCpuSystems)
        if (system->m_Guid == guid)
            return system;
    return nullptr;
}

HeldSystem* MultithreadCpuUpdateManager::FindSystem(const Geo::GeoGuid& guid)
{
    for (HeldSystem& system : m_Systems)
        if (system.m_Guid == guid)
            return &system;
    return nullptr;
}

HeldProbeSet* MultithreadCpuUpdateManager::FindProbeSet(const Geo::GeoGuid& guid)
{
    for (HeldProbeSet& set : m_ProbeSets)
        if (set.m_Guid == guid)
            return &set;
    return nullptr;
}

// [SECTION] The solver

void MultithreadCpuUpdateManager::Irradiance(const float position[3], const float normal[3], float out[3]) const
{
    out[0] = m_SolverEnvironment.x;
    out[1] = m_SolverEnvironment.y;
    out[2] = m_SolverEnvironment.z;
    for (const RecordedCommand& light : m_Lights)
    {
        float toLight[3] = {0, 0, 0};
        float factor = 1.0f;
        const Geo::v128* colour = nullptr;
        if (light.m_LightType == kDirectionalLight)
        {
            toLight[0] = -light.m_Directional.m_Direction.x;
            toLight[1] = -light.m_Directional.m_Direction.y;
            toLight[2] = -light.m_Directional.m_Direction.z;
            colour = &light.m_Directional.m_Colour;
        }
        else
        {
            const bool spot = light.m_LightType == kSpotLight;
            const Geo::v128& p = spot ? light.m_Spot.m_Position : light.m_Point.m_Position;
            const float radius = spot ? light.m_Spot.m_Radius : light.m_Point.m_Radius;
            const InputLightFalloffTable* table = spot ? light.m_Spot.m_FalloffTable : light.m_Point.m_FalloffTable;
            toLight[0] = p.x - position[0];
            toLight[1] = p.y - position[1];
            toLight[2] = p.z - position[2];
            const float distance =
                std::sqrt(toLight[0] * toLight[0] + toLight[1] * toLight[1] + toLight[2] * toLight[2]);
            if (!(radius > 0.0f) || distance >= radius)
                continue;
            const float s = distance / radius;
            const int index = std::min(InputLightFalloffTable::kTableSize - 1,
                                       int(s * float(InputLightFalloffTable::kTableSize - 1)));
            factor = table ? table->m_Table[index] : 1.0f;
            if (spot && distance > 0.0f)
            {
                const Geo::v128& d = light.m_Spot.m_Direction;
                const float cosAngle = -(toLight[0] * d.x + toLight[1] * d.y + toLight[2] * d.z) / distance;
                if (cosAngle < std::cos(light.m_Spot.m_OuterAngle))
                    continue;
            }
            colour = spot ? &light.m_Spot.m_Colour : &light.m_Point.m_Colour;
        }
        const float length = std::sqrt(toLight[0] * toLight[0] + toLight[1] * toLight[1] + toLight[2] * toLight[2]);
        if (length <= 0.0f)
            continue;
        const float lambert =
            std::max(0.0f, (normal[0] * toLight[0] + normal[1] * toLight[1] + normal[2] * toLight[2]) / length);
        out[0] += colour->x * lambert * factor;
        out[1] += colour->y * lambert * factor;
        out[2] += colour->z * lambert * factor;
    }
}

namespace
{
// RGBM with a range of 5: rgb / (m * 5), m the smallest byte step that holds the brightest channel.
void EncodeRGBM(const float c[3], uint8_t out[4])
{
    float clean[3];
    for (int i = 0; i < 3; ++i)
        clean[i] = std::isfinite(c[i]) && c[i] > 0.0f ? std::min(c[i], 5.0f) : 0.0f;
    float m = std::max(clean[0], std::max(clean[1], clean[2])) / 5.0f;
    m = std::ceil(std::max(m, 1.0f / 255.0f) * 255.0f) / 255.0f;
    for (int i = 0; i < 3; ++i)
        out[i] = uint8_t(std::min(255.0f, clean[i] / (m * 5.0f) * 255.0f + 0.5f));
    out[3] = uint8_t(m * 255.0f + 0.5f);
}
}

void MultithreadCpuUpdateManager::SolveSystem(CpuSystem& system)
{
    const int32_t points = GetNumberOfPointsInInputWorkspace(system.m_InputWorkspace);
    int32_t width = 0, height = 0;
    GetTextureSize(system.m_Core, 1.0f, width, height);
    uint8_t* output = static_cast<uint8_t*>(system.GetOutputPointer(ENLIGHTEN_OUTPUT_IRRADIANCE));
    const int32_t pitch = system.GetOutputPitchInBytes(ENLIGHTEN_OUTPUT_IRRADIANCE);
    std::vector<float> lit(size_t(std::max(points, 0)) * 4);
    // Buffers made for another point count are not read.
    const float* albedoTexels = system.m_Albedo && int32_t(system.m_Albedo->m_NumPoints) == points
                                    ? GetMaterialBufferTexels(system.m_Albedo)
                                    : nullptr;
    const float* emissiveTexels = system.m_Emissive && int32_t(system.m_Emissive->m_NumPoints) == points
                                      ? GetMaterialBufferTexels(system.m_Emissive)
                                      : nullptr;
    for (int32_t i = 0; i < points; ++i)
    {
        InputSamplePoint point;
        if (!GetInputWorkspaceDebugPoint(system.m_InputWorkspace, &point, i))
            continue;
        float irradiance[3];
        Irradiance(point.m_Position, point.m_Normal, irradiance);
        const float* albedo = albedoTexels ? albedoTexels + size_t(i) * 4 : nullptr;
        const float* emission = emissiveTexels ? emissiveTexels + size_t(i) * 4 : nullptr;
        for (int c = 0; c < 3; ++c)
            lit[size_t(i) * 4 + c] = irradiance[c] * (albedo ? albedo[c] : 1.0f) + (emission ? emission[c] : 0.0f);
        lit[size_t(i) * 4 + 3] = 1.0f;
        const int32_t x = point.m_Texel[0], y = point.m_Texel[1];
        // A texel outside the system's output is not written.
        if (output == nullptr || x < 0 || y < 0 || x >= width || y >= height || pitch < width * 4)
            continue;
        EncodeRGBM(&lit[size_t(i) * 4], output + size_t(y) * size_t(pitch) + size_t(x) * 4);
    }
    {
        // Workers solve different systems at once; the map is shared.
        std::lock_guard<std::mutex> lock(m_InputLightingMutex);
        m_InputLighting[system.m_Guid].swap(lit);
    }
    if (output != nullptr)
        system.m_UpdatePending[ENLIGHTEN_OUTPUT_IRRADIANCE] = 1;
}

bool MultithreadCpuUpdateManager::DoNextTask(int32_t)
{
    const size_t index = m_NextTask.fetch_add(1);
    if (index >= m_SolveList.size())
        return false;
    SolveSystem(*m_SolveList[index]);
    return true;
}

void MultithreadCpuUpdateManager::SolveProbeSets()
{
    const float n[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const float origin[3] = {0, 0, 0};
    float l0[3];
    Irradiance(origin, n[1], l0);
    float l0Env[3] = {m_SolverEnvironment.x, m_SolverEnvironment.y, m_SolverEnvironment.z};
    float l1[3][3];
    for (int axis = 0; axis < 3; ++axis)
    {
        Irradiance(origin, n[axis], l1[axis]);
        for (int c = 0; c < 3; ++c)
            l1[axis][c] -= l0Env[c];
    }
    for (HeldProbeSet& set : m_SolverProbeSets)
    {
        if (set.m_Output == nullptr)
            continue;
        for (int32_t p = 0; p < set.m_NumProbes; ++p)
        {
            float* record = set.m_Output + size_t(p) * 27;
            for (int c = 0; c < 3; ++c)
            {
                record[c * 9] = l0Env[c] * 3.5449077f; // constant radiance in the L0 basis
                record[c * 9 + 1] = l1[1][c];            // y
                record[c * 9 + 2] = l1[2][c];            // z
                record[c * 9 + 3] = l1[0][c];            // x
                for (int k = 4; k < 9; ++k)
                    record[c * 9 + k] = 0.0f;
            }
        }
        set.m_Updated = true;
    }
    (void)l0;
}

void MultithreadCpuUpdateManager::Solve()
{
    m_SolveList = m_CpuSystems;
    m_NextTask.store(0);
    IThreadGroup* group = m_Properties.m_ThreadGroup;
    const int threads = group ? std::max(0, group->GetNumThreads()) : 0;
    if (threads > 0)
    {
        std::vector<TaskProcessor> processors(static_cast<size_t>(threads));
        for (int i = 0; i < threads; ++i)
        {
            processors[size_t(i)].m_Worker = this;
            processors[size_t(i)].m_Limiter = m_Properties.m_Limiter;
            processors[size_t(i)].m_ThreadIndex = i;
        }
        group->Run(processors.data(), L"Solve");
    }
    else
    {
        TaskProcessor processor;
        processor.m_Worker = this;
        processor.Run();
    }
    SolveProbeSets();
}

bool MultithreadCpuUpdateManager::CopyInputLighting(const Geo::GeoGuid& guid, std::vector<float>& out)
{
    bool found = false;
    Submit([&] {
        std::lock_guard<std::mutex> lock(m_InputLightingMutex);
        auto it = m_InputLighting.find(guid);
        found = it != m_InputLighting.end();
        if (found)
            out = it->second;
    });
    FlushCommands();
    return found;
}
}
