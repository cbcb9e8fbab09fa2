#pragma once
// The heap of the AddressSanitizer build. There the memory manager hands every request, whatever its
// label, to one heap over the C library's malloc and free, so a freed block goes back to the
// sanitizer's heap at once and a use of it (a destroyed engine object among them) is reported.
// Every other build keeps the labelled allocators and their pools; these calls then change nothing.
//
// Routing can be turned off (the allocators' own tests do, to test the real pools) and on again at
// any time: memory is always freed by the heap that owns it.

#if defined(__SANITIZE_ADDRESS__)
#define KORVO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVO_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef KORVO_ADDRESS_SANITIZER
#define KORVO_ADDRESS_SANITIZER 0
#endif

// True in the AddressSanitizer build while requests go to the C library's heap (the default there).
bool IsRoutingToSanitizerHeap();
void SetSanitizerHeapRouting(bool on);
