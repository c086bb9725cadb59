#include "core/fetch/task_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace kestrova {
namespace {

using namespace std::chrono_literals;

// Downloads that arrive faster than they are merged wait at the pool: a poster is held while
// the queue is full and goes on as soon as a thread takes a task, and every task runs once,
// in the order posted.
TEST(TaskPool, APosterWaitsWhileTheQueueIsFull) {
    std::promise<void> gate;
    std::shared_future<void> open = gate.get_future().share();
    std::promise<void> firstStarted;
    std::mutex mutex;
    std::vector<int> ran;
    const auto record = [&](int task) {
        std::lock_guard<std::mutex> lock(mutex);
        ran.push_back(task);
    };
    TaskPool pool(1, 1);
    pool.Post([&] {
        firstStarted.set_value();
        open.wait();
        record(1);
    });
    firstStarted.get_future().wait();
    pool.Post([&] { record(2); });  // fills the queue
    std::atomic<bool> thirdPosted{false};
    std::thread poster([&] {
        pool.Post([&] { record(3); });
        thirdPosted = true;
    });
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(thirdPosted.load());
    gate.set_value();
    poster.join();
    EXPECT_TRUE(thirdPosted.load());
    pool.Finish();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace kestrova
