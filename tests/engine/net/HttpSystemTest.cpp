// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's HTTP system: requests made by game code finish while frames are stepped.
#include "engine/net/HttpSystem.h"
#include "tests/engine/net/TestServer.h"

#include <gtest/gtest.h>

using namespace hh;

TEST(HttpSystem, SharedClientIsPolledByTheFrameLoop) {
    test::TestServer server;
    server.Serve("/text", "from a frame");
    server.Start();
    Engine engine;
    HttpClient& client = HttpSystem::Shared();
    EXPECT_EQ(&client, &HttpSystem::Shared()); // one client per engine
    HttpRequestPtr r = client.Get(server.Url("/text"));
    ASSERT_TRUE(test::PollUntil([&] { engine.Step(1.0 / 60.0); }, [&] { return r->IsDone(); }));
    ASSERT_EQ(r->Result(), HttpResult::Success);
    EXPECT_EQ(*r->Body(), "from a frame");
}
