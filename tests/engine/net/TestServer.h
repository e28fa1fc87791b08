// SPDX-License-Identifier: GPL-3.0-or-later
// A real HTTP server on 127.0.0.1 (ephemeral port) for network tests, plus helpers that drive a
// client until its requests finish and make small pictures to serve.
#pragma once

#include "engine/net/Http.h"

#include <httplib.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace hh::test {

class TestServer {
public:
    httplib::Server Http;

    TestServer() = default;
    ~TestServer() { Stop(); }

    // Call after the routes are set.
    void Start() {
        Http.set_tcp_nodelay(true); // no 40 ms delayed-ACK stalls between header and body
        port_ = Http.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { Http.listen_after_bind(); });
        while (!Http.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Stop() {
        if (thread_.joinable()) {
            Http.stop();
            thread_.join();
        }
    }
    int Port() const { return port_; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // Serves `body` with `type` at `path`.
    void Serve(const std::string& path, std::string body, std::string type = "text/plain") {
        Http.Get(path, [body = std::move(body), type = std::move(type)](const httplib::Request&,
                                                                        httplib::Response& res) {
            res.set_content(body, type);
        });
    }

private:
    int port_ = 0;
    std::thread thread_;
};

// An address on 127.0.0.1 where nothing listens: a port that was free a moment ago.
inline std::string UnreachableUrl(const std::string& path) {
    int port = 9; // discard: closed on test machines, used only if probing fails
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    if (fd >= 0)
        ::close(fd); // never listened on, so connecting is refused at once
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

// A PNG of `w` x `h` filled with one colour.
inline std::string MakePng(int w, int h, uint8_t r = 200, uint8_t g = 40, uint8_t b = 10) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = 255;
    }
    std::string out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), size);
        },
        &out, w, h, 4, px.data(), w * 4);
    return out;
}

// Polls until `done` holds, giving the server thread time between polls. Bounded so a broken
// transfer fails the test instead of hanging it.
inline bool PollUntil(const std::function<void()>& poll, const std::function<bool()>& done,
                      int maxPolls = 100000) {
    for (int i = 0; i < maxPolls; ++i) {
        poll();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
}

inline bool Finish(HttpClient& client, const HttpRequestPtr& request) {
    return PollUntil([&] { client.Poll(); }, [&] { return request->IsDone(); });
}

} // namespace hh::test
