#pragma once
// The type table of a tutorial factory: the type texts in index order, made into a dictionary on
// first use (again after a reset) with room for all of them.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace Game
{
class TutorialTypeTable
{
public:
    TutorialTypeTable(const char* const* texts, size_t count) : m_Texts(texts), m_Count(count) {}

    // The index of the type text, or -1.
    int32_t IndexOf(std::string_view type)
    {
        if (!m_Built)
        {
            m_Indices.reserve(m_Count);
            for (size_t i = 0; i < m_Count; ++i)
                m_Indices.emplace(m_Texts[i], int32_t(i));
            m_Built = true;
            ++m_Builds;
        }
        const auto found = m_Indices.find(type);
        return found == m_Indices.end() ? -1 : found->second;
    }
    // How many times the dictionary was made.
    int32_t Builds() const { return m_Builds; }
    void Reset()
    {
        m_Indices.clear();
        m_Built = false;
    }

private:
    const char* const* m_Texts;
    size_t m_Count;
    std::unordered_map<std::string_view, int32_t> m_Indices;
    bool m_Built = false;
    int32_t m_Builds = 0;
};
}
