#pragma once
// The one serializer of view state and remote-call parameters: while writing it puts each value
// into the kit's bit stream, while reading it takes them back into the same references. With a new
// state vector it delta-codes against a previous pack state: every value but a bool is preceded by
// a changed bit, an unchanged one costs that bit alone, and the values as the receiver now holds
// them are appended to the new state. Pack states hold the values as they lie in memory, in
// serialization order: bool and u8 1 byte, i16 2, u32 and float 4, a view ID 12 (level prefix, id,
// type), a string or byte block a 32-bit length and its bytes.

#include "Platform/PeerNet/BitStream.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkViewID.h"

#include <cstdint>
#include <string>
#include <vector>

class BitstreamPacker
{
public:
    // Delta coding when newState is given; previous may be null with a size of 0.
    BitstreamPacker(PeerNet::BitStream& stream, std::vector<uint8_t>* newState, const uint8_t* previous,
                    int previousSize, bool reading);
    BitstreamPacker(PeerNet::BitStream& stream, bool reading);

    bool IsReading() const { return m_IsReading; }
    bool IsWriting() const { return !m_IsReading; }
    // Some value was written as new.
    bool HasChanged() const { return m_Changed; }
    // No read ran past the end of the stream.
    bool HasNoError() const { return m_NoError; }
    bool HasReadOutOfBounds() const { return !m_NoError; }
    PeerNet::BitStream& GetStream() { return m_Stream; }

    void Serialize(bool& value);
    void Serialize(unsigned char& value);
    void Serialize(short& value);
    void Serialize(unsigned int& value);
    void Serialize(float& value, float maxDelta);
    void Serialize(Vector3f& value, float maxDelta);
    void Serialize(Quaternionf& value, float maxDelta);
    void Serialize(NetworkViewID& value);
    void Serialize(std::string& value);
    // n raw bytes; with delta coded as a string of those bytes.
    void Serialize(char* data, int length);

    // The script layer's kinds: a char as u8, an int as u32, its three-integer view ID.
    void Serialize(char& value);
    void Serialize(int& value);
    void Serialize(NetworkViewIDValue& value);

private:
    template <class T>
    T ReadPackState();
    template <class T>
    void WritePackState(const T& value);
    std::string ReadPackStateString();
    void WritePackStateString(const std::string& value);
    // The value in full, or with delta a changed bit and the value only when it differs from
    // previous; put writes it, take reads it.
    template <class T, class Put, class Take>
    void SerializeAgainst(T& value, const T& previous, Put put, Take take);
    template <class T>
    void SerializeFixed(T& value);
    void SerializeBytes(std::string& value, size_t fixedLength);

    PeerNet::BitStream& m_Stream;
    int m_ReadPosition = 0;
    const uint8_t* m_Previous = nullptr;
    int m_PreviousSize = 0;
    std::vector<uint8_t>* m_NewState = nullptr;
    int m_WritePosition = 0;
    bool m_Changed = false;
    bool m_IsReading = false;
    bool m_NoError = true;
};
