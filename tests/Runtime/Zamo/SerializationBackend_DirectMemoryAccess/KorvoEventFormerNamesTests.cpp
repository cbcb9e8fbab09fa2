// An event stored by an older layout, under the field names its classes had then, reads into the
// current classes through the tolerant reader: the FormerlySerializedAsAttribute marks of the event
// classes name them, and they are looked up under the class being read (a game's event subclass).

#include "tests/Runtime/Zamo/SerializationBackend_DirectMemoryAccess/ScriptFieldTestSupport.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Runtime/Serialize/TypeTree.h"

#include <atomic>
#include <cstring>
#include <thread>

using namespace SFieldTests;
using ReravUveruv::Events::ArgumentCache;
using ReravUveruv::Events::KorvoEvent;
using ReravUveruv::Events::KorvoEventCallState;
using ReravUveruv::Events::PersistentCall;
using ReravUveruv::Events::PersistentListenerMode;
using ScriptRuntime::ClassOf;

namespace OldEvents
{
// The stored layout of older data: the same values under the former field names.
class OldArguments : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(OldArguments, ScriptingObject)
public:
    Ref<ReravUveruv::Object> objectArgument;
    String objectArgumentAssemblyTypeName;
    int32_t intArgument;
    float floatArgument;
    String stringArgument;
    bool m_BoolArgument;
};

class OldCall : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(OldCall, ScriptingObject)
public:
    Ref<ReravUveruv::Object> instance;
    String methodName;
    int32_t mode;
    Ref<OldArguments> arguments;
    int32_t enabled;
};

class OldCallGroup : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(OldCallGroup, ScriptingObject)
public:
    Ref<List<Ref<OldCall>>> m_Listeners;
};

class OldEvent : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(OldEvent, ScriptingObject)
public:
    Ref<OldCallGroup> m_PersistentListeners;
    String m_TypeName;
};

class OldHolder : public VZ
{
    KORVO_SCRIPT_CLASS(OldHolder, VZ)
public:
    Ref<OldEvent> onValue;
};

// The current classes: a game's event subclass in a holder.
class ValueEvent final : public KorvoEvent<float>
{
    KORVO_SCRIPT_CLASS(ValueEvent, KorvoEvent<float>)
};

class Holder : public VZ
{
    KORVO_SCRIPT_CLASS(Holder, VZ)
public:
    Ref<ValueEvent> onValue;
};

void RegisterOldEventClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = "OldEvents";
    image.Class<OldArguments>(ns, "OldArguments")
        .Serializable()
        .Field("objectArgument", &OldArguments::objectArgument)
        .Field("objectArgumentAssemblyTypeName", &OldArguments::objectArgumentAssemblyTypeName)
        .Field("intArgument", &OldArguments::intArgument)
        .Field("floatArgument", &OldArguments::floatArgument)
        .Field("stringArgument", &OldArguments::stringArgument)
        .Field("m_BoolArgument", &OldArguments::m_BoolArgument);
    image.Class<OldCall>(ns, "OldCall")
        .Serializable()
        .Field("instance", &OldCall::instance)
        .Field("methodName", &OldCall::methodName)
        .Field("mode", &OldCall::mode)
        .Field("arguments", &OldCall::arguments)
        .Field("enabled", &OldCall::enabled);
    image.Class<OldCallGroup>(ns, "OldCallGroup").Serializable().Field("m_Listeners", &OldCallGroup::m_Listeners);
    image.Class<OldEvent>(ns, "OldEvent")
        .Serializable()
        .Field("m_PersistentListeners", &OldEvent::m_PersistentListeners)
        .Field("m_TypeName", &OldEvent::m_TypeName);
    image.Class<OldHolder>(ns, "OldHolder").Serializable().Field("onValue", &OldHolder::onValue);
    image.Class<ValueEvent>(ns, "ValueEvent").Serializable();
    image.Class<Holder>(ns, "Holder").Serializable().Field("onValue", &Holder::onValue);
}

class KorvoEventFormerNames : public ScriptFieldTest
{
protected:
    void SetUp() override
    {
        RegisterScriptFieldTestImage(); // the engine image first
        if (!ScriptRuntime::FindImage("OldEvents.dll"))
            ScriptRuntime::RegisterImage("OldEvents.dll", &RegisterOldEventClasses);
        ScriptFieldTest::SetUp();
        // Nested objects are stored for the classes of the loaded assemblies.
        std::vector<std::string> names = m_Manager->GetAssemblyNames();
        names.push_back("OldEvents.dll");
        m_Manager->SetAssemblyNames(names);
        m_Manager->LoadAssemblies();
    }
};
} // namespace OldEvents

using namespace OldEvents;

TEST_F(KorvoEventFormerNames, AnEventStoredUnderTheFormerFieldNamesReadsIntoTheCurrentClasses)
{
    Object* asset = ProduceObject<TextAsset>();
    ASSERT_NE(nullptr, asset);
    Ref<ReravUveruv::Object> target(static_cast<ReravUveruv::Object*>(Scripting::ScriptingWrapperFor(asset)));
    ASSERT_FALSE(target.IsNull());

    OldHolder* old = New<OldHolder>();
    m_Keep.push_back(Ref<ScriptingObject>(old));
    old->onValue = New<OldEvent>();
    old->onValue->m_PersistentListeners = New<OldCallGroup>();
    old->onValue->m_PersistentListeners->m_Listeners = ScriptRuntime::New<List<Ref<OldCall>>>();
    struct Row
    {
        const char* method;
        int32_t mode;
        int32_t enabled;
        int32_t intArgument;
    };
    const Row rows[] = {{"Ping", 1, 1, 0}, {"TakeInt", 3, 0, 12}, {"TakeObject", 2, 2, 0}};
    for (const Row& row : rows)
    {
        Ref<OldCall> call(New<OldCall>());
        call->instance = target;
        call->methodName = String(row.method);
        call->mode = row.mode;
        call->enabled = row.enabled;
        call->arguments = New<OldArguments>();
        call->arguments->intArgument = row.intArgument;
        call->arguments->floatArgument = 2.5f;
        call->arguments->stringArgument = String("text");
        call->arguments->objectArgument = target;
        call->arguments->objectArgumentAssemblyTypeName = String("ReravUveruv.TextAsset, ReravUveruv, Version=0.0.0.0");
        call->arguments->m_BoolArgument = true;
        old->onValue->m_PersistentListeners->m_Listeners->Add(call);
    }
    TypeTree oldTree;
    GenerateScriptTree({old, ClassOf<OldHolder>()}, oldTree);
    const dynamic_array<uint8_t> oldBytes = WriteScript({old, ClassOf<OldHolder>()});

    Holder* holder = New<Holder>();
    m_Keep.push_back(Ref<ScriptingObject>(holder));
    ReadScriptTolerant({holder, ClassOf<Holder>()}, oldTree, oldBytes);

    ASSERT_FALSE(holder->onValue.IsNull());
    ValueEvent& event = *holder->onValue;
    ASSERT_EQ(3, event.GetPersistentEventCount()) << "m_PersistentListeners and m_Listeners";
    EXPECT_EQ("OldEvents.ValueEvent, OldEvents", event.m_TypeName.ToUTF8()) << "rewritten after the read";
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(rows[i].method);
        PersistentCall& call = *(*event.m_PersistentCalls->m_Calls)[i];
        EXPECT_EQ(target.Get(), call.m_Target.Get()) << "instance";
        EXPECT_EQ(rows[i].method, call.m_MethodName.ToUTF8()) << "methodName";
        EXPECT_EQ(PersistentListenerMode(rows[i].mode), call.m_Mode) << "mode";
        EXPECT_EQ(KorvoEventCallState(rows[i].enabled), call.m_CallState) << "enabled";
        ASSERT_FALSE(call.m_Arguments.IsNull()) << "arguments";
        const ArgumentCache& arguments = *call.m_Arguments;
        EXPECT_EQ(target.Get(), arguments.m_ObjectArgument.Get()) << "objectArgument";
        EXPECT_EQ("ReravUveruv.TextAsset, ReravUveruv", arguments.m_ObjectArgumentAssemblyTypeName.ToUTF8())
            << "objectArgumentAssemblyTypeName, cut after the read";
        EXPECT_EQ(rows[i].intArgument, arguments.m_IntArgument) << "intArgument";
        EXPECT_EQ(2.5f, arguments.m_FloatArgument) << "floatArgument";
        EXPECT_EQ("text", arguments.m_StringArgument.ToUTF8()) << "stringArgument";
        EXPECT_TRUE(arguments.m_BoolArgument);
    }
    // The former names sit under the classes read, not under the classes that declare the fields.
    const GlobalNameConversionsReader conversions;
    ASSERT_NE(nullptr, conversions.Find("ValueEvent", "m_PersistentCalls"));
    EXPECT_EQ(1u, conversions.Find("ValueEvent", "m_PersistentCalls")->count("m_PersistentListeners"));
    ASSERT_NE(nullptr, conversions.Find("PersistentCall", "m_CallState"));
    EXPECT_EQ(2u, conversions.Find("PersistentCall", "m_CallState")->size()) << "m_Enabled and enabled";
    EXPECT_EQ(nullptr, conversions.Find("KorvoEventBase", "m_PersistentCalls"));
}

TEST_F(KorvoEventFormerNames, FormerNamesAreAddedWhileOtherThreadsLookThemUp)
{
    // Script classes' names arrive while files are read: writers and readers share the table.
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r)
        readers.emplace_back([] {
            for (int i = 0; i < 2000; ++i)
            {
                const GlobalNameConversionsReader conversions;
                if (const AllowNameConversions::OldNames* names = conversions.Find("RacingClass", "m_Field"))
                {
                    for (const char* name : *names)
                        EXPECT_EQ(0, strncmp(name, "old", 3));
                }
            }
        });
    for (int i = 0; i < 2000; ++i)
    {
        const std::string oldName = "old" + std::to_string(i);
        RegisterScriptFieldFormerName("RacingClass", oldName.c_str(), "m_Field");
    }
    for (std::thread& reader : readers)
        reader.join();
    const GlobalNameConversionsReader conversions;
    ASSERT_NE(nullptr, conversions.Find("RacingClass", "m_Field"));
    EXPECT_EQ(2000u, conversions.Find("RacingClass", "m_Field")->size());
}
