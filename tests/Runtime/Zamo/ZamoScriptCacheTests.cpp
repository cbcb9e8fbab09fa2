// Building a class's method cache: the named slots, the message slots with their signature rules,
// the script types and their texts, the class identifier and the shared, counted registry.

#include "tests/Runtime/Zamo/ZamoTestClasses.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Utilities/MurmurHash2A.h"
#include "Runtime/Zamo/ZamoScriptCache.h"
#include "tests/Runtime/BaseClasses/LogCapture.h"

#include <algorithm>
#include <atomic>
#include <thread>

using namespace CacheTests;
using ScriptRuntime::ClassOf;

namespace
{
// A built cache, released at the end of the scope.
class BuiltCache
{
public:
    explicit BuiltCache(ScriptingClass* klass) : m_Cache(AcquireZamoScriptCache(klass, 0, nullptr)) {}
    ~BuiltCache() { m_Cache->Release(); }
    ZamoScriptCache* operator->() const { return m_Cache; }
    ZamoScriptCache* Get() const { return m_Cache; }
    // The class that declares the method of a slot, or null.
    ScriptingClass* Owner(int slot) const
    {
        ScriptingMethod method = m_Cache->GetMethod(slot);
        return method.IsNull() ? nullptr : scripting_method_get_class(method);
    }
    ScriptingMethod Message(const char* name) const
    {
        const int id = Korvo::GameObject::GetMessageHandler().MessageNameToID(name);
        EXPECT_GE(id, 0) << name;
        return m_Cache->GetMethod(kZamoMethodCount + id);
    }

private:
    ZamoScriptCache* m_Cache;
};

std::vector<std::string> SortedMessages(const LogCapture& log)
{
    std::vector<std::string> messages = log.Messages();
    std::sort(messages.begin(), messages.end());
    return messages;
}

std::vector<std::string>& RPCNames()
{
    static std::vector<std::string> s_Names;
    return s_Names;
}
void RecordRPC(const char* name) { RPCNames().push_back(name); }
}

TEST_F(CacheTest, TheTableHasTheNamedSlotsThenOnePerMessage)
{
    BuiltCache cache(ClassOf<PlainStart>());
    EXPECT_EQ(size_t(28 + Korvo::GameObject::GetMessageHandler().GetMessageCount()), cache->methods.size());
    EXPECT_EQ(kScriptTypeZamoBehaviourDerived, cache->scriptType);
    EXPECT_EQ(ClassOf<PlainStart>(), cache->klass);
    EXPECT_TRUE(cache->GetMethod(-1).IsNull());
    EXPECT_TRUE(cache->GetMethod(int(cache->methods.size())).IsNull()) << "past the table";
    const char* named[] = {"Update", "LateUpdate", "FixedUpdate", "Awake", "Start", "Main", "OnRenderObject", "OnEnable",
                           "OnDisable", "OnDisableINTERNAL", "Start", "Main", "OnRenderImage", "OnDrawGizmos", "OnGUI",
                           "OnValidate", "OnSerializeNetworkView", "OnNetworkInstantiate", "OnDestroy",
                           "OnAudioFilterRead", "OnDidApplyAnimationProperties", "OnStateEnter", "OnStateExit",
                           "OnStateUpdate", "OnStateMove", "OnStateIK", "OnStateMachineEnter", "OnStateMachineExit"};
    for (int slot = 0; slot < kZamoMethodCount; ++slot)
        EXPECT_STREQ(named[slot], gMethodNames[slot]) << slot;
}

TEST_F(CacheTest, APlainStartFillsBothStartSlotsAndACoroutineStartOnlyTheCoroutineSlot)
{
    LogCapture log;
    BuiltCache plain(ClassOf<PlainStart>());
    EXPECT_FALSE(plain->GetMethod(kZamoStart).IsNull());
    EXPECT_EQ(plain->GetMethod(kZamoStart), plain->GetMethod(kZamoCoroutineStart));
    EXPECT_TRUE(plain->GetMethod(kZamoUpdate).IsNull());

    BuiltCache coroutine(ClassOf<CoroutineStart>());
    EXPECT_TRUE(coroutine->GetMethod(kZamoStart).IsNull());
    EXPECT_FALSE(coroutine->GetMethod(kZamoCoroutineStart).IsNull());
    EXPECT_TRUE(log.Entries().empty()) << "silently";
}

TEST_F(CacheTest, NamedSlotsRefuseCoroutinesAndParameters)
{
    LogCapture log;
    BuiltCache coroutine(ClassOf<CoroutineUpdate>());
    BuiltCache parameter(ClassOf<UpdateWithParameter>());
    EXPECT_TRUE(coroutine->GetMethod(kZamoUpdate).IsNull());
    EXPECT_TRUE(parameter->GetMethod(kZamoUpdate).IsNull());
    EXPECT_EQ((std::vector<std::string>{"Script error (CoroutineUpdate): Update() can not be a coroutine.",
                                        "Script error (UpdateWithParameter): Update() can not take parameters."}),
              log.Messages());
    for (const LogCapture::Entry& entry : log.Entries())
        EXPECT_EQ(LogType_Error, entry.type);
}

TEST_F(CacheTest, MessageSlotsFollowTheParameterRules)
{
    LogCapture log;
    BuiltCache shapes(ClassOf<MessageShapes>());
    EXPECT_TRUE(shapes.Message("OnTriggerEnter").IsNull());
    EXPECT_TRUE(shapes.Message("OnBecameVisible").IsNull());
    EXPECT_TRUE(shapes.Message("OnLevelWasLoaded").IsNull());
    for (const char* accepted : {"OnTriggerExit", "OnTriggerStay", "OnApplicationPause", "OnApplicationFocus",
                                 "OnCollisionEnter", "OnServerInitialized", "OnControllerColliderHit"})
        EXPECT_FALSE(shapes.Message(accepted).IsNull()) << accepted;
    EXPECT_FALSE(shapes->GetMethod(kZamoSerializeNetView).IsNull()) << "one BitStream parameter";
    EXPECT_FALSE(shapes->GetMethod(kZamoAudioFilterRead).IsNull()) << "a float array and an integer";
    EXPECT_EQ((std::vector<std::string>{
                  "Script error: OnBecameVisible\nThe message may not have any parameters.\nThe message will be ignored.",
                  "Script error: OnLevelWasLoaded\nThis message parameter has to be of type: \nThe message will be ignored.",
                  "Script error: OnTriggerEnter\nThe message must have 0 or 1 parameters.\nThe message will be ignored.",
              }),
              SortedMessages(log));

    log.Clear();
    BuiltCache wrong(ClassOf<WrongTrigger>());
    EXPECT_TRUE(wrong.Message("OnTriggerEnter").IsNull());
    EXPECT_EQ((std::vector<std::string>{
                  "Script error: OnTriggerEnter\nThis message parameter has to be of type: Collider\nThe message will be ignored."}),
              log.Messages());
}

TEST_F(CacheTest, OnRenderImageTakesTwoRenderTextures)
{
    LogCapture log;
    BuiltCache one(ClassOf<RenderImageOne>());
    BuiltCache wrong(ClassOf<RenderImageWrong>());
    BuiltCache right(ClassOf<RenderImageRight>());
    EXPECT_TRUE(one->GetMethod(kZamoRenderImageFilter).IsNull());
    EXPECT_TRUE(wrong->GetMethod(kZamoRenderImageFilter).IsNull());
    EXPECT_FALSE(right->GetMethod(kZamoRenderImageFilter).IsNull()) << "a System.Object parameter accepts anything";
    EXPECT_EQ((std::vector<std::string>{
                  "Script error (RenderImageOne): OnRenderImage.\nThe function must have exactly 2 parameters.\n"
                  "The function will be ignored.",
                  "Script error(RenderImageWrong): OnRenderImage.\nThe function parameters have to be of type: "
                  "RenderTexture and RenderTexture.\nThe function will be ignored.",
              }),
              log.Messages());
}

TEST_F(CacheTest, TheDerivedDeclarationWinsAndPrivateBaseMethodsAreFound)
{
    LogCapture log;
    BuiltCache derived(ClassOf<DerivedUpdate>());
    EXPECT_EQ(ClassOf<DerivedUpdate>(), derived.Owner(kZamoUpdate));
    BuiltCache inherits(ClassOf<InheritsPrivate>());
    EXPECT_EQ(ClassOf<PrivateBase>(), inherits.Owner(kZamoUpdate));
    BuiltCache overloads(ClassOf<Overloads>());
    EXPECT_EQ(0, scripting_method_get_argument_count(overloads->GetMethod(kZamoUpdate))) << "the first declared";
    BuiltCache statics(ClassOf<StaticUpdate>());
    EXPECT_TRUE(statics->GetMethod(kZamoUpdate).IsNull()) << "static methods are not entered";
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(CacheTest, ScriptTypesAndTheirTexts)
{
    struct Case
    {
        ScriptingClass* klass;
        ZamoScriptType type;
    } cases[] = {
        {ClassOf<PlainStart>(), kScriptTypeZamoBehaviourDerived},
        {ClassOf<Settings>(), kScriptTypeScriptableObjectDerived},
        {ClassOf<Unrelated>(), kScriptTypeClassIsNotDerivedFromZamoBehaviour},
        {ClassOf<AbstractBehaviour>(), kScriptTypeClassIsAbstract},
        {ClassOf<ScriptRuntime::List<int32_t>>(), kScriptTypeClassIsGeneric},
        {nullptr, kScriptTypeScriptMissing},
    };
    for (const Case& c : cases)
    {
        BuiltCache cache(c.klass);
        EXPECT_EQ(c.type, cache->scriptType) << int(c.type);
        EXPECT_EQ(c.type == kScriptTypeZamoBehaviourDerived || c.type == kScriptTypeScriptableObjectDerived,
                  !cache->methods.empty());
    }
    EXPECT_EQ(nullptr, BuiltCache(nullptr)->klass);

    struct Text
    {
        int type;
        const char* className;
        const char* text;
    } texts[] = {
        {0, "A", ""},
        {1, "A", ""},
        {2, "A", ""},
        {-1, "A", "The class named 'A' is not yet initialized!"},
        {-2, "A", "The class named 'A' is not derived from ViroZizuvadez or ScriptableObject!"},
        {-3, "A", "The class named 'A' does not exist!"},
        {-4, "A", "The class named 'A' is abstract. The script class can't be abstract!"},
        {-5, "A", "The class named 'A' is an interface. The script can't be an interface!"},
        {-6, "A", "The class named 'A' is generic. Generic ViroZizuvadezs are not supported!"},
        {-7, "A", "The referenced script on this Behaviour is missing!"},
        {-2, "", "The class named 'Unknown' is not derived from ViroZizuvadez or ScriptableObject!"},
        {-8, "A", ""},
    };
    for (const Text& t : texts)
        EXPECT_EQ(t.text, FormatScriptTypeError(t.type, t.className)) << t.type;
    for (int type = -8; type <= 3; ++type)
        EXPECT_EQ(type >= 0 && type <= 2, IsValidScriptType(type)) << type;
}

TEST_F(CacheTest, AnimatorSlotsAndFlags)
{
    BuiltCache state(ClassOf<StateBehaviour>());
    EXPECT_EQ(kScriptTypeScriptableObjectDerived, state->scriptType);
    EXPECT_TRUE(state->isStateMachineBehaviour);
    EXPECT_TRUE(state->sharedBetweenAnimators);
    EXPECT_FALSE(state->GetMethod(kZamoStateEnter).IsNull());
    EXPECT_FALSE(state->GetMethod(kZamoStateMachineExit).IsNull());
    EXPECT_EQ((std::vector<std::string>{"state:OnStateEnter", "machine:OnStateMachineExit"}), AnimatorChecks());

    BuiltCache plain(ClassOf<PlainStart>());
    EXPECT_FALSE(plain->isStateMachineBehaviour);
    EXPECT_FALSE(plain->sharedBetweenAnimators);
}

TEST_F(CacheTest, TheRPCHookHearsEveryMarkedMethodDerivedFirst)
{
    RPCNames().clear();
    {
        BuiltCache without(ClassOf<NetworkedChild>());
    }
    EXPECT_TRUE(RPCNames().empty()) << "no hook registered";
    RegisterZamoRPC(&RecordRPC);
    {
        BuiltCache child(ClassOf<NetworkedChild>());
    }
    RegisterZamoRPC(nullptr);
    EXPECT_EQ((std::vector<std::string>{"Ping", "Ping"}), RPCNames()) << "duplicates included";
}

TEST_F(CacheTest, TheClassIdentifierAndItsHash)
{
    EXPECT_EQ("CacheGame:Game:Outer+Inner", BuildScriptClassId(ClassOf<Inner>()));
    EXPECT_EQ("CacheGame:Game:PlainStart", BuildScriptClassId(ClassOf<PlainStart>()));
    EXPECT_EQ("ReravUveruv:ReravUveruv:ViroZizuvadez", BuildScriptClassId(ClassOf<ReravUveruv::ViroZizuvadez>()));
    EXPECT_EQ("ClassNotFound", BuildScriptClassId(nullptr));
    std::string assembly, nameSpace, nested;
    GetScriptClassIdComponents(ClassOf<Inner>(), assembly, nameSpace, nested);
    EXPECT_EQ("CacheGame", assembly);
    EXPECT_EQ("Game", nameSpace);
    EXPECT_EQ("Outer+Inner", nested);

    const std::string id = BuildScriptClassId(ClassOf<PlainStart>());
    EXPECT_EQ(MurmurHash2A(id.data(), id.size(), 0xd00dd00du), GenerateZamoScriptCacheHash(id));
    BuiltCache cache(ClassOf<PlainStart>());
    EXPECT_EQ(GenerateZamoScriptCacheHash(id), cache->classIdentifierHash);
}

TEST_F(CacheTest, RequestsShareOneCacheUntilItsLastHolderLetsGo)
{
    ZamoScriptCache* created = FindOrCreateZamoScriptCache(ClassOf<PlainStart>(), 0, nullptr);
    EXPECT_EQ(1, created->RefCount());
    EXPECT_EQ(0u, GetRegisteredScriptCacheCount()) << "registered by its first Retain";
    created->Retain();
    EXPECT_EQ(1u, GetRegisteredScriptCacheCount());
    ZamoScriptCache* found = FindOrCreateZamoScriptCache(ClassOf<PlainStart>(), 0, nullptr);
    EXPECT_EQ(created, found);
    EXPECT_EQ(2, found->RefCount()) << "finding does not count";
    found->Retain();
    EXPECT_EQ(3, created->RefCount());

    created->Release();
    EXPECT_EQ(1u, GetRegisteredScriptCacheCount());
    found->Release(); // the last holder: the registry lets go of its own reference too
    EXPECT_EQ(0u, GetRegisteredScriptCacheCount());

    BuiltCache rebuilt(ClassOf<PlainStart>());
    EXPECT_EQ(2, rebuilt->RefCount()) << "a new cache: creation and this holder";
    EXPECT_EQ(1u, GetRegisteredScriptCacheCount());
}

TEST_F(CacheTest, TwoClassesOnOneHashKeepTheirOwnCaches)
{
    // Both caches are built under one identifier, so they share its hash.
    ZamoScriptCache* first = CreateZamoScriptCache("forced", ClassOf<PlainStart>(), 0, nullptr);
    ZamoScriptCache* second = CreateZamoScriptCache("forced", ClassOf<CoroutineStart>(), 0, nullptr);
    ASSERT_EQ(first->classIdentifierHash, second->classIdentifierHash);
    const auto hash = first->classIdentifierHash; // the first cache goes before its last look-up
    first->Retain();
    second->Retain();
    EXPECT_EQ(2u, GetRegisteredScriptCacheCount());
    EXPECT_EQ(first, GetZamoScriptCache(hash, ClassOf<PlainStart>()));
    EXPECT_EQ(second, GetZamoScriptCache(hash, ClassOf<CoroutineStart>()));
    EXPECT_EQ(nullptr, GetZamoScriptCache(hash, ClassOf<DerivedUpdate>()));
    first->Release();
    EXPECT_EQ(second, GetZamoScriptCache(hash, ClassOf<CoroutineStart>()))
        << "dropping one class's cache leaves the other";
    second->Release();
}

TEST_F(CacheTest, ASecondCacheOfARegisteredClassIsFreedByItsLastHolder)
{
    BuiltCache registered(ClassOf<PlainStart>());
    ZamoScriptCache* extra = CreateZamoScriptCache(BuildScriptClassId(ClassOf<PlainStart>()), ClassOf<PlainStart>(), 0, nullptr);
    extra->Retain();
    EXPECT_EQ(1, extra->RefCount()) << "its creation reference, which no registry holds, is returned";
    const auto hash = extra->classIdentifierHash;
    EXPECT_EQ(registered.Get(), GetZamoScriptCache(hash, ClassOf<PlainStart>()));
    extra->Release(); // frees it
    EXPECT_EQ(registered.Get(), GetZamoScriptCache(hash, ClassOf<PlainStart>()));
    EXPECT_EQ(2, registered->RefCount());
}

// The main thread and the loading thread build and drop caches of the same classes at once.
TEST_F(CacheTest, TwoThreadsBuildCachesOfTheSameClasses)
{
    ScriptingClass* const classes[] = {ClassOf<PlainStart>(), ClassOf<DerivedUpdate>(), ClassOf<InheritsPrivate>(),
                                       ClassOf<Overloads>()};
    GetCoreScriptingClasses(); // resolved at start-up, before any loading thread runs
    {
        std::atomic<int> mismatches{0};
        auto work = [&] {
            for (int round = 0; round < 300; ++round)
                for (ScriptingClass* klass : classes)
                {
                    ZamoScriptCache* cache = AcquireZamoScriptCache(klass, 0, nullptr);
                    if (cache->klass != klass || cache->RefCount() < 2)
                        ++mismatches;
                    cache->Release();
                }
        };
        std::thread loading(work);
        work();
        loading.join();
        EXPECT_EQ(0, mismatches.load());
    }
}
