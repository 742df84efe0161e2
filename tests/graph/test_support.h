#pragma once
// Shared helpers for the libtarvik tests.

#include <Eigen/Core>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace tarvik_test {

// A random symmetric matrix of weights in (0.05, 1] with a zero diagonal, as the plug-in's
// connectivity matrices look after the value rule. Reproducible for a given seed.
inline Eigen::MatrixXf random_connectivity(Eigen::Index n, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> weight(0.05f, 1.0f);
    Eigen::MatrixXf m = Eigen::MatrixXf::Zero(n, n);
    for (Eigen::Index i = 0; i < n; ++i)
        for (Eigen::Index j = i + 1; j < n; ++j)
            m(i, j) = m(j, i) = weight(generator);
    return m;
}

// Runs `f` with standard output captured; returns what it printed.
template <typename F>
std::string stdout_of(F&& f)
{
    testing::internal::CaptureStdout();
    std::forward<F>(f)();
    return testing::internal::GetCapturedStdout();
}

// Sizes the property tests run over: tiny tricky cases and a few larger ones.
inline const std::vector<Eigen::Index>& property_sizes()
{
    static const std::vector<Eigen::Index> sizes{1, 2, 3, 7, 16, 33};
    return sizes;
}

}  // namespace tarvik_test
