#pragma once
// A shader property name interned to a dense index: the same name always gives the same index. This
// is the interning alone; the property sheets and their built-in names build on it.

#include <string>

namespace Vistrel
{
struct FastPropertyName
{
    int index = -1;

    FastPropertyName() = default;
    explicit FastPropertyName(const char* name) { Init(name); }

    // Interns the name (any thread) and sets index.
    void Init(const char* name);
    bool IsValid() const { return index >= 0; }
    // The interned name; "" for an invalid index.
    std::string GetName() const;

    friend bool operator==(const FastPropertyName& a, const FastPropertyName& b) { return a.index == b.index; }
};
}
