#include "game/util/TextCompare.h"

namespace Game::TextCompare
{
namespace
{
char16_t Fold(char16_t unit) { return unit >= u'A' && unit <= u'Z' ? char16_t(unit - u'A' + u'a') : unit; }
bool IsUpper(char16_t unit) { return unit >= u'A' && unit <= u'Z'; }
}

int32_t Compare(const ScriptRuntime::String& a, const ScriptRuntime::String& b)
{
    if (a.IsNull() || b.IsNull())
        return a.IsNull() == b.IsNull() ? 0 : (a.IsNull() ? -1 : 1);
    const std::u16string_view x = a.Units(), y = b.Units();
    const size_t n = std::min(x.size(), y.size());
    for (size_t i = 0; i < n; ++i)
        if (Fold(x[i]) != Fold(y[i]))
            return Fold(x[i]) < Fold(y[i]) ? -1 : 1;
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    for (size_t i = 0; i < n; ++i)
        if (x[i] != y[i])
            return IsUpper(x[i]) ? 1 : -1;
    return 0;
}
}
