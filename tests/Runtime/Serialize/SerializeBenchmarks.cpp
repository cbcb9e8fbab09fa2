// Exact reads through the cached file reader against read() + memcpy of the same bytes, and the
// tolerant reader against the exact reader over 10k objects of a 20-field class.

#include "TypeTreeTestSupport.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializationCaching/FileCacherRead.h"
#include "tests/Shared/TestPaths.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

using namespace serializetest;

namespace
{
struct Class20
{
    int i0 = 1, i1 = 2, i2 = 3, i3 = 4, i4 = 5, i5 = 6;
    float f0 = 1, f1 = 2, f2 = 3, f3 = 4, f4 = 5, f5 = 6;
    bool b0 = true, b1 = false, b2 = true, b3 = false;
    std::string name = "object name";
    std::vector<int> list = {1, 2, 3, 4, 5, 6, 7, 8};
    double d = 0.5;
    short s = 7;
    static const char* GetTypeString() { return "Class20"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& t)
    {
        t.Transfer(i0, "i0");
        t.Transfer(i1, "i1");
        t.Transfer(i2, "i2");
        t.Transfer(i3, "i3");
        t.Transfer(i4, "i4");
        t.Transfer(i5, "i5");
        t.Transfer(f0, "f0");
        t.Transfer(f1, "f1");
        t.Transfer(f2, "f2");
        t.Transfer(f3, "f3");
        t.Transfer(f4, "f4");
        t.Transfer(f5, "f5");
        t.Transfer(b0, "b0");
        t.Transfer(b1, "b1");
        t.Transfer(b2, "b2");
        t.Transfer(b3, "b3");
        t.Align();
        t.Transfer(name, "name");
        t.Transfer(list, "list");
        t.Transfer(d, "d");
        t.Transfer(s, "s");
        t.Align();
    }
};

constexpr size_t kFloatBytes = 64u << 20;
constexpr size_t kObjects = 10000;

struct Files
{
    std::string floats;
    std::string objects;
    size_t objectBytes = 0;
    size_t objectCount = 0;
};

void WriteFile(const std::string& path, const dynamic_array<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

const Files& GetFiles()
{
    static Files s_Files = [] {
        Files files;
        const std::string dir = korvotest::MakeTempDir("serializebench");
        Holder<std::vector<float>> floats;
        floats.value.resize(kFloatBytes / 4 - 1);
        for (size_t i = 0; i < floats.value.size(); ++i)
            floats.value[i] = float(i);
        files.floats = dir + "/floats.bin";
        WriteFile(files.floats, WriteToBytes(floats));

        // Mixed-field objects back to back, about 64 MB.
        Class20 object;
        dynamic_array<uint8_t> one = WriteToBytes(object);
        files.objectCount = kFloatBytes / one.size();
        dynamic_array<uint8_t> all;
        all.reserve(files.objectCount * one.size());
        for (size_t i = 0; i < files.objectCount; ++i)
            all.insert(all.end(), one.begin(), one.end());
        files.objectBytes = one.size();
        files.objects = dir + "/objects.bin";
        WriteFile(files.objects, all);
        return files;
    }();
    return s_Files;
}

size_t FileSize(const std::string& path)
{
    FILE* f = fopen(path.c_str(), "rb");
    fseek(f, 0, SEEK_END);
    const size_t size = size_t(ftell(f));
    fclose(f);
    return size;
}

// The baseline: read() into a staging buffer of the cacher's block size, memcpy into the result.
void RawRead(benchmark::State& state, const std::string& path)
{
    const size_t size = FileSize(path);
    std::vector<uint8_t> out(size);
    std::vector<uint8_t> staging(1 << 20);
    for (auto _ : state)
    {
        const int fd = open(path.c_str(), O_RDONLY);
        size_t done = 0;
        while (done < size)
        {
            const ssize_t n = read(fd, staging.data(), std::min(staging.size(), size - done));
            if (n <= 0)
                break;
            memcpy(out.data() + done, staging.data(), size_t(n));
            done += size_t(n);
        }
        close(fd);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

void BM_RawReadFloats(benchmark::State& state)
{
    RawRead(state, GetFiles().floats);
}

void BM_CachedReadFloats(benchmark::State& state)
{
    const std::string& path = GetFiles().floats;
    const size_t size = FileSize(path);
    // The destination lives across iterations and is touched before timing, as the baseline's is.
    Holder<std::vector<float>> floats;
    floats.value.resize(size / 4 - 1);
    for (auto _ : state)
    {
        FileCacherRead cacher(path, 7168);
        StreamedBinaryRead<false> reader;
        reader.GetCachedReader().InitRead(cacher, 0, size);
        floats.Transfer(reader);
        reader.GetCachedReader().End();
        benchmark::DoNotOptimize(floats.value.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

void BM_RawReadObjects(benchmark::State& state)
{
    RawRead(state, GetFiles().objects);
}

void BM_CachedReadObjects(benchmark::State& state)
{
    const Files& files = GetFiles();
    const size_t size = FileSize(files.objects);
    std::vector<Class20> objects(files.objectCount);
    for (int warm = 0; warm < 2; ++warm)
    {
        FileCacherRead cacher(files.objects, 7168);
        StreamedBinaryRead<false> reader;
        reader.GetCachedReader().InitRead(cacher, 0, size);
        for (Class20& object : objects)
            object.Transfer(reader);
        reader.GetCachedReader().End();
    }
    for (auto _ : state)
    {
        FileCacherRead cacher(files.objects, 7168);
        StreamedBinaryRead<false> reader;
        reader.GetCachedReader().InitRead(cacher, 0, size);
        for (Class20& object : objects)
            object.Transfer(reader);
        reader.GetCachedReader().End();
        benchmark::DoNotOptimize(objects.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

// 10k objects from memory, each read on its own as the serialized-file reader does.
template <bool kSafe>
void ReadObjects(benchmark::State& state)
{
    Class20 object;
    dynamic_array<uint8_t> one = WriteToBytes(object);
    dynamic_array<uint8_t> all;
    for (size_t i = 0; i < kObjects; ++i)
        all.insert(all.end(), one.begin(), one.end());
    TypeTree tree;
    GenerateTree(object, tree);
    InitializeStdConverters();
    std::vector<Class20> objects(kObjects);
    MemoryCacheReader cacher(all);
    for (auto _ : state)
    {
        for (size_t i = 0; i < kObjects; ++i)
        {
            if constexpr (kSafe)
            {
                SafeBinaryRead reader;
                reader.Init(tree.Root(), i * one.size(), one.size(), 0).InitRead(cacher, i * one.size(), one.size());
                reader.Transfer(objects[i], "Base");
                reader.GetCachedReader().End();
            }
            else
            {
                StreamedBinaryRead<false> reader;
                reader.GetCachedReader().InitRead(cacher, i * one.size(), one.size());
                objects[i].Transfer(reader);
                reader.GetCachedReader().End();
            }
        }
        benchmark::DoNotOptimize(objects.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kObjects));
    CleanupStdConverters();
}

void BM_ExactRead10kObjects(benchmark::State& state)
{
    ReadObjects<false>(state);
}
void BM_SafeRead10kObjects(benchmark::State& state)
{
    ReadObjects<true>(state);
}
}

BENCHMARK(BM_RawReadFloats)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CachedReadFloats)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawReadObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CachedReadObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactRead10kObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SafeRead10kObjects)->Unit(benchmark::kMillisecond);
