// Streaming 32 1024x1024 RGBA32 textures from one resource file through the upload manager (read
// thread, ring buffer, time slices) into the recording device, against a plain sequential read of
// the same file bytes in the same iteration. Reports both rates in MB/s and their ratio; the work
// runs on other threads, so the iteration time is wall-clock time.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/VirtualFileSystem/File.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace asyncuploadbench
{
using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

const int kTextureCount = 32;
const int kSize = 1024;
const int kImageBytes = kSize * kSize * 4;

std::string WriteResourceFile()
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("asyncuploadbench-" + std::to_string(getpid()) + ".resS")).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::vector<char> block(kImageBytes);
    for (int t = 0; t < kTextureCount; ++t)
    {
        for (int i = 0; i < kImageBytes; ++i)
            block[size_t(i)] = char(t + i * 13);
        out.write(block.data(), std::streamsize(block.size()));
    }
    return path;
}

// One streamed 2D texture without copies, as Texture2D fills it.
void FillInstruction(FileTextureUploadInstruction& in, const std::string& path, int index)
{
    typedef FileTextureUploadInstruction Instruction;
    in.textureID = TextureID(index + 1);
    in.dataSize = kImageBytes;
    in.imageCount = 1;
    in.uploadWidth = in.uploadHeight = in.textureDataWidth = in.textureDataHeight = kSize;
    in.uploadFlags = 3;
    in.format = kTexFormatRGBA32;
    in.SetField(Instruction::kMipCountShift, Instruction::kMipCountMask, 1);
    in.SetField(Instruction::kDimensionShift, Instruction::kDimensionMask, kTexDim2D);
    in.SetField(Instruction::kFilterModeShift, Instruction::kFilterModeMask, 1);
    in.path = path;
    in.fileOffset = uint32_t(index) * uint32_t(kImageBytes);
}

void BM_StreamedUploadAgainstSequentialRead(benchmark::State& state)
{
    const int bufferSizeMB = int(state.range(0));
    const std::string path = WriteResourceFile();
    InitializeAsyncReadManager();
    CreateAsyncUploadManager();
    GetGraphicsCaps().maxTextureSize = 4096;
    RecordingGfxDevice device;
    AsyncUploadManager& manager = GetAsyncUploadManager();
    std::vector<char> buffer(kImageBytes);
    double streamTotal = 0, readTotal = 0;
    for (auto _ : state)
    {
        device.Log().Clear();
        const Clock::time_point t0 = Clock::now();
        std::vector<AsyncFence> fences;
        for (int i = 0; i < kTextureCount; ++i)
        {
            FileTextureUploadInstruction* in = manager.CreateInstruction();
            FillInstruction(*in, path, i);
            fences.push_back(manager.UploadStreamingTexture(in));
        }
        for (const AsyncFence& fence : fences)
            manager.SyncAsyncResourceUpload(device, fence, bufferSizeMB);
        manager.AsyncResourceUpload(device, 2, bufferSizeMB); // frees the idle ring
        const Clock::time_point t1 = Clock::now();
        File file;
        file.Open(path.c_str(), kFilePermissionRead);
        for (int i = 0; i < kTextureCount; ++i)
            file.Read(uint64_t(i) * kImageBytes, buffer.data(), buffer.size());
        file.Close();
        benchmark::DoNotOptimize(buffer.data());
        const Clock::time_point t2 = Clock::now();
        streamTotal += Seconds(t0, t1);
        readTotal += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t0, t1));
    }
    const double megabytes = double(kTextureCount) * kImageBytes / 1e6 * double(state.iterations());
    state.counters["stream_MBps"] = benchmark::Counter(streamTotal > 0 ? megabytes / streamTotal : 0);
    state.counters["read_MBps"] = benchmark::Counter(readTotal > 0 ? megabytes / readTotal : 0);
    state.counters["ratio"] = benchmark::Counter(readTotal > 0 ? streamTotal / readTotal : 0);
    std::filesystem::remove(path);
    DestroyAsyncUploadManager();
    CleanupAsyncReadManager();
    GetGraphicsCaps() = GraphicsCaps();
}
BENCHMARK(BM_StreamedUploadAgainstSequentialRead)->Arg(4)->Arg(32)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace asyncuploadbench
