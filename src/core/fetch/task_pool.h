#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kestrova {

// A few threads that run posted tasks in the order posted. Used by the update run to parse
// and merge feeds while the network thread goes on downloading.
class TaskPool {
  public:
    // With `maxQueued`, Post waits while that many tasks wait to begin: a poster that is
    // faster than the threads (downloads arriving quicker than they are merged) is held back
    // instead of piling up what the tasks hold. Zero for no bound.
    explicit TaskPool(int threads, std::size_t maxQueued = 0);
    // Runs what is still queued, then ends the threads.
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    void Post(std::function<void()> task);
    // Waits until every task posted so far has run and the threads have ended.
    void Finish();
    // Drops the tasks not yet begun, waits for those under way and ends the threads.
    void Cancel();

  private:
    void Loop();
    void Stop(bool dropQueued);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable space_;
    std::size_t maxQueued_ = 0;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// How many threads parse and merge during an update run: the cores, at least 1, at most 4.
int MergeThreadCount();

// How many finished downloads may wait for those threads: beyond it the downloads wait, so
// that a run's memory does not grow with its number of feeds.
int MergeQueueLength();

}  // namespace kestrova
