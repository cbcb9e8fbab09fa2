// The realtime lightmap atlases of the runtime manager: the systems' output rectangles, the
// per-frame upload and release, the lightmap settings' texture triples, and the debug textures.

#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

#include "Runtime/Graphics/EnlightenSceneMapping.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/GI/GIHelpers.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/SpookyV2.h"
#include "Runtime/BaseClasses/BaseObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include <cstdio>

namespace
{
const EnlightenSceneMapping* Mapping()
{
    LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings ? &settings->GetEnlightenSceneMapping() : nullptr;
}

uint8_t* PixelsOf(Texture2D* texture)
{
    if (texture == nullptr)
        return nullptr;
    texture->UnshareTextureData();
    const SharedTextureData* data = texture->GetTextureData();
    return data != nullptr && data->HasData() ? const_cast<uint8_t*>(data->GetData()) : nullptr;
}

// The system's rectangle lies inside its atlas.
bool RectangleFits(const EnlightenSystemInformation& system, const EnlightenSystemAtlasInformation& atlas, int width,
                   int height)
{
    return atlas.atlasSize > 0 && system.atlasOffsetX >= 0 && system.atlasOffsetY >= 0 && width >= 0 &&
           height >= 0 && int64_t(system.atlasOffsetX) + width <= atlas.atlasSize &&
           int64_t(system.atlasOffsetY) + height <= atlas.atlasSize;
}
}

bool DynamicOutputTextures::ReleaseTextures()
{
    if (useCount.load() > 0)
    {
        ErrorString("Attempting to release atlas texture that is in use. Cannot release texture.");
        return false;
    }
    for (PPtr<Texture2D>& slot : textures)
    {
        if (Texture2D* texture = slot)
            DestroySingleObject(texture);
        slot = PPtr<Texture2D>();
    }
    return true;
}

Texture2D* EnlightenRuntimeManager::GetSystemTexture(const Hash128& radiositySystemHash, int slot) const
{
    if (slot < 0 || slot > 2)
        return nullptr;
    for (const LoadedSystemData& loaded : m_LoadedSystems)
    {
        if (loaded.hash != radiositySystemHash)
            continue;
        auto system = m_Systems.find(loaded.guid);
        if (system == m_Systems.end())
            return nullptr;
        const DynamicOutputTextures* atlas = static_cast<const AtlasedSystem*>(system->second)->m_Atlas;
        return atlas ? static_cast<Texture2D*>(atlas->textures[slot]) : nullptr;
    }
    return nullptr;
}

void* EnlightenRuntimeManager::GetSystemTexturePointer(const Geo::GeoGuid& guid, DynamicOutputTextures*& atlasOut,
                                                       int outputType, int width, int height)
{
    atlasOut = nullptr;
    const EnlightenSceneMapping* mapping = Mapping();
    const Hash128 inputHash = GuidToHash128(guid);
    const EnlightenSystemInformation* system = mapping ? mapping->GetEnlightenSystemForInputSystemHash(inputHash) : nullptr;
    const EnlightenSystemAtlasInformation* info = system ? mapping->GetSystemAtlas(system) : nullptr;
    // A rectangle outside its atlas would hand the kit memory outside the texture.
    if (info == nullptr || !RectangleFits(*system, *info, width, height))
        return nullptr;
    m_AtlasesChanged = true;
    DynamicOutputTextures*& record = m_Atlases[info->atlasHash];
    if (record == nullptr)
        record = new DynamicOutputTextures();
    else
        record->useCount.fetch_add(1, std::memory_order_seq_cst);
    atlasOut = record;
    const int slot = GetDynamicTextureType(outputType);
    if (record->textures[slot].IsNull() || static_cast<Texture2D*>(record->textures[slot]) == nullptr)
    {
        record->textures[slot] = BuildSystemTexture(info->atlasSize, info->atlasSize, kGITextureTypeIrradiance,
                                                    "Korvo GI SystemTex RGBM");
        record->dirty[slot] = 1;
    }
    if (slot == 1)
    {
        if (static_cast<Texture2D*>(record->textures[2]) == nullptr)
            record->textures[2] = BuildSystemTexture(info->atlasSize, info->atlasSize, kGITextureTypeDirectionality,
                                                     "Korvo GI SystemTex Directionality");
        const SystemCoreData* data = m_DataManager.GetSystemData(system->radiositySystemHash);
        const Geo::GeoRGBXTexture* directionality = data ? data->rgbxTexture : nullptr;
        uint8_t* pixels = PixelsOf(record->textures[2]);
        if (directionality != nullptr && directionality->GetTexels() != nullptr && pixels != nullptr &&
            RectangleFits(*system, *info, directionality->GetWidth(), directionality->GetHeight()))
        {
            const int rowBytes = GetRowBytesFromWidthAndFormat(info->atlasSize, kTexFormatRGBA32);
            for (int y = 0; y < directionality->GetHeight(); ++y)
                memcpy(pixels + size_t(system->atlasOffsetY + y) * size_t(rowBytes) + size_t(system->atlasOffsetX) * 4,
                       directionality->GetTexels() + size_t(y) * size_t(directionality->GetWidth()),
                       size_t(directionality->GetWidth()) * 4);
        }
        record->dirty[2] = 1;
    }
    Texture2D* texture = record->textures[slot];
    uint8_t* pixels = PixelsOf(texture);
    if (pixels == nullptr)
        return nullptr;
    const TextureFormat format = texture->GetDataFormat() == TextureFormat(-1) ? TextureFormat(5) : texture->GetDataFormat();
    return pixels + size_t(GetRowBytesFromWidthAndFormat(info->atlasSize, format)) * size_t(system->atlasOffsetY) +
           size_t(GetBytesFromTextureFormat(format)) * size_t(system->atlasOffsetX);
}

int32_t EnlightenRuntimeManager::GetSystemTexturePitch(const Geo::GeoGuid& guid, int) const
{
    const EnlightenSceneMapping* mapping = Mapping();
    const EnlightenSystemAtlasInformation* info =
        mapping ? mapping->GetSystemAtlasForInputSystemHash(GuidToHash128(guid)) : nullptr;
    return info ? GetRowBytesFromWidthAndFormat(info->atlasSize, kTexFormatRGBA32) : 0;
}

void EnlightenRuntimeManager::UpdateAtlasTextures()
{
    bool applied = false;
    std::vector<Hash128> unused;
    for (auto& entry : m_Atlases)
    {
        DynamicOutputTextures& atlas = *entry.second;
        for (int slot = 0; slot < 3; ++slot)
        {
            if (!atlas.dirty[slot])
                continue;
            atlas.dirty[slot] = 0;
            applied = true;
            if (Texture2D* texture = atlas.textures[slot])
                texture->Apply(false, false);
        }
        if (atlas.useCount.load() == 0)
            unused.push_back(entry.first);
    }
    if (applied)
        ++m_OutputTextureCounter;
    for (const Hash128& hash : unused)
    {
        auto it = m_Atlases.find(hash);
        it->second->ReleaseTextures();
        delete it->second;
        m_Atlases.erase(it);
    }
}

void EnlightenRuntimeManager::DestroyAllAtlases()
{
    for (auto& entry : m_Atlases)
    {
        // The systems are gone, so nothing holds a use any more.
        entry.second->useCount.store(0);
        entry.second->ReleaseTextures();
        delete entry.second;
    }
    m_Atlases.clear();
    m_AtlasesChanged = true;
}

void EnlightenRuntimeManager::PatchLightmapsOnLightmapSettings()
{
    LightmapSettings* settings = GetLightmapSettingsPtr();
    if (settings == nullptr)
        return;
    const EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    dynamic_array<RealtimeLightmapIDData> ids;
    for (const EnlightenSystemAtlasInformation& atlas : mapping.m_SystemAtlases)
    {
        const EnlightenSystemInformation* first =
            atlas.firstSystemId >= 0 && size_t(atlas.firstSystemId) < mapping.m_Systems.size()
                ? &mapping.m_Systems[size_t(atlas.firstSystemId)]
                : nullptr;
        Texture2D* slots[3] = {nullptr, nullptr, nullptr};
        if (first != nullptr)
            for (int i = 0; i < 3; ++i)
                slots[i] = GetSystemTexture(first->radiositySystemHash, i);
        if (slots[0] == nullptr && first != nullptr)
        {
            char line[192];
            snprintf(line, sizeof(line), "GI output for inputsystem: %s (%s) is missing.",
                     Hash128ToString(first->inputSystemHash).c_str(),
                     Hash128ToString(first->radiositySystemHash).c_str());
            WarningString(line);
        }
        RealtimeLightmapIDData triple;
        triple.lightmap = GetTextureIDOrBlackFallback(slots[0]);
        triple.directionality = GetTextureIDOrBlackFallback(slots[1]);
        triple.normal = GetTextureIDOrBlackFallback(slots[2]);
        ids.push_back(triple);
    }
    settings->SetDynamicGILightmapTextures(ids.empty() ? nullptr : ids.data(), ids.size());
}

// [SECTION] Debug textures

const SystemCoreData* EnlightenRuntimeManager::GetSystemDataForInputHash(const Hash128& inputSystemHash) const
{
    const EnlightenSceneMapping* mapping = Mapping();
    const EnlightenSystemInformation* system =
        mapping ? mapping->GetEnlightenSystemForInputSystemHash(inputSystemHash) : nullptr;
    return system ? m_DataManager.GetSystemData(system->radiositySystemHash) : nullptr;
}

bool EnlightenRuntimeManager::GetRuntimeTextureSize(const Hash128& hash, int type, int& width, int& height) const
{
    if (type == 0)
        type = kGITextureTypeIrradiance;
    const SystemCoreData* data = GetSystemDataForInputHash(hash);
    switch (type)
    {
    case kGITextureTypeAlbedo:
    case kGITextureTypeEmissive:
        if (data == nullptr || data->radiosityCore == nullptr ||
            (type == kGITextureTypeAlbedo ? data->albedoImage : data->emissionImage) == nullptr)
            return false;
        return data->GetAlbedoSize(width, height);
    case kGITextureTypeIrradiance:
    case kGITextureTypeDirectionality:
        return data != nullptr && Enlighten::GetTextureSize(data->radiosityCore, 1.0f, width, height);
    case kGITextureTypeLitInputPoints:
    {
        const int n = GetNumLitDusterPoints(hash);
        if (n <= 0)
            return false;
        width = std::max(1, int(std::sqrt(double(n))));
        height = n / width + 1;
        return true;
    }
    default:
        return false;
    }
}

bool EnlightenRuntimeManager::GetRuntimeTextureData(const Hash128& hash, int type, ColorRGBA32* out, int count) const
{
    if (out == nullptr || count < 0)
        return false;
    const SystemCoreData* data = GetSystemDataForInputHash(hash);
    if (type == kGITextureTypeAlbedo || type == kGITextureTypeEmissive)
    {
        const uint8_t* source = data ? (type == kGITextureTypeAlbedo ? data->albedoImage : data->emissionImage) : nullptr;
        int32_t w = 0, h = 0;
        if (source == nullptr || !Enlighten::GetTextureSize(data->radiosityCore, 1.0f, w, h))
            return false;
        const size_t texels = std::min(size_t(w) * size_t(h), size_t(count));
        memcpy(out, source, texels * 4);
        return true;
    }
    if (type == kGITextureTypeLitInputPoints)
    {
        dynamic_array<EnlightenDebugPoint> points;
        if (!const_cast<EnlightenRuntimeManager*>(this)->GetLitDusterPoints(hash, points))
            return false;
        memset(out, 0, size_t(count) * sizeof(ColorRGBA32));
        for (size_t i = 0; i < points.size() && i < size_t(count); ++i)
        {
            const ColorRGBAf& c = points[i].colour;
            auto byte = [](float x) { return uint8_t(std::isfinite(x) ? std::min(255.0f, std::max(0.0f, x * 255.0f + 0.5f)) : 0.0f); };
            out[i] = ColorRGBA32(byte(c.r), byte(c.g), byte(c.b), 255);
        }
        return true;
    }
    return false;
}

Hash128 EnlightenRuntimeManager::GetRuntimeTextureHash(const Hash128& hash, int type) const
{
    uint64_t h1 = hash.hashData.u64[0], h2 = hash.hashData.u64[1];
    const int32_t type32 = type;
    SpookyHash::Hash128(&type32, sizeof(type32), &h1, &h2);
    if (type == kGITextureTypeAlbedo || type == kGITextureTypeEmissive)
        SpookyHash::Hash128(&m_AlbedoCounter, sizeof(m_AlbedoCounter), &h1, &h2);
    else if (type == kGITextureTypeIrradiance || type == kGITextureTypeDirectionality ||
             type == kGITextureTypeLitInputPoints)
        SpookyHash::Hash128(&m_OutputTextureCounter, sizeof(m_OutputTextureCounter), &h1, &h2);
    return Hash128(h1, h2);
}

Texture2D* EnlightenRuntimeManager::CreateRuntimeTexture(const Hash128& hash, int type)
{
    int width = 0, height = 0;
    if (!GetRuntimeTextureSize(hash, type, width, height) || width <= 0 || height <= 0)
        return nullptr;
    std::vector<ColorRGBA32> pixels(size_t(width) * size_t(height), ColorRGBA32(0, 0, 0, 0));
    if (type == kGITextureTypeIrradiance || type == kGITextureTypeDirectionality)
    {
        const EnlightenSceneMapping* mapping = Mapping();
        const EnlightenSystemInformation* system = mapping ? mapping->GetEnlightenSystemForInputSystemHash(hash) : nullptr;
        const EnlightenSystemAtlasInformation* info = system ? mapping->GetSystemAtlas(system) : nullptr;
        Texture2D* atlas = system ? GetSystemTexture(system->radiositySystemHash,
                                                     type == kGITextureTypeIrradiance ? 0 : 1)
                                  : nullptr;
        const SharedTextureData* data = atlas ? atlas->GetTextureData() : nullptr;
        if (info == nullptr || data == nullptr || !data->HasData() || !RectangleFits(*system, *info, width, height) ||
            data->GetWidth() < info->atlasSize || data->GetHeight() < info->atlasSize)
            return nullptr;
        const int rowBytes = GetRowBytesFromWidthAndFormat(data->GetWidth(), kTexFormatRGBA32);
        for (int y = 0; y < height; ++y)
            memcpy(&pixels[size_t(y) * size_t(width)],
                   data->GetData() + size_t(system->atlasOffsetY + y) * size_t(rowBytes) + size_t(system->atlasOffsetX) * 4,
                   size_t(width) * 4);
    }
    else if (!GetRuntimeTextureData(hash, type, pixels.data(), int(pixels.size())))
        return nullptr;
    char name[96];
    snprintf(name, sizeof(name), "Korvo GI textype:%d (%dx%d)", type, width, height);
    Texture2D* texture = BuildSystemTexture(width, height, type, name);
    texture->SetPixels32(0, pixels.data(), int(pixels.size()));
    texture->UpdateImageDataDontTouchMipmap();
    return texture;
}

int EnlightenRuntimeManager::GetNumLitDusterPoints(const Hash128& hash) const
{
    const SystemCoreData* data = GetSystemDataForInputHash(hash);
    if (data == nullptr || data->inputWorkspace == nullptr)
        return -1;
    return Enlighten::GetNumberOfPointsInInputWorkspace(data->inputWorkspace);
}

bool EnlightenRuntimeManager::GetLitDusterPoints(const Hash128& hash, dynamic_array<EnlightenDebugPoint>& out)
{
    const SystemCoreData* data = GetSystemDataForInputHash(hash);
    if (m_UpdateManager == nullptr || data == nullptr || data->inputWorkspace == nullptr)
        return false;
    std::vector<float> lighting;
    m_UpdateManager->CopyInputLighting(Hash128ToGuid(hash), lighting);
    FlushCommands();
    const int32_t n = Enlighten::GetNumberOfPointsInInputWorkspace(data->inputWorkspace);
    for (int32_t i = 0; i < n; ++i)
    {
        Enlighten::InputSamplePoint point;
        if (!Enlighten::GetInputWorkspaceDebugPoint(data->inputWorkspace, &point, i))
            continue;
        EnlightenDebugPoint debug;
        debug.id = (uint32_t(i) & 0x00FFFFFFu) | 0x01000000u;
        if (size_t(i) * 4 + 3 < lighting.size())
            debug.colour = ColorRGBAf(lighting[size_t(i) * 4], lighting[size_t(i) * 4 + 1], lighting[size_t(i) * 4 + 2], 1.0f);
        memcpy(debug.positionAndNormal, point.m_Position, sizeof(float) * 3);
        memcpy(debug.positionAndNormal + 3, point.m_Normal, sizeof(float) * 3);
        out.push_back(debug);
    }
    return true;
}
