#pragma once

#include <functional>
#include <memory>

namespace spotrix {

/// Keeps jobs whose window has gone until their worker threads have finished, without
/// blocking the GUI: retire() hands the job to a helper thread that lets it finish and then
/// destroys it. joinRetiredJobs() waits for all of them; the program calls it before it ends.
/// The job's own destructor must wait for its worker (the import and project jobs do).
void retireJob(std::shared_ptr<void> job);
void joinRetiredJobs();
/// How many retired jobs are still running.
[[nodiscard]] int retiredJobsRunning();

} // namespace spotrix
