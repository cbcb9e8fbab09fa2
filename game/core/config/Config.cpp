#include "game/core/config/Config.h"

#include "game/core/json/ArrayDict.h"
#include "game/core/json/JsonReader.h"
#include "game/core/protocol/Protocol.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/TextAsset.h"

#include "Platform/ScriptRuntime/ScriptingDictionary.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <string>
#include <unordered_map>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Log = Protocol::Log;

namespace
{
struct Table
{
    std::vector<String> keys;
    std::vector<String> values;
    // The key folded to upper case (ASCII) -> its entry.
    std::unordered_map<std::u16string, size_t> index;
};
Table& GetTable()
{
    static Table s_Table;
    return s_Table;
}
[[maybe_unused]] const bool s_TableReset = (ScriptRuntime::RegisterResetHook("Config.table", [] { GetTable() = Table(); }), true);

std::u16string Folded(const String& key)
{
    std::u16string folded(key.Units());
    for (char16_t& unit : folded)
        unit = ScriptRuntime::AsciiUpper(unit);
    return folded;
}

const size_t* Find(const String& key)
{
    const Table& table = GetTable();
    auto it = table.index.find(Folded(key));
    return it == table.index.end() ? nullptr : &it->second;
}

void LogError(const std::string& text) { ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(text).Get())); }
void LogWarning(const std::string& text) { ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(String(text).Get())); }

[[noreturn]] void UnknownKey(const String& key)
{
    const std::string text = std::string(Log::kConfigUnknownKeyPrefix) + key.ToUTF8() + Log::kConfigUnknownKeySuffix;
    LogError(text);
    ScriptRuntime::Throw(ScriptRuntime::NewException(ScriptRuntime::ClassOf<ScriptRuntime::KeyNotFoundException>(), text.c_str()));
}

// The entry of the key as given, or the unknown-key error.
size_t EntryOf(const String& key)
{
    const size_t* entry = Find(key);
    if (!entry)
        UnknownKey(key);
    return *entry;
}

void Put(const String& key, const String& value)
{
    Table& table = GetTable();
    std::u16string folded = Folded(key);
    auto it = table.index.find(folded);
    if (it != table.index.end())
    {
        table.values[it->second] = value;
        return;
    }
    table.index.emplace(std::move(folded), table.keys.size());
    table.keys.push_back(key);
    table.values.push_back(value);
}

bool IsWhiteSpace(char16_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

[[noreturn]] void RaiseFormat(const char* text) { ScriptRuntime::ThrowCorlibException("FormatException", text); }
const char kNotAnInteger[] = "Input string was not in a correct format.";
const char kIntOverflow[] = "Value was either too large or too small for an Int32.";
const char kFloatOverflow[] = "Value was either too large or too small for a Single.";
const char kNotABool[] = "String was not recognized as a valid Boolean.";

// The text's ASCII form for number parsing; false when it holds anything else.
bool AsciiOf(const String& text, std::string& out)
{
    out.clear();
    for (char16_t unit : text.Units())
    {
        if (unit >= 0x80)
            return false;
        out += char(unit);
    }
    return true;
}

// Int32.Parse: blanks around, an optional sign, decimal digits.
int32_t ParseInt32(const String& raw)
{
    std::string text;
    if (!AsciiOf(TrimText(raw), text) || text.empty())
        RaiseFormat(kNotAnInteger);
    size_t i = 0;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-')
        negative = text[i++] == '-';
    if (i == text.size())
        RaiseFormat(kNotAnInteger);
    int64_t value = 0;
    bool overflow = false;
    for (; i < text.size(); ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            RaiseFormat(kNotAnInteger);
        if (!overflow)
        {
            value = value * 10 + (text[i] - '0');
            overflow = value > int64_t(INT32_MAX) + 1;
        }
    }
    if (negative)
        value = -value;
    if (overflow || value > INT32_MAX || value < INT32_MIN)
        ScriptRuntime::ThrowCorlibException("OverflowException", kIntOverflow);
    return int32_t(value);
}

// Single.Parse in the C locale: blanks around, an optional sign, digits with ',' group separators,
// a point, an exponent.
float ParseSingle(const String& raw)
{
    std::string text;
    if (!AsciiOf(TrimText(raw), text) || text.empty())
        RaiseFormat(kNotAnInteger);
    std::string clean;
    size_t i = 0;
    if (text[i] == '+' || text[i] == '-')
    {
        if (text[i] == '-')
            clean += '-';
        ++i;
    }
    size_t digits = 0;
    for (; i < text.size() && ((text[i] >= '0' && text[i] <= '9') || (text[i] == ',' && digits > 0)); ++i)
        if (text[i] != ',')
            clean += text[i], ++digits;
    if (i < text.size() && text[i] == '.')
    {
        clean += text[i++];
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            clean += text[i], ++digits;
    }
    if (digits == 0)
        RaiseFormat(kNotAnInteger);
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    {
        clean += text[i++];
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            clean += text[i++];
        size_t exponentDigits = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            clean += text[i], ++exponentDigits;
        if (exponentDigits == 0)
            RaiseFormat(kNotAnInteger);
    }
    if (i != text.size())
        RaiseFormat(kNotAnInteger);
    double value = 0.0;
    const auto result = std::from_chars(clean.data(), clean.data() + clean.size(), value);
    if (result.ec == std::errc::result_out_of_range)
    {
        const size_t e = clean.find_first_of("eE");
        if (e != std::string::npos && e + 1 < clean.size() && clean[e + 1] == '-')
            return 0.0f;
        ScriptRuntime::ThrowCorlibException("OverflowException", kFloatOverflow);
    }
    if (result.ec != std::errc() || std::fabs(value) > double(FLT_MAX))
    {
        if (result.ec == std::errc())
            ScriptRuntime::ThrowCorlibException("OverflowException", kFloatOverflow);
        RaiseFormat(kNotAnInteger);
    }
    return float(value);
}

// The text a file member keeps; false for a member that is no scalar.
bool ScalarText(const Json::Value& value, String& out)
{
    switch (value.GetKind())
    {
    case Json::Kind::Text: out = value.ToString(); return true;
    case Json::Kind::Bool: out = String(value.AsBool() ? "True" : "False"); return true;
    case Json::Kind::Int64: out = String(std::to_string(value.AsInt64())); return true;
    case Json::Kind::Double: out = String(Json::FormatDouble(value.AsDouble())); return true;
    default: return false;
    }
}
}

String TrimText(const String& text)
{
    std::u16string_view units = text.Units();
    size_t begin = 0, end = units.size();
    while (begin < end && IsWhiteSpace(units[begin]))
        ++begin;
    while (end > begin && IsWhiteSpace(units[end - 1]))
        --end;
    if (begin == 0 && end == units.size())
        return text;
    return String(units.substr(begin, end - begin));
}

void Config::Init() { Init(String(Protocol::ConfigResource::kDefault)); }

void Config::Init(String name)
{
    Ref<ReravUveruv::TextAsset> asset = ReravUveruv::As<ReravUveruv::TextAsset>(ReravUveruv::Resources::Load(name).Get());
    if (!asset)
    {
        LogError(std::string(Log::kConfigResourceMissing) + name.ToUTF8());
        return;
    }
    const Json::Value document = Json::Read(asset->get_text().ToUTF8());
    const Json::ArrayDict* members = document.AsDict();
    if (!members)
        return;
    for (int32_t i = 0; i < members->get_Count(); ++i)
    {
        String text;
        const std::string_view key = members->KeyAt(i);
        if (!ScalarText(members->ValueAt(i), text))
        {
            LogWarning(std::string(Log::kConfigMemberNotScalar) + std::string(key));
            continue;
        }
        Put(String(key.data(), key.size()), text);
    }
}

const std::vector<String>& Config::GetAllValueNames() { return GetTable().keys; }

bool Config::HasKey(String key) { return Find(TrimText(key)) != nullptr; }

String Config::GetString(String key)
{
    const String trimmed = TrimText(key);
    const size_t entry = EntryOf(trimmed);
    if (ReravUveruv::PlayerPrefs::HasKey(trimmed))
        return TrimText(ReravUveruv::PlayerPrefs::GetString(trimmed));
    return GetTable().values[entry];
}

void Config::SetString(String key, String value)
{
    EntryOf(key);
    ReravUveruv::PlayerPrefs::SetString(TrimText(key), TrimText(value));
}

int32_t Config::GetInt(String key)
{
    const String text = GetString(key);
    try
    {
        return ParseInt32(text);
    }
    catch (const ScriptRuntime::ThrownScriptException& e)
    {
        if (e.GetTypeName() == "System.FormatException")
            return 0;
        throw;
    }
}

void Config::SetInt(String key, int32_t value) { SetString(key, String(std::to_string(value))); }

float Config::GetFloat(String key) { return ParseSingle(GetString(key)); }

void Config::SetFloat(String key, float value) { SetString(key, String(Json::FormatFloat(value))); }

bool Config::GetBool(String key)
{
    const String text = TrimText(GetString(key));
    if (ScriptRuntime::EqualsIgnoringAsciiCase(text.Units(), u"True"))
        return true;
    if (ScriptRuntime::EqualsIgnoringAsciiCase(text.Units(), u"False"))
        return false;
    RaiseFormat(kNotABool);
}

void Config::SetBool(String key, bool value) { SetString(key, String(value ? "True" : "False")); }

void Config::Reset(String key)
{
    EntryOf(key);
    ReravUveruv::PlayerPrefs::DeleteKey(key);
}
}
