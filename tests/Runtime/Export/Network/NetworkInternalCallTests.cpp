#include "Platform/PeerNet/BitStream.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/Network/NetworkInternalCalls.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Network/Ping.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/ScriptApi/Network.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Runtime/Network/NetworkManagerDebug.h"
#include "tests/Runtime/Network/NetworkTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <netinet/in.h>
#include <string>
#include <vector>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace
{
using namespace ReravUveruv;

class ScriptNetworkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterScriptApiClasses();
        RegisterAllInternalCalls();
    }
    void TearDown() override
    {
        NetworkManager::SetPingDoubleForTests(NetworkManager::kRealPings);
        ScriptRuntime::ResetForTests();
    }
    static std::string Raised(const std::function<void()>& call)
    {
        try
        {
            call();
        }
        catch (const ScriptRuntime::ThrownScriptException& thrown)
        {
            return thrown.GetTypeName() + ": " + thrown.GetException()->message.ToUTF8();
        }
        return "";
    }
    // A script BitStream over the packer, as a serialization hands one out.
    static Ref<BitStream> StreamOver(BitstreamPacker* packer)
    {
        Ref<BitStream> stream = ScriptRuntime::New<BitStream>();
        ScriptingObjectWithIntPtrField<BitstreamPacker>(stream.Get()).SetPtr(packer);
        return stream;
    }
};

TEST_F(ScriptNetworkTest, WithoutAManagerNothingIsConnected)
{
    ASSERT_EQ(GetNetworkManagerPtr(), nullptr);
    const NetworkPlayer local{NetworkPlayer::Internal_GetPlayerIndex()};
    EXPECT_EQ(local.index, NetworkText::kNoPlayer);
    EXPECT_EQ(local.get_ipAddress().ToUTF8(), GetLocalIP()) << "the local player answers with the local address";
    EXPECT_EQ(NetworkPlayer::Internal_GetLocalIP().ToUTF8(), GetLocalIP());
    // Any index is answered, unknown ones with the not-connected forms.
    for (int index : {-2, -1, 0, 7, INT32_MAX})
    {
        EXPECT_EQ(NetworkPlayer::Internal_GetIPAddress(index).ToUTF8(), NetworkText::kUnknownAddress);
        EXPECT_EQ(NetworkPlayer::Internal_GetPort(index), 0);
        EXPECT_EQ(NetworkPlayer::Internal_GetGUID(index).ToUTF8(), NetworkText::kUnknownGUID);
    }
    EXPECT_EQ(NetworkPlayer::Internal_GetLocalPort(), 0);
    EXPECT_EQ(NetworkPlayer::Internal_GetExternalPort(), 0);
    EXPECT_EQ(NetworkPlayer::Internal_GetExternalIP().ToUTF8(), "");
    EXPECT_EQ(NetworkPlayer::Internal_GetLocalGUID().ToUTF8(), NetworkText::kUnknownGUID);
}

TEST_F(ScriptNetworkTest, ViewIDsCompareAndPrintByTheirIntegers)
{
    const ReravUveruv::NetworkViewID unassigned = ReravUveruv::NetworkViewID::get_unassigned();
    EXPECT_EQ(unassigned.a, 0);
    EXPECT_EQ(unassigned.b, 0);
    EXPECT_EQ(unassigned.c, 0);
    // (level prefix, id, type), as the native ID holds them.
    const ReravUveruv::NetworkViewID x{2, 5, 1}, y{2, 5, 1}, z{2, 6, 1};
    EXPECT_TRUE(x == y);
    EXPECT_FALSE(x == z);
    EXPECT_EQ(x.ToString().ToUTF8(), y.ToString().ToUTF8());
    EXPECT_EQ(x.ToString().ToUTF8(), "SceneID: 5 Level Prefix: 2");
    EXPECT_EQ((ReravUveruv::NetworkViewID{0, 3, 0}).ToString().ToUTF8(), "AllocatedID: 3");
    EXPECT_FALSE(x.get_isMine());
    EXPECT_EQ(x.get_owner().index, NetworkText::kNoPlayer);
    EXPECT_FALSE(ReravUveruv::NetworkView::Find(x));
}

int s_LookedUpClassID = 0;
ScriptingClass* RecordLookup(int classID)
{
    s_LookedUpClassID = classID;
    return nullptr;
}

TEST_F(ScriptNetworkTest, TheMessageInfoLooksUpTheNetworkViewClassAndGivesNull)
{
    LogCapture log;
    Scripting::SetClassIDToScriptingClassLookup(&RecordLookup);
    const NetworkMessageInfo info{};
    EXPECT_FALSE(info.get_networkView());
    EXPECT_EQ(s_LookedUpClassID, 148);
    EXPECT_TRUE(log.Contains("No NetworkView with the specified NetworkViewID found")) << "the unassigned ID";
    Scripting::SetClassIDToScriptingClassLookup(nullptr);

    // Another ID is looked up, quietly.
    log.Clear();
    const NetworkMessageInfo other{0, {}, {0, 5, 0}};
    EXPECT_FALSE(other.get_networkView());
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(ScriptNetworkTest, APingAnswersThroughTheDoubleAndIsFalseOnceDestroyed)
{
    NetworkManager::SetPingDoubleForTests(3);
    Ref<ReravUveruv::Ping> ping = ReravUveruv::Ping::New(String("127.0.0.1"));
    ASSERT_NE(ping->m_Ptr, nullptr);
    EXPECT_FALSE(ping->get_isDone());
    EXPECT_FALSE(ping->get_isDone());
    EXPECT_TRUE(ping->get_isDone());
    ping->DestroyPing();
    EXPECT_EQ(ping->m_Ptr, nullptr);
    EXPECT_EQ(Raised([&] { EXPECT_FALSE(ping->get_isDone()); }), "");
    EXPECT_EQ(Raised([&] { ping->DestroyPing(); }), "");

    NetworkManager::SetPingDoubleForTests(-1);
    Ref<ReravUveruv::Ping> silent = ReravUveruv::Ping::New(String("127.0.0.1"));
    for (int i = 0; i < 100; ++i)
        EXPECT_FALSE(silent->get_isDone());
}

// A real echo to the loopback on the manager's ping thread where the system allows unprivileged
// ICMP; a bad address is never sent.
TEST_F(ScriptNetworkTest, RealPingsAnswerOrStayUndone)
{
    nettest::InitializeNetworkTestWorld();
    nettest::NetworkWorld world;
    SetManagerPtrInContext(kNetworkManager, world.NewManager());
    Ref<ReravUveruv::Ping> bad = ReravUveruv::Ping::New(String("not an address"));
    const int probe = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    Ref<ReravUveruv::Ping> loopback = ReravUveruv::Ping::New(String("127.0.0.1"));
    bool done = false;
    for (int i = 0; i < 3000 && !done; ++i)
    {
        world.Frame(); // starts the loopback ping once the bad one ended
        done = loopback->get_isDone();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (probe >= 0)
    {
        close(probe);
        EXPECT_TRUE(done);
    }
    else
        EXPECT_FALSE(done);
    EXPECT_FALSE(bad->get_isDone());
    bad->DestroyPing();
    loopback->DestroyPing();
}

TEST_F(ScriptNetworkTest, WithoutANetworkManagerAPingIsNeverSent)
{
    LogCapture log;
    Ref<ReravUveruv::Ping> ping = ReravUveruv::Ping::New(String("127.0.0.1"));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Ping: There is no network manager to send the ping."});
    EXPECT_FALSE(ping->get_isDone());
}

TEST_F(ScriptNetworkTest, BitStreamValuesRoundTripThroughThePacker)
{
    PeerNet::BitStream bits;
    BitstreamPacker writer(bits, false);
    Ref<BitStream> out = StreamOver(&writer);
    EXPECT_TRUE(out->get_isWriting());
    bool flag = true;
    char16_t character = u'\u0141'; // low byte 0x41
    int16_t shortValue = -12345;
    int32_t intValue = -7;
    float floatValue = 2.5f;
    Quaternion rotation(0.1f, 0.2f, 0.3f, 0.9f);
    Vector3 position{1.0f, -2.0f, 3.0f};
    ReravUveruv::NetworkViewID id{5, 4, 1}; // scene ID 4 of level prefix 5
    String text("h\u00e9llo");
    NetworkPlayer player{6};
    out->Serialize(player);
    out->Serialize(flag);
    out->Serialize(character);
    out->Serialize(shortValue);
    out->Serialize(intValue);
    out->Serialize(floatValue);
    out->Serialize(rotation);
    out->Serialize(position);
    out->Serialize(id);
    out->Serialize(text);
    EXPECT_EQ(character, u'\u0141'); // writing leaves the value alone

    PeerNet::BitStream received(bits.GetData(), bits.GetNumberOfBytesUsed());
    BitstreamPacker reader(received, true);
    Ref<BitStream> in = StreamOver(&reader);
    EXPECT_TRUE(in->get_isReading());
    bool flag2 = false;
    char16_t character2 = 0;
    int16_t short2 = 0;
    int32_t int2 = 0;
    float float2 = 0;
    Quaternion rotation2;
    Vector3 position2{};
    ReravUveruv::NetworkViewID id2{};
    String text2("old");
    NetworkPlayer player2{0};
    in->Serialize(player2);
    EXPECT_EQ(player2.index, 6);
    in->Serialize(flag2);
    in->Serialize(character2);
    in->Serialize(short2);
    in->Serialize(int2);
    in->Serialize(float2);
    in->Serialize(rotation2);
    in->Serialize(position2);
    in->Serialize(id2);
    in->Serialize(text2);
    EXPECT_TRUE(flag2);
    EXPECT_EQ(character2, u'\u0041');
    EXPECT_EQ(short2, -12345);
    EXPECT_EQ(int2, -7);
    EXPECT_EQ(float2, 2.5f);
    EXPECT_EQ(rotation2.w, 0.9f);
    EXPECT_EQ(position2.y, -2.0f);
    EXPECT_TRUE(id2 == id);
    EXPECT_EQ(text2.ToUTF8(), "h\u00e9llo");
    EXPECT_FALSE(reader.HasReadOutOfBounds());

    // Past the end nothing changes and the packer notes it.
    int32_t untouched = 99;
    in->Serialize(untouched);
    EXPECT_EQ(untouched, 99);
    EXPECT_TRUE(reader.HasReadOutOfBounds());
}

TEST_F(ScriptNetworkTest, BoolsAreNormalisedBothWays)
{
    PeerNet::BitStream bits;
    BitstreamPacker writer(bits, false);
    int32_t wide = 42; // a script bool that is neither 0 nor 1
    BitStream_CUSTOM_Serializeb(StreamOver(&writer).Get(), wide);
    EXPECT_EQ(wide, 1);
    ASSERT_EQ(bits.GetNumberOfBitsUsed(), 1u) << "a bool is one bit";
    EXPECT_EQ(bits.GetData()[0], 0x80);
    const unsigned char set = 0xC0;
    PeerNet::BitStream received(&set, 1);
    BitstreamPacker reader(received, true);
    int32_t read = 0;
    BitStream_CUSTOM_Serializeb(StreamOver(&reader).Get(), read);
    EXPECT_EQ(read, 1);
}

TEST_F(ScriptNetworkTest, AStreamAfterItsSerializationRaisesCheckPtr)
{
    PeerNet::BitStream bits;
    BitstreamPacker packer(bits, false);
    Ref<BitStream> stream = StreamOver(&packer);
    ScriptingObjectWithIntPtrField<BitstreamPacker>(stream.Get()).Release(); // the serialization ended
    int32_t value = 0;
    String text("x");
    const std::function<void()> calls[] = {
        [&] { stream->Serialize(value); },
        [&] { stream->Serialize(text); },
        [&] { stream->get_isReading(); },
        [&] { stream->get_isWriting(); },
    };
    for (const auto& call : calls)
        EXPECT_EQ(Raised(call), "System.NullReferenceException: CHECK_PTR");
}

// A text from a peer that the decoder refuses (longer than what arrived, or than the limit) is
// read as the empty text, never past the bytes.
TEST(BitstreamPackerTest, ARefusedTextReadsAsEmpty)
{
    for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{0x00, 0x09, 'a', 'b'}, std::vector<uint8_t>{0xFF, 0xFF, 'a'}})
    {
        PeerNet::BitStream received(bytes.data(), bytes.size());
        BitstreamPacker reader(received, true);
        std::string text = "kept";
        reader.Serialize(text);
        EXPECT_EQ(text, "");
        EXPECT_TRUE(reader.HasNoError()) << "string reads leave the flag alone";
    }
}
}

namespace
{
std::vector<uint8_t> PreviousOnes(int floats)
{
    std::vector<uint8_t> bytes(size_t(floats) * 4);
    const float one = 1.0f;
    for (int i = 0; i < floats; ++i)
        std::memcpy(bytes.data() + 4 * i, &one, 4);
    return bytes;
}
}

// Against a kept state of ones, a change of 0.000005 stays unsent and one of 0.00002 is sent.
TEST_F(ScriptNetworkTest, WithoutAMaximumDeltaFloatsVectorsAndRotationsUseOneHundredThousandth)
{
    struct Case
    {
        const char* kind;
        int floats;
        std::function<void(Ref<BitStream>&, float)> serialize;
    };
    const Case cases[] = {
        {"float", 1, [](Ref<BitStream>& s, float v) { s->Serialize(v); }},
        {"Vector3", 3, [](Ref<BitStream>& s, float v) { Vector3 value{v, v, v}; s->Serialize(value); }},
        {"Quaternion", 4, [](Ref<BitStream>& s, float v) { Quaternion value(v, v, v, v); s->Serialize(value); }},
    };
    for (const Case& c : cases)
        for (const float offset : {0.000005f, 0.00002f})
        {
            PeerNet::BitStream bits;
            std::vector<uint8_t> next;
            const std::vector<uint8_t> previous = PreviousOnes(c.floats);
            BitstreamPacker packer(bits, &next, previous.data(), int(previous.size()), false);
            Ref<BitStream> stream = StreamOver(&packer);
            c.serialize(stream, 1.0f + offset);
            EXPECT_EQ(packer.HasChanged(), offset > 1e-5f) << c.kind << " moved by " << offset;
        }
}

TEST_F(ScriptNetworkTest, NetworkPlayerValues)
{
    const NetworkPlayer three{3}, otherThree{3}, four{4};
    EXPECT_EQ(three.ToString().ToUTF8(), "3");
    EXPECT_EQ(NetworkPlayer{-1}.ToString().ToUTF8(), "-1");
    EXPECT_EQ(three.GetHashCode(), 3);
    EXPECT_TRUE(NetworkPlayer::op_Equality(three, otherThree));
    EXPECT_TRUE(NetworkPlayer::op_Inequality(three, four));
    EXPECT_EQ(NetworkPlayer::get_unassigned().index, -1);

    Ref<ScriptingObject> boxedThree(ScriptRuntime::BoxValue(ScriptRuntime::ClassOf<NetworkPlayer>(), &otherThree));
    Ref<ScriptingObject> boxedFour(ScriptRuntime::BoxValue(ScriptRuntime::ClassOf<NetworkPlayer>(), &four));
    const ReravUveruv::NetworkViewID sameBits{3, 0, 0};
    Ref<ScriptingObject> boxedID(ScriptRuntime::BoxValue(ScriptRuntime::ClassOf<ReravUveruv::NetworkViewID>(), &sameBits));
    EXPECT_TRUE(three.Equals(boxedThree.Get()));
    EXPECT_FALSE(three.Equals(boxedFour.Get()));
    EXPECT_FALSE(three.Equals(boxedID.Get())) << "another type with the same first int";
    EXPECT_FALSE(three.Equals(nullptr));
    EXPECT_FALSE(three.Equals(String("3").Get()));

    LogCapture log;
    EXPECT_EQ(NetworkPlayer::New(String("127.0.0.1"), 25000).index, 0);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].type, LogType_Error);
}

// This peer's own index answers through the local calls, any other index through the calls by index.
TEST_F(ScriptNetworkTest, NetworkPlayerOwnIndexUsesTheLocalCalls)
{
    nettest::InitializeNetworkTestWorld();
    nettest::NetworkWorld world;
    NetworkManager* server = world.NewManager();
    ASSERT_TRUE(NetworkManagerTestAccess::StartServer(*server, 4));
    SetManagerPtrInContext(kNetworkManager, server);
    const NetworkPlayer own{NetworkPlayer::Internal_GetPlayerIndex()};
    ASSERT_EQ(own.index, 0);
    EXPECT_EQ(own.get_port(), server->GetPort());
    EXPECT_EQ(own.get_ipAddress().ToUTF8(), GetLocalIP());
    EXPECT_EQ(own.get_guid().ToUTF8(), server->GetGUID());
    const NetworkPlayer other{5};
    EXPECT_EQ(other.get_port(), server->GetPort(5));
    EXPECT_EQ(other.get_ipAddress().ToUTF8(), server->GetIPAddress(5));
    EXPECT_EQ(other.get_guid().ToUTF8(), server->GetGUID(5));
    // No connected player has the unassigned index.
    for (int index = 0; index < 4; ++index)
        EXPECT_FALSE(NetworkPlayer::op_Equality(NetworkPlayer::get_unassigned(), NetworkPlayer{index}));
    SetManagerPtrInContext(kNetworkManager, nullptr);
}

TEST_F(ScriptNetworkTest, NetworkViewIDEqualityAndHash)
{
    const ReravUveruv::NetworkViewID x{2, 5, 1}, y{2, 5, 1}, z{2, 6, 1};
    EXPECT_TRUE(x == y);
    EXPECT_EQ(x.GetHashCode(), y.GetHashCode());
    EXPECT_EQ(x.GetHashCode(), 2 ^ 5 ^ 1);
    EXPECT_TRUE(x != z);
    Ref<ScriptingObject> boxedY(ScriptRuntime::BoxValue(ScriptRuntime::ClassOf<ReravUveruv::NetworkViewID>(), &y));
    Ref<ScriptingObject> boxedZ(ScriptRuntime::BoxValue(ScriptRuntime::ClassOf<ReravUveruv::NetworkViewID>(), &z));
    const NetworkPlayer player{2};
    Ref<ScriptingObject> boxedPlayer(ScriptRuntime::BoxValue(ScriptRuntime::ClassOf<NetworkPlayer>(), &player));
    EXPECT_TRUE(x.Equals(boxedY.Get()));
    EXPECT_FALSE(x.Equals(boxedZ.Get()));
    EXPECT_FALSE(x.Equals(boxedPlayer.Get()));
    EXPECT_FALSE(x.Equals(nullptr));
}

TEST_F(ScriptNetworkTest, HostDataKeepsItsOrderThroughTheMarshalledForm)
{
    EXPECT_LT(offsetof(HostDataMarshalled, useNat), offsetof(HostDataMarshalled, gameType));
    EXPECT_LT(offsetof(HostDataMarshalled, gameName), offsetof(HostDataMarshalled, connectedPlayers));
    EXPECT_LT(offsetof(HostDataMarshalled, playerLimit), offsetof(HostDataMarshalled, ip));
    EXPECT_LT(offsetof(HostDataMarshalled, ip), offsetof(HostDataMarshalled, port));
    EXPECT_LT(offsetof(HostDataMarshalled, passwordProtected), offsetof(HostDataMarshalled, comment));
    EXPECT_LT(offsetof(HostDataMarshalled, comment), offsetof(HostDataMarshalled, guid));

    Ref<HostData> host = ScriptRuntime::New<HostData>();
    host->set_useNat(true);
    host->set_gameType(String("race"));
    host->set_gameName(String("R\u00e9union"));
    host->set_connectedPlayers(3);
    host->set_playerLimit(8);
    Ref<ScriptRuntime::Array<String>> ips = ScriptRuntime::NewArray<String>(2);
    (*ips)[0] = String("192.0.2.1");
    (*ips)[1] = String("192.0.2.2");
    host->set_ip(ips);
    host->set_port(25000);
    host->set_passwordProtected(true);
    // The comment stays null: it is marshalled as an empty text.
    host->set_guid(String("1234"));

    HostDataMarshalled marshalled;
    MarshalHostData(*host, marshalled);
    EXPECT_EQ(marshalled.useNat, 1);
    EXPECT_EQ(marshalled.passwordProtected, 1);
    EXPECT_STREQ(marshalled.gameName, "R\u00e9union");
    ASSERT_EQ(marshalled.ipCount, 2);
    EXPECT_STREQ(marshalled.ip[1], "192.0.2.2");
    EXPECT_STREQ(marshalled.comment, "");

    Ref<HostData> back = UnmarshalHostData(marshalled);
    FreeHostDataMarshalled(marshalled);
    EXPECT_EQ(marshalled.ip, nullptr);
    EXPECT_EQ(marshalled.gameType, nullptr);
    EXPECT_TRUE(back->get_useNat());
    EXPECT_EQ(back->get_gameType().ToUTF8(), "race");
    EXPECT_EQ(back->get_gameName().ToUTF8(), "R\u00e9union");
    EXPECT_EQ(back->get_connectedPlayers(), 3);
    EXPECT_EQ(back->get_playerLimit(), 8);
    ASSERT_EQ(back->get_ip()->GetLength(), 2u);
    EXPECT_EQ((*back->get_ip())[0].ToUTF8(), "192.0.2.1");
    EXPECT_EQ(back->get_port(), 25000);
    EXPECT_TRUE(back->get_passwordProtected());
    EXPECT_EQ(back->get_comment().ToUTF8(), "");
    EXPECT_EQ(back->get_guid().ToUTF8(), "1234");

    HostDataMarshalled empty;
    Ref<HostData> blank = UnmarshalHostData(empty);
    EXPECT_EQ(blank->get_ip()->GetLength(), 0u);
    EXPECT_FALSE(blank->get_useNat());
}

// The finalizer releases the native ping once; a second one or a later DestroyPing does nothing.
TEST_F(ScriptNetworkTest, ThePingFinalizerReleasesTheNativePingOnce)
{
    NetworkManager::SetPingDoubleForTests(-1);
    Ref<ReravUveruv::Ping> ping = ReravUveruv::Ping::New(String("127.0.0.1"));
    ::Ping* native = static_cast<::Ping*>(ping->m_Ptr);
    ASSERT_NE(native, nullptr);
    native->Retain(); // the test's own, to watch the count
    EXPECT_EQ(native->GetReferenceCount(), 2);
    ping->Finalize();
    EXPECT_EQ(native->GetReferenceCount(), 1);
    EXPECT_EQ(ping->m_Ptr, nullptr);
    ping->Finalize();
    ping.Reset(); // the destructor finds nothing left to release
    EXPECT_EQ(native->GetReferenceCount(), 1);
    native->Release();
}

namespace
{
void (*s_RealPingRelease)(ScriptingObject*) = nullptr;
// The engine's release, then an error of its own.
void FailingPingRelease(ScriptingObject* self)
{
    s_RealPingRelease(self);
    ScriptRuntime::ThrowCorlibException("InvalidOperationException", "release failed");
}
}

// An error of the finalizer's release reaches the caller, after the native ping was let go.
TEST_F(ScriptNetworkTest, AnErrorOfThePingFinalizersReleaseIsRaisedAgain)
{
    static ReravUveruv::InternalCall<void (*)(ScriptingObject*)> real("ReravUveruv.Ping::DestroyPing()"); // cells outlive resets
    s_RealPingRelease = real.Get();
    scripting_add_internal_call("ReravUveruv.Ping::DestroyPing", reinterpret_cast<const void*>(&FailingPingRelease));
    NetworkManager::SetPingDoubleForTests(-1);
    Ref<ReravUveruv::Ping> ping = ReravUveruv::Ping::New(String("127.0.0.1"));
    ::Ping* native = static_cast<::Ping*>(ping->m_Ptr);
    ASSERT_NE(native, nullptr);
    native->Retain();
    EXPECT_EQ(Raised([&] { ping->Finalize(); }), "System.InvalidOperationException: release failed");
    EXPECT_EQ(native->GetReferenceCount(), 1) << "released before the error";
    EXPECT_EQ(ping->m_Ptr, nullptr);
    ping.Reset(); // the destructor's own run raises again and drops it
    native->Release();
}
