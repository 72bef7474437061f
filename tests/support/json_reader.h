// SPDX-License-Identifier: MIT
// The tests' one JSON reader, for every JSON Orvane writes (the export, orvane-cli quantize):
// objects (keys in order, a repeated key refused), arrays, strings with the escapes \" and \\,
// numbers in JSON's own grammar read with std::from_chars (the process locale plays no part),
// true, false and null.
#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testjson {

struct Json
{
    enum class Kind
    {
        kError, // what ReadJsonDocument gives for a text that is not JSON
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
    bool Has(const std::string& key) const { return Find(key) != nullptr; }
    const std::vector<std::string>& Keys() const { return keys; }
    // The member or item, or a value of kind kError when there is none.
    const Json& operator[](const std::string& key) const
    {
        const Json* member = Find(key);
        return member ? *member : Missing();
    }
    const Json& operator[](size_t i) const { return i < items.size() ? items[i] : Missing(); }

private:
    static const Json& Missing()
    {
        static const Json missing = Error();
        return missing;
    }

public:
    // A value of kind kError.
    static Json Error()
    {
        Json error;
        error.kind = Kind::kError;
        return error;
    }
};

class JsonReader
{
public:
    explicit JsonReader(std::string_view text)
        : s(text)
    { }

    // The whole text as one value (blanks around it allowed); nothing when it is not JSON.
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
        out.clear();
        while (p < s.size() && s[p] != '"') {
            if (s[p] == '\\') {
                if (p + 1 >= s.size() || (s[p + 1] != '"' && s[p + 1] != '\\'))
                    return false;
                ++p;
            }
            out += s[p++];
        }
        if (p >= s.size())
            return false;
        ++p;
        return true;
    }
    bool Digits()
    {
        const size_t from = p;
        while (p < s.size() && s[p] >= '0' && s[p] <= '9')
            ++p;
        return p > from;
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
                if (!String(key) || !Take(':') || !Value(member) || v.Has(key))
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
        // -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
        const size_t start = p;
        if (s[p] == '-')
            ++p;
        const size_t first = p;
        if (!Digits() || (s[first] == '0' && p - first > 1))
            return false;
        if (p < s.size() && s[p] == '.') {
            ++p;
            if (!Digits())
                return false;
        }
        if (p < s.size() && (s[p] == 'e' || s[p] == 'E')) {
            ++p;
            if (p < s.size() && (s[p] == '+' || s[p] == '-'))
                ++p;
            if (!Digits())
                return false;
        }
        const char* end = s.data() + p;
        const auto read = std::from_chars(s.data() + start, end, v.number);
        if (read.ec != std::errc() || read.ptr != end)
            return false;
        v.kind = Json::Kind::kNumber;
        return true;
    }

    std::string_view s;
    size_t p = 0;
};

// The text as one JSON value, or a value of kind kError.
inline Json ReadJsonDocument(std::string_view text)
{
    const std::optional<Json> read = JsonReader(text).Read();
    return read ? *read : Json::Error();
}

} // namespace testjson
