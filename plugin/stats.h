// Statistics on dense single-precision matrices: building a matrix from row arrays, column
// means and deviations, and the covariance, correlation and partial correlation between rows.
//
// For cov, corr and partial_corr a row is a variable (a region) and a column an observation (a
// volume). All arithmetic is single precision, except partial correlation's inversion. Nothing
// is reported: degenerate input gives NaN entries as described per function; only
// partial_corr_with_status says why a partial correlation matrix is undefined.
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

// n x n Pearson correlation between the n rows, every entry computed by the same formula, the
// diagonal included (so it is close to, not exactly, 1). A row whose deviation is zero gives NaN
// in every entry of its row and column, the diagonal included: a constant row, whatever its
// value (also one whose float mean is inexact, such as 0.1), or one whose deviation computes as
// zero or NaN (a non-finite value). Fewer than two columns give NaN everywhere. A row's scale
// does not matter: signals of 1e-30 or 1e30 correlate as they would at unit amplitude. Cost
// O(n^2 T).
Eigen::MatrixXf corr(const Eigen::MatrixXf& m);

// Why a partial correlation matrix is, or is not, defined.
enum class PartialCorrelationStatus {
    Computed,       // every region with a defined correlation has its partial correlations
    TooFewVolumes,  // k such regions but at most k volumes: their correlation matrix is singular
    Singular,       // their correlation matrix is numerically singular: a region repeats, or is
                    // (nearly) a linear combination of others
};

struct PartialCorrelation {
    Eigen::MatrixXf values;  // n x n
    PartialCorrelationStatus status = PartialCorrelationStatus::Computed;
};

// n x n partial correlation between the n rows: the correlation of rows i and j once every other
// row is accounted for, equal to the Pearson correlation of the residuals of i and j after a
// least-squares fit on all other rows with an intercept. From P, the inverse of the correlation
// matrix C = corr(m): entry (i, j) = -P(i, j) / sqrt(P(i, i) * P(j, j)) for i != j, and 1 on the
// diagonal. The result is exactly symmetric and every entry lies in [-1, 1].
//
// A row whose correlation is undefined (NaN in C: a constant row) keeps NaN in its row and
// column and is left out: the others are computed from the rest of C alone.
//
// The remaining k x k correlation matrix must be invertible, otherwise the whole result is NaN
// and the status says why:
// - TooFewVolumes when k >= cols(m): centred rows of T volumes span at most T - 1 dimensions;
// - Singular when the reciprocal condition number of C, lambda_min / lambda_max, is at most
//   k * FLT_EPSILON: C is given in single precision, so a smaller eigenvalue cannot be told
//   apart from zero (the usual numerical-rank tolerance).
// The eigen-decomposition, the inverse and the scaling are computed in double precision and the
// result rounded to single. Cost O(n^2 T + k^3).
PartialCorrelation partial_corr_with_status(const Eigen::MatrixXf& m);

// partial_corr_with_status(m).values: the measure the estimation runs.
Eigen::MatrixXf partial_corr(const Eigen::MatrixXf& m);

}  // namespace stats
