#pragma once
// ArrayDict: the string-keyed dictionary of the game's JSON values. Two parallel arrays searched
// linearly from the first entry; members stay in insertion order and a name may repeat (a lookup
// finds the first). Capacity starts at 4 and at least doubles when it grows. Remove moves the last
// entry into the hole, so the order of the rest changes. Keys compare ordinally (byte for byte).
//
// The members a collection interface would also offer but that make no sense here (Keys, Values,
// Contains and Remove of a pair, CopyTo) raise System.NotImplementedException.

#include "game/core/json/JsonValue.h"

#include <memory>
#include <utility>

namespace Game::Json
{
class ArrayDict
{
public:
    using Pair = std::pair<std::string_view, Value>;

    ArrayDict();
    ArrayDict(const ArrayDict& other);
    ArrayDict& operator=(const ArrayDict& other);

    // Replaces the value of the first equal key, else appends.
    void Add(std::string_view key, const Value& value);
    void Add(const Pair& pair) { Add(pair.first, pair.second); }
    void set_Item(std::string_view key, const Value& value) { Add(key, value); }
    // Appends without looking for the key.
    void AddUnchecked(Text key, Value value);
    void AddUnchecked(std::string_view key, Value value) { AddUnchecked(MakeText(key), std::move(value)); }
    // Capacity for n more: the largest of twice the capacity, 4 and count + n.
    void GrowIfNeeded(int32_t n);

    bool ContainsKey(std::string_view key) const { return IndexOf(key) >= 0; }
    bool TryGetValue(std::string_view key, Value& value) const;
    // The first match's value; null when absent.
    Value get_Item(std::string_view key) const;
    // The first match's value, or null when absent, without a copy.
    const Value* Find(std::string_view key) const;
    bool Remove(std::string_view key);
    int32_t get_Count() const { return m_Count; }
    bool get_IsReadOnly() const { return false; }
    void Clear();
    int32_t Capacity() const { return m_Capacity; }

    // Entry i, in order.
    std::string_view KeyAt(int32_t i) const { return *m_Keys[i]; }
    const Text& KeyNodeAt(int32_t i) const { return m_Keys[i]; }
    const Value& ValueAt(int32_t i) const { return m_Values[i]; }

    [[noreturn]] void get_Keys() const;
    [[noreturn]] void get_Values() const;
    [[noreturn]] bool Contains(const Pair& pair) const;
    [[noreturn]] void CopyTo(Pair* array, int32_t index) const;
    [[noreturn]] bool Remove(const Pair& pair);

    struct Enumerator
    {
        const ArrayDict* _dict;
        int32_t index;

        bool MoveNext();
        Pair get_Current() const { return Pair(_dict->KeyAt(index), _dict->ValueAt(index)); }
        void Reset() { index = -1; }
        void Dispose() {}
    };
    Enumerator GetEnumerator() const { return Enumerator{this, -1}; }

private:
    int32_t IndexOf(std::string_view key) const;
    void SetCapacity(int32_t capacity);

    std::unique_ptr<Text[]> m_Keys;
    std::unique_ptr<Value[]> m_Values;
    int32_t m_Count = 0;
    int32_t m_Capacity = 0;
};
}
