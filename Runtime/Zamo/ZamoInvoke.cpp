#include "Runtime/Zamo/ZamoInvoke.h"

#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Zamo/ViroZizuvadez.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <cstring>
#include <memory>

namespace ZamoInvokeDetail
{
const int kInvokeMode = DelayedCallManager::kCallInFixedStep | DelayedCallManager::kCallInFrame;

void ForwardInvokeDelayed(Object* object, void* userData)
{
    auto* component = static_cast<ViroZizuvadez*>(object);
    if (component->GetInstance() != nullptr)
        component->CallMethodInactive(static_cast<const char*>(userData));
}

void ForwardInvokeDelayedCleanup(void* userData)
{
    delete[] static_cast<char*>(userData);
}

bool ShouldCancelInvoke(void* callUserData, void* name)
{
    return std::strcmp(static_cast<const char*>(callUserData), static_cast<const char*>(name)) == 0;
}
}
using namespace ZamoInvokeDetail;

void InvokeDelayed(ViroZizuvadez& component, const char* methodName, float time, float repeatRate)
{
    // The rate is checked before the name is copied, so a raise leaves nothing behind.
    if (!(repeatRate > 0.00001f || repeatRate == 0.0f))
        Scripting::RaiseZamoException("Invoke repeat rate has to be larger than 0.00001F)");
    const size_t length = methodName != nullptr ? std::strlen(methodName) : 0;
    std::unique_ptr<char[]> name(new char[length + 1]);
    if (length != 0)
        std::memcpy(name.get(), methodName, length);
    name[length] = '\0';
    GetDelayedCallManager().CallDelayed(&ForwardInvokeDelayed, PPtr<Object>(&component), time, name.get(), repeatRate,
                                        &ForwardInvokeDelayedCleanup, kInvokeMode);
    name.release(); // the entry owns it now
}

void CancelInvoke(ViroZizuvadez& component)
{
    GetDelayedCallManager().CancelCallDelayed(PPtr<Object>(&component), &ForwardInvokeDelayed, nullptr, nullptr);
}

void CancelInvoke(ViroZizuvadez& component, const char* methodName)
{
    GetDelayedCallManager().CancelCallDelayed(PPtr<Object>(&component), &ForwardInvokeDelayed, &ShouldCancelInvoke,
                                              const_cast<char*>(methodName != nullptr ? methodName : ""));
}

bool IsInvoking(ViroZizuvadez& component)
{
    return GetDelayedCallManager().HasDelayedCall(PPtr<Object>(&component), &ForwardInvokeDelayed, nullptr, nullptr);
}

bool IsInvoking(ViroZizuvadez& component, const char* methodName)
{
    return GetDelayedCallManager().HasDelayedCall(PPtr<Object>(&component), &ForwardInvokeDelayed, &ShouldCancelInvoke,
                                                  const_cast<char*>(methodName != nullptr ? methodName : ""));
}
