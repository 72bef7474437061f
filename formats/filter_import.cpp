// SPDX-License-Identifier: MIT
// The importer: three readers (C arrays, JSON, comma-separated rows under a header) and one for
// the numeric texts of Python, numpy and MATLAB (bracketed lists and matrices, bare rows,
// assignments), each giving rows of coefficients that become biquad sections.
#include "formats/filter_import.h"

#include "formats/transfer_function.h"
#include "util/cformat.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

namespace {

// A row of numbers and the line (from 1) where it starts.
struct Row
{
    std::vector<double> values;
    int line = 0;
};

// Carries why a reader gave up. A reader returns std::optional<Failure>, so an empty optional
// means success and callers pass a failure on unchanged with "if (auto failure = ...) return
// failure;". The two helpers below build it: NotAFilter for text that cannot be read as one of the
// forms, Refused for text that was read but whose numbers or layout cannot be used.
struct Failure
{
    ImportStatus status = ImportStatus::kNotAFilter;
    std::string reason;
};

Failure NotAFilter(int line, const std::string& what)
{
    return { ImportStatus::kNotAFilter, FormatC("line %d: ", line) + what };
}

// A line of 0 means that no single line is to blame, and the "line N:" prefix is then left out.
// NotAFilter has no such case and prints the line it is given.
Failure Refused(int line, const std::string& what)
{
    return { ImportStatus::kRefused, line > 0 ? FormatC("line %d: ", line) + what : what };
}

// The cast to unsigned char matters here and in the other <cctype> calls: a byte above 0x7f is
// negative where char is signed, and passing a negative value other than EOF to isalnum is
// undefined.
bool IsIdentifierChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool StartsWithNoCase(std::string_view text, size_t at, std::string_view word)
{
    // Needs at <= text.size(); a larger at would make the unsigned subtraction wrap to a huge
    // number and the loop below would read past the end. The callers test or bound their position
    // first.
    if (text.size() - at < word.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[at + i]))
            != std::tolower(static_cast<unsigned char>(word[i])))
            return false;
    return true;
}

// A number starts here: an optional sign, then a digit, a point and a digit, or "inf"/"nan".
bool IsNumberStart(std::string_view text, size_t at)
{
    // The sign is stepped over on the local copy of at only, so the caller's position stays on the
    // sign and ReadNumber sees it again.
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    if (at >= text.size())
        return false;
    const char c = text[at];
    if (std::isdigit(static_cast<unsigned char>(c)))
        return true;
    if (c == '.' && at + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[at + 1])))
        return true;
    return StartsWithNoCase(text, at, "inf") || StartsWithNoCase(text, at, "nan");
}

// Reads the number at text[at] (IsNumberStart holds) with strtod in the "C" locale; at moves
// past it. Hexadecimal forms are not numbers of these texts: "0x1p3" reads as 0.
double ReadNumber(std::string_view text, size_t& at)
{
    // Works in two cuts. First it takes a generous run of letters, digits and points, with a sign
    // allowed inside only right after e or E, so "1e-3" stays whole while "1-2" stops before the
    // minus. Then it trims that run to what a decimal number can hold and lets strtod decide how
    // much of it was really used.
    size_t end = at;
    if (end < text.size() && (text[end] == '+' || text[end] == '-'))
        ++end;
    // The longest run of characters a decimal number or inf/nan can hold.
    while (end < text.size()
        && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '.'
            || ((text[end] == '+' || text[end] == '-')
                && (text[end - 1] == 'e' || text[end - 1] == 'E'))))
        ++end;
    std::string piece(text.substr(at, end - at));
    // A C suffix or a word run into the number ("1.5f", "2L") is not part of it.
    const bool special = piece.find_first_of("iInN") != std::string::npos;
    if (!special) {
        size_t keep = 0;
        // An e is kept only when a digit or a sign follows it, so "2e" is cut to "2" while "2e5"
        // and "2e-5" stay whole. Runs that contain an i or n skip this trimming, since it would
        // cut "inf" and "nan" to nothing.
        while (keep < piece.size()
            && (std::isdigit(static_cast<unsigned char>(piece[keep])) || piece[keep] == '.'
                || piece[keep] == '+' || piece[keep] == '-'
                || ((piece[keep] == 'e' || piece[keep] == 'E') && keep + 1 < piece.size()
                    && (std::isdigit(static_cast<unsigned char>(piece[keep + 1]))
                        || piece[keep + 1] == '+' || piece[keep + 1] == '-'))))
            ++keep;
        piece.resize(keep);
    }
    char* stop = nullptr;
    const double value = StrtodC(piece.c_str(), &stop);
    const size_t used = static_cast<size_t>(stop - piece.c_str());
    // Moves by what strtod consumed, not by the length of the run, so a suffix such as the f of
    // "1.5f" is left at text[at] for the caller to accept or reject. The step of at least 1 keeps
    // the callers' loops from standing still if nothing was converted.
    at += used > 0 ? used : 1;
    return value;
}

// Counts the line ends before at, so a position on a '\n' still belongs to the line it ends. The
// count starts from the beginning of the text on each call. A position past the end is clamped and
// gives the last line.
int LineAt(std::string_view text, size_t at)
{
    return 1
        + static_cast<int>(
            std::count(text.begin(), text.begin() + std::min(at, text.size()), '\n'));
}

// The text of line (from 1), cut to 60 characters, for a message.
std::string LineText(std::string_view text, int line)
{
    size_t start = 0;
    for (int l = 1; l < line && start < text.size(); ++l) {
        const size_t next = text.find('\n', start);
        start = next == std::string_view::npos ? text.size() : next + 1;
    }
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos)
        end = text.size();
    std::string s(text.substr(start, end - start));
    // Trailing blanks go before the length test, so that a short line padded with spaces or ending
    // in a carriage return is not shown as cut.
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    // 57 characters plus the three points make the 60. Bytes outside printable ASCII then become
    // '?', one for each byte, so a character encoded in two bytes shows as two question marks and
    // the message stays plain ASCII.
    if (s.size() > 60)
        s = s.substr(0, 57) + "...";
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            c = '?';
    return s;
}

// The sampling frequency the text states: the first "fs" (as a word, any case, quoted or not)
// followed by '=' or ':' and a number above 0 and below 1e10; 0 when there is none.
double FindSamplingFrequency(std::string_view text)
{
    for (size_t at = 0; at + 2 <= text.size(); ++at) {
        if (!StartsWithNoCase(text, at, "fs"))
            continue;
        // The tests on both neighbours make "fs" a whole word: "offs = 3" fails on the character
        // before it and "fs_hz = 3" on the one after it. A failed candidate does not end the
        // search, it goes on from the next character.
        if (at > 0 && IsIdentifierChar(text[at - 1]))
            continue;
        size_t p = at + 2;
        if (p < text.size() && IsIdentifierChar(text[p]))
            continue;
        // Steps over the closing quote of a quoted key, so that "fs": 48000 in JSON or a Python
        // dictionary is found as well as fs = 48000. The opening quote needs no test, because it
        // is not an identifier character.
        if (p < text.size() && (text[p] == '"' || text[p] == '\''))
            ++p;
        while (p < text.size() && (text[p] == ' ' || text[p] == '\t'))
            ++p;
        if (p >= text.size() || (text[p] != '=' && text[p] != ':'))
            continue;
        ++p;
        while (p < text.size() && (text[p] == ' ' || text[p] == '\t'))
            ++p;
        if (!IsNumberStart(text, p))
            continue;
        // p is a local position, so reading the number does not disturb the outer scan. A value
        // out of range, such as fs = 0 or fs = inf, is passed over and a later statement of fs can
        // still be used.
        const double fs = ReadNumber(text, p);
        if (std::isfinite(fs) && fs > 0 && fs < 1e10)
            return fs;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Sections from rows.

// Checks that every value is finite; the first that is not is refused with its line.
std::optional<Failure> CheckFinite(const std::vector<Row>& rows)
{
    // Used for the C array before its layout is known, so that a literal such as 1e999, which
    // strtod turns into infinity, is reported with the line of its row and not as a wrong word or
    // stage count.
    for (const Row& row : rows)
        for (double v : row.values)
            if (!std::isfinite(v))
                return Refused(row.line, "a coefficient is NaN or infinite");
    return std::nullopt;
}

// One section from b0 b1 b2 a0 a1 a2, divided by a0.
std::optional<Failure> AppendSection(FilterDesign& design, const double (&c)[6], int line)
{
    for (double v : c)
        if (!std::isfinite(v))
            return Refused(line, "a coefficient is NaN or infinite");
    // Tested before the division. A NaN cannot reach this comparison, because the loop above has
    // already returned for it.
    if (c[3] == 0)
        return Refused(line, "a0 is 0: a section needs a0 not 0");
    if (design.nbSections >= kMaxSections)
        return Refused(line,
            FormatC(
                "more than %d sections; a cascade holds at most %d", kMaxSections, kMaxSections));
    const double a0 = c[3];
    // The section is counted before the quotients are checked, so a failure below leaves a bad
    // section in the design. ImportFilterText relies on no partial result: it resets the whole
    // filter when a reader fails.
    BIQUAD& s = design.biquads[design.nbSections++];
    // The fields are filled in the order a1 a2 b0 b1 b2, while c holds b0 b1 b2 a0 a1 a2. No sign
    // is changed: c must hold a1 and a2 as they stand in the denominator, and a layout that stores
    // them negated has to be turned round by the caller, as ImportC does.
    s = { c[4], c[5], c[0], c[1], c[2] };
    // Worked example: the row 1 2 1 4 -2 1 has a0 = 4 and gives b0 = 0.25, b1 = 0.5, b2 = 0.25, a1
    // = -0.5, a2 = 0.25.
    if (a0 != 1.0)
        s = { c[4] / a0, c[5] / a0, c[0] / a0, c[1] / a0, c[2] / a0 };
    // Finite inputs can still overflow here: 1e300 divided by an a0 of 1e-300 is infinite.
    for (double v : { s.a1, s.a2, s.b0, s.b1, s.b2 })
        if (!std::isfinite(v))
            return Refused(line, "a coefficient divided by a0 is not a finite number");
    return std::nullopt;
}

std::optional<Failure> SectionsFromSosRows(const std::vector<Row>& rows, FilterDesign& design)
{
    for (const Row& row : rows) {
        // The width is checked for each row and not just the first, because the values are then
        // taken by index.
        if (row.values.size() != 6)
            return Refused(row.line,
                FormatC("a section row has six numbers b0 b1 b2 a0 a1 a2, this one has %d",
                    static_cast<int>(row.values.size())));
        const double c[6] = { row.values[0], row.values[1], row.values[2], row.values[3],
            row.values[4], row.values[5] };
        if (auto failure = AppendSection(design, c, row.line))
            return failure;
    }
    // Reached when rows is empty. The line is 0, since there is no row to point at.
    if (design.nbSections == 0)
        return Refused(0, "no section row");
    return std::nullopt;
}

std::optional<Failure> SectionsFromPolynomials(
    const std::vector<double>& b, const std::vector<double>& a, int line, FilterDesign& design)
{
    // Checked here, before the factoring, so that the message can name the polynomial and its
    // line; a refusal by SectionsFromTransferFunction itself carries only its own reason.
    for (double v : b)
        if (!std::isfinite(v))
            return Refused(line, "a coefficient of b is NaN or infinite");
    for (double v : a)
        if (!std::isfinite(v))
            return Refused(line, "a coefficient of a is NaN or infinite");
    std::string reason;
    if (!SectionsFromTransferFunction(b, a, design, reason))
        return Refused(0, "transfer function refused: " + reason);
    return std::nullopt;
}

// The response of a cascade is the product of its sections, so an overall gain belongs in just one
// numerator. With three sections and a gain of 0.5, scaling them all would give 0.125. Call it
// after the sections exist: with none it does nothing.
void ScaleFirstNumerator(FilterDesign& design, double gain)
{
    if (design.nbSections < 1 || gain == 1.0)
        return;
    design.biquads[0].b0 *= gain;
    design.biquads[0].b1 *= gain;
    design.biquads[0].b2 *= gain;
}

// ---------------------------------------------------------------------------------------------
// C: arrays with initialisers, #define constants, comments.

struct CToken
{
    enum Kind
    {
        kIdentifier,
        kNumber,
        kPunct
    } kind;
    // The spelling as it stands in the text, with any suffix. Punctuation is one character per
    // token, so "->" is two tokens.
    std::string text;
    double value = 0;
    // Set for a literal with an f or F suffix; EvaluateItem then rounds the value to float, which
    // is the number the C program would hold.
    bool floatSuffix = false;
    int line = 0;
};

// The tokens outside #define lines and, kept apart from them, the body of each #define by name.
// Bodies never enter tokens, so ReadCArrays cannot mistake one for a declaration. A name defined
// twice keeps its last body.
struct CText
{
    std::vector<CToken> tokens;
    std::map<std::string, std::vector<CToken>> defines;
};

std::optional<Failure> ScanC(std::string_view text, CText& out)
{
    int line = 1;
    bool lineStart = true;
    // Where new tokens go: the main list, or defineBody from a #define up to the end of its line.
    // endDefine stores the body and switches back. It runs at each line end and once after the
    // loop, so a #define on a last line without a newline is kept too.
    std::vector<CToken>* target = &out.tokens;
    std::vector<CToken> defineBody;
    std::string defineName;
    auto endDefine = [&]() {
        if (!defineName.empty())
            out.defines[defineName] = defineBody;
        defineName.clear();
        defineBody.clear();
        target = &out.tokens;
    };
    for (size_t at = 0; at < text.size();) {
        const char c = text[at];
        if (c == '\n') {
            endDefine();
            ++line;
            ++at;
            lineStart = true;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++at;
            continue;
        }
        if (c == '/' && at + 1 < text.size() && text[at + 1] == '*') {
            const size_t end = text.find("*/", at + 2);
            const size_t stop = end == std::string_view::npos ? text.size() : end + 2;
            // The jump to stop passes over the newlines inside the comment, so they are counted
            // here or later line numbers would be too small. A comment without its end runs to the
            // end of the text. A "//" comment below stops on its newline instead and leaves the
            // counting to the newline branch.
            line += static_cast<int>(std::count(text.begin() + at, text.begin() + stop, '\n'));
            at = stop;
            continue;
        }
        if (c == '/' && at + 1 < text.size() && text[at + 1] == '/') {
            while (at < text.size() && text[at] != '\n')
                ++at;
            continue;
        }
        // lineStart stays true through blanks and comments, so an indented '#' still opens a
        // directive. As other directives are skipped by line only, the text in both branches of an
        // #if is scanned.
        if (c == '#' && lineStart) {
            // A directive: #define NAME body is kept; the others are skipped.
            size_t p = at + 1;
            while (p < text.size() && (text[p] == ' ' || text[p] == '\t'))
                ++p;
            if (text.substr(p, 6) == "define") {
                p += 6;
                while (p < text.size() && (text[p] == ' ' || text[p] == '\t'))
                    ++p;
                size_t q = p;
                while (q < text.size() && IsIdentifierChar(text[q]))
                    ++q;
                defineName = std::string(text.substr(p, q - p));
                target = &defineBody;
                // Scanning goes on right after the name, so the rest of the line is tokenised by
                // the same code as the main text, only into defineBody.
                at = q;
            } else {
                while (at < text.size() && text[at] != '\n')
                    ++at;
            }
            lineStart = false;
            continue;
        }
        lineStart = false;
        // A sign is left out of the number and becomes its own token, so that "a-1" and "1.0f -
        // 0.5f" split properly; EvaluateItem puts signs back. IsNumberStart is asked only after a
        // point, because on a letter it would take a name such as "info" for the number inf.
        if (std::isdigit(static_cast<unsigned char>(c)) || (c == '.' && IsNumberStart(text, at))) {
            CToken t { CToken::kNumber, {}, 0, false, line };
            const size_t start = at;
            t.value = ReadNumber(text, at);
            // ReadNumber stops before the suffix, so the suffix is consumed here. Left in place,
            // the f of "0.5f" would become an identifier of its own and spoil the entry.
            while (at < text.size() && IsIdentifierChar(text[at])) {
                if (text[at] == 'f' || text[at] == 'F')
                    t.floatSuffix = true;
                ++at;
            }
            t.text = std::string(text.substr(start, at - start));
            target->push_back(t);
            continue;
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            const size_t start = at;
            while (at < text.size() && IsIdentifierChar(text[at]))
                ++at;
            target->push_back({ CToken::kIdentifier, std::string(text.substr(start, at - start)), 0,
                false, line });
            continue;
        }
        // '/' is not in the list, so outside a comment it ends the import here: quotients are not
        // evaluated. strchr would also match a NUL byte, the end of its string, but
        // ImportFilterText has turned such texts away before.
        if (std::strchr("{}[]()=,;*+-<>&.:!~?|^%\"'\\", c) == nullptr)
            return NotAFilter(
                line, "'" + LineText(text, line) + "' holds a character that no C array has");
        target->push_back({ CToken::kPunct, std::string(1, c), 0, false, line });
        ++at;
    }
    endDefine();
    return std::nullopt;
}

// The value of a #define whose name ends with suffix and that holds one whole number.
std::optional<long long> DefineEndingWith(const CText& c, std::string_view suffix)
{
    // The map is sorted by name, so when several names share the suffix the first in alphabetical
    // order that holds a usable number wins, whatever their order in the text. IIR_NUM_STAGES
    // defined as (2U) gives 2.
    for (const auto& [name, body] : c.defines) {
        if (name.size() < suffix.size()
            || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        double sign = 1;
        for (const CToken& t : body) {
            if (t.kind == CToken::kPunct && (t.text == "(" || t.text == ")"))
                continue;
            if (t.kind == CToken::kPunct && t.text == "-") {
                sign = -sign;
                continue;
            }
            if (t.kind == CToken::kNumber && t.value == std::floor(t.value))
                return static_cast<long long>(sign * t.value);
            // Another kind of token ends this body, and the search goes on with the next #define.
            break;
        }
    }
    return std::nullopt;
}

// An initialiser item: numbers joined by + and -, in parentheses or not, a cast "(type)" or a
// #define constant; null with what set when it is anything else.
std::optional<double> EvaluateItem(
    const std::vector<CToken>& item, const CText& c, std::string& what)
{
    // Adds up signed terms. For "1.0f - 0.5f" total becomes 1, the minus turns sign to -1, the
    // second term makes total 0.5, and sign returns to 1 for what may follow.
    double total = 0;
    double sign = 1;
    bool haveTerm = false;
    for (size_t i = 0; i < item.size(); ++i) {
        const CToken& t = item[i];
        if (t.kind == CToken::kPunct && t.text == "(") {
            // A cast: "(" identifier ")" followed by more.
            if (i + 2 < item.size() && item[i + 1].kind == CToken::kIdentifier
                && item[i + 2].text == ")" && !c.defines.count(item[i + 1].text)) {
                // With the loop's own step this moves past the identifier and the ")", so
                // "(float)0.5" is read as 0.5. A name that is a #define is not taken for a cast:
                // "(GAIN)" has to give the constant's value.
                i += 2;
            }
            continue;
        }
        if (t.kind == CToken::kPunct && t.text == ")")
            continue;
        if (t.kind == CToken::kPunct && (t.text == "+" || t.text == "-")) {
            if (t.text == "-")
                sign = -sign;
            continue;
        }
        double value = 0;
        if (t.kind == CToken::kNumber) {
            // The literal is rounded to float before it is summed: 0.1f becomes about
            // 0.10000000149, which is not the double 0.1.
            value = t.floatSuffix ? static_cast<double>(static_cast<float>(t.value)) : t.value;
        } else if (t.kind == CToken::kIdentifier && c.defines.count(t.text)) {
            const std::vector<CToken>& body = c.defines.at(t.text);
            std::string inner;
            // The body is evaluated with no constants in view. A #define may therefore hold
            // numbers but not another #define, and one that names itself cannot recurse without
            // end.
            const std::optional<double> v = EvaluateItem(body, CText {}, inner);
            if (!v) {
                what = "'" + t.text + "' is not a number";
                return std::nullopt;
            }
            value = *v;
        } else {
            what = "'" + t.text + "' is not a number";
            return std::nullopt;
        }
        total += sign * value;
        sign = 1;
        haveTerm = true;
    }
    // Catches an entry made only of signs or parentheses. An entry without tokens does not get
    // here, as ReadCArrays skips it.
    if (!haveTerm) {
        what = "an empty entry";
        return std::nullopt;
    }
    return total;
}

struct CArray
{
    std::string type; // the element type named before the array's name
    std::string name;
    std::vector<Row> rows; // one per inner brace; one row for a flat array
    // True once a brace at depth 2 was seen. ImportC reads nested and flat arrays as different
    // layouts.
    bool nested = false;
    // True when an entry itself has a literal with an f suffix. A suffix inside the body of a
    // #define does not set it.
    bool floatLiterals = false;
    int line = 0;
};

std::optional<Failure> ReadCArrays(const CText& c, std::vector<CArray>& arrays)
{
    const std::vector<CToken>& t = c.tokens;
    // Starts at 1 because the token before the name is looked at for the type. The pattern sought
    // is name "[" ... "=" "{", so a use such as x[0] = y; and a declaration without an initialiser
    // are passed over.
    for (size_t i = 1; i + 1 < t.size(); ++i) {
        if (t[i].kind != CToken::kIdentifier || t[i + 1].text != "[")
            continue;
        size_t j = i + 1;
        // Walks over the sizes in the brackets, of one or several dimensions, without reading
        // them. The number of values comes from the braces alone.
        while (j < t.size() && t[j].text != "=" && t[j].text != ";" && t[j].text != "{")
            ++j;
        if (j + 1 >= t.size() || t[j].text != "=" || t[j + 1].text != "{")
            continue;
        CArray array;
        array.name = t[i].text;
        array.type = t[i - 1].kind == CToken::kIdentifier ? t[i - 1].text : "";
        array.line = t[i].line;
        // Depth counts open braces: 1 is the array and 2 an inner row. The tokens of one entry
        // gather in item until a comma or closing brace hands them to EvaluateItem. For
        // {{1,2},{3,4}} two rows of two are pushed at depth 2, for {1,2,3} one row of three at
        // depth 1.
        int depth = 0;
        std::vector<CToken> item;
        Row row;
        size_t k = j + 1;
        for (; k < t.size(); ++k) {
            const CToken& token = t[k];
            if (token.text == "{" && token.kind == CToken::kPunct) {
                ++depth;
                if (depth == 2) {
                    array.nested = true;
                    row = Row { {}, token.line };
                }
                if (depth > 2)
                    return Refused(token.line, "an array of more than two dimensions");
                if (depth == 1)
                    row = Row { {}, token.line };
                continue;
            }
            const bool close = token.text == "}" && token.kind == CToken::kPunct;
            if (close || (token.text == "," && token.kind == CToken::kPunct)) {
                // A trailing comma, as in {1, 2, }, leaves no tokens before the brace and adds no
                // value.
                if (!item.empty()) {
                    std::string what;
                    const std::optional<double> v = EvaluateItem(item, c, what);
                    // This ends the whole import, even when the array is not the one that ImportC
                    // would choose.
                    if (!v)
                        return NotAFilter(item.front().line, what + " in the array " + array.name);
                    row.values.push_back(*v);
                    array.floatLiterals = array.floatLiterals
                        || std::any_of(item.begin(), item.end(),
                            [](const CToken& x) { return x.floatSuffix; });
                    item.clear();
                }
                if (close) {
                    // The outer brace of a nested array pushes nothing, because its rows were
                    // pushed at depth 2 already.
                    if ((depth == 2) || (depth == 1 && !array.nested))
                        array.rows.push_back(row);
                    --depth;
                    if (depth == 0)
                        break;
                }
                continue;
            }
            item.push_back(token);
        }
        if (depth != 0)
            return NotAFilter(array.line, "the array " + array.name + " has no end");
        arrays.push_back(std::move(array));
        // Goes on after the closing brace, so the entries just read are not searched for
        // declarations.
        i = k;
    }
    return std::nullopt;
}

bool Mentions(std::string_view text, std::string_view word)
{
    return text.find(word) != std::string_view::npos;
}

// The post shift of the fixed-point arrays: a #define ..._POST_SHIFT, or the last argument of
// the kernel's init call.
std::optional<long long> PostShift(const CText& c)
{
    // The #define has precedence over the init call.
    if (const auto shift = DefineEndingWith(c, "POST_SHIFT"))
        return shift;
    const std::vector<CToken>& t = c.tokens;
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        // rfind with position 0 can match only at the start, so this is a prefix test that takes
        // both the q15 and the q31 name.
        if (t[i].kind != CToken::kIdentifier
            || t[i].text.rfind("arm_biquad_cascade_df1_init_q", 0) != 0 || t[i + 1].text != "(")
            continue;
        size_t k = i + 2;
        int depth = 1;
        size_t lastComma = 0;
        // Finds the last comma at the call's own depth; commas inside an argument's parentheses do
        // not count. For init_q15(&S, 2, coeffs, state, 1) the token after it is 1. A prototype
        // has a type name there and a variable is no number, so in both cases the search goes on
        // to the next call.
        for (; k < t.size() && depth > 0; ++k) {
            if (t[k].text == "(")
                ++depth;
            else if (t[k].text == ")")
                --depth;
            else if (t[k].text == "," && depth == 1)
                lastComma = k;
        }
        if (lastComma > 0 && lastComma + 1 < t.size() && t[lastComma + 1].kind == CToken::kNumber)
            return static_cast<long long>(t[lastComma + 1].value);
    }
    return std::nullopt;
}

std::optional<Failure> ImportC(std::string_view text, ImportedFilter& filter)
{
    CText c;
    if (auto failure = ScanC(text, c))
        return failure;
    std::vector<CArray> arrays;
    if (auto failure = ReadCArrays(c, arrays))
        return failure;
    if (arrays.empty())
        return NotAFilter(1, "a C text without an array of coefficients");
    // The array of the coefficients: the one whose name says so, else the first.
    const CArray* chosen = &arrays.front();
    // The comparison is case-sensitive. The first array with a matching name wins, so the state
    // buffers and other tables of a source file do not get in the way.
    for (const CArray& a : arrays)
        if (Mentions(a.name, "coef") || Mentions(a.name, "section") || Mentions(a.name, "sos")) {
            chosen = &a;
            break;
        }
    const CArray& array = *chosen;
    if (auto failure = CheckFinite(array.rows))
        return failure;
    // Looks at the raw text, comments included, so a comment that names the kernel is enough to
    // settle the layout of a flat array.
    const bool cmsis = Mentions(text, "arm_biquad") || Mentions(text, "NUM_STAGES");
    FilterDesign& design = filter.design;

    if (array.nested) {
        // The first row decides how the array is read. Both paths below check the width of each
        // row again, so a later row of another length is refused.
        const size_t width = array.rows.empty() ? 0 : array.rows.front().values.size();
        const bool orvaneRows = Mentions(array.type, "_section") && width == 5;
        if (width == 6) {
            filter.form = ImportForm::kSosRows;
            return SectionsFromSosRows(array.rows, design);
        }
        if (!orvaneRows)
            return Refused(array.line,
                FormatC("rows of %d numbers in %s: a row of six is b0 b1 b2 a0 a1 a2; rows of "
                        "five are read only as an Orvane header's sections",
                    static_cast<int>(width), array.name.c_str()));
        filter.form = ImportForm::kCHeader;
        for (const Row& row : array.rows) {
            if (row.values.size() != 5)
                return Refused(row.line,
                    FormatC("a section has five numbers b0 b1 b2 a1 a2, this one has %d",
                        static_cast<int>(row.values.size())));
            std::vector<double> v = row.values;
            // The terms were rounded to float one by one but summed in double, so the result is
            // rounded once more. One suffixed literal switches this on for the whole array.
            if (array.floatLiterals)
                for (double& x : v)
                    x = static_cast<float>(x);
            // These rows have no a0, so 1 is put in. a1 and a2 are passed on with the signs they
            // have in the text, unlike those of the flat kernel arrays further down.
            const double s[6] = { v[0], v[1], v[2], 1.0, v[3], v[4] };
            if (auto failure = AppendSection(design, s, row.line))
                return failure;
        }
        return std::nullopt;
    }

    if (!cmsis)
        return Refused(array.line,
            "a flat C array: its layout is known only for the Cortex-M biquad kernels (the text "
            "names none: arm_biquad_cascade_...)");
    const std::string& type = array.type;
    int perStage = 5;
    // 0 stands for the floating-point types; a positive value turns on the post shift and word
    // range checks and the scaling.
    int wordBits = 0;
    if (type == "int16_t" || type == "q15_t") {
        filter.form = ImportForm::kCmsisQ15;
        perStage = 6;
        wordBits = 16;
    } else if (type == "int32_t" || type == "q31_t") {
        filter.form = ImportForm::kCmsisQ31;
        wordBits = 32;
    } else if (type == "float" || type == "float32_t") {
        filter.form = ImportForm::kCmsisF32;
    } else if (type == "double" || type == "float64_t") {
        filter.form = ImportForm::kCmsisF64;
    } else {
        return Refused(array.line,
            "the element type '" + type
                + "' is none of the Cortex-M kernels' (float32_t, float64_t, q15_t, q31_t)");
    }
    // The conditional makes a temporary copy whose life the const reference extends to the end of
    // the function, so v.data() stays valid in the loop below.
    const std::vector<double>& v
        = array.rows.empty() ? std::vector<double> {} : array.rows[0].values;
    if (v.empty() || v.size() % static_cast<size_t>(perStage) != 0)
        return Refused(array.line,
            FormatC("the array %s holds %d numbers, not a whole number of stages of %d",
                array.name.c_str(), static_cast<int>(v.size()), perStage));
    const int stages = static_cast<int>(v.size()) / perStage;
    // The declared count is only a cross-check and may be missing; the number of stages comes from
    // the array itself.
    if (const auto declared = DefineEndingWith(c, "NUM_STAGES"); declared && *declared != stages)
        return Refused(array.line,
            FormatC("the array %s holds %d stages, NUM_STAGES says %lld", array.name.c_str(),
                stages, *declared));
    int fractionBits = 0;
    if (wordBits > 0) {
        const std::optional<long long> shift = PostShift(c);
        if (!shift)
            return Refused(array.line,
                "the post shift of the fixed-point words is not in the text (a #define "
                "..._POST_SHIFT or the init call's last argument)");
        // The bound leaves at least one fraction bit: a 16-bit word takes shifts 0 to 14, a 32-bit
        // word 0 to 30.
        if (*shift < 0 || *shift >= wordBits - 1)
            return Refused(
                array.line, FormatC("post shift %lld lies outside 0 .. %d", *shift, wordBits - 2));
        // A Q15 word with post shift 1 has 15 - 1 = 14 fraction bits, so the word 8192 stands for
        // 8192 / 16384 = 0.5. With the shift, coefficients of magnitude 1 and above fit: 24576 is
        // 1.5.
        fractionBits = wordBits - 1 - static_cast<int>(*shift);
        const double limit = std::ldexp(1.0, wordBits - 1);
        // The range is that of two's complement, -32768 to 32767 for 16 bits. A double holds whole
        // numbers of this size exactly, so the comparisons do not round.
        for (double w : v)
            if (w != std::floor(w) || w < -limit || w >= limit)
                return Refused(array.line, FormatC("%.17g is not a %d-bit word", w, wordBits));
    }
    for (int k = 0; k < stages; ++k) {
        const double* s = v.data() + static_cast<size_t>(k) * perStage;
        double b0 = s[0];
        double b1 = s[1];
        double b2 = s[2];
        double na1 = s[3];
        double na2 = s[4];
        // A Q15 stage is stored as b0 0 b1 b2 a1 a2, so everything after the first word sits one
        // place further on than in the layout of five.
        if (perStage == 6) {
            if (s[1] != 0)
                return Refused(array.line,
                    FormatC("stage %d: the second Q15 word is %.17g; the kernel's layout has 0 "
                            "there",
                        k + 1, s[1]));
            b1 = s[2];
            b2 = s[3];
            na1 = s[4];
            na2 = s[5];
        }
        // 0 - x turns the sign back without making -0 of a 0 word.
        double c6[6] = { b0, b1, b2, 1.0, 0.0 - na1, 0.0 - na2 };
        if (wordBits > 0) {
            // Index 3 is left out, because a0 is a plain 1 and not a word of the array. Scaling by
            // a power of two is exact for these words.
            for (int i : { 0, 1, 2, 4, 5 })
                c6[i] = std::ldexp(c6[i], -fractionBits);
        } else if (filter.form == ImportForm::kCmsisF32) {
            // Literals without a suffix were read as doubles. Rounding them gives the values that
            // the float array holds in the program.
            for (int i : { 0, 1, 2, 4, 5 })
                c6[i] = static_cast<float>(c6[i]);
        }
        if (auto failure = AppendSection(design, c6, array.line))
            return failure;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// JSON.

struct Json
{
    enum Kind
    {
        kNull,
        kBool,
        kNumber,
        kString,
        kArray,
        kObject
    } kind
        = kNull;
    double number = 0;
    std::string string;
    std::vector<Json> items;
    // An object's members: names[i] names values[i] (a vector of pairs would need Json complete).
    std::vector<std::string> names;
    std::vector<Json> values;
    // The line where the value starts, used in the messages about its content.
    int line = 0;

    // Returns the first member of that name when it occurs twice. The pointer leads into values
    // and holds only while this object lives unchanged. A missing member gives null, which
    // NumbersOf accepts.
    const Json* Member(std::string_view key) const
    {
        for (size_t k = 0; k < names.size(); ++k)
            if (names[k] == key)
                return &values[k];
        return nullptr;
    }
};

class JsonParser
{
public:
    explicit JsonParser(std::string_view text)
        : text(text)
    { }

    bool Parse(Json& out)
    {
        if (!Value(out, 0))
            return false;
        Skip();
        // Skip must come first, or a newline at the end of the file would count as text after the
        // value.
        if (at != text.size())
            return Fail("text after the end of the JSON value");
        return true;
    }
    // Meaningful after Parse has returned false: at has stayed where parsing stopped.
    int ErrorLine() const { return LineAt(text, at); }
    const std::string& Error() const { return error; }

private:
    // Returns false so that callers can write "return Fail(...)". The first reason is kept and not
    // overwritten.
    bool Fail(const char* what)
    {
        if (error.empty())
            error = what;
        return false;
    }
    void Skip()
    {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
    }
    // On a mismatch at does not move, so Value can try one word after another. The end of the word
    // is not checked; letters that follow it fail later, where a comma or bracket is expected.
    bool Literal(std::string_view word)
    {
        if (text.substr(at, word.size()) != word)
            return false;
        at += word.size();
        return true;
    }
    bool String(std::string& out)
    {
        // Called with at on the opening quote. A backslash is dropped and the character after it
        // is taken as it stands, so an escaped quote does not end the string and \n gives the
        // letter n.
        ++at;
        while (at < text.size() && text[at] != '"') {
            if (text[at] == '\\' && at + 1 < text.size())
                ++at;
            out += text[at++];
        }
        if (at >= text.size())
            return Fail("a string without its closing quote");
        ++at;
        return true;
    }
    bool Value(Json& out, int depth)
    {
        // The limit bounds the recursion, and with it the stack that a text of many opening
        // brackets could use. The outermost value has depth 0.
        if (depth > 32)
            return Fail("JSON nested deeper than 32 levels");
        Skip();
        out.line = LineAt(text, at);
        if (at >= text.size())
            return Fail("the JSON text ends before its value");
        const char c = text[at];
        if (c == '{') {
            out.kind = Json::kObject;
            ++at;
            Skip();
            if (at < text.size() && text[at] == '}') {
                ++at;
                return true;
            }
            for (;;) {
                // After a comma the loop comes back here and demands a quoted name, so a trailing
                // comma before '}' is an error. In arrays the same follows from Value, which finds
                // ']' to be no value.
                Skip();
                if (at >= text.size() || text[at] != '"')
                    return Fail("an object member without a quoted name");
                std::string key;
                if (!String(key))
                    return false;
                Skip();
                if (at >= text.size() || text[at] != ':')
                    return Fail("a member name without ':'");
                ++at;
                Json value;
                if (!Value(value, depth + 1))
                    return false;
                out.names.push_back(std::move(key));
                out.values.push_back(std::move(value));
                Skip();
                if (at < text.size() && text[at] == ',') {
                    ++at;
                    continue;
                }
                if (at < text.size() && text[at] == '}') {
                    ++at;
                    return true;
                }
                return Fail("an object without ',' or '}' after a member");
            }
        }
        if (c == '[') {
            out.kind = Json::kArray;
            ++at;
            Skip();
            if (at < text.size() && text[at] == ']') {
                ++at;
                return true;
            }
            for (;;) {
                Json value;
                if (!Value(value, depth + 1))
                    return false;
                out.items.push_back(std::move(value));
                Skip();
                if (at < text.size() && text[at] == ',') {
                    ++at;
                    continue;
                }
                if (at < text.size() && text[at] == ']') {
                    ++at;
                    return true;
                }
                return Fail("an array without ',' or ']' after an item");
            }
        }
        if (c == '"') {
            out.kind = Json::kString;
            return String(out.string);
        }
        // kind needs no change here, as kNull is its default.
        if (Literal("null"))
            return true;
        if (Literal("true") || Literal("false")) {
            // Which of the two words it was is not kept.
            out.kind = Json::kBool;
            return true;
        }
        // Python's json module writes NaN and Infinity; they are read to be refused.
        if (Literal("NaN") || Literal("Infinity") || Literal("-Infinity")) {
            out.kind = Json::kNumber;
            // -Infinity is stored as NaN too, since only its not being finite counts. This has to
            // stand before the number test, which would otherwise take "-Infinity" itself.
            out.number = std::numeric_limits<double>::quiet_NaN();
            return true;
        }
        // The letter test keeps unquoted inf and nan out. What IsNumberStart allows is wider than
        // JSON, so +1 and .5 are read as numbers.
        if (IsNumberStart(text, at) && !std::isalpha(static_cast<unsigned char>(text[at]))) {
            out.kind = Json::kNumber;
            out.number = ReadNumber(text, at);
            return true;
        }
        return Fail("a value that is none of JSON's");
    }

    std::string_view text;
    size_t at = 0;
    std::string error;
};

std::optional<Failure> NumbersOf(const Json* value, const char* name, std::vector<double>& out)
{
    out.clear();
    // value is null when the member is missing; the message then has no line. An empty list
    // passes, so the length is for the caller or the section builders to check.
    if (!value || value->kind != Json::kArray)
        return Refused(value ? value->line : 0, FormatC("\"%s\" is not a list of numbers", name));
    for (const Json& item : value->items) {
        if (item.kind != Json::kNumber)
            return Refused(item.line, FormatC("\"%s\" holds an item that is not a number", name));
        if (!std::isfinite(item.number))
            return Refused(item.line, "a coefficient is NaN or infinite");
        out.push_back(item.number);
    }
    return std::nullopt;
}

std::optional<Failure> ImportJson(std::string_view text, ImportedFilter& filter)
{
    Json root;
    JsonParser parser(text);
    if (!parser.Parse(root))
        return NotAFilter(parser.ErrorLine(), parser.Error());
    if (root.kind != Json::kObject)
        return NotAFilter(root.line, "a JSON value that is not an object");
    // An fs that is missing, not a number or out of range leaves filter.fs at 0. ImportFilterText
    // then searches the text, which can still find an fs inside a nested object.
    if (const Json* fs = root.Member("fs"); fs && fs->kind == Json::kNumber
        && std::isfinite(fs->number) && fs->number > 0 && fs->number < 1e10)
        filter.fs = fs->number;
    FilterDesign& design = filter.design;
    // The first key present decides, in the order sections, sos, b with a. If its content is bad
    // the import fails there and does not try the next key.
    if (const Json* sections = root.Member("sections")) {
        filter.form = ImportForm::kJson;
        if (sections->kind != Json::kArray || sections->items.empty())
            return Refused(sections->line, "\"sections\" is not a list of sections");
        for (const Json& s : sections->items) {
            if (s.kind != Json::kObject)
                return Refused(s.line, "a section that is not an object with \"b\" and \"a\"");
            std::vector<double> b;
            std::vector<double> a;
            if (auto failure = NumbersOf(s.Member("b"), "b", b))
                return failure;
            if (auto failure = NumbersOf(s.Member("a"), "a", a))
                return failure;
            // First-order sections are not padded: a missing b2 or a2 has to be written as 0.
            if (b.size() != 3 || a.size() != 3)
                return Refused(s.line, "a section has \"b\" and \"a\" of three numbers each");
            const double c[6] = { b[0], b[1], b[2], a[0], a[1], a[2] };
            if (auto failure = AppendSection(design, c, s.line))
                return failure;
        }
        return std::nullopt;
    }
    if (const Json* sos = root.Member("sos")) {
        filter.form = ImportForm::kJson;
        if (sos->kind != Json::kArray || sos->items.empty())
            return Refused(sos->line, "\"sos\" is not a list of rows");
        std::vector<Row> rows;
        for (const Json& r : sos->items) {
            Row row { {}, r.line };
            if (auto failure = NumbersOf(&r, "sos", row.values))
                return failure;
            rows.push_back(std::move(row));
        }
        return SectionsFromSosRows(rows, design);
    }
    const Json* b = root.Member("b");
    const Json* a = root.Member("a");
    if (b && a) {
        filter.form = ImportForm::kTransferFunction;
        std::vector<double> bv;
        std::vector<double> av;
        if (auto failure = NumbersOf(b, "b", bv))
            return failure;
        if (auto failure = NumbersOf(a, "a", av))
            return failure;
        return SectionsFromPolynomials(bv, av, b->line, design);
    }
    return NotAFilter(root.line, "a JSON object without \"sections\", \"sos\" or \"b\" and \"a\"");
}

// ---------------------------------------------------------------------------------------------
// CSV with a header naming the coefficients.

std::vector<std::string> SplitCells(std::string_view line)
{
    std::vector<std::string> cells;
    size_t start = 0;
    for (;;) {
        const size_t comma = line.find(',', start);
        std::string cell(line.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        const size_t first = cell.find_first_not_of(" \t\r\"'");
        const size_t last = cell.find_last_not_of(" \t\r\"'");
        // Trimming takes blanks, the '\r' of Windows line ends and quotes alike, so the cell "b0"
        // in quotes becomes b0. A cell holding nothing else becomes empty and still counts, so the
        // positions of later cells do not move. A comma inside quotes splits too.
        cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return cells;
}

std::vector<std::pair<int, std::string_view>> Lines(std::string_view text)
{
    std::vector<std::pair<int, std::string_view>> lines;
    size_t start = 0;
    int number = 1;
    // The views point into text and must not outlive it. A text that ends with a newline gives one
    // more empty line; the callers skip it as blank.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        lines.emplace_back(number++, text.substr(start, end - start));
        if (end == text.size())
            break;
        start = end + 1;
    }
    return lines;
}

bool IsBlankLine(std::string_view line)
{
    return line.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos;
}

// A CSV text is one whose first line that is not blank nor a '#' comment names b0 .. a2 in
// cells separated by commas. Returns false when the text is not one.
bool LooksLikeCsv(std::string_view text)
{
    for (const auto& [number, line] : Lines(text)) {
        // A comment line is one whose first character that is not a blank is also its first '#'.
        // The order matters: for a line of blanks both searches would fail and compare equal.
        if (IsBlankLine(line) || line.find_first_not_of(" \t") == line.find('#'))
            continue;
        if (line.find(',') == std::string_view::npos)
            return false;
        int named = 0;
        for (const std::string& cell : SplitCells(line))
            for (const char* name : { "b0", "b1", "b2", "a0", "a1", "a2" })
                if (cell.size() == 2 && std::tolower(static_cast<unsigned char>(cell[0])) == name[0]
                    && cell[1] == name[1])
                    ++named;
        return named == 6;
    }
    return false;
}

std::optional<Failure> ImportCsv(std::string_view text, ImportedFilter& filter)
{
    filter.form = ImportForm::kCsv;
    int column[6] = { -1, -1, -1, -1, -1, -1 };
    size_t width = 0;
    bool header = false;
    // Comment lines are skipped here, but an fs stated in one is still found afterwards by
    // FindSamplingFrequency.
    for (const auto& [number, line] : Lines(text)) {
        if (IsBlankLine(line) || line.find_first_not_of(" \t") == line.find('#'))
            continue;
        const std::vector<std::string> cells = SplitCells(line);
        if (!header) {
            header = true;
            width = cells.size();
            static const char* const kNames[6] = { "b0", "b1", "b2", "a0", "a1", "a2" };
            for (size_t i = 0; i < cells.size(); ++i)
                for (int k = 0; k < 6; ++k)
                    if (cells[i].size() == 2
                        && std::tolower(static_cast<unsigned char>(cells[i][0])) == kNames[k][0]
                        && cells[i][1] == kNames[k][1])
                        column[k] = static_cast<int>(i);
            continue;
        }
        if (cells.size() != width)
            return Refused(number,
                FormatC("a row has %d cells, the header names %d", static_cast<int>(cells.size()),
                    static_cast<int>(width)));
        double c[6];
        for (int k = 0; k < 6; ++k) {
            const std::string& cell = cells[static_cast<size_t>(column[k])];
            size_t at = 0;
            if (!IsNumberStart(cell, 0))
                return NotAFilter(number, "'" + cell + "' is not a number");
            c[k] = ReadNumber(cell, at);
            // The whole cell must be used, so "1.5x" is turned away. A cell holding inf or nan
            // passes both tests and is refused by AppendSection.
            if (at != cell.size())
                return NotAFilter(number, "'" + cell + "' is not a number");
        }
        if (auto failure = AppendSection(filter.design, c, number))
            return failure;
    }
    if (filter.design.nbSections == 0)
        return Refused(0, "a CSV header without rows");
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Numeric texts: Python and numpy prints, savetxt, MATLAB matrices and assignments.

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A bracketed or bare matrix, with the name it is assigned to (empty when none).
struct Matrix
{
    std::string name;
    std::vector<Row> rows;
    int line = 0;
    bool bracketed = false;
};

class NumericText
{
public:
    explicit NumericText(std::string_view text)
        : text(text)
    { }

    std::optional<Failure> Read(std::vector<Matrix>& matrices)
    {
        // Each round reads one statement: a bare value, an array(...) call, or name = value.
        // Commas and semicolons between statements are skipped. A word that is neither an array
        // call nor followed by '=' stops the import, which is how ordinary prose or code is turned
        // away.
        while (true) {
            SkipSpaceAndComments(true);
            if (at >= text.size())
                return std::nullopt;
            const char c = text[at];
            if (c == ';' || c == ',') {
                ++at;
                continue;
            }
            if (IsNumberWord(at)) {
                Matrix m;
                if (auto failure = Value(m))
                    return failure;
                matrices.push_back(std::move(m));
                continue;
            }
            if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
                const size_t start = at;
                const std::string word = Identifier();
                if (IsArrayCall(word)) {
                    // Goes back to the start of the word, because Value reads the call's name
                    // itself.
                    at = start;
                    Matrix m;
                    if (auto failure = Value(m))
                        return failure;
                    matrices.push_back(std::move(m));
                    continue;
                }
                // Line ends are not skipped, so the '=' must follow its name on the same line; the
                // value after it may start on a later one. "==" is a comparison and not taken.
                SkipSpaceAndComments(false);
                if (at < text.size() && text[at] == '='
                    && (at + 1 >= text.size() || text[at + 1] != '=')) {
                    ++at;
                    Matrix m;
                    m.name = word;
                    if (auto failure = Value(m))
                        return failure;
                    matrices.push_back(std::move(m));
                    continue;
                }
                return Stop(start);
            }
            if (c == '[' || IsNumberStart(text, at)) {
                Matrix m;
                if (auto failure = Value(m))
                    return failure;
                matrices.push_back(std::move(m));
                continue;
            }
            return Stop(at);
        }
    }

private:
    // "inf", "nan" or "infinity" standing alone: a number of a row, read to be refused.
    bool IsNumberWord(size_t p) const
    {
        // The whole word is compared, so "info" or "nano = 1" is not mistaken for a number.
        size_t end = p;
        while (end < text.size() && IsIdentifierChar(text[end]))
            ++end;
        const std::string word = Lower(std::string(text.substr(p, end - p)));
        return word == "inf" || word == "nan" || word == "infinity";
    }

    static bool IsArrayCall(const std::string& word)
    {
        return word == "array" || word == "np.array" || word == "numpy.array"
            || word == "np.asarray" || word == "numpy.asarray";
    }

    Failure Stop(size_t where) const
    {
        const int line = LineAt(text, where);
        return NotAFilter(line,
            "'" + LineText(text, line)
                + "' is neither a row of numbers, a list in brackets nor an assignment of one");
    }

    std::string Identifier()
    {
        const size_t start = at;
        // The point is allowed so that "np.array" is one word. As a result a field such as filt.b
        // is one name and does not equal "b" in ImportNumeric.
        while (at < text.size() && (IsIdentifierChar(text[at]) || text[at] == '.'))
            ++at;
        return std::string(text.substr(start, at - start));
    }

    // Blanks and comments ('#' and '%' to the end of the line, MATLAB's "..." continuation);
    // with newlines also the line ends.
    void SkipSpaceAndComments(bool newlines)
    {
        while (at < text.size()) {
            const char c = text[at];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'
                || (newlines && c == '\n')) {
                ++at;
            } else if (c == '#' || c == '%') {
                while (at < text.size() && text[at] != '\n')
                    ++at;
            } else if (text.substr(at, 3) == "...") {
                while (at < text.size() && text[at] != '\n')
                    ++at;
                // Steps over the line end as well, even when newlines is false: a continued line
                // belongs to the same row.
                if (at < text.size())
                    ++at;
            } else {
                break;
            }
        }
    }

    // The value after '=' or at a bracket or number: a scalar, a bracketed list or matrix
    // (inside array(...) or not), or bare rows of numbers up to a line that holds none. MATLAB's
    // printed matrices put the rows on the lines after "sos =", and may put a common factor
    // "1.0e-03 *" on a line of its own before them.
    std::optional<Failure> Value(Matrix& m)
    {
        // Skipping line ends here lets a printed "sos =" be followed by an empty line and then the
        // rows.
        SkipSpaceAndComments(true);
        m.line = LineAt(text, at);
        if (at < text.size() && (std::isalpha(static_cast<unsigned char>(text[at])))) {
            const size_t start = at;
            const std::string word = Identifier();
            SkipSpaceAndComments(true);
            // Assigning any other word, as in b = c, is turned away, since names are not looked
            // up.
            if (!IsArrayCall(word) || at >= text.size() || text[at] != '(')
                return Stop(start);
            ++at;
            SkipSpaceAndComments(true);
            if (auto failure = Bracketed(m))
                return failure;
            // ", dtype=float64" and the closing parenthesis.
            while (at < text.size() && text[at] != ')') {
                if (text[at] == '\n' || text[at] == ',' || text[at] == ' ' || text[at] == '='
                    || IsIdentifierChar(text[at]))
                    ++at;
                else
                    return Stop(at);
            }
            if (at >= text.size())
                return Stop(start);
            ++at;
            return std::nullopt;
        }
        if (at < text.size() && text[at] == '[')
            return Bracketed(m);
        return BareRows(m);
    }

    std::optional<Failure> BareRows(Matrix& m)
    {
        // The factor is applied to all rows at the end. For "1.0e-03 *" followed by "2 4", factor
        // becomes 0.001, its own row is emptied and not stored, and the result is 0.002 0.004.
        double factor = 1;
        while (at < text.size()) {
            SkipSpaceAndComments(false);
            if (at < text.size() && text[at] == '\n') {
                ++at;
                if (!m.rows.empty() || factor != 1)
                    continue;
                continue;
            }
            // A line that starts with something else, such as the next assignment, ends the matrix
            // without an error; at stays on it for Read. Empty lines between rows do not end it.
            if (at >= text.size() || !IsNumberStart(text, at))
                break;
            Row row { {}, LineAt(text, at) };
            while (at < text.size() && text[at] != '\n') {
                SkipSpaceAndComments(false);
                if (at >= text.size() || text[at] == '\n')
                    break;
                if (text[at] == ',' || text[at] == ';') {
                    ++at;
                    // A semicolon ends the row but not the line, so "1 2; 3 4" gives two rows of
                    // two.
                    if (text[at - 1] == ';')
                        break;
                    continue;
                }
                // Accepted only after a single number and before any row is stored, so a product
                // further down reaches Stop.
                if (text[at] == '*' && row.values.size() == 1 && m.rows.empty()) {
                    factor = row.values[0];
                    row.values.clear();
                    ++at;
                    continue;
                }
                if (!IsNumberStart(text, at))
                    return Stop(at);
                row.values.push_back(ReadNumber(text, at));
                // Letters stuck to a number are an error and not a suffix here. This is what turns
                // away complex values such as 1+2i, as well as 1.5f.
                if (at < text.size() && IsIdentifierChar(text[at]))
                    return Stop(at);
            }
            if (!row.values.empty())
                m.rows.push_back(std::move(row));
            // A single value assigned (g = 1;) ends at its line.
            if (!m.name.empty() && m.rows.size() == 1 && m.rows[0].values.size() == 1)
                break;
        }
        for (Row& row : m.rows)
            for (double& v : row.values)
                v *= factor;
        return std::nullopt;
    }

    // A list in brackets. In a nested list each innermost list is a row (numpy), whatever its
    // line breaks; in a flat list ';' and line ends split the rows (MATLAB), except a line end
    // after a comma (a Python list over several lines).
    std::optional<Failure> Bracketed(Matrix& m)
    {
        m.bracketed = true;
        const size_t open = at;
        // The depth of the list decides how rows split.
        int maxDepth = 0;
        {
            int depth = 0;
            // Looks ahead to the matching ']' without moving at, because how a newline or ';' is
            // treated inside the first row depends on whether the list is nested.
            for (size_t p = at; p < text.size(); ++p) {
                if (text[p] == '[')
                    maxDepth = std::max(maxDepth, ++depth);
                else if (text[p] == ']' && --depth == 0)
                    break;
            }
        }
        if (maxDepth > 2)
            return Refused(LineAt(text, open), "a list nested more than two deep");
        int depth = 0;
        Row row { {}, LineAt(text, at) };
        bool afterComma = false;
        // Stores the row only when it has values, so blank lines or a ';' before a line end add no
        // empty rows. It can therefore be called more than once at the same break.
        auto endRow = [&]() {
            if (!row.values.empty())
                m.rows.push_back(row);
            row = Row { {}, LineAt(text, at) };
        };
        while (at < text.size()) {
            const char c = text[at];
            // Handled before the newline test: the skip consumes the line end after "...", so a
            // continued MATLAB row is not split.
            if (c == '#' || c == '%' || text.substr(at, 3) == "...") {
                SkipSpaceAndComments(false);
                continue;
            }
            if (c == '[') {
                ++depth;
                ++at;
                if (depth == 2)
                    endRow();
                continue;
            }
            if (c == ']') {
                ++at;
                if (depth == maxDepth)
                    endRow();
                if (--depth == 0)
                    return std::nullopt;
                continue;
            }
            if (c == '\n') {
                ++at;
                // "[1, 2," with "3]" on the next line is one row of three, while "[1 2" with "3
                // 4]" is two rows. afterComma survives line ends and is cleared by the next number
                // or semicolon. In a nested list a wrapped numpy row stays whole.
                if (maxDepth == 1 && !afterComma)
                    endRow();
                continue;
            }
            if (c == ';') {
                ++at;
                if (maxDepth == 1)
                    endRow();
                afterComma = false;
                continue;
            }
            if (c == ',') {
                ++at;
                afterComma = true;
                continue;
            }
            if (c == ' ' || c == '\t' || c == '\r') {
                ++at;
                continue;
            }
            if (!IsNumberStart(text, at))
                return Stop(at);
            // A row can begin with blank or comment lines, so its line is set again at its first
            // number.
            if (row.values.empty())
                row.line = LineAt(text, at);
            row.values.push_back(ReadNumber(text, at));
            afterComma = false;
            if (at < text.size() && IsIdentifierChar(text[at]))
                return Stop(at);
        }
        // Reported at the opening bracket, because the scan itself has run to the end of the text.
        return Refused(LineAt(text, open), "a list in brackets without its closing ']'");
    }

    std::string_view text;
    size_t at = 0;
};

// Makes [1 2 3], [1; 2; 3] and bare numbers over several lines the same list, so b and a may be
// rows or columns.
std::vector<double> Flatten(const Matrix& m)
{
    std::vector<double> all;
    for (const Row& row : m.rows)
        all.insert(all.end(), row.values.begin(), row.values.end());
    return all;
}

std::optional<Failure> ImportNumeric(std::string_view text, ImportedFilter& filter)
{
    std::vector<Matrix> matrices;
    NumericText reader(text);
    if (auto failure = reader.Read(matrices))
        return failure;
    // These pointers lead into matrices, which must not grow from here on.
    const Matrix* b = nullptr;
    const Matrix* a = nullptr;
    const Matrix* sos = nullptr;
    double gain = 1;
    for (const Matrix& m : matrices) {
        const std::string name = Lower(m.name);
        // Names are compared in lower case. When b or a is assigned twice, the last one counts.
        if (name == "b" || name == "num")
            b = &m;
        else if (name == "a" || name == "den")
            a = &m;
        else if (name == "g" || name == "k" || name == "gain") {
            const std::vector<double> v = Flatten(m);
            if (v.size() != 1)
                return Refused(m.line, "the gain " + m.name + " is not one number");
            if (!std::isfinite(v[0]))
                return Refused(m.line, "the gain is NaN or infinite");
            // Gains multiply, so g = 2 and k = 0.5 in one text cancel out. A vector of gains, one
            // for each section, is refused above.
            gain *= v[0];
        } else if (name == "fs") {
            // Skipped so that it is not taken for the matrix; the value is read later by
            // FindSamplingFrequency.
            continue;
        } else if (!sos && (name.empty() || name == "sos" || !m.rows.empty())) {
            sos = &m;
        } else if (sos && !m.rows.empty()) {
            return Refused(m.line, "a second matrix: a text holds one filter");
        }
    }
    // b and a have precedence over a matrix of sections in the same text.
    if (b || a) {
        if (!b || !a)
            return Refused((b ? b : a)->line,
                std::string("a transfer function needs both b and a; the text has only ")
                    + (b ? "b" : "a"));
        filter.form = ImportForm::kTransferFunction;
        if (auto failure
            = SectionsFromPolynomials(Flatten(*b), Flatten(*a), b->line, filter.design))
            return failure;
        ScaleFirstNumerator(filter.design, gain);
        return std::nullopt;
    }
    // A text with only a gain or an fs also ends here.
    if (!sos || sos->rows.empty())
        return NotAFilter(LineAt(text, text.size()), "no rows of numbers in the text");
    filter.form = ImportForm::kSosRows;
    if (auto failure = SectionsFromSosRows(sos->rows, filter.design))
        return failure;
    ScaleFirstNumerator(filter.design, gain);
    return std::nullopt;
}

bool LooksLikeC(std::string_view text)
{
    if (Mentions(text, "/*") || Mentions(text, "#define") || Mentions(text, "#include")
        || Mentions(text, "//"))
        return true;
    const size_t brace = text.find('{');
    if (brace == std::string_view::npos)
        return false;
    // Without a comment or directive, the text is C when the nearest '=' before the first brace
    // comes after the nearest ']', as in float c[5] = {. A brace in other surroundings does not
    // count.
    const size_t equals = text.rfind('=', brace);
    const size_t bracket = text.rfind(']', brace);
    return equals != std::string_view::npos && bracket != std::string_view::npos
        && bracket < equals;
}

} // namespace

const char* ImportFormName(ImportForm form)
{
    // There is no default case, so compilers that check switches can warn when an enumerator is
    // added without a name. The results are string literals and stay valid.
    switch (form) {
    case ImportForm::kCHeader:
        return "C header sections";
    case ImportForm::kCmsisF32:
        return "Cortex-M float32 arrays";
    case ImportForm::kCmsisF64:
        return "Cortex-M float64 arrays";
    case ImportForm::kCmsisQ15:
        return "Cortex-M Q15 arrays";
    case ImportForm::kCmsisQ31:
        return "Cortex-M Q31 arrays";
    case ImportForm::kCsv:
        return "CSV sections";
    case ImportForm::kJson:
        return "JSON sections";
    case ImportForm::kSosRows:
        return "numpy/scipy sections";
    case ImportForm::kTransferFunction:
        return "transfer function";
    }
    return "unknown form";
}

ImportStatus ImportFilterText(std::string_view text, ImportedFilter& filter, std::string& reason)
{
    filter = ImportedFilter {};
    reason.clear();
    // Done before any reader runs, since ScanC's strchr test would accept a NUL byte as
    // punctuation.
    const size_t nul = text.find('\0');
    if (nul != std::string_view::npos) {
        reason = FormatC("line %d: a NUL byte: the file is not a text", LineAt(text, nul));
        return ImportStatus::kNotAFilter;
    }
    // Also makes sure that the search for the first character below finds one.
    if (IsBlankLine(text)) {
        reason = "line 1: the text is empty";
        return ImportStatus::kNotAFilter;
    }

    std::optional<Failure> failure;
    const size_t first = text.find_first_not_of(" \t\r\n\f\v");
    // The order of the tests matters. The JSON and CSV tests are narrow and come first, so a CSV
    // file with "//" in a comment is not taken for C. ImportNumeric takes what is left and is the
    // one to report text of no known form. Once a reader is chosen, no other is tried.
    if (text[first] == '{')
        failure = ImportJson(text, filter);
    else if (LooksLikeCsv(text))
        failure = ImportCsv(text, filter);
    else if (LooksLikeC(text))
        failure = ImportC(text, filter);
    else
        failure = ImportNumeric(text, filter);

    if (failure) {
        // A failed reader may have filled part of the design, so the filter is cleared. Only the
        // form is kept, which lets the caller tell how the text was being read; it is the default
        // when the reader failed before setting it.
        const ImportForm form = filter.form;
        filter = ImportedFilter {};
        filter.form = form;
        reason = failure->reason;
        return failure->status;
    }
    // Of the readers only ImportJson sets fs itself, and that value is kept. When the search finds
    // nothing, fs stays 0 and the import still succeeds.
    if (filter.fs == 0)
        filter.fs = FindSamplingFrequency(text);
    return ImportStatus::kImported;
}
