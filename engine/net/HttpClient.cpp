/*
 * Runs HTTP requests through curl's multi interface on one worker thread and hands the results
 * back to the thread that dispatches. send wraps a request in a Transfer and queues it; the worker
 * starts it in begin, drives it in run and closes it in complete, and finish queues it for
 * dispatchCompleted, which calls its handler. A request that send refuses skips the worker and
 * goes through fail to the same finished queue. The Transfer moves along this path by unique_ptr,
 * so it has one owner at a time, and a mutex guards both queues and the stop flag.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <map>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Curl's global set-up must come before its handles are made; call_once keeps that to one run
// however many workers are created.
void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Printable ASCII only: a line break would start another header.
bool isHeaderValue(std::string_view text) {
    for (const char c : text) {
        // Bytes above 0x7E fail whether char is signed or not: a signed one turns negative and
        // falls below 0x20. Tabs fail too, while an empty text passes.
        if (c < 0x20 || c > 0x7E) return false;
    }
    return true;
}

const char* methodName(HttpMethod method) {
    return method == HttpMethod::Post ? "POST" : "GET";
}

// One request on its way: owned by the worker while it transfers, then by the finished queue
// until its handler has run on the game thread.
struct Transfer {
    HttpRequest request;
    HttpResponse response;
    CURL* easy = nullptr;
    std::size_t maxBodyBytes = 0;
    std::chrono::milliseconds connectTimeout{0};
    std::chrono::milliseconds totalTimeout{0};
    bool bodyTooLarge = false;
    curl_slist* headers = nullptr;  // must outlive the easy handle that points at it
    // Starts as an empty string so that complete can tell whether curl wrote a message.
    char errorBuffer[CURL_ERROR_SIZE] = {};

    Transfer(HttpRequest r, std::size_t maxBody) : request(std::move(r)), maxBodyBytes(maxBody) {}
    ~Transfer() {
        if (easy != nullptr) curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }
    // Curl holds raw pointers to this object and its buffers while it transfers, so it must stay
    // at one address.
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
};

size_t appendBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // Checked before appending, so the body never grows past the limit. With a limit of 100 and 90
    // bytes held, a chunk of 10 fits exactly and one of 11 ends the transfer.
    if (transfer->response.body.size() + bytes > transfer->maxBodyBytes) {
        transfer->bodyTooLarge = true;
        return 0;  // makes curl end the transfer with a write error
    }
    transfer->response.body.append(data, bytes);
    return bytes;
}

}  // namespace

struct HttpClient::Worker {
    explicit Worker(HttpClientOptions o) : options(std::move(o)) {
        initialiseCurlOnce();
        multi = curl_multi_init();
        // Started last, because run uses the multi handle at once.
        thread = std::thread([this] { run(); });
    }

    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        if (multi != nullptr) curl_multi_wakeup(multi);
        // The worker must have left run before the multi handle it uses is freed.
        thread.join();
        if (multi != nullptr) curl_multi_cleanup(multi);
    }

    void enqueue(std::unique_ptr<Transfer> transfer) {
        {
            std::lock_guard lock(mutex);
            incoming.push_back(std::move(transfer));
        }
        if (multi != nullptr) curl_multi_wakeup(multi);
    }

    // Called by the worker for transfers that ended and by the dispatching thread through fail,
    // hence the lock around the queue.
    void finish(std::unique_ptr<Transfer> transfer) {
        const HttpResponse& response = transfer->response;
        if (!response.succeeded) {
            logFormat(LogLevel::Debug, "main", "http %s failed: %s", methodName(transfer->request.method),
                      response.error.c_str());
        }
        std::lock_guard lock(mutex);
        finished.push_back(std::move(transfer));
    }

    std::vector<std::unique_ptr<Transfer>> takeFinished() {
        std::vector<std::unique_ptr<Transfer>> ready;
        // Swapping the whole queue out keeps the lock away from the handlers, which may call send
        // or fail and so take the same mutex.
        std::lock_guard lock(mutex);
        ready.swap(finished);
        return ready;
    }

    void run() {
        for (;;) {
            std::vector<std::unique_ptr<Transfer>> starting;
            {
                std::lock_guard lock(mutex);
                if (stopping) break;
                // Taken out under the lock but started after it is released: begin may call
                // finish, which locks this mutex again and would deadlock.
                starting.swap(incoming);
            }
            for (auto& transfer : starting) begin(std::move(transfer));
            if (multi == nullptr) continue;
            int running = 0;
            curl_multi_perform(multi, &running);
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
                // The message belongs to curl and does not outlast the handle's removal, so its
                // fields are passed by value before complete removes it.
                if (message->msg == CURLMSG_DONE) complete(message->easy_handle, message->data.result);
            }
            // A wake-up that arrives before this call makes it return at once, so a request queued
            // since the swap above does not wait out the time limit.
            curl_multi_poll(multi, nullptr, 0, kIdlePollMs, nullptr);
        }
        // Abandoned transfers are closed here; their handlers never run.
        for (auto& [easy, transfer] : active) curl_multi_remove_handle(multi, easy);
        active.clear();
    }

    void begin(std::unique_ptr<Transfer> transfer) {
        // Without a multi handle each request takes the failure path below, so its handler still
        // hears of it.
        CURL* easy = multi != nullptr ? curl_easy_init() : nullptr;
        if (easy == nullptr) {
            transfer->response.error = "could not create a transfer";
            finish(std::move(transfer));
            return;
        }
        transfer->easy = easy;
        curl_easy_setopt(easy, CURLOPT_URL, transfer->request.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // Keeps curl from using signals for time-outs, which does not suit a program with several
        // threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(transfer->connectTimeout.count()));
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(transfer->totalTimeout.count()));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
        if (!options.trustedCertificatesPem.empty()) {
            // Only this small struct is copied; the certificate bytes stay in options, which
            // outlives the transfers.
            curl_blob authorities{const_cast<char*>(options.trustedCertificatesPem.data()),
                                  options.trustedCertificatesPem.size(), CURL_BLOB_NOCOPY};
            curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &authorities);
        }
        if (transfer->request.method == HttpMethod::Post) {
            const std::string& body = transfer->request.body;
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            // The explicit size lets a body hold zero bytes and makes an empty one a POST of
            // length 0, instead of curl measuring the text itself.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
            // Not copied: the transfer owns the request, and with it these bytes, until it ends.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
            if (!body.empty() && !transfer->request.contentType.empty()) {
                const std::string header = "Content-Type: " + transfer->request.contentType;
                transfer->headers = curl_slist_append(transfer->headers, header.c_str());
                curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
            }
        } else {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        }
        if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
            transfer->response.error = "could not start the transfer";
            finish(std::move(transfer));
            return;
        }
        // The map owns the transfer from here on; moving the pointer leaves the object, and so the
        // addresses given to curl, where they were.
        active.emplace(easy, std::move(transfer));
    }

    void complete(CURL* easy, CURLcode result) {
        const auto found = active.find(easy);
        if (found == active.end()) return;
        std::unique_ptr<Transfer> transfer = std::move(found->second);
        active.erase(found);
        curl_multi_remove_handle(multi, easy);

        HttpResponse& response = transfer->response;
        // Must be read before the handle is freed; it gives 0 when no answer arrived.
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.responseCode);
        curl_easy_cleanup(easy);
        // Cleared so that the Transfer's destructor does not free the handle a second time.
        transfer->easy = nullptr;
        if (result != CURLE_OK) {
            response.body.clear();  // a cut-off body is no reply
            // The size limit is asked first, since curl itself would only report a write error.
            // Its detailed message comes next, then the general text for the code.
            response.error = transfer->bodyTooLarge          ? "reply body too large"
                             : transfer->errorBuffer[0] != 0 ? transfer->errorBuffer
                                                             : curl_easy_strerror(result);
        } else if (response.responseCode < 200 || response.responseCode > 299) {
            // To curl a 404 is a completed transfer, so the status is judged here and the body is
            // kept. A redirect, not being followed, ends here as well.
            response.error = "HTTP status " + std::to_string(response.responseCode);
        } else {
            response.succeeded = true;
        }
        finish(std::move(transfer));
    }

    // Sends and shutdown wake the poll at once; this only bounds an idle wait.
    static constexpr int kIdlePollMs = 1000;

    // Never changes after construction, so both threads read it without the lock.
    const HttpClientOptions options;
    CURLM* multi = nullptr;
    std::mutex mutex;
    std::vector<std::unique_ptr<Transfer>> incoming;    // guarded by mutex
    std::vector<std::unique_ptr<Transfer>> finished;    // guarded by mutex
    bool stopping = false;                              // guarded by mutex
    std::map<CURL*, std::unique_ptr<Transfer>> active;  // worker thread only
    std::size_t pending = 0;                            // dispatching thread only
    std::thread thread;
};

HttpClient& HttpClient::shared() {
    static HttpClient client;
    return client;
}

// The time-outs are kept in the client and copied into each transfer, so values from setTimeouts
// outlast the worker that cancelAll replaces.
HttpClient::HttpClient(HttpClientOptions options)
    : connectTimeout_(options.connectTimeout),
      totalTimeout_(options.totalTimeout),
      worker_(std::make_unique<Worker>(std::move(options))) {
    if (worker_->multi == nullptr)
        logLine(LogLevel::Error, "main", "http client could not start; requests will fail");
}

HttpClient::~HttpClient() {
    shutdown();
}

void HttpClient::send(HttpRequest request) {
    if (shutDown_) {
        logFormat(LogLevel::Warning, "main", "http %s dropped: the client is shut down",
                  methodName(request.method));
        return;
    }
    // A refused request goes through fail, so its handler runs from a later dispatch and never
    // inside send.
    if (request.body.size() > worker_->options.maxRequestBodyBytes) {
        fail(std::move(request), "request body too large");
        return;
    }
    if (!isHeaderValue(request.contentType)) {
        fail(std::move(request), "content type is not a header value");
        return;
    }
    ++worker_->pending;
    auto transfer = std::make_unique<Transfer>(std::move(request), worker_->options.maxBodyBytes);
    transfer->connectTimeout = connectTimeout_;
    transfer->totalTimeout = totalTimeout_;
    worker_->enqueue(std::move(transfer));
}

void HttpClient::setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds total) {
    connectTimeout_ = connect;
    totalTimeout_ = total;
}

void HttpClient::fail(HttpRequest request, std::string reason) {
    if (shutDown_) return;
    ++worker_->pending;
    auto transfer = std::make_unique<Transfer>(std::move(request), 0);
    transfer->response.error = std::move(reason);
    worker_->finish(std::move(transfer));
}

std::size_t HttpClient::dispatchCompleted() {
    if (shutDown_) return 0;
    std::vector<std::unique_ptr<Transfer>> ready = worker_->takeFinished();
    const unsigned generation = generation_;
    std::size_t ran = 0;
    for (auto& transfer : ready) {
        // Tested before worker_ is touched: after a shutdown there is no worker, and after
        // cancelAll the new worker's count starts at 0 and would wrap below it. The response a
        // handler is reading stays valid, since ready owns it.
        if (shutDown_ || generation != generation_) break;  // a handler shut down or cancelled
        --worker_->pending;
        if (transfer->request.handler) transfer->request.handler(*this, transfer->response);
        ++ran;
    }
    return ran;
}

void HttpClient::cancelAll() {
    if (shutDown_) return;
    // Copied first, because the reset destroys the worker that holds them.
    HttpClientOptions options = worker_->options;
    ++generation_;
    // Waits for the old thread to end, then drops its queued and finished requests along with
    // their handlers.
    worker_.reset();
    worker_ = std::make_unique<Worker>(std::move(options));
}

void HttpClient::shutdown() {
    if (shutDown_) return;
    // Set before the worker goes, so that the other calls return early instead of using a null
    // worker_.
    shutDown_ = true;
    worker_.reset();
}

std::size_t HttpClient::pendingCount() const {
    return worker_ ? worker_->pending : 0;
}

}  // namespace engine
