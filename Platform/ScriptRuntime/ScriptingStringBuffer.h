#pragma once
// A string its owner rewrites in place while no one else holds it: text made again and again (a
// hit's number, a counter) without a new string object each time. Assign hands out the held
// string, rewritten when the buffer is its only holder (no other reference, no weak one) and the
// text fits its capacity; otherwise a new string, which the buffer then holds. A holder of an
// earlier result therefore never sees its text change. A raw pointer lent to a call (an internal
// call's argument) must not be kept past it. One thread at a time.
//
//   StringBuffer number(11);
//   mesh->set_text(number.Assign(u"1250"));    // the same object every time once the mesh let go

#include "Platform/ScriptRuntime/ScriptingString.h"

#include <cstddef>
#include <string_view>

namespace ScriptRuntime
{
class StringBuffer
{
public:
    explicit StringBuffer(size_t capacity = 0) : m_Capacity(capacity) {}

    String Assign(std::u16string_view units);
    // The string last handed out (null before the first Assign).
    const String& Held() const { return m_Held; }

private:
    String m_Held;
    size_t m_Capacity;
};
}
