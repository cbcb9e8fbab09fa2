#include "game/core/serialize/StreamSerializer.h"

#include "game/core/protocol/Protocol.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <cfloat>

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
};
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
