#pragma once
// The change test of every property setter: each returns true when it stored the new value, which
// the caller takes as the signal to mark itself dirty.

#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/ScriptApi.h"

namespace ReravUveruv::UI
{
struct SetPropertyUtility
{
    // Exact equality of each channel.
    static bool SetColor(Color& currentValue, Color newValue)
    {
        if (currentValue.r == newValue.r && currentValue.g == newValue.g && currentValue.b == newValue.b &&
            currentValue.a == newValue.a)
            return false;
        currentValue = newValue;
        return true;
    }
    // The type's own equality.
    template <class T>
    static bool SetStruct(T& currentValue, T newValue)
    {
        if (currentValue == newValue)
            return false;
        currentValue = newValue;
        return true;
    }
    // The type's typed Equals.
    template <class T>
    static bool SetEquatableStruct(T& currentValue, T newValue)
    {
        if (currentValue.Equals(newValue))
            return false;
        currentValue = newValue;
        return true;
    }
    // Unchanged when both are none or the current object equals the new one (engine objects by
    // their instance); none to an object and an object to none are changes.
    template <class T>
    static bool SetClass(Ref<T>& currentValue, Ref<T> newValue)
    {
        if ((currentValue.Get() == nullptr && newValue.Get() == nullptr) ||
            (currentValue.Get() != nullptr && currentValue == newValue))
            return false;
        currentValue = std::move(newValue);
        return true;
    }
};
} // namespace ReravUveruv::UI
