#include "Runtime/Graphics/Substance/ProceduralMaterial.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectFromCode.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
void InitializeProceduralMaterialClass();
void CleanupProceduralMaterialClass();
} // namespace

KORVO_IMPLEMENT_CLASS_INIT(ProceduralMaterial, false, &InitializeProceduralMaterialClass, nullptr,
                           &CleanupProceduralMaterialClass)
KORVO_IMPLEMENT_SERIALIZE(ProceduralMaterial)

ProceduralMaterialData* ProceduralMaterial::m_PackedSubstance = nullptr;

namespace
{
Korvo::Material* CloneForInstancing(Korvo::Material& source)
{
    return static_cast<ProceduralMaterial&>(source).Clone();
}

void InitializeProceduralMaterialClass()
{
    Korvo::Material::s_CloneProceduralMaterial = &CloneForInstancing;
    Texture::s_ReloadProceduralMaterials = &ProceduralMaterial::ReloadAll;
}

void CleanupProceduralMaterialClass()
{
    Korvo::Material::s_CloneProceduralMaterial = nullptr;
    Texture::s_ReloadProceduralMaterials = nullptr;
}

// int(value), saturated to the int range (0 for NaN).
int TruncatedInt(double value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return int(value);
}

int IntegerComponent(float value) { return TruncatedInt(double(value) + 0.5); }
} // namespace

int SubstanceInputComponents(int internalType)
{
    if (internalType >= 0 && internalType <= 3)
        return internalType + 1;
    if (internalType == 4)
        return 1;
    if (internalType >= 8 && internalType <= 10)
        return internalType - 6;
    return 0;
}

bool IsSubstanceIntegerType(int internalType) { return internalType == 4 || (internalType >= 8 && internalType <= 10); }
bool IsSubstanceFloatType(int internalType) { return internalType >= 0 && internalType <= 3; }

// [SECTION] TextureInput

TextureInput& TextureInput::operator=(const TextureInput& other)
{
    if (this != &other)
    {
        Clean();
        textureInstanceID = other.textureInstanceID;
        record = {};
    }
    return *this;
}

void TextureInput::Clean()
{
    ClearImage();
    if (buffer != nullptr)
        KORVO_FREE(kMemSubstance, buffer);
    buffer = nullptr;
    record = {};
}

void TextureInput::ClearImage()
{
    if (image != nullptr)
        KORVO_DELETE(image, kMemSubstance);
    image = nullptr;
}

// [SECTION] ProceduralMaterialData

void ProceduralMaterialData::CopyFromData(const ProceduralMaterialData& other)
{
    if (this == &other)
        return;
    if (other.substanceData != nullptr)
        other.substanceData->AddRef();
    if (other.archiveData != nullptr)
        other.archiveData->AddRef();
    Clean();
    substanceData = other.substanceData;
    archiveData = other.archiveData;
    materialInstanceID = other.materialInstanceID;
    prototypeName = other.prototypeName;
    flags = other.flags;
    inputs = other.inputs;
    imageInputs = other.imageInputs;
    textureOutputs = other.textureOutputs;
    hash = other.hash;
    loadingBehavior = other.loadingBehavior;
}

void ProceduralMaterialData::CopyFromMaterial(const ProceduralMaterial& material)
{
    CopyFromData(material.GetData());
    const auto& textures = const_cast<ProceduralMaterial&>(material).GetTextures();
    for (size_t i = 0; i < textureOutputs.size(); ++i)
        textureOutputs[i].hasData = i < textures.size() && textures[i].Resolve() != nullptr;
}

void ProceduralMaterialData::SetSubstanceData(SubstanceData* data)
{
    if (data != nullptr)
        data->AddRef();
    if (substanceData != nullptr)
        substanceData->Release();
    substanceData = data;
}

void ProceduralMaterialData::SetArchiveData(SubstanceArchiveData* data)
{
    if (data != nullptr)
        data->AddRef();
    if (archiveData != nullptr)
        archiveData->Release();
    archiveData = data;
}

void ProceduralMaterialData::Clean()
{
    if (substanceData != nullptr)
        substanceData->Release();
    substanceData = nullptr;
    if (archiveData != nullptr)
        archiveData->Release();
    archiveData = nullptr;
}

void ProceduralMaterialData::ReleaseTextureInputs()
{
    for (TextureInput& input : imageInputs)
        input.ClearImage();
}

SubstanceInput* ProceduralMaterialData::FindInput(const std::string& name)
{
    for (SubstanceInput& input : inputs)
        if (input.name == name)
            return &input;
    for (SubstanceInput& input : inputs)
        if (input.label == name)
            return &input;
    return nullptr;
}

void ProceduralMaterialData::MarkAllInputsModified()
{
    for (SubstanceInput& input : inputs)
        input.flags |= kSubstanceInputModified;
}

// [SECTION] ProceduralMaterial

ProceduralMaterial::ProceduralMaterial(MemLabelIdentifier label, ObjectCreationMode mode) : Material(label, mode) {}

ProceduralMaterial::~ProceduralMaterial() = default;

bool ProceduralMaterial::BakeAndDiscardWhilePlaying() const
{
    return IsWorldPlaying() && m_Data.loadingBehavior == kProceduralBakeAndDiscard;
}

void ProceduralMaterial::MainThreadCleanup()
{
    Super::MainThreadCleanup();
    Clean();
    if (IsFlag(kProceduralFlagAnimated))
        if (SubstanceSystem* system = GetSubstanceSystemPtr())
            system->RemoveFromAnimatedSubstanceList(GetInstanceID());
}

void ProceduralMaterial::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_Data.materialInstanceID = GetInstanceID();
    AwakeDependencies(false);
    FixAlphaSourcesUIDs();
    const int behavior = m_Data.loadingBehavior;
    SubstanceSystem* system = GetSubstanceSystemPtr();
    if ((behavior == kProceduralGenerate || behavior == kProceduralCacheAndGenerate) && !IsFlag(kProceduralFlagBroken))
    {
        m_PendingCount = 1;
        if (system != nullptr)
            system->QueueSubstance(this, false);
    }
    if (system != nullptr)
        system->NotifySubstanceCreation(this);
}

void ProceduralMaterial::AwakeDependencies(bool)
{
    if (m_Textures.empty())
    {
        SetFlag(kProceduralFlagBroken, true);
        return;
    }
    SubstanceArchive* package = m_SubstancePackage.Resolve();
    if (package == nullptr)
    {
        m_SubstancePackage = PPtr<SubstanceArchive>();
        if (m_Data.loadingBehavior != kProceduralBakeAndDiscard)
            SetFlag(kProceduralFlagBroken, true);
    }
    else
        m_Data.SetArchiveData(package->GetArchiveData());

    size_t image = 0;
    for (SubstanceInput& input : m_Data.inputs)
    {
        if (input.internalType != kSubstanceInputImage)
            continue;
        Texture2D* texture = input.value.texture.Resolve();
        if (texture == nullptr)
            input.value.texture = PPtr<Texture2D>();
        if (image >= m_Data.imageInputs.size())
            m_Data.imageInputs.resize(image + 1);
        m_Data.imageInputs[image].textureInstanceID = texture != nullptr ? texture->GetInstanceID() : 0;
        ++image;
    }

    m_Data.textureOutputs.resize(m_Textures.size());
    for (size_t i = 0; i < m_Textures.size(); ++i)
    {
        ProceduralTexture* texture = m_Textures[i].Resolve();
        if (texture == nullptr)
        {
            m_Textures[i] = PPtr<ProceduralTexture>();
            m_Data.textureOutputs[i].CopyFromTexture(nullptr);
            SetFlag(kProceduralFlagBroken, true);
            return;
        }
        m_Data.textureOutputs[i].CopyFromTexture(texture);
        texture->SetOwner(this);
    }
}

void ProceduralMaterial::FixAlphaSourcesUIDs()
{
    for (ProceduralTextureData& output : m_Data.textureOutputs)
    {
        if (output.alphaSource == 0 || output.alphaSourceUID != 0)
            continue;
        for (const ProceduralTextureData& source : m_Data.textureOutputs)
            if (source.type == output.alphaSource)
            {
                output.alphaSourceUID = source.substanceTextureUID;
                break;
            }
    }
}

ProceduralMaterial* ProceduralMaterial::Clone()
{
    ProceduralMaterial* clone = CreateObjectFromCode<ProceduralMaterial>(kCreatedFromCodeAwakeMode, kMemBaseObject);
    if (clone == nullptr)
        return nullptr;
    clone->m_SubstancePackage = m_SubstancePackage;
    clone->m_Data.prototypeName = m_Data.prototypeName;
    clone->m_Width = m_Width;
    clone->m_Height = m_Height;
    clone->m_GenerateMipmaps = m_GenerateMipmaps;
    clone->m_Textures = m_Textures;
    clone->m_AnimationUpdateRate = m_AnimationUpdateRate;
    clone->m_Data.inputs = m_Data.inputs;
    clone->m_Data.flags = (m_Data.flags | kProceduralFlagCloneAwaitingRebuild | kProceduralFlagClone) &
                          ~kProceduralFlagConstSizeAndSeed;
    clone->m_Data.SetArchiveData(m_Data.archiveData);
    clone->m_Data.loadingBehavior = m_Data.loadingBehavior;
    clone->m_Data.hash = m_Data.hash;
    clone->m_Data.materialInstanceID = clone->GetInstanceID();
    if (!IsFlag(kProceduralFlagFrozen))
        clone->AwakeDependencies(false);
    return clone;
}

void ProceduralMaterial::RebuildTextures()
{
    if (IsFlag(kProceduralFlagCloneAwaitingRebuild))
    {
        RebuildClone();
        return;
    }
    if (BakeAndDiscardWhilePlaying())
        return;
    ++m_PendingCount;
    if (SubstanceSystem* system = GetSubstanceSystemPtr())
        system->QueueSubstance(this, false);
}

void ProceduralMaterial::RebuildClone()
{
    SetFlag(kProceduralFlagCloneAwaitingRebuild, false);
    if (BakeAndDiscardWhilePlaying())
        return;
    for (PPtr<ProceduralTexture>& reference : m_Textures)
    {
        ProceduralTexture* texture = reference.Resolve();
        if (texture == nullptr)
            continue;
        ProceduralTexture* clone = texture->Clone(this);
        if (clone != nullptr)
            reference = PPtr<ProceduralTexture>(clone);
    }
    m_Data.MarkAllInputsModified();
    SetFlag(kProceduralFlagRegenerateAll, true);
    AwakeDependencies(false);
    if (m_Data.loadingBehavior == kProceduralDoNothing || m_Data.loadingBehavior == kProceduralCacheNoGenerate)
        SetFlag(kProceduralFlagGenerationRequested, true);
    if (SubstanceSystem* system = GetSubstanceSystemPtr())
        if (!system->IsAlreadyLoadingOrQueueIfNot(this))
            ++m_PendingCount;
}

void ProceduralMaterial::ReloadAll(bool unload, bool load)
{
    dynamic_array<int> ids(kMemTempAlloc);
    Object::FindInstanceIDsOfType(ProceduralMaterial::kClassID, ids, true);
    if (ids.empty())
        return;
    if (SubstanceSystem* system = GetSubstanceSystemPtr())
        system->WaitFinished(nullptr);
    for (int id : ids)
    {
        ProceduralMaterial* material = dynamic_cast<ProceduralMaterial*>(Object::IDToPointer(id));
        if (material == nullptr)
            continue;
        bool regenerate = true;
        if (unload)
            for (PPtr<ProceduralTexture>& reference : material->m_Textures)
                if (ProceduralTexture* texture = reference.Resolve())
                {
                    const int state = texture->GetUploadState();
                    if (state == kProceduralUploadBaked || state == kProceduralUploadGenerated)
                    {
                        texture->Invalidate();
                        texture->UnloadFromGfxDevice(false);
                    }
                    else
                        regenerate = false;
                }
        if (!load || !regenerate)
            continue;
        if (material->m_Data.loadingBehavior == kProceduralBakeAndDiscard)
        {
            for (PPtr<ProceduralTexture>& reference : material->m_Textures)
                if (ProceduralTexture* texture = reference.Resolve())
                    texture->UploadToGfxDevice();
        }
        else
        {
            material->m_Data.MarkAllInputsModified();
            material->SetFlag(kProceduralFlagRegenerateAll, true);
            material->RebuildTextures();
        }
    }
    if (SubstanceSystem* system = GetSubstanceSystemPtr())
        system->WaitFinished(nullptr);
}

void ProceduralMaterial::UpdateAnimation(float time)
{
    if (m_AnimationUpdateRate <= 0)
        return;
    if (!(m_LastAnimationTime > time || m_LastAnimationTime < time - float(m_AnimationUpdateRate) / 1000.0f))
        return;
    m_LastAnimationTime = time;
    SetSubstanceVector("$time", Vector4f(time, 0.0f, 0.0f, 0.0f));
    RebuildTextures();
}

void ProceduralMaterial::SetSubstanceVector(const std::string& name, const Vector4f& value)
{
    if (!CheckIfInputModificationIsAllowedAndWarnIfNot())
        return;
    SubstanceInput* input = FindSubstanceInput(name);
    SubstanceValue newValue;
    if (input != nullptr)
        newValue = input->value;
    newValue.scalar[0] = value.x;
    newValue.scalar[1] = value.y;
    newValue.scalar[2] = value.z;
    newValue.scalar[3] = value.w;
    if (SubstanceSystem* system = GetSubstanceSystemPtr())
        system->QueueInput(this, input, newValue);
    else if (!IsFlag(kProceduralFlagBroken))
        Callback_SetSubstanceInput(input, newValue);
}

SubstanceInput* ProceduralMaterial::FindSubstanceInput(const std::string& name) { return m_Data.FindInput(name); }

void ProceduralMaterial::Callback_SetSubstanceInput(SubstanceInput* input, const SubstanceValue& given)
{
    if (input == nullptr)
        return;
    SubstanceValue value = given;
    const bool integer = IsSubstanceIntegerType(input->internalType);
    if (input->type == kSubstanceInputTypeEnum && !input->enumValues.empty())
    {
        const int wanted = TruncatedInt(value.scalar[0]);
        bool listed = false;
        for (const SubstanceEnumItem& item : input->enumValues)
            listed = listed || item.value == wanted;
        if (!listed)
            value.scalar[0] = float(input->enumValues.front().value);
    }
    else if (input->flags & kSubstanceInputClamp)
    {
        for (float& component : value.scalar)
        {
            if (integer)
                component = float(std::clamp(IntegerComponent(component), TruncatedInt(input->minimum),
                                                   std::max(TruncatedInt(input->minimum), TruncatedInt(input->maximum))));
            else
                component = std::min(std::max(component, input->minimum), input->maximum);
        }
    }
    else if (integer)
    {
        for (float& component : value.scalar)
            component = float(IntegerComponent(component));
    }

    if (input->type == kSubstanceInputTypeTexture)
        input->value.texture = value.texture;
    else
    {
        const size_t bytes = size_t(SubstanceInputComponents(input->internalType)) * 4;
        if (std::memcmp(input->value.scalar, value.scalar, bytes) == 0)
            return;
        std::memcpy(input->value.scalar, value.scalar, bytes);
    }

    input->flags |= kSubstanceInputChanged;
    if (m_Data.IsCachedBehavior())
    {
        SetFlag(kProceduralFlagInputsChangedAfterCache, true);
        m_Data.MarkAllInputsModified();
        SetFlag(kProceduralFlagRegenerateAll, true);
    }
    if (IsFlag(kProceduralFlagConstSizeAndSeed) && input->IsFixedSizeOrSeed())
    {
        SetFlag(kProceduralFlagConstSizeAndSeed, false);
        SubstanceArchive* package = m_SubstancePackage.Resolve();
        Clean();
        if (package != nullptr)
            m_Data.SetArchiveData(package->GetArchiveData());
    }
}

bool ProceduralMaterial::CheckIfInputModificationIsAllowedAndWarnIfNot()
{
    if (!BakeAndDiscardWhilePlaying())
        return true;
    WarningStringObjectID(
        Format("ProceduralMaterial %s is in 'BakeAndDiscard' mode and its inputs cannot be set.", GetName()),
        GetInstanceID());
    return false;
}

void ProceduralMaterial::ThrowOrWarnIfMaterialIsFrozen(const char* operation)
{
    if (!IsFlag(kProceduralFlagFrozen))
        return;
    Scripting::RaiseInvalidOperationException(
        "ProceduralMaterial %s has been frozen with FreezeAndReleaseSourceData() and %s() cannot be used anymore.",
        GetName(), operation);
}

void ProceduralMaterial::SetData(const ProceduralMaterialData& data)
{
    std::vector<SubstanceValue> values;
    values.reserve(m_Data.inputs.size());
    for (const SubstanceInput& input : m_Data.inputs)
        values.push_back(input.value);
    m_Data.CopyFromData(data);
    for (size_t i = 0; i < values.size() && i < m_Data.inputs.size(); ++i)
        m_Data.inputs[i].value = values[i];
    for (ProceduralTextureData& output : m_Data.textureOutputs)
    {
        ProceduralTexture* texture = PPtr<ProceduralTexture>::FromInstanceID(output.textureInstanceID).Resolve();
        if (texture == nullptr)
            continue;
        texture->OnSyncMaterial(output);
        output.hasData = texture->GetDataWidth() != 0;
    }
}

SubstanceHandle_* ProceduralMaterial::GetSubstanceHandle() const
{
    return m_Data.substanceData != nullptr ? m_Data.substanceData->handle : nullptr;
}

void ProceduralMaterial::Clean()
{
    if (SubstanceSystem* system = GetSubstanceSystemPtr())
        system->RemoveMaterialWithImageInput(GetSubstanceHandle(), GetInstanceID());
    m_Data.Clean();
    m_Data.MarkAllInputsModified();
    SetFlag(kProceduralFlagRegenerateAll, true);
}
