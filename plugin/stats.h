// Statistics on dense single-precision matrices: building a matrix from row arrays, column
// means and deviations, and the covariance, correlation and partial correlation between rows.
//
// For cov, corr and partial_corr a row is a variable (a region) and a column an observation (a
// volume). All arithmetic is single precision. Nothing is reported: degenerate input gives NaN
// entries as described per function.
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
// diagonal included (so it is close to, not exactly, 1). A constant row gives NaN in its row
// and column; fewer than two columns give NaN everywhere. Cost O(n^2 T).
Eigen::MatrixXf corr(const Eigen::MatrixXf& m);

// n x n partial correlation from P = inverse of C = corr(m) (LU with partial pivoting):
// entry (i, j) = -P(i, j) / sqrt(P(i, i) * C(j, j)). Not symmetric; the diagonal is negative.
// A singular C is not detected; non-finite entries are passed on.
Eigen::MatrixXf partial_corr(const Eigen::MatrixXf& m);

}  // namespace stats
