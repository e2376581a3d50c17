#pragma once
// What the compile benchmarks share: a project on faked services in a
// temporary profile, checked once to compile at 0x1000, and the timed loop.
#include "support/Bytes.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

template <class Doc>
struct CompileBenchProject {
    TempProfile profile;
    FakeServices services;
    std::unique_ptr<Doc> doc;

    // Stops the run when the project does not compile: its times would mean nothing.
    void CheckCompiles() const
    {
        Bytes image;
        if (!doc || !doc->CompileProject(image, 0x1000, true, nullptr)) {
            std::fprintf(stderr, "the benchmark project does not compile: %s\n", services.messages.Last().c_str());
            std::abort();
        }
        std::fprintf(stderr, "image %zu bytes, %d key records\n", image.size(), doc->m_buttonBag.GetSize());
    }
};

template <class Doc>
void CompileEachIteration(benchmark::State& state, Doc& doc)
{
    for (auto _ : state) {
        Bytes image;
        int unique = 0;
        bool ok = doc.CompileProject(image, 0x1000, true, &unique);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(image.data());
    }
}
