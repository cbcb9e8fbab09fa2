#include "Runtime/WebRequest/HeaderHelper.h"

#include <cstring>

static inline unsigned char FoldASCII(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? (unsigned char)(c - 'A' + 'a') : c;
}

bool ci_less::operator()(const std::string& a, const std::string& b) const
{
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i)
    {
        unsigned char ca = FoldASCII((unsigned char)a[i]), cb = FoldASCII((unsigned char)b[i]);
        if (ca != cb)
            return ca < cb;
    }
    return a.size() < b.size();
}

void HeaderHelper::SetUnvalidated(const std::string& name, const std::string& value)
{
    auto it = m_Headers.find(name);
    if (it != m_Headers.end())
        it->second = value;
    else
        m_Headers.emplace(name, value);
}

void HeaderHelper::SetAllHeaders(const char* text)
{
    if (text != nullptr)
        SetAllHeaders(text, std::strlen(text));
}

// Each line is "name:value". Line breaks before a line are skipped; a line without ':' is skipped;
// the name runs up to the first ':' as written; the value starts after the blanks that follow the
// ':' and runs to the end of the line, trailing blanks kept.
void HeaderHelper::SetAllHeaders(const char* text, size_t length)
{
    if (text == nullptr)
        return;
    size_t pos = 0;
    while (pos < length)
    {
        while (pos < length && (text[pos] == '\n' || text[pos] == '\r'))
            ++pos;
        size_t end = pos;
        while (end < length && text[end] != '\n' && text[end] != '\r')
            ++end;
        const void* colon = std::memchr(text + pos, ':', end - pos);
        if (colon != nullptr)
        {
            const size_t c = size_t(static_cast<const char*>(colon) - text);
            size_t v = c + 1;
            while (v < end && (text[v] == ' ' || text[v] == '\t'))
                ++v;
            SetUnvalidated(std::string(text + pos, c - pos), std::string(text + v, end - v));
        }
        pos = end;
    }
}

std::string HeaderHelper::GetAllHeaders() const
{
    std::string out;
    for (const auto& kv : m_Headers)
    {
        out += kv.first;
        out += ": ";
        out += kv.second;
        out += "\r\n";
    }
    return out;
}

const std::string* HeaderHelper::Get(const std::string& name) const
{
    auto it = m_Headers.find(name);
    return it == m_Headers.end() ? nullptr : &it->second;
}
