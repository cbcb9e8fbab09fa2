#pragma once
// URL: a parsed absolute URL (RFC 3986, as libcurl's URL parser reads it). User name and password
// are kept percent-decoded; every other part as written. Parsing never throws: Parse returns false
// for text that is not an absolute URL.

#include <string>

class URL
{
public:
    URL() = default;

    static bool Parse(const std::string& text, URL& out);
    // Resolves a reference (absolute, or relative such as "/next" or "../a?b") against base.
    static bool Resolve(const URL& base, const std::string& reference, URL& out);

    // The full text as parsed (normalised by the parser).
    const std::string& GetAbsoluteString() const { return m_Absolute; }
    const std::string& GetScheme() const { return m_Scheme; } // lower case
    const std::string& GetUser() const { return m_User; }
    const std::string& GetPassword() const { return m_Password; }
    const std::string& GetHost() const { return m_Host; }
    int GetPort() const { return m_Port; } // -1 when the URL names none
    const std::string& GetPath() const { return m_Path; }
    const std::string& GetQuery() const { return m_Query; } // without the '?'
    const std::string& GetFragment() const { return m_Fragment; } // without the '#'
    bool HasUserInfo() const { return m_HasUser || m_HasPassword; }
    bool HasUser() const { return m_HasUser; }
    bool HasPort() const { return m_Port >= 0; }
    bool HasQuery() const { return m_HasQuery; }
    bool HasFragment() const { return m_HasFragment; }
    bool IsFileURL() const { return m_Scheme == "file"; }
    bool IsHTTPFamily() const { return m_Scheme == "http" || m_Scheme == "https"; }
    bool IsValid() const { return !m_Absolute.empty(); }
    // The port the URL reaches: its own, else the scheme's default (443 for https, 80 otherwise).
    int GetEffectivePort() const { return HasPort() ? m_Port : (m_Scheme == "https" ? 443 : 80); }

private:
    bool FillFrom(void* curlURLHandle);

    std::string m_Absolute, m_Scheme, m_User, m_Password, m_Host, m_Path, m_Query, m_Fragment;
    int m_Port = -1;
    bool m_HasUser = false, m_HasPassword = false, m_HasQuery = false, m_HasFragment = false;
};
