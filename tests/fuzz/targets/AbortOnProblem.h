#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>

// A broken property is a crash to libFuzzer: it keeps the input and stops.
inline void AbortOnProblem(const std::string& problem) {
    if (problem.empty()) return;
    std::fprintf(stderr, "property broken: %s\n", problem.c_str());
    std::abort();
}
