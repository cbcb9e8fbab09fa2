// The class library's non-generic collections (ArrayList, Hashtable) and DateTime's ticks, through
// their registered members as the engine reaches them.

#include "ScriptRuntimeTestSupport.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingCorlib.h"

#include <cmath>
#include <cstdlib>
#include <functional>

namespace CollectionTests
{
using namespace RuntimeTests;
using ScriptRuntime::ArrayList;
using ScriptRuntime::DateTime;
using ScriptRuntime::Hashtable;


template <class T>
ScriptingObject* Boxed(ScriptingClass* klass, T value)
{
    return scripting_value_box(klass, &value);
}

ScriptingObject* Call(ScriptingObject* target, const char* name, std::vector<void*> args = {})
{
    ScriptingMethod method = scripting_class_get_method_from_name(target->GetScriptingClass(), name, int(args.size()));
    EXPECT_FALSE(method.IsNull()) << name;
    ScriptingException* exception = nullptr;
    ScriptingObject* result = scripting_method_invoke(method, target, args.data(), int(args.size()), &exception);
    if (exception)
        ScriptRuntime::Throw(exception);
    return result;
}
std::string Text(ScriptingObject* value) { return String(static_cast<ScriptingString*>(value)).ToUTF8(); }
template <class T>
T Unboxed(ScriptingObject* box)
{
    return *static_cast<T*>(scripting_object_unbox(box));
}

TEST_F(ScriptRuntimeTest, ArrayListAddsReadsAndEnumeratesThroughItsMembers)
{
    ScriptingClass* klass = scripting_class_from_fullname("mscorlib.dll", "System.Collections", "ArrayList");
    ScriptingClass* iList = scripting_class_from_fullname("mscorlib.dll", "System.Collections", "IList");
    ASSERT_TRUE(scripting_class_is_subclass_of(klass, iList));
    ScriptingObject* list = scripting_object_new(klass);
    scripting_object_init(list);
    Ref<ScriptingObject> held(list);

    ScriptingClass* int32 = ScriptRuntime::ClassOf<int32_t>();
    for (int32_t value : {7, 8})
        EXPECT_EQ(Unboxed<int32_t>(Call(list, "Add", {Boxed(int32, value)})), value - 7);
    EXPECT_EQ(Unboxed<int32_t>(Call(list, "Add", {nullptr})), 2); // null is an element too
    EXPECT_EQ(Unboxed<int32_t>(Call(list, "get_Count")), 3);
    int32_t index = 1;
    EXPECT_EQ(Unboxed<int32_t>(Call(list, "get_Item", {&index})), 8);
    for (int32_t bad : {-1, 3})
        EXPECT_EQ(RaisedTypeName([&] { Call(list, "get_Item", {&bad}); }), "System.ArgumentOutOfRangeException") << bad;

    ScriptingObject* enumerator = Call(list, "GetEnumerator");
    std::vector<ScriptingObject*> seen;
    while (Unboxed<bool>(Call(enumerator, "MoveNext")))
        seen.push_back(Call(enumerator, "get_Current"));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(Unboxed<int32_t>(seen[0]), 7);
    EXPECT_EQ(seen[2], nullptr);
    EXPECT_FALSE(Unboxed<bool>(Call(enumerator, "MoveNext"))) << "stays at the end";
    EXPECT_EQ(RaisedTypeName([&] { Call(enumerator, "get_Current"); }), "System.InvalidOperationException");

    // A list cleared under its enumerator ends the walk instead of reading past it.
    ScriptingObject* second = Call(list, "GetEnumerator");
    EXPECT_TRUE(Unboxed<bool>(Call(second, "MoveNext")));
    static_cast<ArrayList*>(list)->Clear();
    EXPECT_FALSE(Unboxed<bool>(Call(second, "MoveNext")));
}

TEST_F(ScriptRuntimeTest, HashtableKeysCompareByValueAndEnumerateInInsertionOrder)
{
    Ref<Hashtable> table = Hashtable::New();
    ScriptingClass* int32 = ScriptRuntime::ClassOf<int32_t>();
    Call(table.Get(), "Add", {String("b").Get(), Boxed(int32, 2)});
    Call(table.Get(), "Add", {Boxed(int32, 5), String("five").Get()});
    EXPECT_EQ(RaisedTypeName([&] { Call(table.Get(), "Add", {String("b").Get(), nullptr}); }), "System.ArgumentException")
        << "an equal string key is the same key";
    EXPECT_EQ(RaisedTypeName([&] { Call(table.Get(), "Add", {nullptr, nullptr}); }), "System.ArgumentNullException");
    EXPECT_EQ(Unboxed<int32_t>(Call(table.Get(), "get_Item", {String("b").Get()})), 2);
    EXPECT_EQ(Text(Call(table.Get(), "get_Item", {Boxed(int32, 5)})), "five")
        << "a boxed key equals another box of the same value";
    EXPECT_EQ(Call(table.Get(), "get_Item", {String("missing").Get()}), nullptr);
    table->set_Item(String("b").Get(), Boxed(int32, 3));
    EXPECT_EQ(table->get_Count(), 2);

    ScriptingObject* enumerator = Call(table.Get(), "GetEnumerator");
    ScriptingClass* dictionaryEnumerator =
        scripting_class_from_fullname("mscorlib.dll", "System.Collections", "IDictionaryEnumerator");
    EXPECT_TRUE(scripting_class_is_subclass_of(enumerator->GetScriptingClass(), dictionaryEnumerator));
    EXPECT_EQ(RaisedTypeName([&] { Call(enumerator, "get_Key"); }), "System.InvalidOperationException") << "before the first";
    std::vector<std::string> keys;
    while (Unboxed<bool>(Call(enumerator, "MoveNext")))
    {
        ScriptingObject* key = Call(enumerator, "get_Key");
        keys.push_back(key->GetScriptingClass() == int32 ? std::to_string(Unboxed<int32_t>(key))
                                                         : String(static_cast<ScriptingString*>(key)).ToUTF8());
        if (keys.size() == 1)
            EXPECT_EQ(Unboxed<int32_t>(Call(enumerator, "get_Value")), 3);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"b", "5"}));

    // Removing an entry keeps the others found.
    table->Remove(String("b").Get());
    EXPECT_FALSE(table->ContainsKey(String("b").Get()));
    EXPECT_EQ(Text(table->get_Item(Boxed(int32, 5))), "five");
    table->Add(String("b").Get(), nullptr);
    EXPECT_TRUE(table->ContainsKey(String("b").Get()));
}

TEST_F(ScriptRuntimeTest, DateTimeTicksKeepTheKindAndConvertToUniversalTime)
{
    setenv("TZ", "UTC-2", 1); // two hours east of UTC
    tzset();
    const int64_t ticks = 631139040000000000; // 2001-01-01 00:00:00
    EXPECT_EQ(DateTime::FromTicks(ticks, DateTime::kUtc).ToUniversalTime().Ticks(), ticks);
    EXPECT_EQ(DateTime::FromTicks(ticks).GetKind(), DateTime::kUnspecified);
    const DateTime universal = DateTime::FromTicks(ticks, DateTime::kLocal).ToUniversalTime();
    EXPECT_EQ(universal.Ticks(), ticks - 2 * 3600 * 10000000ll);
    EXPECT_EQ(universal.GetKind(), DateTime::kUtc);
    EXPECT_EQ(DateTime::FromTicks(-5).Ticks(), 0);
    EXPECT_EQ(DateTime::FromTicks(INT64_MAX).Ticks(), DateTime::kMaxTicks);
    // Seconds after a base: truncated to ticks, clamped to the range, NaN as no offset.
    EXPECT_EQ(DateTime::FromSecondsAfter(ticks, 1.23456789).Ticks(), ticks + 12345678);
    EXPECT_EQ(DateTime::FromSecondsAfter(ticks, -0.5).Ticks(), ticks - 5000000);
    EXPECT_EQ(DateTime::FromSecondsAfter(ticks, 1e300).Ticks(), DateTime::kMaxTicks);
    EXPECT_EQ(DateTime::FromSecondsAfter(ticks, -1e300).Ticks(), 0);
    EXPECT_EQ(DateTime::FromSecondsAfter(ticks, std::nan("")).Ticks(), ticks);
    unsetenv("TZ");
    tzset();
}
}
