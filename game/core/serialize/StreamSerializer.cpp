#include "game/core/serialize/StreamSerializer.h"

#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/ServerConfigProtocol.h"

#include "Runtime/ScriptApi/Screen.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <cfloat>
#include <cstdio>
#include <ctime>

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

constexpr int64_t kTicksPerSecond = 10000000;
constexpr char kDateTimeFormat[] = "%04d-%02d-%02dT%02d:%02d:%02d";

// The invariant text of a date and time, in universal time, to the second.
std::string DateTimeText(ScriptRuntime::DateTime value)
{
    const int64_t seconds = (ReravUveruv::DateTimeTicks(value) - ReravUveruv::kDateTimeTicksAtUnixEpoch) / kTicksPerSecond;
    const time_t t = time_t(seconds);
    std::tm parts{};
    gmtime_r(&t, &parts);
    char text[40];
    std::snprintf(text, sizeof text, kDateTimeFormat, parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                  parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

// The text read back; false for any other text.
bool ParseDateTime(std::string_view text, ScriptRuntime::DateTime& value)
{
    int year, month, day, hour, minute, second;
    char tail;
    const std::string copy(text);
    if (std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &year, &month, &day, &hour, &minute, &second, &tail) != 6 ||
        year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 ||
        second > 59 || hour < 0 || minute < 0 || second < 0)
        return false;
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    const int64_t seconds = int64_t(timegm(&parts));
    value.dateData = uint64_t(ReravUveruv::kDateTimeTicksAtUnixEpoch + seconds * kTicksPerSecond) |
                     (uint64_t(1) << ReravUveruv::kDateTimeKindShift);
    return true;
}

// Loads plain members from one dictionary. A missing key leaves the field; a value of another
// kind is skipped.
class LoadStream final : public IStreamSerializer
{
public:
    LoadStream(const Json::ArrayDict& data, int32_t mode) : m_Data(data), m_Mode(mode) {}

    bool isSaving() const override { return false; }
    bool isLoading() const override { return true; }
    Json::Value GetValue(std::string_view key) const override { return m_Data.get_Item(key); }
    bool HasKey(std::string_view key) const override { return m_Data.ContainsKey(key); }
    int32_t Mode() const override { return m_Mode; }
    bool Serialize(std::string_view key, Json::Value& dictionary) override
    {
        const Json::Value* v = m_Data.Find(key);
        if (!v || !(v->IsDict() || v->IsNull()))
            return false;
        dictionary = *v;
        return true;
    }
    bool Serialize(std::string_view key, bool& value) override
    {
        const Json::Value* v = m_Data.Find(key);
        if (!v || !v->IsBool())
            return false;
        value = v->AsBool();
        return true;
    }
    bool Serialize(std::string_view key, int32_t& value) override
    {
        const Json::Value* v = Number(key);
        if (!v)
            return false;
        value = int32_t(uint32_t(uint64_t(v->NumberAsInt64())));
        return true;
    }
    bool Serialize(std::string_view key, int64_t& value) override
    {
        const Json::Value* v = Number(key);
        if (!v)
            return false;
        value = v->NumberAsInt64();
        return true;
    }
    bool Serialize(std::string_view key, float& value) override
    {
        const Json::Value* v = Number(key);
        if (!v)
            return false;
        value = float(v->NumberAsDouble());
        return true;
    }
    bool Serialize(std::string_view key, ScriptRuntime::String& value) override
    {
        const Json::Value* v = m_Data.Find(key);
        if (!v || !(v->IsText() || v->IsNull()))
            return false;
        value = v->ToString();
        return true;
    }
    bool Serialize(std::string_view key, ScriptRuntime::DateTime& value) override
    {
        const Json::Value* v = m_Data.Find(key);
        return v && v->IsText() && ParseDateTime(v->AsText(), value);
    }

private:
    // A number under the key; a JSON null reads as 0.
    const Json::Value* Number(std::string_view key) const
    {
        static const Json::Value s_Zero = Json::Value::Int64(0);
        const Json::Value* v = m_Data.Find(key);
        if (v && v->IsNull())
            return &s_Zero;
        return v && v->IsNumber() ? v : nullptr;
    }

    const Json::ArrayDict& m_Data;
    int32_t m_Mode;
};

// The delete stream's plain visits do nothing.
class DeleteStream final : public IStreamSerializer
{
public:
    bool isSaving() const override { return false; }
    bool isLoading() const override { return false; }
    Json::Value GetValue(std::string_view) const override
    {
        ScriptRuntime::ThrowCorlibException("InvalidOperationException", "A delete stream holds no values.");
    }
    bool HasKey(std::string_view) const override { return false; }
    int32_t Mode() const override { return 3; }
    bool Serialize(std::string_view, Json::Value&) override { return false; }
    bool Serialize(std::string_view, bool&) override { return false; }
    bool Serialize(std::string_view, int32_t&) override { return false; }
    bool Serialize(std::string_view, int64_t&) override { return false; }
    bool Serialize(std::string_view, float&) override { return false; }
    bool Serialize(std::string_view, ScriptRuntime::String&) override { return false; }
    bool Serialize(std::string_view, ScriptRuntime::DateTime&) override { return false; }
};

// Writes every visited member into one dictionary, in visit order.
class SaveStream final : public IStreamSerializer
{
public:
    explicit SaveStream(Json::ArrayDict& data) : m_Data(data) {}

    bool isSaving() const override { return true; }
    bool isLoading() const override { return false; }
    Json::Value GetValue(std::string_view key) const override { return m_Data.get_Item(key); }
    bool HasKey(std::string_view key) const override { return m_Data.ContainsKey(key); }
    int32_t Mode() const override { return 2; }
    void SetValue(std::string_view key, const Json::Value& value) override { m_Data.Add(key, value); }
    bool Serialize(std::string_view key, Json::Value& dictionary) override { return Put(key, dictionary); }
    bool Serialize(std::string_view key, bool& value) override { return Put(key, Json::Value::Bool(value)); }
    bool Serialize(std::string_view key, int32_t& value) override { return Put(key, Json::Value::Int64(value)); }
    bool Serialize(std::string_view key, int64_t& value) override { return Put(key, Json::Value::Int64(value)); }
    bool Serialize(std::string_view key, float& value) override { return Put(key, Json::Value::Double(double(value))); }
    bool Serialize(std::string_view key, ScriptRuntime::String& value) override
    {
        return Put(key, value.IsNull() ? Json::Value() : Json::Value::FromText(value.ToUTF8()));
    }
    bool Serialize(std::string_view key, ScriptRuntime::DateTime& value) override
    {
        return Put(key, Json::Value::FromText(DateTimeText(value)));
    }

private:
    bool Put(std::string_view key, const Json::Value& value)
    {
        m_Data.Add(key, value);
        return true;
    }
    Json::ArrayDict& m_Data;
};
}

bool IStreamSerializer::Serialize(std::string_view key, ReravUveruv::Vector2& value)
{
    if (isSaving())
    {
        Json::Value out = Json::Value::NewDict();
        out.AsDict()->Add(Protocol::Serialized::kVectorX, Json::Value::Double(double(value.x)));
        out.AsDict()->Add(Protocol::Serialized::kVectorY, Json::Value::Double(double(value.y)));
        SetValue(key, out);
        return true;
    }
    if (!isLoading())
        return false;
    const Json::Value v = GetValue(key);
    const Json::ArrayDict* parts = v.AsDict();
    if (!parts)
        return false;
    const Json::Value x = parts->get_Item(Protocol::Serialized::kVectorX);
    const Json::Value y = parts->get_Item(Protocol::Serialized::kVectorY);
    if (x.IsNumber())
        value.x = float(x.NumberAsDouble());
    if (y.IsNumber())
        value.y = float(y.NumberAsDouble());
    return true;
}

void Detail::RaiseUnknownEnumName(std::string_view name)
{
    const std::string text(name);
    Scripting::RaiseArgumentException("Requested value '%s' was not found.", text.c_str());
}

Json::Value JsonSerializable::Serialize(ISerializable* object)
{
    Json::Value data = Json::Value::NewDict();
    if (!object)
        return data;
    SaveStream stream(*data.AsDict());
    object->Serialize(stream);
    return data;
}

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

bool JsonSerializable::Deserialize(ISerializable* object, const Json::Value& data, int32_t mode)
{
    const Json::ArrayDict* dict = data.AsDict();
    if (!object || !dict)
        return false;
    Records().push_back(Record{object, mode, data});
    LoadStream stream(*dict, mode);
    object->Serialize(stream);
    return true;
}

void JsonSerializable::Delete(ISerializable* object, const Json::Value& data)
{
    if (!object)
        return;
    Records().push_back(Record{object, 3, data});
    DeleteStream stream;
    object->Serialize(stream);
}

const std::vector<JsonSerializable::Record>& JsonSerializable::Recorded() { return Records(); }
void JsonSerializable::ClearRecorded() { Records().clear(); }

void RegisterSerializeClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<RootObject>("", "RootObject").TypeAttributes(kTypeAttributeAbstract).Field("id", &RootObject::id);
}
}
