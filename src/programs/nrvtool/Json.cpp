/*
 * Builds nrvtool's JSON text. jsonString turns any byte string into a quoted JSON literal.
 * JsonObject keeps its members in the order they were added. Numbers, booleans, texts and text
 * arrays are rendered to raw JSON as soon as they are added. Nested objects are kept as copies and
 * rendered only when str() is called, one indent level deeper, so the setters can be chained in
 * any order before the final str().
 */
#include "Json.h"

#include "text/Utf8.h"

namespace nrvtool {

// Walks the text byte by byte. ASCII is escaped or copied one byte at a time, and bytes from 0x80
// up are handled as whole UTF-8 sequences, so the result is always valid UTF-8 JSON.
std::string jsonString(std::string_view text)
{
    std::string out = "\"";
    size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // Copy a whole valid UTF-8 sequence, or mark the stray byte.
            norvo::Utf8Character character = norvo::decodeUtf8(text, i);
            if (character.valid) {
                out += text.substr(i, character.length);
                i += character.length;
            } else {
                // A stray byte costs one replacement character and the walk resumes at the next
                // byte, so one bad byte never swallows the valid text that follows it.
                out += "\\ufffd";
                ++i;
            }
            continue;
        }
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                static const char* hex = "0123456789abcdef";
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xF];
            } else {
                out += static_cast<char>(c);
            }
        }
        ++i;
    }
    return out + "\"";
}

// Stores already-rendered JSON; number, boolean, text and texts all go through here, so their
// values are fixed at the moment they are added.
void JsonObject::add(std::string_view key, std::string json)
{
    m_members.push_back({std::string(key), Member::Raw, std::move(json), {}});
}

JsonObject& JsonObject::number(std::string_view key, std::int64_t value)
{
    add(key, std::to_string(value));
    return *this;
}

JsonObject& JsonObject::boolean(std::string_view key, bool value)
{
    add(key, value ? "true" : "false");
    return *this;
}

JsonObject& JsonObject::text(std::string_view key, std::string_view value)
{
    add(key, jsonString(value));
    return *this;
}

// Elements are joined with ", " on one line; an empty vector gives "[]".
JsonObject& JsonObject::texts(std::string_view key, const std::vector<std::string>& values)
{
    std::string json = "[";
    for (size_t i = 0; i < values.size(); ++i)
        json += (i ? ", " : "") + jsonString(values[i]);
    add(key, json + "]");
    return *this;
}

JsonObject& JsonObject::object(std::string_view key, const JsonObject& value)
{
    // Exactly one copy is stored, which is what lets str() read it with objects.front().
    m_members.push_back({std::string(key), Member::Object, {}, {value}});
    return *this;
}

JsonObject& JsonObject::objects(std::string_view key, const std::vector<JsonObject>& values)
{
    m_members.push_back({std::string(key), Member::Objects, {}, values});
    return *this;
}

// Keys sit at indent+2 and nested objects are rendered with indent+2, so a nested object's closing
// brace lines up with its parent's keys. With no members the result is "{\n}" plus the indent.
std::string JsonObject::str(int indent) const
{
    const std::string pad(static_cast<size_t>(indent) + 2, ' ');
    std::string out = "{\n";
    for (size_t i = 0; i < m_members.size(); ++i) {
        const Member& member = m_members[i];
        out += pad + jsonString(member.key) + ": ";
        switch (member.kind) {
        case Member::Raw:
            out += member.raw;
            break;
        case Member::Object:
            out += member.objects.front().str(indent + 2);
            break;
        case Member::Objects:
            out += "[";
            for (size_t k = 0; k < member.objects.size(); ++k)
                out += (k ? ", " : "") + member.objects[k].str(indent + 2);
            out += "]";
            break;
        }
        // A comma follows every member except the last, keeping the output valid JSON.
        out += i + 1 < m_members.size() ? ",\n" : "\n";
    }
    return out + std::string(static_cast<size_t>(indent), ' ') + "}";
}

} // namespace nrvtool
