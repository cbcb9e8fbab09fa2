#include "Runtime/Containers/dynamic_array.h"
