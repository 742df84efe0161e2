#include <tarvik/output.h>

#include "eigen_extensions.h"

#include <fstream>

namespace tarvik {

namespace {

constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 0;
constexpr int kVersionPatch = 0;
constexpr const char* kVersionLabel = "alpha";

// Created once, on first use (thread-safe), and only read afterwards.
const Eigen::IOFormat& csv_format()
{
    static const Eigen::IOFormat CSVFormat(Eigen::StreamPrecision, Eigen::DontAlignCols, ", ", "\n");
    return CSVFormat;
}

}  // namespace

bool to_csv(const Eigen::MatrixXf& matrix, const std::string& path)
{
    std::ofstream file(path);
    if (matrix.size() > 0)
        file << matrix.format(csv_format());
    // Failures to open, write or close are deliberately not reported.
    file.flush();
    file.close();
    return true;
}

Eigen::MatrixXf sample_ratings()
{
    Eigen::MatrixXf ratings;
    eigen_extensions::load("cities_ratings.eig", ratings);
    return ratings;
}

std::string get_full_version()
{
    return std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + "." +
           std::to_string(kVersionPatch) + "-" + kVersionLabel;
}

}  // namespace tarvik
