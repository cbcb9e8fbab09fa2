#pragma once
// ConstantString: an immutable string handle. Text that is a common string points into the common
// string buffer and costs nothing; other text is one reference-counted heap block shared by every
// copy of the handle. Copies may be made and destroyed on different threads; one handle is not
// shared between threads while it is being assigned.

#include "Runtime/Allocator/MemoryLabels.h"

#include <cstring>

class ConstantString
{
public:
    ConstantString() = default;
    ConstantString(const char* text, MemLabelIdentifier label) { assign(text, label); }
    ConstantString(const ConstantString& other) { assign(other); }
    ~ConstantString() { cleanup(); }

    ConstantString& operator=(const ConstantString& other)
    {
        assign(other);
        return *this;
    }

    // Points at the common copy of text if there is one, else at a new heap copy under label.
    void assign(const char* text, MemLabelIdentifier label);
    // Shares other's text.
    void assign(const ConstantString& other);
    // The common empty string.
    void create_empty();
    // Releases the text; the last handle of a heap text frees it.
    void cleanup();

    // Null when the handle holds no string.
    const char* c_str() const { return m_Data; }
    bool empty() const { return m_Data == nullptr || m_Data[0] == '\0'; }
    bool owns_string() const;

    // Common strings compare by pointer; other text byte for byte.
    bool operator==(const ConstantString& other) const;
    bool operator==(const char* text) const;

private:
    const char* m_Data = nullptr;
};
