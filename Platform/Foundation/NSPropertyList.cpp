#include "Platform/Foundation/NSPropertyList.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <utility>

NSPropertyList NSPropertyList::MakeDictionary(Dictionary entries)
{
    NSPropertyList v;
    v.m_Dictionary = std::move(entries);
    return v;
}

NSPropertyList NSPropertyList::MakeArray(Array elements)
{
    NSPropertyList v;
    v.m_Kind = kArray;
    v.m_Array = std::move(elements);
    return v;
}

NSPropertyList NSPropertyList::MakeString(std::string text)
{
    NSPropertyList v;
    v.m_Kind = kString;
    v.m_String = std::move(text);
    return v;
}

NSPropertyList NSPropertyList::MakeData(std::vector<uint8_t> bytes)
{
    NSPropertyList v;
    v.m_Kind = kData;
    v.m_Data = std::move(bytes);
    return v;
}

NSPropertyList NSPropertyList::MakeDate(double seconds)
{
    NSPropertyList v;
    v.m_Kind = kDate;
    v.m_Double = seconds;
    return v;
}

NSPropertyList NSPropertyList::MakeNumber(const std::string& typeCode, double value, int64_t integer)
{
    NSPropertyList v;
    v.m_Kind = kNumber;
    v.m_String = typeCode;
    v.m_Double = value;
    v.m_Integer = integer;
    return v;
}

NSPropertyList NSPropertyList::MakeBool(bool value) { return MakeNumber("c", value ? 1 : 0, value ? 1 : 0); }
NSPropertyList NSPropertyList::MakeInt(int32_t value) { return MakeNumber("i", value, value); }
NSPropertyList NSPropertyList::MakeLongLong(int64_t value) { return MakeNumber("q", double(value), value); }
NSPropertyList NSPropertyList::MakeFloat(float value) { return MakeNumber("f", value, int64_t(value)); }
NSPropertyList NSPropertyList::MakeDouble(double value)
{
    const bool fits = std::isfinite(value) && std::fabs(value) < 9.2e18;
    return MakeNumber("d", value, fits ? int64_t(value) : 0);
}

const NSPropertyList* NSPropertyList::find(const std::string& key) const
{
    if (m_Kind != kDictionary)
        return nullptr;
    auto it = m_Dictionary.find(key);
    return it == m_Dictionary.end() ? nullptr : &it->second;
}

bool NSPropertyList::operator==(const NSPropertyList& o) const
{
    return m_Kind == o.m_Kind && m_Dictionary == o.m_Dictionary && m_Array == o.m_Array && m_String == o.m_String &&
           m_Data == o.m_Data && (m_Double == o.m_Double || (std::isnan(m_Double) && std::isnan(o.m_Double))) &&
           m_Integer == o.m_Integer;
}

namespace
{
// False for null (left out by the caller).
bool FromJson(const nlohmann::json& j, NSPropertyList& out)
{
    switch (j.type())
    {
    case nlohmann::json::value_t::object:
    {
        NSPropertyList::Dictionary entries;
        for (auto it = j.begin(); it != j.end(); ++it)
        {
            NSPropertyList value;
            if (FromJson(it.value(), value))
                entries[it.key()] = std::move(value);
        }
        out = NSPropertyList::MakeDictionary(std::move(entries));
        return true;
    }
    case nlohmann::json::value_t::array:
    {
        NSPropertyList::Array elements;
        for (const nlohmann::json& e : j)
        {
            NSPropertyList value;
            if (FromJson(e, value))
                elements.push_back(std::move(value));
        }
        out = NSPropertyList::MakeArray(std::move(elements));
        return true;
    }
    case nlohmann::json::value_t::string:
        out = NSPropertyList::MakeString(j.get<std::string>());
        return true;
    case nlohmann::json::value_t::boolean:
        out = NSPropertyList::MakeBool(j.get<bool>());
        return true;
    case nlohmann::json::value_t::number_integer:
        out = NSPropertyList::MakeLongLong(j.get<int64_t>());
        return true;
    case nlohmann::json::value_t::number_unsigned:
    {
        const uint64_t u = j.get<uint64_t>();
        out = u <= uint64_t(INT64_MAX) ? NSPropertyList::MakeLongLong(int64_t(u)) : NSPropertyList::MakeDouble(double(u));
        return true;
    }
    case nlohmann::json::value_t::number_float:
        out = NSPropertyList::MakeDouble(j.get<double>());
        return true;
    default:
        return false;
    }
}
}

bool NSPropertyListFromJSON(const std::string& json, NSPropertyList& out)
{
    if (json.size() > kMaxJsonBytes)
        return false;
    // The parser's callback sees every nesting level first: refuse past the limit before recursing.
    bool tooDeep = false;
    nlohmann::json::parser_callback_t limit = [&tooDeep](int depth, nlohmann::json::parse_event_t event,
                                                         nlohmann::json&) {
        if ((event == nlohmann::json::parse_event_t::object_start ||
             event == nlohmann::json::parse_event_t::array_start) &&
            depth >= kMaxJsonDepth)
            tooDeep = true;
        return !tooDeep;
    };
    nlohmann::json parsed = nlohmann::json::parse(json, limit, false);
    if (tooDeep || parsed.is_discarded())
        return false;
    NSPropertyList value;
    if (!FromJson(parsed, value))
        return false;
    out = std::move(value);
    return true;
}
