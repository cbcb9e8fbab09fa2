#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"

#include <algorithm>
#include <climits>

namespace
{
inline bool SameName(const char* a, const char* b)
{
    return a == b || (a[0] == b[0] && strcmp(a, b) == 0);
}
}

SafeBinaryRead::SafeBinaryRead() : m_Stack(kMemSerialization), m_ArrayStack(kMemSerialization)
{
    m_Stack.reserve(64);
    m_ArrayStack.reserve(64);
}

CachedReader& SafeBinaryRead::Init(const TypeTreeIterator& storedRoot, size_t basePosition, size_t storedSize,
                                   TransferInstructionFlags flags, MemLabelIdentifier label)
{
    m_OldBaseType = storedRoot;
    m_BaseBytePosition = basePosition;
    m_BaseByteSize = storedSize;
    m_Flags = flags;
    m_MemLabel = label;
    m_Stack.clear_dealloc_none();
    m_ArrayStack.clear_dealloc_none();
    return m_Cache;
}

// [SECTION] Walking stored fields

size_t SafeBinaryRead::MinimumElementSize(const TypeTreeIterator& arrayNode)
{
    TypeTreeIterator element = arrayNode.Children();
    if (element)
        element = element.Next();
    if (!element)
        return 1;
    const TypeTreeNode& node = element.GetNode();
    if (node.m_ByteSize > 0 && !(node.m_MetaFlag & (kAlignAfterMetaFlag | kChildAlignsMetaFlag)))
        return size_t(node.m_ByteSize);
    return 1;
}

size_t SafeBinaryRead::Walk(const TypeTreeIterator& node, size_t position)
{
    const TypeTreeNode& stored = node.GetNode();
    if (stored.m_ByteSize < 0 || (stored.m_MetaFlag & kChildAlignsMetaFlag))
    {
        if (stored.IsArray())
        {
            int32_t count;
            ReadValue(count, position);
            position += 4;
            TypeTreeIterator element = node.Children();
            if (element)
                element = element.Next();
            // A count the remaining bytes cannot hold is refused before it drives any loop.
            if (!element || !m_Cache.CheckElementCount(count, MinimumElementSize(node)))
                return position;
            const TypeTreeNode& elementNode = element.GetNode();
            if (elementNode.m_ByteSize < 0 || (elementNode.m_MetaFlag & (kAlignAfterMetaFlag | kChildAlignsMetaFlag)))
            {
                for (int32_t i = 0; i < count && !m_Cache.IsOutOfBounds(); ++i)
                    position = Walk(element, position);
            }
            else
                position += size_t(count) * size_t(elementNode.m_ByteSize);
        }
        else
        {
            for (TypeTreeIterator child = node.Children(); child && !m_Cache.IsOutOfBounds(); child = child.Next())
                position = Walk(child, position);
        }
    }
    else
        position += size_t(stored.m_ByteSize);
    if (stored.m_MetaFlag & kAlignAfterMetaFlag)
        position = (position + 3) & ~size_t(3);
    return position;
}

// [SECTION] Fields

int SafeBinaryRead::BeginTransfer(const char* name, const char* typeName, ConverterFunction** converter,
                                  bool tolerateTypeMismatch)
{
    if (converter != nullptr)
        *converter = nullptr;
    m_DidReadLastProperty = false;

    if (m_Stack.empty())
    {
        if (m_OldBaseType.IsNull())
            return kFieldNotFound;
        if (!SameName(m_OldBaseType.Name(), name))
            ErrorString("name != m_OldBaseType.Name ()");
        StackedInfo& info = m_Stack.push_back();
        info.type = m_OldBaseType;
        info.currentTypeName = typeName;
        info.bytePosition = m_BaseBytePosition;
        info.version = 1;
        info.cachedBytePosition = m_BaseBytePosition;
        info.cachedIterator = m_OldBaseType.Children();
        return kFieldMatches;
    }

    // A corrupted stream is read no further: every later field keeps its value.
    if (m_Cache.IsOutOfBounds())
        return kFieldNotFound;

    StackedInfo& parent = m_Stack.back();
    TypeTreeIterator found = parent.cachedIterator;
    size_t position = parent.cachedBytePosition;
    for (; found; found = found.Next())
    {
        if (SameName(found.Name(), name))
            break;
        position = Walk(found, position);
    }
    if (!found)
    {
        // Script fields' former names may be added meanwhile: the set is read under the lock.
        const GlobalNameConversionsReader conversions;
        const AllowNameConversions::OldNames* oldNames = conversions.Find(parent.currentTypeName, name);
        position = parent.bytePosition;
        for (found = parent.type.Children(); found; found = found.Next())
        {
            if (SameName(found.Name(), name) || (oldNames != nullptr && oldNames->count(found.Name()) != 0))
                break;
            position = Walk(found, position);
        }
        if (!found)
            return kFieldNotFound;
    }
    parent.cachedIterator = found;
    parent.cachedBytePosition = position;

    if (parent.type.GetNode().IsArray() && !(found == parent.type.Children()) && !m_ArrayStack.empty())
    {
        ArrayPositionInfo& array = m_ArrayStack.back();
        const int64_t k = array.arrayPosition;
        const TypeTreeNode& element = found.GetNode();
        if (element.m_ByteSize < 0 || (element.m_MetaFlag & (kAlignAfterMetaFlag | kChildAlignsMetaFlag)))
        {
            int64_t index = 0;
            if (k >= array.cachedArrayPosition)
            {
                index = array.cachedArrayPosition;
                position = array.cachedBytePosition;
            }
            for (; index < k && !m_Cache.IsOutOfBounds(); ++index)
                position = Walk(found, position);
            array.cachedArrayPosition = k;
            array.cachedBytePosition = position;
        }
        else
            position += size_t(k) * size_t(element.m_ByteSize);
        ++array.arrayPosition;
    }

    StackedInfo& info = m_Stack.push_back();
    info.type = found;
    info.currentTypeName = typeName;
    info.bytePosition = position;
    info.version = 1;
    info.cachedBytePosition = position;
    info.cachedIterator = found.Children();

    const TypeTreeNode& node = found.GetNode();
    if (found.Type() == typeName || tolerateTypeMismatch)
    {
        const bool fixed = node.m_ByteSize >= 0 && !(node.m_MetaFlag & (kAlignAfterMetaFlag | kChildAlignsMetaFlag));
        return fixed ? kFieldMatchesFixedSize : kFieldMatches;
    }
    if (converter != nullptr)
        *converter = FindConverter(found.Type().c_str(), typeName);
    return kFieldNeedsConversion;
}

void SafeBinaryRead::EndTransfer()
{
    m_Stack.pop_back();
    m_DidReadLastProperty = true;
}

bool SafeBinaryRead::BeginArrayTransfer(const char* name, const char* typeName, int32_t& size)
{
    if (BeginTransfer(name, typeName, nullptr, false) == kFieldNotFound)
        return false;
    const TypeTreeIterator arrayNode = m_Stack.back().type;

    ConverterFunction* converter;
    const int result = BeginTransfer("size", "int", &converter, false);
    bool fromFile = false;
    if (result > 0)
    {
        ReadValue(size, m_Stack.back().bytePosition);
        fromFile = true;
    }
    else if (result < 0 && converter != nullptr)
    {
        converter(&size, *this);
        fromFile = true;
    }
    if (result != kFieldNotFound)
        EndTransfer();

    if (fromFile && !m_Cache.CheckElementCount(size, MinimumElementSize(arrayNode)))
    {
        EndTransfer();
        m_DidReadLastProperty = false;
        return false;
    }

    ArrayPositionInfo& array = m_ArrayStack.push_back();
    array.arrayPosition = 0;
    array.cachedBytePosition = size_t(-1);
    array.cachedArrayPosition = INT_MAX;
    return true;
}

void SafeBinaryRead::EndArrayTransfer()
{
    m_ArrayStack.pop_back();
    m_Stack.pop_back();
    m_DidReadLastProperty = true;
}

// [SECTION] Versions, typeless data, resource images

void SafeBinaryRead::SetVersion(int version)
{
    if (!m_Stack.empty())
        m_Stack.back().version = version;
}

bool SafeBinaryRead::IsOldVersion(int version) const
{
    return !m_Stack.empty() && int16_t(m_Stack.back().type.GetNode().m_Version) == version;
}

bool SafeBinaryRead::IsCurrentVersion() const
{
    return !m_Stack.empty() && int16_t(m_Stack.back().type.GetNode().m_Version) == m_Stack.back().version;
}

bool SafeBinaryRead::IsVersionSmallerOrEqual(int version) const
{
    return !m_Stack.empty() && int16_t(m_Stack.back().type.GetNode().m_Version) <= version;
}

void SafeBinaryRead::OverrideRootTypeName(const char* typeName)
{
    if (!m_Stack.empty())
        m_Stack.back().currentTypeName = typeName;
}

void SafeBinaryRead::TransferTypeless(unsigned* byteCount, const char* name, TransferMetaFlags)
{
    int32_t count = 0;
    if (!BeginArrayTransfer(name, "TypelessData", count))
    {
        *byteCount = 0;
        return;
    }
    *byteCount = count > 0 ? unsigned(count) : 0;
    EndArrayTransfer();
}

void SafeBinaryRead::TransferTypelessData(unsigned byteCount, void* data, int)
{
    if (byteCount == 0 || data == nullptr)
        return;
    m_Cache.Read(data, byteCount);
}

void SafeBinaryRead::TransferResourceImage(ActiveResourceImage, const char* name, StreamingInfo& info, void*, unsigned)
{
    if (BeginTransfer(name, "StreamingInfo", nullptr, true) == kFieldNotFound)
        return;
    Transfer(info.offset, "offset");
    Transfer(info.size, "size");
    Transfer(info.path, "path");
    EndTransfer();
}
