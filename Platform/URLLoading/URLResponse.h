#pragma once
// URLResponse: the head of a response. A file URL gives a response that is not HTTP: no status
// code and no header fields.

#include "Platform/URLLoading/URL.h"
#include "Platform/URLLoading/URLHeaderFields.h"

#include <cstdint>
#include <string_view>

struct URLResponse
{
    URL url;
    bool isHTTP = false;
    int statusCode = 0; // HTTP only
    URLHeaderFields headers; // HTTP only; repeated lines merged with ", "
    int64_t expectedContentLength = -1; // -1 when unknown
};

// The loading system's reason text for an HTTP status code ("not found" style phrases are the
// caller's to show; unknown codes fall back to the text of their class).
const char* LocalizedStringForStatusCode(int statusCode);

// Parsers of the response head, safe on any input.
// "HTTP/1.1 404 Not Found" -> 404; false when the line is not a status line with a 3-digit code.
bool ParseHTTPStatusLine(std::string_view line, int& status);
// "Name: value" -> name and value without surrounding white space; false when there is no ':'
// or the name is empty.
bool ParseHTTPHeaderLine(std::string_view line, std::string_view& name, std::string_view& value);
// The decimal value of a Content-Length field; -1 when missing, not a number or out of range.
int64_t ParseContentLength(const std::string* value);
