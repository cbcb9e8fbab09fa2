#include "Runtime/Serialize/SerializationCaching/ResourceImage.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/File.h"

// Read through the virtual file system, so an image beside a file inside a mounted archive is
// found like the file itself. The read is checked: a short read leaves the image empty rather than
// handing out stale bytes.
ResourceImage::ResourceImage(const std::string& path)
{
    const uint64_t length = GetFileLength(path.c_str());
    if (length == 0 || length > uint64_t(SIZE_MAX))
    {
        if (length == 0 && !IsFileCreated(path.c_str()))
            ErrorString(Format("Resource image '%s' could not be opened.", path.c_str()));
        return;
    }
    const size_t size = size_t(length);
    m_Data = static_cast<uint8_t*>(
        malloc_internal(size, 16, kMemResource, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (m_Data != nullptr && ReadFromFile(path.c_str(), m_Data, 0, length))
    {
        m_Size = size;
        return;
    }
    if (m_Data != nullptr)
        free_alloc_internal(m_Data, kMemResource);
    m_Data = nullptr;
    ErrorString(Format("Resource image '%s' could not be read.", path.c_str()));
}

ResourceImage::~ResourceImage()
{
    if (m_Data != nullptr)
        free_alloc_internal(m_Data, kMemResource);
}
