#pragma once
// HTTP tokens (methods and header names): one or more of the letters, digits and !#$%&'*+-.^_`|~,
// so no space, line break or zero byte.

#include <string_view>

inline bool IsHTTPToken(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text)
    {
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum && std::string_view("!#$%&'*+-.^_`|~").find(c) == std::string_view::npos)
            return false;
    }
    return true;
}
