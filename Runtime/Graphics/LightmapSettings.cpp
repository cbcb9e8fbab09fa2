#include "Runtime/Graphics/LightmapSettings.h"

#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/RendererLookups.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/ExtractInstances.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/Serialize/SerializedFile/AwakeFromLoadQueue.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>

KORVO_IMPLEMENT_CLASS_INIT(LightmapSettings, false, &LightmapSettings::InitializeClass, nullptr,
                           &LightmapSettings::CleanupClass)
KORVO_IMPLEMENT_SERIALIZE(LightmapSettings)

namespace
{
const int kMarkerIndex = 0xFFFE;
const int kRendererQueue = 7;
const int kManagerQueue = 0;

// The render code's view of the current settings.
class CurrentLightmapTables : public LightmapTables
{
public:
    int GetLightmapsMode() const override
    {
        const LightmapSettings* s = GetLightmapSettingsPtr();
        return s != nullptr ? s->GetLightmapsMode() : 0;
    }
    void GetBakedLightmap(int index, TextureID& color, TextureID& direction) const override
    {
        const LightmapSettings* s = GetLightmapSettingsPtr();
        color = direction = 0;
        if (s == nullptr)
            return;
        const LightmapTextureIDPair& pair = s->GetLightmapTexturePair(index);
        color = pair.lightmap;
        direction = pair.indirectLightmap;
    }
    void GetRealtimeLightmap(int index, TextureID& color, TextureID& directionality, TextureID& normal) const override
    {
        const LightmapSettings* s = GetLightmapSettingsPtr();
        color = directionality = normal = 0;
        if (s == nullptr)
            return;
        const RealtimeLightmapIDData& ids = s->GetRealtimeLightmapTextures(index);
        color = ids.lightmap;
        directionality = ids.directionality;
        normal = ids.normal;
    }
    Vector4f GetLightmapDecodeValues() const override
    {
        const LightmapSettings* s = GetLightmapSettingsPtr();
        return s != nullptr ? s->GetLightmapDecodeValues() : LightmapTables::GetLightmapDecodeValues();
    }
    Vector4f GetRealtimeLightmapDecodeValues() const override
    {
        const LightmapSettings* s = GetLightmapSettingsPtr();
        return s != nullptr ? s->GetRealtimeLightmapDecodeValues() : LightmapTables::GetRealtimeLightmapDecodeValues();
    }
};
const CurrentLightmapTables s_CurrentTables;

LightProbes* CurrentLightProbes()
{
    const LightmapSettings* s = GetLightmapSettingsPtr();
    return s != nullptr ? s->GetLightProbes() : nullptr;
}
float CurrentRealtimeProbeWeight() { return GetGISettings().m_IndirectOutputScale; }

const LightmapTextureIDPair s_FallbackPair;
const RealtimeLightmapIDData s_FallbackTriple;

LightmapSettings* LightmapSettingsOf(KorvoScene* scene)
{
    if (scene == nullptr)
        return nullptr;
    Object* manager = scene->GetLevelGameManager(kLightmapSettings);
    return manager != nullptr && manager->Is<LightmapSettings>() ? static_cast<LightmapSettings*>(manager) : nullptr;
}

void ShiftOne(uint16_t& index, int first, int amount, int& refused)
{
    if (amount == 0 || first < 0 || index >= kMarkerIndex || index < first)
        return;
    const int shifted = int(index) + amount;
    if (shifted < 0 || shifted >= kMarkerIndex)
    {
        ++refused;
        return;
    }
    index = uint16_t(shifted);
}

void RegisterSceneCallbacks(void*)
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.afterSceneAwake.Register(&PostLoadSceneStatic_LightmapSettings);
    callbacks.didUnloadScene.Register(&DidUnloadScene);
    callbacks.activeSceneChanged.Register(&LightmapSettings::DidChangeActiveScene);
}
void UnregisterSceneCallbacks(void*)
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.afterSceneAwake.Unregister(&PostLoadSceneStatic_LightmapSettings);
    callbacks.didUnloadScene.Unregister(&DidUnloadScene);
    callbacks.activeSceneChanged.Unregister(&LightmapSettings::DidChangeActiveScene);
}
RegisterRuntimeInitializeAndCleanup s_SceneCallbacksRegistrar(&RegisterSceneCallbacks, &UnregisterSceneCallbacks, 0);
} // namespace

// [SECTION] Object

LightmapSettings::LightmapSettings(MemLabelIdentifier label, ObjectCreationMode mode)
    : LevelGameManager(label, mode), m_LightmapsMode(1), m_RuntimeCPUUsage(25)
{
}

LightmapSettings::~LightmapSettings() = default;

void LightmapSettings::Reset()
{
    Super::Reset();
    m_LightmapsMode = 1;
    m_RuntimeCPUUsage = 25;
    m_GISettings.Reset();
}

void LightmapSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (m_Lightmaps.size() > size_t(kMaxLightmaps))
    {
        ErrorStringObjectID(Format("The lightmap settings hold %zu lightmaps; only the first %d are kept.",
                                   m_Lightmaps.size(), kMaxLightmaps),
                            GetInstanceID());
        m_Lightmaps.resize_uninitialized(size_t(kMaxLightmaps));
    }
    Rebuild();
}

void LightmapSettings::InitializeClass()
{
    SetLightmapTables(&s_CurrentTables);
    SetActiveLightProbesLookup(&CurrentLightProbes, &CurrentRealtimeProbeWeight);
}

void LightmapSettings::CleanupClass()
{
    SetLightmapTables(nullptr);
    SetActiveLightProbesLookup(nullptr, nullptr);
}

// [SECTION] Texture-ID tables

TextureID GetTextureIDOrBlackFallback(Texture2D* texture)
{
    return texture != nullptr ? texture->GetTextureID() : builtintex::GetBlackTextureID();
}

void LightmapSettings::Rebuild()
{
    m_LightmapTextureIDs.clear();
    m_LightmapTextureIDs.resize_initialized(m_Lightmaps.size(), LightmapTextureIDPair());
    for (size_t i = 0; i < m_Lightmaps.size(); ++i)
    {
        m_LightmapTextureIDs[i].lightmap = GetTextureIDOrBlackFallback(m_Lightmaps[i].m_Lightmap);
        m_LightmapTextureIDs[i].indirectLightmap = GetTextureIDOrBlackFallback(m_Lightmaps[i].m_IndirectLightmap);
    }
}

void LightmapSettings::SetDynamicGILightmapTextures(const RealtimeLightmapIDData* ids, size_t count)
{
    m_RealtimeTextureIDs.clear();
    if (count == 0 || ids == nullptr)
        return;
    m_RealtimeTextureIDs.assign(ids, ids + count);
}

const LightmapTextureIDPair& LightmapSettings::GetLightmapTexturePair(int index) const
{
    return index >= 0 && size_t(index) < m_LightmapTextureIDs.size() ? m_LightmapTextureIDs[size_t(index)]
                                                                     : s_FallbackPair;
}

const RealtimeLightmapIDData& LightmapSettings::GetRealtimeLightmapTextures(int index) const
{
    return index >= 0 && size_t(index) < m_RealtimeTextureIDs.size() ? m_RealtimeTextureIDs[size_t(index)]
                                                                     : s_FallbackTriple;
}

Vector4f LightmapSettings::GetLightmapDecodeValues() const
{
    if (!m_Lightmaps.empty())
        if (const Texture2D* texture = m_Lightmaps[0].m_Lightmap)
        {
            const TextureColorSpace space =
                GetActiveColorSpace() == kLinearColorSpace ? texture->GetStoredColorSpace() : TextureColorSpace(0);
            return GetTextureDecodeValues(texture->GetUsageMode(), space);
        }
    return GetTextureDecodeValues(TextureUsageMode(0), TextureColorSpace(0));
}

Vector4f LightmapSettings::GetRealtimeLightmapDecodeValues() const
{
    return Vector4f(5.0f, GetActiveColorSpace() == kLinearColorSpace ? 1.0f : 0.45454547f, 0.0f, 0.0f);
}

// [SECTION] Light probes

LightProbes* LightmapSettings::GetLightProbes() const { return m_LightProbes; }

void LightmapSettings::SetLightProbes(LightProbes* probes) { m_LightProbes = PPtr<LightProbes>(probes); }

bool LightmapSettings::AreLightProbesBaked() const
{
    const LightProbes* probes = GetLightProbes();
    return probes != nullptr && probes->GetData().GetNumProbes() > 0;
}

bool LightmapSettings::HasLightProbeTetrahedra() const
{
    const LightProbes* probes = GetLightProbes();
    return probes != nullptr && probes->GetData().GetNumCells() > 0;
}

void LightmapSettings::GetInterpolatedLightProbe(const Vector3f& position, int& cell, SphericalHarmonicsL2& out) const
{
    const LightProbes* probes = GetLightProbes();
    if (probes == nullptr)
    {
        cell = -1;
        out.SetZero();
        return;
    }
    Vector4f weights;
    float t = 0.0f;
    probes->GetInterpolatedLightProbe(position, m_GISettings.m_IndirectOutputScale, cell, weights, t, out);
}

void LightmapSettings::GetNonInterpolatedLightProbe(int index, SphericalHarmonicsL2& out) const
{
    const LightProbes* probes = GetLightProbes();
    if (probes == nullptr)
    {
        out.SetZero();
        return;
    }
    probes->GetCombinedProbe(unsigned(index), m_GISettings.m_IndirectOutputScale, out);
}

// [SECTION] Lightmaps and scenes

void LightmapSettings::SetLightmaps(const dynamic_array<LightmapData>& lightmaps)
{
    m_Lightmaps = lightmaps;
    if (m_Lightmaps.size() > size_t(kMaxLightmaps))
        m_Lightmaps.resize_uninitialized(size_t(kMaxLightmaps));
    m_LightmapSceneRanges.clear();
    Rebuild();
}

bool LightmapSettings::AppendLightmaps(int sceneHandle, const dynamic_array<LightmapData>& lightmaps)
{
    if (lightmaps.empty())
        return true;
    if (!CanAppendLightmaps(lightmaps.size()))
    {
        ErrorString(Format("Can't append %i lightmaps, since that would exceed the %i lightmaps limit. ",
                           int(lightmaps.size()), kMaxLightmaps));
        return false;
    }
    const int start = int(m_Lightmaps.size());
    m_Lightmaps.insert(m_Lightmaps.end(), lightmaps.begin(), lightmaps.end());
    AppendSceneRange(sceneHandle, start, int(lightmaps.size()), m_LightmapSceneRanges);
    Rebuild();
    return true;
}

LightmapIndexShift LightmapSettings::RemoveLightmaps(int sceneHandle)
{
    const int index = FindSceneIndex(m_LightmapSceneRanges, sceneHandle);
    if (index < 0)
        return LightmapIndexShift();
    const SceneRange range = m_LightmapSceneRanges[size_t(index)];
    const bool wasLast = size_t(index) + 1 == m_LightmapSceneRanges.size();
    const size_t start = std::min(size_t(std::max(range.startIndex, 0)), m_Lightmaps.size());
    const size_t end = std::min(start + size_t(std::max(range.count, 0)), m_Lightmaps.size());
    m_Lightmaps.erase(m_Lightmaps.begin() + start, m_Lightmaps.begin() + end);
    m_LightmapSceneRanges.erase(m_LightmapSceneRanges.begin() + index);
    for (size_t i = size_t(index); i < m_LightmapSceneRanges.size(); ++i)
        m_LightmapSceneRanges[i].startIndex -= range.count;
    Rebuild();
    if (wasLast)
        return LightmapIndexShift();
    LightmapIndexShift shift;
    shift.first = range.startIndex + range.count;
    shift.amount = -range.count;
    return shift;
}

void LightmapSettings::SetSceneHandle(int sceneHandle)
{
    m_EnlightenSceneMapping.SetSceneHandle(sceneHandle);
    InitializeMainSceneRange(sceneHandle, int(m_Lightmaps.size()), m_LightmapSceneRanges);
}

int ShiftLightmapIndices(Renderer& renderer, int bakedFirst, int bakedAmount, int realtimeFirst, int realtimeAmount)
{
    int refused = 0;
    uint16_t baked = renderer.GetLightmapIndexRaw(kStaticLightmap);
    uint16_t realtime = renderer.GetLightmapIndexRaw(kDynamicLightmap);
    ShiftOne(baked, bakedFirst, bakedAmount, refused);
    ShiftOne(realtime, realtimeFirst, realtimeAmount, refused);
    renderer.SetLightmapIndex(baked);
    renderer.SetLightmapIndexDynamic(realtime);
    return refused;
}

int ShiftLoadedRendererLightmapIndices(const AwakeFromLoadQueue& queue, int bakedOffset, int realtimeOffset)
{
    int refused = 0;
    for (const AwakeFromLoadQueue::Item& item : queue.GetQueue(kRendererQueue))
    {
        Object* object = Object::IDToPointer(item.instanceID);
        if (object == nullptr || !object->Is<Renderer>())
            continue;
        Renderer& renderer = *static_cast<Renderer*>(static_cast<Korvo::Component*>(object));
        refused += ShiftLightmapIndices(renderer, 0, bakedOffset, 0, realtimeOffset);
    }
    return refused;
}

void MergeLightmapData(int sceneHandle, AwakeFromLoadQueue& queue)
{
    LightmapSettings* loaded = nullptr;
    for (const AwakeFromLoadQueue::Item& item : queue.GetQueue(kManagerQueue))
    {
        Object* object = Object::IDToPointer(item.instanceID);
        if (object != nullptr && object->Is<LightmapSettings>())
        {
            loaded = static_cast<LightmapSettings*>(object);
            break;
        }
    }
    LightmapSettings* current = GetLightmapSettingsPtr();
    if (loaded == nullptr || current == nullptr || loaded == current)
        return;

    const EnlightenSceneMapping& loadedMapping = loaded->GetEnlightenSceneMapping();
    if (!loaded->GetLightmaps().empty() || !loadedMapping.m_Systems.empty() || !loadedMapping.m_Probesets.empty())
    {
        if (loaded->m_LightmapsMode != current->m_LightmapsMode)
            WarningString(Format("The loaded level has a different lightmaps mode than the current one. Current: %d. "
                                 "Loaded: %d. Will use: %d.",
                                 current->m_LightmapsMode, loaded->m_LightmapsMode, current->m_LightmapsMode));

        // The limit is checked before anything moves: a refused append leaves the baked indices alone.
        const bool bakedFits = current->CanAppendLightmaps(loaded->GetLightmaps().size());
        const int bakedOffset = bakedFits ? int(current->GetLightmaps().size()) : 0;
        const int realtimeOffset = int(current->GetEnlightenSceneMapping().m_SystemAtlases.size());
        if (bakedOffset != 0 || realtimeOffset != 0)
        {
            const int refused = ShiftLoadedRendererLightmapIndices(queue, bakedOffset, realtimeOffset);
            if (refused != 0)
                WarningString(Format("%d lightmap indices of the loaded renderers would reach the marker values "
                                     "and were left unshifted.",
                                     refused));
            // A terrain module would shift its terrains by (queue, bakedOffset, realtimeOffset); none exists.
        }
        current->AppendLightmaps(sceneHandle, loaded->GetLightmaps());
        if (!loadedMapping.m_Systems.empty() || !loadedMapping.m_Probesets.empty())
            current->GetEnlightenSceneMapping().Append(sceneHandle, loadedMapping);
    }

    if (loaded->AreLightProbesBaked())
        current->SetLightProbes(loaded->GetLightProbes());
}

void PostLoadSceneStatic_LightmapSettings(int sceneHandle, AwakeFromLoadQueue& queue, int mode)
{
    if (mode == 1 || mode == 5)
        MergeLightmapData(sceneHandle, queue);
    else if (LightmapSettings* settings = GetLightmapSettingsPtr())
        settings->SetSceneHandle(sceneHandle);
    if (IEnlighten* gi = GetIEnlighten())
        gi->SyncRuntimeData(sceneHandle);
}

void DidUnloadScene(int sceneHandle)
{
    LightmapSettings* settings = GetLightmapSettingsPtr();
    if (settings == nullptr)
        return;
    EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    LightmapIndexShift realtime;
    const int sceneIndex = mapping.FindSceneIndex(sceneHandle);
    if (sceneIndex >= 0)
        realtime = mapping.Erase(sceneIndex);
    const bool probesets = mapping.EraseProbesets(sceneHandle);
    if (sceneIndex >= 0 || probesets)
        if (IEnlighten* gi = GetIEnlighten())
            gi->SyncRuntimeData(std::string());
    const LightmapIndexShift baked = settings->RemoveLightmaps(sceneHandle);
    if (baked.amount == 0 && realtime.amount == 0)
        return;
    dynamic_array<Renderer*> renderers(kMemTempAlloc);
    ExtractAllRenderersInScene(renderers);
    for (Renderer* renderer : renderers)
        ShiftLightmapIndices(*renderer, baked.first, baked.amount, realtime.first, realtime.amount);
    // A terrain module would shift its terrains by the same four values; none exists.
}

void LightmapSettings::DidChangeActiveScene(KorvoScene* previous, KorvoScene* next)
{
    LightmapSettings* from = LightmapSettingsOf(previous);
    LightmapSettings* to = LightmapSettingsOf(next);
    if (from == nullptr || to == nullptr)
        return;
    to->m_LightProbes = from->m_LightProbes;
    if (from != to)
    {
        to->m_Lightmaps = from->m_Lightmaps;
        to->m_LightmapSceneRanges = from->m_LightmapSceneRanges;
        to->m_EnlightenSceneMapping = from->m_EnlightenSceneMapping;
    }
    to->Rebuild();
    if (from != to)
        to->m_RealtimeTextureIDs = from->m_RealtimeTextureIDs;
}

// [SECTION] Access

LightmapSettings* GetLightmapSettingsPtr()
{
    Object* manager = GetManagerPtrFromContext(kLightmapSettings);
    return manager != nullptr && manager->Is<LightmapSettings>() ? static_cast<LightmapSettings*>(manager) : nullptr;
}

LightmapSettings& GetLightmapSettings() { return *GetLightmapSettingsPtr(); }

const GISettings& GetGISettings()
{
    static const GISettings s_Defaults;
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr ? settings->GetGISettings() : s_Defaults;
}
