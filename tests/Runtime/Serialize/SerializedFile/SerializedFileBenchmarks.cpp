// Reading a generated 50 MB file of 100,000 small objects, exactly and through the stored type
// tree, against a memcpy of the same bytes; and the main thread's integration cost per 1,000
// objects with the time slice on.

#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Interfaces/IClock.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "tests/Shared/TestPaths.h"
#include "tools/serialized-file-writer/SerializedFileWriter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
class BenchAsset : public NamedObject
{
    KORVO_DECLARE_OBJECT(BenchAsset, NamedObject, 322)
    KORVO_DECLARE_SERIALIZE
public:
    BenchAsset(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Value, "m_Value");
        transfer.Transfer(m_Scale, "m_Scale");
        transfer.Transfer(m_Numbers, "m_Numbers");
    }
    int m_Value = 0;
    float m_Scale = 1.0f;
    std::vector<int> m_Numbers;
};
KORVO_IMPLEMENT_CLASS(BenchAsset, false)
KORVO_IMPLEMENT_SERIALIZE(BenchAsset)

const int kObjects = 100000;
const int kNumbersPerObject = 120; // about 500 bytes an object

struct Files
{
    std::string exact, tolerant, small;
    size_t size = 0;
};

void WriteFile(const std::string& path, int count, int numbers, bool changedTree)
{
    BenchAsset* asset = ProduceObject<BenchAsset>();
    asset->SetName("bench");
    asset->m_Numbers.assign(size_t(numbers), 7);
    TypeTree tree;
    GenerateTypeTree(*asset, &tree, kSerializedFileTransfer);
    if (changedTree)
        tree.GetNode(0).m_Version = 2; // the stored layout no longer counts as the current one
    dynamic_array<uint8_t> data;
    WriteObjectToVector(*asset, &data, kSerializedFileTransfer);
    SerializedFileWriter writer;
    writer.SetTypeTree(322, tree);
    for (int i = 0; i < count; ++i)
        writer.AddObjectData(i + 1, 322, 322, data);
    writer.WriteToFile(path);
    DestroySingleObject(asset);
}

const Files& GetFiles()
{
    static Files files = [] {
        SetConsoleFile(fopen("/dev/null", "w"));
        Object::StaticInitialize();
        RegisterClass_BenchAsset();
        RegisterClassTableStandIns();
        Object::InitializeAllClasses();
        Object::CallInitializeClass();
        Object::CallPostInitializeClass();
        InitializeStdConverters();
        Files f;
        const std::string dir = korvotest::MakeTempDir("serfiles-bench");
        f.exact = dir + "/exact.assets";
        f.tolerant = dir + "/tolerant.assets";
        f.small = dir + "/small.assets";
        WriteFile(f.exact, kObjects, kNumbersPerObject, false);
        WriteFile(f.tolerant, kObjects, kNumbersPerObject, true);
        WriteFile(f.small, 1000, 4, false);
        FILE* file = fopen(f.exact.c_str(), "rb");
        fseek(file, 0, SEEK_END);
        f.size = size_t(ftell(file));
        fclose(file);
        return f;
    }();
    return files;
}

void ReadAll(benchmark::State& state, const std::string& path)
{
    const Files& files = GetFiles();
    BenchAsset* target = ProduceObject<BenchAsset>();
    for (auto _ : state)
    {
        SerializedFile* file = new SerializedFile();
        ResourceImageGroup none;
        if (file->InitializeRead(path, none, 7168, 2, 0) != 0)
        {
            state.SkipWithError("open failed");
            file->Release();
            break;
        }
        for (const auto& entry : file->GetObjects())
            file->ReadObject(entry.first, 0, true, nullptr, nullptr, *target);
        benchmark::DoNotOptimize(target->m_Numbers.data());
        file->Release();
        if (target->m_Numbers.size() != size_t(kNumbersPerObject) || target->m_Numbers.back() != 7)
        {
            state.SkipWithError("the objects were not read");
            break;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjects);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(files.size));
    DestroySingleObject(target);
}

void BM_OpenAndReadExact(benchmark::State& state)
{
    ReadAll(state, GetFiles().exact);
}

void BM_OpenAndReadTolerant(benchmark::State& state)
{
    ReadAll(state, GetFiles().tolerant);
}

void BM_MemcpyOfTheFileBytes(benchmark::State& state)
{
    const Files& files = GetFiles();
    std::vector<uint8_t> source(files.size), destination(files.size);
    FILE* file = fopen(files.exact.c_str(), "rb");
    const size_t read = fread(source.data(), 1, files.size, file);
    fclose(file);
    for (auto _ : state)
    {
        memcpy(destination.data(), source.data(), read);
        benchmark::DoNotOptimize(destination.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjects);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(files.size));
}

// Per iteration: 1,000 objects loaded (not timed), then integrated time-sliced (timed).
void BM_IntegrateTimeSliced1000(benchmark::State& state)
{
    const Files& files = GetFiles();
    PathNamePersistentManager manager(0, 2);
    PersistentManagerPreloadServices services;
    SetPreloadServices(&services);
    for (auto _ : state)
    {
        state.PauseTiming();
        LoadProgress progress(nullptr, 0.0f, 0);
        manager.LoadFileCompletelyThreaded(files.small, nullptr, nullptr, -1, true, progress);
        TimeSliceAwakeFromLoadQueue queue;
        manager.ExtractTimeSliceAwakeFromLoadQueue(queue);
        state.ResumeTiming();
        while (!queue.IntegrateTimeSliced(2))
        {
        }
        state.PauseTiming();
        dynamic_array<int> ids;
        Object::FindInstanceIDsOfType(322, ids, false);
        for (int id : ids)
            if (Object* object = Object::IDToPointer(id))
                UnloadObject(object);
        state.ResumeTiming();
    }
    SetPreloadServices(nullptr);
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}
}

BENCHMARK(BM_OpenAndReadExact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndReadTolerant)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyOfTheFileBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntegrateTimeSliced1000)->Unit(benchmark::kMicrosecond);
