/*
 * Exercises a stream whose producer function runs on its own thread and yields into a buffer,
 * while the consumer pulls items with next() until it gets nullopt or the producer's error.
 * Promises fix the order of events between the two threads, so that a cancel or a drop meets the
 * producer in a known state. The fixture then waits on the shared registry until the producers
 * have ended. Tests that change process-wide settings or exit the process run in a forked child
 * and report through its exit code.
 */
#include "core/AsyncStream.h"
#include "core/Error.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <system_error>

namespace mirvel {
namespace {

using namespace std::chrono_literals;

class AsyncStreamTest : public ::testing::Test {
protected:
    // This runs after the test body has destroyed its streams, so a producer that ignores its stop
    // request fails the test here after 5 seconds instead of running on into the next one.
    void TearDown() override { EXPECT_TRUE(ProducerRegistry::shared().waitUntilIdle(5s)); }
};

// Blocks until the stream ends. An error from the producer passes through to the caller, and the
// items collected so far are lost.
std::vector<int> drain(AsyncStream<int>& stream) {
    std::vector<int> items;
    while (auto item = stream.next()) items.push_back(*item);
    return items;
}

TEST_F(AsyncStreamTest, ProducerNeverWaitsForTheConsumer) {
    std::promise<void> produced;
    auto stream = AsyncStream<int>::launch([&](StreamProducer<int>& out) {
        for (int i = 0; i < 10000; ++i) out.yield(i);
        produced.set_value();
    });
    // Nothing has been read yet, so a buffer with a size limit below 10,000 would hold up yield
    // and let this wait time out.
    ASSERT_EQ(produced.get_future().wait_for(5s), std::future_status::ready);
    const auto items = drain(stream);
    ASSERT_EQ(items.size(), 10000u);
    EXPECT_EQ(items.back(), 9999);
}

TEST_F(AsyncStreamTest, BufferedItemsArriveBeforeTheErrorWhichIsUnchanged) {
    auto stream = AsyncStream<int>::launch([](StreamProducer<int>& out) {
        out.yield(1);
        out.yield(2);
        throw Error("The server returned HTTP 500.");
    });
    EXPECT_EQ(stream.next(), 1);
    EXPECT_EQ(stream.next(), 2);
    try {
        // Only this third call may throw; the error has to queue behind both items.
        stream.next();
        FAIL() << "expected the producer's error";
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), "The server returned HTTP 500.");
    }
}

TEST_F(AsyncStreamTest, CancellationInsideTheProducerEndsTheStreamNormally) {
    auto stream = AsyncStream<int>::launch([](StreamProducer<int>& out) {
        out.yield(7);
        throw CancellationError();
    });
    // drain would let an exception through, so getting the item back shows that the cancellation
    // became an ordinary end of stream.
    EXPECT_EQ(drain(stream), std::vector<int>{7});
}

TEST_F(AsyncStreamTest, DroppingTheStreamStopsAProducerBlockedInASleepWithoutBlocking) {
    // Declared outside the block because the producer sets it through a reference after the stream
    // has gone.
    std::promise<bool> stopped;
    {
        auto stream = AsyncStream<int>::launch([&](StreamProducer<int>& out) {
            try {
                interruptibleSleep(1h, out.stopToken());
                stopped.set_value(false);
            } catch (const CancellationError&) {
                stopped.set_value(true);
            }
        });
        const auto start = std::chrono::steady_clock::now();
        (void)stream;
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    }
    auto result = stopped.get_future();
    ASSERT_EQ(result.wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(result.get());
}

TEST_F(AsyncStreamTest, CancellationCascadesThroughAnInnerStream) {
    std::promise<void> innerStopped;
    std::promise<void> outerReading;
    auto outer = AsyncStream<int>::launch([&](StreamProducer<int>& out) {
        auto inner = AsyncStream<int>::launch([&](StreamProducer<int>& innerOut) {
            innerOut.yield(1);
            try {
                interruptibleSleep(1h, innerOut.stopToken());
            } catch (const CancellationError&) {
                innerStopped.set_value();
                throw;
            }
        });
        // Cancelling the outer stream makes this wait throw. Unwinding then destroys inner, which
        // asks the inner producer to stop and wakes its sleep; without the token the outer
        // producer would stay blocked here.
        while (auto item = inner.next(out.stopToken())) {
            out.yield(*item * 10);
            // A promise can be set only once, which holds because the inner producer yields a
            // single item.
            outerReading.set_value();
        }
    });
    EXPECT_EQ(outer.next(), 10);
    outerReading.get_future().wait();
    outer.cancel();
    EXPECT_EQ(outer.next(), std::nullopt);
    EXPECT_EQ(innerStopped.get_future().wait_for(5s), std::future_status::ready);
}

TEST_F(AsyncStreamTest, NothingIsDeliveredAfterCancelAndLateYieldsAreDropped) {
    std::promise<void> produced;
    std::promise<void> cancelled;
    std::atomic<bool> yieldedLate{false};
    auto stream = AsyncStream<int>::launch([&](StreamProducer<int>& out) {
        out.yield(1);
        out.yield(2);
        produced.set_value();
        // Holds the producer back until the consumer has cancelled, so that the third yield and
        // the error are certain to come late.
        cancelled.get_future().wait();
        out.yield(3);
        yieldedLate = true;
        throw Error("ignored after cancellation");
    });
    // The consumer has taken the buffered items together, and returned only the first.
    ASSERT_EQ(produced.get_future().wait_for(5s), std::future_status::ready);
    EXPECT_EQ(stream.next(), 1);
    stream.cancel();
    cancelled.set_value();
    // Item 2 was buffered before the cancel and is still withheld.
    EXPECT_EQ(stream.next(), std::nullopt);
    EXPECT_TRUE(ProducerRegistry::shared().waitUntilIdle(5s));
    // Shows that the late yield returned normally instead of throwing or blocking.
    EXPECT_TRUE(yieldedLate);
    EXPECT_EQ(stream.next(), std::nullopt);
}

TEST_F(AsyncStreamTest, AConsumerStopWhileWaitingThrowsCancellation) {
    auto stream = AsyncStream<int>::launch(
        [](StreamProducer<int>& out) { interruptibleSleep(1h, out.stopToken()); });
    std::stop_source consumer;
    auto waiting = std::async(std::launch::async, [&] { return stream.next(consumer.get_token()); });
    // Gives the other thread time to block in next(), so that the stop reaches a consumer that is
    // already waiting.
    std::this_thread::sleep_for(20ms);
    consumer.request_stop();
    EXPECT_THROW(waiting.get(), CancellationError);
}

// Runs `child` in a copy of this process and returns the code it ends with.
int exitCodeOf(const std::function<int()>& child) {
    // Output still buffered at the fork would be copied into the child and written a second time
    // if the child flushes it on exit.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // Stays 100 if child throws, which keeps an escaped exception apart from the codes that
        // the tests return.
        int code = 100;
        try {
            code = child();
        } catch (...) {
        }
        // Ends the child at once, without exit handlers or static destructors, and keeps it from
        // running the remaining tests.
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal, as by std::abort, gives -1, which no normal exit code can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(AsyncStreamTest, AProducerThreadThatCannotStartEndsTheStreamWithThatError) {
    EXPECT_EQ(exitCodeOf([] {
                  // No address space is left for a thread's stack this size.
                  pthread_attr_t attributes;
                  pthread_attr_init(&attributes);
                  pthread_attr_setstacksize(&attributes, std::size_t{1} << 62);
                  // The default applies to every later thread of the process, so it is changed
                  // only in the child. Exit code 2 means it could not be set, 3 that next()
                  // returned without throwing, and 4 that the registry still counts the failed
                  // producer.
                  if (pthread_setattr_default_np(&attributes) != 0) return 2;
                  auto stream = AsyncStream<int>::launch([](StreamProducer<int>& out) { out.yield(1); });
                  try {
                      stream.next();
                      return 3;
                  } catch (const std::system_error&) {
                  }
                  return ProducerRegistry::shared().activeCount() == 0 ? 0 : 4;
              }),
              0);
}

TEST_F(AsyncStreamTest, ExitStopsTheRunningProducersAndWaitsForThem) {
    int channel[2];
    // The pipe has to exist before the fork for both processes to share it.
    ASSERT_EQ(pipe(channel), 0);
    EXPECT_EQ(exitCodeOf([&] {
                  auto stream = AsyncStream<int>::launch([&](StreamProducer<int>& out) {
                      try {
                          interruptibleSleep(1h, out.stopToken());
                      } catch (const CancellationError&) {
                          // Written before the producer ends, so the message arrives only if exit
                          // both requested the stop and waited for this thread. A failed write
                          // aborts, which the parent sees as -1.
                          if (write(channel[1], "stopped", 7) != 7) std::abort();
                          throw;
                      }
                  });
                  // Leaves with the stream still held, as a program that quits does.
                  std::exit(0);
                  return 1;
              }),
              0);
    // While the parent holds a write end, a read from an empty pipe would block forever; closing
    // it turns a missing message into end of file and a failed expectation.
    close(channel[1]);
    // The zero-filled eighth byte terminates the 7 bytes read, as the string comparison needs.
    char said[8] = {};
    EXPECT_EQ(read(channel[0], said, 7), 7);
    EXPECT_STREQ(said, "stopped");
    close(channel[0]);
}

}  // namespace
}  // namespace mirvel
