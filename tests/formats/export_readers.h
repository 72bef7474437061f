// SPDX-License-Identifier: MIT
// The tests' own small readers of the export texts: section rows (numpy and MATLAB), CSV, a
// minimal JSON reader, and the coefficient initialisers of the C exports. Numbers are read with
// std::from_chars, which ignores the process locale.
#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace exportread {

using Row = std::array<double, 6>; // b0 b1 b2 a0 a1 a2

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// One whole number text ("-1.5e-03", "1"), nothing before or after; nothing otherwise.
inline std::optional<double> Number(std::string_view text)
{
    double value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+')
        return std::nullopt;
    const auto result = std::from_chars(begin, end, value);
    if (result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return value;
}

// Fields split at blanks (any run of spaces).
inline std::vector<std::string> Fields(const std::string& line, char separator = ' ')
{
    std::vector<std::string> fields;
    std::string field;
    for (char c : line + separator) {
        if (c == separator) {
            if (!field.empty() || separator != ' ')
                fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    return fields;
}

inline std::optional<Row> RowOf(const std::vector<std::string>& fields)
{
    if (fields.size() != 6)
        return std::nullopt;
    Row row {};
    for (size_t i = 0; i < 6; ++i) {
        const std::optional<double> v = Number(fields[i]);
        if (!v)
            return std::nullopt;
        row[i] = *v;
    }
    return row;
}

// The rows of an sos file: every line that is not a "#" comment holds six numbers. Nothing when
// a line does not.
inline std::optional<std::vector<Row>> ReadSos(const std::string& text)
{
    std::vector<Row> rows;
    for (const std::string& line : Lines(text)) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::optional<Row> row = RowOf(Fields(line));
        if (!row)
            return std::nullopt;
        rows.push_back(*row);
    }
    return rows;
}

// The rows of "sos = [" ... "];" of a MATLAB script, and whether it sets "g = 1;". Lines
// starting with "%" are comments.
struct MatlabScript
{
    std::vector<Row> rows;
    bool unitGain = false;
};

inline std::optional<MatlabScript> ReadMatlab(const std::string& text)
{
    MatlabScript script;
    bool inMatrix = false;
    bool matrixSeen = false;
    for (const std::string& line : Lines(text)) {
        if (line.empty() || line[0] == '%')
            continue;
        if (!inMatrix && line == "sos = [") {
            inMatrix = matrixSeen = true;
        } else if (inMatrix && line == "];") {
            inMatrix = false;
        } else if (inMatrix) {
            const std::optional<Row> row = RowOf(Fields(line));
            if (!row)
                return std::nullopt;
            script.rows.push_back(*row);
        } else if (line == "g = 1;") {
            script.unitGain = true;
        } else {
            return std::nullopt;
        }
    }
    if (!matrixSeen || inMatrix)
        return std::nullopt;
    return script;
}

// A CSV export: the header must be "section,b0,b1,b2,a0,a1,a2" and each row "k,b0,...,a2" with
// k counting from 1.
inline std::optional<std::vector<Row>> ReadCsv(const std::string& text)
{
    // The comment lines ("# ...") before the header are skipped.
    std::vector<std::string> lines = Lines(text);
    while (!lines.empty() && lines.front().rfind("#", 0) == 0)
        lines.erase(lines.begin());
    if (lines.empty() || lines[0] != "section,b0,b1,b2,a0,a1,a2")
        return std::nullopt;
    std::vector<Row> rows;
    for (size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> fields = Fields(lines[i], ',');
        if (fields.size() != 7 || fields[0] != std::to_string(i))
            return std::nullopt;
        fields.erase(fields.begin());
        const std::optional<Row> row = RowOf(fields);
        if (!row)
            return std::nullopt;
        rows.push_back(*row);
    }
    return rows;
}

// A JSON value: enough of the grammar for the export (objects, arrays, strings without escapes,
// numbers, null, true, false).
struct Json
{
    enum class Kind
    {
        kNull,
        kBool,
        kNumber,
        kString,
        kArray,
        kObject
    };
    Kind kind = Kind::kNull;
    bool flag = false;
    double number = 0;
    std::string text;
    std::vector<Json> items;
    // An object's members in order: their keys, and their values in values. (A vector of
    // pairs would hold the incomplete Json; a vector of Json may.)
    std::vector<std::string> keys;
    std::vector<Json> values;

    const Json* Find(const std::string& key) const
    {
        for (size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == key)
                return &values[i];
        }
        return nullptr;
    }
    const std::vector<std::string>& Keys() const { return keys; }
};

class JsonReader
{
public:
    explicit JsonReader(std::string_view text)
        : s(text)
    { }

    // The whole text as one value; nothing when it is not JSON of that subset.
    std::optional<Json> Read()
    {
        Json value;
        if (!Value(value))
            return std::nullopt;
        Blanks();
        if (p != s.size())
            return std::nullopt;
        return value;
    }

private:
    void Blanks()
    {
        while (p < s.size() && (s[p] == ' ' || s[p] == '\n' || s[p] == '\t' || s[p] == '\r'))
            ++p;
    }
    bool Take(char c)
    {
        Blanks();
        if (p < s.size() && s[p] == c) {
            ++p;
            return true;
        }
        return false;
    }
    bool Word(std::string_view word)
    {
        if (s.substr(p, word.size()) != word)
            return false;
        p += word.size();
        return true;
    }
    bool String(std::string& out)
    {
        if (!Take('"'))
            return false;
        const size_t end = s.find('"', p);
        if (end == std::string_view::npos || s.substr(p, end - p).find('\\') != std::string::npos)
            return false;
        out = std::string(s.substr(p, end - p));
        p = end + 1;
        return true;
    }
    bool Value(Json& v)
    {
        Blanks();
        if (p >= s.size())
            return false;
        const char c = s[p];
        if (c == '{') {
            v.kind = Json::Kind::kObject;
            ++p;
            if (Take('}'))
                return true;
            do {
                std::string key;
                Json member;
                if (!String(key) || !Take(':') || !Value(member))
                    return false;
                v.keys.push_back(key);
                v.values.push_back(member);
            } while (Take(','));
            return Take('}');
        }
        if (c == '[') {
            v.kind = Json::Kind::kArray;
            ++p;
            if (Take(']'))
                return true;
            do {
                Json item;
                if (!Value(item))
                    return false;
                v.items.push_back(item);
            } while (Take(','));
            return Take(']');
        }
        if (c == '"') {
            v.kind = Json::Kind::kString;
            return String(v.text);
        }
        if (Word("null")) {
            v.kind = Json::Kind::kNull;
            return true;
        }
        if (Word("true") || Word("false")) {
            v.kind = Json::Kind::kBool;
            v.flag = s[p - 1] == 'e' && s[p - 2] == 'u';
            return true;
        }
        // A JSON number: no leading '+', no leading zeros before other digits, no bare point.
        const size_t start = p;
        if (p < s.size() && s[p] == '-')
            ++p;
        if (p >= s.size() || s[p] < '0' || s[p] > '9')
            return false;
        if (s[p] == '0' && p + 1 < s.size() && s[p + 1] >= '0' && s[p + 1] <= '9')
            return false;
        while (p < s.size() && std::string_view("0123456789.eE+-").find(s[p]) != std::string::npos)
            ++p;
        const std::string_view digits = s.substr(start, p - start);
        if (digits.find(".e") != std::string::npos || digits.back() == '.')
            return false;
        const std::optional<double> number = Number(digits);
        if (!number)
            return false;
        v.kind = Json::Kind::kNumber;
        v.number = *number;
        return true;
    }

    std::string_view s;
    size_t p = 0;
};

// The values of the C initialiser that follows the first occurrence of name and "= {", in order,
// up to its closing "};": float literals (with the f suffix) give floats, "(-2147483647 - 1)" is
// -2^31, comments and braces are skipped. Nothing when an item is not a number.
inline std::optional<std::vector<double>> ReadInitialiser(
    const std::string& text, const std::string& name)
{
    const size_t at = text.find(name);
    const size_t open = at == std::string::npos ? at : text.find("= {", at);
    const size_t close = open == std::string::npos ? open : text.find("\n};", open);
    if (close == std::string::npos)
        return std::nullopt;
    std::string body = text.substr(open + 3, close - open - 3);
    for (size_t c = body.find("/*"); c != std::string::npos; c = body.find("/*")) {
        const size_t end = body.find("*/", c);
        if (end == std::string::npos)
            return std::nullopt;
        body.erase(c, end + 2 - c);
    }
    std::vector<double> values;
    std::string item;
    for (char c : body + ",") {
        if (c == ',') {
            if (!item.empty()) {
                if (item == "(-2147483647-1)") {
                    values.push_back(-2147483648.0);
                } else if (item.back() == 'f') {
                    // A float literal becomes the nearest float, as a compiler reads it.
                    float v = 0;
                    const char* end = item.data() + item.size() - 1;
                    const auto result = std::from_chars(item.data(), end, v);
                    if (result.ec != std::errc() || result.ptr != end)
                        return std::nullopt;
                    values.push_back(v);
                } else {
                    const std::optional<double> v = Number(item);
                    if (!v)
                        return std::nullopt;
                    values.push_back(*v);
                }
            }
            item.clear();
        } else if (c != ' ' && c != '\n' && c != '{' && c != '}') {
            item += c;
        }
    }
    return values;
}

} // namespace exportread
