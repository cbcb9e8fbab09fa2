#pragma once
// The core value types the file layer's interfaces carry.

#include "Runtime/Containers/DateTime.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/KorvoGUID.h"
