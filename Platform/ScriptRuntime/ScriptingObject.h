#pragma once
// ScriptingObject, the C++ base of every script object, and the references that keep objects alive.
//
// Lifetime is an intrusive atomic count. An object whose count reaches zero is not freed at once:
// it is queued on the releasing thread and freed at that thread's next safe point (frame end, load
// end, the collect call) if its count is still zero. A raw pointer held briefly, as script code holds
// one under a collector, therefore stays valid until then. Destructors are the finalizers; a class
// that touches engine state in its destructor is marked to be finalized on the main thread.
// Cycles of strong references leak; back-pointers use WeakRef.

#include "Platform/ScriptRuntime/ScriptingTypes.h"
#include "Runtime/Threads/AtomicWord.h"

#include <cstdint>
#include <type_traits>
#include <utility>

namespace ScriptRuntime
{
template <class T>
class ClassBuilder;
}

// Inside the body of a registered class: names its script base class and lets the builder reach
// private members (message methods are usually private).
#define KORVO_SCRIPT_CLASS(Self, Base)                         \
public:                                                        \
    using ScriptSelf = Self;                                   \
    using ScriptBase = Base;                                   \
                                                               \
private:                                                       \
    template <class>                                           \
    friend class ::ScriptRuntime::ClassBuilder;                \
                                                               \
public:

enum ScriptingObjectFlags : uint32_t
{
    kObjectQueuedForFree = 1u << 0,
    kObjectHasWeakReferences = 1u << 1,
    kObjectIsBox = 1u << 2,
};

class ScriptingObject
{
public:
    virtual ~ScriptingObject() = default;
    ScriptingObject(const ScriptingObject&) = delete;
    ScriptingObject& operator=(const ScriptingObject&) = delete;

    ScriptingClass* GetScriptingClass() const { return m_Class; }
    int32_t GetReferenceCount() const { return m_RefCount.load(kAtomicRelaxed); }

    void Retain() const { m_RefCount.fetch_add(1, kAtomicRelaxed); }
    void Release() const
    {
        if (m_RefCount.fetch_sub(1, kAtomicAcqRel) == 1)
            ReachedZero();
    }

protected:
    ScriptingObject() = default;

private:
    friend struct ScriptingObjectAccess;
    void ReachedZero() const;

    ScriptingClass* m_Class = nullptr;
    mutable AtomicWord<int32_t> m_RefCount{0};
    mutable AtomicWord<uint32_t> m_Flags{0};
};
static_assert(sizeof(ScriptingObject) == kObjectHeaderSize, "the object header has a fixed size");

namespace ScriptRuntime
{
// A strong reference. Comparing or testing a reference to a class that defines IsScriptNull() (the
// engine's Object wrapper) treats a wrapper of a destroyed engine object as null; ReferenceEquals
// compares the pointers themselves.
template <class T>
class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : m_Ptr(object) { Acquire(); }
    Ref(const Ref& other) : m_Ptr(other.m_Ptr) { Acquire(); }
    Ref(Ref&& other) noexcept : m_Ptr(other.m_Ptr) { other.m_Ptr = nullptr; }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : m_Ptr(other.Get())
    {
        Acquire();
    }
    ~Ref() { Drop(); }

    Ref& operator=(const Ref& other)
    {
        Reset(other.m_Ptr);
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept
    {
        if (this != &other)
        {
            Drop();
            m_Ptr = other.m_Ptr;
            other.m_Ptr = nullptr;
        }
        return *this;
    }
    Ref& operator=(T* object)
    {
        Reset(object);
        return *this;
    }
    Ref& operator=(std::nullptr_t)
    {
        Reset(nullptr);
        return *this;
    }

    void Reset(T* object = nullptr)
    {
        if (object)
            object->Retain();
        T* old = m_Ptr;
        m_Ptr = object;
        if (old)
            old->Release();
    }

    T* Get() const { return m_Ptr; }
    T* operator->() const { return m_Ptr; }
    T& operator*() const { return *m_Ptr; }

    bool IsNull() const
    {
        if constexpr (requires(const T* p) { p->IsScriptNull(); })
            return m_Ptr == nullptr || m_Ptr->IsScriptNull();
        else
            return m_Ptr == nullptr;
    }
    explicit operator bool() const { return !IsNull(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.IsNull(); }
    // A class may define its own equality, a static CompareBaseObjects(a, b) (the engine's Object
    // wrapper compares instance IDs).
    template <class U>
    friend bool operator==(const Ref& a, const Ref<U>& b)
    {
        if constexpr (requires { T::CompareBaseObjects(a.Get(), b.Get()); })
            return T::CompareBaseObjects(a.Get(), b.Get());
        else if constexpr (requires { U::CompareBaseObjects(b.Get(), a.Get()); })
            return U::CompareBaseObjects(b.Get(), a.Get());
        if (a.IsNull() && b.IsNull())
            return true;
        return static_cast<const void*>(a.Get()) == static_cast<const void*>(b.Get());
    }

private:
    void Acquire()
    {
        if (m_Ptr)
            m_Ptr->Retain();
    }
    void Drop()
    {
        if (m_Ptr)
            m_Ptr->Release();
    }

    T* m_Ptr = nullptr;
};
static_assert(sizeof(Ref<ScriptingObject>) == sizeof(void*), "a reference is one pointer");

template <class A, class B>
bool ReferenceEquals(const Ref<A>& a, const Ref<B>& b)
{
    return static_cast<const void*>(a.Get()) == static_cast<const void*>(b.Get());
}

template <class T, class U>
Ref<T> StaticRefCast(const Ref<U>& r)
{
    return Ref<T>(static_cast<T*>(r.Get()));
}

// The shared cell behind weak references to one object; cleared when the object is freed.
struct WeakCell
{
    ScriptingObject* target;
    AtomicWord<int32_t> refs;
};
WeakCell* AcquireWeakCell(ScriptingObject* object);
void ReleaseWeakCell(WeakCell* cell);
// A strong reference to the cell's object, or null once it is freed.
ScriptingObject* LockWeakCell(WeakCell* cell);

// A reference that does not keep its object alive; Lock gives null once the object is freed.
template <class T>
class WeakRef
{
public:
    WeakRef() = default;
    WeakRef(T* object) : m_Cell(object ? AcquireWeakCell(object) : nullptr) {}
    WeakRef(const Ref<T>& object) : WeakRef(object.Get()) {}
    WeakRef(const WeakRef& other) : m_Cell(other.m_Cell)
    {
        if (m_Cell)
            m_Cell->refs.fetch_add(1, kAtomicRelaxed);
    }
    WeakRef& operator=(const WeakRef& other)
    {
        WeakRef copy(other);
        std::swap(m_Cell, copy.m_Cell);
        return *this;
    }
    ~WeakRef()
    {
        if (m_Cell)
            ReleaseWeakCell(m_Cell);
    }

    Ref<T> Lock() const
    {
        if (!m_Cell)
            return nullptr;
        ScriptingObject* object = LockWeakCell(m_Cell);
        Ref<T> result(static_cast<T*>(object));
        if (object)
            object->Release(); // LockWeakCell's own reference
        return result;
    }

private:
    WeakCell* m_Cell = nullptr;
};
}
