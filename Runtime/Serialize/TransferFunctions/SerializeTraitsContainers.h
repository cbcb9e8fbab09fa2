#pragma once
// SerializeTraits of the standard node and block containers and of vector_map, apart from SerializeTraits.h so that
// only the files transferring one of them parse these headers. Without this header such a field
// fails to compile (the primary traits ask the type for GetTypeString). The map traits alone are
// in SerializeTraitsMap.h.

#include "Runtime/Containers/vector_map.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTraitsMap.h"

#include <deque>
#include <list>
#include <set>

namespace serialize_detail
{
inline constexpr const char* kListName = "list";
inline constexpr const char* kDequeName = "deque";
}

template <class T, class Alloc>
struct SerializeTraits<std::list<T, Alloc>> : SerializeTraitsArray<std::list<T, Alloc>, &serialize_detail::kListName> {};
template <class T, class Alloc>
struct SerializeTraits<std::deque<T, Alloc>> : SerializeTraitsArray<std::deque<T, Alloc>, &serialize_detail::kDequeName> {};

template <class T, class C, class A>
struct SerializeTraits<std::set<T, C, A>> : SerializeTraitsMap<std::set<T, C, A>, &Korvo::CommonString::gLiteral_set> {};
template <class T, class C, class A>
struct SerializeTraits<std::multiset<T, C, A>> : SerializeTraitsMap<std::multiset<T, C, A>, &Korvo::CommonString::gLiteral_set> {};
template <class K, class V>
struct SerializeTraits<vector_map<K, V>> : SerializeTraitsMap<vector_map<K, V>, &Korvo::CommonString::gLiteral_map> {};
