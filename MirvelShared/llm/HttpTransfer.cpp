/*
 * Carries out an HTTP request on one curl easy handle and follows redirects itself instead of
 * leaving them to curl. stream() builds a Transfer whose run() calls exchange() once per address;
 * exchange() resets the per-response flags and perform() drives curl until the transfer is over.
 * Meanwhile the header and body callbacks fill in those flags, which decide whether bytes reach
 * the sink. What goes wrong in the sink is kept in members and raised by exchange() after curl has
 * returned. fetch() is stream() with a sink that collects the body under a size limit.
 */
#include "llm/HttpTransfer.h"

#include "core/Cancellation.h"
#include "core/Error.h"
#include "core/ProducerRegistry.h"
#include "llm/CurlHandles.h"

#include <algorithm>
#include <cctype>
#include <exception>

namespace mirvel {

namespace {

constexpr int maximumRedirects = 10;
constexpr char allowedProtocols[] = "http,https";

// The static local runs the set-up once even when several threads arrive together, and keeps its
// result, so after a failed start later calls throw the same error without trying again.
void initialiseCurl() {
    static const CURLcode result = [] {
        const CURLcode code = CurlLibrary::shared().global_init(CURL_GLOBAL_DEFAULT);
        // The TLS library has just registered its exit handler; transfers still running at exit
        // are stopped and waited for before it runs.
        ProducerRegistry::stopProducersAtExit();
        return code;
    }();
    if (result != CURLE_OK) throw PlatformError(CurlLibrary::shared().easy_strerror(result));
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char lhs, char rhs) {
               // std::tolower is undefined for negative values, which a plain char above 127 may
               // have, hence the casts.
               return std::tolower(static_cast<unsigned char>(lhs)) == std::tolower(static_cast<unsigned char>(rhs));
           });
}

// Other 3xx codes, such as 304, count as final answers and go back to the caller.
bool isRedirectStatus(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Gives an empty string when the part cannot be read. Lower-casing makes hosts and schemes that
// differ only in case compare equal.
std::string urlPart(CURLU* url, CURLUPart part, unsigned flags) {
    char* text = nullptr;
    if (CurlLibrary::shared().url_get(url, part, &text, flags) != CURLUE_OK) return {};
    // curl allocated the text; the owner frees it even if copying it throws.
    const curl::OwnedText owned(text);
    std::string value(text);
    std::transform(value.begin(), value.end(), value.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return value;
}

// Scheme, host and port: what decides whether a redirect stays with the same server. An
// address that does not parse has no origin and matches nothing.
std::string originOf(const std::string& address) {
    const curl::Url url(CurlLibrary::shared().url());
    if (!url || CurlLibrary::shared().url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) return {};
    // The default port is filled in when none is written, so an https address without a port and
    // the same one with 443 have equal origins.
    return urlPart(url.get(), CURLUPART_SCHEME, 0) + "://" + urlPart(url.get(), CURLUPART_HOST, 0) + ":" +
           urlPart(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
}

void checkSendable(const std::vector<HttpHeader>& headers) {
    for (const auto& header : headers) {
        // The explicit length 3 keeps the null character in the search set; a view built from the
        // literal alone would end before it.
        if (header.value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
            throw HeaderValueError(header);
        }
    }
}

// curl does not copy the list, so the caller has to keep it alive for the whole transfer.
curl::HeaderList headerList(const std::vector<HttpHeader>& headers, bool includeCredentials) {
    curl::HeaderList list;
    const auto append = [&list](const std::string& line) {
        curl_slist* extended = CurlLibrary::shared().slist_append(list.get(), line.c_str());
        if (extended == nullptr) throw PlatformError(CurlLibrary::shared().easy_strerror(CURLE_OUT_OF_MEMORY));
        // Appending returns the head of the list, normally the pointer already held. Letting go
        // first stops reset() from freeing the list it is about to own. On failure, above, the old
        // list is still owned and gets freed.
        static_cast<void>(list.release());
        list.reset(extended);
    };
    for (const auto& header : headers) {
        if (header.carriesCredential && !includeCredentials) continue;
        // curl drops a header written "Name:" with nothing after it; "Name;" sends it empty.
        append(header.value.empty() ? header.name + ";" : header.name + ": " + header.value);
    }
    // Large bodies would otherwise wait for a "100 Continue" that many servers never send.
    append("Expect:");
    return list;
}

// One request and the redirects it leads through, on one easy handle driven by a multi handle
// so that a stop request wakes the transfer at once.
class Transfer {
public:
    // Header values are checked first, so a refused one costs no curl set-up. The request and the
    // sink are held by reference and must outlive this object.
    Transfer(const HttpRequest& request, const HttpTransfer::BodySink& sink, std::stop_token stop)
        : request_(request), sink_(sink), stop_(std::move(stop)) {
        checkSendable(request_.headers);
        initialiseCurl();
        easy_.reset(CurlLibrary::shared().easy_init());
        multi_.reset(CurlLibrary::shared().multi_init());
        if (!easy_ || !multi_) throw PlatformError(CurlLibrary::shared().easy_strerror(CURLE_OUT_OF_MEMORY));
        configure();
    }

    long run() {
        // multi_wakeup may be called from another thread, so a stop request can end a wait in
        // perform() early.
        const std::stop_callback wake(stop_, [this] { CurlLibrary::shared().multi_wakeup(multi_.get()); });
        const std::string origin = originOf(request_.url);
        std::string url = request_.url;
        HttpMethod method = request_.method;
        for (int redirects = 0;; ++redirects) {
            // The comparison is with the first address, not the previous hop: in a chain from A to
            // B and back to A, credentials are sent, left out, then sent again.
            const bool sameOrigin = !origin.empty() && originOf(url) == origin;
            const long status = exchange(url, method, sameOrigin);
            const char* next = nullptr;
            if (!(isRedirectStatus(status) && sawLocation_ &&
                  CurlLibrary::shared().easy_getinfo(easy_.get(), CURLINFO_REDIRECT_URL, &next) == CURLE_OK && next != nullptr)) {
                return status;
            }
            if (redirects == maximumRedirects) throw PlatformError(CurlLibrary::shared().easy_strerror(CURLE_TOO_MANY_REDIRECTS));
            // The text belongs to the easy handle, so it is copied before the next exchange reuses
            // the handle. The count is tested before this: ten redirects are followed, and an
            // eleventh raises the error after eleven exchanges.
            url = next;
            // As browsers do: 303 always, and 301 or 302 after a POST, continue with a GET.
            if (status == 303 || ((status == 301 || status == 302) && method == HttpMethod::post)) {
                // 307 and 308 do not come here and repeat the POST with its body.
                method = HttpMethod::get;
            }
        }
    }

private:
    // These options stay on the handle for all hops; exchange() sets only what changes between
    // them.
    void configure() {
        CURL* easy = easy_.get();
        // Zero does not mean failing at once: curl then falls back to its default connection limit
        // and switches the low-speed check off.
        const auto idleSeconds = static_cast<long>(request_.idleTimeout.count());
        CurlLibrary::shared().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        CurlLibrary::shared().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, allowedProtocols);
        CurlLibrary::shared().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, allowedProtocols);
        // run() needs each redirect back in its own hands to choose the method and the credentials
        // for the next hop.
        CurlLibrary::shared().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        CurlLibrary::shared().easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText_);
        // An idle limit, not a total one: a transfer fails only after receiving nothing for the
        // whole time-out.
        CurlLibrary::shared().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, idleSeconds);
        CurlLibrary::shared().easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        CurlLibrary::shared().easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, idleSeconds);
        CurlLibrary::shared().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
        CurlLibrary::shared().easy_setopt(easy, CURLOPT_WRITEDATA, this);
        CurlLibrary::shared().easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
        CurlLibrary::shared().easy_setopt(easy, CURLOPT_HEADERDATA, this);
        // Without this curl never calls the progress function.
        CurlLibrary::shared().easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        CurlLibrary::shared().easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
        CurlLibrary::shared().easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    }

    long exchange(const std::string& url, HttpMethod method, bool includeCredentials) {
        CURL* easy = easy_.get();
        const curl::HeaderList headers = headerList(request_.headers, includeCredentials);
        CurlLibrary::shared().easy_setopt(easy, CURLOPT_URL, url.c_str());
        CurlLibrary::shared().easy_setopt(easy, CURLOPT_HTTPHEADER, headers.get());
        if (method == HttpMethod::post) {
            // The size goes first, so that curl does not measure the body as a null-terminated
            // string. The data is not copied and has to stay in place until the transfer ends.
            CurlLibrary::shared().easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size()));
            CurlLibrary::shared().easy_setopt(easy, CURLOPT_POSTFIELDS, request_.body.data());
        } else {
            // Also turns the handle back from POST when a redirect changed the method.
            CurlLibrary::shared().easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        }
        errorText_[0] = '\0';
        statusKnown_ = false;
        sawLocation_ = false;
        redirecting_ = false;
        status_ = 0;

        const CURLcode result = perform();
        // The list is freed on return, so the handle must not keep pointing at it.
        CurlLibrary::shared().easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
        // The order matters: a failed or finished sink and a stop request all make curl report an
        // error of its own, so the real cause has to be looked for before `result`.
        if (sinkFailure_) std::rethrow_exception(sinkFailure_);
        if (sinkEnded_) return status_;
        checkCancellation(stop_);
        if (result != CURLE_OK) throw PlatformError(errorText_[0] != '\0' ? errorText_ : CurlLibrary::shared().easy_strerror(result));
        // A response without a body, such as a 204, never reaches onBody, so its status is still
        // unread.
        if (!statusKnown_) CurlLibrary::shared().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status_);
        return status_;
    }

    CURLcode perform() {
        CURLM* multi = multi_.get();
        if (CurlLibrary::shared().multi_add_handle(multi, easy_.get()) != CURLM_OK) {
            throw PlatformError(CurlLibrary::shared().easy_strerror(CURLE_FAILED_INIT));
        }
        // Detaches on exceptions too; the easy handle must be free again before the next hop can
        // add it.
        const struct Detach {
            CURLM* multi;
            CURL* easy;
            ~Detach() { CurlLibrary::shared().multi_remove_handle(multi, easy); }
        } detach{multi, easy_.get()};

        int running = 1;
        while (true) {
            CURLMcode code = CurlLibrary::shared().multi_perform(multi, &running);
            if (code == CURLM_OK && running > 0) {
                checkCancellation(stop_);
                // Waits a second at most. A wake-up that arrives between the check above and this
                // call is not lost: curl makes the next poll return at once.
                code = CurlLibrary::shared().multi_poll(multi, nullptr, 0, 1000, nullptr);
            }
            if (code != CURLM_OK) throw PlatformError(CurlLibrary::shared().multi_strerror(code));
            if (running == 0) break;
        }
        int queued = 0;
        // multi_perform reports only the state of the multi handle; the outcome of the transfer
        // itself comes in this message.
        while (const CURLMsg* message = CurlLibrary::shared().multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE) return message->data.result;
        }
        return CURLE_OK;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* context) {
        auto& self = *static_cast<Transfer*>(context);
        const std::string_view line(data, size * count);
        // Every response on the way (interim ones included) starts with its status line.
        if (line.starts_with("HTTP/")) {
            self.sawLocation_ = false;
        } else if (startsWithIgnoringCase(line, "location:")) {
            self.sawLocation_ = true;
        }
        return size * count;
    }

    // Returning fewer bytes than given makes curl abort the transfer, which is how a stop, a
    // finished sink and a failed sink end it.
    static size_t onBody(char* data, size_t size, size_t count, void* context) {
        auto& self = *static_cast<Transfer*>(context);
        const size_t length = size * count;
        if (self.stop_.stop_requested()) return 0;
        // The headers are complete by the first body byte, so status and redirect are settled once
        // per exchange.
        if (!self.statusKnown_) {
            CurlLibrary::shared().easy_getinfo(self.easy_.get(), CURLINFO_RESPONSE_CODE, &self.status_);
            self.statusKnown_ = true;
            self.redirecting_ = isRedirectStatus(self.status_) && self.sawLocation_;
        }
        // Reports the bytes as taken but drops them, so the sink never sees the body of a
        // redirect.
        if (self.redirecting_) return length;
        try {
            if (!self.sink_(self.status_, std::string_view(data, length))) {
                self.sinkEnded_ = true;
                return 0;
            }
        } catch (...) {
            // An exception must not unwind through curl's C frames; exchange() rethrows it.
            self.sinkFailure_ = std::current_exception();
            return 0;
        }
        return length;
    }

    // A nonzero result aborts the transfer, which catches a stop request while no body is
    // arriving.
    static int onProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<Transfer*>(context)->stop_.stop_requested() ? 1 : 0;
    }

    const HttpRequest& request_;
    const HttpTransfer::BodySink& sink_;
    std::stop_token stop_;
    curl::Easy easy_;
    curl::Multi multi_;
    char errorText_[CURL_ERROR_SIZE] = {};
    long status_ = 0;
    bool statusKnown_ = false;
    bool sawLocation_ = false;
    bool redirecting_ = false;
    // These two are not reset between hops, since either one ends the run.
    bool sinkEnded_ = false;
    std::exception_ptr sinkFailure_;
};

}  // namespace

long HttpTransfer::stream(const HttpRequest& request, const BodySink& sink, std::stop_token stop) {
    return Transfer(request, sink, std::move(stop)).run();
}

HttpResponse HttpTransfer::fetch(const HttpRequest& request, std::stop_token stop) {
    HttpResponse response;
    response.statusCode = stream(
        request,
        [&response](long, std::string_view bytes) {
            // Subtracting avoids overflow, and the stored size never exceeds the limit. With a
            // limit of 100 and 90 bytes held, a piece of 10 fits and one of 11 throws before
            // anything is appended.
            if (bytes.size() > ResponseTooLargeError::maximumBodyBytes - response.body.size()) {
                throw ResponseTooLargeError::body();
            }
            response.body.append(bytes);
            return true;
        },
        std::move(stop));
    return response;
}

}  // namespace mirvel
