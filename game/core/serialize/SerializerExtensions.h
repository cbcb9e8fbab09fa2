#pragma once
// Helpers on top of the visitor, called in line with a data class's other fields: enums by member
// name, bit sets as their integer, and deep copies through a save and a load. Timestamps are
// JsonSerializableExtensions::SerializeTimestamp (game/ui/framework/Timestamp.h).

#include "game/core/serialize/StreamSerializer.h"

namespace Game::ISerializableExtension
{
namespace Detail
{
bool LoadEnum(IStreamSerializer& stream, std::string_view key, const EnumTable& table, int64_t& value);
void SaveEnum(IStreamSerializer& stream, std::string_view key, const EnumTable& table, int64_t value);
}

// Loading: a text is a member name (letter case exact), a decimal number or comma-separated names;
// any whole number is the value itself. A text naming no member, a null, a fraction or another
// kind logs an error naming the key and keeps the field (false). Saving: the member's name, the
// decimal number, or the comma-separated names. The delete stream: false.
template <class E>
bool SerializeEnum(IStreamSerializer& stream, std::string_view key, E& value)
{
    if (stream.isSaving())
    {
        Detail::SaveEnum(stream, key, EnumTableOf<E>(), int64_t(value));
        return true;
    }
    int64_t loaded = int64_t(value);
    if (!stream.isLoading() || !Detail::LoadEnum(stream, key, EnumTableOf<E>(), loaded))
        return false;
    value = E(loaded);
    return true;
}

// An enum field kept as its 32-bit number, read and written through the enum's names as above.
template <class E>
bool SerializeEnumNumber(IStreamSerializer& stream, std::string_view key, int32_t& field)
{
    E value = E(field);
    if (!SerializeEnum(stream, key, value))
        return false;
    if (stream.isLoading())
        field = int32_t(value);
    return true;
}

// The field's integer through the stream's 32-bit overload; set from it when loading.
template <class E>
bool SerializeBitfield(IStreamSerializer& stream, std::string_view key, E& value)
{
    int32_t bits = int32_t(value);
    const bool done = stream.Serialize(key, bits);
    if (done && stream.isLoading())
        value = E(bits);
    return done;
}

// A new object with the source's fields: the source saved, then loaded in mode 1. It shares with
// the source the lists of plain values and the arrays the save stream stores by reference, and
// has no timestamps (they are never saved); records are new objects.
template <class T>
ScriptRuntime::Ref<T> Copy(const ScriptRuntime::Ref<T>& source)
{
    ScriptRuntime::Ref<T> copy = ScriptRuntime::New<T>();
    JsonSerializable::Deserialize(copy.Get(), JsonSerializable::Serialize(source.Get()), 1);
    return copy;
}
}
