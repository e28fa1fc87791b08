// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the ads layer's per-frame and per-feed work: picking a cross-promotion entry from
// feeds of several shapes, and the HTTP client's poll with nothing, or many slow transfers,
// in flight.
#include "ads/CrossPromotionFeed.h"
#include "engine/core/Random.h"
#include "engine/net/Http.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Generates feeds in memory, wide ones with many entries and deep ones with a single nested entry,
// and times the picker on them. The HTTP half times the client's poll, first with no requests and
// then against a local server whose handlers wait on a shared flag.
std::string Feed(int entries) {
    std::string doc = "<ads>\n";
    for (int i = 0; i < entries; ++i) {
        doc +=
            "  <ad>\n    <adstorelink>\n      https://store.example/app?id=" + std::to_string(i) +
            "\n    </adstorelink>\n    <adimagelink>http://cdn.example/p" + std::to_string(i) +
            ".png</adimagelink>\n  </ad>\n";
    }
    return doc + "</ads>\n";
}

// Wraps one entry in nested elements to stress depth instead of entry count: depth 2 gives two
// opening tags, the entry, then two closing tags.
std::string Deep(int depth) {
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += "<d>";
        close += "</d>";
    }
    return open + "<ad><adstorelink>s</adstorelink><adimagelink>i</adimagelink></ad>" + close;
}

void BM_PickEntry(benchmark::State& state) {
    const std::string doc = Feed(static_cast<int>(state.range(0)));
    // A fixed seed makes draws from this generator repeat from run to run.
    hh::Random::Seed(1);
    for (auto _ : state) {
        CrossPromotionPick pick = PickCrossPromotionEntry(doc);
        benchmark::DoNotOptimize(pick);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_PickEntry)->Arg(3)->Arg(100)->Arg(5000);

void BM_PickEntryDeep(benchmark::State& state) {
    const std::string doc = Deep(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CrossPromotionPick pick = PickCrossPromotionEntry(doc);
        benchmark::DoNotOptimize(pick);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_PickEntryDeep)->Arg(1000)->Arg(100000);

void BM_HttpPollIdle(benchmark::State& state) {
    hh::HttpClient client;
    for (auto _ : state)
        client.Poll();
}
BENCHMARK(BM_HttpPollIdle);

// Transfers the server holds open until the benchmark ends: what a frame pays while downloads
// are in progress.
void BM_HttpPollBusy(benchmark::State& state) {
    httplib::Server server;
    std::atomic<bool> release{false};
    // Each held request blocks a worker thread, so the pool must exceed the largest argument, 16,
    // for all transfers to be open at once. The server takes ownership of the pool.
    server.new_task_queue = [] { return new httplib::ThreadPool(64); };
    server.Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        res.set_content("done", "text/plain");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    // The port is known once bound, but requests wait until the server thread is really running.
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    {
        hh::HttpClient client;
        std::vector<hh::HttpRequestPtr> requests;
        for (int i = 0; i < state.range(0); ++i)
            requests.push_back(client.Get("http://127.0.0.1:" + std::to_string(port) + "/slow"));
        // 200 rounds of at least 100 microseconds give the connections 20 ms or more before timing
        // starts.
        for (int i = 0; i < 200; ++i) { // let the connections open
            client.Poll();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        for (auto _ : state)
            client.Poll();
        // Must come before the server is stopped and its thread joined: the handlers loop until
        // they see the flag, and the join would otherwise wait for them forever. Leaving the block
        // then destroys the requests and the client while the server is still up.
        release = true;
    }
    server.stop();
    thread.join();
}
BENCHMARK(BM_HttpPollBusy)->Arg(2)->Arg(16);

} // namespace

BENCHMARK_MAIN();
