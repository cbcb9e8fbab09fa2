#include "Platform/URLLoading/URLHeaderFields.h"

static inline char LowerASCII(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool URLHeaderFields::NamesEqual(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerASCII(a[i]) != LowerASCII(b[i]))
            return false;
    return true;
}

const std::string* URLHeaderFields::Find(std::string_view name) const
{
    for (const Field& f : m_Fields)
        if (NamesEqual(f.first, name))
            return &f.second;
    return nullptr;
}

void URLHeaderFields::Set(std::string_view name, std::string_view value)
{
    for (Field& f : m_Fields)
        if (NamesEqual(f.first, name))
        {
            f.second.assign(value);
            return;
        }
    m_Fields.emplace_back(std::string(name), std::string(value));
}

void URLHeaderFields::Add(std::string_view name, std::string_view value)
{
    for (Field& f : m_Fields)
        if (NamesEqual(f.first, name))
        {
            f.second.append(", ");
            f.second.append(value);
            return;
        }
    m_Fields.emplace_back(std::string(name), std::string(value));
}

bool URLHeaderFields::Remove(std::string_view name)
{
    for (auto it = m_Fields.begin(); it != m_Fields.end(); ++it)
        if (NamesEqual(it->first, name))
        {
            m_Fields.erase(it);
            return true;
        }
    return false;
}
