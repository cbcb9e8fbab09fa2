#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/StoreProtocol.h"

namespace Game::Protocol
{
bool IsCredentialName(std::string_view name)
{
    for (std::string_view credential : Request::kCredentialNames)
        if (name == credential)
            return true;
    for (std::string_view credential : PurchaseService::kCredentialNames)
        if (name == credential)
            return true;
    return false;
}
}
