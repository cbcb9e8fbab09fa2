// Drives a TLSF pool with an arbitrary sequence of allocations, frees and reallocations and checks
// after every step that the heap is consistent and that no live block lost its bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Runtime/Allocator/tlsf/tlsf.h"

namespace
{
struct Live
{
    unsigned char* p;
    size_t size;
    unsigned char fill;
};

bool Intact(const Live& l)
{
    for (size_t k = 0; k < l.size; k++)
        if (l.p[k] != l.fill)
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const size_t kPool = 64 * 1024;
    void* memory = aligned_alloc(16, kPool);
    tlsf_t tlsf = tlsf_create_with_pool(memory, kPool);
    if (!tlsf)
        abort();
    std::vector<Live> live;
    for (size_t i = 0; i + 3 <= size; i += 3)
    {
        const uint8_t op = data[i] % 3;
        const size_t amount = ((size_t)data[i + 1] << 8 | data[i + 2]) % 9000;
        if (op == 0 || live.empty())
        {
            const size_t align = (size_t)16 << (data[i] >> 6);
            unsigned char* p = (unsigned char*)tlsf_memalign(tlsf, align, amount);
            if (p)
            {
                if ((uintptr_t)p % align)
                    abort();
                memset(p, (int)i, amount);
                live.push_back({p, amount, (unsigned char)i});
            }
        }
        else
        {
            Live& l = live[amount % live.size()];
            if (!Intact(l))
                abort();
            if (op == 1)
            {
                tlsf_free(tlsf, l.p);
                l = live.back();
                live.pop_back();
            }
            else
            {
                unsigned char* p = (unsigned char*)tlsf_realloc_align(tlsf, l.p, 16, amount);
                if (p || amount == 0)
                {
                    if (amount == 0)
                    {
                        l = live.back();
                        live.pop_back();
                        continue;
                    }
                    const size_t kept = amount < l.size ? amount : l.size;
                    for (size_t k = 0; k < kept; k++)
                        if (p[k] != l.fill)
                            abort();
                    memset(p, l.fill, amount);
                    l.p = p;
                    l.size = amount;
                }
            }
        }
        if (tlsf_check_heap(tlsf) != 0)
            abort();
    }
    for (const Live& l : live)
        tlsf_free(tlsf, l.p);
    if (tlsf_check_heap(tlsf) != 0)
        abort();
    free(memory);
    return 0;
}
