#pragma once
// The common string buffer: the type and field names that recur in every serialized type
// description, in one static buffer. Serialized type trees refer to an entry by its offset in the
// buffer, so the order and bytes of the entries are fixed. CommonStringTable is the hash index
// over it.

#include <cstddef>
#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"

namespace Korvo
{
namespace CommonString
{
    enum
    {
        kBufferSize = 1043, // 100 NUL-terminated strings, the last one empty
    };
    extern const char gStringBuffer[kBufferSize];
    extern const char* const BufferBegin;
    extern const char* const BufferEnd; // one past the final NUL

    // Named entries, for use without a lookup.
    extern const char* const gLiteral_bool;
    extern const char* const gLiteral_char;
    extern const char* const gLiteral_ColorRGBA;
    extern const char* const gLiteral_double;
    extern const char* const gLiteral_first;
    extern const char* const gLiteral_float;
    extern const char* const gLiteral_int;
    extern const char* const gLiteral_map;
    extern const char* const gLiteral_pair;
    extern const char* const gLiteral_PPtr_Material;
    extern const char* const gLiteral_PPtr_Object;
    extern const char* const gLiteral_PPtr_Sprite;
    extern const char* const gLiteral_Quaternionf;
    extern const char* const gLiteral_Rectf;
    extern const char* const gLiteral_second;
    extern const char* const gLiteral_set;
    extern const char* const gLiteral_SInt16;
    extern const char* const gLiteral_SInt32;
    extern const char* const gLiteral_SInt64;
    extern const char* const gLiteral_SInt8;
    extern const char* const gLiteral_staticvector;
    extern const char* const gLiteral_string;
    extern const char* const gLiteral_UInt16;
    extern const char* const gLiteral_UInt32;
    extern const char* const gLiteral_UInt64;
    extern const char* const gLiteral_UInt8;
    extern const char* const gLiteral_unsigned_int;
    extern const char* const gLiteral_vector;
    extern const char* const gLiteral_Vector2f;
    extern const char* const gLiteral_Vector3f;
    extern const char* const gLiteral_Vector4f;
    extern const char* const gLiteral_Empty;
}
}

class CommonStringTable
{
public:
    CommonStringTable();

    // The buffer's copy of text, or null. A pointer already inside the buffer (even into the
    // middle of an entry) comes back unchanged.
    const char* FindCommonString(const char* text) const;

    static uint32_t Hash(const char* text);
    enum
    {
        kBucketCount = 19
    };

private:
    struct Entry
    {
        uint32_t hash;
        const char* text;
    };
    dynamic_array<Entry> m_Buckets[kBucketCount];
};

// The one table: null before the static initialisers ran and after the clean-ups.
CommonStringTable* GetCommonStringTable();

// True when text points into the common string buffer.
inline bool IsCommonString(const char* text)
{
    return text >= Korvo::CommonString::BufferBegin && text < Korvo::CommonString::BufferEnd;
}
