/*
 * Prepares matrices for graph measures: clears non-finite entries, mirrors the upper triangle,
 * binarises, thresholds and builds Laplacians. No state is shared; treatment() edits its argument
 * in place, while the other matrix functions return a new one. For non-square input,
 * make_symmetric(), adjacency_binary_matrix() and laplacian() return an empty matrix, whereas
 * filter_percentage_matrix() hands it back unchanged.
 */
#include <tarvik/cleanup.h>

#include "internal.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tarvik {

void treatment(Eigen::MatrixXf& matrix)
{
    matrix = matrix.array().isFinite().select(matrix, 0.0f);
}

Eigen::MatrixXf make_symmetric(const Eigen::MatrixXf& matrix, bool diagonal_one)
{
    if (!detail::is_square(matrix))
        return {};
    // Entries below the diagonal are never read: [[1, 2], [9, 4]] with diagonal_one set gives [[1,
    // 2], [2, 1]].
    Eigen::MatrixXf result = matrix.selfadjointView<Eigen::Upper>();
    result.diagonal().setConstant(diagonal_one ? 1.0f : 0.0f);
    return result;
}

Eigen::MatrixXi adjacency_binary_matrix(const Eigen::MatrixXf& matrix, bool mirror)
{
    if (!detail::is_square(matrix))
        return {};
    // Negative weights and NaN fail the comparison and become 0.
    Eigen::MatrixXi result = (matrix.array() > 0.0f).cast<int>();
    if (mirror) {
        // The copy keeps the source apart from the matrix being overwritten.
        const Eigen::MatrixXi upper = result;
        result = upper.selfadjointView<Eigen::Upper>();
    }
    result.diagonal().setOnes();
    return result;
}

bool is_symmetric(const Eigen::MatrixXf& matrix)
{
    Eigen::MatrixXf difference = matrix.triangularView<Eigen::StrictlyUpper>();
    difference -= matrix.triangularView<Eigen::StrictlyLower>().toDenseMatrix();
    return difference.sum() == 0.0f;
}

bool are_equal_size(const Eigen::MatrixXf& a, const Eigen::MatrixXf& b)
{
    return static_cast<std::int32_t>(a.rows()) == static_cast<std::int32_t>(b.rows()) &&
           static_cast<std::int32_t>(a.cols()) == static_cast<std::int32_t>(b.cols());
}

Eigen::MatrixXf filter_matrix(const Eigen::MatrixXf& matrix, float low, float high)
{
    // Both bounds are inclusive. NaN fails the comparisons and becomes 0.
    return (matrix.array() >= low && matrix.array() <= high).select(matrix, 0.0f);
}

namespace {

struct RankedCell {
    float weight;
    Eigen::Index row;
    Eigen::Index col;
};

// Larger weights first; NaN after every number, so the order stays a strict weak ordering.
bool ranks_before(const RankedCell& a, const RankedCell& b)
{
    if (std::isnan(a.weight))
        return false;
    return std::isnan(b.weight) || a.weight > b.weight;
}

}  // namespace

Eigen::MatrixXf filter_percentage_matrix(const Eigen::MatrixXf& matrix, float fraction, bool skip_diagonal)
{
    if (!detail::is_square(matrix))
        return matrix;

    const Eigen::Index n = matrix.rows();
    std::vector<RankedCell> cells;
    cells.reserve(static_cast<std::size_t>(n * n));
    for (Eigen::Index r = 0; r < n; ++r)
        for (Eigen::Index c = 0; c < n; ++c)
            if (!skip_diagonal || r != c)
                cells.push_back({matrix(r, c), r, c});
    // A stable sort keeps visit order among equal weights.
    std::stable_sort(cells.begin(), cells.end(), ranks_before);

    // n * n in 32-bit int arithmetic (wrapping rather than overflowing), as the count is defined.
    const auto n32 = static_cast<std::uint32_t>(n);
    const auto cell_count = static_cast<std::int32_t>(n32 * n32);
    // The share is taken of all n * n cells, even when the diagonal is skipped: n = 3 and fraction
    // 0.5 give floor(4.5) = 4 cells. With the diagonal skipped, fraction 1 asks for 9 but only 6
    // exist, hence the cap below.
    const float wanted = std::floor(static_cast<float>(cell_count) * fraction);
    // The comparisons also keep NaN and huge fractions away from the float-to-int conversion.
    std::size_t kept = 0;
    if (wanted > 0.0f)
        kept = wanted >= static_cast<float>(cells.size()) ? cells.size() : static_cast<std::size_t>(wanted);

    Eigen::MatrixXf result = Eigen::MatrixXf::Zero(n, n);
    for (std::size_t i = 0; i < kept; ++i)
        result(cells[i].row, cells[i].col) = cells[i].weight;
    return result;
}

Eigen::MatrixXf laplacian(const Eigen::MatrixXf& matrix, bool /*normalised*/)
{
    if (!detail::is_square(matrix))
        return {};
    // Row sums include the diagonal, so subtracting the matrix cancels self-loops: a first row [3,
    // 2] gives [5 - 3, -2] = [2, -2].
    Eigen::MatrixXf result = matrix.rowwise().sum().asDiagonal();
    result -= matrix;
    return result;
}

float cuberoot(float x)
{
    // A finite negative x gives NaN, because the root is a power with a fractional exponent.
    return detail::single_cube_root(x);
}

}  // namespace tarvik
