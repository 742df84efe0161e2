// Float matrices as the numeric routines take them (arrays of row pointers), owning their storage.
#pragma once

#include <cstddef>
#include <random>
#include <vector>

// rows x columns values addressed m[first + i][first + j]: first = 0 for the 0-based layout,
// first = 1 for the 1-based one. Outside the range nothing is allocated, so a stray access shows
// up under AddressSanitizer.
class RowMatrix {
public:
    RowMatrix(int rows, int columns, int first = 0, float fill = 0.0f)
        : rows_(rows), columns_(columns), first_(first),
          storage_(static_cast<std::size_t>(rows) * columns, fill),
          pointers_(static_cast<std::size_t>(rows))
    {
        for (int i = 0; i < rows; ++i)
            pointers_[i] = storage_.data() + static_cast<std::size_t>(i) * columns - first;
    }

    RowMatrix(const RowMatrix &) = delete;
    RowMatrix &operator=(const RowMatrix &) = delete;
    RowMatrix(RowMatrix &&) = default;  // the storage moves, so the row pointers stay valid

    // The row pointer array, offset so that row `first` is the first row.
    float **rows() { return pointers_.data() - first_; }
    float &at(int i, int j) { return pointers_[i][j + first_]; }  // 0-based access in any layout
    float at(int i, int j) const { return pointers_[i][j + first_]; }
    int row_count() const { return rows_; }
    int column_count() const { return columns_; }

    void fill_random(std::mt19937 &engine, float low = -1.0f, float high = 1.0f)
    {
        std::uniform_real_distribution<float> values(low, high);
        for (float &v : storage_)
            v = values(engine);
    }

private:
    int rows_;
    int columns_;
    int first_;
    std::vector<float> storage_;
    std::vector<float *> pointers_;
};
