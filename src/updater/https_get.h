// One HTTPS GET with the updater's limits: no redirects followed, no cookies, nothing
// persisted, a bound on the whole transfer, and the caller's checks on the response head
// before any byte of the body is taken.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quillbox {

// How transfers reach the server. Production uses the defaults: the system's CA bundle,
// ordinary name resolution and the caller's time limit. Only tests fill these in.
struct TransportOptions {
    std::string caFile;                     // replaces the system's CA bundle when not empty
    std::vector<std::string> connectTo;     // "HOST:443:127.0.0.1:PORT" entries
    std::optional<std::chrono::milliseconds> timeout;  // replaces the caller's limit
    // Replaces the proxy taken from the environment (https_proxy, no_proxy) when set; ""
    // means no proxy at all.
    std::optional<std::string> proxy;
};

// The final response head (interim 1xx heads are skipped).
struct HttpHead {
    long status = 0;
    std::int64_t announcedLength = -1;  // -1: no Content-Length
    std::string url;                    // the address the response came from
};

struct HttpsRequest {
    std::string url;
    std::chrono::milliseconds timeout{12000};  // request to last byte
    // Called once, before the first body byte (also for an empty body); throws to refuse.
    std::function<void(const HttpHead&)> checkHead;
    // Called for each piece of the body as it arrives; throws to stop the transfer.
    std::function<void(std::span<const char>)> body;
    const std::atomic<bool>* cancelled = nullptr;  // polled while the transfer runs
};

// Once per process, on the main thread before any transfer: sets up libcurl and ignores
// SIGPIPE (a peer that closes a TLS connection must not end the program). Later calls do
// nothing.
void initTransport();

// Runs the request. A refusal thrown by `checkHead` or `body` comes out unchanged; failures
// of the transfer itself (connection, TLS, time-out, a body cut short, cancellation) throw
// TransferError.
void httpsGet(const HttpsRequest& request, const TransportOptions& options);

}  // namespace quillbox
