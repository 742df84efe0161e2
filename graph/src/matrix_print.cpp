#include "matrix_print.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <ios>
#include <locale>
#include <string>
#include <system_error>
#include <vector>

namespace tarvik::detail {

namespace {

// With at most this many significant digits a value's text fits in kValueChars characters:
// sign, digits, point and an exponent of up to three digits.
constexpr std::streamsize kMaxPrecision = 40;
constexpr std::size_t kValueChars = 64;

// True when the stream writes a float as printf's "%.*g" does in the C locale, with no padding
// of its own: then std::to_chars gives the same text.
bool writes_plain_general(const std::ostream& out)
{
    const std::ios_base::fmtflags flags = out.flags();
    const std::ios_base::fmtflags text_changers =
        std::ios_base::floatfield | std::ios_base::showpoint | std::ios_base::showpos | std::ios_base::uppercase;
    return (flags & text_changers) == 0 && (flags & std::ios_base::adjustfield) != std::ios_base::internal &&
           out.width() == 0 && out.precision() <= kMaxPrecision && out.getloc() == std::locale::classic();
}

}  // namespace

void print_matrix(std::ostream& out, const Eigen::MatrixXf& matrix)
{
    if (!writes_plain_general(out)) {
        out << matrix;
        return;
    }
    if (matrix.size() == 0)
        return;

    // The stream falls back to 6 digits for a negative precision; a float is written as the
    // double it converts to.
    const int precision = out.precision() < 0 ? 6 : static_cast<int>(out.precision());
    const Eigen::Index rows = matrix.rows();
    const Eigen::Index cols = matrix.cols();
    const auto count = static_cast<std::size_t>(matrix.size());

    // Every value's text once, row by row, and the widest of them.
    std::string texts;
    texts.reserve(count * 10);
    std::vector<unsigned char> lengths(count);
    std::size_t width = 0;
    char buffer[kValueChars];
    std::size_t k = 0;
    for (Eigen::Index i = 0; i < rows; ++i)
        for (Eigen::Index j = 0; j < cols; ++j) {
            const std::to_chars_result written = std::to_chars(
                buffer, buffer + kValueChars, static_cast<double>(matrix(i, j)), std::chars_format::general, precision);
            if (written.ec != std::errc()) {
                out << matrix;
                return;
            }
            const auto length = static_cast<std::size_t>(written.ptr - buffer);
            texts.append(buffer, length);
            lengths[k++] = static_cast<unsigned char>(length);
            width = std::max(width, length);
        }

    // Padding goes before the text unless the stream adjusts left.
    const bool pad_after = (out.flags() & std::ios_base::adjustfield) == std::ios_base::left;
    std::string text;
    text.reserve(count * (width + 1) + static_cast<std::size_t>(rows));
    const char* next = texts.data();
    k = 0;
    for (Eigen::Index i = 0; i < rows; ++i) {
        if (i > 0)
            text += '\n';
        for (Eigen::Index j = 0; j < cols; ++j, ++k) {
            if (j > 0)
                text += ' ';
            const std::size_t length = lengths[k];
            if (!pad_after)
                text.append(width - length, ' ');
            text.append(next, length);
            if (pad_after)
                text.append(width - length, ' ');
            next += length;
        }
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace tarvik::detail
