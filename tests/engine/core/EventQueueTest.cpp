// SPDX-License-Identifier: GPL-3.0-or-later
// Queued events: nothing is heard until the queue is delivered; then every event goes out in the
// order posted, to its own type's listeners in the order they listened, including events posted
// by a listener; a destroyed owner's listener is silent, and discarded events are never heard.
#include "engine/core/EventQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Hit {
    int Value = 0;
};
struct Miss {
    std::string Why;
};

struct Owner : hh::Object {};

TEST(EventQueueTest, DeliversInPostedOrderToEachTypesListenersOnlyWhenAsked) {
    hh::EventQueue queue;
    Owner a, b;
    std::vector<std::string> heard;
    queue.Listen<Hit>(a,
                      [&](const Hit& e) { heard.push_back("a hit " + std::to_string(e.Value)); });
    queue.Listen<Miss>(a, [&](const Miss& e) { heard.push_back("a miss " + e.Why); });
    queue.Listen<Hit>(b,
                      [&](const Hit& e) { heard.push_back("b hit " + std::to_string(e.Value)); });
    queue.Post(Hit{1});
    queue.Post(Miss{"wide"});
    queue.Post(Hit{2});
    EXPECT_TRUE(heard.empty()) << "posting is not delivering";
    EXPECT_EQ(queue.PendingCount(), 3u);
    queue.Deliver();
    EXPECT_EQ(heard, (std::vector<std::string>{"a hit 1", "b hit 1", "a miss wide", "a hit 2",
                                               "b hit 2"}));
    EXPECT_EQ(queue.PendingCount(), 0u);
    queue.Deliver();
    EXPECT_EQ(heard.size(), 5u) << "each event is heard once";
}

TEST(EventQueueTest, AnEventPostedByAListenerGoesOutInTheSameDelivery) {
    hh::EventQueue queue;
    Owner o;
    std::vector<std::string> heard;
    queue.Listen<Hit>(o, [&](const Hit& e) {
        heard.push_back("hit");
        if (e.Value > 0)
            queue.Post(Miss{"after " + std::to_string(e.Value)});
        queue.Deliver(); // a nested delivery leaves the work to the one under way
        heard.push_back("hit done");
    });
    queue.Listen<Miss>(o, [&](const Miss& e) { heard.push_back(e.Why); });
    queue.Post(Hit{1});
    queue.Post(Hit{0});
    queue.Deliver();
    EXPECT_EQ(heard, (std::vector<std::string>{"hit", "hit done", "hit", "hit done", "after 1"}));
}

TEST(EventQueueTest, ADestroyedOwnersListenerIsSilentAndDiscardedEventsAreNeverHeard) {
    hh::EventQueue queue;
    int heard = 0;
    auto gone = std::make_unique<Owner>();
    Owner stays;
    queue.Listen<Hit>(*gone, [&](const Hit&) { heard += 100; });
    queue.Listen<Hit>(stays, [&](const Hit&) { ++heard; });
    // One listener ends its owner's life while the event goes out: the later ones still hear it.
    queue.Listen<Miss>(stays, [&](const Miss&) { gone.reset(); });
    queue.Post(Hit{});
    queue.Deliver();
    EXPECT_EQ(heard, 101);
    queue.Post(Miss{});
    queue.Post(Hit{});
    queue.Deliver();
    EXPECT_EQ(heard, 102) << "the destroyed owner's listener no longer hears";

    queue.Post(Hit{});
    queue.Discard();
    queue.Deliver();
    EXPECT_EQ(heard, 102);
}

} // namespace
