#pragma once
// System.Collections.IEnumerator: the C++ base of every enumerator. A coroutine's enumerator is made
// by ScriptingEnumerator.h; a hand-written one derives from IEnumerator, names System.Object as its
// script base and registers with Implements<IEnumerator>().

#include "Platform/ScriptRuntime/ScriptingObject.h"

class IEnumerator : public ScriptingObject
{
public:
    // Steps to the next value; false once there is none. An exception of the step reaches the caller.
    virtual bool MoveNext() = 0;
    // The last value stepped to (any script object, or null).
    virtual ScriptingObject* Current() = 0;
    virtual void Reset();

    // The registered method that made this enumerator, when it was made through one.
    const ScriptingMethodRecord* GetMethod() const { return m_Method; }
    void SetMethod(const ScriptingMethodRecord* method) { m_Method = method; }

private:
    const ScriptingMethodRecord* m_Method = nullptr;
};

// System.Collections.IEnumerable: a collection that hands out an enumerator of its elements. A plain
// interface, so a class with its own script base can implement it beside that base.
class IEnumerable
{
public:
    virtual ~IEnumerable() = default;
    virtual ScriptRuntime::Ref<IEnumerator> GetEnumerator() = 0;
};
