// Reading host records back by byte offset, with guard bytes after the record to catch writes
// past its end.
#pragma once

#include <QtEndian>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace standin_test {

class Record {
public:
    static constexpr std::size_t kGuard = 64;
    static constexpr unsigned char kFill = 0xAB;

    explicit Record(std::size_t size) : m_size(size), m_bytes(size + kGuard, kFill) {}

    void* data() { return m_bytes.data(); }
    std::int32_t int32(std::size_t offset) const { return qFromLittleEndian<qint32>(m_bytes.data() + offset); }
    float float32(std::size_t offset) const { return qFromLittleEndian<float>(m_bytes.data() + offset); }
    const void* pointer(std::size_t offset) const
    {
        const void* p = nullptr;
        std::memcpy(&p, m_bytes.data() + offset, sizeof(p));
        return p;
    }
    // The NUL-terminated text at offset, which must end inside the record.
    std::string text(std::size_t offset) const
    {
        const void* end = std::memchr(m_bytes.data() + offset, 0, m_size - offset);
        if (!end)
            return "<unterminated>";
        return std::string(reinterpret_cast<const char*>(m_bytes.data() + offset),
                           static_cast<const unsigned char*>(end) - (m_bytes.data() + offset));
    }
    bool guardIntact() const
    {
        for (std::size_t i = m_size; i < m_bytes.size(); ++i) {
            if (m_bytes[i] != kFill)
                return false;
        }
        return true;
    }

private:
    std::size_t m_size;
    std::vector<unsigned char> m_bytes;
};

}  // namespace standin_test
