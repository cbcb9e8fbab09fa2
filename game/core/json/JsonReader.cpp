// The only file that includes the outside JSON library: its SAX interface builds our value
// directly, never its own document.
#include "game/core/json/JsonReader.h"

#include "game/core/json/ArrayDict.h"
#include "game/core/json/ResponseParser.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <exception>
#include <vector>

namespace Game::Json
{
namespace
{
class ValueBuilder final : public nlohmann::json_sax<nlohmann::json>
{
public:
    bool null() override { return Put(Value()); }
    bool boolean(bool value) override { return Put(Value::Bool(value)); }
    bool number_integer(number_integer_t value) override { return Put(Value::Int64(int64_t(value))); }
    bool number_unsigned(number_unsigned_t value) override
    {
        return Put(value > uint64_t(INT64_MAX) ? Value::Double(double(value)) : Value::Int64(int64_t(value)));
    }
    bool number_float(number_float_t value, const string_t&) override { return Put(Value::Double(value)); }
    bool string(string_t& value) override { return Put(Value::FromText(value)); }
    bool binary(binary_t&) override { return Fail("binary values are not JSON"); }
    bool start_object(std::size_t) override { return Open(Value::NewDict()); }
    bool key(string_t& value) override
    {
        m_Key = MakeText(value);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(Value::NewList()); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override
    {
        return Fail(e.what());
    }

    Value result;
    std::string error;

private:
    bool Fail(const std::string& text)
    {
        if (error.empty())
            error = text;
        return false;
    }
    bool Put(Value value)
    {
        if (m_Stack.empty())
        {
            result = std::move(value);
            return true;
        }
        const Value& top = m_Stack.back();
        if (List* list = top.AsList())
            list->push_back(std::move(value));
        else
            top.AsDict()->AddUnchecked(std::move(m_Key), std::move(value));
        return true;
    }
    bool Open(Value container)
    {
        if (int32_t(m_Stack.size()) >= kMaxDepth)
            return Fail("the document is nested too deeply");
        if (!Put(container))
            return false;
        m_Stack.push_back(std::move(container));
        return true;
    }
    bool Close()
    {
        m_Stack.pop_back();
        return true;
    }

    std::vector<Value> m_Stack;
    Text m_Key;
};
}

Value Read(std::string_view text, std::string* error)
{
    ValueBuilder builder;
    bool ok = false;
    try
    {
        ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
    }
    catch (const std::exception& e)
    {
        builder.error = e.what();
        ok = false;
    }
    if (!ok)
    {
        if (error)
            *error = builder.error.empty() ? std::string("malformed JSON") : builder.error;
        return Value();
    }
    if (error)
        error->clear();
    return builder.result;
}
}
