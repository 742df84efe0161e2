#include "numerics/svd.h"

#include "numerics/matrix_ops.h"
#include "nr/nr_kit.h"

#include <algorithm>
#include <cmath>

bool NoConvergenceInSVD = false;

namespace {

constexpr int kMaxSweeps = 100;
constexpr double kRelativeThreshold = 1e-6;

// sqrt(a² + b²) without overflow or destructive underflow of the squares, as the numeric kit
// computes it: the ratio and its square in float, the root and the product in double, the
// result rounded to float.
float hypotenuse(float a, float b)
{
    const float abs_a = std::fabs(a);
    const float abs_b = std::fabs(b);
    if (abs_a > abs_b) {
        const float ratio = abs_b / abs_a;
        return static_cast<float>(abs_a * std::sqrt(1.0 + static_cast<double>(ratio * ratio)));
    }
    if (abs_b == 0.0f)
        return 0.0f;
    const float ratio = abs_a / abs_b;
    return static_cast<float>(abs_b * std::sqrt(1.0 + static_cast<double>(ratio * ratio)));
}

// |magnitude| carrying the sign of sign_source (positive for zero).
float with_sign_of(float magnitude, float sign_source)
{
    return sign_source >= 0.0f ? std::fabs(magnitude) : -std::fabs(magnitude);
}

// True when value is negligible next to norm in single precision.
bool negligible(float value, float norm)
{
    return static_cast<float>(std::fabs(value) + norm) == norm;
}

// Applies the plane rotation (c, s) to columns p and q of the 1-based matrix x (rows 1 ... rows):
// column p becomes c·p + s·q and column q becomes c·q - s·p.
void rotate_columns(float **x, int rows, int p, int q, float c, float s)
{
    for (int r = 1; r <= rows; ++r) {
        const float xp = x[r][p];
        const float xq = x[r][q];
        x[r][p] = xp * c + xq * s;
        x[r][q] = xq * c - xp * s;
    }
}

// Householder reduction of a to upper bidiagonal form: the diagonal goes into w, the
// superdiagonal into e[1 ... n] (e[1] = 0). The reflectors stay in a: the column reflector of
// step i below the diagonal (column i, rows i ... m), the row reflector to the right of it
// (row i, columns i+1 ... n). Returns the norm max over i of |w[i]| + |e[i]|, the scale for the
// negligibility tests, and in g_last the last row reflector's pivot, which seeds the
// accumulation of the right-hand transformations.
float reduce_to_bidiagonal(float **a, int m, int n, float *w, float *e, float &g_last)
{
    float g = 0.0f;
    float scale = 0.0f;
    float norm = 0.0f;
    for (int i = 1; i <= n; ++i) {
        const int next = i + 1;
        e[i] = scale * g;

        // Column reflector: zero a[i+1 ... m][i].
        g = 0.0f;
        scale = 0.0f;
        float s = 0.0f;
        if (i <= m) {
            for (int k = i; k <= m; ++k)
                scale += std::fabs(a[k][i]);
            if (scale != 0.0f) {
                for (int k = i; k <= m; ++k) {
                    a[k][i] /= scale;
                    s += a[k][i] * a[k][i];
                }
                const float f = a[i][i];
                g = -with_sign_of(std::sqrt(s), f);
                const float h = f * g - s;
                a[i][i] = f - g;
                for (int j = next; j <= n; ++j) {
                    float dot = 0.0f;
                    for (int k = i; k <= m; ++k)
                        dot += a[k][i] * a[k][j];
                    const float factor = dot / h;
                    for (int k = i; k <= m; ++k)
                        a[k][j] += factor * a[k][i];
                }
                for (int k = i; k <= m; ++k)
                    a[k][i] *= scale;
            }
        }
        w[i] = scale * g;

        // Row reflector: zero a[i][i+2 ... n].
        g = 0.0f;
        scale = 0.0f;
        s = 0.0f;
        if (i <= m && i != n) {
            for (int k = next; k <= n; ++k)
                scale += std::fabs(a[i][k]);
            if (scale != 0.0f) {
                for (int k = next; k <= n; ++k) {
                    a[i][k] /= scale;
                    s += a[i][k] * a[i][k];
                }
                const float f = a[i][next];
                g = -with_sign_of(std::sqrt(s), f);
                const float h = f * g - s;
                a[i][next] = f - g;
                for (int k = next; k <= n; ++k)
                    e[k] = a[i][k] / h;
                for (int j = next; j <= m; ++j) {
                    float dot = 0.0f;
                    for (int k = next; k <= n; ++k)
                        dot += a[j][k] * a[i][k];
                    for (int k = next; k <= n; ++k)
                        a[j][k] += dot * e[k];
                }
                for (int k = next; k <= n; ++k)
                    a[i][k] *= scale;
            }
        }
        norm = std::max(norm, std::fabs(w[i]) + std::fabs(e[i]));
    }
    g_last = g;
    return norm;
}

// Builds V in v from the row reflectors stored in a, last to first.
void accumulate_right(float **a, int n, const float *e, float g, float **v)
{
    int next = n + 1;
    for (int i = n; i >= 1; --i) {
        if (i < n) {
            if (g != 0.0f) {
                for (int j = next; j <= n; ++j)
                    v[j][i] = (a[i][j] / a[i][next]) / g;  // two divisions keep clear of underflow
                for (int j = next; j <= n; ++j) {
                    float dot = 0.0f;
                    for (int k = next; k <= n; ++k)
                        dot += a[i][k] * v[k][j];
                    for (int k = next; k <= n; ++k)
                        v[k][j] += dot * v[k][i];
                }
            }
            for (int j = next; j <= n; ++j) {
                v[i][j] = 0.0f;
                v[j][i] = 0.0f;
            }
        }
        v[i][i] = 1.0f;
        g = e[i];
        next = i;
    }
}

// Overwrites a with U, built from the column reflectors stored in it, last to first.
void accumulate_left(float **a, int m, int n, const float *w)
{
    for (int i = std::min(m, n); i >= 1; --i) {
        const int next = i + 1;
        float g = w[i];
        for (int j = next; j <= n; ++j)
            a[i][j] = 0.0f;
        if (g != 0.0f) {
            g = 1.0f / g;
            for (int j = next; j <= n; ++j) {
                float dot = 0.0f;
                for (int k = next; k <= m; ++k)
                    dot += a[k][i] * a[k][j];
                const float factor = (dot / a[i][i]) * g;
                for (int k = i; k <= m; ++k)
                    a[k][j] += factor * a[k][i];
            }
            for (int j = i; j <= m; ++j)
                a[j][i] *= g;
        } else {
            for (int j = i; j <= m; ++j)
                a[j][i] = 0.0f;
        }
        a[i][i] += 1.0f;
    }
}

// Finds the top l of the unreduced block ending at k: the largest l <= k whose superdiagonal
// e[l] is negligible. Sets needs_cancel when instead the diagonal w[l - 1] was found negligible,
// in which case e[l] must be chased out before the block splits. e[1] is zero by construction, so
// the search stops at l = 1 without looking at w[0].
int find_split(const float *w, const float *e, int k, float norm, bool &needs_cancel)
{
    needs_cancel = false;
    int l = k;
    for (; l > 1; --l) {
        if (negligible(e[l], norm))
            return l;
        if (negligible(w[l - 1], norm)) {
            needs_cancel = true;
            return l;
        }
    }
    return l;
}

// w[l - 1] is negligible: zero e[l ... k] by rotations of rows l - 1 and i, applied to U.
void cancel_superdiagonal(float **a, int m, float *w, float *e, int l, int k, float norm)
{
    const int pivot = l - 1;
    float c = 0.0f;
    float s = 1.0f;
    for (int i = l; i <= k; ++i) {
        const float f = s * e[i];
        e[i] = c * e[i];
        if (negligible(f, norm))
            break;
        const float g = w[i];
        const float h = hypotenuse(f, g);
        w[i] = h;
        const float inverse = static_cast<float>(1.0 / h);
        c = g * inverse;
        s = -f * inverse;
        rotate_columns(a, m, pivot, i, c, s);
    }
}

// One implicit-shift QR sweep over the block l ... k, with the shift taken from the trailing
// 2 x 2 of BᵀB; rotations go into V (n rows) and U (m rows).
void qr_sweep(float **a, int m, int n, float *w, float *e, float **v, int l, int k)
{
    float x = w[l];
    const float z_k = w[k];
    float y = w[k - 1];
    float g = e[k - 1];
    float h = e[k];
    // The denominator in double: 2·h·y may overflow in float.
    float f = static_cast<float>(((y - z_k) * (y + z_k) + (g - h) * (g + h)) / (2.0 * h * y));
    g = hypotenuse(f, 1.0f);
    f = ((x - z_k) * (x + z_k) + h * ((y / (f + with_sign_of(g, f))) - h)) / x;

    float c = 1.0f;
    float s = 1.0f;
    for (int j = l; j <= k - 1; ++j) {
        const int i = j + 1;
        g = e[i];
        y = w[i];
        h = s * g;
        g = c * g;
        float z = hypotenuse(f, h);
        e[j] = z;
        c = f / z;
        s = h / z;
        f = x * c + g * s;
        g = g * c - x * s;
        h = y * s;
        y *= c;
        rotate_columns(v, n, j, i, c, s);

        z = hypotenuse(f, h);
        w[j] = z;
        if (z != 0.0f) {
            z = 1.0f / z;
            c = f * z;
            s = h * z;
        }
        f = c * g + s * y;
        x = c * y - s * g;
        rotate_columns(a, m, j, i, c, s);
    }
    e[l] = 0.0f;
    e[k] = f;
    w[k] = x;
}

// Diagonalises the bidiagonal form, one singular value at a time from the last to the first.
void diagonalise(float **a, int m, int n, float *w, float *e, float **v, float norm)
{
    for (int k = n; k >= 1; --k) {
        for (int sweep = 1; sweep <= kMaxSweeps; ++sweep) {
            bool needs_cancel = false;
            const int l = find_split(w, e, k, norm, needs_cancel);
            if (needs_cancel)
                cancel_superdiagonal(a, m, w, e, l, k, norm);
            if (l == k) {
                if (w[k] < 0.0f) {
                    w[k] = -w[k];
                    for (int j = 1; j <= n; ++j)
                        v[j][k] = -v[j][k];
                }
                break;
            }
            if (sweep == kMaxSweeps)
                NoConvergenceInSVD = true;
            qr_sweep(a, m, n, w, e, v, l, k);
        }
    }
}

}  // namespace

void svdcmp(float **a, int m, int n, float *w, float **v)
{
    NoConvergenceInSVD = false;
    if (m < 1 || n < 1)
        return;

    float *e = vector(1, n);
    float g_last = 0.0f;
    const float norm = reduce_to_bidiagonal(a, m, n, w, e, g_last);
    accumulate_right(a, n, e, g_last, v);
    accumulate_left(a, m, n, w);
    diagonalise(a, m, n, w, e, v, norm);
    free_vector(e, 1, n);
}

bool getInverseMatrixUsingSVD(float **A, float **Ainv, int n)
{
    if (n < 1)
        return true;

    float **u = matrix(1, n, 1, n);
    float **v = matrix(1, n, 1, n);
    float *w = vector(1, n);
    float **u0 = matrix(0, n - 1, 0, n - 1);
    float **v0 = matrix(0, n - 1, 0, n - 1);
    float **scaled_ut = matrix(0, n - 1, 0, n - 1);

    copy_matrix(A, u, n, n, 2);
    svdcmp(u, n, n, w, v);

    if (NoConvergenceInSVD)
        for (int j = 1; j <= n; ++j)
            w[j] = std::fabs(w[j]);

    float wmax = 0.0f;
    for (int j = 1; j <= n; ++j)
        wmax = std::max(wmax, w[j]);
    const float threshold = static_cast<float>(static_cast<double>(wmax) * kRelativeThreshold);
    // A zero singular value has no inverse to keep, even when the threshold itself is zero.
    for (int j = 1; j <= n; ++j)
        w[j] = (w[j] < threshold || w[j] == 0.0f) ? 0.0f : 1.0f / w[j];

    copy_matrix(u, u0, n, n, 3);
    copy_matrix(v, v0, n, n, 3);
    matrix_transpose(u0, scaled_ut, n, n);
    diagmatrix_matrix_mult(w + 1, scaled_ut, n, n);
    matrix_matrix_mult(v0, scaled_ut, Ainv, n, n, n);

    free_matrix(scaled_ut, 0, n - 1, 0, n - 1);
    free_matrix(v0, 0, n - 1, 0, n - 1);
    free_matrix(u0, 0, n - 1, 0, n - 1);
    free_vector(w, 1, n);
    free_matrix(v, 1, n, 1, n);
    free_matrix(u, 1, n, 1, n);
    return true;
}
