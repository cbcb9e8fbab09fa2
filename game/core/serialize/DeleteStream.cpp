// [SECTION] The delete stream
#include "game/core/serialize/Streams.h"

#include "game/core/json/JsonReader.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/ServerConfigProtocol.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

namespace Game
{
namespace
{
namespace Log = Protocol::Log;


struct ListDelete final : ISerializable
{
    std::string_view key;
    ListSlot& slot;
    ListDelete(std::string_view k, ListSlot& s) : key(k), slot(s) {}
    void Serialize(IStreamSerializer& stream) override { stream.VisitList(key, slot); }
};
}

bool DeleteStream::IsLeafDictionary(const Json::ArrayDict& dictionary)
{
    return dictionary.get_Count() == 0 || (dictionary.get_Count() == 1 && dictionary.KeyAt(0) == Protocol::Response::kIdMember);
}

void DeleteStream::NotifyOfDelete(IDeletable* object)
{
    if (object)
        object->AfterDelete();
}

Json::Value DeleteStream::GetValue(std::string_view) const
{
    ScriptRuntime::ThrowCorlibException("InvalidOperationException", Log::kSerializeDeleteValue);
}

void DeleteStream::SetValue(std::string_view, const Json::Value&)
{
    ScriptRuntime::ThrowCorlibException("InvalidOperationException", Log::kSerializeDeleteValue);
}

bool DeleteStream::InternalSerialize(std::string_view key, RecordSlot& slot)
{
    const Json::Value* found = Find(key);
    if (!found)
        return false;
    const Json::Value payload = *found;
    const Json::ArrayDict* entries = payload.AsDict();
    if (!entries)
        return false;
    if (!IsLeafDictionary(*entries))
    {
        SerializeWith(*slot.Get(), payload);
        return true;
    }
    NotifyOfDelete(slot.Deletable());
    slot.Clear();
    return false;
}

bool DeleteStream::VisitRecord(std::string_view key, RecordSlot& slot, bool)
{
    return slot.Get() && InternalSerialize(key, slot);
}

bool DeleteStream::VisitInline(std::string_view key, RecordSlot& slot) { return VisitRecord(key, slot, false); }

bool DeleteStream::VisitList(std::string_view key, ListSlot& slot) { return slot.Exists() && DeleteFromList(key, slot); }

bool DeleteStream::DeleteFromList(std::string_view key, ListSlot& slot)
{
    const Json::Value* found = Find(key);
    if (!found || !found->IsList() || !slot.ElementsHaveIds())
        return false;
    const Json::Value payload = *found;
    for (const Json::Value& entry : *payload.AsList())
    {
        const Json::ArrayDict* fields = entry.AsDict();
        int64_t id = 0;
        if (!fields || !Detail::PayloadId(*fields, id))
            continue;
        int32_t at = -1;
        for (int32_t i = 0; i < slot.Count() && at < 0; ++i)
            if (slot.RecordAt(i) && slot.IdAt(i) == id)
                at = i;
        if (at < 0)
        {
            LogWarning(FormatLogLine(Log::kSerializeDeleteNoId, {std::string(key), std::to_string(id)}));
            continue;
        }
        ISerializable* element = slot.RecordAt(at);
        if (!IsLeafDictionary(*fields))
        {
            SerializeWith(*element, entry);
            continue;
        }
        NotifyOfDelete(slot.DeletableAt(at));
        // AfterDelete may have changed the list: the element is found again by identity.
        for (int32_t i = 0; i < slot.Count(); ++i)
            if (slot.RecordAt(i) == element)
            {
                slot.RemoveAt(i);
                break;
            }
    }
    return true;
}

bool DeleteStream::VisitDictionary(std::string_view key, DictSlot& slot)
{
    const Json::Value* found = Find(key);
    if (!found || !found->IsDict() || !slot.Exists())
        return false;
    const Json::Value payload = *found;
    const Json::ArrayDict& entries = *payload.AsDict();
    for (int32_t i = 0; i < entries.get_Count(); ++i)
    {
        const std::string name(entries.KeyAt(i));
        const Json::Value& value = entries.ValueAt(i);
        if (!slot.Contains(name))
            continue;
        switch (slot.ValueKind())
        {
        case DictSlot::Values::Lists:
        {
            std::unique_ptr<ListSlot> list = slot.ListOf(name);
            ListDelete visit(name, *list);
            SerializeWith(visit, payload);
            break;
        }
        case DictSlot::Values::Records:
        {
            const Json::ArrayDict* inner = value.AsDict();
            if (!inner)
                break; // a payload of the wrong shape leaves the entry
            if (!IsLeafDictionary(*inner))
            {
                if (ISerializable* record = slot.RecordOf(name))
                    SerializeWith(*record, value);
                break;
            }
            NotifyOfDelete(slot.DeletableOf(name));
            if (slot.Exists())
                slot.Remove(name);
            break;
        }
        case DictSlot::Values::Plain: slot.Remove(name); break;
        }
    }
    return true;
}
}
