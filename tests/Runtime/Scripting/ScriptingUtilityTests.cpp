// The raise operations, wrapper access, the wrapper class of an engine class ID, the default
// constructor run with its exception logged, and the field and list questions of the serializer.

#include "tests/Runtime/Scripting/ScriptingBridgeTestSupport.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "tests/Runtime/BaseClasses/LogCapture.h"

#include <functional>

using namespace BridgeTests;

namespace
{
class UtilityTest : public BridgeTest
{
protected:
    struct Raised
    {
        std::string type;
        std::string message;
    };
    static Raised Catch(const std::function<void()>& raise)
    {
        try
        {
            raise();
        }
        catch (const ScriptRuntime::ThrownScriptException& e)
        {
            return {e.GetTypeName(), e.GetException()->message.ToUTF8()};
        }
        return {"nothing raised", ""};
    }
};

// A game class that happens to share the generic list's name.
class FakeList : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(FakeList, ScriptingObject)
    int32_t a, b;
};

class Failing : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Failing, ScriptingObject)
    int32_t state;
    void Init()
    {
        state = 1;
        Scripting::RaiseArgumentException("%s", "constructor failed");
    }
};

class Holder : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Holder, ScriptingObject)
    Mood mood;
};

void RegisterUtilityClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<FakeList>("Game", "List`1").Field("a", &FakeList::a).Field("b", &FakeList::b);
    image.Class<Failing>("Game", "Failing").Constructor<&Failing::Init>();
    image.Class<Holder>("Game", "Holder").Field("mood", &Holder::mood);
}
}

TEST_F(UtilityTest, EachRaiseThrowsItsKindWithTheFormattedMessage)
{
    struct Case
    {
        std::function<void()> raise;
        const char* type;
        const char* message;
    } cases[] = {
        {[] { Scripting::RaiseNullException("missing %s", "target"); }, "System.NullReferenceException", "missing target"},
        {[] { Scripting::RaiseArgumentException("bad %d", 3); }, "System.ArgumentException", "bad 3"},
        {[] { Scripting::RaiseInvalidOperationException("%s", "no"); }, "System.InvalidOperationException", "no"},
        {[] { Scripting::RaiseSecurityException("%s", "denied"); }, "System.Security.SecurityException", "denied"},
        {[] { Scripting::RaiseZamoException("rate %.1f", 0.5); }, "ReravUveruv.KorvoException", "rate 0.5"},
        {[] { Scripting::RaiseNullExceptionObject(nullptr); }, "System.NullReferenceException", ""},
        {[] { Scripting::RaiseIfNull(static_cast<int*>(nullptr)); }, "System.NullReferenceException", "(null)"},
        {[] { Scripting::RaiseIfNull(static_cast<ScriptingObject*>(nullptr)); }, "System.NullReferenceException", "(null)"},
        // Script text is an argument of the format, never the format.
        {[] { Scripting::RaiseArgumentException("%s", "100%s %n"); }, "System.ArgumentException", "100%s %n"},
    };
    for (const Case& c : cases)
    {
        const Raised raised = Catch(c.raise);
        EXPECT_EQ(c.type, raised.type) << c.message;
        EXPECT_EQ(c.message, raised.message);
    }
    int value = 5;
    EXPECT_EQ(&value, Scripting::RaiseIfNull(&value));
}

TEST_F(UtilityTest, ALongMessageIsCutTo5119Characters)
{
    const std::string text(6000, 'x');
    const Raised raised = Catch([&] { Scripting::RaiseArgumentException("%s", text.c_str()); });
    EXPECT_EQ(5119u, raised.message.size());
    EXPECT_EQ(text.substr(0, 5119), raised.message);
}

TEST_F(UtilityTest, KorvoExceptionIsLookedUpInTheImageOfAssemblyZero)
{
    ScriptRuntime::SetAssemblyImageLookup([](int index) { return index == 0 ? ScriptRuntime::FindImage("Bridge.dll") : nullptr; });
    const Raised elsewhere = Catch([] { Scripting::RaiseZamoException("%s", "x"); });
    ScriptRuntime::SetAssemblyImageLookup(nullptr);
    EXPECT_EQ("System.Exception", elsewhere.type) << "that image has no KorvoException";
    EXPECT_EQ("ReravUveruv.KorvoException", Catch([] { Scripting::RaiseZamoException("%s", "x"); }).type);
}

TEST_F(UtilityTest, WrapperFieldsReadAndWriteAndTheGettersAreNullSafe)
{
    EXPECT_EQ(0, Scripting::GetInstanceIDFromScriptingWrapper(nullptr));
    EXPECT_EQ(nullptr, Scripting::GetCachedPtrFromScriptingWrapper(nullptr));
    EXPECT_EQ(nullptr, Scripting::ScriptingObjectNULL(ScriptRuntime::ClassOf<Probe>()));

    Ref<ReravUveruv::Object> wrapper = ScriptRuntime::New<ReravUveruv::Object>();
    int engineObject = 0;
    Scripting::SetInstanceIDOnScriptingWrapper(wrapper.Get(), -2468);
    Scripting::SetCachedPtrOnScriptingWrapper(wrapper.Get(), &engineObject);
    EXPECT_EQ(-2468, Scripting::GetInstanceIDFromScriptingWrapper(wrapper.Get()));
    EXPECT_EQ(&engineObject, Scripting::GetCachedPtrFromScriptingWrapper(wrapper.Get()));
    // The registered field offsets address the same bytes.
    const char* bytes = reinterpret_cast<const char*>(wrapper.Get());
    ScriptingClass* klass = scripting_object_get_class(wrapper.Get());
    EXPECT_EQ(-2468, *reinterpret_cast<const int32_t*>(
                         bytes + scripting_field_get_offset(scripting_class_get_field_from_name(klass, "m_InstanceID"))));

    // A script object that is no Object (here two ints where a wrapper keeps its fields) is neither
    // read nor written.
    if (!ScriptRuntime::FindImage("BridgeUtility.dll"))
        ScriptRuntime::RegisterImage("BridgeUtility.dll", &RegisterUtilityClasses);
    Ref<FakeList> other = ScriptRuntime::New<FakeList>();
    other->a = 7;
    other->b = 9;
    EXPECT_EQ(0, Scripting::GetInstanceIDFromScriptingWrapper(other.Get()));
    EXPECT_EQ(nullptr, Scripting::GetCachedPtrFromScriptingWrapper(other.Get()));
    Scripting::SetInstanceIDOnScriptingWrapper(other.Get(), -1);
    Scripting::SetCachedPtrOnScriptingWrapper(other.Get(), &engineObject);
    EXPECT_EQ(7, other->a);
    EXPECT_EQ(9, other->b);

    // Each class keeps its answer once found; asking again gives the same.
    const uint32_t answer = Scripting::Detail::kWrapperClassChecked | Scripting::Detail::kWrapperClassIsWrapper;
    EXPECT_EQ(answer, klass->hostMarks.load() & answer);
    EXPECT_EQ(Scripting::Detail::kWrapperClassChecked, scripting_object_get_class(other.Get())->hostMarks.load() & answer);
    EXPECT_EQ(&engineObject, Scripting::GetCachedPtrFromScriptingWrapper(wrapper.Get()));
    EXPECT_EQ(nullptr, Scripting::GetCachedPtrFromScriptingWrapper(other.Get()));
}

TEST_F(UtilityTest, AWrapperIsMadeOfTheNearestBaseWithAScriptClass)
{
    // 9100 <- 9101 <- 9102; only 9100 has a script class.
    Object::RegisterClass(9100, 0, "BridgeBase", 8, nullptr, true);
    Object::RegisterClass(9101, 9100, "BridgeMid", 8, nullptr, true);
    Object::RegisterClass(9102, 9101, "BridgeLeaf", 8, nullptr, false);
    EXPECT_EQ(nullptr, Scripting::InstantiateScriptingWrapperForClassID(9102)) << "no lookup installed";
    Scripting::SetClassIDToScriptingClassLookup([](int classID) -> ScriptingClass* {
        return classID == 9100 ? ScriptRuntime::ClassOf<ReravUveruv::Object>() : nullptr;
    });
    for (int id : {9100, 9101, 9102})
    {
        Ref<ScriptingObject> wrapper(Scripting::InstantiateScriptingWrapperForClassID(id));
        ASSERT_TRUE(wrapper) << id;
        EXPECT_EQ(ScriptRuntime::ClassOf<ReravUveruv::Object>(), scripting_object_get_class(wrapper.Get()));
    }
    EXPECT_EQ(nullptr, Scripting::InstantiateScriptingWrapperForClassID(9199)) << "unknown: the walk reaches 0";
    Scripting::SetClassIDToScriptingClassLookup(nullptr);
}

TEST_F(UtilityTest, AConstructorExceptionIsLoggedAndSwallowed)
{
    if (!ScriptRuntime::FindImage("BridgeUtility.dll"))
        ScriptRuntime::RegisterImage("BridgeUtility.dll", &RegisterUtilityClasses);
    LogCapture log;
    Ref<Failing> object(static_cast<Failing*>(scripting_object_new(ScriptRuntime::ClassOf<Failing>())));
    EXPECT_NO_THROW(Scripting::RuntimeObjectInitLogException(object.Get()));
    EXPECT_EQ(1, object->state) << "the object stays as the constructor left it";
    ASSERT_EQ(1u, log.Entries().size());
    EXPECT_EQ(LogType_Exception, log.Entries()[0].type);
    EXPECT_EQ("ArgumentException: constructor failed", log.Entries()[0].message);
    Scripting::RuntimeObjectInitLogException(nullptr);
    EXPECT_EQ(1u, log.Entries().size());
}

TEST_F(UtilityTest, FieldAndListQuestions)
{
    if (!ScriptRuntime::FindImage("BridgeUtility.dll"))
        ScriptRuntime::RegisterImage("BridgeUtility.dll", &RegisterUtilityClasses);
    for (auto [flags, isPublic] : {std::pair{0x6u, true}, {0x16u, true}, {0x1u, false}, {0x4u, false}, {0x86u, true}})
        EXPECT_EQ(isPublic, Scripting::IsFieldFlagsPublic(flags)) << flags;

    ScriptingClass* list = ScriptRuntime::ClassOf<ScriptRuntime::List<int32_t>>();
    ScriptingClass* fake = ScriptRuntime::ClassOf<FakeList>();
    EXPECT_EQ("List`1", std::string(scripting_class_get_name(fake)));
    EXPECT_TRUE(Scripting::IsSystemCollectionsGenericList(list));
    EXPECT_FALSE(Scripting::IsSystemCollectionsGenericList(fake));
    ScriptingField* backing = Scripting::BackingArrayFieldForListOfT(list);
    ASSERT_NE(nullptr, backing);
    EXPECT_EQ("_items", std::string(scripting_field_get_name(backing)));
    EXPECT_EQ(kScriptingTypeSZArray, scripting_type_get_type(scripting_field_get_type(backing)));
    EXPECT_EQ(nullptr, Scripting::BackingArrayFieldForListOfT(fake));

    ScriptingField* mood = scripting_class_get_field_from_name(ScriptRuntime::ClassOf<Holder>(), "mood");
    EXPECT_EQ("Unsupported enum type 'Bridge.Mood' used for field 'mood' in class 'Holder'",
              Scripting::ErrorMessageForUnsupportedEnumField(mood));
}
