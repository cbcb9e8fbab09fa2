#include "game/automation/framework/LinkText.h"

#include <cctype>
#include <cstddef>

namespace Game::LinkText
{
std::string Fill(std::string_view format, std::initializer_list<std::string_view> arguments)
{
    std::string out;
    out.reserve(format.size());
    for (std::string_view argument : arguments)
        out.reserve(out.capacity() + argument.size());
    size_t i = 0;
    while (i < format.size())
    {
        const size_t open = format.find('{', i);
        if (open == std::string_view::npos)
            break;
        const size_t close = format.find('}', open);
        if (close == std::string_view::npos)
            break;
        size_t index = 0;
        bool digits = close > open + 1;
        for (size_t j = open + 1; j < close && digits; ++j)
        {
            digits = std::isdigit(static_cast<unsigned char>(format[j])) != 0;
            index = index * 10 + size_t(format[j] - '0');
        }
        out.append(format, i, open - i);
        if (!digits)
        {
            out.push_back('{'); // not a placeholder: the brace stands as it is
            i = open + 1;
            continue;
        }
        if (index < arguments.size())
            out.append(*(arguments.begin() + index));
        i = close + 1;
    }
    out.append(format, i);
    return out;
}

void ReplaceAllInPlace(std::string& text, std::string_view what, std::string_view with)
{
    if (what.empty())
        return;
    size_t at = text.find(what);
    if (at == std::string::npos)
        return;
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    while (at != std::string::npos)
    {
        out.append(text, from, at - from);
        out.append(with);
        from = at + what.size();
        at = text.find(what, from);
    }
    out.append(text, from);
    text.swap(out);
}

std::string ReplaceAll(std::string text, std::string_view what, std::string_view with)
{
    ReplaceAllInPlace(text, what, with);
    return text;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Trim(std::string_view text)
{
    const std::string_view kBlanks = " \t\n\r\v\f";
    const size_t begin = text.find_first_not_of(kBlanks);
    if (begin == std::string_view::npos)
        return std::string();
    return std::string(text.substr(begin, text.find_last_not_of(kBlanks) - begin + 1));
}

bool Contains(std::string_view text, std::string_view what) { return text.find(what) != std::string_view::npos; }

bool EndsWith(std::string_view text, std::string_view suffix) { return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix; }

std::vector<std::string> Split(std::string_view text, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;)
    {
        const size_t at = text.find(separator, start);
        pieces.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            return pieces;
        start = at + 1;
    }
}
}
