// Object creation, instance-ID lookup, hierarchy activation and message dispatch.

#include "tests/Runtime/BaseClasses/TestClasses.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
void EnsureObjectModel()
{
    static const bool s_Initialized = (InitializeObjectModelForTests(), true);
    (void)s_Initialized;
}

void BM_CreateAndDestroyObject(benchmark::State& state)
{
    EnsureObjectModel();
    for (auto _ : state)
    {
        Object* o = Object::Produce(18, 0, kMemBaseObject, kCreateObjectDefault);
        DestroySingleObject(o);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CreateAndDestroyObject)->Iterations(100000);

struct PopulatedTable
{
    std::vector<Object*> objects;
    PopulatedTable()
    {
        for (int i = 0; i < 100000; ++i)
            objects.push_back(Object::Produce(18, 0, kMemBaseObject, kCreateObjectDefault));
    }
    ~PopulatedTable()
    {
        for (Object* o : objects)
            DestroySingleObject(o);
    }
};

void BM_InstanceIDLookupHit(benchmark::State& state)
{
    EnsureObjectModel();
    PopulatedTable table;
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Object::IDToPointer(table.objects[i]->GetInstanceID()));
        i = (i + 7919) % table.objects.size();
    }
}
BENCHMARK(BM_InstanceIDLookupHit);

void BM_InstanceIDLookupMiss(benchmark::State& state)
{
    EnsureObjectModel();
    PopulatedTable table;
    int id = 1000001;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Object::IDToPointer(id));
        id += 2;
    }
}
BENCHMARK(BM_InstanceIDLookupMiss);

// [SECTION] Search by type
// 10,000 live objects of 50 classes, left after 100,000 others were destroyed, as a long session
// leaves the instance-ID table. The search for one class is set against a walk of a vector that
// holds exactly the live objects of that class.

// A class of its own per ID, so the 50 classes are distinct to the derivation matrix.
template <int kID>
class SearchedObject : public EditorExtension
{
public:
    SearchedObject(MemLabelIdentifier label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
    ClassIDType GetClassIDVirtualInternal() const override { return kID; }
    static Object* Make(MemLabelIdentifier label, ObjectCreationMode mode)
    {
        void* memory = ObjectMemoryAllocate(sizeof(SearchedObject), label, alignof(SearchedObject));
        return memory != nullptr ? new (memory) SearchedObject(label, mode) : nullptr;
    }
};

// IDs the class table leaves free.
using SearchedIDs =
    std::integer_sequence<int, 7, 10, 12, 14, 15, 16, 17, 22, 24, 26, 29, 31, 32, 34, 35, 36, 37, 38, 39, 40, 41, 42,
                          44, 45, 46, 50, 51, 52, 57, 58, 59, 60, 61, 62, 63, 66, 67, 68, 69, 70, 71, 72, 73, 75, 76,
                          77, 79, 80, 85, 86>;

template <int... kIDs>
std::vector<ClassIDType> RegisterSearchedClasses(std::integer_sequence<int, kIDs...>)
{
    static std::vector<std::string> s_Names;
    const std::vector<ClassIDType> ids{kIDs...};
    const std::vector<Object::FactoryFunction*> factories{&SearchedObject<kIDs>::Make...};
    for (size_t i = 0; i < ids.size(); ++i)
        s_Names.push_back("SearchedObject" + std::to_string(ids[i]));
    for (size_t i = 0; i < ids.size(); ++i)
        Object::RegisterClass(ids[i], EditorExtension::GetClassIDStatic(), s_Names[i].c_str(),
                              int(sizeof(EditorExtension)), factories[i], false);
    Object::InitializeAllClasses(); // the derivation matrix takes the new classes in
    return ids;
}

struct SearchedTable
{
    std::vector<ClassIDType> classes;
    std::vector<Object*> live;
    SearchedTable()
    {
        EnsureObjectModel();
        classes = RegisterSearchedClasses(SearchedIDs());
        std::vector<Object*> doomed;
        for (int i = 0; i < 110000; ++i)
        {
            Object* o = Object::Produce(classes[size_t(i) % classes.size()], 0, kMemBaseObject, kCreateObjectDefault);
            (i % 11 == 0 ? live : doomed).push_back(o);
        }
        for (Object* o : doomed)
            DestroySingleObject(o);
    }
    ~SearchedTable()
    {
        for (Object* o : live)
            DestroySingleObject(o);
    }
    static SearchedTable& Get()
    {
        static SearchedTable s_Table;
        return s_Table;
    }
    std::vector<Object*> LiveOf(ClassIDType classID) const
    {
        std::vector<Object*> of;
        for (Object* o : live)
            if (o->GetClassID() == classID)
                of.push_back(o);
        return of;
    }
};

// Argument 1: sorted by instance ID; 0: in the table's order.
void BM_FindInstanceIDsOfType(benchmark::State& state)
{
    SearchedTable& table = SearchedTable::Get();
    const bool sorted = state.range(0) != 0;
    dynamic_array<int> ids;
    for (auto _ : state)
    {
        ids.clear_dealloc_none();
        Object::FindInstanceIDsOfType(table.classes[7], ids, sorted);
        benchmark::DoNotOptimize(ids.data());
    }
    state.counters["found"] = double(ids.size());
}
BENCHMARK(BM_FindInstanceIDsOfType)->ArgName("sorted")->Arg(1)->Arg(0);

void BM_WalkOfTheLiveObjectsOfAType(benchmark::State& state)
{
    SearchedTable& table = SearchedTable::Get();
    const std::vector<Object*> of = table.LiveOf(table.classes[7]);
    dynamic_array<int> ids;
    for (auto _ : state)
    {
        ids.clear_dealloc_none();
        for (Object* o : of)
            ids.push_back(o->GetInstanceID());
        benchmark::DoNotOptimize(ids.data());
    }
    state.counters["found"] = double(ids.size());
}
BENCHMARK(BM_WalkOfTheLiveObjectsOfAType);

void BM_ActivateHierarchy10k(benchmark::State& state)
{
    EnsureObjectModel();
    // A root with 100 children of 99 grandchildren each: 10,000 game objects.
    std::vector<Korvo::GameObject*> all;
    Korvo::GameObject* root = MakeGameObject("root");
    all.push_back(root);
    for (int c = 0; c < 100; ++c)
    {
        Korvo::GameObject* child = MakeGameObject("child");
        TransformOf(*child)->SetParent(TransformOf(*root));
        child->Activate();
        all.push_back(child);
        for (int g = 0; g < 99; ++g)
        {
            Korvo::GameObject* grandchild = MakeGameObject("grandchild");
            TransformOf(*grandchild)->SetParent(TransformOf(*child));
            grandchild->Activate();
            all.push_back(grandchild);
        }
    }
    for (auto _ : state)
    {
        root->Activate();
        state.PauseTiming();
        root->Deactivate(kNormalDeactivate);
        state.ResumeTiming();
    }
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        DestroyGameObjectForTest(*it);
}
BENCHMARK(BM_ActivateHierarchy10k)->Unit(benchmark::kMicrosecond);

// Dispatch through the class-by-message matrix against a direct virtual call on the same object.
void BM_MessageDispatchThroughMatrix(benchmark::State& state)
{
    EnsureObjectModel();
    Rigidbody* body = ProduceObject<Rigidbody>();
    MessageData data;
    for (auto _ : state)
    {
        Korvo::SendMessageDirect(*body, kJointBreak, data);
        benchmark::ClobberMemory();
    }
    DestroySingleObject(body);
}
BENCHMARK(BM_MessageDispatchThroughMatrix);

void BM_MessageDirectVirtualCall(benchmark::State& state)
{
    EnsureObjectModel();
    Rigidbody* body = ProduceObject<Rigidbody>();
    RecordingComponent* component = body;
    benchmark::DoNotOptimize(component);
    for (auto _ : state)
    {
        component->Bump();
        benchmark::ClobberMemory();
    }
    DestroySingleObject(body);
}
BENCHMARK(BM_MessageDirectVirtualCall);
}
