// [SECTION] The save stream
#include "game/core/serialize/Streams.h"

#include "game/core/protocol/Protocol.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include <cmath>

namespace Game
{
namespace
{
Json::Value FloatArray(std::initializer_list<float> values)
{
    return Json::Value::FromFloats(std::make_shared<std::vector<float>>(values));
}
}

Json::Value Detail::SaveListValue(IStreamSerializer& stream, ListSlot& slot)
{
    if (!slot.ElementsAreRecords())
        return slot.Shared();
    Json::Value list = Json::Value::NewList();
    list.AsList()->reserve(size_t(slot.Count()));
    for (int32_t i = 0; i < slot.Count(); ++i)
    {
        ISerializable* element = slot.RecordAt(i);
        list.AsList()->push_back(element ? stream.SerializeNested(*element) : Json::Value());
    }
    return list;
}

Json::Value SaveStream::GetValue(std::string_view key) const
{
    const Json::Value* value = Find(key);
    return value ? *value : Json::Value();
}

void SaveStream::SetValue(std::string_view key, const Json::Value& value) { m_Current.AsDict()->Add(key, value); }

bool SaveStream::Put(std::string_view key, const Json::Value& value)
{
    SetValue(key, value);
    return true;
}

bool SaveStream::Serialize(std::string_view key, Json::Value& dictionary) { return Put(key, dictionary); }
bool SaveStream::Serialize(std::string_view key, bool& value) { return Put(key, Json::Value::Bool(value)); }
bool SaveStream::Serialize(std::string_view key, int32_t& value) { return Put(key, Json::Value::Int32(value)); }
bool SaveStream::Serialize(std::string_view key, int64_t& value) { return Put(key, Json::Value::Int64(value)); }
bool SaveStream::Serialize(std::string_view key, float& value) { return Put(key, Json::Value::Float(value)); }
bool SaveStream::Serialize(std::string_view key, ScriptRuntime::String& value) { return Put(key, Detail::Box(value)); }
bool SaveStream::Serialize(std::string_view key, ScriptRuntime::DateTime& value)
{
    return Put(key, Json::Value::FromText(DateTimeText(value)));
}
bool SaveStream::Serialize(std::string_view key, ReravUveruv::Rect& v)
{
    return Put(key, FloatArray({v.m_XMin, v.m_YMin, v.m_Width, v.m_Height}));
}
bool SaveStream::Serialize(std::string_view key, ReravUveruv::Vector2& v) { return Put(key, FloatArray({v.x, v.y})); }
bool SaveStream::Serialize(std::string_view key, ReravUveruv::Vector3& v) { return Put(key, FloatArray({v.x, v.y, v.z})); }
bool SaveStream::Serialize(std::string_view key, ReravUveruv::Vector4& v) { return Put(key, FloatArray({v.x, v.y, v.z, v.w})); }
bool SaveStream::Serialize(std::string_view key, ReravUveruv::Color& v) { return Put(key, FloatArray({v.r, v.g, v.b, v.a})); }
bool SaveStream::Serialize(std::string_view key, ReravUveruv::Quaternion& v) { return Put(key, FloatArray({v.x, v.y, v.z, v.w})); }

bool SaveStream::Serialize(std::string_view key, ScriptRuntime::Ref<ReravUveruv::Gradient>& gradient)
{
    if (!gradient)
        return false;
    const auto alphaKeys = gradient->get_alphaKeys();
    const auto colorKeys = gradient->get_colorKeys();
    auto alphas = std::make_shared<std::vector<float>>();
    auto colors = std::make_shared<std::vector<float>>();
    alphas->reserve(alphaKeys ? alphaKeys->GetLength() * 2 : 0);
    colors->reserve(colorKeys ? colorKeys->GetLength() * 4 : 0);
    for (size_t i = 0; alphaKeys && i < alphaKeys->GetLength(); ++i)
        alphas->insert(alphas->end(), {(*alphaKeys)[i].time, (*alphaKeys)[i].alpha});
    for (size_t i = 0; colorKeys && i < colorKeys->GetLength(); ++i)
    {
        const ReravUveruv::GradientColorKey& k = (*colorKeys)[i];
        colors->insert(colors->end(), {k.time, k.color.r, k.color.g, k.color.b});
    }
    Json::Value parts = Json::Value::NewList();
    parts.AsList()->push_back(Json::Value::FromFloats(alphas));
    parts.AsList()->push_back(Json::Value::FromFloats(colors));
    return Put(key, parts);
}

bool SaveStream::Serialize(std::string_view key, ScriptRuntime::Ref<ReravUveruv::AnimationCurve>& curve)
{
    if (!curve)
        return false;
    const auto frames = curve->GetKeys();
    auto floats = std::make_shared<std::vector<float>>();
    floats->reserve(frames ? frames->GetLength() * 5 : 0);
    auto number = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    for (size_t i = 0; frames && i < frames->GetLength(); ++i)
    {
        const ReravUveruv::Keyframe& k = (*frames)[i];
        // The keyframe of this engine has no tangent mode of its own: written as 0.
        floats->insert(floats->end(), {k.m_Time, k.m_Value, number(k.m_InTangent), number(k.m_OutTangent), 0.0f});
    }
    Json::Value parts = Json::Value::NewDict();
    parts.AsDict()->Add(Protocol::Serialized::kCurveKeys, Json::Value::FromFloats(floats));
    parts.AsDict()->Add(Protocol::Serialized::kCurvePostWrap, Json::Value::Int32(curve->get_postWrapMode()));
    parts.AsDict()->Add(Protocol::Serialized::kCurvePreWrap, Json::Value::Int32(curve->get_preWrapMode()));
    return Put(key, parts);
}

Json::Value SaveStream::SerializeNested(ISerializable& object)
{
    Json::Value nested = Json::Value::NewDict();
    SerializeWith(object, nested);
    return nested;
}

bool SaveStream::VisitRecord(std::string_view key, RecordSlot& slot, bool)
{
    ISerializable* object = slot.Get();
    return object && Put(key, SerializeNested(*object));
}

bool SaveStream::VisitInline(std::string_view key, RecordSlot& slot) { return VisitRecord(key, slot, false); }

bool SaveStream::VisitList(std::string_view key, ListSlot& slot)
{
    return slot.Exists() && Put(key, Detail::SaveListValue(*this, slot));
}

bool SaveStream::VisitArray(std::string_view key, ListSlot& slot) { return VisitList(key, slot); }

bool SaveStream::VisitDictionary(std::string_view key, DictSlot& slot)
{
    if (!slot.Exists())
        return Put(key, Json::Value());
    Json::Value out = Json::Value::NewDict();
    for (int32_t i = 0; i < slot.Count(); ++i)
    {
        Json::Value entry;
        if (slot.SaveEntry(*this, i, entry))
            out.AsDict()->AddUnchecked(slot.KeyAt(i), entry); // the keys of a dictionary are distinct
    }
    return Put(key, out);
}
}
