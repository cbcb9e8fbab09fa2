#include "Runtime/Export/iOS/PropertyListConversion.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingException.h"

#include <cstring>

namespace
{
const char kInvalidType[] = "Invalid key/value type.";

[[noreturn]] void RaiseInvalidType() { Scripting::RaiseZamoException("%s", kInvalidType); }

// The class library's classes the conversion tests against, looked up once per conversion.
struct Classes
{
    ScriptingClass* hashtable;
    ScriptingClass* arrayList;
    ScriptingClass* iDictionary;
    ScriptingClass* iList;
    ScriptingClass* string;
    ScriptingClass* dateTime;
    ScriptingClass* int32;
    ScriptingClass* int64;
    ScriptingClass* single;
    ScriptingClass* doubleClass;
    ScriptingClass* boolean;
    ScriptingClass* byteClass;

    Classes()
    {
        auto find = [](const char* ns, const char* name) {
            return scripting_class_from_fullname(kCorLibAssemblyName, ns, name);
        };
        hashtable = find("System.Collections", "Hashtable");
        arrayList = find("System.Collections", "ArrayList");
        iDictionary = find("System.Collections", "IDictionary");
        iList = find("System.Collections", "IList");
        string = find("System", "String");
        dateTime = find("System", "DateTime");
        int32 = find("System", "Int32");
        int64 = find("System", "Int64");
        single = find("System", "Single");
        doubleClass = find("System", "Double");
        boolean = find("System", "Boolean");
        byteClass = find("System", "Byte");
    }
};

bool IsA(ScriptingClass* klass, ScriptingClass* base)
{
    return klass != nullptr && base != nullptr && scripting_class_is_subclass_of(klass, base);
}

// The member of that name, else the explicit interface member of the fallback name.
ScriptingMethod FindMethod(ScriptingClass* klass, const char* name, int argumentCount, const char* fallback = nullptr)
{
    ScriptingMethod method = scripting_class_get_method_from_name(klass, name, argumentCount);
    if (method.IsNull() && fallback != nullptr)
        method = scripting_class_get_method_from_name(klass, fallback, argumentCount);
    if (method.IsNull())
        RaiseInvalidType();
    return method;
}

// Invokes on an object, or on its value when it is a boxed value type; a script exception of the
// member goes on to the caller.
ScriptingObject* Invoke(ScriptingMethod method, ScriptingObject* target, void* const* args = nullptr, int count = 0)
{
    ScriptingObject* self = target;
    if (target != nullptr && scripting_class_is_valuetype(scripting_object_get_class(target)))
        self = static_cast<ScriptingObject*>(scripting_object_unbox(target));
    ScriptingException* exception = nullptr;
    ScriptingObject* result = scripting_method_invoke(method, self, args, count, &exception);
    if (exception != nullptr)
        ScriptRuntime::Throw(exception);
    return result;
}

template <class T>
T UnboxedResult(ScriptingObject* result)
{
    T value{};
    if (result != nullptr)
        std::memcpy(&value, scripting_object_unbox(result), sizeof value);
    return value;
}

template <class T>
ScriptingObject* Box(ScriptingClass* klass, T value)
{
    return scripting_value_box(klass, &value);
}

// Walks an enumerator: each current element in turn.
template <class Visit>
void Enumerate(ScriptingObject* collection, Visit&& visit)
{
    ScriptingObject* enumerator =
        Invoke(FindMethod(scripting_object_get_class(collection), "GetEnumerator", 0,
                          "System.Collections.IEnumerable.GetEnumerator"),
               collection);
    if (enumerator == nullptr)
        RaiseInvalidType();
    ScriptingClass* klass = scripting_object_get_class(enumerator);
    ScriptingMethod moveNext = FindMethod(klass, "MoveNext", 0);
    ScriptingMethod current = FindMethod(klass, "get_Current", 0, "System.Collections.IEnumerator.get_Current");
    while (UnboxedResult<bool>(Invoke(moveNext, enumerator)))
        visit(enumerator, Invoke(current, enumerator));
}

ScriptingObject* ToScript(const Classes& classes, const NSPropertyList& value, int depth);

ScriptingObject* DictionaryToScript(const Classes& classes, const NSPropertyList* dictionary, int depth)
{
    if (depth >= kMaxConversionDepth)
        RaiseInvalidType();
    ScriptingObject* table = scripting_object_new(classes.hashtable);
    scripting_object_init(table);
    if (dictionary == nullptr || !dictionary->isDictionary())
        return table;
    ScriptingMethod add = FindMethod(classes.hashtable, "Add", 2);
    for (const auto& [key, entry] : dictionary->dictionary())
    {
        ScriptingObject* converted = ToScript(classes, entry, depth + 1);
        if (converted == nullptr)
            continue;
        void* args[] = {scripting_string_new(key.data(), key.size()), converted};
        Invoke(add, table, args, 2);
    }
    return table;
}

ScriptingObject* NewList(const Classes& classes)
{
    ScriptingObject* list = scripting_object_new(classes.arrayList);
    scripting_object_init(list);
    return list;
}

ScriptingObject* ToScript(const Classes& classes, const NSPropertyList& value, int depth)
{
    switch (value.kind())
    {
    case NSPropertyList::kDictionary:
        return DictionaryToScript(classes, &value, depth);
    case NSPropertyList::kArray:
    {
        if (depth >= kMaxConversionDepth)
            RaiseInvalidType();
        ScriptingObject* list = NewList(classes);
        ScriptingMethod add = FindMethod(classes.arrayList, "Add", 1);
        for (const NSPropertyList& element : value.array())
            if (ScriptingObject* converted = ToScript(classes, element, depth + 1))
            {
                void* args[] = {converted};
                Invoke(add, list, args, 1);
            }
        return list;
    }
    case NSPropertyList::kString:
        return scripting_string_new(value.string().data(), value.string().size());
    case NSPropertyList::kData:
    {
        ScriptingObject* list = NewList(classes);
        ScriptingMethod add = FindMethod(classes.arrayList, "Add", 1);
        for (uint8_t byte : value.data())
        {
            void* args[] = {Box(classes.byteClass, byte)};
            Invoke(add, list, args, 1);
        }
        return list;
    }
    case NSPropertyList::kDate:
    {
        const ScriptRuntime::DateTime date = ScriptRuntime::DateTime::FromSecondsAfter(kReferenceDateTicks, value.date());
        return scripting_value_box(classes.dateTime, &date);
    }
    case NSPropertyList::kNumber:
    {
        const std::string& code = value.objCType();
        if (code.size() != 1)
            return nullptr;
        switch (code[0])
        {
        case 'c': return Box(classes.boolean, value.boolValue());
        case 'i': return Box(classes.int32, int32_t(value.longLongValue()));
        case 'q': return Box(classes.int64, int64_t(value.longLongValue()));
        case 'f': return Box(classes.single, float(value.doubleValue()));
        case 'd': return Box(classes.doubleClass, value.doubleValue());
        default: return nullptr;
        }
    }
    }
    RaiseInvalidType();
}

std::optional<NSPropertyList> FromScript(const Classes& classes, ScriptingObject* value, int depth);

NSPropertyList DictionaryFromScript(const Classes& classes, ScriptingObject* dictionary, int depth)
{
    if (depth >= kMaxConversionDepth)
        RaiseInvalidType();
    NSPropertyList result = NSPropertyList::MakeDictionary();
    if (dictionary == nullptr)
        return result;
    ScriptingMethod getKey, getValue;
    Enumerate(dictionary, [&](ScriptingObject* enumerator, ScriptingObject*) {
        if (getKey.IsNull())
        {
            ScriptingClass* klass = scripting_object_get_class(enumerator);
            getKey = FindMethod(klass, "get_Key", 0, "System.Collections.IDictionaryEnumerator.get_Key");
            getValue = FindMethod(klass, "get_Value", 0, "System.Collections.IDictionaryEnumerator.get_Value");
        }
        ScriptingObject* key = Invoke(getKey, enumerator);
        if (key == nullptr || scripting_object_get_class(key) != classes.string)
            RaiseInvalidType();
        std::optional<NSPropertyList> converted = FromScript(classes, Invoke(getValue, enumerator), depth + 1);
        if (converted)
            result.dictionary()[scripting_cpp_string_for(static_cast<ScriptingString*>(key))] = std::move(*converted);
    });
    return result;
}

std::optional<NSPropertyList> ListFromScript(const Classes& classes, ScriptingObject* list, int depth)
{
    if (depth >= kMaxConversionDepth)
        RaiseInvalidType();
    ScriptingClass* klass = scripting_object_get_class(list);
    const int32_t count =
        UnboxedResult<int32_t>(Invoke(FindMethod(klass, "get_Count", 0, "System.Collections.ICollection.get_Count"), list));
    bool bytes = false;
    if (count > 0)
    {
        int32_t index = 0;
        void* args[] = {&index};
        ScriptingObject* first =
            Invoke(FindMethod(klass, "get_Item", 1, "System.Collections.IList.get_Item"), list, args, 1);
        bytes = first != nullptr && scripting_object_get_class(first) == classes.byteClass;
    }
    if (bytes)
    {
        std::vector<uint8_t> data;
        data.reserve(size_t(count));
        Enumerate(list, [&](ScriptingObject*, ScriptingObject* element) {
            if (element == nullptr || scripting_object_get_class(element) != classes.byteClass)
                RaiseInvalidType();
            data.push_back(UnboxedResult<uint8_t>(element));
        });
        return NSPropertyList::MakeData(std::move(data));
    }
    NSPropertyList array = NSPropertyList::MakeArray();
    Enumerate(list, [&](ScriptingObject*, ScriptingObject* element) {
        if (std::optional<NSPropertyList> converted = FromScript(classes, element, depth + 1))
            array.array().push_back(std::move(*converted));
    });
    return array;
}

std::optional<NSPropertyList> FromScript(const Classes& classes, ScriptingObject* value, int depth)
{
    if (value == nullptr)
        return std::nullopt;
    ScriptingClass* klass = scripting_object_get_class(value);
    if (IsA(klass, classes.iDictionary))
        return DictionaryFromScript(classes, value, depth);
    if (IsA(klass, classes.iList))
        return ListFromScript(classes, value, depth);
    if (klass == classes.string)
        return NSPropertyList::MakeString(scripting_cpp_string_for(static_cast<ScriptingString*>(value)));
    if (klass == classes.dateTime)
    {
        const ScriptRuntime::DateTime date = UnboxedResult<ScriptRuntime::DateTime>(value).ToUniversalTime();
        return NSPropertyList::MakeDate(double(date.Ticks() - kReferenceDateTicks) / 10000000.0);
    }
    if (klass == classes.int32)
        return NSPropertyList::MakeInt(UnboxedResult<int32_t>(value));
    if (klass == classes.int64)
        return NSPropertyList::MakeLongLong(UnboxedResult<int64_t>(value));
    if (klass == classes.single)
        return NSPropertyList::MakeFloat(UnboxedResult<float>(value));
    if (klass == classes.doubleClass)
        return NSPropertyList::MakeDouble(UnboxedResult<double>(value));
    if (klass == classes.boolean)
        return NSPropertyList::MakeBool(UnboxedResult<bool>(value));
    RaiseInvalidType();
}
}

ScriptingObject* IdToZamo(const NSPropertyList& value) { return ToScript(Classes(), value, 0); }

ScriptingObject* NSDictionaryToZamo(const NSPropertyList* dictionary)
{
    return DictionaryToScript(Classes(), dictionary, 0);
}

std::optional<NSPropertyList> ZamoToId(ScriptingObject* value) { return FromScript(Classes(), value, 0); }

NSPropertyList ZamoToNSDictionary(ScriptingObject* dictionary)
{
    return DictionaryFromScript(Classes(), dictionary, 0);
}
