// Header text from a server is outside input: parsing it must stay in bounds, and what it parses
// must render and parse back to the same table.

#include "Platform/URLLoading/URLResponse.h"
#include "Runtime/WebRequest/HeaderHelper.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    HeaderHelper parsed;
    parsed.SetAllHeaders(text, size);

    HeaderHelper again;
    const std::string rendered = parsed.GetAllHeaders();
    again.SetAllHeaders(rendered.data(), rendered.size());
    if (again.GetHeaders() != parsed.GetHeaders())
        std::abort();

    // The connection's own parsers of a response head, line by line.
    std::string_view rest(text, size);
    while (!rest.empty())
    {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        int status = 0;
        if (ParseHTTPStatusLine(line, status) && (status < 0 || status > 999))
            std::abort();
        std::string_view name, value;
        if (ParseHTTPHeaderLine(line, name, value) && name.empty())
            std::abort();
        const std::string field(line);
        if (ParseContentLength(&field) < -1)
            std::abort();
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return 0;
}
