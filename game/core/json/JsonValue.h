#pragma once
// The one JSON value of the game: null, bool, 64-bit integer, double, text, list and an ordered
// dictionary (ArrayDict) that keeps member order and repeated names, plus what the save stream
// writes (32-bit integer, float, float array, and a list it stores by reference: SharedList). Text holds UTF-8 bytes as they arrived; ToString
// converts them to a runtime string at use (ill-formed sequences become U+FFFD). Lists,
// dictionaries, texts and float arrays are shared nodes: copying a value copies one reference.

#include "Platform/ScriptRuntime/ScriptingString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace Game::Json
{
class ArrayDict;
class Value;
using List = std::vector<Value>;
using Text = std::shared_ptr<const std::string>;

enum class Kind : uint8_t
{
    Null,
    Bool,
    Int64,
    Double,
    Text,
    List,
    Dict,
    Int32,
    Float,
    FloatArray,
    Shared,
};

// A list of the program's own that a save stream stores by reference; the tree reads its elements
// boxed, and the writer writes it as a list.
class SharedList
{
public:
    virtual ~SharedList() = default;
    virtual int32_t Count() const = 0;
    virtual Value At(int32_t index) const = 0;
    // The list object itself, and its C++ type.
    virtual const void* Identity() const = 0;
    virtual const std::type_info& Type() const = 0;
};

class Value
{
public:
    Value() = default; // null
    static Value Bool(bool value);
    static Value Int64(int64_t value);
    static Value Double(double value);
    static Value Int32(int32_t value);
    static Value Float(float value);
    static Value FromText(Text text);
    static Value FromText(std::string_view utf8);
    static Value FromList(std::shared_ptr<List> list);
    static Value FromDict(std::shared_ptr<ArrayDict> dict);
    static Value FromFloats(std::shared_ptr<std::vector<float>> floats);
    static Value FromShared(std::shared_ptr<SharedList> list);
    static Value NewList() { return FromList(std::make_shared<List>()); }
    static Value NewDict();

    Kind GetKind() const { return m_Kind; }
    bool IsNull() const { return m_Kind == Kind::Null; }
    bool IsBool() const { return m_Kind == Kind::Bool; }
    bool IsInt64() const { return m_Kind == Kind::Int64; }
    bool IsDouble() const { return m_Kind == Kind::Double; }
    bool IsText() const { return m_Kind == Kind::Text; }
    bool IsList() const { return m_Kind == Kind::List; }
    bool IsDict() const { return m_Kind == Kind::Dict; }
    bool IsShared() const { return m_Kind == Kind::Shared; }
    // Any of the integer and floating kinds.
    bool IsNumber() const;

    // The value of that kind; other kinds give false, 0 or empty.
    bool AsBool() const { return m_Kind == Kind::Bool && m_Scalar.b; }
    int64_t AsInt64() const { return m_Kind == Kind::Int64 ? m_Scalar.i : 0; }
    double AsDouble() const { return m_Kind == Kind::Double ? m_Scalar.d : 0.0; }
    int32_t AsInt32() const { return m_Kind == Kind::Int32 ? m_Scalar.i32 : 0; }
    float AsFloat() const { return m_Kind == Kind::Float ? m_Scalar.f : 0.0f; }
    // A number of any kind as a double or a 64-bit integer (a floating one truncated); else 0.
    double NumberAsDouble() const;
    int64_t NumberAsInt64() const;
    // The UTF-8 bytes of a text; empty for other kinds.
    std::string_view AsText() const;
    Text TextNode() const; // null for other kinds
    // The runtime string of a text (null for other kinds).
    ScriptRuntime::String ToString() const;
    // The node of a list, dictionary or float array; null for other kinds.
    List* AsList() const { return m_Kind == Kind::List ? static_cast<List*>(m_Node.get()) : nullptr; }
    ArrayDict* AsDict() const { return m_Kind == Kind::Dict ? static_cast<ArrayDict*>(m_Node.get()) : nullptr; }
    std::shared_ptr<ArrayDict> DictNode() const;
    std::vector<float>* AsFloats() const
    {
        return m_Kind == Kind::FloatArray ? static_cast<std::vector<float>*>(m_Node.get()) : nullptr;
    }

    const SharedList* AsShared() const
    {
        return m_Kind == Kind::Shared ? static_cast<const SharedList*>(m_Node.get()) : nullptr;
    }

    // Same kind and equal content, dictionaries entry by entry in order.
    friend bool operator==(const Value& a, const Value& b);
    friend bool operator!=(const Value& a, const Value& b) { return !(a == b); }

private:
    Kind m_Kind = Kind::Null;
    union Scalar
    {
        bool b;
        int64_t i;
        double d;
        int32_t i32;
        float f;
    } m_Scalar{};
    std::shared_ptr<void> m_Node;

    static Value Make(Kind kind, Scalar scalar);
};

// The text of a UTF-8 string.
Text MakeText(std::string_view utf8);
}
