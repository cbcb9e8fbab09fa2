#include "game/util/TextCompare.h"

#include <algorithm>
#include <cwctype>

namespace Game
{
namespace
{
char32_t Folded(char16_t unit) { return char32_t(std::towlower(wint_t(unit))); }
}

int32_t TextCompare::Compare(const ScriptRuntime::String& a, const ScriptRuntime::String& b)
{
    if (a.IsNull() || b.IsNull())
        return a.IsNull() == b.IsNull() ? 0 : a.IsNull() ? -1 : 1;
    const std::u16string_view x = a.Units();
    const std::u16string_view y = b.Units();
    const size_t common = std::min(x.size(), y.size());
    for (size_t i = 0; i < common; ++i)
        if (const char32_t fx = Folded(x[i]), fy = Folded(y[i]); fx != fy)
            return fx < fy ? -1 : 1;
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    // Equal without case: lower case first, then the code units.
    for (size_t i = 0; i < common; ++i)
        if (x[i] != y[i])
        {
            const bool xLower = std::iswlower(wint_t(x[i])) != 0;
            const bool yLower = std::iswlower(wint_t(y[i])) != 0;
            if (xLower != yLower)
                return xLower ? -1 : 1;
            return x[i] < y[i] ? -1 : 1;
        }
    return 0;
}
}
