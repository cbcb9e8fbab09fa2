// Any bytes as the test-case server's answer to a case: the title extraction gives a title from
// inside the answer or the missing-title text.
#include "game/automation/framework/TestRailsAPIClient.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string answer(reinterpret_cast<const char*>(data), size);
    const std::string title = Game::TestRailsAPIClient::TitleOf(answer);
    if (title != "(title unavailable)" && title.size() > answer.size())
        std::abort();
    return 0;
}
