#include "Runtime/PreloadManager/PreloadServices.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Threads/Thread.h"

#include <atomic>

namespace
{
PreloadServices s_NullServices;
std::atomic<PreloadServices*> s_Services{nullptr};
}

Object* PreloadServices::ResolveObject(int instanceID)
{
    return instanceID != 0 ? Object::IDToPointer(instanceID) : nullptr;
}

void PreloadServices::SceneLoadingPause()
{
    Thread::Sleep(0.01);
}

void PreloadServices::Sleep(double seconds)
{
    Thread::Sleep(seconds);
}

void SetPreloadServices(PreloadServices* services)
{
    s_Services.store(services);
}

PreloadServices& GetPreloadServices()
{
    PreloadServices* services = s_Services.load();
    return services ? *services : s_NullServices;
}
