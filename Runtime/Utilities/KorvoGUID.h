#pragma once
// KorvoGUID: a 128-bit GUID as four 32-bit words; all zero means no GUID.

#include <cstdint>
#include <string>

struct KorvoGUID
{
    uint32_t data[4] = {0, 0, 0, 0};

    KorvoGUID() = default;
    KorvoGUID(uint32_t a, uint32_t b, uint32_t c, uint32_t d) : data{a, b, c, d} {}

    // Sixteen random bytes from the platform's UUID generator (a version-4 UUID), in its order.
    void Init();
    bool IsValid() const { return (data[0] | data[1] | data[2] | data[3]) != 0; }

    bool operator==(const KorvoGUID& other) const
    {
        return data[0] == other.data[0] && data[1] == other.data[1] && data[2] == other.data[2] &&
               data[3] == other.data[3];
    }
    bool operator!=(const KorvoGUID& other) const { return !(*this == other); }
    bool operator<(const KorvoGUID& other) const
    {
        for (int i = 0; i < 4; ++i)
        {
            if (data[i] != other.data[i])
                return data[i] < other.data[i];
        }
        return false;
    }
};

// 32 lowercase hexadecimal digits: for each word in order, its eight nibbles from the least
// significant up (0x12345678 reads "87654321"). out receives 32 characters and a NUL.
void GUIDToString(const KorvoGUID& guid, char* out);
std::string GUIDToString(const KorvoGUID& guid);
