#pragma once
// The packed form of a note body inside a record string (string field 25).
//
//   1. The body bytes (record field 21) are compressed into a zlib stream (RFC 1950).
//   2. Every byte of the stream is widened to two bytes, low byte first: the byte, then 0.
//      (The format was defined over two-byte characters; the widening keeps it byte for byte.)
//   3. The widened bytes are padded with blanks to a multiple of 3, and each group b1 b2 b3
//      becomes four characters 32 + b1 div 4, 32 + (b1 mod 4) * 16 + b2 div 16,
//      32 + (b2 mod 16) * 4 + b3 div 64, 32 + b3 mod 64: all in the range 32 to 95, so the
//      result never holds a delimiter.
// Decoding reverses the steps and refuses anything that the encoder could not have written:
// a length that is not a multiple of 4, a character outside 32 to 95, a widened pair whose
// high byte is not 0 (other than the blank padding), a damaged or truncated zlib stream, bytes
// after its end, or a body larger than the limit given.

#include <cstddef>
#include <string>
#include <string_view>

namespace norvo {

// No stored body comes near this; a stream that inflates beyond it is refused rather than
// allowed to take the memory of the machine.
inline constexpr std::size_t kMaxBodyBytes = std::size_t{256} * 1024 * 1024;

// Never drops a body: the only way zlib can fail here is running out of memory, which throws
// std::bad_alloc like any other allocation.
std::string EncodeBody(std::string_view body);
bool DecodeBody(std::string_view encoded, std::string& body, std::size_t maxBytes = kMaxBodyBytes);

// Step 3 alone and its inverse.
std::string EncodeSixBit(std::string_view bytes);
bool DecodeSixBit(std::string_view text, std::string& bytes);

} // namespace norvo
