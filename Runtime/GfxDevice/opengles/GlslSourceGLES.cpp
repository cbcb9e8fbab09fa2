#include "Runtime/GfxDevice/opengles/GlslSourceGLES.h"

#include <cstring>

namespace
{
bool IsDirectiveSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The position of the "#endif" closing a block whose body starts at `from`; npos when the text
// ends first.
size_t FindMatchingEndif(const std::string& source, size_t from)
{
    int depth = 1;
    size_t at = from;
    while (true)
    {
        const size_t open = source.find("#if", at);
        const size_t close = source.find("#endif", at);
        if (close == std::string::npos)
            return std::string::npos;
        if (open != std::string::npos && open < close)
        {
            ++depth;
            at = open + 3;
            continue;
        }
        if (--depth == 0)
            return close;
        at = close + 6;
    }
}

std::string TrimStage(const std::string& s)
{
    const char* const kSpace = " \n\t";
    const size_t first = s.find_first_not_of(kSpace);
    if (first == std::string::npos)
        return std::string();
    const size_t last = s.find_last_not_of(kSpace);
    return s.substr(first, last - first + 1);
}
}

namespace glsl
{
std::string ExtractDefineBlock(const std::string& define, const std::string& source, std::string* rest)
{
    const std::string open = "#ifdef " + define;
    std::string result;
    std::string outside;
    bool found = false;
    size_t copied = 0; // end of the last block's close
    size_t search = 0;
    while (search < source.size())
    {
        const size_t at = source.find(open, search);
        if (at == std::string::npos)
            break;
        const size_t bodyStart = at + open.size();
        if (bodyStart >= source.size() || !IsDirectiveSpace(source[bodyStart]))
        {
            search = at + 1;
            continue;
        }
        found = true;
        outside.append(source, copied, at - copied);
        const size_t close = FindMatchingEndif(source, bodyStart);
        if (close == std::string::npos)
        {
            result.append(source, bodyStart, std::string::npos);
            copied = search = source.size();
            break;
        }
        result.append(source, bodyStart, close - bodyStart);
        copied = search = close + 6;
    }
    if (rest)
    {
        if (!found)
            *rest = source;
        else
        {
            if (copied < source.size())
                outside.append(source, copied, std::string::npos);
            *rest = outside;
        }
    }
    return result;
}
}

namespace
{
// The length of the head of [source, source + size).
size_t ProgramHeadLength(const char* source, size_t size)
{
    size_t p = 0;
    while (p < size)
    {
        const char c = source[p];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f')
            ++p;
        else if (c == '#')
        {
            while (p < size && source[p] != '\n' && source[p] != '\r')
                ++p;
        }
        else
            break;
    }
    return p;
}
}

void FindProgramStart(const char* source, std::string* head, std::string* body)
{
    if (!source || !*source)
        return;
    const size_t size = std::strlen(source);
    const size_t length = ProgramHeadLength(source, size);
    if (head)
        head->assign(source, length);
    if (body)
        body->assign(source + length, size - length);
}

GlslStageSources SplitGlslStages(const std::string& text)
{
    GlslStageSources s;
    std::string rest1, rest2, rest3, rest4, shared;
    s.vertex = glsl::ExtractDefineBlock("VERTEX", text, &rest1);
    s.fragment = glsl::ExtractDefineBlock("FRAGMENT", rest1, &rest2);
    s.geometry = glsl::ExtractDefineBlock("GEOMETRY", rest2, &rest3);
    s.domain = glsl::ExtractDefineBlock("DOMAIN", rest3, &rest4);
    s.hull = glsl::ExtractDefineBlock("HULL", rest4, &shared);
    s.vertex = shared + s.vertex;
    s.fragment = shared + s.fragment;
    for (std::string* stage : {&s.hull, &s.domain, &s.geometry})
        if (stage->size() >= 3)
            *stage = shared + *stage;
    for (std::string* stage : {&s.vertex, &s.fragment, &s.geometry, &s.hull, &s.domain})
        *stage = TrimStage(*stage);
    return s;
}

std::string InsertAfterProgramHead(const std::string& source, const char* text)
{
    const size_t length = ProgramHeadLength(source.data(), source.size());
    return source.substr(0, length) + text + source.substr(length);
}

std::string AddFragmentPrecision(const std::string& source, bool highPrecision)
{
    if (source.find("precision highp float") != std::string::npos ||
        source.find("precision mediump float") != std::string::npos)
        return source;
    return InsertAfterProgramHead(source, highPrecision ? "precision highp float;\n" : "precision mediump float;\n");
}
