// The browser-mode server's workers. cpp-httplib gives each connection a
// worker for as long as the connection is open, and its own pool has a fixed
// size, so a few local programs holding slow or idle sockets could take every
// worker and leave the page's calls queued behind them. This queue starts
// another worker whenever none is free, up to a generous ceiling, so such
// sockets cost a sleeping thread each instead of the page's responsiveness.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace fenrow {

class ElasticTaskQueue : public httplib::TaskQueue {
public:
    explicit ElasticTaskQueue(std::size_t maxWorkers) : maxWorkers_(maxWorkers) {}
    ~ElasticTaskQueue() override { shutdown(); }

    void enqueue(std::function<void()> task) override;
    // Runs every queued task, then ends and joins the workers.
    void shutdown() override;

    std::size_t workerCount();

private:
    void work();

    const std::size_t maxWorkers_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    std::vector<std::thread> workers_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
};

}  // namespace fenrow
