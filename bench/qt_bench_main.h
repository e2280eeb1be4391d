/*
 * Supplies main() as a macro, expanded once per program at file scope, so that the QApplication
 * exists before any registered benchmark creates a widget.
 */
#pragma once
// Entry point for benchmarks that need a QApplication (offscreen platform by default).
#include <QApplication>

#include <benchmark/benchmark.h>

// The platform is chosen before QApplication is constructed, which reads the variable; a value
// already set is kept. QApplication also takes its own options out of argv before the benchmark
// library parses it.
#define TAUVOLT_BENCH_MAIN_QT()                                                                  \
    int main(int argc, char** argv) {                                                            \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen"); \
        QApplication app(argc, argv);                                                            \
        ::benchmark::Initialize(&argc, argv);                                                    \
        ::benchmark::RunSpecifiedBenchmarks();                                                   \
        ::benchmark::Shutdown();                                                                 \
        return 0;                                                                                \
    }
