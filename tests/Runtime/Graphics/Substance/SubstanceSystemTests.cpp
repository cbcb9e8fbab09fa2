// The substance system with its worker running for real over the stand-in kit: a material's road
// from load request to uploaded pixels, request merging, the per-frame upload limit and the fence
// after it, results of destroyed materials, the animated list, queue storage, memory budgets,
// error messages, image inputs, and the linking and generation rules.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/PreloadManager/LoadOperation.h"
#include "Runtime/SceneManager/EnginePlayerLoopServices.h"
#include "tests/Runtime/Graphics/Substance/SubstanceTestSupport.h"
#include "tests/Shared/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace substancetest;

namespace
{
class SubstanceSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartSubstanceObjectsOnce();
        SetIsWorldPlaying(playing);
        rig.Start();
        system = rig.system;
        archive = rig.archive;
        ASSERT_NE(system, nullptr);
    }
    void TearDown() override
    {
        rig.Stop();
        SetIsWorldPlaying(false);
    }

    // A readable material of graph Wood over textures of outputs 10 and 11.
    ProceduralMaterial* Wood(uint32_t flags = kProceduralFlagReadable, int behavior = kProceduralGenerate)
    {
        MaterialSetup setup;
        setup.archive = archive;
        setup.textures = {MakeTexture(10), MakeTexture(11)};
        setup.behavior = behavior;
        setup.flags = flags;
        return MakeMaterial(setup);
    }
    // Waits (without a frame) until the worker has handled what it was given.
    void AwaitWorkerIdle()
    {
        while (system->IsWorkerBusy())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    static ProceduralTexture* TextureOf(ProceduralMaterial* material, int i) { return material->GetTextures()[i].Resolve(); }
    static ColorRGBA32 Pixel(ProceduralTexture* texture, int x, int y)
    {
        const auto& baked = texture->GetBakedData();
        const size_t at = (size_t(y) * texture->GetBakedParameters().width + x) * 4;
        return at + 4 <= baked.size() ? ColorRGBA32(baked[at], baked[at + 1], baked[at + 2], baked[at + 3])
                                      : ColorRGBA32();
    }

    bool playing = false;
    SubstanceRig rig;
    SubstanceSystem* system = nullptr;
    FakeSubstanceArchive* archive = nullptr;
};

class AnimatedSubstanceSystemTest : public SubstanceSystemTest
{
protected:
    AnimatedSubstanceSystemTest() { playing = true; }
};
} // namespace

TEST_F(SubstanceSystemTest, ALoadedMaterialIsLinkedGeneratedAndUploaded)
{
    ProceduralMaterial* material = Wood();
    EXPECT_EQ(material->GetPendingCount(), 1);
    ASSERT_EQ(system->GetOutgoingQueue().size(), 1u);
    EXPECT_EQ(system->GetOutgoingQueue()[0].type, SubstanceSystem::kMessageLoad);
    system->WaitFinished(nullptr);

    EXPECT_FALSE(system->IsProcessing());
    EXPECT_EQ(material->GetPendingCount(), 0);
    EXPECT_FALSE(material->IsFlag(kProceduralFlagBroken));
    EXPECT_FALSE(material->IsFlag(kProceduralFlagFirstGenerationPending));
    ASSERT_NE(material->GetSubstanceHandle(), nullptr);
    EXPECT_EQ(material->GetData().substanceData->GetLoadingMaterials(), 0);
    ProceduralTexture* solid = TextureOf(material, 0);
    ProceduralTexture* gradient = TextureOf(material, 1);
    EXPECT_EQ(solid->GetUploadState(), kProceduralUploadGenerated);
    EXPECT_EQ(solid->GetDataWidth(), 8) << "$outputsize 3";
    EXPECT_EQ(solid->CountMipmaps(), 4);
    EXPECT_EQ(Pixel(solid, 5, 5), ColorRGBA32(255, 0, 0, 255)) << "the colour input";
    EXPECT_EQ(Pixel(gradient, 0, 0), ColorRGBA32(0, 0, 0, 0));
    EXPECT_EQ(Pixel(gradient, 7, 0), ColorRGBA32(0, 255, 0, 0)) << "alpha from channel 0 (grey) by default";

    // A new value regenerates what it alters.
    material->SetSubstanceVector("color", Vector4f(0, 0, 1, 1));
    material->RebuildTextures();
    system->WaitFinished(nullptr);
    EXPECT_EQ(Pixel(solid, 0, 0), ColorRGBA32(0, 0, 255, 0));
    EXPECT_EQ(material->GetPendingCount(), 0);
}

TEST_F(SubstanceSystemTest, RebuildsInOneFrameMerge)
{
    ProceduralMaterial* material = Wood();
    system->WaitFinished(nullptr);
    material->RebuildTextures();
    material->RebuildTextures();
    ASSERT_EQ(system->GetOutgoingQueue().size(), 1u);
    EXPECT_EQ(system->GetOutgoingQueue()[0].type, SubstanceSystem::kMessageProcessTextures);
    EXPECT_EQ(material->GetPendingCount(), 1);
    system->WaitFinished(nullptr);
    EXPECT_EQ(material->GetPendingCount(), 0);
}

TEST_F(SubstanceSystemTest, AtMostFortyMaterialsUploadInAFrameAndTheFenceEndsTheWork)
{
    std::vector<ProceduralMaterial*> materials;
    for (int i = 0; i < 41; ++i)
        materials.push_back(Wood());
    system->WaitFinished(nullptr);
    for (ProceduralMaterial* material : materials)
        material->RebuildTextures();
    system->Update(false); // hands the 41 requests over
    AwaitWorkerIdle();
    system->Update(false);
    EXPECT_EQ(system->GetUploadBatchCount(), 1u);
    int pending = 0;
    for (ProceduralMaterial* material : materials)
        pending += material->GetPendingCount();
    EXPECT_EQ(pending, 1) << "the last one waits for the next frame";

    EXPECT_EQ(materials.front()->GetPendingCount(), 1) << "batches go by instance ID, lowest first";
    EXPECT_EQ(system->GetFencesPending(), 0);

    system->Update(false);
    EXPECT_EQ(system->GetUploadBatchCount(), 0u);
    EXPECT_EQ(system->GetTexturesAwaitingUpload(), 0);
    EXPECT_EQ(system->GetFencesPending(), 1);
    EXPECT_TRUE(system->IsProcessing()) << "until the fence is waited for";
    system->Update(false);
    AwaitWorkerIdle();
    EXPECT_EQ(system->GetFencesPending(), 0);
    EXPECT_FALSE(system->IsProcessing());
}

TEST_F(SubstanceSystemTest, ResultsOfADestroyedMaterialAreDroppedAndTheCountsSettle)
{
    ProceduralMaterial* material = Wood();
    system->WaitFinished(nullptr);
    ProceduralTexture* solid = TextureOf(material, 0);
    material->RebuildTextures();
    system->Update(false);
    AwaitWorkerIdle();
    const size_t uploads = CallsOf("UploadTexture2D").size();
    DestroySingleObject(material);
    system->WaitFinished(nullptr);
    EXPECT_EQ(CallsOf("UploadTexture2D").size(), uploads);
    EXPECT_EQ(system->GetTexturesAwaitingUpload(), 0);
    EXPECT_EQ(system->GetMessagesInFlight(), 0);
    EXPECT_EQ(system->GetFencesPending(), 0);
    (void)solid;
}

TEST_F(AnimatedSubstanceSystemTest, VanishedAnimatedMaterialsLeaveTheList)
{
    ProceduralMaterial* material = Wood(kProceduralFlagReadable | kProceduralFlagAnimated);
    ASSERT_EQ(system->GetAnimatedMaterials().size(), 1u);
    system->NotifySubstanceCreation(material);
    EXPECT_EQ(system->GetAnimatedMaterials().size(), 1u) << "listed once";
    system->WaitFinished(nullptr);

    // Gone without its own clean-up reaching the list.
    material->SetFlag(kProceduralFlagAnimated, false);
    DestroySingleObject(material);
    ASSERT_EQ(system->GetAnimatedMaterials().size(), 1u);
    system->Update(false);
    EXPECT_TRUE(system->GetAnimatedMaterials().empty());
}

TEST_F(SubstanceSystemTest, QueuesKeepTheirStorageUpToFortyTwoMessages)
{
    for (size_t count : {size_t(42), size_t(43)})
    {
        SubstanceSystem::MessageQueue queue(kMemSubstance);
        for (size_t i = 0; i < count; ++i)
        {
            SubstanceSystem::SubstanceMessage message;
            message.type = SubstanceSystem::kMessageIgnored;
            queue.push_back(message);
        }
        system->ProcessMessages(queue);
        EXPECT_TRUE(queue.empty());
        EXPECT_EQ(queue.capacity() != 0, count == 42) << count;
    }
}

TEST_F(SubstanceSystemTest, MemoryBudgetsAndCoreUse)
{
    const struct
    {
        int index;
        size_t bytes;
    } budgets[] = {{0, 64u << 20}, {1, 128u << 20}, {2, 256u << 20}, {3, 0}, {4, 1}, {7, 1}};
    for (const auto& row : budgets)
        EXPECT_EQ(GetProceduralMemoryBudget(row.index), row.bytes) << row.index;

    ProceduralMaterial* material = Wood();
    system->WaitFinished(nullptr);
    SubstanceData* data = material->GetData().substanceData;
    ASSERT_NE(data, nullptr);
    system->SetProcessorCount(8);
    const struct
    {
        int usage;
        int firstOne; // the first core entry of 1 (32: none)
    } usages[] = {{0, 32}, {1, 1}, {2, 4}};
    for (const auto& row : usages)
    {
        system->SetProcessorUsage(row.usage);
        system->ApplyMemoryBudget(data, true);
        SubstanceHardwareResources hardware = {};
        ASSERT_TRUE(substanceHandleGetHardware(data->handle, &hardware));
        for (int k = 0; k < 32; ++k)
            EXPECT_EQ(hardware.cpusUse[k], k >= row.firstOne ? 1 : 9) << row.usage << " core " << k;
        EXPECT_EQ(hardware.systemMemoryBudget, 64u << 20);
    }
    system->ApplyMemoryBudget(data, false);
    SubstanceHardwareResources hardware = {};
    ASSERT_TRUE(substanceHandleGetHardware(data->handle, &hardware));
    EXPECT_EQ(hardware.systemMemoryBudget, 1u) << "inactive size 4";

    SubstanceData* unlinked = SubstanceData::Create();
    ConsoleCapture console;
    system->ApplyMemoryBudget(unlinked, true);
    EXPECT_TRUE(console.Contains("Failed to set substance memory budget"));
    EXPECT_TRUE(console.Contains("Failed to update substance memory budget"));
    unlinked->AddRef();
    unlinked->Release();
}

TEST_F(SubstanceSystemTest, WaitingAdvancesTheLoadProgressWithoutReachingItsEnd)
{
    const struct
    {
        int total;
        float loadedBefore, loadedAfter;
    } rows[] = {{4, 1, 3}, {3, 1, 1}};
    for (const auto& row : rows)
    {
        Wood();
        Wood(); // both integrated in one step
        std::atomic<float> progress{0.0f};
        LoadProgress load(&progress, 0.5f, row.total);
        load.loadedItems = row.loadedBefore;
        system->WaitFinished(&load);
        EXPECT_EQ(load.totalItems, float(row.total));
        EXPECT_EQ(load.loadedItems, row.loadedAfter) << row.total;
        EXPECT_FLOAT_EQ(progress.load(), row.loadedAfter * 0.5f / float(row.total));
    }
    std::atomic<float> progress{0.0f};
    LoadProgress empty(&progress, 0.5f, 0);
    Wood();
    system->WaitFinished(&empty);
    EXPECT_EQ(progress.load(), 1.0f) << "nothing in the total";
}

TEST_F(SubstanceSystemTest, WorkerErrorsNameTheMaterialOrInvalid)
{
    ProceduralMaterial* material = Wood();
    ConsoleCapture console;
    system->SubstanceThreadErrorMessage("Failed to start substance computation", material->GetInstanceID(), 7);
    system->SubstanceThreadErrorMessage("Failed to apply substance input", 123456, 0);
    system->Update(false);
    EXPECT_TRUE(console.Contains("Failed to start substance computation Material(Wood) Error Code (7)"));
    EXPECT_TRUE(console.Contains("Failed to apply substance input Material(INVALID) Error Code (0)"));

    console.Clear();
    EXPECT_EQ(SubstanceSystem::OnMalloc(size_t(1) << 62, 16), nullptr);
    EXPECT_TRUE(console.Contains("bytes in OnMalloc (SubstanceSystem)"));
}

TEST_F(SubstanceSystemTest, ImageInputsAreExtractedOnTheMainThread)
{
    Texture2D* pattern = ProduceObject<Texture2D>();
    pattern->Reset();
    ASSERT_TRUE(pattern->InitTexture(2, 2, kTexFormatRGBA32, 0, 1, 1));
    const ColorRGBA32 pixels[4] = {ColorRGBA32(1, 2, 3, 255), ColorRGBA32(4, 5, 6, 255), ColorRGBA32(7, 8, 9, 255),
                                   ColorRGBA32(10, 11, 12, 255)};
    ASSERT_TRUE(pattern->SetPixels32(0, pixels, 4));
    Texture2D* hollow = ProduceObject<Texture2D>();
    hollow->Reset();

    auto etched = [&](Texture2D* texture) {
        SubstanceInput input;
        input.name = "pattern";
        input.internalType = kSubstanceInputImage;
        input.internalIdentifier = 41;
        input.alteredTexturesUID = {50};
        input.flags = kSubstanceInputModified;
        input.value.texture = PPtr<Texture2D>(texture);
        MaterialSetup setup;
        setup.archive = archive;
        setup.prototype = "Etched";
        setup.textures = {MakeTexture(50)};
        setup.flags = kProceduralFlagReadable;
        setup.inputs = {input};
        return MakeMaterial(setup);
    };
    ProceduralMaterial* copied = etched(pattern);
    system->WaitFinished(nullptr);
    ProceduralTexture* output = TextureOf(copied, 0);
    ASSERT_EQ(output->GetUploadState(), kProceduralUploadGenerated);
    // One pixel (the package's $outputsize, never set here, is 0) from the flipped image: its
    // first row is the texture's last. Alpha is channel 0.
    EXPECT_EQ(output->GetDataWidth(), 1);
    EXPECT_EQ(Pixel(output, 0, 0), ColorRGBA32(7, 8, 9, 7));
    EXPECT_EQ(system->GetImageInputUsers().at(copied->GetSubstanceHandle()).count(copied->GetInstanceID()), 1u);

    ConsoleCapture console;
    ProceduralMaterial* unreadable = etched(hollow);
    system->WaitFinished(nullptr);
    EXPECT_TRUE(console.Contains(
        "ProceduralMaterial(Etched): Unexpected error (Texture input is not in RAM), try a reimport"));
    EXPECT_EQ(TextureOf(unreadable, 0)->GetUploadState(), kProceduralUploadGenerated);
    EXPECT_EQ(Pixel(TextureOf(unreadable, 0), 0, 0), ColorRGBA32(255, 0, 0, 255)) << "an opaque red image";

    console.Clear();
    ProceduralMaterial* missing = etched(nullptr);
    system->WaitFinished(nullptr);
    EXPECT_FALSE(console.Contains("ProceduralMaterial(Etched)"));
    EXPECT_EQ(Pixel(TextureOf(missing, 0), 0, 0), ColorRGBA32(255, 0, 0, 255));
    DestroySingleObject(pattern);
    DestroySingleObject(hollow);
}

// [SECTION] Linking and generation

TEST_F(SubstanceSystemTest, APackageIsPushedOncePerLinkUnlessAPrototypeRepeats)
{
    Wood();
    MaterialSetup stone;
    stone.archive = archive;
    stone.prototype = "Stone";
    stone.textures = {MakeTexture(30)};
    stone.inputs.assign(1, SubstanceInput());
    stone.inputs[0].name = "rough";
    stone.inputs[0].alteredTexturesUID = {30};
    stone.inputs[0].internalIdentifier = 21;
    stone.inputs[0].flags = kSubstanceInputModified;
    ProceduralMaterial* other = MakeMaterial(stone);
    system->WaitFinished(nullptr);
    EXPECT_EQ(substanceKitCounters().packagesPushed, 1);
    EXPECT_EQ(TextureOf(other, 0)->GetUploadState(), kProceduralUploadGenerated);

    substanceKitResetCounters();
    ProceduralMaterial* first = Wood();
    ProceduralMaterial* second = Wood();
    second->SetSubstanceVector("color", Vector4f(0, 1, 0, 1));
    system->WaitFinished(nullptr);
    EXPECT_EQ(substanceKitCounters().packagesPushed, 2);
    EXPECT_EQ(first->GetData().substanceData, second->GetData().substanceData) << "one link";
    // The second copy's UIDs were renumbered: its inputs and outputs point at its own graph.
    const SubstanceInput& color = second->GetData().inputs[2];
    EXPECT_NE(color.linkedUID, color.internalIdentifier);
    EXPECT_NE(second->GetData().textureOutputs[0].sourceUID, 10u);
    EXPECT_EQ(first->GetData().textureOutputs[0].sourceUID, 10u);
    EXPECT_EQ(Pixel(TextureOf(first, 0), 0, 0), ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(Pixel(TextureOf(second, 0), 0, 0), ColorRGBA32(0, 255, 0, 0));
}

TEST_F(SubstanceSystemTest, ChannelMapsFollowFormatAndUsage)
{
    ProceduralTexture* argb = MakeTexture(10);
    argb->GetOutputData().runtimeFormat = kTexFormatARGB32;
    ProceduralTexture* normal = MakeTexture(11, 1, 4);
    MaterialSetup setup;
    setup.archive = archive;
    setup.textures = {argb, normal};
    setup.flags = kProceduralFlagReadable;
    MakeMaterial(setup);
    system->WaitFinished(nullptr);
    EXPECT_EQ(Pixel(argb, 0, 0), ColorRGBA32(255, 255, 0, 0)) << "alpha first";
    EXPECT_EQ(Pixel(normal, 0, 0), ColorRGBA32(0, 255, 0, 0)) << "green inverted";
    EXPECT_EQ(Pixel(normal, 7, 0), ColorRGBA32(0, 0, 0, 255));
}

TEST_F(SubstanceSystemTest, InputsTheGraphLacksBreakTheMaterialUnlessFixed)
{
    ConsoleCapture console;
    MaterialSetup lacking;
    lacking.archive = archive;
    lacking.textures = {MakeTexture(10)};
    lacking.inputs = WoodInputs();
    lacking.inputs[2].internalIdentifier = 99;
    ProceduralMaterial* broken = MakeMaterial(lacking);
    system->WaitFinished(nullptr);
    EXPECT_TRUE(broken->IsFlag(kProceduralFlagBroken));
    EXPECT_TRUE(console.Contains("Failed to pack substances (SubstanceInputDesc)"));
    EXPECT_EQ(broken->GetPendingCount(), 0);

    // Fixed into the graph, the size and seed are no inputs of the handle.
    ProceduralMaterial* fixed = Wood(kProceduralFlagReadable | kProceduralFlagConstSizeAndSeed);
    system->WaitFinished(nullptr);
    EXPECT_FALSE(fixed->IsFlag(kProceduralFlagBroken));
    EXPECT_EQ(fixed->GetData().inputs[0].internalIndex, 0xFFFFFFFFu);
    EXPECT_EQ(TextureOf(fixed, 0)->GetDataWidth(), 8) << "the fixed size";
}

TEST_F(SubstanceSystemTest, LinkFailuresAreReportedAndBreakTheMaterial)
{
    struct Row
    {
        const char* package;
        int format;
        uint32_t firstIdentifier;
        const char* message;
    };
    const Row rows[] = {
        {"graph Wood\ninput 1 8\nend\n", 1, 1, "Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)"},
        {kPackage, 0, 1, "Failed to pack substance (ShuffleOutputs, 3)"},
        {"not a package", 1, 0, "Failed to initialize substance linker"},
    };
    for (const Row& row : rows)
    {
        FakeSubstanceArchive* package = MakeArchive(row.package);
        MaterialSetup setup;
        setup.archive = package;
        setup.textures = {MakeTexture(10, row.format)};
        setup.inputs[0].internalIdentifier = row.firstIdentifier;
        ConsoleCapture console;
        ProceduralMaterial* material = MakeMaterial(setup);
        system->WaitFinished(nullptr);
        EXPECT_TRUE(material->IsFlag(kProceduralFlagBroken)) << row.message;
        EXPECT_TRUE(console.Contains(row.message)) << row.message;
        EXPECT_EQ(material->GetPendingCount(), 0) << row.message;
    }
}

TEST_F(SubstanceSystemTest, ALoneCloneSharesThePrototypesLinkedBytes)
{
    ProceduralMaterial* source = Wood();
    system->WaitFinished(nullptr);
    ProceduralMaterial* clone = source->Clone();
    clone->RebuildTextures();
    system->WaitFinished(nullptr);
    ASSERT_TRUE(archive->data->IsCloneDataAvailable("Wood"));
    const uint8_t* stored = archive->data->GetLinkedBinaryData("Wood");
    ASSERT_NE(clone->GetData().substanceData, nullptr);
    EXPECT_EQ(clone->GetData().substanceData->linkedGraph, stored);
    EXPECT_TRUE(clone->GetData().substanceData->archiveOwned);

    ProceduralMaterial* again = source->Clone();
    again->RebuildTextures();
    system->WaitFinished(nullptr);
    EXPECT_EQ(again->GetData().substanceData->linkedGraph, stored) << "nothing linked";
    EXPECT_EQ(Pixel(TextureOf(again, 0), 0, 0), ColorRGBA32(255, 0, 0, 255));
    EXPECT_NE(TextureOf(again, 0), TextureOf(source, 0));
    DestroySingleObject(clone);
    DestroySingleObject(again);
    system->WaitFinished(nullptr);
    EXPECT_EQ(archive->data->GetLinkedBinaryData("Wood"), stored) << "the package keeps its bytes";
}

TEST_F(SubstanceSystemTest, AGenerationWithNothingChangedStartsNothing)
{
    ProceduralMaterial* material = Wood(0);
    system->WaitFinished(nullptr);
    ProceduralMaterialData copy;
    copy.CopyFromMaterial(*material);
    const int starts = substanceKitCounters().starts;
    SubstanceResults results;
    EXPECT_FALSE(copy.ProcessTextures(results));
    EXPECT_EQ(substanceKitCounters().starts, starts);
    EXPECT_TRUE(results.empty());

    copy.flags |= kProceduralFlagReadable;
    EXPECT_TRUE(copy.ProcessTextures(system->GetResults()));
    EXPECT_EQ(system->GetResults().size(), 2u) << "a readable material regenerates every output";
    for (auto& result : system->GetResults())
        SubstanceSystem::OnFree(result.second.texture.buffer);
    system->GetResults().clear();
}

TEST_F(SubstanceSystemTest, ThePlayerLoopSlotAnswersFromTheSystem)
{
    EnginePlayerLoopServices services;
    EXPECT_TRUE(services.HasSubstanceSystem());
    Wood();
    ASSERT_FALSE(system->GetOutgoingQueue().empty());
    services.SubstanceSystemUpdate(false);
    EXPECT_TRUE(system->GetOutgoingQueue().empty()) << "the frame's step handed the batch over";
}

TEST(SubstanceSystemAbsent, ThePlayerHasNone)
{
    ASSERT_EQ(GetSubstanceSystemPtr(), nullptr);
    EnginePlayerLoopServices services;
    EXPECT_FALSE(services.HasSubstanceSystem());
    services.SubstanceSystemUpdate(false);
}
