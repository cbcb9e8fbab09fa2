#include "Platform/URLLoading/URLRequest.h"

bool IsHTTPMethodToken(std::string_view method)
{
    if (method.empty())
        return false;
    for (char c : method)
    {
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum && std::string_view("!#$%&'*+-.^_`|~").find(c) == std::string_view::npos)
            return false;
    }
    return true;
}
