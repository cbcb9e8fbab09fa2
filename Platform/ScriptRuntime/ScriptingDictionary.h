#pragma once
// System.Collections.Generic.Dictionary`2 of the class library: entries kept in insertion order (the
// order enumeration gives), found by a linear search with the dictionary's key comparer. String keys
// compare ordinally, or ordinally ignoring ASCII case when made with kOrdinalIgnoreCase. Meant for
// the small maps of the script API (request and response headers, form headers).

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string_view>
#include <vector>

namespace ScriptRuntime
{
// System.Collections.Generic.KeyNotFoundException.
class KeyNotFoundException : public SystemException
{
    KORVO_SCRIPT_CLASS(KeyNotFoundException, SystemException)
};

enum class KeyComparison
{
    kOrdinal,
    kOrdinalIgnoreCase,
};

// 'a'-'z' as 'A'-'Z'; every other unit unchanged.
inline char16_t AsciiUpper(char16_t unit) { return unit >= u'a' && unit <= u'z' ? char16_t(unit - 32) : unit; }
inline bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i]))
            return false;
    return true;
}

template <class TKey, class TValue>
class Dictionary final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Dictionary, ScriptingObject)
public:
    struct Entry
    {
        TKey key;
        TValue value;
    };

    static Ref<Dictionary> New(KeyComparison comparison = KeyComparison::kOrdinal)
    {
        Ref<Dictionary> dictionary(static_cast<Dictionary*>(AllocateObject(ClassOf<Dictionary>())));
        dictionary->m_IgnoreCase = comparison == KeyComparison::kOrdinalIgnoreCase;
        return dictionary;
    }

    int32_t Count() const { return int32_t(m_Entries.size()); }
    bool ContainsKey(const TKey& key) const { return Find(key) != nullptr; }
    bool TryGetValue(const TKey& key, TValue& value) const
    {
        const Entry* entry = Find(key);
        if (entry != nullptr)
            value = entry->value;
        return entry != nullptr;
    }
    // KeyNotFoundException for a missing key.
    TValue get_Item(const TKey& key) const
    {
        const Entry* entry = Find(key);
        if (entry == nullptr)
            Throw(NewException(ClassOf<KeyNotFoundException>(), "The given key was not present in the dictionary."));
        return entry->value;
    }
    // Replaces the value of an equal key (the stored key keeps its first spelling), else appends.
    void set_Item(const TKey& key, const TValue& value)
    {
        if (Entry* entry = Find(key))
            entry->value = value;
        else
            m_Entries.push_back(Entry{CheckedKey(key), value});
    }
    // ArgumentException for a key already present.
    void Add(const TKey& key, const TValue& value)
    {
        if (Find(key) != nullptr)
            ThrowCorlibException("ArgumentException", "An element with the same key already exists in the dictionary.");
        m_Entries.push_back(Entry{CheckedKey(key), value});
    }
    bool Remove(const TKey& key)
    {
        for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
            if (KeyEquals(it->key, key))
            {
                m_Entries.erase(it);
                return true;
            }
        return false;
    }
    void Clear() { m_Entries.clear(); }
    bool IgnoresCase() const { return m_IgnoreCase; }

    // Enumeration, in insertion order.
    typename std::vector<Entry>::const_iterator begin() const { return m_Entries.begin(); }
    typename std::vector<Entry>::const_iterator end() const { return m_Entries.end(); }

    static ScriptingClass* ResolveScriptClass()
    {
        return CloseGeneric<Dictionary>(FindClassInImage(GetImages()[0], "System.Collections.Generic", "Dictionary`2"),
                                        {SlotClassOf<TKey>(), SlotClassOf<TValue>()});
    }
    static void FillScriptClass(ClassBuilder<Dictionary>& builder)
    {
        builder.template Method<&Dictionary::Count>("get_Count")
            .template Method<&Dictionary::ContainsKey>("ContainsKey")
            .template Method<&Dictionary::get_Item>("get_Item")
            .template Method<&Dictionary::set_Item>("set_Item")
            .template Method<&Dictionary::Add>("Add")
            .template Method<&Dictionary::Remove>("Remove")
            .template Method<&Dictionary::Clear>("Clear")
            .Property("Count", "get_Count")
            .Property("Item", "get_Item", "set_Item");
    }

private:
    static const TKey& CheckedKey(const TKey& key)
    {
        if constexpr (std::is_same_v<TKey, String>)
            if (key.IsNull())
                ThrowCorlibException("ArgumentNullException", "Value cannot be null.\nParameter name: key");
        return key;
    }
    bool KeyEquals(const TKey& a, const TKey& b) const
    {
        if constexpr (std::is_same_v<TKey, String>)
        {
            if (a.IsNull() || b.IsNull())
                return a.IsNull() && b.IsNull();
            return m_IgnoreCase ? EqualsIgnoringAsciiCase(a.Units(), b.Units()) : a.Units() == b.Units();
        }
        else
            return a == b;
    }
    const Entry* Find(const TKey& key) const
    {
        CheckedKey(key);
        for (const Entry& entry : m_Entries)
            if (KeyEquals(entry.key, key))
                return &entry;
        return nullptr;
    }
    Entry* Find(const TKey& key)
    {
        return const_cast<Entry*>(static_cast<const Dictionary*>(this)->Find(key));
    }

    std::vector<Entry> m_Entries;
    bool m_IgnoreCase = false;
};

// Registers the generic definition and KeyNotFoundException into the class library.
void RegisterDictionaryClasses(ImageBuilder& image);
}
