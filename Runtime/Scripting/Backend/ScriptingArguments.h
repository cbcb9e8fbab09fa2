#pragma once
// Up to ten arguments of fixed kinds for one script call. A plain record on the caller's stack: value
// kinds live in its cells and the argument pointers point at them, so it is never copied or moved
// between filling and invoking. An eleventh argument is refused with an error (an unoptimised debug
// build asserts).

#include "Platform/ScriptRuntime/ScriptingTypes.h"

#include <cstdint>
#include <cstring>

class ScriptingArguments
{
public:
    static constexpr int kMaxArguments = 10;

    enum Kind : int32_t
    {
        kBoolean = 0,
        kInt = 1,
        kFloat = 2,
        kString = 3,
        kObject = 4,
        kStruct = 5,
        kArray = 6,
        kEnum = 7,
        kInt64 = 8,
        kIntPtr = 9,
    };

    // Only the count starts set: a cell, pointer or kind is written when its argument is added.
    ScriptingArguments() = default;
    ScriptingArguments(const ScriptingArguments&) = delete;
    ScriptingArguments& operator=(const ScriptingArguments&) = delete;

    void AddBoolean(bool value) { AddValue(kBoolean, value); }
    void AddInt(int value) { AddValue(kInt, value); }
    void AddFloat(float value) { AddValue(kFloat, value); }
    // A new script string of the UTF-8 text.
    void AddString(const char* utf8);
    void AddObject(ScriptingObject* object);
    // The caller keeps the struct alive until the call returns.
    void AddStruct(void* value);
    void AddArray(ScriptingArray* array);
    void AddEnum(int value);
    void AddInt64(long long value);
    void AddIntPtr(void* value);

    int GetCount() const { return argumentCount; }
    void* const* GetArguments() const { return argumentPointers; }
    int GetKind(int index) const { return argumentKinds[index]; }

    // Fewer arguments than added when the method declares fewer parameters; never more.
    void AdjustArgumentsToMatchMethod(ScriptingMethod method);
    bool CheckArgumentsAgainstMethod(ScriptingMethod method) const;

private:
    // Logs the refusal of an eleventh argument (an unoptimised build stops first).
    static void RefuseEleventh();
    template <class V>
    void AddValue(Kind kind, V value)
    {
        static_assert(sizeof(V) <= sizeof(uint64_t));
        if (argumentCount >= kMaxArguments) [[unlikely]]
        {
            RefuseEleventh();
            return;
        }
        const int i = argumentCount++;
        argumentKinds[i] = kind;
        valueCells[i] = 0;
        std::memcpy(&valueCells[i], &value, sizeof value);
        argumentPointers[i] = &valueCells[i];
    }
    void AddPointer(Kind kind, void* pointer);

    uint64_t valueCells[kMaxArguments];
    void* argumentPointers[kMaxArguments];
    int32_t argumentKinds[kMaxArguments];
    int32_t argumentCount = 0;
};
