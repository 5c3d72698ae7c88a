#include "updater/https_get.h"

#include <curl/curl.h>

#include <csignal>
#include <exception>
#include <memory>
#include <mutex>

#include "updater/update_errors.h"

namespace quillbox {

namespace {

struct Transfer {
    CURL* curl = nullptr;
    const HttpsRequest* request = nullptr;
    bool headChecked = false;
    std::exception_ptr refusal;  // what our own callbacks threw; curl only sees an abort

    bool checkHead() {
        if (headChecked) return true;
        HttpHead head;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &head.status);
        curl_off_t length = -1;
        curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        head.announcedLength = length;
        const char* url = nullptr;
        curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &url);
        if (url) head.url = url;
        headChecked = true;
        try {
            if (request->checkHead) request->checkHead(head);
        } catch (...) {
            refusal = std::current_exception();
            return false;
        }
        return true;
    }
};

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t n = size * count;
    const bool blank = (n == 2 && data[0] == '\r' && data[1] == '\n') || (n == 1 && data[0] == '\n');
    if (!blank) return n;
    long status = 0;
    curl_easy_getinfo(transfer->curl, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 100 && status < 200) return n;
    // The head ends here: check it now, so that a server that stalls after its headers
    // is refused at once instead of after the time limit.
    return transfer->checkHead() ? n : 0;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (!transfer->checkHead()) return 0;
    try {
        if (transfer->request->body) transfer->request->body(std::span<const char>(data, n));
    } catch (...) {
        transfer->refusal = std::current_exception();
        return 0;
    }
    return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(user);
    const auto* cancelled = transfer->request->cancelled;
    return cancelled && cancelled->load() ? 1 : 0;
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

}  // namespace

void initTransport() {
    static std::once_flag once;
    std::call_once(once, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        std::signal(SIGPIPE, SIG_IGN);
    });
}

void httpsGet(const HttpsRequest& request, const TransportOptions& options) {
    initTransport();
    std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
    if (!handle) throw TransferError(CURLE_FAILED_INIT, curl_easy_strerror(CURLE_FAILED_INIT));
    CURL* curl = handle.get();

    Transfer transfer;
    transfer.curl = curl;
    transfer.request = &request;

    const auto timeout = options.timeout.value_or(request.timeout);
    std::unique_ptr<curl_slist, ListDeleter> connectTo;
    for (const std::string& entry : options.connectTo) {
        curl_slist* grown = curl_slist_append(connectTo.get(), entry.c_str());
        if (!grown) throw TransferError(CURLE_OUT_OF_MEMORY, curl_easy_strerror(CURLE_OUT_OF_MEMORY));
        connectTo.release();
        connectTo.reset(grown);
    }

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    // A redirect is never followed: the 3xx response is the answer, and the caller's status
    // test refuses it without the target being contacted.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 0L);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty()) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, options.caFile.c_str());
        curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    }
    if (connectTo) curl_easy_setopt(curl, CURLOPT_CONNECT_TO, connectTo.get());
    if (options.proxy) curl_easy_setopt(curl, CURLOPT_PROXY, options.proxy->c_str());
    // A proxy's answer to CONNECT is not the server's response: keep its head away from
    // the head checks, which would otherwise judge (and refuse) the proxy's "200".
    curl_easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Nothing is sent but the request: no credentials from ~/.netrc, and the cookie engine
    // stays off (no cookie file or jar is ever set).
    curl_easy_setopt(curl, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
    // The body is counted as it travels; no decoding may change its length.
    curl_easy_setopt(curl, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);

    const CURLcode result = curl_easy_perform(curl);
    if (transfer.refusal) std::rethrow_exception(transfer.refusal);
    if (result != CURLE_OK) throw TransferError(result, curl_easy_strerror(result));
    if (!transfer.checkHead()) std::rethrow_exception(transfer.refusal);
}

}  // namespace quillbox
