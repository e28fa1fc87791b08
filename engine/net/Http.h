// SPDX-License-Identifier: GPL-3.0-or-later
// HTTP GET client on a non-blocking transfer engine: requests are started at once and move on
// only when Poll() is called, once per frame, so a frame never waits for the network.
#pragma once

#include "engine/net/ImageData.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hh {

struct HttpSettings {
    // A response body longer than this ends the request with an error, so a hostile or broken
    // server cannot make the game hold arbitrary amounts of memory.
    size_t MaxBodyBytes = 8u * 1024u * 1024u;
    // The same for the header lines of an answer (all of them, redirects included).
    size_t MaxHeaderBytes = 64u * 1024u;
    int MaxRedirects = 5;
    long ConnectTimeoutSeconds = 15;
    // A transfer slower than one byte a second for this long is dropped (0: never).
    long StallTimeoutSeconds = 30;
    // Whole-request limit (0: none).
    long TotalTimeoutSeconds = 120;
    // Pictures are kept at most this big and refused beyond that many pixels (see ImageData.h).
    PictureLimits Pictures;
    std::string UserAgent = "HitchHaul/1.0";
};

enum class HttpResult {
    InProgress,
    Success,      // an answer with a 2xx status
    NetworkError, // no answer: refused, host not found, bad address, body too large, aborted
    HttpError,    // an answer with an error status (4xx, 5xx)
};

class HttpClient;

class HttpRequest {
public:
    enum class Kind { Text, Picture };

    const std::string& Url() const { return url_; }
    Kind GetKind() const { return kind_; }
    bool IsDone() const { return result_ != HttpResult::InProgress; }
    HttpResult Result() const { return result_; }
    bool IsNetworkError() const { return result_ == HttpResult::NetworkError; }
    bool IsHttpError() const { return result_ == HttpResult::HttpError; }
    // Human description of a failure ("Couldn't resolve host name", "HTTP/1.1 404 Not Found");
    // empty on success.
    const std::string& Error() const { return error_; }
    // The final status code (after redirects); 0 when no answer came.
    long StatusCode() const { return status_; }
    // The body of a finished request with an answer, also of an error page; absent while in
    // progress and after a network error. An empty body is present and empty.
    const std::optional<std::string>& Body() const { return body_; }
    // For picture requests that succeeded: the decoded picture, or nothing when the body is
    // not a picture (or too large).
    const std::optional<ImageData>& Picture() const { return picture_; }
    size_t BytesReceived() const { return received_; }

    // Stops the transfer; the request ends as a network error "Request aborted".
    void Abort();

private:
    friend class HttpClient;
    HttpRequest(std::string url, Kind kind) : url_(std::move(url)), kind_(kind) {}
    void Finish(HttpResult result, std::string error);

    std::string url_;
    Kind kind_;
    HttpResult result_ = HttpResult::InProgress;
    std::string error_;
    long status_ = 0;
    std::optional<std::string> body_;
    std::optional<ImageData> picture_;
    size_t received_ = 0;
    HttpClient* client_ = nullptr; // while the transfer is running
};

using HttpRequestPtr = std::shared_ptr<HttpRequest>;

class HttpClient {
public:
    explicit HttpClient(HttpSettings settings = {});
    ~HttpClient(); // running requests end as aborted
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a GET. Only http:// and https:// addresses are fetched (also after redirects);
    // anything else ends the request at once with a network error.
    // `maxBodyBytes` lowers the body cap for this request (0: the client's cap).
    HttpRequestPtr Get(std::string url, size_t maxBodyBytes = 0);
    // As Get, and the body is decoded as a picture when the request succeeds.
    HttpRequestPtr GetPicture(std::string url, size_t maxBodyBytes = 0);

    // Moves every transfer on without waiting and finishes those that completed. Main thread.
    void Poll();
    size_t ActiveCount() const;

    const HttpSettings& Settings() const { return settings_; }

private:
    friend class HttpRequest;
    struct Impl;

    HttpRequestPtr Start(std::string url, HttpRequest::Kind kind, size_t maxBodyBytes);
    void Cancel(HttpRequest& request);

    HttpSettings settings_;
    std::unique_ptr<Impl> impl_;
};

} // namespace hh
