#pragma once
// A record as the record store sees it: its fields in the order of the file's descriptor.
// Integer fields hold a number, text fields a byte string: any bytes, the delimiters 254/255
// and NUL included, because stored texts are delimited lists and enciphered bodies.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace norvo {

class StoreValue
{
public:
    // Deliberately implicit, so a record reads as a list: {1, 0, 3, "20240101120000", ...}.
    StoreValue() : m_value(std::string()) {}
    StoreValue(std::int64_t number) : m_value(number) {}
    StoreValue(int number) : m_value(std::int64_t{number}) {}
    StoreValue(std::string text) : m_value(std::move(text)) {}
    StoreValue(std::string_view text) : m_value(std::string(text)) {}
    StoreValue(const char* text) : m_value(std::string(text)) {}

    bool isNumber() const { return std::holds_alternative<std::int64_t>(m_value); }
    bool isText() const { return !isNumber(); }
    // 0 for a text value.
    std::int64_t number() const
    {
        const auto* n = std::get_if<std::int64_t>(&m_value);
        return n ? *n : 0;
    }
    // Empty for a number value.
    const std::string& text() const
    {
        static const std::string empty;
        const auto* t = std::get_if<std::string>(&m_value);
        return t ? *t : empty;
    }

    // In-place setters: a value that already holds a text keeps its buffer, so reading record
    // after record into the same StoreRecord does not allocate for every field.
    void setNumber(std::int64_t number) { m_value = number; }
    void setText(std::string_view text)
    {
        if (auto* t = std::get_if<std::string>(&m_value))
            t->assign(text);
        else
            m_value = std::string(text);
    }

    bool operator==(const StoreValue& other) const = default;

private:
    std::variant<std::int64_t, std::string> m_value;
};

struct StoreRecord
{
    std::vector<StoreValue> fields;

    // Field n counted from 1, as the record layouts number them; an empty text beyond the end.
    const StoreValue& field(int n) const
    {
        static const StoreValue empty;
        return n >= 1 && static_cast<size_t>(n) <= fields.size() ? fields[n - 1] : empty;
    }
    // Sets field n (from 1), growing the record with empty texts when needed.
    void setField(int n, StoreValue value)
    {
        if (n < 1)
            return;
        if (fields.size() < static_cast<size_t>(n))
            fields.resize(n);
        fields[n - 1] = std::move(value);
    }

    bool operator==(const StoreRecord& other) const = default;
};

} // namespace norvo
