#pragma once
// The field names directly below a type-tree node, and of a value's transfer, in their stored order.

#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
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

// The stored field names of a value's own transfer.
template <class T>
std::vector<std::string> StoredFieldNames(T& value)
{
    TypeTree tree;
    ProxyTransfer proxy(tree, 0, &value, int(sizeof value));
    proxy.Transfer(value, "Base");
    return ChildNames(tree.Root());
}
} // namespace korvotest
