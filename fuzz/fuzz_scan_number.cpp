// SPDX-License-Identifier: MIT
// Fuzz target of the field scanner and the text helpers it rests on: ScanNumber,
// PrintableLength, FindNoCase, DirectoryOf and StrtodC, on any bytes a field, a settings value
// or a report line can hold. Each is checked against a plain restatement of its rule.
#include "fuzz/fuzz_check.h"
#include "util/cformat.h"
#include "util/util.h"

#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool Printable(char c)
{
    const auto s = static_cast<signed char>(c);
    return s >= 32 && s != 127;
}

int NaivePrintableLength(const std::string& text)
{
    int n = 0;
    while (n < static_cast<int>(text.size()) && n < kMaxPrintableLength && Printable(text[n]))
        ++n;
    return n;
}

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

int NaiveFindNoCase(const char* text, const char* word)
{
    const size_t n = strlen(text);
    const size_t m = strlen(word);
    for (size_t start = 0; start + m <= n; ++start) {
        size_t k = 0;
        while (k < m && LowerAscii(text[start + k]) == LowerAscii(word[k]))
            ++k;
        if (k == m)
            return static_cast<int>(start);
    }
    return -1;
}

bool SameDouble(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || memcmp(&a, &b, sizeof a) == 0;
}

void CheckScanNumber(const std::string& text)
{
    const double value = CUtil::ScanNumber(text.c_str());
    FUZZ_CHECK(std::isfinite(value));

    // Only the printable head counts.
    const int n = CUtil::PrintableLength(text.c_str());
    const std::string head = text.substr(0, static_cast<size_t>(n));
    FUZZ_CHECK(SameDouble(CUtil::ScanNumber(head.c_str()), value));

    // A head without a digit holds no number.
    if (head.find_first_of("0123456789") == std::string::npos)
        FUZZ_CHECK(value == 0);

    // A comma is a decimal point.
    std::string points = head;
    for (char& c : points)
        if (c == ',')
            c = '.';
    FUZZ_CHECK(SameDouble(CUtil::ScanNumber(points.c_str()), value));

    // A unit after a blank never scales the value.
    const std::string withUnit = head + " kHz";
    if (head.size() + 4 <= static_cast<size_t>(kMaxPrintableLength))
        FUZZ_CHECK(SameDouble(CUtil::ScanNumber(withUnit.c_str()), value));
}

void CheckStrtodC(const std::string& text)
{
    // The fuzzer runs in the "C" locale, so the C library's strtod is the reference.
    char* endC = nullptr;
    char* endRef = nullptr;
    const double ours = StrtodC(text.c_str(), &endC);
    const double reference = strtod(text.c_str(), &endRef);
    FUZZ_CHECK(endC == endRef);
    FUZZ_CHECK(SameDouble(ours, reference));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setlocale(LC_ALL, "C");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The whole input as a NUL-terminated text, and again split at its first NUL into a text
    // and a word for the search.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* c = text.c_str();

    const int printable = CUtil::PrintableLength(c);
    FUZZ_CHECK(printable == NaivePrintableLength(std::string(c)));

    CheckScanNumber(std::string(c));
    CheckStrtodC(std::string(c));

    const size_t split = strlen(c);
    const char* word = split < size ? c + split + 1 : "";
    FUZZ_CHECK(CUtil::FindNoCase(c, word) == NaiveFindNoCase(c, word));
    FUZZ_CHECK(CUtil::FindNoCase(word, c) == NaiveFindNoCase(word, c));

    const std::string directory = CUtil::DirectoryOf(c);
    FUZZ_CHECK(directory.size() < static_cast<size_t>(kDirectoryOfMax));
    FUZZ_CHECK(strncmp(directory.c_str(), c, directory.size()) == 0);
    if (!directory.empty()) {
        const char cut = c[directory.size()];
        FUZZ_CHECK(cut == '\\' || cut == '/');
    }
    return 0;
}
