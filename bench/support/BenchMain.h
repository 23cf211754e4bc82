#pragma once

namespace spotrix::bench {

/// The main() of the benchmarks that paint: runs every benchmark selected on the command line
/// beside a QGuiApplication, on the offscreen platform unless QT_QPA_PLATFORM names another.
int runWithGuiApplication(int argc, char** argv);

/// The same beside a QApplication in the Fusion style, for the benchmarks that open windows;
/// offscreen unless a display or QT_QPA_PLATFORM says otherwise. In bench_app_support.
int runWithApplication(int argc, char** argv);

} // namespace spotrix::bench
