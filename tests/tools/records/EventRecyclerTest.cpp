// Copies made in recycled memory must be the events themselves, whatever the
// events whose memory they reuse held: more or fewer attributes, longer or
// shorter texts, other keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Dice.h"
#include "EventRecycler.h"

namespace {

TimedEvent RandomEvent(Dice& dice) {
    const char* const keys[] = {"a.event.name", "a.page.name", "a.download.url", "a.button.caption",
                                "a.product.name", "a.install.errmsg", "k", ""};
    TimedEvent timed;
    timed.line = dice.Below(1000);
    timed.time = dice.Chance(80) ? "2026-12-22T14:41:04.123Z" : "";
    TrackedEvent& event = timed.event;
    event.sequence = static_cast<long long>(dice.Below(100000));
    event.sessionId = std::string(dice.Below(40), 's');
    event.type = static_cast<int>(dice.Below(12)) - 1;
    event.scope = static_cast<int>(dice.Below(40)) - 1;
    event.hasComponent = dice.Chance(90);
    event.component = event.hasComponent ? "wp." + std::string(dice.Below(30), 'c') : "";
    const std::size_t attributes = dice.Below(9);
    for (std::size_t i = 0; i < attributes; ++i) {
        // Now and then a text longer than any kept for reuse.
        const std::size_t length = dice.Chance(3) ? 5000 + dice.Below(100) : dice.Below(60);
        event.attributes[dice.Pick(keys) + std::to_string(dice.Below(3))] = std::string(length, 'v');
    }
    const auto name = event.attributes.find("a.event.name0");
    if (name != event.attributes.end()) event.eventName = name->second;
    return timed;
}

void ExpectSame(const TimedEvent& copy, const TimedEvent& original) {
    EXPECT_EQ(copy.time, original.time);
    EXPECT_EQ(copy.line, original.line);
    EXPECT_EQ(copy.event.sequence, original.event.sequence);
    EXPECT_EQ(copy.event.sessionId, original.event.sessionId);
    EXPECT_EQ(copy.event.type, original.event.type);
    EXPECT_EQ(copy.event.scope, original.event.scope);
    EXPECT_EQ(copy.event.hasComponent, original.event.hasComponent);
    EXPECT_EQ(copy.event.component, original.event.component);
    EXPECT_EQ(copy.event.eventName, original.event.eventName);
    EXPECT_EQ(copy.event.attributes, original.event.attributes);
}

TEST(EventRecycler, CopiesInRecycledMemoryAreTheEventsThemselves) {
    Dice dice(27);
    EventRecycler recycler;
    std::vector<TimedEvent> kept;
    // Runs of changing sizes, so that copies land in memory of every kind:
    // new, recycled from a larger event, recycled from a smaller one.
    for (int run = 0; run < 60; ++run) {
        std::vector<TimedEvent> originals;
        const std::size_t events = dice.Chance(20) ? dice.Below(400) : dice.Below(40);
        for (std::size_t i = 0; i < events; ++i) {
            originals.push_back(RandomEvent(dice));
            recycler.CopyInto(kept, originals.back());
        }
        ASSERT_EQ(kept.size(), originals.size());
        for (std::size_t i = 0; i < events; ++i) {
            SCOPED_TRACE("run " + std::to_string(run) + ", event " + std::to_string(i));
            ExpectSame(kept[i], originals[i]);
        }
        recycler.GiveBack(kept);
        ASSERT_TRUE(kept.empty());
    }
}

}  // namespace
