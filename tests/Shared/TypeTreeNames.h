#pragma once
// The field names directly below a type-tree node, in their stored order.

#include "Runtime/Serialize/TypeTree.h"

#include <string>
#include <vector>

namespace korvotest
{
inline std::vector<std::string> ChildNames(const TypeTreeIterator& node)
{
    std::vector<std::string> names;
    for (TypeTreeIterator it = node.Children(); !it.IsNull(); it = it.Next())
        names.push_back(it.Name());
    return names;
}
} // namespace korvotest
