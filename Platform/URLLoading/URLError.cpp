#include "Platform/URLLoading/URLError.h"

#include <curl/curl.h>
#include <cerrno>
#include <openssl/x509_vfy.h>

const char* LocalizedDescriptionForURLError(int code)
{
    switch (code)
    {
    case kURLErrorCancelled: return "cancelled";
    case kURLErrorBadURL: return "The URL is not valid.";
    case kURLErrorTimedOut: return "The request timed out.";
    case kURLErrorUnsupportedURL: return "The URL is not supported.";
    case kURLErrorCannotFindHost: return "A server with the specified hostname could not be found.";
    case kURLErrorCannotConnectToHost: return "Could not connect to the server.";
    case kURLErrorNetworkConnectionLost: return "The network connection was lost.";
    case kURLErrorHTTPTooManyRedirects: return "Too many HTTP redirects.";
    case kURLErrorNotConnectedToInternet: return "The Internet connection appears to be offline.";
    case kURLErrorRedirectToNonExistentLocation: return "The server redirected to a location that does not exist.";
    case kURLErrorBadServerResponse: return "The server returned a bad response.";
    case kURLErrorUserCancelledAuthentication: return "The authentication challenge was cancelled.";
    case kURLErrorUserAuthenticationRequired: return "Authentication is required to access this resource.";
    case kURLErrorCannotDecodeRawData:
    case kURLErrorCannotDecodeContentData: return "The content could not be decoded.";
    case kURLErrorCannotParseResponse: return "The server response could not be parsed.";
    case kURLErrorFileDoesNotExist: return "The requested file does not exist.";
    case kURLErrorFileIsDirectory: return "The requested file is a directory.";
    case kURLErrorNoPermissionsToReadFile: return "The file could not be read because of missing permissions.";
    case kURLErrorDataLengthExceedsMaximum: return "The resource exceeds the maximum size.";
    case kURLErrorSecureConnectionFailed: return "An SSL error has occurred and a secure connection to the server cannot be made.";
    case kURLErrorServerCertificateHasBadDate: return "The certificate for this server has expired.";
    case kURLErrorServerCertificateUntrusted: return "The certificate for this server is invalid.";
    case kURLErrorServerCertificateHasUnknownRoot: return "The certificate for this server was signed by an unknown certifying authority.";
    case kURLErrorServerCertificateNotYetValid: return "The certificate for this server is not yet valid.";
    case kURLErrorClientCertificateRejected: return "The server did not accept the client certificate.";
    case kURLErrorClientCertificateRequired: return "The server requires a client certificate.";
    case kURLErrorCannotWriteToFile: return "The data could not be written.";
    default: return "An unknown error occurred.";
    }
}

URLError MakeURLError(int code)
{
    return URLError{code, LocalizedDescriptionForURLError(code)};
}

static int CertificateError(long verifyResult)
{
    switch (verifyResult)
    {
    case X509_V_ERR_CERT_HAS_EXPIRED: return kURLErrorServerCertificateHasBadDate;
    case X509_V_ERR_CERT_NOT_YET_VALID: return kURLErrorServerCertificateNotYetValid;
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE: return kURLErrorServerCertificateHasUnknownRoot;
    default: return kURLErrorServerCertificateUntrusted; // includes a host name that does not match
    }
}

int URLErrorCodeFromCurl(int curlCode, long verifyResult, long osErrno)
{
    switch (curlCode)
    {
    case CURLE_UNSUPPORTED_PROTOCOL: return kURLErrorUnsupportedURL;
    case CURLE_URL_MALFORMAT: return kURLErrorBadURL;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST: return kURLErrorCannotFindHost;
    case CURLE_COULDNT_CONNECT:
        return (osErrno == ENETUNREACH || osErrno == ENETDOWN) ? kURLErrorNotConnectedToInternet
                                                               : kURLErrorCannotConnectToHost;
    case CURLE_OPERATION_TIMEDOUT: return kURLErrorTimedOut;
    case CURLE_WEIRD_SERVER_REPLY: return kURLErrorCannotParseResponse;
    case CURLE_GOT_NOTHING: return kURLErrorBadServerResponse;
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_PARTIAL_FILE:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR: return kURLErrorNetworkConnectionLost;
    case CURLE_TOO_MANY_REDIRECTS: return kURLErrorHTTPTooManyRedirects;
    case CURLE_BAD_CONTENT_ENCODING: return kURLErrorCannotDecodeContentData;
    case CURLE_FILE_COULDNT_READ_FILE:
        return (osErrno == EACCES || osErrno == EPERM) ? kURLErrorNoPermissionsToReadFile : kURLErrorFileDoesNotExist;
    case CURLE_REMOTE_ACCESS_DENIED: return kURLErrorNoPermissionsToReadFile;
    case CURLE_FILESIZE_EXCEEDED: return kURLErrorDataLengthExceedsMaximum;
    case CURLE_LOGIN_DENIED: return kURLErrorUserAuthenticationRequired;
    case CURLE_WRITE_ERROR: return kURLErrorCannotWriteToFile;
    case CURLE_ABORTED_BY_CALLBACK: return kURLErrorCancelled;
    case CURLE_PEER_FAILED_VERIFICATION: return CertificateError(verifyResult);
    case CURLE_SSL_CERTPROBLEM: return kURLErrorClientCertificateRejected;
    case CURLE_SSL_CLIENTCERT: return kURLErrorClientCertificateRequired;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_ENGINE_NOTFOUND: return kURLErrorSecureConnectionFailed;
    default: return kURLErrorUnknown;
    }
}
