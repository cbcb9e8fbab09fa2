#include "Runtime/VirtualFileSystem/Compression/Compression.h"

#include "Runtime/VirtualFileSystem/Compression/Lz4Compression.h"
#include "Runtime/VirtualFileSystem/Compression/LzmaDecompressor.h"
#include "Runtime/VirtualFileSystem/VfsMemory.h"

ICompressor* CreateCompressor(CompressionType type, MemLabelIdentifier label)
{
    switch (type)
    {
        case kCompressionLz4:
            return VfsNew<Lz4Compressor>(label);
        default:
            return nullptr;
    }
}

IDecompressor* CreateDecompressor(CompressionType type, MemLabelIdentifier label)
{
    switch (type)
    {
        case kCompressionLzma:
            return VfsNew<LzmaDecompressor>(label);
        case kCompressionLz4:
        case kCompressionLz4HC:
            return VfsNew<Lz4Decompressor>(label);
        default:
            return nullptr;
    }
}

void DeleteCompressor(ICompressor* compressor, MemLabelIdentifier label)
{
    VfsDelete(label, compressor);
}

void DeleteDecompressor(IDecompressor* decompressor, MemLabelIdentifier label)
{
    VfsDelete(label, decompressor);
}
