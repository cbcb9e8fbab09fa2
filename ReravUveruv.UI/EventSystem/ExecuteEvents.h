#pragma once
// The static dispatcher: calls one handler method on every enabled component of an object that
// implements the handler's interface (but not on one an earlier handler destroyed), finds the
// nearest handler up the hierarchy, and sends an event up the hierarchy until an object handles it.
// Handler exceptions are logged, never passed on.

#include "ReravUveruv.UI/EventSystem/EventData.h"
#include "ReravUveruv.UI/EventSystem/EventInterfaces.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <typeinfo>
#include <vector>

namespace ReravUveruv::EventSystems
{
template <class T>
using EventFunction = void (*)(T* handler, BaseEventData* eventData);

class ExecuteEvents
{
public:
    static EventFunction<IPointerEnterHandler> get_pointerEnterHandler();
    static EventFunction<IPointerExitHandler> get_pointerExitHandler();
    static EventFunction<IPointerDownHandler> get_pointerDownHandler();
    static EventFunction<IPointerUpHandler> get_pointerUpHandler();
    static EventFunction<IPointerClickHandler> get_pointerClickHandler();
    static EventFunction<IInitializePotentialDragHandler> get_initializePotentialDrag();
    static EventFunction<IBeginDragHandler> get_beginDragHandler();
    static EventFunction<IDragHandler> get_dragHandler();
    static EventFunction<IEndDragHandler> get_endDragHandler();
    static EventFunction<IDropHandler> get_dropHandler();
    static EventFunction<IScrollHandler> get_scrollHandler();
    static EventFunction<IUpdateSelectedHandler> get_updateSelectedHandler();
    static EventFunction<ISelectHandler> get_selectHandler();
    static EventFunction<IDeselectHandler> get_deselectHandler();
    static EventFunction<IMoveHandler> get_moveHandler();
    static EventFunction<ISubmitHandler> get_submitHandler();
    static EventFunction<ICancelHandler> get_cancelHandler();

    // True when at least one component handled it (even one that threw).
    template <class T>
    static bool Execute(const Ref<GameObject>& target, BaseEventData* eventData, EventFunction<T> functor)
    {
        PooledComponents handlers;
        GetEventList<T>(target, *handlers);
        for (size_t i = 0; i < handlers->size(); ++i)
        {
            const Handler& entry = (*handlers)[i];
            // An earlier handler may have destroyed this one (or its object).
            if (IsNullObject(entry.component.Get()))
                continue;
            T* handler = static_cast<T*>(entry.handler);
            if (handler == nullptr)
            {
                LogCastFailure(typeid(T), entry.component.Get());
                continue;
            }
            InvokeGuarded([&] { functor(handler, eventData); });
        }
        return !handlers->empty();
    }

    // The object of the chain (root first) that handled it; null when none did.
    template <class T>
    static Ref<GameObject> ExecuteHierarchy(const Ref<GameObject>& root, BaseEventData* eventData, EventFunction<T> callbackFunction)
    {
        // Each walk has its own chain: a handler may start another walk.
        PooledTransforms chain;
        GetEventChain(root, *chain);
        for (const Ref<Transform>& link : *chain)
        {
            Ref<GameObject> transformObject = link->get_gameObject();
            if (Execute<T>(transformObject, eventData, callbackFunction))
                return transformObject;
        }
        return nullptr;
    }

    template <class T>
    static bool CanHandleEvent(const Ref<GameObject>& gameObject)
    {
        PooledComponents handlers;
        GetEventList<T>(gameObject, *handlers);
        return !handlers->empty();
    }

    template <class T>
    static Ref<GameObject> GetEventHandler(const Ref<GameObject>& root)
    {
        if (IsNullObject(root.Get()))
            return nullptr;
        for (Ref<Transform> t = root->get_transform(); !IsNullObject(t.Get()); t = t->get_parent())
        {
            Ref<GameObject> candidate = t->get_gameObject();
            if (CanHandleEvent<T>(candidate))
                return candidate;
        }
        return nullptr;
    }

    // The data as T; an argument error for null data or data of another class.
    template <class T>
    static T* ValidateEventData(BaseEventData* data)
    {
        T* typed = data != nullptr ? CastCache<T, BaseEventData>::Cast(data) : nullptr;
        if (typed == nullptr)
            RaiseWrongData(data, ScriptRuntime::ClassOf<T>());
        return typed;
    }

private:
    // dynamic_cast<To*> of a non-null object, remembered per dynamic type: a cast's adjustment
    // depends on the object's dynamic type alone, and the library's cast compares class names base
    // by base.
    template <class To, class From = Component>
    class CastCache
    {
    public:
        static To* Cast(From* component)
        {
            const std::type_info* type = &typeid(*component);
            Entry& entry = t_Entries[(reinterpret_cast<uintptr_t>(type) >> 4) % kEntries];
            if (entry.type != type)
            {
                To* cast = dynamic_cast<To*>(component);
                entry = Entry{type, cast ? reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(component) : 0, cast != nullptr};
                return cast;
            }
            return entry.castable ? reinterpret_cast<To*>(reinterpret_cast<char*>(component) + entry.offset) : nullptr;
        }

    private:
        struct Entry
        {
            const std::type_info* type = nullptr;
            std::ptrdiff_t offset = 0;
            bool castable = false;
        };
        static constexpr size_t kEntries = 16;
        static inline thread_local Entry t_Entries[kEntries];
    };

    // A component that implements the interface, with itself as the interface (cast once).
    struct Handler
    {
        Ref<Component> component;
        void* handler = nullptr;
    };
    using ComponentList = std::vector<Handler>;
    using TransformList = std::vector<Ref<Transform>>;
    // A list borrowed from a pool for one call and given back cleared. Lists are borrowed and given
    // back in scope order, so the pool is a stack walked by depth.
    template <class L>
    class Pooled
    {
    public:
        Pooled()
        {
            if (s_Depth == s_Lists.size())
            {
                s_Lists.push_back(std::make_unique<L>());
                s_Lists.back()->reserve(30);
            }
            m_List = s_Lists[s_Depth++].get();
        }
        ~Pooled()
        {
            m_List->clear();
            --s_Depth;
        }
        Pooled(const Pooled&) = delete;
        Pooled& operator=(const Pooled&) = delete;
        L& operator*() const { return *m_List; }
        L* operator->() const { return m_List; }

    private:
        L* m_List;
        static inline std::vector<std::unique_ptr<L>> s_Lists;
        static inline size_t s_Depth = 0;
    };
    using PooledComponents = Pooled<ComponentList>;
    using PooledTransforms = Pooled<TransformList>;

    template <class T>
    static void GetEventList(const Ref<GameObject>& go, ComponentList& results)
    {
        if (IsNullObject(go.Get()) || !go->get_activeInHierarchy())
            return;
        // The components of the object, in component order, that implement the interface and, when
        // they can be disabled, are active and enabled. The wrappers are borrowed until each match
        // is retained: nothing here runs script code or reaches a safe point.
        WrapperSlots slots;
        for (ScriptingObject* wrapper : ComponentWrappers(go, slots))
        {
            Component* component = static_cast<Component*>(wrapper);
            T* handler = component != nullptr ? CastCache<T>::Cast(component) : nullptr;
            if (handler == nullptr)
                continue;
            if (Behaviour* behaviour = CastCache<Behaviour>::Cast(component); behaviour && !behaviour->get_isActiveAndEnabled())
                continue;
            results.push_back(Handler{Ref<Component>(component), handler});
        }
    }
    struct WrapperSlots
    {
        static constexpr int32_t kInline = 32;
        ScriptingObject* inlineSlots[kInline];
        std::vector<ScriptingObject*> more;
    };
    // The object's component wrappers, in component order, held in `slots`.
    static std::span<ScriptingObject* const> ComponentWrappers(const Ref<GameObject>& go, WrapperSlots& slots);
    static void GetEventChain(const Ref<GameObject>& root, TransformList& eventChain);
    static void LogCastFailure(const std::type_info& expected, Component* received);
    [[noreturn]] static void RaiseWrongData(BaseEventData* data, ScriptingClass* expected);
    template <class F>
    static void InvokeGuarded(F&& call)
    {
        try
        {
            call();
        }
        catch (...)
        {
            LogCurrentException();
        }
    }
    static void LogCurrentException();
};
} // namespace ReravUveruv::EventSystems
