#include "records/BodyCodec.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <zlib.h>

namespace norvo {

namespace {

// Compression level for new record strings: the reader takes any level, and the fast end
// keeps exports of large data sets quick while still shrinking text four times or more.
constexpr int kCompressionLevel = 1;

// One deflate and one inflate state per thread, reset between bodies. Setting a state up takes
// a few hundred kilobytes of fresh memory, and faulting that in costs several times more than
// compressing a large note.
struct Deflater
{
    z_stream z{};
    bool ready = deflateInit(&z, kCompressionLevel) == Z_OK;
    ~Deflater()
    {
        if (ready)
            deflateEnd(&z);
    }
};

struct Inflater
{
    z_stream z{};
    bool ready = inflateInit(&z) == Z_OK;
    ~Inflater()
    {
        if (ready)
            inflateEnd(&z);
    }
};

// zlib counts in 32-bit amounts; larger buffers are handed over in parts.
constexpr std::size_t kZlibStep = 0x40000000u;

void encodeGroup(unsigned b1, unsigned b2, unsigned b3, char* out)
{
    out[0] = static_cast<char>(32 + b1 / 4);
    out[1] = static_cast<char>(32 + (b1 % 4) * 16 + b2 / 16);
    out[2] = static_cast<char>(32 + (b2 % 16) * 4 + b3 / 64);
    out[3] = static_cast<char>(32 + b3 % 64);
}

// Encodes a byte sequence given by `byteAt` (positions 0 to count - 1), padded with blanks.
template <typename ByteAt> std::string encodeBytes(std::size_t count, ByteAt byteAt)
{
    std::size_t groups = (count + 2) / 3;
    std::string out(groups * 4, '\0');
    char* write = out.data();
    auto at = [&](std::size_t k) -> unsigned { return k < count ? byteAt(k) : 0x20u; };
    for (std::size_t g = 0; g < groups; ++g, write += 4)
        encodeGroup(at(3 * g), at(3 * g + 1), at(3 * g + 2), write);
    return out;
}

bool inflateBounded(std::string_view stream, std::string& out, std::size_t maxBytes)
{
    thread_local Inflater inflater;
    if (!inflater.ready || inflateReset(&inflater.z) != Z_OK)
        return false;
    z_stream& z = inflater.z;
    // A reset keeps the input fields: a stream refused half-way must not leave them pointing
    // into a string that is gone.
    z.next_in = nullptr;
    z.avail_in = 0;
    const char* in = stream.data();
    std::size_t inLeft = stream.size();

    std::string buffer;
    std::size_t produced = 0;
    int rc = Z_OK;
    const std::size_t first = std::min(maxBytes, std::max<std::size_t>(stream.size() * 4, 4096));
    for (;;) {
        if (produced == buffer.size()) {
            if (buffer.size() > maxBytes)
                return false; // more than the limit
            std::size_t next = std::min(maxBytes, buffer.empty() ? first : buffer.size() * 2);
            // One byte beyond the limit shows whether the stream wants more than the limit.
            buffer.resize(next == maxBytes ? next + 1 : next);
        }
        if (z.avail_in == 0 && inLeft > 0) {
            std::size_t step = std::min(inLeft, kZlibStep);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in));
            z.avail_in = static_cast<uInt>(step);
            in += step;
            inLeft -= step;
        }
        std::size_t room = std::min(buffer.size() - produced, kZlibStep);
        z.next_out = reinterpret_cast<Bytef*>(buffer.data() + produced);
        z.avail_out = static_cast<uInt>(room);
        rc = inflate(&z, Z_NO_FLUSH);
        produced += room - z.avail_out;
        if (rc == Z_STREAM_END)
            break;
        // Damaged, or the input ran out before the stream's end marker.
        if (rc != Z_OK || (z.avail_in == 0 && inLeft == 0 && z.avail_out != 0))
            return false;
    }
    // Bytes after the end of the stream are not something the writer makes.
    if (produced > maxBytes || z.avail_in != 0 || inLeft != 0)
        return false;
    buffer.resize(produced);
    out = std::move(buffer);
    return true;
}

} // namespace

std::string EncodeSixBit(std::string_view bytes)
{
    return encodeBytes(bytes.size(),
                       [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); });
}

bool DecodeSixBit(std::string_view text, std::string& bytes)
{
    if (text.size() % 4 != 0)
        return false;
    std::string out(text.size() / 4 * 3, '\0');
    char* write = out.data();
    for (std::size_t at = 0; at < text.size(); at += 4, write += 3) {
        unsigned c[4];
        for (int i = 0; i < 4; ++i) {
            unsigned v = static_cast<unsigned char>(text[at + i]);
            if (v < 32 || v > 95)
                return false;
            c[i] = v - 32;
        }
        write[0] = static_cast<char>(c[0] * 4 + c[1] / 16);
        write[1] = static_cast<char>((c[1] % 16) * 16 + c[2] / 4);
        write[2] = static_cast<char>((c[2] % 4) * 64 + c[3]);
    }
    bytes = std::move(out);
    return true;
}

std::string EncodeBody(std::string_view body)
{
    thread_local Deflater deflater;
    std::string packed;
    z_stream& z = deflater.z;
    if (deflater.ready && deflateReset(&z) == Z_OK) {
        z.next_in = nullptr;
        z.avail_in = 0;
        packed.resize(deflateBound(&z, static_cast<uLong>(body.size())));
        const char* in = body.data();
        std::size_t inLeft = body.size();
        std::size_t produced = 0;
        int rc = Z_OK;
        while (rc == Z_OK) {
            if (z.avail_in == 0 && inLeft > 0) {
                std::size_t step = std::min(inLeft, kZlibStep);
                z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in));
                z.avail_in = static_cast<uInt>(step);
                in += step;
                inLeft -= step;
            }
            if (produced == packed.size())
                packed.resize(packed.size() * 2);
            std::size_t room = std::min(packed.size() - produced, kZlibStep);
            z.next_out = reinterpret_cast<Bytef*>(packed.data() + produced);
            z.avail_out = static_cast<uInt>(room);
            rc = deflate(&z, inLeft == 0 ? Z_FINISH : Z_NO_FLUSH);
            produced += room - z.avail_out;
        }
        if (rc == Z_STREAM_END) {
            packed.resize(produced);
        } else {
            packed.clear();
        }
    }
    if (packed.empty()) {
        // zlib fails only when it cannot get memory; a body is never dropped in silence.
        throw std::bad_alloc();
    }
    // Widened: byte k of the packed stream at position 2k, a 0 byte after it. Every 3 packed
    // bytes a b c widen to a 0 b | 0 c 0, two whole groups; the tail goes the general way.
    const std::size_t whole = packed.size() / 3 * 3;
    std::string out;
    out.resize(whole / 3 * 8);
    char* write = out.data();
    for (std::size_t k = 0; k < whole; k += 3, write += 8) {
        auto a = static_cast<unsigned char>(packed[k]);
        auto b = static_cast<unsigned char>(packed[k + 1]);
        auto c = static_cast<unsigned char>(packed[k + 2]);
        encodeGroup(a, 0, b, write);
        encodeGroup(0, c, 0, write + 4);
    }
    std::string_view tail = std::string_view(packed).substr(whole);
    out += encodeBytes(tail.size() * 2, [&](std::size_t k) -> unsigned {
        return k % 2 ? 0u : static_cast<unsigned char>(tail[k / 2]);
    });
    return out;
}

bool DecodeBody(std::string_view encoded, std::string& body, std::size_t maxBytes)
{
    std::string widened;
    if (encoded.empty() || !DecodeSixBit(encoded, widened))
        return false;
    // The padding is one or two blanks: an odd tail byte, or a whole pair of them.
    std::size_t length = widened.size();
    if (length % 2 == 1) {
        if (widened[length - 1] != ' ')
            return false;
        --length;
    } else if (length >= 2 && widened[length - 1] == ' ' && widened[length - 2] == ' ') {
        length -= 2;
    }
    std::string stream(length / 2, '\0');
    for (std::size_t j = 0; j < stream.size(); ++j) {
        if (widened[2 * j + 1] != '\0')
            return false;
        stream[j] = widened[2 * j];
    }
    return inflateBounded(stream, body, maxBytes);
}

} // namespace norvo
