// Procedural materials on the main thread: the stored layout and what every read fixes up, the
// dependencies that break a material, input normalisation, clones and their rebuild, the reload
// of every material, the animation step, and the bake-and-discard and frozen refusals.

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "tests/Runtime/Graphics/Substance/SubstanceTestSupport.h"
#include "tests/Shared/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace substancetest;

namespace
{
// The layout of older data: "m_MaximumSize" for both sizes and no m_GenerateMipmaps or
// m_LoadingBehavior, at the version the reader converts.
struct OldProceduralMaterial
{
    Korvo::Material* base = nullptr;
    int32_t maximumSize = 10;
    std::vector<PPtr<ProceduralTexture>> textures;
    uint32_t flags = 0;
    PPtr<SubstanceArchive> package;
    std::vector<SubstanceInput> inputs;
    std::string prototype;
    int32_t rate = 42;
    SerializedHash128 hash;

    static const char* GetTypeString() { return "ProceduralMaterial"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        base->Korvo::Material::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(maximumSize, "m_MaximumSize");
        transfer.Transfer(textures, "m_Textures");
        transfer.Transfer(flags, "m_Flags");
        transfer.Transfer(package, "m_SubstancePackage");
        transfer.Transfer(inputs, "m_Inputs");
        transfer.Transfer(prototype, "m_PrototypeName");
        transfer.Align();
        transfer.Transfer(rate, "m_AnimationUpdateRate");
        transfer.Transfer(hash, "m_Hash");
    }
};

template <class T>
dynamic_array<uint8_t> Write(T& data)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter cacher(bytes);
    StreamedBinaryWrite<false> writer;
    writer.Init(0, BuildTargetSelection()).InitWrite(cacher);
    data.Transfer(writer);
    writer.GetCachedWriter().CompleteWriting();
    return bytes;
}

class ProceduralMaterialTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartSubstanceObjectsOnce();
        SetIsWorldPlaying(false);
        archive = MakeArchive();
    }
    void TearDown() override
    {
        SetIsWorldPlaying(false);
        DestroyAllSubstanceObjects();
    }
    ProceduralMaterial* Make(std::vector<ProceduralTexture*> textures, int behavior = kProceduralDoNothing,
                             uint32_t flags = 0)
    {
        MaterialSetup setup;
        setup.archive = archive;
        setup.textures = std::move(textures);
        setup.behavior = behavior;
        setup.flags = flags;
        return MakeMaterial(setup);
    }
    FakeSubstanceArchive* archive = nullptr;
};
} // namespace

TEST_F(ProceduralMaterialTest, EveryReadResetsTheFlagsAndMarksTheInputsModified)
{
    ProceduralTexture* texture = MakeTexture(10);
    ProceduralMaterial* material = Make({texture}, kProceduralCacheAndGenerate);
    material->SetFlags(kProceduralFlagLegacyGenerate | kProceduralFlagInputsChangedAfterCache | kProceduralFlagAnimated);
    material->GetData().prototypeName = "Wood";
    material->GetData().hash.hashData.bytes[3] = 200;
    material->GetData().inputs[2].flags = kSubstanceInputHintPending;
    material->GetData().inputs[2].enumValues = {{4, "four"}};
    material->GetData().inputs[2].componentLabels = {"r"};
    const dynamic_array<uint8_t> bytes = Write(*material);
    EXPECT_FALSE(material->IsFlag(kProceduralFlagInputsChangedAfterCache)) << "cleared after a binary write";

    ProceduralMaterial* copy = ProduceObject<ProceduralMaterial>();
    copy->Reset();
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<false> reader;
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    copy->Transfer(reader);
    ASSERT_EQ(reader.GetCachedReader().End(), bytes.size());
    EXPECT_EQ(copy->GetLoadingBehavior(), kProceduralCacheAndGenerate) << "the stored field wins over bit 0";
    EXPECT_EQ(copy->GetFlags(), kProceduralFlagAnimated | kProceduralFlagRegenerateAll);
    ASSERT_EQ(copy->GetTextures().size(), 1u);
    EXPECT_EQ(copy->GetTextures()[0].GetInstanceID(), texture->GetInstanceID());
    EXPECT_EQ(copy->GetData().hash.hashData.bytes[3], 200);
    ASSERT_EQ(copy->GetData().inputs.size(), 4u);
    EXPECT_EQ(copy->GetData().inputs[2].flags, kSubstanceInputModified);
    EXPECT_EQ(copy->GetData().inputs[2].enumValues[0].text, "four");
    EXPECT_EQ(copy->GetData().inputs[0].alteredTexturesUID, (std::set<uint32_t>{10, 11}));
    EXPECT_EQ(copy->GetAnimationUpdateRate(), 42);
}

TEST_F(ProceduralMaterialTest, OlderDataTakesItsSizeAndDefaultsFromTheConversion)
{
    Korvo::Material* base = ProduceObject<Korvo::Material>();
    base->Reset();
    base->SetName("Carved");
    OldProceduralMaterial old;
    old.base = base;
    old.flags = kProceduralFlagLegacyGenerate | kProceduralFlagInputsChangedAfterCache;
    old.inputs = WoodInputs();
    TypeTree tree;
    ProxyTransfer proxy(tree, 0, &old, int(sizeof old));
    proxy.Transfer(old, "Base");
    const dynamic_array<uint8_t> bytes = Write(old);

    ProceduralMaterial* material = ProduceObject<ProceduralMaterial>();
    material->Reset();
    material->SetLoadingBehavior(kProceduralBaked);
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0).InitRead(cacher, 0, bytes.size());
    material->VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
    EXPECT_EQ(material->GetWidth(), 10);
    EXPECT_EQ(material->GetHeight(), 10);
    EXPECT_TRUE(material->GetGenerateMipmaps());
    EXPECT_EQ(material->GetLoadingBehavior(), kProceduralGenerate) << "stored bit 0 without the field";
    EXPECT_EQ(material->GetFlags(), kProceduralFlagRegenerateAll);
    EXPECT_EQ(material->GetData().prototypeName, "Carved") << "an empty prototype name is the material's";
    DestroySingleObject(base);
}

TEST_F(ProceduralMaterialTest, TheRemapperVisitsTexturesPackageAndInputTextures)
{
    ProceduralTexture* texture = MakeTexture(10);
    ProceduralMaterial* material = Make({texture});
    material->GetData().inputs[2].value.texture.SetInstanceID(77);
    material->GetData().prototypeName.clear();
    RecordingRemap functor;
    RemapPPtrTransfer remap(0, true);
    remap.SetGenerateIDFunctor(&functor);
    material->VirtualRedirectTransfer(remap);
    auto seen = [&](int id) { return std::count(functor.seen.begin(), functor.seen.end(), id) == 1; };
    EXPECT_TRUE(seen(texture->GetInstanceID()));
    EXPECT_TRUE(seen(archive->GetInstanceID()));
    EXPECT_TRUE(seen(77));
    EXPECT_EQ(material->GetData().prototypeName, "Wood");
}

TEST_F(ProceduralMaterialTest, MissingDependenciesBreakTheMaterial)
{
    ProceduralMaterial* empty = Make({}, kProceduralGenerate);
    EXPECT_TRUE(empty->IsFlag(kProceduralFlagBroken));

    MaterialSetup noPackage;
    noPackage.textures = {MakeTexture(10)};
    EXPECT_TRUE(MakeMaterial(noPackage)->IsFlag(kProceduralFlagBroken));
    noPackage.textures = {MakeTexture(10)};
    noPackage.behavior = kProceduralBakeAndDiscard;
    ProceduralMaterial* baked = MakeMaterial(noPackage);
    EXPECT_FALSE(baked->IsFlag(kProceduralFlagBroken)) << "baked and discarded needs no package";
    EXPECT_EQ(baked->GetData().archiveData, nullptr);

    ProceduralTexture* gone = MakeTexture(11);
    MaterialSetup setup;
    setup.archive = archive;
    setup.textures = {MakeTexture(10), gone};
    setup.awake = false;
    ProceduralMaterial* material = MakeMaterial(setup);
    DestroySingleObject(gone);
    material->AwakeFromLoad(AwakeFromLoadMode(0));
    EXPECT_TRUE(material->IsFlag(kProceduralFlagBroken));
    EXPECT_TRUE(material->GetTextures()[1].IsNull());
    EXPECT_EQ(material->GetData().textureOutputs[1].textureInstanceID, 0);
    EXPECT_EQ(material->GetData().archiveData, archive->data);
}

TEST_F(ProceduralMaterialTest, AlphaSourcesTakeTheUIDOfTheirOutput)
{
    ProceduralTexture* color = MakeTexture(10);
    ProceduralTexture* alpha = MakeTexture(11);
    color->GetOutputData().alphaSource = 11;
    ProceduralMaterial* material = Make({color, alpha});
    EXPECT_EQ(material->GetData().textureOutputs[0].alphaSourceUID, alpha->GetOutputData().substanceTextureUID);
    EXPECT_EQ(color->GetOwner(), material);
}

TEST_F(ProceduralMaterialTest, InputValuesAreNormalisedBeforeTheyAreStored)
{
    ProceduralMaterial* material = Make({MakeTexture(10)}, kProceduralGenerate);
    SubstanceInput input;
    struct Row
    {
        int internalType;
        bool clamp;
        float minimum, maximum, given, stored;
    };
    const Row rows[] = {
        {4, false, 0, 0, 2.5f, 3.0f}, {4, true, 0, 2, 2.5f, 2.0f}, {0, true, 0, 1, 5.0f, 1.0f},
        {0, false, 0, 1, 5.0f, 5.0f}, {4, true, -3, 3, -7.0f, -3.0f},
    };
    for (const Row& row : rows)
    {
        input = SubstanceInput();
        input.internalType = row.internalType;
        input.flags = row.clamp ? kSubstanceInputClamp : 0;
        input.minimum = row.minimum;
        input.maximum = row.maximum;
        SubstanceValue value;
        value.scalar[0] = row.given;
        material->Callback_SetSubstanceInput(&input, value);
        EXPECT_EQ(input.value.scalar[0], row.stored) << row.internalType << " " << row.given;
        EXPECT_TRUE(input.flags & kSubstanceInputChanged);
    }

    SubstanceInput choice;
    choice.type = kSubstanceInputTypeEnum;
    choice.internalType = 4;
    choice.enumValues = {{2, "a"}, {5, "b"}};
    SubstanceValue value;
    value.scalar[0] = 3;
    material->Callback_SetSubstanceInput(&choice, value);
    EXPECT_EQ(choice.value.scalar[0], 2.0f) << "an unlisted value stores the first listed one";
    value.scalar[0] = 5;
    material->Callback_SetSubstanceInput(&choice, value);
    EXPECT_EQ(choice.value.scalar[0], 5.0f);
}

TEST_F(ProceduralMaterialTest, OnlyARealChangeMarksTheInputAndBypassesTheCache)
{
    ProceduralMaterial* material = Make({MakeTexture(10)}, kProceduralCacheNoGenerate);
    SubstanceInput* color = material->FindSubstanceInput("Color");
    ASSERT_NE(color, nullptr) << "found by label too";
    color->flags = 0;
    material->GetData().inputs[0].flags = 0;
    material->SetFlags(0);
    material->SetSubstanceVector("color", Vector4f(1, 0, 0, 1));
    EXPECT_EQ(color->flags & kSubstanceInputChanged, 0u) << "the current value";
    EXPECT_FALSE(material->IsFlag(kProceduralFlagInputsChangedAfterCache));

    material->SetSubstanceVector("color", Vector4f(0, 1, 0, 1));
    EXPECT_TRUE(color->flags & kSubstanceInputChanged);
    EXPECT_TRUE(material->IsFlag(kProceduralFlagInputsChangedAfterCache));
    EXPECT_TRUE(material->IsFlag(kProceduralFlagRegenerateAll));
    EXPECT_TRUE(material->GetData().inputs[0].flags & kSubstanceInputModified) << "every input regenerates";
}

TEST_F(ProceduralMaterialTest, FreeingTheOutputSizeRelinksTheGraph)
{
    ProceduralMaterial* material = Make({MakeTexture(10)}, kProceduralDoNothing, kProceduralFlagConstSizeAndSeed);
    SubstanceData* linked = SubstanceData::Create();
    material->GetData().SetSubstanceData(linked);
    material->SetSubstanceVector("$outputsize", Vector4f(5, 5, 0, 0));
    EXPECT_FALSE(material->IsFlag(kProceduralFlagConstSizeAndSeed));
    EXPECT_EQ(material->GetData().substanceData, nullptr) << "the linked graph is dropped";
    EXPECT_EQ(material->GetData().archiveData, archive->data) << "the package stays attached";
}

TEST_F(ProceduralMaterialTest, BakeAndDiscardRefusesInputsWhilePlayingAndFrozenMaterialsRaise)
{
    ProceduralMaterial* material = Make({MakeTexture(10)}, kProceduralBakeAndDiscard);
    SetIsWorldPlaying(true);
    ConsoleCapture console;
    material->SetSubstanceVector("color", Vector4f(0, 0, 1, 1));
    EXPECT_TRUE(console.Contains("ProceduralMaterial Wood is in 'BakeAndDiscard' mode and its inputs cannot be set."));
    EXPECT_EQ(material->FindSubstanceInput("color")->value.scalar[2], 0.0f);
    const int pending = material->GetPendingCount();
    material->RebuildTextures();
    EXPECT_EQ(material->GetPendingCount(), pending);
    SetIsWorldPlaying(false);

    material->SetFlag(kProceduralFlagFrozen, true);
    std::string raised;
    try
    {
        material->ThrowOrWarnIfMaterialIsFrozen("QueueSubstance");
    }
    catch (const ScriptRuntime::ThrownScriptException& thrown)
    {
        raised = thrown.GetTypeName() + ": " + thrown.what();
    }
    EXPECT_NE(raised.find("InvalidOperationException"), std::string::npos) << raised;
    EXPECT_NE(raised.find("ProceduralMaterial Wood has been frozen with FreezeAndReleaseSourceData() and "
                          "QueueSubstance() cannot be used anymore."),
              std::string::npos)
        << raised;
}

TEST_F(ProceduralMaterialTest, AClonesItsTexturesOnlyAtItsFirstRebuild)
{
    ProceduralTexture* texture = MakeTexture(10);
    ProceduralMaterial* source = Make({texture}, kProceduralDoNothing, kProceduralFlagConstSizeAndSeed);
    source->GetData().hash.hashData.bytes[0] = 9;
    ProceduralMaterial* clone = source->Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetTextures()[0].GetInstanceID(), texture->GetInstanceID()) << "shared until the rebuild";
    EXPECT_TRUE(clone->IsFlag(kProceduralFlagCloneAwaitingRebuild));
    EXPECT_TRUE(clone->IsFlag(kProceduralFlagClone));
    EXPECT_FALSE(clone->IsFlag(kProceduralFlagConstSizeAndSeed));
    EXPECT_EQ(clone->GetData().hash.hashData.bytes[0], 9);
    EXPECT_EQ(clone->GetData().archiveData, archive->data);

    for (SubstanceInput& input : clone->GetData().inputs)
        input.flags = 0;
    clone->SetFlag(kProceduralFlagRegenerateAll, false);
    clone->RebuildTextures();
    ProceduralTexture* copy = clone->GetTextures()[0].Resolve();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, texture);
    EXPECT_EQ(copy->GetOwner(), clone);
    EXPECT_EQ(copy->GetReplacedTexture(), texture->GetTextureID());
    EXPECT_TRUE(copy->GetOutputData().textureFlags & kProceduralTextureAwaitingAwakeClone);
    EXPECT_EQ(copy->GetOutputData().substanceTextureUID, texture->GetOutputData().substanceTextureUID);
    EXPECT_EQ(clone->GetData().textureOutputs[0].textureInstanceID, copy->GetInstanceID());
    EXPECT_TRUE(clone->GetData().inputs[1].flags & kSubstanceInputModified);
    EXPECT_TRUE(clone->IsFlag(kProceduralFlagRegenerateAll));
    EXPECT_TRUE(clone->IsFlag(kProceduralFlagGenerationRequested)) << "behaviour 0 asks for its generation";
    EXPECT_FALSE(clone->IsFlag(kProceduralFlagCloneAwaitingRebuild));
    EXPECT_EQ(source->GetTextures()[0].GetInstanceID(), texture->GetInstanceID());
}

TEST_F(ProceduralMaterialTest, ReloadingUnloadsGeneratedTexturesAndRegeneratesOrReuploads)
{
    ASSERT_NE(Texture::s_ReloadProceduralMaterials, nullptr) << "installed with the class";
    ProceduralTexture* generated = MakeTexture(10);
    ProceduralMaterial* live = Make({generated}, kProceduralGenerate);
    std::vector<uint8_t> pixels(CalculateImageMipMapSize(4, 4, 4));
    SubstanceTexture_ result = {pixels.data(), 4, 4, 0, 0, 0};
    ASSERT_TRUE(generated->UploadSubstanceTexture(result, pixels.size()));

    ProceduralTexture* baked = ProduceObject<ProceduralTexture>();
    baked->Reset();
    baked->GetBakedParameters() = TextureParameters{2, 2, 1, 4};
    baked->GetBakedData().resize_initialized(16, uint8_t(1));
    baked->AwakeFromLoad(AwakeFromLoadMode(0));
    ProceduralMaterial* discarded = Make({baked}, kProceduralBakeAndDiscard);
    baked->GetBakedData().resize_initialized(16, uint8_t(2));

    ProceduralTexture* waiting = MakeTexture(11);
    ProceduralMaterial* placeholder = Make({waiting}, kProceduralGenerate);

    for (SubstanceInput& input : live->GetData().inputs)
        input.flags = 0;
    live->SetFlag(kProceduralFlagRegenerateAll, false);
    const int livePending = live->GetPendingCount();
    const int placeholderPending = placeholder->GetPendingCount();
    Device().Log().Clear();
    Texture::s_ReloadProceduralMaterials(true, true);

    EXPECT_EQ(generated->GetUploadState(), kProceduralUploadNone);
    EXPECT_EQ(generated->GetDataWidth(), 0) << "invalidated";
    EXPECT_EQ(live->GetPendingCount(), livePending + 1);
    EXPECT_TRUE(live->IsFlag(kProceduralFlagRegenerateAll));
    EXPECT_TRUE(live->GetData().inputs[0].flags & kSubstanceInputModified);
    EXPECT_EQ(baked->GetUploadState(), kProceduralUploadBaked) << "baked pixels go up again";
    EXPECT_EQ(placeholder->GetPendingCount(), placeholderPending) << "a placeholder is not regenerated";
    EXPECT_EQ(CallsOf("DeleteTexture").size(), 2u) << "the generated and the baked one";
    (void)discarded;
}

TEST_F(ProceduralMaterialTest, AnimationStepsAtItsRate)
{
    ProceduralMaterial* material = Make({MakeTexture(10)}, kProceduralDoNothing, kProceduralFlagAnimated);
    struct Step
    {
        float last, time;
        bool steps;
    };
    const Step steps[] = {{1.000f, 1.030f, false}, {1.000f, 1.041f, false}, {1.000f, 1.043f, true},
                          {1.000f, 0.5f, true},    {0.0f, 0.042f, false},   {0.0f, 0.043f, true}};
    for (const Step& step : steps)
    {
        material->SetLastAnimationTime(step.last);
        const int pending = material->GetPendingCount();
        material->UpdateAnimation(step.time);
        EXPECT_EQ(material->GetPendingCount() == pending + 1, step.steps) << step.last << " -> " << step.time;
        EXPECT_EQ(material->GetLastAnimationTime(), step.steps ? step.time : step.last);
        if (step.steps)
            EXPECT_EQ(material->FindSubstanceInput("$time")->value.scalar[0], step.time);
    }
    material->SetAnimationUpdateRate(0);
    material->SetLastAnimationTime(0.0f);
    const int pending = material->GetPendingCount();
    material->UpdateAnimation(5.0f);
    EXPECT_EQ(material->GetPendingCount(), pending) << "a rate of 0 disables it";
}

TEST_F(ProceduralMaterialTest, InstancingCopiesThroughTheClone)
{
    ProceduralTexture* texture = MakeTexture(10);
    ProceduralMaterial* source = Make({texture});
    Korvo::Material* copy = Korvo::Material::GetInstantiatedMaterial(source, *archive, true);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetClassID(), 185);
    EXPECT_STREQ(copy->GetName(), "Wood (Instance)");
    EXPECT_TRUE(static_cast<ProceduralMaterial*>(copy)->IsFlag(kProceduralFlagCloneAwaitingRebuild));
}
