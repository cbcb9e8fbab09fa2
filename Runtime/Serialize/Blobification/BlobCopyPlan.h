#pragma once
// BlobCopyPlan: a structure's native-order blob written once by BlobWrite, kept with the list of
// byte ranges that came from the structure's memory and the words its layout was read from (every
// relative pointer and array count, in the order the writer reached them). While the root is at
// the same address and those words hold the same values, the blob's layout is unchanged, so a fresh
// blob is the kept bytes with those ranges copied again: byte for byte what BlobWrite would write.
//
//     BlobCopyPlan plan;
//     if (!plan.Matches(&memory) && !plan.Build(memory, target))
//         return; // refused, as BlobWrite refuses it
//     plan.CopyInto(block); // plan.Size() bytes
//
// Only for structures whose Transfer depends on nothing but their relative pointers and counts.
// The plan keeps the source's addresses: Matches must be asked before every CopyInto.

#include "Runtime/Serialize/Blobification/BlobWrite.h"

#include <cstdint>
#include <vector>

class BlobCopyPlan
{
public:
    // The structure's blob for target (native order), and the plan for writing it again. False (and
    // the plan empty) when BlobWrite refuses it or it is empty.
    template <class T>
    bool Build(T& root, BuildTargetPlatform target = kBuildNoTargetPlatform);
    // True when the plan writes root's blob: built for this root, its layout words unchanged.
    bool Matches(const void* root) const;
    void Clear();

    size_t Size() const { return m_Image.size(); }
    // The blob written by the last Build, as it was then.
    const BlobWrite::container& Image() const { return m_Image; }
    // Writes Size() bytes: the kept blob, then the source's ranges copied over it.
    void CopyInto(void* out) const;

    size_t CopyCount() const { return m_Copies.size(); }
    size_t LayoutWordCount() const { return m_LayoutWords.size(); }

private:
    friend class BlobWrite;
    // Called by the writer while it builds the plan.
    void AddCopy(const void* source, uint64_t offset, uint64_t size);
    void AddLayoutWord(const void* at);

    struct Copy
    {
        const unsigned char* source;
        uint32_t offset;
        uint32_t size;
    };
    struct LayoutWord
    {
        const void* at;
        uint32_t value;
    };
    void BeginBuild(const void* root);
    bool EndBuild(bool written);

    const void* m_Root = nullptr;
    BlobWrite::container m_Image;
    std::vector<Copy> m_Copies;
    std::vector<LayoutWord> m_LayoutWords;
};

template <class T>
bool BlobCopyPlan::Build(T& root, BuildTargetPlatform target)
{
    BeginBuild(&root);
    BlobWrite write(m_Image, 0, target);
    write.SetCopyPlan(this);
    write.Transfer(root, "Base");
    return EndBuild(!write.HasError());
}
