#pragma once

namespace spotrix::bench {

/// The main() of the benchmarks that paint: runs every benchmark selected on the command line
/// beside a QGuiApplication, on the offscreen platform unless QT_QPA_PLATFORM names another.
int runWithGuiApplication(int argc, char** argv);

} // namespace spotrix::bench
