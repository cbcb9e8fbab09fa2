#pragma once
// The record kit objects carry as user data: a type tag (the CRC-32 of a text naming the type),
// the engine object and the text. Callbacks accept a record only when its tag matches.

#include "Runtime/Utilities/HashFunctions.h"

#include <cstdint>
#include <cstring>

struct SoundUserDataGeneric
{
    uint32_t tag = 0;
    void* instance = nullptr;
    const char* name = nullptr;

    template <class T>
    static const char* GetUserDataString();
    // Computed once, on first use.
    template <class T>
    static uint32_t GetTag()
    {
        static const uint32_t s_Tag = [] {
            const char* text = GetUserDataString<T>();
            return CRCDone(CRCFeed(CRCBegin(), text, strlen(text)));
        }();
        return s_Tag;
    }
    template <class T>
    void Set(T* object)
    {
        tag = GetTag<T>();
        instance = object;
        name = GetUserDataString<T>();
    }
    // The object when `record` is a record of T, else null.
    template <class T>
    static T* Get(void* record)
    {
        SoundUserDataGeneric* data = static_cast<SoundUserDataGeneric*>(record);
        return data != nullptr && data->tag == GetTag<T>() ? static_cast<T*>(data->instance) : nullptr;
    }
};
