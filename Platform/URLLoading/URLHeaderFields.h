#pragma once
// URLHeaderFields: the header fields of a request or a response. Names compare without regard to
// ASCII case; the first spelling of a name is kept and entries stay in insertion order.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class URLHeaderFields
{
public:
    typedef std::pair<std::string, std::string> Field;

    // Replaces the value of a field of that name, or appends the field.
    void Set(std::string_view name, std::string_view value);
    // Joins a repeated field's values with ", ", as a response merges repeated header lines.
    void Add(std::string_view name, std::string_view value);
    bool Remove(std::string_view name);
    // Null when the field is missing.
    const std::string* Find(std::string_view name) const;
    void Clear() { m_Fields.clear(); }

    const std::vector<Field>& Fields() const { return m_Fields; }
    size_t Size() const { return m_Fields.size(); }
    bool Empty() const { return m_Fields.empty(); }

    static bool NamesEqual(std::string_view a, std::string_view b);

private:
    std::vector<Field> m_Fields;
};
