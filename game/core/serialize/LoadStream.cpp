// [SECTION] The load stream
#include "game/core/serialize/Streams.h"

#include "game/core/json/JsonReader.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/ServerConfigProtocol.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include <cmath>
#include <unordered_map>
#include <vector>

namespace Game
{
namespace
{
using Detail::KindName;
namespace Log = Protocol::Log;


// Runs one list visit with a holder dictionary current (dictionary entries that are lists).
struct LoadListVisit final : ISerializable
{
    std::string_view key;
    ListSlot& slot;
    LoadListVisit(std::string_view k, ListSlot& s) : key(k), slot(s) {}
    void Serialize(IStreamSerializer& stream) override { stream.VisitList(key, slot); }
};
}

void Detail::LoadListEntry(IStreamSerializer& stream, const Json::Value& holder, std::string_view key, ListSlot& slot)
{
    LoadListVisit visit(key, slot);
    stream.SerializeWith(visit, holder);
}

void LoadStream::WrongKind(std::string_view key, const std::string& wanted, const Json::Value& found) const
{
    LogError(FormatLogLine(Log::kSerializeWrongKind, {std::string(key), wanted, KindName(found)}));
}

Json::Value LoadStream::GetValue(std::string_view key) const
{
    const Json::Value* value = Find(key);
    return value ? *value : Json::Value();
}

void LoadStream::SetValue(std::string_view, const Json::Value&) { LogError(Log::kSerializeLoadSet); }

bool LoadStream::Serialize(std::string_view key, Json::Value& dictionary)
{
    const Json::Value* value = Find(key);
    if (!value || !value->IsDict())
        return false;
    dictionary = *value;
    return true;
}

bool LoadStream::Serialize(std::string_view key, bool& out)
{
    const Json::Value* value = Find(key);
    if (!value)
        return false;
    if (Detail::ToBool(*value, out))
        return true;
    WrongKind(key, "a flag", *value);
    return false;
}

bool LoadStream::Serialize(std::string_view key, int32_t& out)
{
    const Json::Value* value = Find(key);
    if (!value)
        return false;
    if (Detail::ToInt32(*value, out))
        return true;
    WrongKind(key, "a 32-bit integer", *value);
    return false;
}

bool LoadStream::Serialize(std::string_view key, int64_t& out)
{
    const Json::Value* value = Find(key);
    if (!value)
        return false;
    if (Detail::ToInt64(*value, out))
        return true;
    WrongKind(key, "a 64-bit integer", *value);
    return false;
}

bool LoadStream::Serialize(std::string_view key, float& out)
{
    const Json::Value* value = Find(key);
    if (!value)
        return false;
    double number = 0;
    if (Detail::ToDouble(*value, number) && (!std::isfinite(number) || std::fabs(number) <= 3.4028234663852886e38 ||
                                             !value->IsText()))
    {
        out = float(number);
        return true;
    }
    WrongKind(key, "a float", *value);
    return false;
}

bool LoadStream::Serialize(std::string_view key, ScriptRuntime::String& out)
{
    const Json::Value* value = Find(key);
    if (!value)
        return false;
    switch (value->GetKind())
    {
    case Json::Kind::Null: out = ScriptRuntime::String(); return true;
    case Json::Kind::Text: out = value->ToString(); return true;
    case Json::Kind::Bool: out = ScriptRuntime::String(value->AsBool() ? "True" : "False"); return true;
    case Json::Kind::Int64:
    case Json::Kind::Int32: out = ScriptRuntime::String(std::to_string(value->NumberAsInt64())); return true;
    case Json::Kind::Double: out = ScriptRuntime::String(Json::FormatDouble(value->AsDouble())); return true;
    case Json::Kind::Float: out = ScriptRuntime::String(Json::FormatFloat(value->AsFloat())); return true;
    default: WrongKind(key, "a text", *value); return false;
    }
}

bool LoadStream::Serialize(std::string_view key, ScriptRuntime::DateTime& out)
{
    const Json::Value* value = Find(key);
    if (!value || value->IsNull())
        return false;
    ScriptRuntime::String text;
    std::string error = "not a text";
    std::string utf8;
    if (value->IsText())
        utf8 = std::string(value->AsText());
    else if (value->IsNumber())
        utf8 = std::to_string(value->NumberAsInt64());
    if ((value->IsText() || value->IsNumber()) && ParseDateTime(utf8, out, error))
        return true;
    LogWarning(FormatLogLine(Log::kSerializeBadDateTime, {std::string(key), error}));
    return false;
}

bool LoadStream::Floats(std::string_view key, size_t n, float* out) const
{
    const Json::Value* value = Find(key);
    if (!value)
        return false;
    const Detail::ListView list(*value);
    if (!list.IsList() || list.Count() != int32_t(n))
        return false;
    float parts[4] = {};
    for (size_t i = 0; i < n; ++i)
    {
        const Json::Value element = list.At(int32_t(i));
        if (!element.IsNumber())
            return false;
        parts[i] = float(element.NumberAsDouble());
    }
    std::copy(parts, parts + n, out);
    return true;
}

bool LoadStream::Serialize(std::string_view key, ReravUveruv::Rect& value)
{
    float p[4];
    if (!Floats(key, 4, p))
        return false;
    value.m_XMin = p[0];
    value.m_YMin = p[1];
    value.m_Width = p[2];
    value.m_Height = p[3];
    return true;
}

bool LoadStream::Serialize(std::string_view key, ReravUveruv::Vector2& value)
{
    float p[2];
    if (Floats(key, 2, p))
    {
        value.x = p[0];
        value.y = p[1];
        return true;
    }
    // The server configuration sends its map position as {x, y}.
    const Json::Value* v = Find(key);
    const Json::ArrayDict* parts = v ? v->AsDict() : nullptr;
    if (!parts)
        return false;
    const Json::Value* x = parts->Find(Protocol::Serialized::kVectorX);
    const Json::Value* y = parts->Find(Protocol::Serialized::kVectorY);
    if (x && x->IsNumber())
        value.x = float(x->NumberAsDouble());
    if (y && y->IsNumber())
        value.y = float(y->NumberAsDouble());
    return true;
}

bool LoadStream::Serialize(std::string_view key, ReravUveruv::Vector3& value)
{
    float p[3];
    if (!Floats(key, 3, p))
        return false;
    value = ReravUveruv::Vector3(p[0], p[1], p[2]);
    return true;
}

bool LoadStream::Serialize(std::string_view key, ReravUveruv::Vector4& value)
{
    float p[4];
    if (!Floats(key, 4, p))
        return false;
    value.x = p[0];
    value.y = p[1];
    value.z = p[2];
    value.w = p[3];
    return true;
}

bool LoadStream::Serialize(std::string_view key, ReravUveruv::Color& value)
{
    float p[4];
    if (!Floats(key, 4, p))
        return false;
    value.r = p[0];
    value.g = p[1];
    value.b = p[2];
    value.a = p[3];
    return true;
}

bool LoadStream::Serialize(std::string_view key, ReravUveruv::Quaternion& value)
{
    float p[4];
    if (!Floats(key, 4, p))
        return false;
    value.x = p[0];
    value.y = p[1];
    value.z = p[2];
    value.w = p[3];
    return true;
}

bool LoadStream::Serialize(std::string_view key, ScriptRuntime::Ref<ReravUveruv::Gradient>& gradient)
{
    const Json::Value* value = Find(key);
    const Json::List* parts = value ? value->AsList() : nullptr;
    if (!gradient || !parts || parts->size() != 2)
        return false;
    const std::vector<float>* alphas = (*parts)[0].AsFloats();
    const std::vector<float>* colors = (*parts)[1].AsFloats();
    if (!alphas || !colors || alphas->size() % 2 != 0 || colors->size() % 4 != 0)
        return false;
    auto alphaKeys = ScriptRuntime::NewArray<ReravUveruv::GradientAlphaKey>(alphas->size() / 2);
    for (size_t i = 0; i < alphaKeys->GetLength(); ++i)
        (*alphaKeys)[i] = ReravUveruv::GradientAlphaKey{(*alphas)[2 * i + 1], (*alphas)[2 * i]};
    auto colorKeys = ScriptRuntime::NewArray<ReravUveruv::GradientColorKey>(colors->size() / 4);
    for (size_t i = 0; i < colorKeys->GetLength(); ++i)
        (*colorKeys)[i] = ReravUveruv::GradientColorKey{
            ReravUveruv::Color{(*colors)[4 * i + 1], (*colors)[4 * i + 2], (*colors)[4 * i + 3], 1.0f}, (*colors)[4 * i]};
    gradient->SetKeys(colorKeys, alphaKeys);
    return true;
}

bool LoadStream::Serialize(std::string_view key, ScriptRuntime::Ref<ReravUveruv::AnimationCurve>& curve)
{
    const Json::Value* value = Find(key);
    const Json::ArrayDict* parts = value ? value->AsDict() : nullptr;
    if (!curve || !parts)
        return false;
    const Json::Value* keys = parts->Find(Protocol::Serialized::kCurveKeys);
    const Json::Value* post = parts->Find(Protocol::Serialized::kCurvePostWrap);
    const Json::Value* pre = parts->Find(Protocol::Serialized::kCurvePreWrap);
    int32_t preMode = 0, postMode = 0;
    if (!keys || !post || !pre || !Detail::ToInt32(*pre, preMode) || !Detail::ToInt32(*post, postMode))
        return false;
    curve->set_preWrapMode(preMode);
    curve->set_postWrapMode(postMode);
    const std::vector<float>* floats = keys->AsFloats();
    if (!floats || floats->size() % 5 != 0)
        return false;
    auto frames = ScriptRuntime::NewArray<ReravUveruv::Keyframe>(floats->size() / 5);
    for (size_t i = 0; i < frames->GetLength(); ++i)
        (*frames)[i] = ReravUveruv::Keyframe{(*floats)[5 * i], (*floats)[5 * i + 1], (*floats)[5 * i + 2], (*floats)[5 * i + 3]};
    curve->SetKeys(frames);
    return true;
}

bool LoadStream::InternalSerialize(std::string_view key, const Json::Value& value, ISerializable& object, const std::string& wanted)
{
    if (!value.IsDict())
    {
        WrongKind(key, wanted, value);
        return false;
    }
    SerializeWith(object, value);
    return true;
}

bool LoadStream::VisitRecord(std::string_view key, RecordSlot& slot, bool polymorphic)
{
    const Json::Value* found = Find(key);
    if (!found)
        return false;
    const Json::Value value = *found; // the nested load may change the current dictionary's entries
    if (!polymorphic)
    {
        if (value.IsNull())
        {
            slot.Clear();
            return true;
        }
        if (!value.IsDict())
        {
            WrongKind(key, slot.TypeName(), value);
            return false;
        }
        if (!slot.Get() && !slot.Create(nullptr))
            return false;
        return InternalSerialize(key, value, *slot.Get(), slot.TypeName());
    }
    const Json::ArrayDict* payload = value.AsDict();
    bool keep = slot.Get() && !value.IsNull();
    int64_t id = 0;
    if (keep && payload && slot.HasId() && Detail::PayloadId(*payload, id) && id != slot.Id())
        keep = false;
    if (keep)
        return InternalSerialize(key, value, *slot.Get(), slot.TypeName());
    if (slot.Get())
        DeleteStream::NotifyOfDelete(slot.Deletable());
    if (!payload)
    {
        slot.Clear();
        return true;
    }
    if (!slot.Create(payload))
    {
        slot.Clear();
        return false;
    }
    return InternalSerialize(key, value, *slot.Get(), slot.TypeName());
}

bool LoadStream::VisitInline(std::string_view key, RecordSlot& slot)
{
    if (!slot.Get())
    {
        LogError(FormatLogLine(Log::kSerializeInlineNull, {std::string(key)}));
        return false;
    }
    const Json::Value* found = Find(key);
    if (!found || found->IsNull())
        return false;
    const Json::Value value = *found;
    return InternalSerialize(key, value, *slot.Get(), slot.TypeName());
}

const Json::Value* LoadStream::ExtractList(std::string_view key, const std::string& wanted) const
{
    const Json::Value* value = Find(key);
    if (!value || value->IsNull())
        return nullptr;
    if (Detail::ListView(*value).IsList())
        return value;
    WrongKind(key, wanted, *value);
    return nullptr;
}

bool LoadStream::VisitList(std::string_view key, ListSlot& slot)
{
    const Json::Value* found = ExtractList(key, slot.TypeName());
    if (!found)
        return false;
    const Json::Value payload = *found;
    if (slot.AdoptShared(payload))
        return true;
    if (!slot.Exists())
        slot.Create();
    InternalSerializeList(payload, slot);
    return true;
}

void LoadStream::InternalSerializeList(const Json::Value& payload, ListSlot& slot)
{
    const Detail::ListView entries(payload);
    if (slot.ElementsHaveIds() && m_Mode == 0 && slot.Count() > 0)
    {
        // Every element with the entry's id, found through an index of the ids by position (in
        // list order) in place of a scan of the list per entry; it is made again whenever the
        // list's length is not what the merge itself left.
        std::unordered_map<int64_t, std::vector<int32_t>> byId;
        int32_t indexed = -1;
        auto reindex = [&] {
            byId.clear();
            indexed = slot.Count();
            for (int32_t i = 0; i < indexed; ++i)
                if (slot.RecordAt(i))
                    byId[slot.IdAt(i)].push_back(i);
        };
        for (int32_t e = 0; e < entries.Count(); ++e)
        {
            const Json::Value entry = entries.At(e);
            const Json::ArrayDict* fields = entry.AsDict();
            int64_t id = 0;
            bool matched = false;
            if (fields && Detail::PayloadId(*fields, id))
            {
                if (indexed != slot.Count())
                    reindex();
                const auto found = byId.find(id);
                if (found != byId.end())
                {
                    const std::vector<int32_t> positions = found->second;
                    for (int32_t i : positions)
                        if (ISerializable* element = i < slot.Count() ? slot.RecordAt(i) : nullptr; element && slot.IdAt(i) == id)
                        {
                            SerializeWith(*element, entry);
                            matched = true;
                        }
                }
            }
            if (!matched && slot.AppendFrom(*this, entry) && indexed >= 0 && indexed + 1 == slot.Count())
            {
                if (slot.RecordAt(indexed))
                    byId[slot.IdAt(indexed)].push_back(indexed);
                ++indexed;
            }
        }
        return;
    }
    slot.Clear();
    for (int32_t e = 0; e < entries.Count(); ++e)
        slot.AppendFrom(*this, entries.At(e));
}

bool LoadStream::VisitArray(std::string_view key, ListSlot& slot)
{
    const Json::Value* found = ExtractList(key, slot.TypeName());
    if (!found)
        return false;
    const Json::Value payload = *found;
    if (slot.AdoptShared(payload))
        return true;
    const Detail::ListView entries(payload);
    slot.ResetTo(entries.Count());
    for (int32_t i = 0; i < entries.Count() && i < slot.Count(); ++i)
        slot.LoadAt(*this, i, entries.At(i));
    return true;
}

bool LoadStream::VisitDictionary(std::string_view key, DictSlot& slot)
{
    const Json::Value* found = Find(key);
    if (!found)
        return false;
    const Json::Value payload = *found;
    const Json::ArrayDict* entries = payload.AsDict();
    if (!entries)
    {
        if (!payload.IsNull())
            WrongKind(key, slot.TypeName(), payload);
        if (m_Mode == 1)
            slot.SetNull();
        return false;
    }
    if (!slot.Exists())
        slot.Create();
    else if (m_Mode == 1)
        slot.Clear();
    // The payload is the current dictionary while its entries load.
    struct Entries final : ISerializable
    {
        DictSlot& slot;
        const Json::ArrayDict& entries;
        Entries(DictSlot& s, const Json::ArrayDict& e) : slot(s), entries(e) {}
        void Serialize(IStreamSerializer& stream) override
        {
            for (int32_t i = 0; i < entries.get_Count(); ++i)
                slot.LoadEntry(stream, entries.KeyAt(i), entries.ValueAt(i));
        }
    } visit(slot, *entries);
    SerializeWith(visit, payload);
    return true;
}

Json::Value LoadStream::SerializeNested(ISerializable&) { return Json::Value(); }
}
