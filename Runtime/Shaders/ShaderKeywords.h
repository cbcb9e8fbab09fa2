#pragma once
// Shader keywords: names interned process-wide into ids 0..127, and ShaderKeywordSet, the 128-bit
// set of enabled keywords that picks a program variant. The first 32 ids are fixed built-ins
// ("SPOT" = 0 ... "ETC1_EXTERNAL_ALPHA" = 31) that render code sets by id.
//
// The registry is guarded by a mutex: materials and variant collections read on the loading
// thread reach it too.

#include <cstdint>
#include <string>
#include <vector>

typedef int ShaderKeyword;

enum
{
    kMaxShaderKeywords = 128,
    kBuiltinShaderKeywordCount = 32,
};

class ShaderKeywordSet
{
public:
    // Ids outside 0..127 (the -1 of an unregistered keyword) are ignored.
    void Enable(ShaderKeyword id)
    {
        if (IsInRange(id))
            m_Bits[id >> 5] |= 1u << (id & 31);
    }
    void Disable(ShaderKeyword id)
    {
        if (IsInRange(id))
            m_Bits[id >> 5] &= ~(1u << (id & 31));
    }
    bool IsEnabled(ShaderKeyword id) const { return IsInRange(id) && (m_Bits[id >> 5] >> (id & 31)) & 1u; }
    void Reset() { m_Bits[0] = m_Bits[1] = m_Bits[2] = m_Bits[3] = 0; }
    void Union(const ShaderKeywordSet& o)
    {
        for (int i = 0; i < 4; ++i)
            m_Bits[i] |= o.m_Bits[i];
    }
    int CountEnabled() const
    {
        return __builtin_popcount(m_Bits[0]) + __builtin_popcount(m_Bits[1]) + __builtin_popcount(m_Bits[2]) +
               __builtin_popcount(m_Bits[3]);
    }
    uint32_t GetWord(int i) const { return m_Bits[i & 3]; }
    bool operator==(const ShaderKeywordSet& o) const
    {
        return m_Bits[0] == o.m_Bits[0] && m_Bits[1] == o.m_Bits[1] && m_Bits[2] == o.m_Bits[2] &&
               m_Bits[3] == o.m_Bits[3];
    }
    bool operator!=(const ShaderKeywordSet& o) const { return !(*this == o); }

private:
    static bool IsInRange(ShaderKeyword id) { return id >= 0 && id < kMaxShaderKeywords; }
    uint32_t m_Bits[4] = {0, 0, 0, 0};
};

namespace keywords
{
// Creates the registry with the 32 built-ins (once).
void Initialize();
void Cleanup();
// Test support: drops every keyword and starts again with the built-ins only.
void ResetForTests();

// The id of name, registering it when new. Past 128 names the name is not registered: the
// overflow message is logged once per distinct text and 127 is returned.
ShaderKeyword Create(const char* name);
// The registered text of an id; "" when no keyword has it.
const char* GetKeywordName(ShaderKeyword id);
int GetKeywordCount();

// Space-separated names into a set (empty pieces skipped; unknown names registered).
void StringToKeywordSet(const std::string& text, ShaderKeywordSet& set);
// The enabled keywords' names sorted byte-wise.
void KeywordSetToKeywordNames(const ShaderKeywordSet& set, std::vector<std::string>& names);
// The same joined with single spaces.
void KeywordSetToString(const ShaderKeywordSet& set, std::string& text);
// A sorted copy of names joined with single spaces.
void KeywordNamesToString(const std::vector<std::string>& names, std::string& text);
} // namespace keywords
