/*
 * Runs posted tasks first in, first out on a fixed set of threads. Post blocks while maxQueued
 * tasks wait, with 0 meaning no bound. Finish lets queued tasks run before joining, while Cancel
 * drops them; the destructor finishes.
 */
#include "core/fetch/task_pool.h"

#include <algorithm>

namespace kestrova {

TaskPool::TaskPool(int threads, std::size_t maxQueued) : maxQueued_(maxQueued) {
    for (int i = 0; i < std::max(1, threads); ++i) {
        threads_.emplace_back(&TaskPool::Loop, this);
    }
}

TaskPool::~TaskPool() {
    Finish();
}

void TaskPool::Post(std::function<void()> task) {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (maxQueued_ > 0) {
            space_.wait(lock, [this] { return tasks_.size() < maxQueued_; });
        }
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void TaskPool::Finish() {
    Stop(false);
}

void TaskPool::Cancel() {
    Stop(true);
}

void TaskPool::Stop(bool dropQueued) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        if (dropQueued) {
            tasks_.clear();
        }
    }
    wake_.notify_all();
    space_.notify_all();
    for (std::thread& thread : threads_) {
        if (thread.joinable()) {
            thread.join();
        }
    }
}

void TaskPool::Loop() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            // A worker exits only once the queue is empty, so Finish lets every queued task run.
            if (tasks_.empty()) {
                return;  // stopping, and nothing left to do
            }
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        space_.notify_one();
        task();
    }
}

int MergeThreadCount() {
    // hardware_concurrency may return 0. The clamp keeps the count in 1..4, so eight cores give 4
    // threads and a queue of 8.
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4);
}

int MergeQueueLength() {
    return 2 * MergeThreadCount();
}

}  // namespace kestrova
