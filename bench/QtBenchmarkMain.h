#pragma once

// The main function of a benchmark that needs a Qt application: fonts and documents need one,
// no window is shown, so the offscreen platform is used unless another is asked for.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QtGlobal>

namespace hl::bench {

template <typename Application> int runWithApplication(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace hl::bench
