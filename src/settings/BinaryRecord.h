#pragma once
// The byte layout shared by the two parameter files: one record at the first byte of the file,
// fields back to back with no padding; 16- and 32-bit integers little-endian, two's complement;
// a text is an unsigned 16-bit length followed by that many bytes, without terminator.
//
// The reader never reads past its input: a field that does not fit makes it fail with a message
// naming the field, and every later read fails too, so a codec can read all fields and check
// once. The writer refuses a text longer than a length can say instead of cutting it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace norvo {

class BinaryRecord
{
public:
    static constexpr std::size_t kMaxTextBytes = 0xFFFF;

    struct [[nodiscard]] Status
    {
        bool ok = true;
        int error = 0;       // errno of a failed file operation (ENOENT: no such file), else 0
        std::string message; // empty on success

        explicit operator bool() const { return ok; }
        static Status failure(std::string message, int error = 0)
        {
            return {false, error, std::move(message)};
        }
    };

    class Reader
    {
    public:
        explicit Reader(std::string_view bytes) : m_bytes(bytes) {}

        // Each read names its field ("field 16 (data set paths)") for the failure message.
        bool int16(std::int16_t& out, std::string_view field);
        bool int32(std::int32_t& out, std::string_view field);
        bool text(std::string& out, std::string_view field);
        template <std::size_t N> bool raw(std::array<char, N>& out, std::string_view field)
        {
            return rawInto(out.data(), N, field);
        }

        bool failed() const { return !m_error.empty(); }
        const std::string& error() const { return m_error; }
        std::size_t position() const { return m_pos; }

    private:
        bool rawInto(char* out, std::size_t size, std::string_view field);
        bool take(std::size_t size, std::string_view field);

        std::string_view m_bytes;
        std::size_t m_pos = 0;
        std::string m_error;
    };

    class Writer
    {
    public:
        void int16(std::int16_t value);
        void int32(std::int32_t value);
        // Refused (and nothing appended) when the text is longer than kMaxTextBytes; every
        // later call is then ignored so the half-built record can never be used by mistake.
        void text(std::string_view value, std::string_view field);
        template <std::size_t N> void raw(const std::array<char, N>& value)
        {
            append(std::string_view(value.data(), N));
        }

        bool failed() const { return !m_error.empty(); }
        const std::string& error() const { return m_error; }
        const std::string& bytes() const { return m_bytes; }

    private:
        void append(std::string_view bytes);

        std::string m_bytes;
        std::string m_error;
    };

    // The first `limit` bytes of a file (a record is never longer, and a longer file only holds
    // the tail of an earlier, longer record after it).
    static Status readPrefix(const std::string& path, std::size_t limit, std::string& out);
};

} // namespace norvo
