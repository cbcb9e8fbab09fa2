#include "Platform/URLLoading/URL.h"

#include <curl/curl.h>
#include <cstdlib>

namespace
{
struct URLHandle
{
    CURLU* h = curl_url();
    ~URLHandle() { curl_url_cleanup(h); }
};

bool GetPart(CURLU* h, CURLUPart part, std::string& out, unsigned flags = 0)
{
    char* value = nullptr;
    if (curl_url_get(h, part, &value, flags) != CURLUE_OK || value == nullptr)
    {
        out.clear();
        return false;
    }
    out.assign(value);
    curl_free(value);
    return true;
}
} // namespace

bool URL::FillFrom(void* handle)
{
    CURLU* h = static_cast<CURLU*>(handle);
    if (!GetPart(h, CURLUPART_URL, m_Absolute) || !GetPart(h, CURLUPART_SCHEME, m_Scheme))
        return false;
    for (char& c : m_Scheme)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    m_HasUser = GetPart(h, CURLUPART_USER, m_User, CURLU_URLDECODE);
    m_HasPassword = GetPart(h, CURLUPART_PASSWORD, m_Password, CURLU_URLDECODE);
    GetPart(h, CURLUPART_HOST, m_Host);
    std::string port;
    m_Port = GetPart(h, CURLUPART_PORT, port) ? std::atoi(port.c_str()) : -1;
    GetPart(h, CURLUPART_PATH, m_Path);
    m_HasQuery = GetPart(h, CURLUPART_QUERY, m_Query);
    m_HasFragment = GetPart(h, CURLUPART_FRAGMENT, m_Fragment);
    return true;
}

bool URL::Parse(const std::string& text, URL& out)
{
    out = URL();
    URLHandle u;
    if (u.h == nullptr || text.empty() ||
        curl_url_set(u.h, CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return false;
    URL parsed;
    if (!parsed.FillFrom(u.h))
        return false;
    out = std::move(parsed);
    return true;
}

bool URL::Resolve(const URL& base, const std::string& reference, URL& out)
{
    out = URL();
    URLHandle u;
    if (u.h == nullptr || !base.IsValid() || reference.empty() ||
        curl_url_set(u.h, CURLUPART_URL, base.m_Absolute.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK ||
        curl_url_set(u.h, CURLUPART_URL, reference.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return false;
    URL resolved;
    if (!resolved.FillFrom(u.h))
        return false;
    out = std::move(resolved);
    return true;
}
