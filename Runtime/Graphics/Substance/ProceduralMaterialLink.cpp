// Linking procedural materials' graphs (worker thread, inside the integration step) and one
// material's generation: the changed inputs and wanted outputs pushed into the kit handle, then a
// synchronous render whose results the kit's output callback enters into the system's results.

#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <map>

namespace
{
void MarkBroken(std::vector<ProceduralMaterialData*>& list)
{
    for (ProceduralMaterialData* data : list)
        data->flags |= kProceduralFlagBroken;
}

void ThreadError(const ProceduralMaterialData& data, const char* text, unsigned code)
{
    if (SubstanceSystem* system = GetSubstanceSystemPtr())
        system->SubstanceThreadErrorMessage(text, data.materialInstanceID, code);
}

int32_t Truncated(float value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0f)
        return 2147483647;
    if (value <= -2147483648.0f)
        return -2147483647 - 1;
    return int32_t(value);
}

void ToInts(const SubstanceInput& input, int32_t out[4])
{
    for (int i = 0; i < 4; ++i)
        out[i] = Truncated(input.value.scalar[i]);
}

// The kit's pixel format for an output's run-time texture format.
int KitPixelFormat(int runtimeFormat)
{
    switch (runtimeFormat)
    {
    case 10:
        return kSubstancePixelDXT1;
    case 12:
        return kSubstancePixelDXT5;
    case 32:
    case 33:
        return kSubstancePixelPVRTC4;
    case 34:
        return kSubstancePixelETC1;
    default:
        return kSubstancePixelRGBA;
    }
}

struct LinkerScope
{
    SubstanceLinkerContext* context = nullptr;
    SubstanceLinkerHandle* handle = nullptr;
    ~LinkerScope() { Release(); }
    void Release()
    {
        if (handle != nullptr)
            substanceLinkerHandleRelease(handle);
        if (context != nullptr)
            substanceLinkerContextRelease(context);
        handle = nullptr;
        context = nullptr;
    }
};

void ProceduralHandleUIDConflict(SubstanceLinkerHandle*, unsigned collisionType, uint32_t oldUID, uint32_t newUID);

bool InitLinker(LinkerScope& linker)
{
    return substanceLinkerContextInit(&linker.context, kSubstanceLinkerAPIVersion, kSubstanceLinkerPlatform) == 0 &&
           substanceLinkerContextSetCallback(linker.context, kSubstanceLinkerCallbackUIDCollision,
                                             reinterpret_cast<void*>(&ProceduralHandleUIDConflict)) == 0 &&
           substanceLinkerHandleInit(&linker.handle, linker.context) == 0;
}

// The package's own input UIDs by input index, from a link of the package alone.
bool ResolveInputIdentifiers(ProceduralMaterialData& data)
{
    SubstanceSystem* system = GetSubstanceSystemPtr();
    if (data.archiveData == nullptr || system == nullptr)
        return false;
    LinkerScope linker;
    if (substanceLinkerContextInit(&linker.context, kSubstanceLinkerAPIVersion, kSubstanceLinkerPlatform) != 0 ||
        substanceLinkerHandleInit(&linker.handle, linker.context) != 0 ||
        substanceLinkerHandlePushAssemblyMemory(linker.handle, data.archiveData->GetPackageBytes(),
                                                data.archiveData->GetPackageSize()) != 0)
        return false;
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    if (substanceLinkerHandleLink(linker.handle, &bytes, &size) != 0)
        return false;
    SubstanceHandle_* handle = nullptr;
    if (substanceHandleInit(&handle, system->GetKitContext(), bytes, size, nullptr) != 0)
        return false;
    for (SubstanceInput& input : data.inputs)
    {
        SubstanceInputDesc desc = {};
        if (substanceHandleGetInputDesc(handle, input.internalIndex, &desc) == 0)
            input.internalIdentifier = desc.inputId;
    }
    substanceHandleRelease(handle);
    return true;
}

void ProceduralHandleUIDConflict(SubstanceLinkerHandle*, unsigned collisionType, uint32_t oldUID, uint32_t newUID)
{
    ProceduralMaterialData* data = ProceduralMaterial::m_PackedSubstance;
    if (data == nullptr)
        return;
    if (collisionType == kSubstanceUIDCollisionOutput)
    {
        for (ProceduralTextureData& output : data->textureOutputs)
        {
            if (output.GetPackageUID() == oldUID)
                output.SetSubstanceShuffledUID(newUID);
            if (output.GetAlphaSourcePackageUID() == oldUID)
                output.SetAlphaSourceLinkedUID(newUID);
        }
    }
    else if (collisionType == kSubstanceUIDCollisionInput)
    {
        for (SubstanceInput& input : data->inputs)
            if (input.internalIdentifier == oldUID)
            {
                input.linkedUID = newUID;
                break;
            }
    }
}
} // namespace

int ProceduralShuffleOutputs(SubstanceLinkerHandle* linker, std::vector<ProceduralTextureData>& outputs,
                             std::vector<SubstanceInput>& inputs)
{
    for (ProceduralTextureData& output : outputs)
    {
        const uint32_t source = output.GetLinkedUID();
        output.sourceUID = source;
        SubstanceChannelMapEntry r = {source, 0, 0.0f, 1.0f}, g = {source, 1, 0.0f, 1.0f}, b = {source, 2, 0.0f, 1.0f},
                                 a = {source, 3, 0.0f, 1.0f};
        bool ranges = false;
        if (output.usageMode == 3)
        {
            r = g = b = {source, 1, 1.0f, 0.0f};
            a = {source, 0, 0.0f, 1.0f};
            ranges = true;
        }
        else if (output.usageMode == 4)
        {
            g = {source, 1, 1.0f, 0.0f};
            ranges = true;
        }
        else
        {
            const bool fromAlphaSource = output.alphaSource != 0 && output.GetAlphaSourceLinkedUID() != 0;
            a = {fromAlphaSource ? output.GetAlphaSourceLinkedUID() : source, output.alphaSourceIsGrayscale ? 0u : 3u,
                 0.0f, 1.0f};
            if (output.alphaSourceIsInverted)
            {
                ranges = true;
                a.rangeStart = 1.0f;
                a.rangeEnd = 0.0f;
            }
        }
        SubstanceChannelMap map = {};
        if (output.runtimeFormat == kTexFormatARGB32)
        {
            map.entries[0] = a;
            map.entries[1] = r;
            map.entries[2] = g;
            map.entries[3] = b;
        }
        else
        {
            map.entries[0] = r;
            map.entries[1] = g;
            map.entries[2] = b;
            map.entries[3] = a;
        }
        map.rangeEnabled = ranges;
        uint32_t uid = 0;
        if (int code = substanceLinkerHandleCreateOutput(linker, &uid, KitPixelFormat(output.runtimeFormat),
                                                         output.mipmaps, 2, &map))
            return code;
        output.SetSubstanceShuffledUID(uid);
        if (output.alphaSource != 0)
            for (SubstanceInput& input : inputs)
                if (input.alteredTexturesUID.count(output.GetAlphaSourcePackageUID()) != 0)
                    input.alteredTexturesUID.insert(output.GetPackageUID());
    }
    return 0;
}

bool ProceduralMaterial::AddSubstanceGraphData(SubstanceData* substanceData, const uint8_t* bytes, size_t size,
                                               std::vector<ProceduralMaterialData*>& list)
{
    uint8_t* copy = CopySubstanceLinkedBytes(bytes, size);
    if (copy == nullptr)
    {
        ErrorString("Could not allocate memory for Substance linked data");
        MarkBroken(list);
        substanceData->Release();
        return false;
    }
    substanceData->linkedGraph = copy;
    return true;
}

void ProceduralMaterial::PackSubstances(std::vector<ProceduralMaterialData*>& list)
{
    if (list.empty())
        return;
    SubstanceSystem* system = GetSubstanceSystemPtr();
    LinkerScope linker;
    if (system == nullptr || !InitLinker(linker))
    {
        ErrorString("Failed to initialize substance linker");
        MarkBroken(list);
        return;
    }
    std::vector<ProceduralMaterialData*> packed;
    for (ProceduralMaterialData* data : list)
    {
        if (data->IsBroken() || data->loadingBehavior == kProceduralBakeAndDiscard)
            continue;
        m_PackedSubstance = data;
        for (ProceduralTextureData& output : data->textureOutputs)
            output.SetSubstanceShuffledUID(output.GetPackageUID());
        const int id = data->materialInstanceID;
        if (!data->inputs.empty() && data->inputs.front().internalIdentifier == 0 && !ResolveInputIdentifiers(*data))
        {
            ErrorStringObjectID("Failed to initialize substance linker", id);
            data->flags |= kProceduralFlagBroken;
            continue;
        }
        for (SubstanceInput& input : data->inputs)
            input.linkedUID = input.internalIdentifier;
        for (ProceduralTextureData& output : data->textureOutputs)
            output.SetAlphaSourceLinkedUID(output.GetAlphaSourcePackageUID());

        SubstanceArchiveData* archive = data->archiveData;
        if (archive != nullptr && (!archive->pushed || archive->pushedPrototypes.count(data->prototypeName) != 0))
        {
            if (substanceLinkerHandlePushAssemblyMemory(linker.handle, archive->GetPackageBytes(),
                                                        archive->GetPackageSize()) != 0)
                archive = nullptr;
        }
        if (archive == nullptr)
        {
            ErrorStringObjectID("Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)", id);
            data->flags |= kProceduralFlagBroken;
            continue;
        }
        archive->pushed = true;
        archive->pushedPrototypes.insert(data->prototypeName);

        if (int code = ProceduralShuffleOutputs(linker.handle, data->textureOutputs, data->inputs))
        {
            ErrorStringObjectID(Format("Failed to pack substance (ShuffleOutputs, %d)", code), id);
            data->flags |= kProceduralFlagBroken;
            continue;
        }
        if (data->flags & kProceduralFlagConstSizeAndSeed)
            for (SubstanceInput& input : data->inputs)
            {
                if (!input.IsFixedSizeOrSeed())
                    continue;
                int32_t value[4];
                ToInts(input, value);
                if (substanceLinkerConstifyInput(linker.handle, input.linkedUID, value) != 0)
                    break;
            }
        packed.push_back(data);
    }
    m_PackedSubstance = nullptr;

    auto resetArchives = [&list] {
        for (ProceduralMaterialData* data : list)
            if (data->archiveData != nullptr)
            {
                data->archiveData->pushed = false;
                data->archiveData->pushedPrototypes.clear();
            }
    };

    if (!packed.empty())
    {
        if (substanceLinkerHandleSelectOutputs(linker.handle, kSubstanceSelectOutputsClear, 0) != 0)
        {
            ErrorString("Failed to pack substances (substanceLinkerHandleSelectOutputs)");
            MarkBroken(packed);
            resetArchives();
            return;
        }
        for (size_t i = packed.size(); i-- > 0;)
        {
            ProceduralMaterialData* data = packed[i];
            for (const ProceduralTextureData& output : data->textureOutputs)
            {
                if (int code = substanceLinkerHandleSelectOutputs(linker.handle, kSubstanceSelectOutputsSelect,
                                                                  output.sourceUID))
                {
                    ErrorString(Format("Failed to pack substance (Substance_Linker_Select_Select, %d)", code));
                    data->flags |= kProceduralFlagBroken;
                    packed.erase(packed.begin() + i);
                    break;
                }
            }
        }
    }
    if (packed.empty())
    {
        resetArchives();
        return;
    }

    SubstanceData* substanceData = SubstanceData::Create();
    if (substanceData == nullptr)
    {
        ErrorString("Could not allocate memory for Substance data (PackSubstances)");
        MarkBroken(packed);
        resetArchives();
        return;
    }
    substanceData->AddRef();
    const int firstID = packed.front()->materialInstanceID;
    ProceduralMaterialData& single = *packed.front();
    const bool singleClone = packed.size() == 1 && (single.flags & kProceduralFlagClone) != 0 &&
                             single.archiveData != nullptr;
    bool packageBytes = false;
    size_t linkedSize = 0;
    if (singleClone && single.archiveData->IsCloneDataAvailable(single.prototypeName))
    {
        substanceData->linkedGraph = const_cast<uint8_t*>(single.archiveData->GetLinkedBinaryData(single.prototypeName));
        packageBytes = true;
    }
    else
    {
        const uint8_t* bytes = nullptr;
        if (substanceLinkerHandleLink(linker.handle, &bytes, &linkedSize) != 0)
        {
            ErrorStringObjectID("Failed to pack substances (substanceLinkerHandleLink)", firstID);
            MarkBroken(packed);
            substanceData->Release();
            resetArchives();
            return;
        }
        if (singleClone && single.archiveData->SaveLinkedBinaryData(single.prototypeName, bytes, linkedSize))
        {
            substanceData->linkedGraph = const_cast<uint8_t*>(single.archiveData->GetLinkedBinaryData(single.prototypeName));
            packageBytes = true;
        }
        else
        {
            if (singleClone)
                WarningString(Format("Failed to save SBSBIN data for material %s", single.prototypeName.c_str()));
            if (!AddSubstanceGraphData(substanceData, bytes, linkedSize, packed))
            {
                resetArchives();
                return;
            }
        }
    }
    resetArchives();
    linker.Release();

    // The package's copy is read up to its terminating zero.
    if (packageBytes)
        linkedSize = 0;
    if (substanceHandleInit(&substanceData->handle, system->GetKitContext(), substanceData->linkedGraph, linkedSize,
                            nullptr) != 0)
    {
        ErrorStringObjectID("Failed to pack substances (substanceHandleInit)", firstID);
        MarkBroken(packed);
        substanceData->archiveOwned = packageBytes;
        substanceData->Release();
        return;
    }
    // The package's copy stays the package's (a clone linked with other materials owns its bytes).
    substanceData->archiveOwned = packageBytes;

    std::map<uint32_t, uint32_t> indexByUID;
    SubstanceInputDesc desc = {};
    for (unsigned index = 0; substanceHandleGetInputDesc(substanceData->handle, index, &desc) == 0; ++index)
        indexByUID.emplace(desc.inputId, index);
    for (ProceduralMaterialData* data : packed)
    {
        bool missing = false;
        for (SubstanceInput& input : data->inputs)
        {
            auto found = indexByUID.find(input.linkedUID);
            input.internalIndex = found != indexByUID.end() ? found->second : 0xFFFFFFFFu;
            if (found == indexByUID.end() &&
                !((data->flags & kProceduralFlagConstSizeAndSeed) != 0 && input.IsFixedSizeOrSeed()))
                missing = true;
        }
        if (missing)
        {
            ErrorStringObjectID("Failed to pack substances (SubstanceInputDesc)", data->materialInstanceID);
            data->flags |= kProceduralFlagBroken;
            continue;
        }
        data->SetSubstanceData(substanceData);
        substanceData->OnMaterialBeginLoading();
        data->flags |= kProceduralFlagFirstGenerationPending;
    }
    substanceData->Release();
}

// [SECTION] Generation

bool ProceduralMaterialData::ProcessTextures(SubstanceResults& results)
{
    if (IsBroken())
        return true;
    std::set<uint32_t> cachedOutputs;
    if (PreProcess(cachedOutputs))
    {
        for (SubstanceInput& input : inputs)
            input.flags &= ~kSubstanceInputModified;
        flags &= ~kProceduralFlagRegenerateAll;
        return true;
    }
    SubstanceSystem* system = GetSubstanceSystemPtr();
    if (system == nullptr || substanceData == nullptr || substanceData->handle == nullptr)
        return false;
    system->UpdateMemoryBudget(substanceData);
    const bool force = (flags & kProceduralFlagRegenerateAll) != 0;
    flags &= ~kProceduralFlagRegenerateAll;
    const bool readable = (flags & kProceduralFlagReadable) != 0;
    bool anyChange = false;
    std::set<uint32_t> changedOutputs;
    ApplyInputs(anyChange, false, changedOutputs);
    if (force || readable)
        for (const ProceduralTextureData& output : textureOutputs)
            changedOutputs.insert(output.GetPackageUID());
    ApplyOutputs(anyChange, false, changedOutputs, cachedOutputs);
    ApplyInputs(anyChange, true, changedOutputs);
    ApplyOutputs(anyChange, true, changedOutputs, cachedOutputs);
    if (force || readable)
        anyChange = true;
    SubstanceHandle_* handle = substanceData->handle;
    if (!anyChange)
    {
        substanceHandleFlush(handle);
        return false;
    }
    if (int code = substanceHandleStart(handle, kSubstanceSynchronous))
        ThreadError(*this, "Failed to start substance computation", unsigned(code));
    substanceHandleFlush(handle);
    PostProcess(results, cachedOutputs);
    return true;
}

void ProceduralMaterialData::ApplyInputs(bool& anyChange, bool hintPass, std::set<uint32_t>& changedOutputs)
{
    SubstanceHandle_* handle = substanceData != nullptr ? substanceData->handle : nullptr;
    size_t image = 0;
    for (SubstanceInput& input : inputs)
    {
        const bool isImage = input.internalType == kSubstanceInputImage;
        const bool fixed = (flags & kProceduralFlagConstSizeAndSeed) != 0 && input.IsFixedSizeOrSeed();
        const bool modified = (input.flags & kSubstanceInputModified) != 0;
        if (modified)
            anyChange = true;
        if (fixed && !modified)
        {
            image += isImage ? 1 : 0;
            continue;
        }
        if (hintPass)
        {
            if (input.flags & (kSubstanceInputChanged | kSubstanceInputHintPending))
            {
                if ((input.flags & kSubstanceInputNeverHint) == 0)
                    if (int code = substanceHandlePushSetInput(handle, kSubstanceInputHint, input.internalIndex,
                                                               input.internalType, nullptr, nullptr))
                        ThreadError(*this, "Failed to apply substance input as hint", unsigned(code));
                anyChange = true;
                input.flags &= ~kSubstanceInputChanged;
            }
            if (modified)
            {
                anyChange = true;
                input.flags &= ~kSubstanceInputModified;
            }
        }
        else if (modified || (input.flags & kSubstanceInputChanged) || isImage)
        {
            if (!fixed)
            {
                int code = 0;
                if (IsSubstanceFloatType(input.internalType))
                    code = substanceHandlePushSetInput(handle, 0, input.internalIndex, input.internalType,
                                                       input.value.scalar, nullptr);
                else if (IsSubstanceIntegerType(input.internalType))
                {
                    int32_t value[4];
                    ToInts(input, value);
                    code = substanceHandlePushSetInput(handle, 0, input.internalIndex, input.internalType, value,
                                                       nullptr);
                }
                else if (isImage)
                {
                    if (image >= imageInputs.size())
                        ThreadError(*this, "Failed to apply substance input image", 0);
                    else
                    {
                        TextureInput& texture = imageInputs[image];
                        SubstanceSystem* system = GetSubstanceSystemPtr();
                        if (texture.record.pixels == nullptr && system != nullptr)
                            system->ExtractImageInput(*this, texture);
                        code = substanceHandlePushSetInput(handle, 0, input.internalIndex, input.internalType,
                                                           &texture.record, nullptr);
                    }
                }
                else
                    ThreadError(*this, "Unsupported substance input type", 0);
                if (code != 0)
                    ThreadError(*this, "Failed to apply substance input", 0);
            }
            changedOutputs.insert(input.alteredTexturesUID.begin(), input.alteredTexturesUID.end());
        }
        if (isImage)
            ++image;
    }
}

void ProceduralMaterialData::ApplyOutputs(bool& anyChange, bool hintPass, std::set<uint32_t>& changedOutputs,
                                          const std::set<uint32_t>& cachedOutputs)
{
    SubstanceSystem* system = GetSubstanceSystemPtr();
    if (system == nullptr)
        return;
    if (!hintPass)
        for (const ProceduralTextureData& output : textureOutputs)
            if (output.textureInstanceID != 0 && !output.hasData)
            {
                changedOutputs.insert(output.GetPackageUID());
                anyChange = true;
            }
    std::map<uint32_t, ProceduralTextureData>& pushed = system->GetPushedOutputs();
    pushed.clear();
    std::vector<uint32_t> list;
    for (const ProceduralTextureData& output : textureOutputs)
    {
        if (output.textureInstanceID == 0 || changedOutputs.count(output.GetPackageUID()) == 0 ||
            cachedOutputs.count(output.GetPackageUID()) != 0)
            continue;
        pushed[output.GetLinkedUID()] = output;
        list.push_back(output.GetLinkedUID());
    }
    if (list.empty())
    {
        changedOutputs.clear();
        anyChange = false;
        return;
    }
    SubstanceHandle_* handle = substanceData != nullptr ? substanceData->handle : nullptr;
    if (int code = substanceHandlePushOutputs(handle, hintPass ? kSubstanceOutputsHint : kSubstanceOutputsList,
                                              list.data(), unsigned(list.size()), nullptr))
        ThreadError(*this, "Failed to apply substance texture outputs", unsigned(code));
}
