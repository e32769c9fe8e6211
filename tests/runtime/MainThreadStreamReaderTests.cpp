#include "runtime/MainTask.h"
#include "runtime/MainThreadStreamReader.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mirvel {
namespace {

using namespace std::chrono_literals;

// A step of a scripted stream: a snapshot holds all that came before it, a milestone does not.
struct Step {
    bool snapshot = false;
    int value = 0;
};

bool snapshotsSupersede(const Step& waiting, const Step& step) { return waiting.snapshot && step.snapshot; }

class Failure : public std::runtime_error {
public:
    Failure() : std::runtime_error("the stream broke") {}
};

// What the main thread read, in order: "s<n>" and "m<n>" for the steps, "end", or the error.
struct Reading {
    std::vector<std::string> seen;
    int turns = 0;
};

class MainThreadStreamReaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 0;
        if (!QCoreApplication::instance()) new QCoreApplication(argc, nullptr);
    }

    // Streams the steps (and then the failure, when asked) while the main thread is busy, and
    // only then lets the main thread read them, turn by turn.
    Reading readAfterEverythingArrived(std::vector<Step> steps, bool fails,
                                       MainThreadStreamReader<Step>::Supersedes supersedes) {
        Reading reading;
        const auto task = MainTask::start([&](CancellationFlag) -> QCoro::Task<void> {
            MainThreadStreamReader<Step> reader(AsyncStream<Step>::launch([steps, fails](StreamProducer<Step>& producer) {
                                                    for (const Step& step : steps) producer.yield(step);
                                                    if (fails) throw Failure();
                                                }),
                                                supersedes);
            try {
                while (auto step = co_await reader.next()) {
                    reading.seen.push_back((step->snapshot ? "s" : "m") + std::to_string(step->value));
                }
                reading.seen.push_back("end");
            } catch (const Failure&) {
                reading.seen.push_back("failed");
            }
            // The end and the error are seen again by a later call.
            try {
                if (!co_await reader.next()) reading.seen.push_back("end again");
            } catch (const Failure&) {
                reading.seen.push_back("failed again");
            }
        });
        EXPECT_TRUE(ProducerRegistry::shared().waitUntilIdle(5s));
        while (!task.isFinished() && reading.turns < 100) {
            ++reading.turns;
            QCoreApplication::processEvents();
        }
        return reading;
    }
};

std::vector<Step> snapshots(int from, int to) {
    std::vector<Step> steps;
    for (int value = from; value <= to; ++value) steps.push_back({true, value});
    return steps;
}

std::vector<Step> operator+(std::vector<Step> lhs, const std::vector<Step>& rhs) {
    lhs.insert(lhs.end(), rhs.begin(), rhs.end());
    return lhs;
}

TEST_F(MainThreadStreamReaderTest, WhatArrivedMeanwhileComesInOneTurnWithOnlyTheNewestSnapshotBeforeEachMilestone) {
    const Reading reading = readAfterEverythingArrived(
        snapshots(1, 500) + std::vector<Step>{{false, 1000}} + snapshots(501, 600) + std::vector<Step>{{false, 2000}},
        false, snapshotsSupersede);
    EXPECT_EQ(reading.seen, (std::vector<std::string>{"s500", "m1000", "s600", "m2000", "end", "end again"}));
    EXPECT_EQ(reading.turns, 1);
}

TEST_F(MainThreadStreamReaderTest, WithoutSupersedingEveryStepArrivesInOrder) {
    const Reading reading = readAfterEverythingArrived(snapshots(1, 300), false, {});
    ASSERT_EQ(reading.seen.size(), 302u);
    EXPECT_EQ(reading.seen.front(), "s1");
    EXPECT_EQ(reading.seen[299], "s300");
    EXPECT_EQ(reading.seen.back(), "end again");
}

TEST_F(MainThreadStreamReaderTest, AFailureComesAfterTheNewestSnapshotAndStays) {
    const Reading reading = readAfterEverythingArrived(snapshots(1, 50), true, snapshotsSupersede);
    EXPECT_EQ(reading.seen, (std::vector<std::string>{"s50", "failed", "failed again"}));
}

}  // namespace
}  // namespace mirvel
