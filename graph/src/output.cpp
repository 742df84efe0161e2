#include <tarvik/output.h>

#include "eigen_extensions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <sstream>
#include <thread>

namespace tarvik {

namespace {

constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 0;
constexpr int kVersionPatch = 0;
constexpr const char* kVersionLabel = "alpha";

// Text is handed to the file in pieces of about this size, so that a large matrix is never held
// as text all at once.
constexpr std::streamoff kChunkBytes = 1 << 16;
// The part of the target's name that the temporary file's name repeats, short enough that the
// temporary name stays within the file system's limit.
constexpr std::size_t kNameBytes = 200;
constexpr int kNameAttempts = 100;

// Created once, on first use (thread-safe), and only read afterwards.
const Eigen::IOFormat& csv_format()
{
    static const Eigen::IOFormat CSVFormat(Eigen::StreamPrecision, Eigen::DontAlignCols, ", ", "\n");
    return CSVFormat;
}

// The file that writing to `path` replaces: the file a symbolic link names, or `path` itself
// (also for a link that names nothing, which the new file then replaces).
std::string final_path(const std::string& path)
{
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
        return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return path;
    std::string target(resolved);
    std::free(resolved);
    return target;
}

// Six letters or digits that differ from call to call and from thread to thread; the file is
// created exclusively, so a repeated name only costs another attempt.
std::string random_letters()
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::minstd_rand random(static_cast<unsigned>(
        std::chrono::steady_clock::now().time_since_epoch().count() ^
        std::hash<std::thread::id>()(std::this_thread::get_id()) ^ static_cast<unsigned>(::getpid())));
    std::string letters(6, 'a');
    for (char& letter : letters)
        letter = kLetters[random() % (sizeof kLetters - 1)];
    return letters;
}

// A new file beside the target, named "." + the target's name + "." + six letters, that takes
// the target's place only when commit() succeeds; otherwise it is removed when this goes.
class ReplacementFile {
public:
    explicit ReplacementFile(std::string target) : target_(std::move(target))
    {
        struct stat existing {};
        const bool replacing = ::stat(target_.c_str(), &existing) == 0;
        // A folder, device or pipe is no file to replace; a file without write permission is
        // kept as its owner protected it.
        if (replacing && (!S_ISREG(existing.st_mode) || ::access(target_.c_str(), W_OK) != 0))
            return;
        const std::size_t slash = target_.rfind('/');
        const std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
        const std::string stem = target_.substr(0, name_start) + "." + target_.substr(name_start, kNameBytes) + ".";
        for (int attempt = 0; attempt < kNameAttempts && fd_ < 0; ++attempt) {
            temporary_ = stem + random_letters();
            // 0666 less the umask, as for any new file.
            fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ < 0 && errno != EEXIST)
                return;
        }
        // The replaced file's permissions are set before any text is written.
        if (fd_ >= 0 && replacing && ::fchmod(fd_, existing.st_mode & 07777) != 0)
            discard();
    }

    ~ReplacementFile()
    {
        if (fd_ >= 0)
            discard();
    }

    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    bool is_open() const { return fd_ >= 0; }

    bool write(const std::string& text)
    {
        const char* data = text.data();
        std::size_t left = text.size();
        while (left > 0 && fd_ >= 0) {
            const ssize_t written = ::write(fd_, data, left);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                discard();
            else {
                data += written;
                left -= static_cast<std::size_t>(written);
            }
        }
        return fd_ >= 0;
    }

    // The text on the disk, the file closed, then in the target's place.
    bool commit()
    {
        if (fd_ < 0)
            return false;
        const bool stored = ::fsync(fd_) == 0;
        const bool closed = ::close(fd_) == 0;
        fd_ = -1;
        if (stored && closed && ::rename(temporary_.c_str(), target_.c_str()) == 0)
            return true;
        ::unlink(temporary_.c_str());
        return false;
    }

private:
    void discard()
    {
        ::close(fd_);
        ::unlink(temporary_.c_str());
        fd_ = -1;
    }

    std::string target_;
    std::string temporary_;
    int fd_ = -1;
};

// The matrix in the CSV matrix format, a few rows at a time.
bool write_csv(ReplacementFile& file, const Eigen::MatrixXf& matrix)
{
    if (matrix.size() == 0)
        return true;
    std::ostringstream chunk;
    for (Eigen::Index row = 0; row < matrix.rows(); ++row) {
        if (row > 0)
            chunk << '\n';
        chunk << matrix.row(row).format(csv_format());
        if (chunk.tellp() >= kChunkBytes) {
            if (!file.write(chunk.str()))
                return false;
            chunk.str(std::string());
        }
    }
    return file.write(chunk.str());
}

}  // namespace

bool to_csv(const Eigen::MatrixXf& matrix, const std::string& path)
{
    if (path.empty())
        return false;
    ReplacementFile file(final_path(path));
    return file.is_open() && write_csv(file, matrix) && file.commit();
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
