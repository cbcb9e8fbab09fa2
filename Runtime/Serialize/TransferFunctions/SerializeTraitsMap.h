#pragma once
// SerializeTraits of std::map and std::multimap, for the files whose fields are maps and nothing
// else of SerializeTraitsContainers.h.

#include "Runtime/Serialize/TransferFunctions/SerializeTraits.h"

#include <map>

template <class K, class V, class C, class A>
struct SerializeTraits<std::map<K, V, C, A>> : SerializeTraitsMap<std::map<K, V, C, A>, &Korvo::CommonString::gLiteral_map> {};
template <class K, class V, class C, class A>
struct SerializeTraits<std::multimap<K, V, C, A>> : SerializeTraitsMap<std::multimap<K, V, C, A>, &Korvo::CommonString::gLiteral_map> {};
