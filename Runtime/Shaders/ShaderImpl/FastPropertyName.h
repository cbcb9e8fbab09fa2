#pragma once
// Vistrel::FastPropertyName: a shader property name interned as one 32-bit integer.
//
// -1 is "not initialised". User names count up from 0. Names of the device's built-in parameters
// carry their kind in the two top bits (01 vector, 10 matrix, 11 texture) and their table index
// in the low 30 bits, so a consumer tells them apart without a lookup.
//
//   static Vistrel::FastPropertyName kGrab("_GrabTexture");  // queued until the registry exists
//   Vistrel::FastPropertyName n; n.Init("_MainTex");
//
// The registry is guarded by one mutex: names are interned on the main thread and while objects
// deserialise on the loading thread.

#include <cstdint>
#include <string>

namespace Vistrel
{
struct FastPropertyName
{
    int32_t index = -1;

    FastPropertyName() = default;
    explicit FastPropertyName(const char* name) : index(-1) { Init(name); }

    // Sets index to the name's value, interning the name when it is new. Before the registry
    // exists the object is queued and interned in queue order when the registry starts.
    void Init(const char* name);
    // The name's text; "<noninit>" for -1 and for user values past the registry's names.
    const char* GetName() const;
    // The value of the interned name whose 28-bit hash is hash (the last in byte order when
    // several share it), or -1. Never interns.
    void InitBy28BitHash(unsigned int hash);

    bool IsValid() const { return index != -1; }
    bool IsBuiltin() const { return (uint32_t(index) & 0xC0000000u) != 0; }
    bool IsBuiltinVector() const { return (uint32_t(index) & 0xC0000000u) == 0x40000000u; }
    bool IsBuiltinMatrix() const { return (uint32_t(index) & 0xC0000000u) == 0x80000000u; }
    bool IsBuiltinTexEnv() const { return (uint32_t(index) & 0xC0000000u) == 0xC0000000u && index != -1; }
    int BuiltinIndex() const { return int(uint32_t(index) & 0x3FFFFFFFu); }

    // Serialized as one string field "name": reading interns it, writing stores GetName().
    static const char* GetTypeString() { return "FastPropertyName"; }
    static constexpr bool kMightContainPPtr = false;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        std::string name;
        if (transfer.IsWriting())
            name = GetName();
        transfer.Transfer(name, "name");
        if (transfer.IsReading())
        {
            index = -1;
            Init(name.c_str());
        }
    }

    bool operator==(const FastPropertyName& o) const { return index == o.index; }
    bool operator!=(const FastPropertyName& o) const { return index != o.index; }
    bool operator<(const FastPropertyName& o) const { return index < o.index; }
};

// The CRC-32 of the text (zlib's) AND 0x0FFFFFFF.
unsigned int GenerateFastPropertyName28BitHash(const char* name);
// The value of name, interning it when new; the registry must exist.
int GetFastPropertyIndexByName(const char* name);

namespace CommonPropertyNames
{
// Create and destroy the registry; StaticInitialize interns the queued names in queue order.
void StaticInitialize();
void StaticCleanup();
bool IsInitialized();
// Test support: destroys the registry, drops the queue (when dropQueue) and restarts with the
// user counter at 0.
void ResetForTests(bool dropQueue);
// The number of names waiting for the registry.
int GetQueuedCount();
} // namespace CommonPropertyNames
} // namespace Vistrel
