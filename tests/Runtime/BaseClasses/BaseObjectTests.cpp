#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Runtime/BaseClasses/TestClasses.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/BaseClasses/Cursor.h"
#include "Runtime/BaseClasses/EventManager.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "tests/Runtime/BaseClasses/FakePersistentManager.h"
#include "tests/Runtime/BaseClasses/RecordingTransfer.h"

TEST(ClassRegistry, NamesIDsAndBasesFollowTheClassTable)
{
    EXPECT_EQ(1, Object::StringToClassID("GameObject"));
    EXPECT_EQ(-1, Object::StringToClassID("gameobject"));
    EXPECT_EQ(-1, Object::StringToClassID("NoSuchClass"));
    EXPECT_EQ(std::string("RectTransform"), Object::ClassIDToString(224));
    EXPECT_EQ(std::string(""), Object::ClassIDToString(7));
    EXPECT_EQ(nullptr, Object::ClassIDToRTTI(7));
    EXPECT_EQ(0, Object::GetSuperClassID(9));
    EXPECT_EQ(0, Object::GetSuperClassID(0));
    EXPECT_EQ(130, Object::GetSuperClassID(49));
    EXPECT_EQ(4, Object::GetSuperClassID(224));

    // Every table class is registered with the base the table gives.
    for (const ClassTableEntry& entry : kClassTable)
    {
        SCOPED_TRACE(entry.name);
        Object::RTTI* rtti = Object::ClassIDToRTTI(entry.classID);
        ASSERT_NE(nullptr, rtti);
        EXPECT_STREQ(entry.name, rtti->className);
        EXPECT_EQ(entry.isAbstract, rtti->isAbstract);
        EXPECT_EQ(entry.baseID < 0 ? 0 : entry.baseID, Object::GetSuperClassID(entry.classID));
        EXPECT_LT(entry.classID, Object::GetMaxClassID());
    }
    EXPECT_EQ(327, Object::GetMaxClassID());
}

TEST(ClassRegistry, DerivationMatrixAnswersEveryPairLikeTheBaseChain)
{
    struct Case
    {
        ClassIDType derived, base;
        bool expected;
    } cases[] = {
        {224, 4, true},   {224, 2, true},  {224, 18, true}, {224, 0, true}, {4, 224, false},
        {49, 2, false},   {48, 49, true},  {48, 130, true}, {2, 2, true},   {7, 0, false},
        {0, 7, false},    {1, 2, false},   {5, 9, true},    {104, 3, true}, {104, 6, false},
        {2000, 0, false}, {-1, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Object::IsDerivedFromClassID(c.derived, c.base)) << c.derived << " : " << c.base;

    // Cross-check the whole matrix against a walk of the records.
    for (const ClassTableEntry& d : kClassTable)
        for (const ClassTableEntry& b : kClassTable)
        {
            bool walk = false;
            for (Object::RTTI* r = Object::ClassIDToRTTI(d.classID); r != nullptr; r = r->base)
                walk |= r->classID == b.classID;
            ASSERT_EQ(walk, Object::IsDerivedFromClassID(d.classID, b.classID)) << d.name << " : " << b.name;
        }
}

TEST(ClassRegistry, FindAllDerivedClassesListsAscendingAndCanSkipAbstract)
{
    dynamic_array<ClassIDType> all, concrete;
    Object::FindAllDerivedClasses(2, all, false);
    Object::FindAllDerivedClasses(2, concrete, true);
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
    EXPECT_EQ(2, all.front());
    for (ClassIDType abstractComponent : {8, 25, 56, 53, 180, 320})
    {
        EXPECT_NE(all.end(), std::find(all.begin(), all.end(), abstractComponent));
        EXPECT_EQ(concrete.end(), std::find(concrete.begin(), concrete.end(), abstractComponent));
    }
    for (ClassIDType c : {4, 23, 65, 114, 224})
        EXPECT_NE(concrete.end(), std::find(concrete.begin(), concrete.end(), c));
    EXPECT_EQ(concrete.end(), std::find(concrete.begin(), concrete.end(), 49));
}

TEST(ClassRegistry, DuplicateCallbackRegistrationLogsAndTheLaterWins)
{
    LogCapture log;
    static int s_Calls = 0;
    RegisterInitializeClassCallback(310, nullptr, [] { s_Calls = 1; }, nullptr, nullptr);
    EXPECT_TRUE(log.Entries().empty());
    RegisterInitializeClassCallback(310, nullptr, [] { s_Calls = 2; }, nullptr, nullptr);
    ASSERT_EQ(1u, log.Entries().size());
    EXPECT_EQ("ClassID: 310 is already registered. ClassID's have to be unique", log.Entries()[0].message);
    Object::CallInitializeClass();
    EXPECT_EQ(2, s_Calls);
    RegisterInitializeClassCallback(310, nullptr, nullptr, nullptr, nullptr);
}

TEST(InstanceIDs, RunTimeSequenceAndTheJumpAfterTheManagers)
{
    const int saved = GetLowestInstanceIDForTesting();
    SetLowestInstanceIDForTesting(-10);
    EditorExtension* a = ProduceObject<EditorExtension>();
    EditorExtension* b = ProduceObject<EditorExtension>();
    EXPECT_EQ(-12, a->GetInstanceID());
    EXPECT_EQ(-14, b->GetInstanceID());
    EXPECT_EQ(18, a->GetClassID());
    Object::DoneLoadingManagers();
    EditorExtension* c = ProduceObject<EditorExtension>();
    EXPECT_EQ(-10002, c->GetInstanceID());
    Object::DoneLoadingManagers(); // already below -9999: unchanged
    EXPECT_EQ(-10004, AllocateNextLowestInstanceID());
    for (Object* o : {static_cast<Object*>(a), static_cast<Object*>(b), static_cast<Object*>(c)})
        DestroySingleObject(o);
    SetLowestInstanceIDForTesting(std::min(saved, -20000));
}

TEST(InstanceIDs, HashIsThePublishedIntegerMix)
{
    InstanceIDHashFunctor hash;
    // Reference values of the six-step mix, computed independently.
    EXPECT_EQ(size_t(0x6b4ed927u), hash(0));
    EXPECT_EQ(size_t(0xb48681b6u), hash(1));
    EXPECT_EQ(size_t(0x8a5e3b9bu), hash(-12));
}

TEST(Produce, EachCreationModeRegistersAsSpecified)
{
    EXPECT_EQ(nullptr, Object::Produce(0, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(nullptr, Object::Produce(7, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(nullptr, Object::Produce(1000, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(nullptr, Object::Produce(102, 0, kMemBaseObject, kCreateObjectDefault)); // no factory linked

    Object* threaded = Object::Produce(18, 5000, kMemBaseObject, kCreateObjectFromNonMainThread);
    ASSERT_NE(nullptr, threaded);
    EXPECT_EQ(5000, threaded->GetInstanceID());
    EXPECT_EQ(18, threaded->GetClassID());
    EXPECT_EQ(nullptr, Object::IDToPointer(5000));
    Object::RegisterInstanceID(threaded);
    EXPECT_EQ(threaded, Object::IDToPointer(5000));

    LockObjectCreation();
    Object* noLock = Object::Produce(49, 0, kMemBaseObject, kCreateObjectDefaultNoLock);
    Object* given = Object::Produce(49, 5002, kMemBaseObject, kCreateObjectDefaultNoLock);
    UnlockObjectCreation();
    ASSERT_NE(nullptr, noLock);
    EXPECT_LT(noLock->GetInstanceID(), 0);
    EXPECT_EQ(noLock, Object::IDToPointer(noLock->GetInstanceID()));
    EXPECT_EQ(given, Object::IDToPointer(5002));
    EXPECT_EQ(49, given->GetClassID());
    EXPECT_EQ(std::string("TextAsset"), given->GetClassName());
    EXPECT_EQ(kMemBaseObject, given->GetMemoryLabel());

    Object* byThread = Object::Produce(18, 0, kMemBaseObject, kCreateObjectFromNonMainThread);
    EXPECT_EQ(byThread, Object::IDToPointer(byThread->GetInstanceID())); // mode 1 without an ID: allocated

    for (Object* o : {threaded, noLock, given, byThread})
        DestroySingleObject(o);
    EXPECT_EQ(nullptr, Object::IDToPointer(5000));
}

TEST(ObjectHeader, BitWordKeepsItsFieldsApart)
{
    EditorExtension* o = ProduceObject<EditorExtension>();
    o->SetHideFlags(0xFFFF);
    EXPECT_EQ(0x3F, o->GetHideFlags());
    o->SetIsPersistent(true);
    o->SetTemporaryFlags(2);
    EXPECT_TRUE(o->IsPersistent());
    EXPECT_EQ(18, o->GetClassID());
    EXPECT_EQ(kMemBaseObject, o->GetMemoryLabel());
    EXPECT_EQ(2, o->GetTemporaryFlags());
    o->SetHideFlags(0);
    o->SetIsPersistent(false);
    EXPECT_EQ(0, o->GetHideFlags());
    EXPECT_EQ(18, o->GetClassID());
    DestroySingleObject(o);
}

namespace
{
struct ListenerLog
{
    std::vector<std::pair<int, int>> calls; // (listener, event code)
    std::vector<bool> foundInTable;
};
ListenerLog* s_ListenerLog = nullptr;
void ListenerA(void*, void* sender, int code)
{
    s_ListenerLog->calls.push_back({1, code});
    Object* o = static_cast<Object*>(sender);
    s_ListenerLog->foundInTable.push_back(Object::IDToPointer(o->GetInstanceID()) == o);
}
void ListenerB(void*, void* sender, int code)
{
    s_ListenerLog->calls.push_back({2, code});
    Object* o = static_cast<Object*>(sender);
    s_ListenerLog->foundInTable.push_back(Object::IDToPointer(o->GetInstanceID()) == o);
}
void SelfRemover(void* userData, void* sender, int code)
{
    s_ListenerLog->calls.push_back({3, code});
    static_cast<Object*>(sender)->RemoveEvent(&SelfRemover, userData);
}
}

TEST(ObjectEvents, ListenersRunNewestFirstAndHearTheDeletionWhileStillFindable)
{
    ListenerLog log;
    s_ListenerLog = &log;
    const size_t entriesBefore = GetEventManager().GetAllocatedEntryCount();
    EditorExtension* o = ProduceObject<EditorExtension>();
    o->AddEvent(&ListenerA, nullptr);
    o->AddEvent(&ListenerB, nullptr);
    EXPECT_TRUE(o->HasEvent(&ListenerA, nullptr));
    EXPECT_FALSE(o->HasEvent(&ListenerA, &log));
    o->InvokeEvent(0);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{2, 0}, {1, 0}}), log.calls);

    o->RemoveEvent(&ListenerA, &log); // not present: unchanged
    EXPECT_TRUE(o->HasEvent(&ListenerA, nullptr));
    o->AddEvent(&SelfRemover, nullptr);
    log.calls.clear();
    o->InvokeEvent(1);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{3, 1}, {2, 1}, {1, 1}}), log.calls);
    EXPECT_FALSE(o->HasEvent(&SelfRemover, nullptr));

    log.calls.clear();
    log.foundInTable.clear();
    const int id = o->GetInstanceID();
    DestroySingleObject(o);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{2, 2}, {1, 2}}), log.calls);
    EXPECT_EQ((std::vector<bool>{true, true}), log.foundInTable);
    EXPECT_EQ(nullptr, Object::IDToPointer(id));
    EXPECT_EQ(entriesBefore, GetEventManager().GetAllocatedEntryCount());
    s_ListenerLog = nullptr;
}

TEST(EventManager, RemovingTheHeadOrAMiddleEntryKeepsTheRest)
{
    EventManager& m = GetEventManager();
    EventEntry* head = m.AddEvent(&ListenerA, nullptr, nullptr);
    head = m.AddEvent(&ListenerB, nullptr, head);
    EventEntry* b = head;
    head = m.RemoveEvent(head, &ListenerA, nullptr); // A is not the head: head unchanged
    EXPECT_EQ(b, head);
    EXPECT_EQ(nullptr, head->next);
    head = m.RemoveEvent(head, &ListenerB, nullptr);
    EXPECT_EQ(nullptr, head);
}

namespace
{
struct WrapperState
{
    int handlesAlive = 0;
    int instanceIDSeen = 1;
    Object* cachedPtr = reinterpret_cast<Object*>(1);
} s_Wrapper;
}

TEST(Destruction, StepOneDetachesTheScriptWrapper)
{
    ObjectScriptingHooks hooks;
    hooks.gchandleNew = [](ScriptingObject*) -> uint32_t { ++s_Wrapper.handlesAlive; return 77; };
    hooks.gchandleFree = [](uint32_t h) { if (h == 77) --s_Wrapper.handlesAlive; };
    hooks.setCachedPtrOnWrapper = [](ScriptingObject*, Object* o) { s_Wrapper.cachedPtr = o; };
    hooks.setInstanceIDOnWrapper = [](ScriptingObject*, int id) { s_Wrapper.instanceIDSeen = id; };
    SetObjectScriptingHooks(hooks);

    EditorExtension* o = ProduceObject<EditorExtension>();
    ScriptingObject* wrapper = reinterpret_cast<ScriptingObject*>(0x1000);
    o->SetCachedScriptingObject(wrapper);
    EXPECT_EQ(77u, o->GetScriptingHandle());
    EXPECT_EQ(1, s_Wrapper.handlesAlive);

    // Step 1 alone: unregistered, wrapper reports ID 0, handle freed; step 2 frees the memory.
    const int id = o->GetInstanceID();
    LockObjectCreation();
    delete_object_internal_step1(o);
    UnlockObjectCreation();
    EXPECT_EQ(nullptr, Object::IDToPointer(id));
    EXPECT_EQ(0, o->GetInstanceID());
    EXPECT_EQ(0, s_Wrapper.instanceIDSeen);
    EXPECT_EQ(nullptr, s_Wrapper.cachedPtr);
    EXPECT_EQ(0, s_Wrapper.handlesAlive);
    EXPECT_EQ(nullptr, o->GetCachedScriptingObject());
    delete_object_internal_step2(o);
    SetObjectScriptingHooks(ObjectScriptingHooks());
}

TEST(Destruction, PersistentObjectsAreDetachedFromTheirFileFirst)
{
    FakePersistentManagerScope scope;
    FakePersistentManager& source = scope.Get();
    Object* loaded = Object::Produce(18, 6000, kMemBaseObject, kCreateObjectDefault);
    loaded->SetIsPersistent(true);
    DestroySingleObject(loaded);
    Object* runtime = ProduceObject<EditorExtension>();
    const int runtimeID = runtime->GetInstanceID();
    UnloadObject(runtime);
    DestroyWithoutLoadingButDontDestroyFromFile(6002);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{6000, 1}, {6002, 0}}), source.unpersisted);
    EXPECT_EQ(nullptr, Object::IDToPointer(runtimeID));
    DestroySingleObject(nullptr);
}

TEST(Lookup, FindByTypeSortsRunTimeIDsFirstAndChecksLoadState)
{
    std::vector<Object*> made;
    made.push_back(Object::Produce(49, 7000, kMemBaseObject, kCreateObjectDefault));
    made.push_back(ProduceObject<TextAsset>());
    made.push_back(Object::Produce(49, 7002, kMemBaseObject, kCreateObjectDefault));
    made.push_back(ProduceObject<EditorExtension>());

    dynamic_array<int> ids;
    Object::FindInstanceIDsOfType(49, ids, true);
    ASSERT_EQ(3u, ids.size());
    EXPECT_EQ(made[1]->GetInstanceID(), ids[0]);
    EXPECT_EQ(7000, ids[1]);
    EXPECT_EQ(7002, ids[2]);
    dynamic_array<Object*> named;
    Object::FindObjectsOfType(130, named, true);
    EXPECT_EQ(3u, named.size());

    int check[] = {7000, 7004, made[3]->GetInstanceID()};
    Object::CheckInstanceIDsLoaded(check, 3);
    EXPECT_EQ(0, check[0]);
    EXPECT_EQ(7004, check[1]);
    EXPECT_EQ(0, check[2]);
    EXPECT_TRUE(IsObjectAvailable(7000));
    EXPECT_FALSE(IsObjectAvailable(7004));
    for (Object* o : made)
        DestroySingleObject(o);
}

namespace
{
// The IDs of `found` that are among `ours`, in the order found.
std::vector<int> Among(const dynamic_array<int>& found, const std::vector<Object*>& ours)
{
    std::set<int> ids;
    for (Object* o : ours)
        ids.insert(o->GetInstanceID());
    std::vector<int> kept;
    for (int id : found)
        if (ids.count(id) != 0)
            kept.push_back(id);
    return kept;
}

std::vector<int> SortedIDsOf(const std::vector<Object*>& objects)
{
    std::vector<int> ids;
    for (Object* o : objects)
        ids.push_back(o->GetInstanceID());
    std::sort(ids.begin(), ids.end());
    return ids;
}
} // namespace

TEST(Lookup, FindByTypeFollowsDerivationDestructionReloadAndReplacement)
{
    // Loaded IDs out of order, run-time ones, derived classes, and enough churn to compact.
    std::vector<Object*> transforms, texts;
    transforms.push_back(Object::Produce(224, 9010, kMemBaseObject, kCreateObjectDefault));
    texts.push_back(Object::Produce(49, 9006, kMemBaseObject, kCreateObjectDefault));
    transforms.push_back(ProduceObject<Transform>());
    texts.push_back(Object::Produce(49, 9002, kMemBaseObject, kCreateObjectDefault));
    transforms.push_back(Object::Produce(4, 9004, kMemBaseObject, kCreateObjectDefault));
    for (int i = 0; i < 60; ++i)
    {
        Object* shortLived = i % 2 ? ProduceObject<RectTransform>()
                                   : Object::Produce(224, 9100 + 2 * i, kMemBaseObject, kCreateObjectDefault);
        transforms.push_back(ProduceObject<RectTransform>());
        DestroySingleObject(shortLived);
    }
    texts.push_back(ProduceObject<TextAsset>());
    DestroySingleObject(texts[1]); // 9002 unloaded, then loaded again below
    DestroySingleObject(transforms[1]);
    transforms.erase(transforms.begin() + 1);
    texts[1] = Object::Produce(49, 9002, kMemBaseObject, kCreateObjectDefault);

    // A second object registered under a taken ID replaces the first in the table.
    Object* replaced = transforms[2];
    Object* replacement = Object::Produce(4, replaced->GetInstanceID(), kMemBaseObject, kCreateObjectFromNonMainThread);
    Object::RegisterInstanceID(replacement);
    transforms[2] = replacement;

    struct Case
    {
        ClassIDType classID;
        std::vector<Object*> expected;
    } cases[] = {{4, transforms}, {224, {}}, {49, texts}, {130, texts}, {2, transforms}, {18, {}}, {7, {}}, {2000, {}}};
    for (Object* t : transforms)
        if (t->GetClassID() == 224)
            cases[1].expected.push_back(t);
    cases[5].expected = transforms;
    cases[5].expected.insert(cases[5].expected.end(), texts.begin(), texts.end());
    std::vector<Object*> all = cases[5].expected;
    all.push_back(replaced);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.classID);
        dynamic_array<int> held, sorted, unsorted;
        held.push_back(12345); // the search appends after what the array holds
        Object::FindInstanceIDsOfType(c.classID, held, true);
        ASSERT_FALSE(held.empty());
        EXPECT_EQ(12345, held[0]);
        sorted.assign(held.begin() + 1, held.end());
        EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
        EXPECT_EQ(SortedIDsOf(c.expected), Among(sorted, all));

        Object::FindInstanceIDsOfType(c.classID, unsorted, false);
        std::vector<int> permuted(unsorted.begin(), unsorted.end());
        std::sort(permuted.begin(), permuted.end());
        EXPECT_EQ(std::vector<int>(sorted.begin(), sorted.end()), permuted);

        dynamic_array<Object*> objects;
        Object::FindObjectsOfType(c.classID, objects, true);
        ASSERT_EQ(sorted.size(), objects.size());
        for (size_t i = 0; i < objects.size(); ++i)
        {
            EXPECT_EQ(sorted[i], objects[i]->GetInstanceID());
            EXPECT_TRUE(objects[i]->IsDerivedFrom(c.classID));
        }
    }

    // The replaced object left the table without being destroyed; once the rest are destroyed
    // none of ours is found.
    delete_object_internal_step2(replaced);
    std::vector<int> ids = SortedIDsOf(cases[5].expected);
    for (Object* o : cases[5].expected)
        DestroySingleObject(o);
    dynamic_array<int> left;
    Object::FindInstanceIDsOfType(0, left, false);
    EXPECT_EQ(std::vector<int>(), Among(left, all));
}

TEST(Lookup, ManyObjectsOfATypeAreFoundInTheSameSetSortedOrNot)
{
    std::vector<Object*> made;
    for (int i = 0; i < 20000; ++i)
        made.push_back(i % 3 ? ProduceObject<TextAsset>()
                             : Object::Produce(49, 20001 + 2 * i, kMemBaseObject, kCreateObjectDefault));
    std::vector<Object*> few;
    for (int i = 0; i < 12; ++i)
        few.push_back(i % 4 ? ProduceObject<Transform>() : Object::Produce(4, 19001 - 2 * i, kMemBaseObject,
                                                                            kCreateObjectDefault));
    for (ClassIDType classID : {49, 0})
    {
        dynamic_array<int> sorted, unsorted;
        Object::FindInstanceIDsOfType(classID, sorted, true);
        Object::FindInstanceIDsOfType(classID, unsorted, false);
        EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
        std::sort(unsorted.begin(), unsorted.end());
        EXPECT_TRUE(std::equal(sorted.begin(), sorted.end(), unsorted.begin(), unsorted.end()));
        EXPECT_EQ(SortedIDsOf(made), Among(sorted, made));
    }

    // Unsorted, the few come in the table's own order: the order they have among all objects.
    dynamic_array<int> all, some;
    Object::FindInstanceIDsOfType(0, all, false);
    Object::FindInstanceIDsOfType(4, some, false);
    ASSERT_EQ(few.size(), Among(some, few).size());
    EXPECT_EQ(Among(all, few), Among(some, few));
    for (Object* o : made)
        DestroySingleObject(o);
    for (Object* o : few)
        DestroySingleObject(o);
}

TEST(PPtrResolution, LoadsThroughThePersistentManagerAndRefusesTheWrongClass)
{
    FakePersistentManagerScope scope;
    FakePersistentManager& source = scope.Get();
    Object* onDisk = Object::Produce(49, 8000, kMemBaseObject, kCreateObjectFromNonMainThread);
    source.served.push_back(onDisk);

    EXPECT_EQ(nullptr, static_cast<TextAsset*>(PPtr<TextAsset>()));
    EXPECT_EQ(onDisk, static_cast<TextAsset*>(PPtr<TextAsset>::FromInstanceID(8000)));
    EXPECT_EQ(nullptr, static_cast<NamedObject*>(PPtr<NamedObject>::FromInstanceID(-8000))); // run-time IDs never load

    EditorExtension* other = ProduceObject<EditorExtension>();
    {
        LogCapture log;
        PPtr<TextAsset> wrong = PPtr<TextAsset>::FromInstanceID(other->GetInstanceID());
        EXPECT_EQ(nullptr, static_cast<TextAsset*>(wrong));
        ASSERT_EQ(1u, log.Entries().size());
        EXPECT_TRUE(log.Contains("is a EditorExtension, not a TextAsset"));
        EXPECT_EQ(other, static_cast<Object*>(PPtr<Object>::FromInstanceID(other->GetInstanceID())));
        EXPECT_EQ(other, static_cast<EditorExtension*>(PPtr<EditorExtension>(other)));
        EXPECT_EQ(1u, log.Entries().size());
    }
    DestroySingleObject(other);
    delete_object_internal_step2(onDisk);
}

TEST(NamedObject, SettingTheSameNameKeepsTheStorage)
{
    TextAsset* t = ProduceObject<TextAsset>();
    EXPECT_STREQ("", t->GetName());
    t->SetName("Manual");
    const char* storage = t->GetName();
    t->SetName("Manual");
    EXPECT_EQ(storage, t->GetName());
    t->SetName("Other");
    EXPECT_STREQ("Other", t->GetName());
    DestroySingleObject(t);
}

TEST(Cursors, CacheIsReusedWithinTheHotspotToleranceAndNullRestoresTheDefault)
{
    Cursors::CleanupCursors();
    Cursors::InitializeCursors(nullptr, 0, 0);
    ASSERT_NE(nullptr, Cursors::GetCursorManagerIfExists());
    Cursors::SetCursor(nullptr, 0, 0, Cursors::kAutoHardwareCursor);
    const Cursors::KorvoCursorManager& m = *Cursors::GetCursorManagerIfExists();
    EXPECT_EQ(0, m.currentCursor.textureInstanceID);
    EXPECT_EQ(0, m.currentCursor.platformCursor);
    EXPECT_FALSE(m.hasDefaultCursor);

    TextAsset* texture = ProduceObject<TextAsset>(); // any object stands in for the texture
    Cursors::SetCursor(texture, 4.0f, 4.0f, Cursors::kAutoHardwareCursor);
    Cursors::SetCursor(texture, 4.0f + 0.5e-6f, 4.0f, Cursors::kAutoHardwareCursor);
    EXPECT_EQ(4.0f, m.currentCursor.hotspotX); // the cached entry
    Cursors::SetCursor(texture, 4.01f, 4.0f, Cursors::kAutoHardwareCursor);
    EXPECT_EQ(4.01f, m.currentCursor.hotspotX);
    EXPECT_EQ(1u, m.cache.size());
    EXPECT_EQ(texture->GetInstanceID(), m.currentCursor.textureInstanceID);

    Cursors::InitializeCursors(texture, 1.0f, 2.0f);
    Cursors::SetCursor(nullptr, 0, 0, Cursors::kAutoHardwareCursor);
    EXPECT_TRUE(m.hasDefaultCursor);
    EXPECT_EQ(2.0f, m.currentCursor.hotspotY);
    Cursors::CleanupCursors();
    EXPECT_EQ(nullptr, Cursors::GetCursorManagerIfExists());
    DestroySingleObject(texture);
}

TEST(PPtrResolution, LoadingThreadLookupsUseTheLockedTableThenThePersistentManager)
{
    FakePersistentManagerScope scope;
    Object* partial = Object::Produce(49, 8100, kMemBaseObject, kCreateObjectFromNonMainThread);
    scope.Get().served.push_back(partial);
    EditorExtension* live = ProduceObject<EditorExtension>();

    EXPECT_EQ(live, InstanceIDToObjectPartiallyLoadedThreadSafe(live->GetInstanceID(), true));
    EXPECT_EQ(partial, InstanceIDToObjectPartiallyLoadedThreadSafe(8100, true));
    EXPECT_EQ(nullptr, InstanceIDToObjectPartiallyLoadedThreadSafe(0, true));
    EXPECT_EQ(partial, PreallocateObjectFromPersistentManager(8100, true));
    EXPECT_EQ(partial, PreallocateObjectFromPersistentManager(8100, false));
    EXPECT_EQ(nullptr, ReadObjectFromPersistentManager(-8100));

    // An immediate reference re-resolved from an ID checks the class as well.
    ImmediatePtr<TextAsset> ref;
    ref.SetInstanceID(8100);
    EXPECT_EQ(partial, ref.GetPtr());
    LogCapture log;
    ref.SetInstanceID(live->GetInstanceID());
    EXPECT_EQ(nullptr, ref.GetPtr());
    EXPECT_EQ(1u, log.Entries().size());

    DestroySingleObject(live);
    delete_object_internal_step2(partial);
}

TEST(NamedObject, TransfersItsNameAfterTheBase)
{
    TextAsset* t = ProduceObject<TextAsset>();
    RecordingTransfer write(false);
    t->Transfer(write);
    EXPECT_EQ((std::vector<std::string>{"m_Name string 0x1"}), write.m_Fields);
    RecordingTransfer read(true);
    read.strings["m_Name"] = "Loaded";
    t->Transfer(read);
    EXPECT_STREQ("Loaded", t->GetName());
    DestroySingleObject(t);
}
