#include "game/core/json/JsonValue.h"

#include "game/core/json/ArrayDict.h"

namespace Game::Json
{
namespace
{
const Text& EmptyText()
{
    static const Text s_Empty = std::make_shared<const std::string>();
    return s_Empty;
}
}

Text MakeText(std::string_view utf8) { return std::make_shared<const std::string>(utf8); }

Value Value::Make(Kind kind, Scalar scalar)
{
    Value v;
    v.m_Kind = kind;
    v.m_Scalar = scalar;
    return v;
}
Value Value::Bool(bool value) { return Make(Kind::Bool, Scalar{.b = value}); }
Value Value::Int64(int64_t value) { return Make(Kind::Int64, Scalar{.i = value}); }
Value Value::Double(double value) { return Make(Kind::Double, Scalar{.d = value}); }
Value Value::Int32(int32_t value) { return Make(Kind::Int32, Scalar{.i32 = value}); }
Value Value::Float(float value) { return Make(Kind::Float, Scalar{.f = value}); }
Value Value::FromText(Text text)
{
    Value v;
    v.m_Kind = Kind::Text;
    v.m_Node = std::const_pointer_cast<std::string>(text ? std::move(text) : EmptyText());
    return v;
}
Value Value::FromText(std::string_view utf8) { return FromText(MakeText(utf8)); }
Value Value::FromList(std::shared_ptr<List> list)
{
    Value v;
    v.m_Kind = Kind::List;
    v.m_Node = list ? std::move(list) : std::make_shared<List>();
    return v;
}
Value Value::FromDict(std::shared_ptr<ArrayDict> dict)
{
    Value v;
    v.m_Kind = Kind::Dict;
    v.m_Node = dict ? std::move(dict) : std::make_shared<ArrayDict>();
    return v;
}
Value Value::FromShared(std::shared_ptr<SharedList> list)
{
    if (!list)
        return Value();
    Value v;
    v.m_Kind = Kind::Shared;
    v.m_Node = std::move(list);
    return v;
}
Value Value::NewDict() { return FromDict(std::make_shared<ArrayDict>()); }
Value Value::FromFloats(std::shared_ptr<std::vector<float>> floats)
{
    Value v;
    v.m_Kind = Kind::FloatArray;
    v.m_Node = floats ? std::move(floats) : std::make_shared<std::vector<float>>();
    return v;
}

bool Value::IsNumber() const
{
    return m_Kind == Kind::Int64 || m_Kind == Kind::Double || m_Kind == Kind::Int32 || m_Kind == Kind::Float;
}

double Value::NumberAsDouble() const
{
    switch (m_Kind)
    {
    case Kind::Int64: return double(m_Scalar.i);
    case Kind::Double: return m_Scalar.d;
    case Kind::Int32: return double(m_Scalar.i32);
    case Kind::Float: return double(m_Scalar.f);
    default: return 0.0;
    }
}

int64_t Value::NumberAsInt64() const
{
    const double kLimit = 9223372036854775808.0; // 2^63
    auto truncated = [&](double d) -> int64_t {
        if (!(d > -kLimit && d < kLimit)) // NaN and out of range
            return 0;
        return int64_t(d);
    };
    switch (m_Kind)
    {
    case Kind::Int64: return m_Scalar.i;
    case Kind::Double: return truncated(m_Scalar.d);
    case Kind::Int32: return m_Scalar.i32;
    case Kind::Float: return truncated(double(m_Scalar.f));
    default: return 0;
    }
}

std::string_view Value::AsText() const
{
    return m_Kind == Kind::Text ? std::string_view(*static_cast<const std::string*>(m_Node.get())) : std::string_view();
}

Text Value::TextNode() const
{
    return m_Kind == Kind::Text ? std::static_pointer_cast<const std::string>(m_Node) : nullptr;
}

ScriptRuntime::String Value::ToString() const
{
    if (m_Kind != Kind::Text)
        return ScriptRuntime::String();
    const std::string& bytes = *static_cast<const std::string*>(m_Node.get());
    return ScriptRuntime::String(bytes.data(), bytes.size());
}

std::shared_ptr<ArrayDict> Value::DictNode() const
{
    return m_Kind == Kind::Dict ? std::static_pointer_cast<ArrayDict>(m_Node) : nullptr;
}

bool operator==(const Value& a, const Value& b)
{
    if (a.m_Kind != b.m_Kind)
        return false;
    switch (a.m_Kind)
    {
    case Kind::Null: return true;
    case Kind::Bool: return a.m_Scalar.b == b.m_Scalar.b;
    case Kind::Int64: return a.m_Scalar.i == b.m_Scalar.i;
    case Kind::Double: return a.m_Scalar.d == b.m_Scalar.d;
    case Kind::Int32: return a.m_Scalar.i32 == b.m_Scalar.i32;
    case Kind::Float: return a.m_Scalar.f == b.m_Scalar.f;
    case Kind::Text: return a.AsText() == b.AsText();
    case Kind::List: return *a.AsList() == *b.AsList();
    case Kind::FloatArray: return *a.AsFloats() == *b.AsFloats();
    case Kind::Shared:
    {
        const SharedList& x = *a.AsShared();
        const SharedList& y = *b.AsShared();
        if (x.Identity() == y.Identity())
            return true;
        if (x.Count() != y.Count())
            return false;
        for (int32_t i = 0; i < x.Count(); ++i)
            if (x.At(i) != y.At(i))
                return false;
        return true;
    }
    case Kind::Dict:
    {
        const ArrayDict& x = *a.AsDict();
        const ArrayDict& y = *b.AsDict();
        if (x.get_Count() != y.get_Count())
            return false;
        for (int32_t i = 0; i < x.get_Count(); ++i)
            if (x.KeyAt(i) != y.KeyAt(i) || x.ValueAt(i) != y.ValueAt(i))
                return false;
        return true;
    }
    }
    return false;
}
}
