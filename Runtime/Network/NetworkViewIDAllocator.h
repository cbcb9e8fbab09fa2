#pragma once
// The view-ID batches of a session. On a server: the owning player of every batch handed out, by
// batch number. On a client: the batches granted to this peer and the ID ranges they cover. Batch
// n covers the allocated IDs n * batch size up to (n + 1) * batch size - 1.

#include "Runtime/Network/NetworkViewID.h"

#include <cstdint>
#include <vector>

class NetworkViewIDAllocator
{
public:
    struct AvailableBatch
    {
        uint32_t first = 0;
        uint32_t count = 0;
    };

    NetworkViewIDAllocator() { Clear(50, 100, 0, -1); }

    void Clear(int batchSize, int minimumAvailable, int serverPlayer, int localPlayer);
    // Server: records the batch for the player; its batch number.
    int AllocateBatch(int player);
    // Client: a batch the server granted.
    void FeedAvailableBatchOnClient(uint32_t batch);
    // One batch request was answered.
    void CountBatchRequestDown() { --m_PendingBatchRequests; }
    // The owning player index, or -1 for an allocated ID whose batch the server never granted.
    int FindOwner(const NetworkViewID& id) const;

    int GetBatchSize() const { return m_BatchSize; }
    int GetMinimumAvailable() const { return m_MinimumAvailable; }
    int GetServerPlayer() const { return m_ServerPlayer; }
    int GetLocalPlayer() const { return m_LocalPlayer; }
    int GetPendingBatchRequests() const { return m_PendingBatchRequests; }
    const std::vector<int>& GetBatchOwners() const { return m_BatchOwners; }
    const std::vector<uint32_t>& GetReceivedBatches() const { return m_ReceivedBatches; }
    const std::vector<AvailableBatch>& GetAvailableBatches() const { return m_AvailableBatches; }

private:
    std::vector<int> m_BatchOwners;
    std::vector<uint32_t> m_ReceivedBatches;
    std::vector<AvailableBatch> m_AvailableBatches;
    int m_BatchSize = 50;
    int m_MinimumAvailable = 100;
    int m_PendingBatchRequests = 0;
    int m_LocalPlayer = -1;
    int m_ServerPlayer = 0;
};
