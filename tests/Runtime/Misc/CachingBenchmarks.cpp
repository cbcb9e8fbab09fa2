// Reading the index of 10,000 entry folders (the "ReadCacheIndex" thread: list, size and read
// each entry's info file) against a bare recursive walk with stat over the same tree; and naming
// an entry (URLToPath) against one SHA-1 of the same bytes.

#include "PlatformDependent/iPhonePlayer/KorvoDirectories.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/File.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include "tests/Shared/TestPaths.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <dirent.h>
#include <fstream>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <thread>

namespace
{
const int kEntryCount = 10000;
std::string s_BenchLibrary;

const char* BenchLibrary()
{
    return s_BenchLibrary.c_str();
}
int64_t BenchClock()
{
    return 1797000000;
}

// The tree once per process: <Library>/KorvoCache/Shared/<40 hex>/{__data,__info}.
const std::string& CacheTree()
{
    static const std::string shared = [] {
        const std::string home = korvotest::MakeTempDir("cachingbench");
        SetKorvoDirectoryRoots((home + "/app").c_str(), home.c_str());
        FileSystem::Start();
        s_BenchLibrary = home + "/Library";
        SetCachingLibraryDirFunction(&BenchLibrary);
        SetCachingWallClockFunction(&BenchClock);
        const std::string folder = GetCachingManagerPath("Shared", true);
        for (int i = 0; i < kEntryCount; ++i)
        {
            const std::string entry = folder + "/" + Cache::URLToPath(Format("http://cdn/b%d.bundle", i), Hash128());
            mkdir(entry.c_str(), 0755);
            std::ofstream(entry + "/__data", std::ios::binary) << std::string(64, 'd');
            CachingManager::WriteInfoFile(entry, {"__data"}, int32_t(BenchClock()) - i);
        }
        return folder;
    }();
    return shared;
}

uint64_t StatWalk(const std::string& folder)
{
    uint64_t total = 0;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return 0;
    while (dirent* item = readdir(dir))
    {
        if (item->d_name[0] == '.' && (item->d_name[1] == 0 || (item->d_name[1] == '.' && item->d_name[2] == 0)))
            continue;
        const std::string path = folder + "/" + item->d_name;
        struct stat st;
        if (stat(path.c_str(), &st) != 0)
            continue;
        total += S_ISDIR(st.st_mode) ? StatWalk(path) : uint64_t(st.st_size);
    }
    closedir(dir);
    return total;
}

void BM_ReadCacheIndex(benchmark::State& state)
{
    CacheTree();
    for (auto _ : state)
    {
        CachingManager manager;
        manager.SetCurrentCache("Shared", INT64_MAX);
        while (!manager.GetIsReady())
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        if (manager.GetCurrentCache().GetEntries().size() != size_t(kEntryCount))
            state.SkipWithError("not every entry was indexed");
    }
    state.SetItemsProcessed(state.iterations() * kEntryCount);
}
BENCHMARK(BM_ReadCacheIndex)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RecursiveStatWalk(benchmark::State& state)
{
    const std::string& folder = CacheTree();
    for (auto _ : state)
        benchmark::DoNotOptimize(StatWalk(folder));
    state.SetItemsProcessed(state.iterations() * kEntryCount);
}
BENCHMARK(BM_RecursiveStatWalk)->Unit(benchmark::kMillisecond)->UseRealTime();

const char* const kBenchURL = "https://cdn.example.com/bundles/ios/characters_crew_portraits.bundle?v=20261217";

void BM_URLToPath(benchmark::State& state)
{
    Hash128 hash(0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull);
    const std::string url = kBenchURL;
    for (auto _ : state)
        benchmark::DoNotOptimize(Cache::URLToPath(url, hash));
}
BENCHMARK(BM_URLToPath);

void BM_Sha1OfTheSameBytes(benchmark::State& state)
{
    const std::string url = kBenchURL;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    for (auto _ : state)
    {
        EVP_Digest(url.data(), url.size(), digest, &size, EVP_sha1(), nullptr);
        benchmark::DoNotOptimize(digest);
    }
}
BENCHMARK(BM_Sha1OfTheSameBytes);
}
