#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace spotrix::bench {

/// Measures how long the GUI thread goes without running its event loop: the longest gap, in
/// milliseconds, between ticks of a fast timer, from construction on. GUI thread only.
struct StallMeter {
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;

    explicit StallMeter(int intervalMs = 1)
    {
        timer.setInterval(intervalMs);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        clock.start();
        timer.start();
    }
};

} // namespace spotrix::bench
