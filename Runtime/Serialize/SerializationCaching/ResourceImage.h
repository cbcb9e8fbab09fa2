#pragma once
// A whole file read into memory: the resource images that lie beside a serialized file.

#include <cstddef>
#include <cstdint>
#include <string>

class ResourceImage
{
public:
    // Reads the whole file; a missing or unreadable file leaves the image empty (IsValid false).
    explicit ResourceImage(const std::string& path);
    ~ResourceImage();
    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;

    const uint8_t* GetData() const { return m_Data; }
    size_t GetSize() const { return m_Size; }
    bool IsValid() const { return m_Data != nullptr; }

private:
    uint8_t* m_Data = nullptr; // 16-byte aligned
    size_t m_Size = 0;
};

enum ActiveResourceImage
{
    kResourceImageNotSupported = -1,
    kResourceImageActive = 0,
    kResourceImageInactive = 1,
    kNbResourceImages = 3,
};

// The resource images of one serialized file, filled by the persistent manager.
struct ResourceImageGroup
{
    ResourceImage* resourceImages[3] = {nullptr, nullptr, nullptr};
};
