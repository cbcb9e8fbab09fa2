#pragma once
// KorvoGeoStream: the GI kit's stream over an open engine file, with a 4096-byte window that
// serves the kit's many small reads (and doubles as a write cache). Reads that do not fit one
// aligned 4096-byte block go straight to the file. The file is not owned; the stream never
// flushes by itself. Main thread only.

#include "Platform/GIKit/GeoCore.h"

#include <cstdint>

class FileAccessor;

class KorvoGeoStream : public Geo::IGeoStream
{
public:
    enum
    {
        kCacheSize = 4096
    };

    explicit KorvoGeoStream(FileAccessor& file) : m_File(file) {}

    size_t Write(const void* data, size_t size, size_t count) override;
    size_t Read(void* data, size_t size, size_t count) override;
    int64_t GetPosition() const override { return static_cast<int64_t>(m_Position); }
    bool SetPosition(int64_t position) override;
    bool IsEof() const override { return m_Eof; }
    bool IsOk() const override { return m_Ok; }

    // Writes the window's bytes to the file; false (and not ok) when any is missing.
    bool Flush();

    uint64_t GetCacheOrigin() const { return m_CacheOrigin; }
    uint64_t GetCacheLength() const { return m_CacheLength; }

private:
    FileAccessor& m_File;
    bool m_Ok = true;
    bool m_Eof = false;
    uint64_t m_Position = 0;
    uint64_t m_CacheOrigin = 0;
    uint64_t m_CacheLength = 0;
    uint8_t m_Cache[kCacheSize];
};
