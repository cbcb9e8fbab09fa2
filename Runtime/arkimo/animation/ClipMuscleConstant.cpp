#include "Runtime/arkimo/animation/ClipMuscleConstant.h"

namespace arkimo
{
namespace animation
{
ClipMuscleConstant::ClipMuscleConstant()
{
    for (int32_t& index : m_IndexArray)
        index = -1;
}
}
}
