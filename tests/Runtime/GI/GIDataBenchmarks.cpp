// The GI bridge's data side against plain work on the same bytes, in the same run:
// - BM_LoadFixtureSystems: the six files of 50 fixture systems read through the engine's stream
//   into the radiosity data manager (and released), against BM_RawReadFixtureSystems, open and
//   read of the same files;
// - BM_CompareHashes/0 (unchanged) and /1 (one element changed) of two 1,000-element sets,
//   against BM_MemcmpSortedHashes, a memcmp of their sorted element arrays;
// - BM_DilateAndDownsample/0 (no chart mask) and /1 (with one) of a 1024 × 1024 image, one
//   dilation and one downsample, against BM_MemcpyImage, a copy of the image.

#include "PlatformDependent/iPhonePlayer/KorvoDirectories.h"
#include "Runtime/GI/Enlighten/EnlightenMemory.h"
#include "Runtime/GI/Enlighten/RadiosityDataManager.h"
#include "Runtime/GI/GIImageOperations.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include "tests/Runtime/GI/GIDataFixtures.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
const int kSystems = 50;
const char* const kKinds[] = {"iws.neo", "vis", "rsc.neo", "caw", "rgb", "ecm"};

const std::string& FixtureFolder()
{
    static const std::string folder = [] {
        char root[] = "/tmp/gi-bench-XXXXXX";
        const std::string made = mkdtemp(root) ? root : "/tmp";
        SetKorvoDirectoryRoots((made + "/app").c_str(), (made + "/home").c_str());
        FileSystem::Start();
        InstallGIKitHooks();
        const std::string gi = made + "/GI/Scene";
        for (int i = 0; i < kSystems; ++i)
            korvotest::WriteSystemFiles(gi, korvotest::FixtureHash(uint32_t(i)), 64, 64);
        return gi;
    }();
    return folder;
}

void BM_LoadFixtureSystems(benchmark::State& state)
{
    const std::string& folder = FixtureFolder();
    for (auto _ : state)
    {
        RadiosityDataManager manager;
        for (int i = 0; i < kSystems; ++i)
        {
            const Hash128 hash = korvotest::FixtureHash(uint32_t(i));
            manager.AddInputWorkspace(folder, hash);
            manager.AddVisibilityData(folder, hash);
            manager.AddRadiosityData(folder, hash);
            manager.AddAlbedoData(folder, hash);
        }
        benchmark::DoNotOptimize(manager.GetSystems().size());
        for (int i = 0; i < kSystems; ++i)
            manager.RemoveSystemCoreData(korvotest::FixtureHash(uint32_t(i)));
    }
}
BENCHMARK(BM_LoadFixtureSystems)->Unit(benchmark::kMicrosecond);

void BM_RawReadFixtureSystems(benchmark::State& state)
{
    const std::string& folder = FixtureFolder();
    std::vector<std::string> paths;
    for (int i = 0; i < kSystems; ++i)
        for (const char* kind : kKinds)
            paths.push_back(korvotest::GIFilePath(folder, korvotest::FixtureHash(uint32_t(i)), kind));
    std::vector<char> buffer(1 << 20);
    for (auto _ : state)
    {
        size_t total = 0;
        for (const std::string& path : paths)
        {
            const int fd = open(path.c_str(), O_RDONLY);
            ssize_t got;
            while ((got = read(fd, buffer.data(), buffer.size())) > 0)
                total += size_t(got);
            close(fd);
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_RawReadFixtureSystems)->Unit(benchmark::kMicrosecond);

void MakeSets(SortedHashArray<Hash128>& held, SortedHashArray<Hash128>& wanted, bool changed)
{
    for (uint32_t i = 0; i < 1000; ++i)
    {
        held.add(korvotest::FixtureHash(i));
        wanted.add(korvotest::FixtureHash(changed && i == 500 ? 5000 : i));
    }
    held.GetCombinedHash();
    wanted.GetCombinedHash();
}

void BM_CompareHashes(benchmark::State& state)
{
    SortedHashArray<Hash128> held, wanted;
    MakeSets(held, wanted, state.range(0) != 0);
    JobArray<Hash128, Hash128> jobs;
    for (auto _ : state)
        benchmark::DoNotOptimize(CompareHashes(held, wanted, jobs));
}
BENCHMARK(BM_CompareHashes)->Arg(0)->Arg(1);

void BM_MemcmpSortedHashes(benchmark::State& state)
{
    SortedHashArray<Hash128> held, wanted;
    MakeSets(held, wanted, false);
    const Hash128* a = held.begin();
    const Hash128* b = wanted.begin();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(memcmp(a, b, held.size() * sizeof(Hash128)));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcmpSortedHashes);

struct BenchImage
{
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> out;
    ChartMask* mask = nullptr;
    BenchImage() : pixels(1024 * 1024 * 4, 0), out(512 * 512 * 4)
    {
        // Charts of 32 × 32 texels, drawn but for a two-texel gutter.
        mask = ChartMask::Create(1024, 1024);
        for (int y = 0; y < 1024; ++y)
            for (int x = 0; x < 1024; ++x)
            {
                mask->data[y * 1024 + x] = (y / 32) * 32 + x / 32;
                if (x % 32 >= 2 && y % 32 >= 2)
                {
                    uint8_t* t = &pixels[(size_t(y) * 1024 + x) * 4];
                    t[0] = uint8_t(x);
                    t[1] = uint8_t(y);
                    t[2] = 128;
                    t[3] = 255;
                }
            }
    }
    ~BenchImage() { mask->Release(); }
};

void BM_DilateAndDownsample(benchmark::State& state)
{
    BenchImage image;
    const GIImage view{image.pixels.data(), 1024, 1024};
    const ChartMask* mask = state.range(0) != 0 ? image.mask : nullptr;
    for (auto _ : state)
        benchmark::DoNotOptimize(DilateAndDownsample(view, 1, 1, image.out.data(), mask));
}
BENCHMARK(BM_DilateAndDownsample)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_MemcpyImage(benchmark::State& state)
{
    BenchImage image;
    std::vector<uint8_t> copy(image.pixels.size());
    for (auto _ : state)
    {
        memcpy(copy.data(), image.pixels.data(), copy.size());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyImage)->Unit(benchmark::kMillisecond);
}
