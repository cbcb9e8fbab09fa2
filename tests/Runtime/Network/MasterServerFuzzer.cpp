// Master-server replies through MasterServerInterface::ProcessPacket: the query reply's table
// reader (78), the redirect (201) and the text message (202), as raw bytes or as a host table built
// from the input, with the network manager as a server or a client. The first input byte chooses.
// Redirect addresses are kept on loopback, so no datagram leaves the machine.
#include "Platform/PeerNet/BitStream.h"
#include "Platform/PeerNet/LightweightDatabase.h"
#include "Platform/PeerNet/Peer.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "tests/Runtime/Network/NetworkManagerDebug.h"
#include "tests/Runtime/Network/NetworkTestSupport.h"
#include "tests/Shared/FuzzInput.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
struct World
{
    NetworkManager* server = nullptr;
    NetworkManager* client = nullptr;
    MasterServerInterface* master = nullptr;
    uint32_t loopback = 0;
    World()
    {
        nettest::InitializeNetworkTestWorld();
        SetConsoleFile(std::fopen("/dev/null", "w"));
        for (NetworkManager** manager : {&server, &client})
        {
            *manager = ProduceObject<NetworkManager>();
            (*manager)->Reset();
            (*manager)->AwakeFromLoad(kDefaultAwakeFromLoad);
        }
        NetworkManagerTestAccess::StartServer(*server, 4);
        NetworkManagerTestAccess::SetRole(*client, NetworkManager::kRoleClient, 1);
        master = ProduceObject<MasterServerInterface>();
        master->Reset();
        master->AwakeFromLoad(kDefaultAwakeFromLoad);
        SetManagerPtrInContext(kMasterServerInterface, master);
        PeerNet::Peer::ResolveHostName("127.0.0.1", loopback);
    }
};

// Each cell: its kind (empty, number, text, binary), then its value.
PeerNet::TableCell TakeCell(korvotest::FuzzInput& input)
{
    PeerNet::TableCell cell;
    const uint8_t kind = input.Take<uint8_t>() % 4;
    if (kind == 1)
        cell.SetNumber(input.Take<double>());
    else if (kind >= 2)
    {
        korvotest::FuzzInput bytes = input.Split(input.Take<uint8_t>() % 72);
        const std::string text(reinterpret_cast<const char*>(bytes.data), bytes.size);
        if (kind == 2)
            cell.SetText(text);
        else
            cell.SetBinary(text.data(), text.size());
    }
    return cell;
}

std::vector<unsigned char> HostTable(korvotest::FuzzInput& input)
{
    PeerNet::DataTable table;
    table.columns.resize(4 + input.Take<uint8_t>() % 12);
    const int rows = input.Take<uint8_t>() % 8;
    for (int r = 0; r < rows && input.size > 0; ++r)
    {
        PeerNet::DataTable::Row row;
        row.rowID = input.Take<uint32_t>();
        for (size_t c = 0; c < table.columns.size(); ++c)
            row.cells.push_back(TakeCell(input));
        table.rows.push_back(std::move(row));
    }
    PeerNet::BitStream stream;
    stream.Write(uint8_t(PeerNet::ID_DATABASE_QUERY_REPLY));
    table.Serialize(stream);
    return std::vector<unsigned char>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

// The two addresses of a redirect (four inverted address bytes and a port each) on loopback.
void KeepRedirectOnLoopback(std::vector<unsigned char>& bytes, uint32_t loopback)
{
    const uint32_t inverted = ~loopback;
    for (size_t at : {size_t(1), size_t(7)})
        if (bytes.size() >= at + 4)
            std::memcpy(bytes.data() + at, &inverted, 4);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World s_World;
    korvotest::FuzzInput input{data, size};
    const uint8_t choice = input.Take<uint8_t>();
    NetworkManager* manager = (choice & 1) ? s_World.client : s_World.server;
    SetManagerPtrInContext(kNetworkManager, manager);
    std::vector<unsigned char> bytes;
    if (choice & 2)
        bytes = HostTable(input);
    else
        bytes.assign(input.data, input.data + input.size);
    if (bytes.empty())
        return 0;
    if (bytes[0] == MasterServerInterface::kRedirect)
        KeepRedirectOnLoopback(bytes, s_World.loopback);
    PeerNet::Packet packet;
    packet.systemAddress = s_World.master->GetMasterServerAddress();
    packet.data = bytes.data();
    packet.length = uint32_t(bytes.size());
    packet.bitSize = packet.length * 8;
    s_World.master->ProcessPacket(packet);
    s_World.master->ClearHostList();
    SetManagerPtrInContext(kNetworkManager, nullptr);
    return 0;
}
