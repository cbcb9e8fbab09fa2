// Script remote calls on real script components: the parameter forms by declared type, the search
// for the method among the scripts of a game object, mismatches and hostile payloads, and the
// scratch memory of one invocation.

#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"

#include "Platform/PeerNet/BitStream.h"
#include "Platform/ScriptRuntime/ScriptingArray.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/ForwardLinearAllocator.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/NetworkViewRPC.h"
#include "Runtime/Network/PackStateBuiltins.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Network.h"
#include "tests/Runtime/BaseClasses/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ScriptRPCTests
{
using ScriptComponentTests::Calls;
using ScriptComponentTests::NativeOf;
using ScriptComponentTests::Record;
using ScriptComponentTests::VZ;
using ScriptRuntime::Array;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

class RPCForms : public VZ
{
    KORVO_SCRIPT_CLASS(RPCForms, VZ)
public:
    void AllForms(bool b, int32_t i, float f, String s, ReravUveruv::NetworkPlayer p, ReravUveruv::NetworkViewID id,
                  ReravUveruv::Vector3 v, ReravUveruv::Quaternion q, ReravUveruv::NetworkMessageInfo info)
    {
        Record("AllForms " + std::to_string(b) + " " + std::to_string(i) + " " + std::to_string(f) + " " +
               (s.Get() != nullptr ? s.ToUTF8() : std::string("<none>")) + " " + std::to_string(p.index) + " " +
               std::to_string(id.a) + "," + std::to_string(id.b) + "," + std::to_string(id.c) + " " +
               std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z) + " " +
               std::to_string(q.w) + " " + std::to_string(info.m_TimeStamp) + " " +
               std::to_string(info.m_Sender.index) + " " + std::to_string(info.m_ViewID.b));
    }
    void InfoFirst(ReravUveruv::NetworkMessageInfo info, int32_t value)
    {
        Record("InfoFirst " + std::to_string(value) + " " + std::to_string(info.m_TimeStamp) + " " +
               std::to_string(info.m_ViewID.a) + "," + std::to_string(info.m_ViewID.b));
    }
    void Floats(Ref<Array<float>> values)
    {
        std::string text = "Floats";
        for (float value : *values)
            text += " " + std::to_string(value);
        Record(text);
    }
    void Names(Ref<Array<String>>) { Record("Names"); }
    void TakesDouble(double) { Record("TakesDouble"); }
    void Unmarked(int32_t) { Record("Unmarked"); }
    void Throws() { throw std::runtime_error("thrown by an RPC"); }
    void Pick(int32_t value) { Record("RPCForms.Pick " + std::to_string(value)); }
    void Text(String s) { Record(std::string("Text ") + (s.Get() != nullptr ? s.ToUTF8() : std::string("<none>"))); }
    ReravUveruv::IEnumeratorRef Walk(int32_t steps);
};

KORVO_COROUTINE ReravUveruv::IEnumeratorRef RPCForms::Walk(int32_t steps)
{
    for (int32_t i = 0; i < steps; ++i)
    {
        Record("Walk " + std::to_string(i));
        co_yield nullptr;
    }
}

// Serializes its count through the stream it is handed, keeps the stream, and records the info.
class Synced : public VZ
{
    KORVO_SCRIPT_CLASS(Synced, VZ)
public:
    static inline Ref<ReravUveruv::BitStream> s_Kept;
    static inline bool s_Throw = false;
    int32_t count = 0;
    void OnSerializeNetworkView(Ref<ReravUveruv::BitStream> stream, ReravUveruv::NetworkMessageInfo info)
    {
        s_Kept = stream;
        stream->Serialize(count);
        Record("Serialize " + std::to_string(count) + " " + std::to_string(info.m_TimeStamp) + " " +
               std::to_string(info.m_Sender.index) + " " + std::to_string(info.m_ViewID.b));
        if (s_Throw)
            throw std::runtime_error("thrown while serializing");
    }
};

// Told when a network instantiate made the object it is on.
class Spawned : public VZ
{
    KORVO_SCRIPT_CLASS(Spawned, VZ)
public:
    static inline int s_Made = 0;
    void OnNetworkInstantiate(ReravUveruv::NetworkMessageInfo info)
    {
        s_Made = NativeOf(this)->GetGameObjectPtr()->GetInstanceID();
        Record("OnNetworkInstantiate " + std::to_string(info.m_TimeStamp) + " " + std::to_string(info.m_Sender.index) +
               " " + std::to_string(info.m_ViewID.b));
    }
};

// Pick with a parameter the wire cannot carry: the second script gets the call.
class PickByDouble : public VZ
{
    KORVO_SCRIPT_CLASS(PickByDouble, VZ)
public:
    void Pick(double) { Record("PickByDouble.Pick"); }
};
class PickByInt : public VZ
{
    KORVO_SCRIPT_CLASS(PickByInt, VZ)
public:
    void Pick(int32_t value) { Record("PickByInt.Pick " + std::to_string(value)); }
};

void RegisterRPCClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = "NetGame";
    image.Class<RPCForms>(ns, "RPCForms")
        .Method<&RPCForms::AllForms>("AllForms").MethodAttribute<ReravUveruv::RPC>()
        .Method<&RPCForms::InfoFirst>("InfoFirst").MethodAttribute<ReravUveruv::RPC>()
        .Method<&RPCForms::Floats>("Floats").MethodAttribute<ReravUveruv::RPC>()
        .Method<&RPCForms::Names>("Names").MethodAttribute<ReravUveruv::RPC>()
        .Method<&RPCForms::TakesDouble>("TakesDouble").MethodAttribute<ReravUveruv::RPC>()
        .Method<&RPCForms::Unmarked>("Unmarked")
        .Method<&RPCForms::Throws>("Throws").MethodAttribute<ReravUveruv::RPC>()
        .Method<&RPCForms::Pick>("Pick").MethodAttribute<ReravUveruv::RPC>()
        .Method<&RPCForms::Text>("Text").MethodAttribute<ReravUveruv::RPC>()
        .Method<&RPCForms::Walk>("Walk").MethodAttribute<ReravUveruv::RPC>();
    image.Class<Synced>(ns, "Synced")
        .Field("count", &Synced::count)
        .Method<&Synced::OnSerializeNetworkView>("OnSerializeNetworkView");
    image.Class<Spawned>(ns, "Spawned").Method<&Spawned::OnNetworkInstantiate>("OnNetworkInstantiate");
    image.Class<PickByDouble>(ns, "PickByDouble").Method<&PickByDouble::Pick>("Pick").MethodAttribute<ReravUveruv::RPC>();
    image.Class<PickByInt>(ns, "PickByInt").Method<&PickByInt::Pick>("Pick").MethodAttribute<ReravUveruv::RPC>();
}

// The network manager joins the script component world.
const bool s_NetworkClasses = (ScriptComponentTests::ScriptComponentExtraClasses() = +[] {
    RegisterClass_InputManager();
    RegisterClass_NetworkManager();
    RegisterClass_NetworkView();
}, true);

class ScriptRPCTest : public ScriptComponentTests::ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTests::InitializeScriptComponentWorld();
        if (!ScriptRuntime::FindImage("NetGame.dll"))
            ScriptRuntime::RegisterImage("NetGame.dll", &RegisterRPCClasses);
        ScriptComponentTest::SetUp();
        go = MakeGameObject("Target");
    }

    bool Invoke(const char* name, PeerNet::BitStream& stream, uint64_t timestamp = 2500)
    {
        return UnpackAndInvokeRPCMethod(*go, name, stream, PeerNet::SystemAddress{0, 0}, NetworkViewID::Scene(7, 2),
                                        timestamp, go->GetInstanceID());
    }

    Korvo::GameObject* go = nullptr;
    LogCapture log;
};

TEST_F(ScriptRPCTest, EveryParameterFormIsReadByItsDeclaredType)
{
    AddScript<RPCForms>(*go);
    PeerNet::BitStream stream;
    stream.Write(true);
    stream.Write(int32_t(-42));
    stream.Write(1.5f);
    stream.WriteString("hello");
    stream.Write(int32_t(3));
    NetworkViewID::Allocated(9).Write(stream);
    for (float value : {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, 1.0f})
        stream.Write(value);
    const size_t bits = stream.GetNumberOfBitsUsed();
    ASSERT_TRUE(Invoke("AllForms", stream));
    EXPECT_EQ(stream.GetReadOffset(), bits) << "the message info takes no bits";
    ASSERT_EQ(Calls().size(), 1u);
    // Timestamp ms / 1000; no manager: no sender index; the info's view ID is the call's (id 7).
    EXPECT_EQ(Calls()[0], "AllForms 1 -42 1.500000 hello 3 0,9,0 1.000000,2.000000,3.000000 1.000000 2.500000 -1 7");
}

TEST_F(ScriptRPCTest, TheMessageInfoMayStandFirstAndCarriesTheViewID)
{
    AddScript<RPCForms>(*go);
    PeerNet::BitStream stream;
    stream.Write(int32_t(11));
    ASSERT_TRUE(Invoke("InfoFirst", stream, 1234));
    ASSERT_EQ(Calls().size(), 1u);
    // (level prefix, id) of scene ID 7 of prefix 2.
    EXPECT_EQ(Calls()[0], "InfoFirst 11 1.234000 2,7");
}

TEST_F(ScriptRPCTest, AFloatArrayIsACountAndItsBytes)
{
    AddScript<RPCForms>(*go);
    PeerNet::BitStream stream;
    stream.Write(uint32_t(3));
    const float values[3] = {0.5f, -1.0f, 4.0f};
    stream.WriteBytes(values, sizeof(values));
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 32u + 12u * 8u);
    ASSERT_TRUE(Invoke("Floats", stream));
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0], "Floats 0.500000 -1.000000 4.000000");
}

// Every case is refused before the method runs, with no allocation beyond the payload.
TEST_F(ScriptRPCTest, MismatchesAreRefusedWithoutACall)
{
    AddScript<RPCForms>(*go);
    struct Case
    {
        const char* method;
        std::function<void(PeerNet::BitStream&)> fill;
    };
    const Case cases[] = {
        {"TakesDouble", [](PeerNet::BitStream& s) { s.Write(1.0); }},
        // A count whose byte size wraps in 32 bits, and the largest count.
        {"Floats", [](PeerNet::BitStream& s) { s.Write(uint32_t(0x40000001u)); s.Write(1.0f); }},
        {"Floats", [](PeerNet::BitStream& s) { s.Write(uint32_t(0xFFFFFFFFu)); }},
        {"Floats", [](PeerNet::BitStream& s) { s.Write(uint32_t(2)); s.Write(1.0f); }},
        // Raw bytes cannot carry string references.
        {"Names", [](PeerNet::BitStream& s) { s.Write(uint32_t(0)); }},
        // Short payloads.
        {"Pick", [](PeerNet::BitStream& s) { s.WriteBits(5, 10); }},
        {"AllForms", [](PeerNet::BitStream& s) { s.Write(true); }},
        {"Text", [](PeerNet::BitStream& s) { s.Write(uint16_t(40)); s.Write(uint8_t('a')); }},
    };
    for (const Case& c : cases)
    {
        PeerNet::BitStream stream;
        c.fill(stream);
        EXPECT_FALSE(Invoke(c.method, stream)) << c.method;
        EXPECT_TRUE(log.Contains(std::string("Failed to invoke arriving RPC method because the parameters didn't match "
                                             "the function declaration. '") +
                                 c.method + "' of 'RPCForms'."))
            << c.method;
        log.Clear();
    }
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ScriptRPCTest, ARefusedStringReachesTheMethodAsNone)
{
    AddScript<RPCForms>(*go);
    PeerNet::BitStream stream;
    stream.Write(uint16_t(5000)); // past the decoder's limit
    std::string body(5000, 'x');
    stream.WriteBytes(body.data(), body.size());
    ASSERT_TRUE(Invoke("Text", stream));
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0], "Text <none>");
}

TEST_F(ScriptRPCTest, TheFirstScriptWithTheMethodTakesTheCallAndAFailureTriesTheNext)
{
    AddScript<PickByInt>(*go);
    AddScript<RPCForms>(*go);
    PeerNet::BitStream stream;
    stream.Write(int32_t(5));
    ASSERT_TRUE(Invoke("Pick", stream));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"PickByInt.Pick 5"}));

    Calls().clear();
    Korvo::GameObject* other = MakeGameObject("Other");
    AddScript<PickByDouble>(*other);
    AddScript<PickByInt>(*other);
    PeerNet::BitStream again;
    again.Write(int32_t(6));
    EXPECT_TRUE(UnpackAndInvokeRPCMethod(*other, "Pick", again, PeerNet::SystemAddress{0, 0}, NetworkViewID(), 0,
                                         other->GetInstanceID()));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"PickByInt.Pick 6"})) << "the stream is rewound for the second";
}

TEST_F(ScriptRPCTest, TheSearchStopsAtAnUnmarkedMethodOrAnException)
{
    AddScript<RPCForms>(*go);
    AddScript<PickByInt>(*go);
    PeerNet::BitStream unmarked;
    unmarked.Write(int32_t(1));
    EXPECT_FALSE(Invoke("Unmarked", unmarked));
    EXPECT_TRUE(log.Contains("RPC call failed because the function 'Unmarked' in 'RPCForms' does not have the RPC "
                             "attribute. You need to add the RPC attribute in front of the function declaration"));
    PeerNet::BitStream none;
    log.Clear();
    EXPECT_FALSE(Invoke("Throws", none));
    EXPECT_TRUE(log.Contains("thrown by an RPC"));
    EXPECT_FALSE(log.Contains("does not exist in any script")) << "a failed invocation reports nothing more";
    PeerNet::BitStream missing;
    EXPECT_FALSE(Invoke("NoSuchMethod", missing));
    EXPECT_TRUE(log.Contains("RPC call failed because the function 'NoSuchMethod' does not exist in any script attached "
                             "to'Target'"));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ScriptRPCTest, AReturnedEnumeratorRunsAsACoroutine)
{
    AddScript<RPCForms>(*go);
    PeerNet::BitStream stream;
    stream.Write(int32_t(2));
    ASSERT_TRUE(Invoke("Walk", stream));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Walk 0"}));
}

TEST_F(ScriptRPCTest, AScriptSerializesItsStateThroughAStreamThatEndsWithTheCall)
{
    RegisterAllInternalCalls();
    ::ViroZizuvadez* script = AddScript<Synced>(*go);
    auto* instance = static_cast<Synced*>(script->GetInstance());
    instance->count = 41;
    PeerNet::BitStream bits;
    std::vector<uint8_t> state;
    {
        BitstreamPacker writer(bits, &state, nullptr, 0, false);
        EXPECT_TRUE(SerializeZamo(*script, writer, -1.0, -1, NetworkViewID::Allocated(8)));
    }
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Serialize 41 -1.000000 -1 8"}));
    ASSERT_TRUE(Synced::s_Kept);
    EXPECT_EQ(ScriptingObjectWithIntPtrField<BitstreamPacker>(Synced::s_Kept.Get()).GetPtrUnchecked(), nullptr)
        << "a kept stream reaches no packer";
    Synced::s_Kept = nullptr;

    // Reading into a second script; an exception is logged and what was read stays applied.
    Korvo::GameObject* receiver = MakeGameObject("Receiver");
    ::ViroZizuvadez* other = AddScript<Synced>(*receiver);
    Calls().clear();
    Synced::s_Throw = true;
    {
        std::vector<uint8_t> received;
        BitstreamPacker reader(bits, &received, nullptr, 0, true);
        SerializeZamo(*other, reader, 2.5, 3, NetworkViewID::Allocated(8));
    }
    Synced::s_Throw = false;
    Synced::s_Kept = nullptr;
    EXPECT_EQ(static_cast<Synced*>(other->GetInstance())->count, 41);
    EXPECT_TRUE(log.Contains("thrown while serializing"));

    // An inactive game object serializes nothing; a script without the method changes nothing.
    Calls().clear();
    receiver->Deactivate(kNormalDeactivate);
    PeerNet::BitStream none;
    BitstreamPacker idle(none, false);
    EXPECT_FALSE(SerializeZamo(*other, idle, -1.0, -1, NetworkViewID()));
    EXPECT_TRUE(Calls().empty());
    ::ViroZizuvadez* plain = AddScript<PickByInt>(*go);
    EXPECT_FALSE(SerializeZamo(*plain, idle, -1.0, -1, NetworkViewID()));
    EXPECT_EQ(none.GetNumberOfBitsUsed(), 0u);
}

TEST_F(ScriptRPCTest, ANetworkInstantiateTellsTheScriptsOfTheInstance)
{
    Korvo::GameObject* prefab = MakeGameObject("Prefab");
    AddScript<Spawned>(*prefab);
    NetworkManager* manager = ProduceObject<NetworkManager>();
    manager->Reset();
    KorvoGUID guid;
    guid.data[0] = 7;
    manager->GetAssetToPrefab()[guid] = prefab;
    PeerNet::BitStream call;
    call.Write(uint32_t(0));
    for (uint32_t word : guid.data)
        call.Write(word);
    call.Write(uint8_t(255));
    for (float value : {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f})
        call.Write(value);
    call.Write(uint32_t(0));
    Spawned::s_Made = 0;
    manager->NetworkInstantiateImpl(call, PeerNet::SystemAddress{0, 0}, 3000);
    ASSERT_NE(Spawned::s_Made, 0);
    EXPECT_NE(Spawned::s_Made, prefab->GetInstanceID());
    // Seconds, the sender (no player here) and the empty view ID.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"OnNetworkInstantiate 3.000000 -1 0"}));
    DestroyObjectHighLevel(Object::IDToPointer(Spawned::s_Made));
    DestroySingleObject(manager);
}

TEST_F(ScriptRPCTest, NetworkViewFindGivesTheViewsScriptObjectOrNone)
{
    RegisterAllInternalCalls();
    NetworkManager* manager = ProduceObject<NetworkManager>();
    manager->Reset();
    SetManagerPtrInContext(kNetworkManager, manager);
    Korvo::GameObject* holder = MakeGameObject("Viewed", false);
    NetworkView* view = ProduceObject<NetworkView>();
    holder->AddComponentInternal(view);
    view->SetViewID(NetworkViewID::Allocated(21));
    holder->Activate();
    view->AwakeFromLoad(kDefaultAwakeFromLoad);
    const ReravUveruv::NetworkViewID id{0, 21, 0};
    ASSERT_EQ(manager->ViewIDToNetworkView(NetworkViewID::Allocated(21)), view);
    // This world has no scripting manager: the view's script class is looked up here.
    Scripting::SetClassIDToScriptingClassLookup(+[](int classID) -> ScriptingClass* {
        return classID == NetworkView::GetClassIDStatic() ? ScriptRuntime::ClassOf<ReravUveruv::NetworkView>() : nullptr;
    });
    {
        Ref<ReravUveruv::NetworkView> found = ReravUveruv::NetworkView::Find(id);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->GetInstanceID(), view->GetInstanceID());
        EXPECT_FALSE(ReravUveruv::NetworkView::Find(ReravUveruv::NetworkViewID{0, 22, 0}));
    }
    EXPECT_TRUE(log.Contains("View ID AllocatedID: 22 not found during lookup. Strange behaviour may occur"));
    DestroyObjectHighLevel(holder);
    EXPECT_FALSE(ReravUveruv::NetworkView::Find(id)) << "a destroyed view is not found";
    Scripting::SetClassIDToScriptingClassLookup(nullptr);
    SetManagerPtrInContext(kNetworkManager, nullptr);
    DestroySingleObject(manager);
}

TEST(ForwardLinearAllocatorTest, BlocksAlignmentAndOneStepFree)
{
    ForwardLinearAllocator scratch;
    uint8_t* a = static_cast<uint8_t*>(scratch.Allocate(1));
    uint8_t* b = static_cast<uint8_t*>(scratch.Allocate(3));
    EXPECT_EQ(b - a, 4) << "each value on a 4-byte boundary";
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 4, 0u);
    EXPECT_EQ(scratch.GetBlockCount(), 1u);
    EXPECT_EQ(scratch.GetBlockSize(0), 1024u);
    scratch.Allocate(1016); // 8 used: fills the block exactly
    EXPECT_EQ(scratch.GetBlockCount(), 1u);
    scratch.Allocate(4);
    EXPECT_EQ(scratch.GetBlockCount(), 2u) << "a new block when the current one is full";
    scratch.Allocate(5000);
    ASSERT_EQ(scratch.GetBlockCount(), 3u);
    EXPECT_EQ(scratch.GetBlockSize(2), 5000u) << "a larger request gets a block of its own";
    scratch.FreeAll();
    EXPECT_EQ(scratch.GetBlockCount(), 0u);
}
}
