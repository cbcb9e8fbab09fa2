#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/TextureUpload.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/SceneManager/EnginePlayerLoopServices.h"
#include "tests/Runtime/Graphics/Texture/StreamedTextureSupport.h"
#include "tests/Shared/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace streamtest;
using namespace texturetest;

namespace
{
typedef FileTextureUploadInstruction Instruction;

// Requests are recorded and left in flight until the test carries them out.
std::vector<AsyncReadCommand*>& HeldReads()
{
    static std::vector<AsyncReadCommand*> s_Reads;
    return s_Reads;
}
void HoldRead(AsyncReadCommand& command) { HeldReads().push_back(&command); }
void FinishHeldReads()
{
    for (AsyncReadCommand* command : HeldReads())
        AsyncReadFromFile(*command);
    HeldReads().clear();
}

class AsyncUpload : public StreamedUploadTest
{
protected:
    ~AsyncUpload() override { FinishHeldReads(); }
    // Queues the texture's upload as the loading thread does and returns its instruction.
    Instruction& Queue(Texture2D* t)
    {
        t->AwakeFromLoadThreaded();
        EXPECT_FALSE(t->GetAsyncFence().IsEmpty()) << t->GetName();
        return *t->GetAsyncFence().instruction;
    }
    static uint32_t Field(const Instruction& in, uint32_t shift, uint32_t mask) { return in.GetField(shift, mask); }
    std::vector<std::string> Uploads(TextureID id) const
    {
        std::vector<std::string> lines;
        for (const GfxCall& c : device.Log().Calls())
            if ((c.op == "UploadTexture2D" || c.op == "UploadTextureCube" || c.op == "SetTextureParams" ||
                 c.op == "SetTextureName") &&
                c.args.rfind(std::to_string(id) + ",", 0) == 0)
                lines.push_back(c.op);
        return lines;
    }
};

} // namespace

TEST_F(AsyncUpload, PackedSettingsHoldEachFieldInItsBits)
{
    struct Case
    {
        const char* what;
        StreamedTextureAsset asset;
        int npot;
        bool linear;
        uint32_t mips, aniso, dimension, usage, filter, wrap, colorSpace;
        bool copies, unscaled, levels;
    };
    StreamedTextureAsset filtered = Asset2D("filtered", 16, 16, kTexFormatRGBA32, true);
    filtered.settings.m_FilterMode = kTexFilterTrilinear;
    filtered.settings.m_Aniso = 9;
    filtered.settings.m_WrapMode = kTexWrapClamp;
    filtered.colorSpace = 1;
    StreamedTextureAsset padded = Asset2D("padded", 12, 12, kTexFormatETC1RGB, false);
    padded.usage = 6;
    StreamedTextureAsset lightmap = Asset2D("lightmap", 8, 8, kTexFormatRGBA32, false);
    lightmap.usage = 2;
    lightmap.colorSpace = 1;
    const Case cases[] = {
        {"full chain, trilinear, aniso 9, clamp, linear", filtered, 2, true, 5, 9, 2, 0, 2, 1, 1, false, false, true},
        {"gamma keeps colour space 0", filtered, 2, false, 5, 9, 2, 0, 2, 1, 0, false, false, true},
        {"NPOT on a POT-only device", Asset2D("npot", 12, 12, kTexFormatETC1RGB, false), 0, false, 1, 1, 2, 0, 1, 0,
         0, true, true, false},
        {"usage mode 6: padded only", padded, 0, false, 1, 1, 2, 6, 1, 0, 0, true, false, false},
        {"usage mode kept", lightmap, 2, true, 1, 1, 2, 2, 1, 0, 1, false, false, false},
        {"cubemap: clamp, never scaled", AssetCube("cube", 12, kTexFormatRGBA32), 0, false, 1, 1, 4, 0, 1, 1, 0,
         false, false, false},
    };
    for (Case c : cases)
    {
        SCOPED_TRACE(c.what);
        GetGraphicsCaps().npotTextures = c.npot;
        SetValidatedColorSpaceQuery(c.linear ? [] { return kLinearColorSpace; } : [] { return kGammaColorSpace; });
        GetActiveColorSpace();
        file.Append(c.asset, 1);
        Instruction& in = Queue(Load(c.asset));
        EXPECT_EQ(Field(in, Instruction::kMipCountShift, Instruction::kMipCountMask), c.mips);
        EXPECT_EQ(Field(in, Instruction::kAnisoShift, Instruction::kAnisoMask), c.aniso);
        EXPECT_EQ(Field(in, Instruction::kDimensionShift, Instruction::kDimensionMask), c.dimension);
        EXPECT_EQ(Field(in, Instruction::kUsageModeShift, Instruction::kUsageModeMask), c.usage);
        EXPECT_EQ(Field(in, Instruction::kFilterModeShift, Instruction::kFilterModeMask), c.filter);
        EXPECT_EQ(Field(in, Instruction::kWrapModeShift, Instruction::kWrapModeMask), c.wrap);
        EXPECT_EQ(Field(in, Instruction::kColorSpaceShift, Instruction::kColorSpaceMask), c.colorSpace);
        EXPECT_EQ(in.HasBit(Instruction::kScaledAndPaddedBit), c.copies);
        EXPECT_EQ(in.HasBit(Instruction::kUploadUnscaledBit), c.unscaled);
        EXPECT_EQ(in.HasBit(Instruction::kHasMipMapsBit), c.levels);
        EXPECT_EQ(in.name, c.asset.name);
        EXPECT_EQ(in.path, file.path);
        EXPECT_EQ(in.fileOffset, c.asset.stream.offset);
        EXPECT_EQ(in.uploadFlags, 3u) << "a texture not uploaded yet";
        EXPECT_EQ(in.format, c.asset.format);
    }
    SetValidatedColorSpaceQuery(nullptr);
    GetActiveColorSpace();
    // The bit positions themselves, once: a word with every field at its maximum.
    Instruction word;
    word.SetField(Instruction::kMipCountShift, Instruction::kMipCountMask, 0xFF);
    EXPECT_EQ(word.settings, 0xFFu);
    word.settings = 0;
    word.SetField(Instruction::kAnisoShift, Instruction::kAnisoMask, 0x3F);
    word.SetField(Instruction::kDimensionShift, Instruction::kDimensionMask, 0xF);
    word.SetField(Instruction::kUsageModeShift, Instruction::kUsageModeMask, 0xF);
    word.SetField(Instruction::kFilterModeShift, Instruction::kFilterModeMask, 0x7);
    word.SetField(Instruction::kWrapModeShift, Instruction::kWrapModeMask, 0x3);
    word.SetField(Instruction::kColorSpaceShift, Instruction::kColorSpaceMask, 0x3);
    EXPECT_EQ(word.settings, 0x1FFFFF00u);
    EXPECT_EQ(Instruction::kScaledAndPaddedBit | Instruction::kUploadUnscaledBit | Instruction::kHasMipMapsBit,
              0xE0000000u);
}

TEST_F(AsyncUpload, FencesCompleteWhenTheCounterMovesAndStayCompletedAcrossReuse)
{
    EXPECT_TRUE(AsyncUploadManager::HasCompleted(AsyncFence())) << "the empty fence";
    Instruction* in = Manager().CreateInstruction();
    EXPECT_EQ(in->completionCounter.load(), 1u);
    in->path = file.path + ".missing";
    const AsyncFence first = Manager().UploadStreamingTexture(in);
    EXPECT_EQ(first.counter, 1u);
    EXPECT_FALSE(AsyncUploadManager::HasCompleted(first));
    {
        ConsoleCapture console;
        RunFrames(2, 1);
    }
    EXPECT_EQ(in->completionCounter.load(), 2u);
    EXPECT_TRUE(AsyncUploadManager::HasCompleted(first));

    // The free list hands the same instruction out again: the old fence stays completed.
    Instruction* again = Manager().CreateInstruction();
    ASSERT_EQ(again, in);
    EXPECT_TRUE(again->path.empty()) << "reused instructions are cleared";
    const AsyncFence second = Manager().UploadStreamingTexture(again);
    EXPECT_EQ(second.counter, 2u);
    EXPECT_TRUE(AsyncUploadManager::HasCompleted(first));
    EXPECT_FALSE(AsyncUploadManager::HasCompleted(second));
    {
        ConsoleCapture console;
        RunFrames(2, 1);
    }
    EXPECT_TRUE(AsyncUploadManager::HasCompleted(second));

    // A counter that wraps to 0 on completion is handed out as 1: 0 is the empty fence's value.
    Instruction* last = Manager().CreateInstruction();
    ASSERT_EQ(last, in);
    last->path = file.path + ".missing";
    last->completionCounter.store(0xFFFFFFFFu);
    const AsyncFence lastFence = Manager().UploadStreamingTexture(last);
    {
        ConsoleCapture console;
        RunFrames(2, 1);
    }
    EXPECT_EQ(in->completionCounter.load(), 0u);
    EXPECT_TRUE(AsyncUploadManager::HasCompleted(lastFence));
    Instruction* handed = Manager().CreateInstruction();
    ASSERT_EQ(handed, in);
    EXPECT_EQ(handed->completionCounter.load(), 1u);
    EXPECT_TRUE(AsyncUploadManager::HasCompleted(lastFence));
    ConsoleCapture console;
    Manager().UploadStreamingTexture(handed); // no path: fails and goes back to the free list
    RunFrames(2, 1);
}

TEST_F(AsyncUpload, SlicesBoundTheUploadsAndASyncWaitFinishesItsTexture)
{
    StreamedTextureAsset assets[3] = {Asset2D("a", 8, 8, kTexFormatRGBA32, true),
                                      Asset2D("b", 4, 4, kTexFormatRGB565, false),
                                      Asset2D("c", 16, 8, kTexFormatAlpha8, true)};
    std::vector<Texture2D*> textures;
    for (int i = 0; i < 3; ++i)
        file.Append(assets[i], uint8_t(10 * i));
    file.Write();
    for (StreamedTextureAsset& a : assets)
    {
        textures.push_back(Load(a));
        Queue(textures.back());
    }
    EXPECT_EQ(Manager().GetInstructionsQueued(), 3);

    // 0 ms: the reads are issued (and done, reads run at once here) but nothing is uploaded.
    for (int frame = 0; frame < 3; ++frame)
        Manager().AsyncResourceUpload(device, 0, 1);
    EXPECT_EQ(device.uploads.size(), 0u);
    EXPECT_EQ(Manager().GetReadsIssued(), 3);
    for (Texture2D* t : textures)
        EXPECT_FALSE(AsyncUploadManager::HasCompleted(t->GetAsyncFence()));

    // The clock steps 1 ms a reading: one upload fits a 2 ms slice, so the wait for "b" takes two
    // slices and leaves "c" queued.
    device.Log().Clear();
    textures[1]->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(AsyncUploadManager::HasCompleted(textures[1]->GetAsyncFence()));
    EXPECT_TRUE(AsyncUploadManager::HasCompleted(textures[0]->GetAsyncFence()));
    EXPECT_FALSE(AsyncUploadManager::HasCompleted(textures[2]->GetAsyncFence()));
    ASSERT_EQ(device.uploads.size(), 2u);
    EXPECT_EQ(device.uploads[0].id, textures[0]->GetTextureID());
    EXPECT_EQ(device.uploads[0].bytes, file.Range(assets[0]));
    EXPECT_EQ(device.uploads[0].mipCount, 4);
    EXPECT_EQ(device.uploads[1].id, textures[1]->GetTextureID());
    EXPECT_EQ(device.uploads[1].bytes, file.Range(assets[1]));
    EXPECT_EQ(device.uploads[1].format, kTexFormatRGB565);
    EXPECT_EQ(textures[1]->GetTextureData(), nullptr) << "the CPU block is dropped after the wait";

    // Each upload is followed by the sampler settings (shadow sampling mode 2) and the name.
    EXPECT_EQ(Uploads(textures[1]->GetTextureID()),
              (std::vector<std::string>{"UploadTexture2D", "SetTextureParams", "SetTextureName"}));
    const GfxCallLog params = device.Log().Filter({"SetTextureParams", "SetTextureName"});
    EXPECT_EQ(params.Lines()[2], "SetTextureParams(" + std::to_string(textures[1]->GetTextureID()) +
                                     ", 2, 1, 0, 1, 0, false, 0, 2)") << "gamma: colour space 0";
    EXPECT_EQ(params.Lines()[3], "SetTextureName(" + std::to_string(textures[1]->GetTextureID()) + ", \"b\")");

    RunFrames(2, 1);
    EXPECT_TRUE(AsyncUploadManager::HasCompleted(textures[2]->GetAsyncFence()));
    EXPECT_EQ(device.uploads.size(), 3u);
    // Everything streamed: the ring is freed and the counters start again.
    EXPECT_EQ(Manager().GetRingCapacity(), 0u);
    EXPECT_EQ(Manager().GetReadsIssued(), 0);
    EXPECT_EQ(Manager().GetInstructionsCompleted(), 0);
    EXPECT_EQ(Manager().GetInstructionsQueued(), 0);
}

TEST_F(AsyncUpload, CompressedTextureOnARestrictedDeviceUploadsScaledAndPaddedCopies)
{
    GetGraphicsCaps().npotTextures = 0;
    StreamedTextureAsset etc = Asset2D("etc", 12, 12, kTexFormatETC1RGB, false);
    file.Append(etc, 3);
    file.Write();
    Texture2D* t = Load(etc);
    Instruction& in = Queue(t);
    ASSERT_TRUE(in.HasBit(Instruction::kScaledAndPaddedBit));
    ASSERT_TRUE(in.HasBit(Instruction::kUploadUnscaledBit));
    const AsyncFence fence = t->GetAsyncFence();
    Manager().SyncAsyncResourceUpload(device, fence, 1);
    ASSERT_EQ(device.uploads.size(), 2u);
    const TextureCaptureDevice::Upload& scaled = device.uploads[0];
    const TextureCaptureDevice::Upload& padded = device.uploads[1];
    EXPECT_EQ(scaled.id, t->GetTextureID());
    EXPECT_EQ(scaled.format, kTexFormatRGBA32);
    EXPECT_EQ(scaled.width, 16);
    EXPECT_EQ(scaled.bytes.size(), size_t(16 * 16 * 4));
    EXPECT_EQ(padded.id, t->GetUnscaledTextureID());
    EXPECT_NE(padded.id, scaled.id);
    EXPECT_EQ(padded.format, kTexFormatETC1RGB);
    EXPECT_EQ(padded.width, 16);
    // The copies match what the synchronous path makes from the same pixels.
    TextureData source;
    std::vector<uint8_t> pixels = file.Range(etc);
    source.data = pixels.data();
    source.imageSize = int(pixels.size());
    source.width = source.height = 12;
    source.imageCount = source.mipCount = 1;
    source.format = kTexFormatETC1RGB;
    std::vector<uint8_t> expectScaled(16 * 16 * 4 + 4), expectPadded(padded.bytes.size() + 8);
    TextureData s = {}, p = {};
    TextureOp<TextureData>::SetSize(s, kTexFormatRGBA32, false, 12, 12);
    TextureOp<TextureData>::SetSize(p, kTexFormatETC1RGB, false, 12, 12);
    s.data = expectScaled.data();
    p.data = expectPadded.data();
    s.imageCount = p.imageCount = s.mipCount = p.mipCount = 1;
    TextureOp<TextureData>::ExtractMipLevel(source, s, 0, 0, false, true);
    TextureOp<TextureData>::ExtractMipLevel(source, p, 0, 0, true, false);
    EXPECT_EQ(scaled.bytes, std::vector<uint8_t>(expectScaled.begin(), expectScaled.begin() + s.imageSize));
    EXPECT_EQ(padded.bytes, std::vector<uint8_t>(expectPadded.begin(), expectPadded.begin() + p.imageSize));
    EXPECT_EQ(Uploads(padded.id), (std::vector<std::string>{"UploadTexture2D", "SetTextureParams", "SetTextureName"}));
}

TEST_F(AsyncUpload, RingGrowsForALargeTextureOnceTheReadsInFlightFinish)
{
    SetAsyncReadHandler(&HoldRead);
    StreamedTextureAsset small = Asset2D("small", 64, 64, kTexFormatRGBA32, false); // 16 KiB
    StreamedTextureAsset large = Asset2D("large", 1024, 300, kTexFormatRGBA32, false); // 1.17 MiB
    file.Append(small, 1);
    file.Append(large, 2);
    file.Write();
    Texture2D* a = Load(small);
    Texture2D* b = Load(large);
    Queue(a);
    Instruction& bigIn = Queue(b);

    Manager().AsyncResourceUpload(device, 2, 1);
    EXPECT_EQ(Manager().GetRingCapacity(), 1u << 20);
    EXPECT_EQ(Manager().GetReadsInFlight(), 1) << "the large one does not fit the 1 MiB ring";
    EXPECT_EQ(bigIn.reservedBytes, 0u);
    EXPECT_EQ(Manager().GetRequestedRingSize(), size_t(1024 * 300 * 4 + 4)) << "pixels and a spare pixel";
    // While the small read is in flight the ring keeps its size.
    Manager().AsyncResourceUpload(device, 2, 1);
    EXPECT_EQ(Manager().GetRingCapacity(), 1u << 20);
    FinishHeldReads();
    Manager().AsyncResourceUpload(device, 2, 1); // uploads the small one; then the ring grows
    EXPECT_EQ(Manager().GetRingCapacity(), 2u << 20);
    EXPECT_EQ(Manager().GetReadsInFlight(), 1);
    FinishHeldReads();
    Manager().AsyncResourceUpload(device, 2, 1);
    ASSERT_EQ(device.uploads.size(), 2u);
    EXPECT_EQ(device.uploads[1].bytes, file.Range(large));
    Manager().AsyncResourceUpload(device, 2, 1);
    EXPECT_EQ(Manager().GetRingCapacity(), 0u);
}

TEST_F(AsyncUpload, ReservationsAreContiguousAlignedAndFreedInOrder)
{
    SetAsyncReadHandler(&HoldRead);
    std::vector<StreamedTextureAsset> assets;
    for (int i = 0; i < 5; ++i)
        assets.push_back(Asset2D(("t" + std::to_string(i)).c_str(), 3 + i, 5, kTexFormatRGB24, false));
    std::vector<Texture2D*> textures;
    for (StreamedTextureAsset& a : assets)
        file.Append(a, 9);
    file.Write();
    std::vector<Instruction*> ins;
    for (StreamedTextureAsset& a : assets)
    {
        textures.push_back(Load(a));
        ins.push_back(&Queue(textures.back()));
    }
    Manager().AsyncResourceUpload(device, 2, 1);
    ASSERT_EQ(Manager().GetReadsInFlight(), 5);
    size_t total = 0;
    for (size_t i = 0; i < ins.size(); ++i)
    {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(ins[i]->srcData) % 4, 0u);
        EXPECT_EQ(ins[i]->reservedBytes % 4, 0u);
        EXPECT_GE(ins[i]->reservedBytes, size_t(assets[i].ByteCount()) + 3) << "pixels plus one spare pixel";
        if (i > 0)
        {
            EXPECT_EQ(ins[i]->srcData, ins[i - 1]->srcData + ins[i - 1]->reservedBytes) << "contiguous";
        }
        total += ins[i]->reservedBytes;
    }
    EXPECT_EQ(Manager().GetRingBytesReserved(), total);

    // The second read fails while the first is still being read: its bytes are only free once
    // the first instruction's are.
    const size_t firstBytes = ins[0]->reservedBytes, secondBytes = ins[1]->reservedBytes;
    ConsoleCapture console;
    HeldReads()[1]->status.store(AsyncReadCommand::kReadFailed);
    std::vector<AsyncReadCommand*> rest(HeldReads().begin() + 2, HeldReads().end());
    AsyncReadCommand* first = HeldReads()[0];
    HeldReads().clear();
    Manager().AsyncResourceUpload(device, 2, 1);
    EXPECT_EQ(Manager().GetRingBytesReserved(), total) << "the first read is still in flight";
    AsyncReadFromFile(*first);
    Manager().AsyncResourceUpload(device, 2, 1); // uploads the first, handles the failure
    EXPECT_EQ(Manager().GetRingBytesReserved(), total - firstBytes - secondBytes);
    EXPECT_TRUE(console.Contains("async texture load: failed to load t1 from " + file.path + "\n"));
    for (AsyncReadCommand* c : rest)
        AsyncReadFromFile(*c);
    RunFrames(2, 1);
    EXPECT_EQ(device.uploads.size(), 4u);
    EXPECT_EQ(Manager().GetRingCapacity(), 0u);
}

TEST_F(AsyncUpload, AtMost32ReadsAreInFlightAndFreeListsRefillOnDemand)
{
    SetAsyncReadHandler(&HoldRead);
    EXPECT_EQ(Manager().GetFreeInstructionCount(), 32);
    std::vector<StreamedTextureAsset> assets(40, Asset2D("many", 4, 4, kTexFormatRGBA32, false));
    for (StreamedTextureAsset& a : assets)
        file.Append(a, 1);
    file.Write();
    std::vector<Texture2D*> textures;
    for (StreamedTextureAsset& a : assets)
    {
        textures.push_back(Load(a));
        Queue(textures.back());
    }
    EXPECT_EQ(Manager().GetFreeInstructionCount(), 0);
    EXPECT_EQ(Manager().GetAllocatedInstructionCount(), 40) << "eight made when the list ran empty";
    Manager().AsyncResourceUpload(device, 2, 1);
    EXPECT_EQ(Manager().GetReadsInFlight(), 32);
    EXPECT_EQ(HeldReads().size(), 32u);
    FinishHeldReads();
    Manager().AsyncResourceUpload(device, 1000, 1);
    EXPECT_EQ(device.uploads.size(), 32u);
    EXPECT_EQ(HeldReads().size(), 8u) << "the command ring was reused at once";
    FinishHeldReads();
    RunFrames(1000, 1);
    EXPECT_EQ(device.uploads.size(), 40u);
    EXPECT_EQ(Manager().GetFreeInstructionCount(), 40);
}

TEST_F(AsyncUpload, FailuresCompleteTheFenceAndSayWhy)
{
    StreamedTextureAsset missing = Asset2D("lost", 4, 4, kTexFormatRGBA32, false);
    file.Append(missing, 1);
    missing.stream.path = file.path + ".absent";
    StreamedTextureAsset volume = Asset2D("volume", 4, 4, kTexFormatRGBA32, false);
    volume.dimension = kTexDim3D; // a 2D texture asset of another dimension uploads nothing
    file.Append(volume, 2);
    file.Write();
    Texture2D* lost = Load(missing);
    Texture2D* odd = Load(volume);
    Queue(lost);
    Queue(odd);
    ConsoleCapture console;
    Messages().clear();
    lost->AwakeFromLoad(kDefaultAwakeFromLoad);
    odd->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(AsyncUploadManager::HasCompleted(lost->GetAsyncFence()));
    EXPECT_TRUE(AsyncUploadManager::HasCompleted(odd->GetAsyncFence()));
    EXPECT_TRUE(console.Contains("async texture load: failed to load lost from " + file.path + ".absent\n"));
    EXPECT_EQ(device.uploads.size(), 0u) << "the lost texture stays without pixels";
    EXPECT_TRUE(console.Contains("AsyncResourceUpload failed."));
    RunFrames(2, 1);
    EXPECT_EQ(Manager().GetRingCapacity(), 0u);
}

TEST_F(AsyncUpload, ObjectsOtherThanTexturesHaveNoFenceAndCubemapsUploadTheirSixFaces)
{
    EXPECT_TRUE(AsyncUploadManager::GetAsyncFence(nullptr).IsEmpty());
    StreamedTextureAsset cube = AssetCube("sky", 8, kTexFormatRGBA32);
    file.Append(cube, 4);
    file.Write();
    Texture2D* c = Load(cube);
    Queue(c);
    EXPECT_EQ(AsyncUploadManager::GetAsyncFence(c), c->GetAsyncFence());
    c->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].kind, "Cube");
    EXPECT_EQ(device.uploads[0].faceDataSize, 8 * 8 * 4);
    EXPECT_EQ(device.uploads[0].bytes, file.Range(cube));
    EXPECT_EQ(device.Log().Filter({"SetTextureParams"}).Lines(),
              (std::vector<std::string>{"SetTextureParams(" + std::to_string(c->GetTextureID()) +
                                        ", 4, 1, 1, 1, 0, false, 0, 2)"}));
}

// The resource file is outside data: cut at every length, each texture whose range is not all
// there fails alone, completes its fence and uploads nothing; the others upload their bytes.
TEST_F(AsyncUpload, ATruncatedResourceFileFailsOnlyTheReadsItCuts)
{
    GetGraphicsCaps().npotTextures = 0;
    StreamedTextureAsset assets[3] = {Asset2D("plain", 4, 4, kTexFormatRGBA32, false),
                                      Asset2D("etc", 12, 4, kTexFormatETC1RGB, false),
                                      AssetCube("cube", 2, kTexFormatRGBA32)};
    for (int i = 0; i < 3; ++i)
        file.Append(assets[i], uint8_t(i * 40));
    for (long cut = 0; cut <= long(file.bytes.size()); ++cut)
    {
        SCOPED_TRACE(cut);
        file.Write(cut);
        device.uploads.clear();
        std::vector<Texture2D*> textures;
        for (StreamedTextureAsset& a : assets)
        {
            textures.push_back(Load(a));
            Queue(textures.back());
        }
        ConsoleCapture console;
        for (Texture2D* t : textures)
            t->AwakeFromLoad(kDefaultAwakeFromLoad);
        size_t expectedUploads = 0;
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_TRUE(AsyncUploadManager::HasCompleted(textures[i]->GetAsyncFence()));
            const bool whole = long(assets[i].stream.offset + assets[i].ByteCount()) <= cut;
            const std::string line = "async texture load: failed to load " + assets[i].name + " from " + file.path;
            EXPECT_EQ(console.Contains(line), !whole) << assets[i].name;
            const TextureCaptureDevice::Upload* u = device.LastUploadOf(textures[i]->GetTextureID());
            EXPECT_EQ(u != nullptr, whole) << assets[i].name;
            expectedUploads += whole ? (i == 1 ? 2 : 1) : 0;
            if (u != nullptr && i != 1)
            {
                EXPECT_EQ(u->bytes, file.Range(assets[i]));
            }
        }
        EXPECT_EQ(device.uploads.size(), expectedUploads);
        for (Texture2D* t : textures)
        {
            DestroySingleObject(t);
            objects.erase(std::find(objects.begin(), objects.end(), t));
        }
        RunFrames(2, 1);
        ASSERT_EQ(Manager().GetRingCapacity(), 0u);
    }
}

// The frame's upload slot and the loading queue's step reach the manager with the current quality
// level: a 2 ms slice and a 4 MiB ring while no quality settings are loaded.
TEST_F(AsyncUpload, ThePlayerLoopSlotRunsTheQualityLevelsSlice)
{
    StreamedTextureAsset asset = Asset2D("looped", 8, 8, kTexFormatRGBA32, false);
    file.Append(asset, 5);
    file.Write();
    Texture2D* t = Load(asset);
    Queue(t);
    GetEnginePlayerLoopServices().AsyncUploadTimeSlicedUpdate();
    EXPECT_EQ(Manager().GetRingCapacity(), size_t(4) << 20);
    EXPECT_EQ(device.uploads.size(), 0u) << "read in this frame, uploaded in the next";
    GetEnginePlayerLoopServices().AsyncUploadTimeSlicedUpdate();
    EXPECT_TRUE(AsyncUploadManager::HasCompleted(t->GetAsyncFence()));
    EXPECT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(Manager().GetRingCapacity(), 0u);
}

// A quality level with a ring size of 0 MiB would never read anything; the ring then takes the
// size of the first reservation.
TEST_F(AsyncUpload, AZeroRingSizeStillStreams)
{
    StreamedTextureAsset asset = Asset2D("tiny", 8, 8, kTexFormatRGBA32, false);
    file.Append(asset, 6);
    file.Write();
    Texture2D* t = Load(asset);
    Queue(t);
    Manager().SyncAsyncResourceUpload(device, t->GetAsyncFence(), 0);
    EXPECT_TRUE(AsyncUploadManager::HasCompleted(t->GetAsyncFence()));
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].bytes, file.Range(asset));
}
