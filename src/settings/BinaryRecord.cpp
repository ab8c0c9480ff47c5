/*
 * Reads and writes the little-endian record layout with a sticky error: once m_error is set,
 * Reader fails every later field and Writer appends nothing more, so a codec can chain all its
 * fields and check failed() once. Reader bounds each field through take before copying it; Writer
 * bounds only text lengths. readPrefix loads the start of a file for a Reader to decode.
 */
#include "settings/BinaryRecord.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace norvo {

bool BinaryRecord::Reader::take(std::size_t size, std::string_view field)
{
    if (failed())
        return false;
    // m_pos never exceeds the input size, so this subtraction cannot wrap. With 10 bytes and m_pos
    // at 9, a 2-byte field fails with "byte 9 of 10".
    if (size > m_bytes.size() - m_pos) {
        m_error = "the record ends inside " + std::string(field) + " (byte " +
                  std::to_string(m_pos) + " of " + std::to_string(m_bytes.size()) + ")";
        return false;
    }
    return true;
}

bool BinaryRecord::Reader::rawInto(char* out, std::size_t size, std::string_view field)
{
    if (!take(size, field))
        return false;
    std::memcpy(out, m_bytes.data() + m_pos, size);
    m_pos += size;
    return true;
}

bool BinaryRecord::Reader::int16(std::int16_t& out, std::string_view field)
{
    unsigned char b[2];
    if (!rawInto(reinterpret_cast<char*>(b), sizeof b, field))
        return false;
    // Byte 0 is the low byte, so the bytes FE FF give 0xFFFE, which reads as -2.
    out = static_cast<std::int16_t>(static_cast<std::uint16_t>(b[0] | (b[1] << 8)));
    return true;
}

bool BinaryRecord::Reader::int32(std::int32_t& out, std::string_view field)
{
    unsigned char b[4];
    if (!rawInto(reinterpret_cast<char*>(b), sizeof b, field))
        return false;
    std::uint32_t u = static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                      static_cast<std::uint32_t>(b[2]) << 16 |
                      static_cast<std::uint32_t>(b[3]) << 24;
    out = static_cast<std::int32_t>(u);
    return true;
}

bool BinaryRecord::Reader::text(std::string& out, std::string_view field)
{
    unsigned char b[2];
    if (!rawInto(reinterpret_cast<char*>(b), sizeof b, field))
        return false;
    // The length is unsigned, from 0 to 65535. The text's bytes are checked separately, so a
    // length that runs past the input fails under the same field name.
    std::size_t length = static_cast<std::size_t>(b[0]) | static_cast<std::size_t>(b[1]) << 8;
    if (!take(length, field))
        return false;
    out.assign(m_bytes.data() + m_pos, length);
    m_pos += length;
    return true;
}

void BinaryRecord::Writer::append(std::string_view bytes)
{
    if (!failed())
        m_bytes.append(bytes);
}

void BinaryRecord::Writer::int16(std::int16_t value)
{
    auto u = static_cast<std::uint16_t>(value);
    const char b[2] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    append(std::string_view(b, sizeof b));
}

void BinaryRecord::Writer::int32(std::int32_t value)
{
    auto u = static_cast<std::uint32_t>(value);
    const char b[4] = {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
                       static_cast<char>((u >> 16) & 0xFF), static_cast<char>(u >> 24)};
    append(std::string_view(b, sizeof b));
}

void BinaryRecord::Writer::text(std::string_view value, std::string_view field)
{
    if (failed())
        return;
    if (value.size() > kMaxTextBytes) {
        m_error = std::string(field) + " is " + std::to_string(value.size()) +
                  " bytes long; a text field holds at most " + std::to_string(kMaxTextBytes) +
                  " bytes";
        return;
    }
    // The length is cast through uint16, so a length of 40000 is stored as the bytes 40 9C, and
    // Reader::text reads it back as 40000.
    int16(static_cast<std::int16_t>(static_cast<std::uint16_t>(value.size())));
    append(value);
}

BinaryRecord::Status BinaryRecord::readPrefix(const std::string& path, std::size_t limit,
                                              std::string& out)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        int error = errno;
        return Status::failure("Cannot open " + path + ": " + std::strerror(error), error);
    }
    std::string bytes(limit, '\0');
    std::size_t done = 0;
    while (done < limit) {
        // read may return fewer bytes than asked for, so the loop goes on until `limit` or end of
        // file, and a call cut short by EINTR is retried.
        ssize_t n = ::read(fd, bytes.data() + done, limit - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // errno is saved first because close could overwrite it.
            int error = errno;
            ::close(fd);
            return Status::failure("Cannot read " + path + ": " + std::strerror(error), error);
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // A file shorter than `limit` leaves a shorter string; the decoder then reports any field that
    // it cuts off.
    bytes.resize(done);
    out = std::move(bytes);
    return {};
}

} // namespace norvo
