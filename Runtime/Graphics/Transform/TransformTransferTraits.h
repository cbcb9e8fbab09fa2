#pragma once
// How the pose value types are transferred: "Vector3f" (x, y, z) and "Quaternionf" (x, y, z, w),
// each member a "float".

#include "Runtime/Serialize/TransferFunctions/VectorTransferTraits.h"
