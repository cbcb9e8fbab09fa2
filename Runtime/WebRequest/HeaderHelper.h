#pragma once
// HeaderHelper: response or request headers, one value per name, names unique without regard to
// ASCII case and kept in ci_less order.

#include <cstddef>
#include <map>
#include <string>

// Bytes compared as unsigned after mapping 'A'-'Z' to 'a'-'z' (nothing else); a prefix sorts first.
struct ci_less
{
    bool operator()(const std::string& a, const std::string& b) const;
};

class HeaderHelper
{
public:
    typedef std::map<std::string, std::string, ci_less> HeaderMap;

    HeaderHelper() = default;
    // Inserts the pairs in the source's order; a name equal to one already inserted is ignored.
    template<class Map>
    explicit HeaderHelper(const Map& source)
    {
        for (const auto& kv : source)
            m_Headers.emplace(kv.first, kv.second);
    }

    // Replaces the value of an equal name (the stored name keeps its first spelling), else inserts.
    void SetUnvalidated(const std::string& name, const std::string& value);
    // Parses "Name: value" lines ended by line feeds or carriage returns; see the .cpp for the rules.
    void SetAllHeaders(const char* text);
    void SetAllHeaders(const char* text, size_t length);
    // Every entry as "Name: value\r\n", in map order.
    std::string GetAllHeaders() const;

    const std::string* Get(const std::string& name) const;
    const HeaderMap& GetHeaders() const { return m_Headers; }
    void Clear() { m_Headers.clear(); }

private:
    HeaderMap m_Headers;
};
