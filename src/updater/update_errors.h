// Errors of the feed and of HTTPS transfers. Only their kind matters to the callers: the
// update check reports any of them as a failed check, the offer shows the "try later" text.
#pragma once

#include <stdexcept>
#include <string>

namespace quillbox {

enum class UrlErrorCode { badServerResponse, dataLengthExceedsMaximum, cannotParseResponse, badURL };

// A response or feed that the updater refuses.
struct UrlError : std::runtime_error {
    explicit UrlError(UrlErrorCode c) : std::runtime_error(name(c)), code(c) {}
    UrlErrorCode code;
    static const char* name(UrlErrorCode c);
};

// The transfer itself failed: no connection, time-out, TLS, a body cut short, cancellation.
struct TransferError : std::runtime_error {
    TransferError(int curlCode, const std::string& text) : std::runtime_error(text), code(curlCode) {}
    int code;  // a CURLcode
};

// The feed body is not a JSON object of the required form.
struct DecodingError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline const char* UrlError::name(UrlErrorCode c) {
    switch (c) {
    case UrlErrorCode::badServerResponse: return "bad server response";
    case UrlErrorCode::dataLengthExceedsMaximum: return "data length exceeds maximum";
    case UrlErrorCode::cannotParseResponse: return "cannot parse response";
    case UrlErrorCode::badURL: return "bad URL";
    }
    return "url error";
}

}  // namespace quillbox
