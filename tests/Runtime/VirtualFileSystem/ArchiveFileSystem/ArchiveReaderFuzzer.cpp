// Archive bytes through Initialize, every kind of block read and each node's file. The input
// either is the archive itself or, to get past the signatures, edits a valid fixture of one
// layout: byte 0 picks the fixture, bytes 1-2 cut it, then (position, xor) triples change it.
// Whatever the bytes, the reader answers 0, 1 or -1 and reads stay inside their buffers and the
// sizes the file holds.
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFile.h"
#include "tests/Runtime/VirtualFileSystem/ArchiveFileSystem/TestArchiveWriter.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

using namespace archivetest;

namespace
{
std::vector<Bytes>& Templates()
{
    static std::vector<Bytes> s_Templates;
    return s_Templates;
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleFile(fopen("/dev/null", "w")); // one line per invalid archive is expected
    std::vector<File> files = {{"CAB-1", Pattern(3000, 1), 4}, {"CAB-1.resS", Noise(700, 2), 0}, {"d", {}, 1}};
    FsSpec layout;
    layout.files = files;
    layout.blocks = {{900, 0}, {900, 2}, {900, 1}, {0, 1, true}};
    Templates().push_back(BuildFs(layout));
    layout.infoCode = 2;
    Templates().push_back(BuildFs(layout));
    layout.infoCode = 1;
    layout.infoAtEnd = true;
    Templates().push_back(BuildFs(layout));
    Templates().push_back(BuildLegacyWeb(files, 3));
    Templates().push_back(BuildLegacyRaw(files, 4));
    Templates().push_back(BuildLegacyArchive(files, 1000));
    // Directory nodes past the stream's end (one whose offset wraps), and block codes without a
    // decoder, chunk and streamed.
    FsSpec odd;
    odd.files = files;
    odd.blocks = {{900, 2}, {900, 2, false, 7}, {900, 2, false, 4}, {0, 1, true, 63}};
    Templates().push_back(BuildFs(odd));
    odd.blocks = {{900, 0}, {0, 2}};
    odd.extraNodes = {{"past", 3500, 1000, 4}, {"beyond", 9000, 10, 0}, {"wraps", ~0ull - 5, 100, 0}};
    Templates().push_back(BuildFs(odd));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Bytes archive;
    if (size >= 3 && data[0] % 10 < Templates().size())
    {
        archive = Templates()[data[0] % 10];
        const size_t cut = (size_t(data[1]) << 8 | data[2]) % (archive.size() + 64);
        if (cut < archive.size())
            archive.resize(cut);
        for (size_t i = 3; i + 2 < size && !archive.empty(); i += 3)
            archive[(size_t(data[i]) << 8 | data[i + 1]) % archive.size()] ^= data[i + 2];
    }
    else
        archive.assign(data, data + size);

    FileSystemEntry entry =
        MemoryFile::CreateFileSystemEntry(kMemFile, kFilePermissionRead, archive.data(), archive.size(), false);
    ArchiveStorageReader* reader = new ArchiveStorageReader();
    const int result = reader->Initialize(entry, 0);
    if (result != 0 && result != 1 && result != -1)
        __builtin_trap();
    if (result == 0)
    {
        std::vector<uint8_t> out(8192);
        const std::vector<uint64_t>& offsets = reader->GetUncompressedOffsets();
        for (size_t i = 0; i + 1 < offsets.size(); ++i)
        {
            uint64_t got = 0;
            reader->ReadBlock(uint32_t(i), 0, out.size(), out.data(), &got);
            if (got > out.size())
                __builtin_trap();
        }
        const uint64_t step = std::max<uint64_t>(3001, offsets.back() / 16);
        for (uint64_t at = 0; at < offsets.back(); at += step)
        {
            uint64_t got = 0;
            reader->Read(at, out.size(), out.data(), &got);
            if (got > out.size())
                __builtin_trap();
        }
        // Each node through its file: from the start, 0 bytes at its end, its last byte.
        const std::vector<ArchiveStorageHeader::Node>& nodes = reader->GetDirectoryInfo().nodes;
        for (size_t i = 0; i < nodes.size() && i < 8; ++i)
        {
            ArchiveReadFile file(reader, &nodes[i]);
            uint64_t got = 0;
            file.Read(0, out.size(), out.data(), &got);
            if (got > std::min<uint64_t>(out.size(), nodes[i].size))
                __builtin_trap();
            file.Read(nodes[i].size, 0, out.data(), &got);
            if (got != 0)
                __builtin_trap();
            if (file.Seek(1, kFileOriginEnd))
            {
                file.Read(1, out.data(), &got);
                if (got > 1)
                    __builtin_trap();
            }
        }
        reader->MakeStorageUnused();
    }
    reader->Release();
    return 0;
}
