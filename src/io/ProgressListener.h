#pragma once

namespace spotrix {

/// Receives progress in whole numbers from a long batch run. Called on the running thread.
class ProgressListener {
public:
    virtual ~ProgressListener() = default;
    virtual void setProgress(int progress) = 0;

protected:
    ProgressListener() = default;
    ProgressListener(const ProgressListener&) = default;
    ProgressListener& operator=(const ProgressListener&) = default;
};

} // namespace spotrix
