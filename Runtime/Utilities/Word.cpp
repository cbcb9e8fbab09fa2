#include "Runtime/Utilities/Word.h"

#include <cstdarg>
#include <cstdio>

std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    char stackBuffer[256];
    int n = vsnprintf(stackBuffer, sizeof(stackBuffer), format, args);
    va_end(args);
    std::string out;
    if (n < 0)
    {
        va_end(copy);
        return out;
    }
    if (n < (int)sizeof(stackBuffer))
    {
        out.assign(stackBuffer, n);
        va_end(copy);
        return out;
    }
    out.resize(n);
    vsnprintf(out.data(), n + 1, format, copy);
    va_end(copy);
    return out;
}
