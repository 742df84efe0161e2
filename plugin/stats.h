// Statistics on dense single-precision matrices: building a matrix from row arrays, column
// means and deviations, and the covariance, correlation and partial correlation between rows.
//
// For cov, corr and partial_corr a row is a variable (a region) and a column an observation (a
// volume). Inputs and results are single precision; mean, stddev and cov compute in single
// precision, correlation and partial correlation in double. Nothing is reported: degenerate
// input gives NaN entries as described per function; corr_with_status and
// partial_corr_with_status also say which entries are undefined and why.
#pragma once

#include <Eigen/Dense>

namespace stats {

// rows x cols matrix with entry (i, j) = data[i][j]. A null row pointer leaves its row zero.
Eigen::MatrixXf from_raw(float** data, unsigned int rows, unsigned int cols);

// One entry per column: the mean over the column's rows (NaN for a matrix without rows).
Eigen::VectorXf mean(const Eigen::MatrixXf& m);

// One entry per column: the sample standard deviation over the column's rows, divisor rows - 1
// (NaN with fewer than two rows).
Eigen::VectorXf stddev(const Eigen::MatrixXf& m);

// n x n sample covariance between the n rows, divisor cols - 1.
Eigen::MatrixXf cov(const Eigen::MatrixXf& m);

// Whether a correlation or partial correlation matrix is defined, and where it is not, why. An
// undefined entry is NaN; the estimation's clean-up sets it to 0.
enum class MeasureStatus {
    Computed,         // every entry is defined (also for a matrix without regions)
    TooFewVolumes,    // no entry is: fewer than two volumes; for partial correlation also k regions
                      // with a defined correlation but at most k volumes
    Singular,         // partial correlation only, no entry is: the regions' correlation matrix is
                      // numerically singular, a region repeats or is (nearly) a linear combination
                      // of others
    ConstantRegions,  // only the rows and columns of some regions are undefined: those regions are
                      // constant (or hold a non-finite value), and have no correlation
};

struct MeasuredMatrix {
    Eigen::MatrixXf values;  // n x n
    MeasureStatus status = MeasureStatus::Computed;
};

// n x n Pearson correlation between the n rows, computed in double precision (each row centred
// by its own mean, then the dot products of the centred rows over the products of their norms)
// and rounded to single, so that a row's baseline does not matter: 1e8 +- 8 correlates as
// accurately as 0 +- 1, and so does any amplitude a float holds, from denormals to near
// FLT_MAX. Every entry lies in [-1, 1], the diagonal is exactly 1 and the result exactly
// symmetric.
//
// A row without a deviation gives NaN in every entry of its row and column, the diagonal
// included, and status ConstantRegions: a constant row, whatever its value and length, or one
// holding a non-finite value. Fewer than two columns give NaN everywhere and TooFewVolumes; a
// matrix without rows gives a 0 x 0 result, Computed. Cost O(n^2 T).
MeasuredMatrix corr_with_status(const Eigen::MatrixXf& m);

// corr_with_status(m).values: the measure the estimation runs.
Eigen::MatrixXf corr(const Eigen::MatrixXf& m);

// n x n partial correlation between the n rows: the correlation of rows i and j once every other
// row is accounted for, equal to the Pearson correlation of the residuals of i and j after a
// least-squares fit on all other rows with an intercept. From P, the inverse of the correlation
// matrix C = corr(m): entry (i, j) = -P(i, j) / sqrt(P(i, i) * P(j, j)) for i != j, and 1 on the
// diagonal. The result is exactly symmetric and every entry lies in [-1, 1].
//
// A row whose correlation is undefined (NaN in C: a constant row) keeps NaN in its row and
// column and is left out: the others are computed from the rest of C alone, and the status is
// ConstantRegions (also when no row is left).
//
// Fewer than two columns give NaN everywhere and TooFewVolumes. Otherwise the remaining k x k
// correlation matrix must be invertible, else the whole result is NaN and the status says why:
// - TooFewVolumes when k >= cols(m): centred rows of T volumes span at most T - 1 dimensions;
// - Singular when the reciprocal condition number of C, lambda_min / lambda_max, is at most
//   k * FLT_EPSILON: C is given in single precision, so a smaller eigenvalue cannot be told
//   apart from zero (the usual numerical-rank tolerance).
// The eigen-decomposition, the inverse and the scaling are computed in double precision and the
// result rounded to single. A matrix without rows gives a 0 x 0 result, Computed. Cost
// O(n^2 T + k^3).
MeasuredMatrix partial_corr_with_status(const Eigen::MatrixXf& m);

// partial_corr_with_status(m).values: the measure the estimation runs.
Eigen::MatrixXf partial_corr(const Eigen::MatrixXf& m);

}  // namespace stats
