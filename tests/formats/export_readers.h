// SPDX-License-Identifier: MIT
// The tests' own small readers of the export texts: section rows (numpy and MATLAB), CSV, JSON
// (tests/support/json_reader.h), and the coefficient initialisers of the C exports. Numbers are
// read with std::from_chars, which ignores the process locale.
#pragma once

#include "tests/support/json_reader.h"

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

// JSON: the tests' one reader.
using testjson::Json;
using testjson::JsonReader;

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
