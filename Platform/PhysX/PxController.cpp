#include "Platform/PhysX/PxController.h"

namespace physx
{
PxControllerManager* PxCreateControllerManager(PxScene& scene) { return new PxControllerManager(scene); }
} // namespace physx
