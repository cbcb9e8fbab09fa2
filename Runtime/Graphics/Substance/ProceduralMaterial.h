#pragma once
// ProceduralMaterial (class 185): a material whose textures the procedural-texture kit generates
// from one graph of a package, parameterised by named inputs. The material object lives on the
// main thread; everything the worker needs is in ProceduralMaterialData, copied into each request
// and synchronised back. Linking and generation (worker side) are in ProceduralMaterialLink.cpp,
// the disk cache of generated outputs in ProceduralCache.cpp.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Graphics/Substance/SubstanceData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/SerializedHash128.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTraitsContainers.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/Hash128.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

class ICompressor;

enum : uint32_t
{
    kProceduralFlagLegacyGenerate = 1u << 0,
    kProceduralFlagAnimated = 1u << 2,
    kProceduralFlagCloneAwaitingRebuild = 1u << 3,
    kProceduralFlagConstSizeAndSeed = 1u << 5,
    kProceduralFlagGenerationRequested = 1u << 6,
    kProceduralFlagClone = 1u << 7,
    kProceduralFlagBroken = 1u << 11,
    kProceduralFlagReadable = 1u << 12,
    kProceduralFlagFirstGenerationPending = 1u << 15,
    kProceduralFlagCacheWritten = 1u << 16,
    kProceduralFlagInputsChangedAfterCache = 1u << 17,
    kProceduralFlagFrozen = 1u << 18,
    kProceduralFlagRegenerateAll = 1u << 19,
};

enum ProceduralLoadingBehavior : int32_t
{
    kProceduralDoNothing = 0,
    kProceduralGenerate = 1,
    kProceduralBaked = 2,
    kProceduralBakeAndDiscard = 3,
    kProceduralCacheAndGenerate = 4,
    kProceduralCacheNoGenerate = 5,
};

enum : uint32_t
{
    kSubstanceInputNeverHint = 1u << 0,
    kSubstanceInputChanged = 1u << 1,
    kSubstanceInputHintPending = 1u << 2,
    kSubstanceInputModified = 1u << 3,
    kSubstanceInputClamp = 1u << 4,
};

enum : int32_t
{
    kSubstanceInputTypeEnum = 7,
    kSubstanceInputTypeTexture = 8,
};

struct SubstanceValue
{
    float scalar[4] = {0, 0, 0, 0};
    PPtr<Texture2D> texture;

    static const char* GetTypeString() { return "SubstanceValue"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(scalar[0], "scalar[0]");
        transfer.Transfer(scalar[1], "scalar[1]");
        transfer.Transfer(scalar[2], "scalar[2]");
        transfer.Transfer(scalar[3], "scalar[3]");
        transfer.Transfer(texture, "texture");
    }
};

struct SubstanceEnumItem
{
    int32_t value = 0;
    std::string text;

    static const char* GetTypeString() { return "SubstanceEnumItem"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value, "value");
        transfer.Transfer(text, "text");
    }
};

struct SubstanceInput
{
    std::string name, label, group, visibleIf;
    int32_t type = 0;
    SubstanceValue value;
    int32_t internalType = 0;
    uint32_t internalIndex = 0xFFFFFFFFu;
    uint32_t internalIdentifier = 0;
    uint32_t linkedUID = 0; // not stored: the UID after linking
    std::vector<std::string> componentLabels;
    float minimum = 0, maximum = 0, step = 0;
    uint32_t flags = 0;
    std::set<uint32_t> alteredTexturesUID;
    std::vector<SubstanceEnumItem> enumValues;

    static const char* GetTypeString() { return "SubstanceInput"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(label, "label");
        transfer.Transfer(group, "group");
        transfer.Transfer(visibleIf, "visibleIf");
        transfer.Transfer(type, "type");
        transfer.Transfer(value, "value");
        transfer.Transfer(internalType, "internalType");
        transfer.Transfer(internalIndex, "internalIndex");
        transfer.Transfer(internalIdentifier, "internalIdentifier");
        transfer.Transfer(componentLabels, "componentLabels");
        transfer.Transfer(minimum, "minimum");
        transfer.Transfer(maximum, "maximum");
        transfer.Transfer(step, "step");
        transfer.Transfer(flags, "flags");
        transfer.Transfer(alteredTexturesUID, "alteredTexturesUID");
        transfer.Transfer(enumValues, "enumValues");
        if constexpr (TransferFunction::IsReading())
            flags = (flags & ~kSubstanceInputHintPending) | kSubstanceInputModified;
    }
    bool IsFixedSizeOrSeed() const { return name == "$outputsize" || name == "$randomseed"; }
};

// Kit value types: components of 0-3 (float) and 4, 8-10 (integer); 0 for image and unsupported.
int SubstanceInputComponents(int internalType);
bool IsSubstanceIntegerType(int internalType);
bool IsSubstanceFloatType(int internalType);

struct TextureInput
{
    int32_t textureInstanceID = 0;
    SubstanceTextureInput record = {};
    Image* image = nullptr;
    uint8_t* buffer = nullptr;

    TextureInput() = default;
    // Copies keep the source ID only: images and buffers belong to one holder.
    TextureInput(const TextureInput& other) : textureInstanceID(other.textureInstanceID) {}
    TextureInput& operator=(const TextureInput& other);
    ~TextureInput() { Clean(); }
    void Clean();
    void ClearImage();
};

// Results of one generation: texture instance ID -> result (pixels from SubstanceSystem::OnMalloc)
// with the byte size the buffer holds.
struct SubstanceResult
{
    SubstanceTexture_ texture = {};
    size_t bytes = 0;
};
typedef std::map<int32_t, SubstanceResult> SubstanceResults;

class ProceduralMaterialData
{
public:
    ProceduralMaterialData() = default;
    ProceduralMaterialData(const ProceduralMaterialData& other) { CopyFromData(other); }
    ProceduralMaterialData& operator=(const ProceduralMaterialData& other)
    {
        CopyFromData(other);
        return *this;
    }
    ~ProceduralMaterialData() { Clean(); }

    void CopyFromData(const ProceduralMaterialData& other);
    void CopyFromMaterial(const ProceduralMaterial& material);
    void SetSubstanceData(SubstanceData* data);
    void SetArchiveData(SubstanceArchiveData* data);
    void Clean();
    void ReleaseTextureInputs();

    SubstanceInput* FindInput(const std::string& name);
    bool IsBroken() const { return (flags & kProceduralFlagBroken) != 0; }
    bool IsCachedBehavior() const { return loadingBehavior == kProceduralCacheAndGenerate || loadingBehavior == kProceduralCacheNoGenerate; }
    void MarkAllInputsModified();

    // [SECTION] Worker: generation (ProceduralMaterialLink.cpp)
    bool ProcessTextures(SubstanceResults& results);
    void ApplyInputs(bool& anyChange, bool hintPass, std::set<uint32_t>& changedOutputs);
    void ApplyOutputs(bool& anyChange, bool hintPass, std::set<uint32_t>& changedOutputs,
                      const std::set<uint32_t>& cachedOutputs);

    // [SECTION] Worker: the output cache (ProceduralCache.cpp)
    std::string GetCacheFolder() const;
    static std::string GetCacheFolderName(const Hash128& hash);
    std::string GetCacheFilename(const ProceduralTextureData& output) const;
    // Reads the output's file of folder into results (under the texture's instance ID); false for
    // a missing or invalid file, or one that does not decompress to its stated size.
    bool ReadCachedTexture(const std::string& folder, const ProceduralTextureData& output, SubstanceResults& results,
                           bool checkOnly) const;
    // Writes the output's file of folder, compressed with LZ4 (or with the given compressor); false
    // when nothing complete was written.
    bool WriteCachedTexture(const std::string& folder, const ProceduralTextureData& output,
                            const SubstanceResult& result) const;
    bool WriteCachedTexture(const std::string& folder, const ProceduralTextureData& output,
                            const SubstanceResult& result, ICompressor& compressor) const;
    bool PreProcess(std::set<uint32_t>& cachedOutputs);
    void PostProcess(const SubstanceResults& results, const std::set<uint32_t>& cachedOutputs);

    int32_t materialInstanceID = 0;
    SubstanceData* substanceData = nullptr;
    SubstanceArchiveData* archiveData = nullptr;
    KorvoStr prototypeName;
    uint32_t flags = 0;
    std::vector<SubstanceInput> inputs;
    std::vector<TextureInput> imageInputs;
    std::vector<ProceduralTextureData> textureOutputs;
    Hash128 hash;
    int32_t loadingBehavior = kProceduralGenerate;
};

// Creates the shuffled output of every texture output (channel order and alpha source baked in);
// 0 or the kit's error code.
int ProceduralShuffleOutputs(SubstanceLinkerHandle* linker, std::vector<ProceduralTextureData>& outputs,
                             std::vector<SubstanceInput>& inputs);

// The cache file header's first word.
inline constexpr uint32_t kSubstanceCachePreamble = 0xF0000D01u;

class ProceduralMaterial : public Korvo::Material
{
    KORVO_DECLARE_OBJECT(ProceduralMaterial, Korvo::Material, 185)
    KORVO_DECLARE_SERIALIZE
public:
    ProceduralMaterial(MemLabelIdentifier label, ObjectCreationMode mode);
    ~ProceduralMaterial() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeFromLoadThreaded() override {}

    void AwakeDependencies(bool);
    void FixAlphaSourcesUIDs();
    ProceduralMaterial* Clone();
    void RebuildTextures();
    void RebuildClone();
    static void ReloadAll(bool unload, bool load);
    void UpdateAnimation(float time);
    void SetSubstanceVector(const std::string& name, const Vector4f& value);
    void SetSubstanceFloat(const std::string& name, float value) { SetSubstanceVector(name, Vector4f(value, 0, 0, 0)); }
    SubstanceInput* FindSubstanceInput(const std::string& name);
    void Callback_SetSubstanceInput(SubstanceInput* input, const SubstanceValue& value);
    bool CheckIfInputModificationIsAllowedAndWarnIfNot();
    void ThrowOrWarnIfMaterialIsFrozen(const char* operation);
    void SetData(const ProceduralMaterialData& data);
    SubstanceHandle_* GetSubstanceHandle() const;
    void Clean();

    // [SECTION] Linking (worker thread, ProceduralMaterialLink.cpp)
    static void PackSubstances(std::vector<ProceduralMaterialData*>& list);
    static bool AddSubstanceGraphData(SubstanceData* substanceData, const uint8_t* bytes, size_t size,
                                      std::vector<ProceduralMaterialData*>& list);
    static ProceduralMaterialData* m_PackedSubstance;

    // [SECTION] Fields
    ProceduralMaterialData& GetData() { return m_Data; }
    const ProceduralMaterialData& GetData() const { return m_Data; }
    uint32_t GetFlags() const { return m_Data.flags; }
    void SetFlags(uint32_t flags) { m_Data.flags = flags; }
    bool IsFlag(uint32_t flag) const { return (m_Data.flags & flag) != 0; }
    void SetFlag(uint32_t flag, bool on) { m_Data.flags = on ? (m_Data.flags | flag) : (m_Data.flags & ~flag); }
    int GetLoadingBehavior() const { return m_Data.loadingBehavior; }
    void SetLoadingBehavior(int behavior) { m_Data.loadingBehavior = behavior; }
    int GetPendingCount() const { return m_PendingCount; }
    void SetPendingCount(int count) { m_PendingCount = count; }
    void IncrementPending() { ++m_PendingCount; }
    void DecrementPending() { --m_PendingCount; }
    std::vector<PPtr<ProceduralTexture>>& GetTextures() { return m_Textures; }
    PPtr<SubstanceArchive> GetSubstancePackage() const { return m_SubstancePackage; }
    void SetSubstancePackage(PPtr<SubstanceArchive> package) { m_SubstancePackage = package; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    bool GetGenerateMipmaps() const { return m_GenerateMipmaps; }
    int GetAnimationUpdateRate() const { return m_AnimationUpdateRate; }
    void SetAnimationUpdateRate(int rate) { m_AnimationUpdateRate = rate; }
    float GetLastAnimationTime() const { return m_LastAnimationTime; }
    void SetLastAnimationTime(float time) { m_LastAnimationTime = time; }

private:
    bool BakeAndDiscardWhilePlaying() const;

    int32_t m_PendingCount = 0;
    PPtr<SubstanceArchive> m_SubstancePackage;
    int32_t m_Width = 9;
    int32_t m_Height = 9;
    bool m_GenerateMipmaps = true;
    std::vector<PPtr<ProceduralTexture>> m_Textures;
    ProceduralMaterialData m_Data;
    int32_t m_AnimationUpdateRate = 42;
    float m_LastAnimationTime = 0.0f;
};

template <class TransferFunction>
void ProceduralMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
    {
        if (transfer.IsVersionSmallerOrEqual(2))
        {
            int32_t maximumSize = m_Width;
            transfer.Transfer(maximumSize, "m_MaximumSize");
            if (transfer.DidReadLastProperty())
                m_Width = m_Height = maximumSize;
        }
        m_GenerateMipmaps = true;
    }
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_GenerateMipmaps, "m_GenerateMipmaps");
    transfer.Align();
    transfer.Transfer(m_Textures, "m_Textures");
    if constexpr (std::is_same_v<TransferFunction, RemapPPtrTransfer>)
    {
        transfer.Transfer(m_SubstancePackage, "m_SubstancePackage");
        for (SubstanceInput& input : m_Data.inputs)
            transfer.Transfer(input.value.texture, "texture");
        if (m_Data.prototypeName.empty())
            m_Data.prototypeName = GetName();
        return;
    }
    else
    {
        transfer.Transfer(m_Data.flags, "m_Flags");
        if constexpr (TransferFunction::IsReading())
        {
            m_Data.loadingBehavior = (m_Data.flags & kProceduralFlagLegacyGenerate) ? kProceduralGenerate
                                                                                    : kProceduralDoNothing;
            m_Data.flags = (m_Data.flags & ~(kProceduralFlagLegacyGenerate | kProceduralFlagInputsChangedAfterCache)) |
                           kProceduralFlagRegenerateAll;
        }
        transfer.Transfer(m_Data.loadingBehavior, "m_LoadingBehavior");
        transfer.Transfer(m_SubstancePackage, "m_SubstancePackage");
        transfer.Transfer(m_Data.inputs, "m_Inputs");
        transfer.Transfer(m_Data.prototypeName, "m_PrototypeName");
        transfer.Align();
        transfer.Transfer(m_AnimationUpdateRate, "m_AnimationUpdateRate");
        SerializedHash128 hash{m_Data.hash};
        transfer.Transfer(hash, "m_Hash");
        if constexpr (TransferFunction::IsReading())
        {
            m_Data.hash = hash.value;
            if (m_Data.prototypeName.empty())
                m_Data.prototypeName = GetName();
        }
        if constexpr (TransferFunction::IsWriting())
            m_Data.flags &= ~kProceduralFlagInputsChangedAfterCache;
    }
}

void RegisterClass_ProceduralMaterial();
