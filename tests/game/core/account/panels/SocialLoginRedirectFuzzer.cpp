// Arbitrary addresses through the social login page's redirect reader. No crash; every value read
// belongs to one of the fixed parameters, comes from the address, holds no separator, and only the
// access token is marked for the secure store.
#include "game/core/account/panels/EmbeddedFBLoginController.h"

#include <cstdlib>
#include <string_view>

namespace
{
template <size_t N>
bool InTable(const Game::Protocol::SocialLoginPage::Parameter* parameter,
             const Game::Protocol::SocialLoginPage::Parameter (&table)[N])
{
    for (const auto& entry : table)
        if (&entry == parameter)
            return true;
    return false;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace Page = Game::Protocol::SocialLoginPage;
    const std::string_view address(reinterpret_cast<const char*>(data), size);
    const Game::RedirectReading reading = Game::ReadSocialLoginRedirect(address);
    if (!reading.redirect && !reading.values.empty())
        std::abort();
    const bool fromQuery = address.find(Page::kQuerySeparator) != std::string_view::npos;
    for (const Game::RedirectValue& value : reading.values)
    {
        if (!(fromQuery ? InTable(value.parameter, Page::kQueryParameters) : InTable(value.parameter, Page::kFragmentParameters)))
            std::abort();
        if (value.parameter->secure != (std::string_view(value.parameter->name) == Game::Protocol::OAuth::kAccessTokenMember))
            std::abort();
        if (value.value.find(Page::kParameterSeparator) != std::string::npos || value.value.find(Page::kValueSeparator) != std::string::npos ||
            (fromQuery && value.value.find(Page::kFragmentSeparator) != std::string::npos))
            std::abort();
        if (address.find(value.value) == std::string_view::npos)
            std::abort();
    }
    return 0;
}
