#include "tests/Runtime/Graphics/Substance/SubstanceTestSupport.h"

#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/SceneManager/EngineCore.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Substance/ProceduralRegistration.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/SceneManager/StartupManagers.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Scripting/TextAsset.h"

#include <cstdio>

using substancetest::FakeSubstanceArchive;
KORVO_IMPLEMENT_CLASS(FakeSubstanceArchive, false)

namespace substancetest
{
const char* const kPackage = "graph Wood\n"
                             "input 1 8 $outputsize\n"
                             "input 2 4 $randomseed\n"
                             "input 3 3 color\n"
                             "input 4 0 $time\n"
                             "output 10 solid 3 1 0 0 1\n"
                             "output 11 gradient 0 1 0 1\n"
                             "end\n"
                             "graph Stone\n"
                             "input 21 0 rough\n"
                             "output 30 solid 0 0 0 1 1\n"
                             "end\n"
                             "graph Etched\n"
                             "input 41 5 pattern\n"
                             "output 50 image 41\n"
                             "end\n";

FakeSubstanceArchive::~FakeSubstanceArchive()
{
    if (data != nullptr)
        data->Release();
}

void FakeSubstanceArchive::SetPackage(const std::string& text)
{
    if (data != nullptr)
        data->Release();
    data = SubstanceArchiveData::Create(text.data(), text.size());
}

void StartSubstanceObjectsOnce()
{
    static bool s_Started = [] {
        Object::StaticInitialize();
        RegisterObjectModelClasses();
        RegisterClass_Texture();
        RegisterClass_Texture2D();
        RegisterClass_TextAsset();
        RegisterClass_Shader();
        Korvo::RegisterClass_Material();
        RegisterClass_ScriptMapper();
        RegisterProceduralClasses();
        RegisterClass_FakeSubstanceArchive();
        RegisterStartupManagerClasses();
        RegisterClassTableStandIns();
        InitializeRegisteredClasses();
        if (!Vistrel::CommonPropertyNames::IsInitialized())
            Vistrel::CommonPropertyNames::StaticInitialize();
        keywords::Initialize();
        shadertag::Initialize();
        Device();
        return true;
    }();
    (void)s_Started;
}

RecordingGfxDevice& Device()
{
    static RecordingGfxDevice* s_Device = [] {
        RecordingGfxDevice* device = new RecordingGfxDevice();
        SetGfxDevice(device);
        return device;
    }();
    return *s_Device;
}

FakeSubstanceArchive* MakeArchive(const std::string& package)
{
    FakeSubstanceArchive* archive = ProduceObject<FakeSubstanceArchive>();
    archive->Reset();
    archive->SetPackage(package);
    archive->AwakeFromLoad(AwakeFromLoadMode(0));
    return archive;
}

ProceduralTexture* MakeTexture(uint32_t packageUID, int format, int usageMode)
{
    ProceduralTexture* texture = ProduceObject<ProceduralTexture>();
    texture->Reset();
    ProceduralTextureData& data = texture->GetOutputData();
    data.substanceTextureUID = (uint64_t(packageUID) << 32) | packageUID;
    data.format = format;
    data.type = int(packageUID);
    texture->SetUsageMode(usageMode);
    texture->AwakeFromLoad(AwakeFromLoadMode(0));
    return texture;
}

std::vector<SubstanceInput> WoodInputs()
{
    std::vector<SubstanceInput> inputs(4);
    inputs[0].name = "$outputsize";
    inputs[0].internalType = 8;
    inputs[0].internalIdentifier = 1;
    inputs[0].value.scalar[0] = inputs[0].value.scalar[1] = 3;
    inputs[0].alteredTexturesUID = {10, 11};
    inputs[1].name = "$randomseed";
    inputs[1].internalType = 4;
    inputs[1].internalIdentifier = 2;
    inputs[1].alteredTexturesUID = {11};
    inputs[2].name = "color";
    inputs[2].label = "Color";
    inputs[2].internalType = 3;
    inputs[2].internalIdentifier = 3;
    inputs[2].value.scalar[0] = 1;
    inputs[2].value.scalar[3] = 1;
    inputs[2].alteredTexturesUID = {10};
    inputs[3].name = "$time";
    inputs[3].internalType = 0;
    inputs[3].internalIdentifier = 4;
    for (SubstanceInput& input : inputs)
        input.flags = kSubstanceInputModified;
    return inputs;
}

ProceduralMaterial* MakeMaterial(const MaterialSetup& setup)
{
    ProceduralMaterial* material = ProduceObject<ProceduralMaterial>();
    material->Reset();
    material->SetName(setup.prototype.c_str());
    for (ProceduralTexture* texture : setup.textures)
        material->GetTextures().push_back(PPtr<ProceduralTexture>(texture));
    material->SetSubstancePackage(PPtr<SubstanceArchive>(setup.archive));
    ProceduralMaterialData& data = material->GetData();
    data.prototypeName = setup.prototype;
    data.inputs = setup.inputs;
    data.flags = setup.flags;
    data.loadingBehavior = setup.behavior;
    data.hash = setup.hash;
    if (setup.awake)
        material->AwakeFromLoad(AwakeFromLoadMode(0));
    return material;
}

void DestroyAllSubstanceObjects()
{
    for (ClassIDType id : {ClassIDType(185), ClassIDType(186), FakeSubstanceArchive::kClassID})
    {
        dynamic_array<int> ids(kMemTempAlloc);
        Object::FindInstanceIDsOfType(id, ids, false);
        for (int instanceID : ids)
            if (Object* object = Object::IDToPointer(instanceID))
                DestroySingleObject(object);
    }
}

void SubstanceRig::Start()
{
    StartSubstanceObjectsOnce();
    substanceKitResetCounters();
    system = SubstanceSystem::Create();
    archive = MakeArchive();
}

void SubstanceRig::Stop()
{
    system->WaitFinished(nullptr);
    DestroyAllSubstanceObjects();
    system->WaitFinished(nullptr);
    SubstanceSystem::Destroy();
    system = nullptr;
}

std::vector<GfxCall> CallsOf(const std::string& op)
{
    std::vector<GfxCall> calls;
    for (const GfxCall& call : Device().Log().Calls())
        if (call.op == op)
            calls.push_back(call);
    return calls;
}
} // namespace substancetest
