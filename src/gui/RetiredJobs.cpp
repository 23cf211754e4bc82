/*
 * Gives each retired job a thread of its own that destroys it there, while an atomic counter
 * tracks how many are left.
 */
#include "gui/RetiredJobs.h"

#include <list>

#include <atomic>
#include <mutex>
#include <thread>

namespace spotrix {

namespace {

std::mutex mutex;
std::list<std::thread> threads;
std::atomic<int> running = 0;

} // namespace

void retireJob(std::shared_ptr<void> job)
{
    if (!job)
        return;
    ++running;
    std::lock_guard lock(mutex);
    threads.emplace_back([job = std::move(job)]() mutable {
        job.reset();
        --running;
    });
}

void joinRetiredJobs()
{
    std::list<std::thread> all;
    {
        // Taking the list out under the lock leaves the mutex free during the joins.
        std::lock_guard lock(mutex);
        all.swap(threads);
    }
    for (std::thread& t : all)
        if (t.joinable())
            t.join();
}

int retiredJobsRunning()
{
    return running.load();
}

} // namespace spotrix
