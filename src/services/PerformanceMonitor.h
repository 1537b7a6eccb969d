#pragma once
#include <string>

namespace services {

// The app-performance monitoring SDK: traces are logged with their duration and kept nowhere else.
class PerformanceMonitor {
public:
    static void Start();
    static void AppStartEnded();
    static double SecondsSinceStart();  // since Start (monotonic)
};

}  // namespace services
