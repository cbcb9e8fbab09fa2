#pragma once
// The loading system's error codes (negative; the numbers callers' tables expect) and how a
// libcurl result becomes one. Descriptions are fixed texts: they never carry a URL, so credentials
// in a URL cannot reach an error text or a log line.

#include <string>

enum URLErrorCode
{
    kURLErrorUnknown = -1,
    kURLErrorCancelled = -999,
    kURLErrorBadURL = -1000,
    kURLErrorTimedOut = -1001,
    kURLErrorUnsupportedURL = -1002,
    kURLErrorCannotFindHost = -1003,
    kURLErrorCannotConnectToHost = -1004,
    kURLErrorNetworkConnectionLost = -1005,
    kURLErrorHTTPTooManyRedirects = -1007,
    kURLErrorNotConnectedToInternet = -1009,
    kURLErrorRedirectToNonExistentLocation = -1010,
    kURLErrorBadServerResponse = -1011,
    kURLErrorUserCancelledAuthentication = -1012,
    kURLErrorUserAuthenticationRequired = -1013,
    kURLErrorCannotDecodeRawData = -1015,
    kURLErrorCannotDecodeContentData = -1016,
    kURLErrorCannotParseResponse = -1017,
    kURLErrorFileDoesNotExist = -1100,
    kURLErrorFileIsDirectory = -1101,
    kURLErrorNoPermissionsToReadFile = -1102,
    kURLErrorDataLengthExceedsMaximum = -1103,
    kURLErrorSecureConnectionFailed = -1200,
    kURLErrorServerCertificateHasBadDate = -1201,
    kURLErrorServerCertificateUntrusted = -1202,
    kURLErrorServerCertificateHasUnknownRoot = -1203,
    kURLErrorServerCertificateNotYetValid = -1204,
    kURLErrorClientCertificateRejected = -1205,
    kURLErrorClientCertificateRequired = -1206,
    kURLErrorCannotWriteToFile = -3003,
};

struct URLError
{
    int code = kURLErrorUnknown;
    std::string localizedDescription;
};

const char* LocalizedDescriptionForURLError(int code);
URLError MakeURLError(int code);

// curlCode is a CURLcode; verifyResult the certificate check's result (an X509_V_* value, 0 when
// none); osErrno the socket error of a failed connect, or the error of opening a file URL's file
// (0 when none).
int URLErrorCodeFromCurl(int curlCode, long verifyResult, long osErrno);
