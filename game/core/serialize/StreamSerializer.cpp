// [SECTION] Conversions, enum texts, date-times, the entry points and RootObject.
#include "game/core/serialize/StreamSerializer.h"

#include "game/core/json/JsonReader.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/SerializableSystemType.h"
#include "game/core/serialize/Streams.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Screen.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cxxabi.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace Game
{
namespace
{
RootObjectRegistry s_Registry;
std::vector<JsonSerializable::Record>& Records()
{
    static std::vector<JsonSerializable::Record> s_Records;
    return s_Records;
}
[[maybe_unused]] const bool s_RecordsReset =
    (ScriptRuntime::RegisterResetHook("JsonSerializable.records", [] { Records().clear(); }), true);

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// A whole decimal number, with an optional sign; false for anything else or out of range.
bool ParseWhole(std::string_view text, int64_t& out)
{
    text = Trim(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool ParseDecimal(std::string_view text, double& out)
{
    text = Trim(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A double rounded to a whole number, halves to even; false outside the 64-bit range or for NaN.
bool RoundToInt64(double value, int64_t& out)
{
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0))
        return false;
    double rounded = std::round(value);
    if (std::fabs(value - std::trunc(value)) == 0.5)
        rounded = 2.0 * std::round(value / 2.0);
    if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0))
        return false;
    out = int64_t(rounded);
    return true;
}
}

std::string Detail::TypeNameOf(const std::type_info& type)
{
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string text = status == 0 && name ? name : type.name();
    std::free(name);
    return text;
}

const char* Detail::KindName(const Json::Value& value)
{
    switch (value.GetKind())
    {
    case Json::Kind::Null: return "null";
    case Json::Kind::Bool: return "a flag";
    case Json::Kind::Int64: return "a 64-bit integer";
    case Json::Kind::Double: return "a double";
    case Json::Kind::Text: return "a text";
    case Json::Kind::List: return "a list";
    case Json::Kind::Dict: return "a dictionary";
    case Json::Kind::Int32: return "a 32-bit integer";
    case Json::Kind::Float: return "a float";
    case Json::Kind::FloatArray: return "a list of floats";
    case Json::Kind::Shared: return "a list";
    }
    return "a value";
}

bool Detail::PayloadId(const Json::ArrayDict& entry, int64_t& id)
{
    const Json::Value* value = entry.Find(Protocol::Response::kIdMember);
    return value && ToInt64(*value, id);
}

bool Detail::IsPrimitiveValue(const Json::Value& value) { return value.IsBool() || value.IsNumber(); }

bool Detail::ToBool(const Json::Value& value, bool& out)
{
    if (value.IsBool())
        out = value.AsBool();
    else if (value.IsNumber())
        out = value.NumberAsDouble() != 0.0;
    else if (value.IsNull())
        out = false;
    else if (value.IsText() && EqualsIgnoringCase(Trim(value.AsText()), "true"))
        out = true;
    else if (value.IsText() && EqualsIgnoringCase(Trim(value.AsText()), "false"))
        out = false;
    else
        return false;
    return true;
}

bool Detail::ToInt64(const Json::Value& value, int64_t& out)
{
    switch (value.GetKind())
    {
    case Json::Kind::Int64:
    case Json::Kind::Int32: out = value.NumberAsInt64(); return true;
    case Json::Kind::Double:
    case Json::Kind::Float: return RoundToInt64(value.NumberAsDouble(), out);
    case Json::Kind::Bool: out = value.AsBool() ? 1 : 0; return true;
    case Json::Kind::Null: out = 0; return true;
    case Json::Kind::Text: return ParseWhole(value.AsText(), out);
    default: return false;
    }
}

bool Detail::ToInt32(const Json::Value& value, int32_t& out)
{
    if (value.IsInt64())
    {
        out = int32_t(uint32_t(uint64_t(value.AsInt64())));
        return true;
    }
    int64_t wide = 0;
    if (!ToInt64(value, wide) || wide < INT32_MIN || wide > INT32_MAX)
        return false;
    out = int32_t(wide);
    return true;
}

bool Detail::ToDouble(const Json::Value& value, double& out)
{
    if (value.IsNumber())
        out = value.NumberAsDouble();
    else if (value.IsBool())
        out = value.AsBool() ? 1.0 : 0.0;
    else if (value.IsNull())
        out = 0.0;
    else if (value.IsText())
        return ParseDecimal(value.AsText(), out);
    else
        return false;
    return true;
}

Detail::ListView::ListView(const Json::Value& value)
    : m_Value(&value), m_Kind(value.IsList() ? 1 : value.AsFloats() ? 2 : value.IsShared() ? 3 : 0)
{
}

int32_t Detail::ListView::Count() const
{
    switch (m_Kind)
    {
    case 1: return int32_t(m_Value->AsList()->size());
    case 2: return int32_t(m_Value->AsFloats()->size());
    case 3: return m_Value->AsShared()->Count();
    default: return 0;
    }
}

Json::Value Detail::ListView::At(int32_t index) const
{
    switch (m_Kind)
    {
    case 1: return (*m_Value->AsList())[size_t(index)];
    case 2: return Json::Value::Float((*m_Value->AsFloats())[size_t(index)]);
    case 3: return m_Value->AsShared()->At(index);
    default: return Json::Value();
    }
}

void IStreamSerializer::LogError(const std::string& text)
{
    ReravUveruv::Debug::LogError(ScriptRuntime::Ref<ScriptingObject>(ScriptRuntime::String(text).Get()));
}

void IStreamSerializer::LogWarning(const std::string& text)
{
    ReravUveruv::Debug::LogWarning(ScriptRuntime::Ref<ScriptingObject>(ScriptRuntime::String(text).Get()));
}

// [SECTION] Enum texts
bool Detail::ParseEnumText(const EnumTable& table, std::string_view text, int64_t& value, std::string& error)
{
    const std::string_view trimmed = Trim(text);
    if (trimmed.empty())
    {
        error = "Must specify valid information for parsing in the string.";
        return false;
    }
    const char first = trimmed.front();
    if (std::isdigit(static_cast<unsigned char>(first)) || first == '-' || first == '+')
    {
        if (ParseWhole(trimmed, value))
            return true;
        error = "The value is not a whole number.";
        return false;
    }
    int64_t combined = 0;
    size_t at = 0;
    while (at <= trimmed.size())
    {
        const size_t comma = trimmed.find(',', at);
        const std::string_view part = Trim(trimmed.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at));
        bool found = false;
        for (const auto& [name, member] : table.members)
            if (name == part)
            {
                combined |= member;
                found = true;
                break;
            }
        if (!found)
        {
            error = "Requested value '" + std::string(part) + "' was not found.";
            return false;
        }
        if (comma == std::string_view::npos)
            break;
        at = comma + 1;
    }
    value = combined;
    return true;
}

std::string Detail::EnumText(const EnumTable& table, int64_t value)
{
    for (const auto& [name, member] : table.members)
        if (member == value)
            return name;
    if (table.flags && value != 0)
    {
        std::string text;
        int64_t left = value;
        for (const auto& [name, member] : table.members)
            if (member != 0 && (left & member) == member)
            {
                text += text.empty() ? name : ", " + name;
                left &= ~member;
            }
        if (left == 0)
            return text;
    }
    return std::to_string(value);
}

bool ISerializableExtension::Detail::LoadEnum(IStreamSerializer& stream, std::string_view key, const EnumTable& table, int64_t& value)
{
    if (!stream.HasKey(key))
        return false;
    const Json::Value raw = stream.GetValue(key);
    std::string error;
    const std::string name(key);
    if (raw.IsText())
    {
        int64_t parsed = 0;
        if (Game::Detail::ParseEnumText(table, raw.AsText(), parsed, error))
        {
            value = parsed;
            return true;
        }
        IStreamSerializer::LogError(FormatLogLine(Protocol::Log::kSerializeBadEnum, {name, std::string(raw.AsText()), error}));
        return false;
    }
    int64_t number = 0;
    if ((raw.IsInt64() || raw.GetKind() == Json::Kind::Int32) ||
        ((raw.IsDouble() || raw.GetKind() == Json::Kind::Float) && Game::Detail::ToInt64(raw, number) &&
         double(number) == raw.NumberAsDouble()))
    {
        value = raw.NumberAsInt64();
        return true;
    }
    IStreamSerializer::LogError(FormatLogLine(Protocol::Log::kSerializeWrongKind, {name, "an enum name or a whole number", Game::Detail::KindName(raw)}));
    return false;
}

void ISerializableExtension::Detail::SaveEnum(IStreamSerializer& stream, std::string_view key, const EnumTable& table, int64_t value)
{
    stream.SetValue(key, Json::Value::FromText(Game::Detail::EnumText(table, value)));
}

std::string FormatLogLine(std::string_view pattern, std::initializer_list<std::string> arguments)
{
    std::string out;
    const std::vector<std::string> args(arguments);
    for (size_t i = 0; i < pattern.size(); ++i)
    {
        if (pattern[i] == '{' && i + 2 < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[i + 1])) && pattern[i + 2] == '}')
        {
            const size_t n = size_t(pattern[i + 1] - '0');
            if (n < args.size())
                out += args[n];
            i += 2;
        }
        else
            out += pattern[i];
    }
    return out;
}

// [SECTION] Date-times
namespace
{
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kTicksPerDay = 86400 * kTicksPerSecond;
constexpr int64_t kMaxTicks = 3155378975999999999LL; // 9999-12-31T23:59:59.9999999

// Days since 0001-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 306; // days from 0000-03-01, less 306: from 0001-01-01 ... adjusted below
}
const int64_t kDaysAtYearOne = DaysFromCivil(1, 1, 1);

void CivilFromDays(int64_t days, int64_t& y, int64_t& m, int64_t& d)
{
    int64_t z = days + kDaysAtYearOne + 306;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = yoe + era * 400;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp + (mp < 10 ? 3 : -9);
    y += m <= 2;
}

int DaysInMonth(int64_t y, int64_t m)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
}
}

std::string DateTimeText(ScriptRuntime::DateTime value)
{
    const int64_t ticks = std::min(ReravUveruv::DateTimeTicks(value), kMaxTicks);
    int64_t y, m, d;
    CivilFromDays(ticks / kTicksPerDay, y, m, d);
    const int64_t inDay = ticks % kTicksPerDay;
    char text[48];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld", (long long)y, (long long)m, (long long)d,
                  (long long)(inDay / (3600 * kTicksPerSecond)), (long long)(inDay / (60 * kTicksPerSecond) % 60),
                  (long long)(inDay / kTicksPerSecond % 60));
    std::string out = text;
    if (inDay % kTicksPerSecond != 0)
    {
        std::snprintf(text, sizeof text, ".%07lld", (long long)(inDay % kTicksPerSecond));
        out += text;
    }
    const int kind = ReravUveruv::DateTimeKind(value);
    return out + (kind == 2 ? "L" : kind == 0 ? "U" : "");
}

bool ParseDateTime(std::string_view text, ScriptRuntime::DateTime& value, std::string& error)
{
    auto digits = [&](size_t at, size_t n, int64_t& out) {
        if (at + n > text.size())
            return false;
        out = 0;
        for (size_t i = at; i < at + n; ++i)
        {
            if (!std::isdigit(static_cast<unsigned char>(text[i])))
                return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    int64_t y, mo, d, h, mi, s;
    if (!digits(0, 4, y) || text.size() < 19 || text[4] != '-' || !digits(5, 2, mo) || text[7] != '-' || !digits(8, 2, d) ||
        text[10] != 'T' || !digits(11, 2, h) || text[13] != ':' || !digits(14, 2, mi) || text[16] != ':' || !digits(17, 2, s))
    {
        error = "String was not recognized as a valid DateTime.";
        return false;
    }
    size_t at = 19;
    int64_t fraction = 0;
    if (at < text.size() && text[at] == '.')
    {
        size_t n = 0;
        ++at;
        while (at < text.size() && n < 7 && std::isdigit(static_cast<unsigned char>(text[at])))
        {
            fraction = fraction * 10 + (text[at++] - '0');
            ++n;
        }
        if (n == 0)
        {
            error = "String was not recognized as a valid DateTime.";
            return false;
        }
        for (; n < 7; ++n)
            fraction *= 10;
    }
    int kind = 1;
    if (at < text.size() && (text[at] == 'Z' || text[at] == 'L' || text[at] == 'U'))
        kind = text[at++] == 'Z' ? 1 : text[at - 1] == 'L' ? 2 : 0;
    if (at != text.size())
    {
        error = "String was not recognized as a valid DateTime.";
        return false;
    }
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h > 23 || mi > 59 || s > 59)
    {
        error = "The DateTime represented by the string is out of range.";
        return false;
    }
    const int64_t ticks = (DaysFromCivil(y, mo, d) - kDaysAtYearOne) * kTicksPerDay + ((h * 60 + mi) * 60 + s) * kTicksPerSecond + fraction;
    value.dateData = uint64_t(ticks) | (uint64_t(kind) << ReravUveruv::kDateTimeKindShift);
    return true;
}

// [SECTION] Entry points
void DictionaryStream::SerializeWith(ISerializable& object, const Json::Value& dictionary)
{
    Json::Value previous = m_Current;
    m_Current = dictionary;
    struct Restore
    {
        Json::Value& current;
        Json::Value previous;
        ~Restore() { current = std::move(previous); }
    } restore{m_Current, std::move(previous)};
    object.Serialize(*this);
}

const Json::Value* DictionaryStream::Find(std::string_view key) const
{
    const Json::ArrayDict* current = Current();
    return current ? current->Find(key) : nullptr;
}

bool JsonSerializable::Deserialize(ISerializable* object, const Json::Value& data, int32_t mode)
{
    if (!object || !data.IsDict())
        return false;
    Records().push_back(Record{object, mode, data});
    LoadStream stream(data, mode);
    object->Serialize(stream);
    return true;
}

Json::Value JsonSerializable::Serialize(ISerializable* object)
{
    Json::Value data = Json::Value::NewDict();
    if (!object)
        return data;
    SaveStream stream(data);
    object->Serialize(stream);
    return data;
}

void JsonSerializable::Delete(ISerializable* object, const Json::Value& data)
{
    if (!object)
        return;
    Records().push_back(Record{object, 3, data});
    DeleteStream stream(data);
    object->Serialize(stream);
}

void JsonSerializable::LoadFromFile(ISerializable* object, const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!object || !in)
        return;
    std::ostringstream text;
    text << in.rdbuf();
    const Json::Value result = Json::Read(text.str());
    if (result.IsDict())
        Deserialize(object, result, 1);
}

bool JsonSerializable::SaveToFile(ISerializable* object, const std::string& path)
{
    const std::string text = Json::Write(Serialize(object));
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out << text;
        out.flush();
        if (!out)
        {
            out.close();
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

namespace
{
// Empty fields of each kind the dictionary and array visits are exercised with.
struct AotFixture final : ISerializable
{
    ScriptRuntime::Ref<ScriptRuntime::Dictionary<ScriptRuntime::String, int32_t>> ints;
    ScriptRuntime::Ref<ScriptRuntime::Dictionary<ScriptRuntime::String, float>> floats;
    ScriptRuntime::Ref<ScriptRuntime::Dictionary<ScriptRuntime::String, bool>> flags;
    ScriptRuntime::Ref<ScriptRuntime::Array<int32_t>> intArray;
    ScriptRuntime::Ref<ScriptRuntime::Array<float>> floatArray;
    ScriptRuntime::Ref<ScriptRuntime::Array<bool>> flagArray;
    void Serialize(IStreamSerializer& stream) override
    {
        stream.SerializeDictionary("i", ints);
        stream.SerializeDictionary("f", floats);
        stream.SerializeDictionary("b", flags);
        stream.SerializeArray("ia", intArray);
        stream.SerializeArray("fa", floatArray);
        stream.SerializeArray("ba", flagArray);
    }
};
}

int32_t JsonSerializable::FixAOTCompileIssues()
{
    AotFixture fixture;
    const Json::Value empty = Json::Value::NewDict();
    LoadStream load(empty, 1);
    fixture.Serialize(load);
    (void)Serialize(&fixture);
    DeleteStream erase(empty);
    fixture.Serialize(erase);
    return (fixture.ints ? fixture.ints->Count() : 0) + (fixture.floats ? fixture.floats->Count() : 0);
}

const std::vector<JsonSerializable::Record>& JsonSerializable::Recorded() { return Records(); }
void JsonSerializable::ClearRecorded() { Records().clear(); }

// [SECTION] RootObject
void SetRootObjectRegistry(RootObjectRegistry registry) { s_Registry = registry; }

void RootObject::AfterLoad()
{
    if (s_Registry.onObjectCreated)
        s_Registry.onObjectCreated(*this);
}

void RootObject::AfterDelete()
{
    if (s_Registry.onObjectDeleted)
        s_Registry.onObjectDeleted(*this);
}

void RootObject::Serialize(IStreamSerializer& stream) { stream.Serialize(Protocol::Response::kIdMember, id); }

void RootObject::SerializeIdOnly(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    if (stream.isLoading())
        AfterLoad();
}

void RegisterSerializeClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<RootObject>("", "RootObject").TypeAttributes(kTypeAttributeAbstract).Field("id", &RootObject::id);
    RegisterSerializableTypeClasses(image);
}
}
