#pragma once
// The C functions between the engine's web-request transport and the shell's web connection.
//
// The shell implements the six connection functions; the engine implements the five report
// functions, which the shell calls on the connection's worker thread (never on the main thread),
// each with the transport's opaque udata first, in this order: SentData while the body goes out;
// per response StatusError (status >= 400 only) then ReceivedResponse; ReceivedData per chunk;
// FinishedLoadingData. A failed transfer ends with StatusError (platform error) and
// FinishedLoadingData. Nothing is reported after KorvoShouldCancelWWW or KorvoDestroyWWWConnection
// has returned.

#include <string>
#include <utility>
#include <vector>

// Header name and value pairs; the connection merges names without regard to case.
typedef std::vector<std::pair<std::string, std::string>> WWWHeaderDictionary;

extern "C" {
// Shell side.
void* KorvoStartWWWConnectionCustom(void* udata, const char* methodString, const WWWHeaderDictionary* headerDict,
                                    const char* url);
void KorvoSendWWWConnection(void* connection, const void* data, unsigned length, bool blockImmediately);
void KorvoShouldCancelWWW(void* connection);
bool KorvoBlockWWWConnectionIsDone(void* connection);
void KorvoBlockWWWConnectionUntilDone(void* connection);
void KorvoDestroyWWWConnection(void* connection);

// Engine side.
void KorvoReportWWWReceivedResponse(void* udata, int status, unsigned expectedDataLength, const char* responseHeader);
void KorvoReportWWWReceivedData(void* udata, const void* buffer, unsigned length, unsigned expectedTotal);
void KorvoReportWWWFinishedLoadingData(void* udata);
void KorvoReportWWWSentData(void* udata, int totalBytesWritten, int totalBytesExpectedToWrite);
void KorvoReportWWWStatusError(void* udata, int status, const char* error);
}
