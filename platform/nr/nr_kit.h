// The numeric kit: float vectors and matrices indexed between caller-given bounds, and the
// kit's error exit.
//
// A vector allocated with bounds (low, high) is addressed v[low] ... v[high]; a matrix with bounds
// (row low, row high, column low, column high) is addressed m[i][j] over those ranges, its rows
// lying one after another in a single block. Bounds are usually 1 ... n; 0 ... n - 1 gives the
// ordinary 0-based layout. An empty range (high = low - 1) is allowed; a range with high < low - 1
// cannot be allocated. Memory is released with the matching free routine and the same bounds.
//
// Any allocation that fails ends the process through nrerror.
#pragma once

extern "C" {

// Writes error_text and a line feed to standard error and ends the process with exit status 1.
[[noreturn]] void nrerror(const char *error_text);

// Element count of the range low ... high: 0 for high = low - 1, -1 when the range cannot be
// allocated (high < low - 1, or more elements than any allocation can hold).
long nr_range_count(long low, long high);

// Float vector v[low ... high], uninitialised. Cost: one allocation.
float *vector(long low, long high);

// Float matrix m[row_low ... row_high][column_low ... column_high], uninitialised.
// Cost: two allocations (row pointers, then the data block).
float **matrix(long row_low, long row_high, long column_low, long column_high);

// Releases a vector from vector() allocated with the same bounds.
void free_vector(float *v, long low, long high);

// Releases a matrix from matrix() allocated with the same bounds: data block first, then row pointers.
void free_matrix(float **m, long row_low, long row_high, long column_low, long column_high);

}
