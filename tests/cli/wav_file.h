// SPDX-License-Identifier: MIT
// A small WAV writer and reader of the tests' own, independent of libsndfile: RIFF chunks, the
// "fmt " chunk (format 1 integer PCM or 3 IEEE float) and the "data" chunk, little-endian.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace wav {

// The sample types of the tests: bits 16, 24 or 32 of PCM, or 32/64-bit float.
struct Type
{
    const char* name;
    int bits;
    bool isFloat;
};

inline constexpr Type kPcm16 { "pcm16", 16, false };
inline constexpr Type kPcm24 { "pcm24", 24, false };
inline constexpr Type kPcm32 { "pcm32", 32, false };
inline constexpr Type kFloat { "float", 32, true };
inline constexpr Type kDouble { "double", 64, true };

inline void Put(std::string& out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// The bytes of a WAV file. samples are interleaved: PCM types take the words themselves (held
// in int64), float types the values in words' place through bit casts (see Encode).
inline std::string Make(const Type& type, int channels, int rate,
    const std::vector<double>& samples, uint16_t formatTag = 0)
{
    const int bytes = type.bits / 8;
    std::string data;
    for (double x : samples) {
        if (!type.isFloat) {
            Put(data, static_cast<uint64_t>(static_cast<int64_t>(x)), bytes);
        } else if (type.bits == 32) {
            const float f = static_cast<float>(x);
            uint32_t u;
            std::memcpy(&u, &f, 4);
            Put(data, u, 4);
        } else {
            uint64_t u;
            std::memcpy(&u, &x, 8);
            Put(data, u, 8);
        }
    }
    std::string out = "RIFF";
    Put(out, 4 + 8 + 16 + 8 + data.size(), 4);
    out += "WAVEfmt ";
    Put(out, 16, 4);
    Put(out, formatTag ? formatTag : (type.isFloat ? 3 : 1), 2);
    Put(out, static_cast<uint64_t>(channels), 2);
    Put(out, static_cast<uint64_t>(rate), 4);
    Put(out, static_cast<uint64_t>(rate * channels * bytes), 4);
    Put(out, static_cast<uint64_t>(channels * bytes), 2);
    Put(out, static_cast<uint64_t>(type.bits), 2);
    out += "data";
    Put(out, data.size(), 4);
    return out + data;
}

inline void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// What Read found: the format tag, bits, channels, rate and the samples, PCM as words.
struct Contents
{
    bool ok = false;
    int formatTag = 0;
    int bits = 0;
    int channels = 0;
    int rate = 0;
    std::vector<double> samples;
};

inline uint64_t Get(const std::string& s, size_t at, int bytes)
{
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<uint64_t>(static_cast<unsigned char>(s[at + i])) << (8 * i);
    return v;
}

inline Contents Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    const std::string s = all.str();
    Contents c;
    if (s.size() < 12 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "WAVE") != 0)
        return c;
    size_t at = 12;
    bool format = false;
    while (at + 8 <= s.size()) {
        const std::string id = s.substr(at, 4);
        const size_t size = Get(s, at + 4, 4);
        const size_t body = at + 8;
        if (body + size > s.size())
            return c;
        if (id == "fmt ") {
            c.formatTag = static_cast<int>(Get(s, body, 2));
            c.channels = static_cast<int>(Get(s, body + 2, 2));
            c.rate = static_cast<int>(Get(s, body + 4, 4));
            c.bits = static_cast<int>(Get(s, body + 14, 2));
            // WAVE_FORMAT_EXTENSIBLE: the sub-format's first two bytes are the tag.
            if (c.formatTag == 0xfffe && size >= 26)
                c.formatTag = static_cast<int>(Get(s, body + 24, 2));
            format = true;
        } else if (id == "data" && format) {
            const int bytes = c.bits / 8;
            for (size_t i = 0; i + bytes <= size; i += bytes) {
                const uint64_t u = Get(s, body + i, bytes);
                if (c.formatTag == 3 && bytes == 4) {
                    float f;
                    const uint32_t w = static_cast<uint32_t>(u);
                    std::memcpy(&f, &w, 4);
                    c.samples.push_back(f);
                } else if (c.formatTag == 3) {
                    double d;
                    std::memcpy(&d, &u, 8);
                    c.samples.push_back(d);
                } else {
                    // Sign-extend the word.
                    const int shift = 64 - c.bits;
                    c.samples.push_back(
                        static_cast<double>(static_cast<int64_t>(u << shift) >> shift));
                }
            }
            c.ok = true;
            return c;
        }
        at = body + size + (size & 1);
    }
    return c;
}

} // namespace wav
