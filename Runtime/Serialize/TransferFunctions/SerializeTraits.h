#pragma once
// SerializeTraits<T>: how one field type is transferred, named and treated by the transferers.
//
// Every transferer's Transfer(data, name, flags) hands the field to SerializeTraits<T>::Transfer,
// which calls back into the transferer with the standard shapes: a basic value
// (TransferBasicData), an array (TransferSTLStyleArray), a map or set (TransferSTLStyleMap), or a
// class's own templated Transfer member.
//
// A class or value type that is transferred as a field declares:
//   static const char* GetTypeString();                       // its type name in type trees
//   template <class TransferFunction> void Transfer(TransferFunction& transfer);
// and optionally:
//   static constexpr bool kAllowTransferOptimization = true;  // stored bytes equal its memory
//   static constexpr bool kMightContainPPtr = false;          // holds no object reference
//
// Traits members:
//   kIsBasicType                 one of the twelve basic values
//   kTolerateTypeMismatch        the tolerant reader reads it member by member even when the stored
//                                type name differs (class and value types, containers, not strings)
//   kAllowTransferOptimization   arrays of it are read with one bulk copy
//   kMightContainPPtr            the reference remapper needs to visit it
//   kMinimumStreamSize           the fewest stream bytes one value takes (bounds stored counts)

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Utilities/CommonString.h"
#include "Runtime/Utilities/ConstantString.h"
#include "Runtime/Serialize/TransferFunctions/TransferFlags.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace serialize_detail
{
template <class T>
concept HasTypeString = requires {
    { T::GetTypeString() } -> std::convertible_to<const char*>;
};

template <class T>
constexpr bool ClassAllowsOptimization()
{
    if constexpr (requires { T::kAllowTransferOptimization; })
        return T::kAllowTransferOptimization;
    else
        return false;
}

template <class T>
constexpr bool ClassMightContainPPtr()
{
    if constexpr (requires { T::kMightContainPPtr; })
        return T::kMightContainPPtr;
    else
        return true;
}
}

template <class T>
struct SerializeTraits
{
    static_assert(serialize_detail::HasTypeString<T>,
                  "A transferred class names its type: add static const char* GetTypeString()");
    typedef T value_type;
    static const char* GetTypeString() { return T::GetTypeString(); }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kTolerateTypeMismatch = true;
    static constexpr bool kAllowTransferOptimization = serialize_detail::ClassAllowsOptimization<T>();
    static constexpr bool kMightContainPPtr = serialize_detail::ClassMightContainPPtr<T>();
    static constexpr size_t kMinimumStreamSize = kAllowTransferOptimization ? sizeof(T) : 1;

    template <class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

// [SECTION] Basic values
template <class T, const char* const* Name>
struct SerializeTraitsBasic
{
    typedef T value_type;
    static const char* GetTypeString() { return *Name; }
    static constexpr bool kIsBasicType = true;
    static constexpr bool kTolerateTypeMismatch = false;
    // A bool byte from a file may hold any value; it is read one at a time and normalised.
    static constexpr bool kAllowTransferOptimization = !std::is_same_v<T, bool>;
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumStreamSize = sizeof(T);

    template <class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer)
    {
        transfer.TransferBasicData(data);
    }
};

// Type names point into the common string buffer, so comparing them with stored common names is a
// pointer comparison.
#define KORVO_SERIALIZE_BASIC(T, NAME) \
    template <>                        \
    struct SerializeTraits<T> : SerializeTraitsBasic<T, &Korvo::CommonString::gLiteral_##NAME> {};

KORVO_SERIALIZE_BASIC(int, int)
KORVO_SERIALIZE_BASIC(unsigned int, unsigned_int)
KORVO_SERIALIZE_BASIC(long, SInt64)
KORVO_SERIALIZE_BASIC(long long, SInt64)
KORVO_SERIALIZE_BASIC(unsigned long, UInt64)
KORVO_SERIALIZE_BASIC(unsigned long long, UInt64)
KORVO_SERIALIZE_BASIC(short, SInt16)
KORVO_SERIALIZE_BASIC(unsigned short, UInt16)
KORVO_SERIALIZE_BASIC(signed char, SInt8)
KORVO_SERIALIZE_BASIC(unsigned char, UInt8)
KORVO_SERIALIZE_BASIC(char, char)
KORVO_SERIALIZE_BASIC(bool, bool)
KORVO_SERIALIZE_BASIC(float, float)
KORVO_SERIALIZE_BASIC(double, double)
#undef KORVO_SERIALIZE_BASIC

// [SECTION] Containers
namespace serialize_detail
{
// Elements stored back to back: the container hands out a pointer to its first element.
template <class Container>
constexpr bool IsContiguous()
{
    if constexpr (requires(Container& c) { c.data(); })
        return std::is_same_v<decltype(std::declval<Container&>().data()), typename Container::value_type*>;
    else
        return false;
}

// Resizes to n value-initialised elements; false when the container could not grow.
template <class Container>
bool ResizeContainer(Container& c, size_t n)
{
    if constexpr (requires { c.resize_initialized(n); })
        c.resize_initialized(n, typename Container::value_type());
    else
        c.resize(n);
    return c.size() == n;
}

// A container that owns no storage yet takes the reader's memory label.
template <class Container, class Label>
void SetContainerLabel(Container& c, Label label)
{
    if constexpr (requires { c.set_memory_label(label); })
    {
        if (c.capacity() == 0)
            c.set_memory_label(label);
    }
}

// The element a map or set reader fills before inserting it: the pair with a non-const key.
template <class Container>
struct NonConstElement
{
    typedef typename Container::value_type type;
};
template <class Container>
    requires requires { typename Container::mapped_type; }
struct NonConstElement<Container>
{
    typedef std::pair<typename Container::key_type, typename Container::mapped_type> type;
};
}

template <class Container, const char* const* Name>
struct SerializeTraitsArray
{
    typedef typename Container::value_type element_type;
    static const char* GetTypeString() { return *Name; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kTolerateTypeMismatch = true;
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = SerializeTraits<element_type>::kMightContainPPtr;
    static constexpr size_t kMinimumStreamSize = 4;

    template <class TransferFunction>
    static void Transfer(Container& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data, kNoTransferFlags);
    }
};

template <class Container, const char* const* Name>
struct SerializeTraitsMap : SerializeTraitsArray<Container, Name>
{
    static constexpr bool kMightContainPPtr =
        SerializeTraits<typename serialize_detail::NonConstElement<Container>::type>::kMightContainPPtr;

    template <class TransferFunction>
    static void Transfer(Container& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleMap(data, kNoTransferFlags);
    }
};

// A string is its characters as an array (flagged 0x1), then padding to 4.
template <class Traits, class Alloc>
struct SerializeTraits<std::basic_string<char, Traits, Alloc>>
{
    typedef std::basic_string<char, Traits, Alloc> value_type;
    static const char* GetTypeString() { return Korvo::CommonString::gLiteral_string; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kTolerateTypeMismatch = false;
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumStreamSize = 4;

    template <class TransferFunction>
    static void Transfer(value_type& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data, kTransferMetaFlag0x1);
        transfer.Align();
    }
};

// A constant string is stored as a string and read through a temporary one; the tolerant reader
// reads it member by member even under another type name.
template <>
struct SerializeTraits<ConstantString>
{
    typedef ConstantString value_type;
    static const char* GetTypeString() { return Korvo::CommonString::gLiteral_string; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kTolerateTypeMismatch = true;
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumStreamSize = 4;

    template <class TransferFunction>
    static void Transfer(ConstantString& data, TransferFunction& transfer)
    {
        std::string text = data.c_str() != nullptr ? data.c_str() : "";
        transfer.TransferSTLStyleArray(text, kTransferMetaFlag0x1);
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
            data.assign(text.c_str(), transfer.GetMemoryLabel());
    }
};

template <class T, class Alloc>
struct SerializeTraits<std::vector<T, Alloc>> : SerializeTraitsArray<std::vector<T, Alloc>, &Korvo::CommonString::gLiteral_vector>
{
    static_assert(!std::is_same_v<T, bool>, "std::vector<bool> has no addressable elements; use a byte vector");
};
template <class T, size_t Align>
struct SerializeTraits<dynamic_array<T, Align>> : SerializeTraitsArray<dynamic_array<T, Align>, &Korvo::CommonString::gLiteral_vector> {};
// std::list, std::deque, std::map, std::multimap, std::set, std::multiset and vector_map:
// SerializeTraitsContainers.h; the maps alone: SerializeTraitsMap.h.

// A pair is its first member then its second; the key of a map element is const in the container.
template <class A, class B>
struct SerializeTraits<std::pair<A, B>>
{
    typedef std::remove_const_t<A> First;
    static const char* GetTypeString() { return Korvo::CommonString::gLiteral_pair; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kTolerateTypeMismatch = true;
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr =
        SerializeTraits<First>::kMightContainPPtr || SerializeTraits<B>::kMightContainPPtr;
    static constexpr size_t kMinimumStreamSize = SerializeTraits<First>::kMinimumStreamSize + SerializeTraits<B>::kMinimumStreamSize;

    template <class TransferFunction>
    static void Transfer(std::pair<A, B>& data, TransferFunction& transfer)
    {
        transfer.Transfer(const_cast<First&>(data.first), "first");
        transfer.Transfer(data.second, "second");
    }
};

// [SECTION] Object references
// Both reference kinds are handed to the transferer's TransferPPtr, which gives them the reference
// shape: "m_FileID" ("int") then "m_PathID" ("SInt64"). The referenced class names the type:
// "PPtr<" + class name + ">".
template <class T>
class PPtr;
template <class T>
class ImmediatePtr;

template <class Ref, class T>
struct SerializeTraitsPPtr
{
    static const char* GetTypeString()
    {
        static const std::string s_Name = std::string("PPtr<") + T::GetClassStringStatic() + ">";
        return s_Name.c_str();
    }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kTolerateTypeMismatch = true;
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    static constexpr size_t kMinimumStreamSize = 12;

    template <class TransferFunction>
    static void Transfer(Ref& data, TransferFunction& transfer)
    {
        transfer.TransferPPtr(data);
    }
};
template <class T>
struct SerializeTraits<PPtr<T>> : SerializeTraitsPPtr<PPtr<T>, T> {};
template <class T>
struct SerializeTraits<ImmediatePtr<T>> : SerializeTraitsPPtr<ImmediatePtr<T>, T> {};
