#pragma once
// ObjectPool<T>: released objects of a script class kept on a stack for reuse, with optional actions
// run on every get and release. ListPool<T>: one static pool of lists of T, cleared on release.

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/ScriptApi.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

namespace ReravUveruv::UI
{
// The error of a release of the object on top of the stack.
inline constexpr const char* kObjectPoolAlreadyReleased =
    "The object is already released to the pool; it is not released again.";

template <class T>
class ObjectPool
{
public:
    using Callback = KorvoAction<Ref<T>>;

    ObjectPool(Callback actionOnGet, Callback actionOnRelease)
        : m_OnGet(std::move(actionOnGet)), m_OnRelease(std::move(actionOnRelease))
    {
    }

    int32_t get_countAll() const { return m_CountAll; }
    void set_countAll(int32_t value) { m_CountAll = value; }
    int32_t get_countActive() const { return m_CountAll - get_countInactive(); }
    int32_t get_countInactive() const { return int32_t(m_Stack.size()); }

    Ref<T> Get()
    {
        Ref<T> element;
        if (m_Stack.empty())
        {
            element = ScriptRuntime::New<T>();
            ++m_CountAll;
        }
        else
        {
            element = std::move(m_Stack.back());
            m_Stack.pop_back();
        }
        if (m_OnGet)
            m_OnGet.Invoke(element);
        return element;
    }

    // A release of the object on top of the stack is logged and refused: pushing it again would
    // hand one object to two holders.
    void Release(Ref<T> element)
    {
        if (!m_Stack.empty() && ReferenceEquals(m_Stack.back(), element))
        {
            Debug::LogError(Ref<ScriptingObject>(String(kObjectPoolAlreadyReleased).Get()));
            return;
        }
        if (m_OnRelease)
            m_OnRelease.Invoke(element);
        m_Stack.push_back(std::move(element));
    }

private:
    std::vector<Ref<T>> m_Stack;
    Callback m_OnGet;
    Callback m_OnRelease;
    int32_t m_CountAll = 0;
};

template <class T>
class ListPool
{
public:
    using ListType = ScriptRuntime::List<T>;

    static Ref<ListType> Get() { return Pool().Get(); }
    static void Release(Ref<ListType> toRelease) { Pool().Release(std::move(toRelease)); }
    static ObjectPool<ListType>& Pool()
    {
        if (!s_ListPool)
        {
            s_ListPool = std::make_unique<ObjectPool<ListType>>(
                nullptr, ObjectPool<ListType>::Callback::From([](Ref<ListType> list) { list->Clear(); }));
            ScriptRuntime::RegisterResetHook(typeid(ListPool).name(), [] { s_ListPool.reset(); });
        }
        return *s_ListPool;
    }

private:
    static inline std::unique_ptr<ObjectPool<ListType>> s_ListPool;
};
} // namespace ReravUveruv::UI
