#include "game/core/protocol/Protocol.h"

namespace Game::Protocol
{
bool IsCredentialName(std::string_view name)
{
    for (std::string_view credential : Request::kCredentialNames)
        if (name == credential)
            return true;
    return false;
}
}
