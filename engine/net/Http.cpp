// SPDX-License-Identifier: GPL-3.0-or-later
// The HTTP client on libcurl's multi interface. Only this file includes curl.
#include "engine/net/Http.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string_view>
#include <type_traits>

namespace hh {

// Runs HTTP GETs on one curl multi handle, with a transfer record per running request. Start
// configures an easy handle, points curl's callbacks at the record and adds both to the client.
// Nothing moves until Poll, which lets curl call OnHeader and OnBody to fill the record, then
// turns each completed transfer into a result on the shared request. Cancel and the client's
// destructor are the other ways out. On all three, the easy handle leaves the multi handle before
// it is freed, and the request is finished so that it no longer points at the client.
struct HttpTransfer {
    // Not freed when the record is destroyed, so each path that drops a record must call
    // EasyCleanup itself.
    CURL* Easy = nullptr;
    HttpRequestPtr Request;
    std::string Buffer;
    std::string StatusLine; // of the last answer, redirects included
    size_t MaxBody = 0;
    size_t MaxHeader = 0;
    size_t HeaderBytes = 0; // of every answer, redirects included
    bool TooLarge = false;
    bool HeaderTooLarge = false;
    bool BodyStarted = false;
    char ErrorBuffer[CURL_ERROR_SIZE] = {};
};

struct HttpClient::Impl {
    // Stays null until a request passes the load and scheme checks in Start; the destructor takes
    // null to mean there is nothing to release.
    CURLM* Multi = nullptr;
    // Held by pointer because curl keeps each record's raw address for its callbacks; growing or
    // erasing from the vector must not move a record.
    std::vector<std::unique_ptr<HttpTransfer>> Transfers;
};

namespace {

// libcurl and the thirty libraries it brings are loaded when the first request is made, not at
// every start: they took about 9 ms of each launch, most runs never fetch anything.
struct CurlApi {
    bool Loaded = false;
    std::string Error; // why it could not be loaded
    decltype(&::curl_global_init) GlobalInit = nullptr;
    decltype(&::curl_multi_init) MultiInit = nullptr;
    decltype(&::curl_multi_cleanup) MultiCleanup = nullptr;
    decltype(&::curl_multi_add_handle) MultiAdd = nullptr;
    decltype(&::curl_multi_remove_handle) MultiRemove = nullptr;
    decltype(&::curl_multi_perform) MultiPerform = nullptr;
    decltype(&::curl_multi_info_read) MultiInfoRead = nullptr;
    decltype(&::curl_easy_init) EasyInit = nullptr;
    decltype(&::curl_easy_cleanup) EasyCleanup = nullptr;
    decltype(&::curl_easy_setopt) EasySetopt = nullptr;
    decltype(&::curl_easy_getinfo) EasyGetinfo = nullptr;
    decltype(&::curl_easy_strerror) EasyStrerror = nullptr;
};

// Loads the library on the first call and returns the same table from then on. A failed load is
// final, since the once-block returns normally and is not run again. Check Loaded before using a
// pointer from the table, as after a failure some or all are null.
const CurlApi& Curl() {
    static CurlApi api;
    static std::once_flag once;
    std::call_once(once, [] {
        // Kept loaded for the rest of the run: handles and callbacks may outlive any client.
        void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* why = dlerror();
            api.Error = std::string("libcurl could not be loaded: ") + (why ? why : "unknown");
            return;
        }
        bool all = true;
        // Casts the symbol to the field's own function type. A single missing name turns `all`
        // false for good, while the remaining lookups still run.
        auto find = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            all = all && fn != nullptr;
        };
        find(api.GlobalInit, "curl_global_init");
        find(api.MultiInit, "curl_multi_init");
        find(api.MultiCleanup, "curl_multi_cleanup");
        find(api.MultiAdd, "curl_multi_add_handle");
        find(api.MultiRemove, "curl_multi_remove_handle");
        find(api.MultiPerform, "curl_multi_perform");
        find(api.MultiInfoRead, "curl_multi_info_read");
        find(api.EasyInit, "curl_easy_init");
        find(api.EasyCleanup, "curl_easy_cleanup");
        find(api.EasySetopt, "curl_easy_setopt");
        find(api.EasyGetinfo, "curl_easy_getinfo");
        find(api.EasyStrerror, "curl_easy_strerror");
        if (!all) {
            api.Error = "libcurl lacks a function the game needs";
            return;
        }
        // Must come before any other curl call, so Loaded is set only after it.
        api.GlobalInit(CURL_GLOBAL_DEFAULT);
        api.Loaded = true;
    });
    return api;
}

bool HasWebScheme(std::string_view url) {
    auto colon = url.find("://");
    if (colon == std::string_view::npos)
        return false;
    std::string scheme(url.substr(0, colon));
    // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
    // char may hold for non-ASCII bytes.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme == "http" || scheme == "https";
}

// A chunk that would pass the cap is refused whole. With a cap of 1000 and 900 bytes held, a chunk
// of 100 is stored, but one of 101 sets TooLarge and leaves the buffer at 900.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<HttpTransfer*>(user);
    const size_t n = size * count;
    if (t->Buffer.size() + n > t->MaxBody) {
        t->TooLarge = true;
        return 0; // makes curl stop with a write error
    }
    t->BodyStarted = true;
    t->Buffer.append(data, n);
    return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<HttpTransfer*>(user);
    const size_t n = size * count;
    t->HeaderBytes += n;
    if (t->HeaderBytes > t->MaxHeader) {
        t->HeaderTooLarge = true;
        return 0; // makes curl stop with a write error
    }
    std::string_view line(data, n);
    // A status line marks the start of another answer, so after redirects StatusLine and Buffer
    // belong to the last one. HeaderBytes is not reset here, which makes its cap cover the whole
    // chain.
    if (line.starts_with("HTTP/")) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.remove_suffix(1);
        t->StatusLine.assign(line);
        t->Buffer.clear(); // a body of an earlier answer (redirect page) is not ours
    }
    return n;
}

} // namespace

// Clearing client_ makes a later Abort do nothing, even after the client is gone.
void HttpRequest::Finish(HttpResult result, std::string error) {
    result_ = result;
    error_ = std::move(error);
    client_ = nullptr;
}

void HttpRequest::Abort() {
    if (client_)
        client_->Cancel(*this);
}

HttpClient::HttpClient(HttpSettings settings)
    : settings_(std::move(settings)), impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() {
    if (!impl_->Multi)
        return; // never asked for anything: curl was not needed
    const CurlApi& curl = Curl();
    // Callers may still hold these requests, so each is finished here rather than left in progress
    // with a pointer to a destroyed client.
    for (auto& t : impl_->Transfers) {
        curl.MultiRemove(impl_->Multi, t->Easy);
        curl.EasyCleanup(t->Easy);
        t->Request->Finish(HttpResult::NetworkError, "Request aborted");
    }
    impl_->Transfers.clear();
    curl.MultiCleanup(impl_->Multi);
}

HttpRequestPtr HttpClient::Get(std::string url, size_t maxBodyBytes) {
    return Start(std::move(url), HttpRequest::Kind::Text, maxBodyBytes);
}

HttpRequestPtr HttpClient::GetPicture(std::string url, size_t maxBodyBytes) {
    return Start(std::move(url), HttpRequest::Kind::Picture, maxBodyBytes);
}

// Always returns a request, never null: one that cannot start comes back already finished with a
// network error, so callers handle both cases alike.
HttpRequestPtr HttpClient::Start(std::string url, HttpRequest::Kind kind, size_t maxBodyBytes) {
    HttpRequestPtr request(new HttpRequest(url, kind));
    const CurlApi& curl = Curl();
    // Has to be the first check, because the error texts below come from EasyStrerror, which may
    // be null when loading failed.
    if (!curl.Loaded) {
        request->Finish(HttpResult::NetworkError, curl.Error);
        return request;
    }
    if (!HasWebScheme(url)) {
        request->Finish(HttpResult::NetworkError, curl.EasyStrerror(CURLE_UNSUPPORTED_PROTOCOL));
        return request;
    }
    if (!impl_->Multi)
        impl_->Multi = curl.MultiInit();
    if (!impl_->Multi) {
        request->Finish(HttpResult::NetworkError, curl.EasyStrerror(CURLE_OUT_OF_MEMORY));
        return request;
    }
    auto t = std::make_unique<HttpTransfer>();
    t->Request = request;
    // The caller can lower the cap but not raise it. With a client cap of 8 MiB, asking for 1 MiB
    // gives 1 MiB, while 16 MiB or 0 gives 8 MiB.
    t->MaxBody =
        maxBodyBytes > 0 ? std::min(maxBodyBytes, settings_.MaxBodyBytes) : settings_.MaxBodyBytes;
    t->MaxHeader = settings_.MaxHeaderBytes;
    CURL* e = curl.EasyInit();
    if (!e) {
        request->Finish(HttpResult::NetworkError, curl.EasyStrerror(CURLE_OUT_OF_MEMORY));
        return request;
    }
    t->Easy = e;
    curl.EasySetopt(e, CURLOPT_URL, url.c_str());
    // curl_easy_setopt is variadic and converts nothing, so number options must be passed as long;
    // hence the L suffixes and the cast of MaxRedirects.
    curl.EasySetopt(e, CURLOPT_HTTPGET, 1L);
    // Stops curl from using signals for its timeouts, which would affect the whole process.
    curl.EasySetopt(e, CURLOPT_NOSIGNAL, 1L);
    curl.EasySetopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // HasWebScheme sees only the first address, so redirect targets need their own restriction.
    curl.EasySetopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.EasySetopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl.EasySetopt(e, CURLOPT_MAXREDIRS, static_cast<long>(settings_.MaxRedirects));
    curl.EasySetopt(e, CURLOPT_CONNECTTIMEOUT, settings_.ConnectTimeoutSeconds);
    if (settings_.StallTimeoutSeconds > 0) {
        curl.EasySetopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl.EasySetopt(e, CURLOPT_LOW_SPEED_TIME, settings_.StallTimeoutSeconds);
    }
    curl.EasySetopt(e, CURLOPT_TIMEOUT, settings_.TotalTimeoutSeconds);
    // A declared length over the cap is refused before any byte of the body arrives.
    curl.EasySetopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->MaxBody));
    curl.EasySetopt(e, CURLOPT_USERAGENT, settings_.UserAgent.c_str());
    curl.EasySetopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl.EasySetopt(e, CURLOPT_WRITEDATA, t.get());
    curl.EasySetopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    curl.EasySetopt(e, CURLOPT_HEADERDATA, t.get());
    curl.EasySetopt(e, CURLOPT_ERRORBUFFER, t->ErrorBuffer);
    // Lets Poll get from a finished easy handle back to its record.
    curl.EasySetopt(e, CURLOPT_PRIVATE, t.get());
    if (curl.MultiAdd(impl_->Multi, e) != CURLM_OK) {
        curl.EasyCleanup(e);
        request->Finish(HttpResult::NetworkError, "Could not start the transfer");
        return request;
    }
    // Set only once the transfer is added, so Abort reaches Cancel only for a request that has a
    // record in the list.
    request->client_ = this;
    impl_->Transfers.push_back(std::move(t));
    return request;
}

// Finishes the request before erasing the record, because the record may hold the last reference
// to it; `request` must not be touched after the erase.
void HttpClient::Cancel(HttpRequest& request) {
    auto& list = impl_->Transfers;
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const auto& t) { return t->Request.get() == &request; });
    if (it == list.end())
        return;
    const CurlApi& curl = Curl();
    curl.MultiRemove(impl_->Multi, (*it)->Easy);
    curl.EasyCleanup((*it)->Easy);
    request.Finish(HttpResult::NetworkError, "Request aborted");
    list.erase(it);
}

size_t HttpClient::ActiveCount() const {
    return impl_->Transfers.size();
}

void HttpClient::Poll() {
    if (impl_->Transfers.empty())
        return;
    const CurlApi& curl = Curl();
    int running = 0;
    // OnHeader and OnBody run inside this call, on the thread that polls.
    curl.MultiPerform(impl_->Multi, &running);
    int queued = 0;
    while (CURLMsg* msg = curl.MultiInfoRead(impl_->Multi, &queued)) {
        if (msg->msg != CURLMSG_DONE)
            continue;
        // Copied out first, because the message does not survive removing the handle from the
        // multi handle.
        CURL* e = msg->easy_handle;
        const CURLcode code = msg->data.result;
        HttpTransfer* raw = nullptr;
        curl.EasyGetinfo(e, CURLINFO_PRIVATE, &raw);
        auto& list = impl_->Transfers;
        auto it =
            std::find_if(list.begin(), list.end(), [&](const auto& t) { return t.get() == raw; });
        if (it == list.end())
            continue;
        // Owning the record locally keeps its buffer and the request alive to the end of this
        // pass, even if the caller has dropped its pointer.
        std::unique_ptr<HttpTransfer> t = std::move(*it);
        list.erase(it);
        HttpRequest& r = *t->Request;
        long status = 0;
        // Must be read before EasyCleanup frees the handle.
        curl.EasyGetinfo(e, CURLINFO_RESPONSE_CODE, &status);
        r.status_ = status;
        r.received_ = t->Buffer.size();
        curl.MultiRemove(impl_->Multi, e);
        curl.EasyCleanup(e);

        // curl refuses a single header line over its own 100 KB limit as "Out of memory"
        // before any of it reaches us; nothing else in a header runs out of memory.
        if (t->HeaderTooLarge || (code == CURLE_OUT_OF_MEMORY && !t->BodyStarted)) {
            // The size checks come ahead of the general one: a callback that stops curl yields
            // only a generic write error, and the flags tell which cap was hit.
            r.Finish(HttpResult::NetworkError,
                     "Response header larger than " + std::to_string(t->MaxHeader) + " bytes");
        } else if (t->TooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            // When the declared length is already over the cap, OnBody never runs and TooLarge
            // stays false, so curl's own code is tested too.
            r.Finish(HttpResult::NetworkError,
                     "Response body larger than " + std::to_string(t->MaxBody) + " bytes");
        } else if (code != CURLE_OK) {
            r.Finish(HttpResult::NetworkError, curl.EasyStrerror(code));
        } else if (status >= 400) {
            // The error page is kept for the caller. The error text is the status line, such as
            // "HTTP/1.1 404 Not Found", or "HTTP error 404" if none was recorded.
            r.body_ = std::move(t->Buffer);
            r.Finish(HttpResult::HttpError, t->StatusLine.empty()
                                                ? "HTTP error " + std::to_string(status)
                                                : t->StatusLine);
        } else {
            // Decoding reads the buffer, so it must come before the move into body_. A body that
            // does not decode still ends as Success, just without a picture.
            if (r.kind_ == HttpRequest::Kind::Picture)
                r.picture_ = DecodeImage(t->Buffer, settings_.Pictures);
            r.body_ = std::move(t->Buffer);
            r.Finish(HttpResult::Success, {});
        }
    }
}

} // namespace hh
