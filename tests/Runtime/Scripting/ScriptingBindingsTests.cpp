// The building blocks of internal-call thunks: wrapper checks and their exceptions, pointer-field
// objects and the release rule, strings, result arrays, list filling and the fast-path slot.
#include "tests/Runtime/Scripting/ScriptingWrapperTestSupport.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/ScriptApi/Gradient.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "tests/Runtime/BaseClasses/TestClasses.h"

#include <functional>
#include <string>
#include <vector>

using ScriptRuntime::ClassOf;
using ScriptRuntime::Ref;

namespace
{
using ComponentList = ScriptRuntime::List<Ref<ReravUveruv::Component>>;

class BindingBlocksTest : public WrapperTests::WrapperTest
{
protected:
    void TearDown() override
    {
        m_Keep.clear();
        for (Korvo::GameObject* go : m_Objects)
            DestroyGameObjectForTest(go);
        m_Objects.clear();
        ScriptRuntime::SafePoint();
        WrapperTest::TearDown();
    }
    Korvo::GameObject* Make(const char* name)
    {
        Korvo::GameObject* go = MakeGameObject(name);
        m_Objects.push_back(go);
        return go;
    }
    // A fresh object of the class, held until the test ends.
    ScriptingObject* NewObject(ScriptingClass* klass)
    {
        m_Keep.emplace_back(scripting_object_new(klass));
        return m_Keep.back().Get();
    }

    // "" when the call returns; else "<type>: <message>" of the exception it raised.
    static std::string Outcome(const std::function<void()>& call)
    {
        try
        {
            call();
            return "";
        }
        catch (const ScriptRuntime::ThrownScriptException& e)
        {
            return e.GetTypeName() + ": " + e.GetException()->message.ToUTF8();
        }
    }

    std::vector<Korvo::GameObject*> m_Objects;
    std::vector<Ref<ScriptingObject>> m_Keep;
};
} // namespace

TEST_F(BindingBlocksTest, CommonCasesOfTheChecks)
{
    Korvo::GameObject* live = Make("live");
    ScriptingObject* liveWrapper = Scripting::ScriptingWrapperFor(live);
    Korvo::GameObject* doomed = Make("doomed");
    Ref<ScriptingObject> deadWrapper(Scripting::ScriptingWrapperFor(doomed));
    m_Objects.pop_back();
    DestroyGameObjectForTest(doomed);
    // An unbound wrapper that carries an instance ID.
    ScriptingObject* unbound = NewObject(ClassOf<ReravUveruv::GameObject>());
    Scripting::SetInstanceIDOnScriptingWrapper(unbound, 4321);

    ScriptingObject* gradient = NewObject(ClassOf<ReravUveruv::Gradient>());
    int nativeValue = 5;
    const ScriptingObjectWithIntPtrField<int> field(gradient);

    struct
    {
        const char* what;
        std::function<void()> call;
        const char* outcome;
    } cases[] = {
        {"GetReference of a live wrapper", [&] { EXPECT_EQ(&ReadOnlyScriptingObjectOfType<Object>(liveWrapper).GetReference(), live); }, ""},
        {"GetReference of null", [] { ReadOnlyScriptingObjectOfType<Object>(nullptr).GetReference(); }, "System.NullReferenceException: "},
        {"GetReference of a destroyed wrapper", [&] { ReadOnlyScriptingObjectOfType<Object>(deadWrapper.Get()).GetReference(); },
         "System.NullReferenceException: "},
        {"GetReference of an unbound wrapper", [&] { ScriptingObjectOfType<Object>(unbound).GetReference(); },
         "System.NullReferenceException: "},
        {"unchecked reads give null", [&] {
             EXPECT_EQ(ReadOnlyScriptingObjectOfType<Object>(nullptr).GetPtr(), nullptr);
             EXPECT_EQ(ReadOnlyScriptingObjectOfType<Object>(deadWrapper.Get()).GetPtr(), nullptr);
         }, ""},
        {"instance IDs of null and unbound wrappers", [&] {
             EXPECT_EQ(ReadOnlyScriptingObjectOfType<Object>(nullptr).GetInstanceID(), 0);
             EXPECT_EQ(ReadOnlyScriptingObjectOfType<Object>(unbound).GetInstanceID(), 4321);
             EXPECT_EQ(ReadOnlyScriptingObjectOfType<Object>(liveWrapper).GetInstanceID(), live->GetInstanceID());
         }, ""},
        {"pointer field of a null object", [] { ScriptingObjectWithIntPtrField<int>(nullptr).GetPtr(); }, "System.NullReferenceException: GetRef"},
        {"pointer field still null", [&] { field.GetReference(); }, "System.NullReferenceException: GetRef"},
        {"pointer field set", [&] {
             field.SetPtr(&nativeValue);
             EXPECT_EQ(field.GetReference(), 5);
         }, ""},
        {"first release takes the value", [&] { EXPECT_EQ(field.Release(), &nativeValue); }, ""},
        {"second release gets nothing", [&] {
             EXPECT_EQ(field.Release(), nullptr);
             EXPECT_EQ(ScriptingObjectWithIntPtrField<int>(nullptr).Release(), nullptr);
         }, ""},
        {"any call after the release", [&] { field.GetPtr(); }, "System.NullReferenceException: GetRef"},
        {"RaiseIfNull", [] { Scripting::RaiseIfNull(static_cast<int*>(nullptr)); }, "System.NullReferenceException: (null)"},
        {"a null result list", [] { Scripting::RaiseIfNullResultList(nullptr); },
         "System.ArgumentException: The results list cannot be null"},
        {"a null list to fill with structs", [] {
             const int values[1] = {1};
             Scripting::FillScriptingListWithStructs(nullptr, nullptr, values, 1);
         }, "System.ArgumentException: The results list cannot be null"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Outcome(c.call), c.outcome) << c.what;
}

TEST_F(BindingBlocksTest, MessagesAreCutAt5119Characters)
{
    const std::string longText(6000, 'x');
    const std::string outcome = Outcome([&] { Scripting::RaiseArgumentException("%s", longText.c_str()); });
    EXPECT_EQ(outcome, "System.ArgumentException: " + std::string(5119, 'x'));
}

TEST_F(BindingBlocksTest, StringArgumentsNullEmptyAndWide)
{
    const ICallString null;
    EXPECT_TRUE(null.IsNull());
    EXPECT_EQ(null.AsUTF8(), "");
    const ScriptRuntime::String empty("");
    EXPECT_FALSE(ICallString(empty.Get()).IsNull());
    EXPECT_EQ(ICallString(empty.Get()).AsUTF8(), "");

    // U+1F600 is a surrogate pair: two units, four bytes.
    const char16_t units[] = {u'a', 0xD83D, 0xDE00, u'\u00E9'};
    Ref<ScriptingString> wide(ScriptingString::New(std::u16string_view(units, 4)));
    const ICallString argument(wide.Get());
    EXPECT_EQ(argument.AsUTF8(), "a\xF0\x9F\x98\x80\xC3\xA9");
    EXPECT_EQ(argument.AsUTF8().size(), 7u);
    // The text lives in the argument: the pointer stays the same for the whole call.
    const char* first = argument.c_str();
    EXPECT_EQ(argument.c_str(), first);
    EXPECT_EQ(std::string(first), "a\xF0\x9F\x98\x80\xC3\xA9");
    EXPECT_EQ(std::string(argument), argument.AsUTF8());
}

TEST_F(BindingBlocksTest, ValuesCrossAsBytesAndPairs)
{
    EXPECT_TRUE(FromScriptingBool(1));
    EXPECT_TRUE(FromScriptingBool(0x80));
    EXPECT_FALSE(FromScriptingBool(0));
    EXPECT_EQ(ToScriptingBool(true), 1);
    EXPECT_EQ(ToScriptingBool(false), 0);
    Vector2fIcall v{1.5f, -2.0f};
    const Vector2f native = v;
    EXPECT_EQ(native.x, 1.5f);
    EXPECT_EQ(native.y, -2.0f);
    v = Vector2f(3.0f, 4.0f);
    EXPECT_EQ(v.y, 4.0f);
}

TEST_F(BindingBlocksTest, ResultArrays)
{
    std::vector<Object*> objects = {Make("a"), Make("b"), Make("c")};
    ScriptingClass* goClass = ClassOf<ReravUveruv::GameObject>();
    Ref<ScriptingArray> wrappers(Scripting::CreateScriptingArrayOfWrappers(objects, goClass));
    ASSERT_EQ(wrappers->GetLength(), 3u);
    EXPECT_EQ(wrappers->GetElementClass(), goClass);
    for (size_t i = 0; i < objects.size(); ++i)
        EXPECT_EQ(Scripting::GetScriptingArrayObjectElementImpl(wrappers.Get(), i), Scripting::ScriptingWrapperFor(objects[i]));

    ScriptingClass* vectorClass = ClassOf<ReravUveruv::Vector3>();
    const ReravUveruv::Vector3 points[] = {{1, 2, 3}, {4, 5, 6}};
    Ref<ScriptingArray> structs(Scripting::CreateScriptingArrayOfStructs(vectorClass, points, 2));
    ASSERT_EQ(structs->GetLength(), 2u);
    EXPECT_EQ(static_cast<const ReravUveruv::Vector3*>(structs->GetElements())[1].y, 5.0f);
    Ref<ScriptingArray> none(Scripting::CreateScriptingArrayOfStructs<ReravUveruv::Vector3>(vectorClass, nullptr, 0));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->GetLength(), 0u);
    EXPECT_EQ(none->GetElementClass(), vectorClass);
}

TEST_F(BindingBlocksTest, FillingAListTable)
{
    std::vector<Object*> results;
    for (const char* name : {"x", "y", "z"})
        results.push_back(TransformOf(*Make(name)));
    ScriptingObject* filler = Scripting::ScriptingWrapperFor(TransformOf(*Make("filler")));
    ScriptingClass* componentClass = ClassOf<ReravUveruv::Component>();

    struct
    {
        const char* what;
        int capacity; // -1: no backing array
        Scripting::ListSurplus surplus;
        size_t expectedLength;
        bool surplusCleared;
    } cases[] = {
        {"no backing array", -1, Scripting::ListSurplus::kKeep, 3, false},
        {"too small: replaced by exactly the result", 2, Scripting::ListSurplus::kKeep, 3, false},
        {"longer, component search: surplus nulled", 5, Scripting::ListSurplus::kClear, 5, true},
        {"longer, other lists: surplus kept", 5, Scripting::ListSurplus::kKeep, 5, false},
    };
    for (const auto& c : cases)
    {
        ComponentList* list = static_cast<ComponentList*>(NewObject(ClassOf<ComponentList>()));
        Ref<ScriptingArray> original;
        if (c.capacity >= 0)
        {
            original = ScriptingArray::New(componentClass, size_t(c.capacity));
            for (int i = 0; i < c.capacity; ++i)
                Scripting::SetScriptingArrayObjectElementImpl(original.Get(), size_t(i), filler);
            list->_items = Ref<ScriptRuntime::Array<Ref<ReravUveruv::Component>>>(
                static_cast<ScriptRuntime::Array<Ref<ReravUveruv::Component>>*>(original.Get()));
        }
        list->_size = 1;
        list->_version = 7;
        Scripting::FillScriptingListWithWrappers(list, componentClass, results.data(), results.size(), c.surplus);

        ScriptingArray* items = list->_items.Get();
        ASSERT_NE(items, nullptr) << c.what;
        EXPECT_EQ(items->GetLength(), c.expectedLength) << c.what;
        EXPECT_EQ(items == original.Get(), c.capacity >= 3) << c.what << ": a long enough array is kept";
        EXPECT_EQ(list->_size, 3) << c.what;
        EXPECT_EQ(list->_version, 8) << c.what;
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(Scripting::GetScriptingArrayObjectElementImpl(items, i), Scripting::ScriptingWrapperFor(results[i])) << c.what;
        for (size_t i = 3; i < items->GetLength(); ++i)
            EXPECT_EQ(Scripting::GetScriptingArrayObjectElementImpl(items, i), c.surplusCleared ? nullptr : filler) << c.what;
    }
}

TEST_F(BindingBlocksTest, FastPathWritesTheSlotBeforeTheAddress)
{
    ScriptingObject* wrapper = Scripting::ScriptingWrapperFor(TransformOf(*Make("fast")));
    Ref<ScriptingObject> slots[3];
    Scripting::SetFastPathResult(&slots[2], wrapper);
    EXPECT_EQ(slots[0].Get(), nullptr);
    EXPECT_EQ(slots[1].Get(), wrapper);
    EXPECT_EQ(slots[2].Get(), nullptr);
    Scripting::SetFastPathResult(&slots[2], nullptr);
    EXPECT_EQ(slots[1].Get(), nullptr);
}

TEST_F(BindingBlocksTest, InternalCreateBindsTheConstructorsWrapper)
{
    Korvo::GameObject* go = Make("created");
    ScriptingObject* fresh = NewObject(ClassOf<ReravUveruv::GameObject>());
    const ScriptingObjectOfType<Object> self(fresh);
    EXPECT_EQ(self.Bind(go), fresh);
    EXPECT_EQ(&self.GetReference(), go);
    EXPECT_EQ(self.GetInstanceID(), go->GetInstanceID());
    EXPECT_EQ(go->GetCachedScriptingObject(), fresh);
    // A second fresh wrapper stays unbound: the object keeps its one wrapper.
    ScriptingObject* second = NewObject(ClassOf<ReravUveruv::GameObject>());
    EXPECT_EQ(ScriptingObjectOfType<Object>(second).Bind(go), fresh);
    EXPECT_EQ(ScriptingObjectOfType<Object>(second).GetPtr(), nullptr);
}
