#pragma once
// Just enough JSON for nrvtool's reports: objects of numbers, texts and arrays of texts, with
// stable key order. Stored texts are UTF-8; a byte that is not is shown as U+FFFD.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nrvtool {

class JsonObject
{
public:
    JsonObject& number(std::string_view key, std::int64_t value);
    JsonObject& boolean(std::string_view key, bool value);
    JsonObject& text(std::string_view key, std::string_view value);
    JsonObject& texts(std::string_view key, const std::vector<std::string>& values);
    JsonObject& object(std::string_view key, const JsonObject& value);
    JsonObject& objects(std::string_view key, const std::vector<JsonObject>& values);

    // The object, pretty-printed at the given indent.
    std::string str(int indent = 0) const;

private:
    struct Member
    {
        enum Kind
        {
            Raw,
            Object,
            Objects
        };
        std::string key;
        Kind kind = Raw;
        std::string raw;
        std::vector<JsonObject> objects;
    };
    void add(std::string_view key, std::string json);

    std::vector<Member> m_members;
};

std::string jsonString(std::string_view text);

} // namespace nrvtool
