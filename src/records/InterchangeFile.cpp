/*
 * Reads and writes interchange files: the encoded item list, then a header of nine level-1
 * delimited fields, then a trailer made of a four-digit header length and the mark. Writing checks
 * the item levels, builds the tail (cutting the description when the header is too long) and
 * writes the items and tail atomically. Reading loads the whole file, works backwards from the
 * trailer to find the header, and decodes the bytes before it as items. Failures come back as a
 * false result with a message, which the file readers prefix with the path.
 */
#include "records/InterchangeFile.h"

#include "text/StoredText.h"
#include "text/TextEncoding.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace norvo {

namespace {

constexpr int kHeaderFields = 9;

// n counts from 1, as GetField1 does, and maps to the fields in their order in the file.
std::string* headerField(InterchangeHeader& h, int n)
{
    std::string* fields[kHeaderFields] = {&h.fileName,    &h.itemCount,      &h.dateMade,
                                          &h.description, &h.sourceFileName, &h.version,
                                          &h.importMode,  &h.noteStyleName,  &h.folderStyleName};
    return fields[n - 1];
}

std::string encodeHeader(const InterchangeHeader& header)
{
    // The copy exists because headerField takes a non-const header.
    InterchangeHeader copy = header;
    std::string out;
    for (int n = 1; n <= kHeaderFields; ++n) {
        if (n > 1)
            out += kDelim1;
        // Every field is escaped, not only the texts a person types: a stray byte 255 in any of
        // them would move the fields after it.
        out += EscapeDelims(*headerField(copy, n));
    }
    return out;
}

// Cuts an escaped UTF-8 text to at most `size` bytes without splitting a character.
std::string cutAt(std::string text, std::size_t size)
{
    if (text.size() <= size)
        return text;
    // Steps back over UTF-8 continuation bytes so that the cut lands before a lead byte: cutting
    // the two bytes C3 A9 at size 1 finds A9 and leaves an empty text.
    while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80)
        --size;
    text.resize(size);
    return text;
}

bool readWhole(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // Reaching the end of the file sets failbit, so only badbit counts as a read failure.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

InterchangeResult refusal(std::string message)
{
    return {false, std::move(message)};
}

InterchangeResult namingFile(const std::string& path, InterchangeResult result)
{
    // The path is added only to failures.
    if (!result)
        result.message = path + " is not a Norvo! Interchange File: " + result.message;
    return result;
}

} // namespace

std::string InterchangeFileName(std::string_view name)
{
    std::string out(name);
    // A name already ending in the extension, in any letter case, is kept as it is; otherwise the
    // extension is appended.
    bool hasExtension = out.size() >= kInterchangeExtension.size();
    for (std::size_t i = 0; hasExtension && i < kInterchangeExtension.size(); ++i) {
        const char c = out[out.size() - kInterchangeExtension.size() + i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        hasExtension = lower == kInterchangeExtension[i];
    }
    if (!hasExtension)
        out += kInterchangeExtension;
    return out;
}

bool CanImportVersion(std::string_view version)
{
    // A header with no version is accepted as well.
    return version.empty() || version == "V5" || version == "v5";
}

std::string EncodeInterchangeTail(const InterchangeHeader& header)
{
    std::string encoded = encodeHeader(header);
    // Only the description is shortened. If the header is still too long without it, the tail is
    // empty, which EncodeInterchange turns into a failed encode.
    if (encoded.size() > kInterchangeHeaderMax) {
        InterchangeHeader shorter = header;
        shorter.description.clear();
        const std::size_t rest = encodeHeader(shorter).size();
        if (rest > kInterchangeHeaderMax)
            return {};
        // Cut after escaping, so the cut counts stored bytes; escaping keeps the length.
        shorter.description =
            UnescapeDelims(cutAt(EscapeDelims(header.description), kInterchangeHeaderMax - rest));
        encoded = encodeHeader(shorter);
    }
    char trailer[8];
    // The length is zero-padded to four digits, so 37 becomes "0037", as the parser reads exactly
    // four digits before the mark.
    std::snprintf(trailer, sizeof trailer, "%04zu", encoded.size());
    return encoded + trailer + std::string(kInterchangeMark);
}

InterchangeResult ParseInterchangeHeader(std::string_view bytes, InterchangeHeader& out,
                                         std::size_t* bodySize)
{
    if (bytes.size() < kInterchangeTrailerSize)
        return refusal("it is too short to hold the interchange trailer (" +
                       std::to_string(bytes.size()) + " bytes)");
    const std::string_view trailer = bytes.substr(bytes.size() - kInterchangeTrailerSize);
    // The trailer is the four length digits followed by the mark.
    if (trailer.substr(4) != kInterchangeMark)
        return refusal("it does not end in \"NVX\"");
    std::size_t size = 0;
    for (char c : trailer.substr(0, 4)) {
        if (c < '0' || c > '9')
            return refusal("the header length in its trailer is not a number");
        size = size * 10 + static_cast<std::size_t>(c - '0');
    }
    const std::size_t before = bytes.size() - kInterchangeTrailerSize;
    // Refuses a header length larger than everything before the trailer.
    if (size > before)
        return refusal("its header length (" + std::to_string(size) +
                       " bytes) runs past the start of the file");
    // The header sits just before the trailer; every byte before the header is the item list.
    const std::string_view text = bytes.substr(before - size, size);
    InterchangeHeader read;
    for (int n = 1; n <= kHeaderFields; ++n)
        *headerField(read, n) = UnescapeDelims(OutsideTextToUtf8(GetField1(text, n)));
    // out is changed only after the whole header has been read.
    out = std::move(read);
    if (bodySize)
        *bodySize = before - size;
    return {};
}

InterchangeResult ParseInterchange(std::string_view bytes, InterchangeFile& out)
{
    InterchangeFile read;
    std::size_t bodySize = 0;
    // A header failure passes through with its message unchanged.
    if (InterchangeResult header = ParseInterchangeHeader(bytes, read.header, &bodySize); !header)
        return header;
    if (TreeFileResult body = decodeItems(bytes.substr(0, bodySize), read.items); !body)
        return refusal("its list of items is damaged: " + body.message);
    out = std::move(read);
    return {};
}

std::string EncodeInterchange(const InterchangeFile& file)
{
    // Items whose levels are not well formed make the result empty, which callers treat as a
    // refusal.
    if (!wellFormedLevels(file.items))
        return {};
    std::string tail = EncodeInterchangeTail(file.header);
    if (tail.empty())
        return {};
    // The items come first and the tail last, which is where ParseInterchangeHeader looks for it.
    return encodeItems(file.items) + tail;
}

InterchangeResult ReadInterchangeHeaderFile(const std::string& path, InterchangeHeader& out)
{
    std::string bytes;
    if (!readWhole(path, bytes))
        return refusal("Unable to read file " + path);
    return namingFile(path, ParseInterchangeHeader(bytes, out));
}

InterchangeResult ReadInterchangeFile(const std::string& path, InterchangeFile& out)
{
    std::string bytes;
    if (!readWhole(path, bytes))
        return refusal("Unable to read file " + path);
    return namingFile(path, ParseInterchange(bytes, out));
}

InterchangeResult WriteInterchangeFile(const std::string& path, const InterchangeFile& file,
                                       AtomicFile::WriteFunction writer)
{
    const std::string bytes = EncodeInterchange(file);
    // An empty encoding means the items or the header were refused, so nothing is written.
    if (bytes.empty())
        return refusal(path + " was not written: the items or the header cannot be stored");
    // AtomicFile::write with the given writer does the actual write; a failure is reported through
    // WriteFailureText.
    AtomicFile::Result written = AtomicFile::write(path, bytes, std::move(writer));
    if (!written)
        return refusal(WriteFailureText(written));
    return {};
}

} // namespace norvo
