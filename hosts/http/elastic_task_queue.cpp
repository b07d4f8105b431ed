/*
 * A worker pool that grows on demand. enqueue starts a new thread only when fewer workers are idle
 * than tasks are waiting and maxWorkers_ allows it. Workers stop only at shutdown, which sets
 * stopping_ under the lock, takes the thread list and joins the threads outside the lock.
 */
#include "hosts/http/elastic_task_queue.hpp"

namespace fenrow {

void ElasticTaskQueue::enqueue(std::function<void()> task) {
    std::lock_guard guard(lock_);
    if (stopping_) return;
    tasks_.push_back(std::move(task));
    // Workers already woken for earlier tasks count as busy.
    if (idle_ < tasks_.size() && workers_.size() < maxWorkers_) workers_.emplace_back([this] { work(); });
    wake_.notify_one();
}

void ElasticTaskQueue::shutdown() {
    std::vector<std::thread> workers;
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
        workers.swap(workers_);
    }
    wake_.notify_all();
    for (auto& worker : workers) worker.join();
}

std::size_t ElasticTaskQueue::workerCount() {
    std::lock_guard guard(lock_);
    return workers_.size();
}

void ElasticTaskQueue::work() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock guard(lock_);
            // idle_ covers workers that are waiting and workers that have been woken but not yet
            // retaken the lock. With 1 idle and 2 queued tasks, enqueue starts another worker.
            ++idle_;
            wake_.wait(guard, [this] { return stopping_ || !tasks_.empty(); });
            --idle_;
            if (tasks_.empty()) return;  // stopping, and nothing left to run
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
    }
}

}  // namespace fenrow
