#pragma once
// A strong reference to a script object seen through one of its interfaces (a plain C++ class the
// object derives from beside its script base). It compares and hashes by the interface pointer.

#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingObject.h"

#include <cstddef>

namespace ReravUveruv::UI
{
template <class I>
class InterfaceRef
{
public:
    InterfaceRef() = default;
    InterfaceRef(std::nullptr_t) {}
    InterfaceRef(I* element) : m_Interface(element), m_Object(element ? dynamic_cast<ScriptingObject*>(element) : nullptr) {}
    // A key that only finds the element in a set (compared and hashed alike); it holds nothing.
    static InterfaceRef Key(I* element)
    {
        InterfaceRef key;
        key.m_Interface = element;
        return key;
    }

    I* Get() const { return m_Interface; }
    I* operator->() const { return m_Interface; }
    ScriptingObject* GetObject() const { return m_Object.Get(); }
    // Only a missing reference: a destroyed engine object is still referenced.
    bool IsNull() const { return m_Interface == nullptr; }
    // Referenced, and not a wrapper of a destroyed engine object.
    bool IsValid() const { return m_Interface != nullptr && (!m_Object || !ScriptRuntime::IsScriptNull(m_Object.Get())); }

    friend bool operator==(const InterfaceRef& a, const InterfaceRef& b) { return a.m_Interface == b.m_Interface; }

private:
    I* m_Interface = nullptr;
    ScriptRuntime::Ref<ScriptingObject> m_Object;
};
} // namespace ReravUveruv::UI
