// SPDX-License-Identifier: MIT
// Generated, mutated, saved and odd files of a soak session.
#include "tests/soak/soak_files.h"

#include "formats/export.h"
#include "tests/ui/editor/editor_test_support.h"

#include <QDir>
#include <QFile>
#include <memory>

namespace {

// Files kept of each list; older ones are deleted so that a long session keeps a small folder.
constexpr int kMaxReports = 120;
// Trim drops from the front, so the files of Populate go first: they start as 6 entries, and the
// 35th mutated copy pushes out the empty file.
constexpr int kMaxOdd = 40;
constexpr int kMaxForeign = 60;

// Typed into the fields: values a user means, values at and beyond the limits, and garbage.
const char* const kFieldTexts[] = { "48000 Hz", "44100", "44,1 kHz", "96000 Hz", "8000", "1000 Hz",
    "2000", "500 Hz", "12000 Hz", "150", "4", "2", "16", "8", "1", "60 dB", "40", "100 dB",
    "0.5 dB", "1", "3", "0.1 dB", "0", "-5", "25", "2.9", "1e3", "1e+006 Hz", "0.001", "24000",
    "30000", "1e308", "-1e308", "99999999999", "1e-300", "", "abc", "--", "Hz", "1.2.3", ",,,", "-",
    ".", "\x01",
    "12\x7f"
    "3",
    "\xe9\xe9", "nan", "inf", "    ", "0x10", "+7", "1,5 kHz", "-0", "5e", "1e400", "3 dB 4 dB" };

} // namespace

// random is kept by reference and shared with the caller. A draw added or removed here shifts
// every later choice made from the same seed.
SoakFiles::SoakFiles(const QString& folder, SoakRandom& random)
    : folder(folder)
    , random(random)
{ }

QString SoakFiles::NewName(const QString& stem)
{
    // One counter serves every stem and never goes back, so a name is not reused after Trim
    // deleted its file. Populate makes generated_1 to generated_12, then empty_13.
    return QStringLiteral("%1/%2_%3.txt").arg(folder, stem).arg(++counter);
}

// Returns path even when the file could not be opened, so a list may name a file that does not
// exist; loading it is then one more missing file.
QString SoakFiles::Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// Keeps at most limit paths, deleting the files of the oldest.
static void Trim(QStringList& paths, int limit)
{
    while (paths.size() > limit) {
        // For the folder among the odd paths the removal fails and the folder stays on disk; its
        // path leaves the list all the same.
        QFile::remove(paths.first());
        paths.removeFirst();
    }
}

void SoakFiles::Populate()
{
    for (int i = 0; i < 12; ++i)
        reports << Write(NewName(QStringLiteral("generated")), GeneratedReport());
    odd << Write(NewName(QStringLiteral("empty")), QByteArray());
    odd << Write(NewName(QStringLiteral("hello")), QByteArray("hello, no filter here\r\n"));
    // Has a header and a section title but no coefficients, so a reader finds the start of a
    // report and then runs out of text.
    odd << Write(NewName(QStringLiteral("header_only")),
        QByteArray("Orvane Filter Designed  :  1 jan. 2026 at  1: 1\r\nBiquad section  1 :\r\n"));
    QByteArray binary;
    for (int i = 0; i < 2000; ++i)
        binary.append(static_cast<char>(random.Below(256)));
    odd << Write(NewName(QStringLiteral("binary")), binary);
    // Longer than Load reads: the report is followed by blanks beyond 65534 bytes.
    QByteArray large = GeneratedReport();
    // A report of 3000 bytes gets 67000 blanks, so the report itself is whole and only the padding
    // crosses the limit.
    large.append(QByteArray(70000 - large.size(), ' '));
    odd << Write(NewName(QStringLiteral("large")), large);
    // The name ends like a report's, but opening it as a file fails.
    const QString directory = folder + QStringLiteral("/a_folder.txt");
    QDir().mkpath(directory);
    odd << directory;
}

QByteArray SoakFiles::GeneratedReport()
{
    // One report in three is an analysis of random sections, which needs no filter request; the
    // others come from a random request that the designer has to accept.
    if (random.Chance(1, 3)) {
        auto design = std::make_unique<FilterDesign>();
        design->nbSections = random.Between(1, kMaxSections);
        // Drawn once for the whole design: when true, each section gets its own extreme or zero
        // b1. The local name hides the member list odd.
        const bool odd = random.Chance(1, 10);
        for (int i = 0; i < design->nbSections; ++i) {
            BIQUAD& s = design->biquads[i];
            s = { random.Uniform(-1.9, 1.9), random.Uniform(-0.95, 0.95), random.Uniform(-2, 2),
                random.Uniform(-2, 2), random.Uniform(-2, 2) };
            if (odd)
                s.b1 = random.Chance(1, 2) ? 1e300 : 0.0;
        }
        const double rates[] = { 8000, 22050, 44100, 48000, 96000, 1, 1e9 };
        return AnalysisReportOf(*design, random.Pick(rates));
    }
    // A random request may give no design, which shows as an empty report. Twenty tries bound the
    // time, and the fixed text at the end keeps the result from being empty.
    for (int attempt = 0; attempt < 20; ++attempt) {
        FilterSpec spec {};
        spec.kind = static_cast<FilterKind>(random.Between(1, 3));
        spec.type = static_cast<FilterType>(random.Between(1, 4));
        spec.order = random.Chance(3, 4) ? random.Between(1, 8) : random.Between(9, 16);
        spec.coefCapacity = kMaxRoots;
        const double rates[] = { 8000, 22050, 44100, 48000, 96000, 192000, 1000 };
        spec.fs = random.Pick(rates);
        // Both edges are a share of fs below one half: at 48000 they lie from 48 to 21600. They
        // are drawn apart, so fc2 may be below fc1.
        spec.fc1 = random.Uniform(0.001, 0.45) * spec.fs;
        spec.fc2 = random.Uniform(0.001, 0.45) * spec.fs;
        spec.ripple = random.Uniform(0.01, 3);
        spec.attenuation = random.Uniform(20, 120);
        const QByteArray report = DesignReportOf(spec);
        if (!report.isEmpty())
            return report;
    }
    return QByteArray("SAMPLING FREQUENCY\r\nfs = 48000\r\n");
}

QByteArray SoakFiles::Mutated(const QByteArray& source)
{
    QByteArray text = source;
    const int changes = random.Between(1, 3);
    // The loop stops once a change has emptied the text, since Below(0) would divide by zero.
    for (int c = 0; c < changes && !text.isEmpty(); ++c) {
        const int at = random.Below(static_cast<int>(text.size()));
        // On the first line the search gives -1, hence 0. In "ab\ncd\n" with at = 4 the line runs
        // from 3 to 6, its line end included. When at is itself a line end the range is empty, and
        // removing or doubling the line changes nothing.
        const int lineStart = static_cast<int>(text.lastIndexOf('\n', at)) + 1;
        int lineEnd = static_cast<int>(text.indexOf('\n', at));
        lineEnd = lineEnd < 0 ? static_cast<int>(text.size()) : lineEnd + 1;
        switch (random.Below(12)) {
        case 0:
            text[at] = static_cast<char>(random.Below(256));
            break;
        case 1:
            text.remove(lineStart, lineEnd - lineStart);
            break;
        case 2:
            text.insert(lineStart, text.mid(lineStart, lineEnd - lineStart));
            break;
        case 3:
            text.truncate(at);
            break;
        case 4: {
            // A number of the text becomes a field text of the corpus.
            int start = at;
            // Looks forward from at for a digit. Without one, start is the end of the text and the
            // field text is appended there.
            while (start < text.size() && !(text[start] >= '0' && text[start] <= '9'))
                ++start;
            int end = start;
            // Starting at a digit leaves a leading sign alone: "-1.5" with "abc" becomes "-abc".
            // If at falls inside a number, only its tail is replaced.
            while (end < text.size() && QByteArray("0123456789.e+-").contains(text[end]))
                ++end;
            text.replace(start, end - start, FieldText().toLatin1());
            break;
        }
        case 5: {
            const int order = static_cast<int>(text.indexOf("Order "));
            // Overwrites two characters whatever the width of the old order, so after a one-digit
            // order the character behind it goes too.
            if (order >= 0)
                text.replace(order + 6, 2, QByteArray::number(random.Between(-5, 40)));
            break;
        }
        case 6: {
            // Gives the divisor a second number: "a0 = 1" becomes "a0 = 2 1".
            const int a0 = static_cast<int>(text.indexOf("a0 =", at));
            if (a0 >= 0)
                text.insert(a0 + 4, " 2");
            break;
        }
        case 7:
            text.replace("\r", "");
            break;
        case 8:
            // A reader that takes the text as a C string sees it end here, though the file goes
            // on.
            text.insert(at, '\0');
            break;
        case 9:
            text.insert(lineStart, QByteArray("Biquad section 7 : a1 = 0.5 b0=1 a0 = 1\r\n"));
            break;
        case 10: {
            const char* const names[] = { "Low Pass", "High Pass", "Band Pass", "Band Stop",
                "Butterworth", "Chebychev", "Cauer (Elliptic)", "Papoulis" };
            // Takes the first name in the order of this list, not of the text, so a kind changes
            // only when no type name is found. The name picked may be the same one.
            for (const char* name : names) {
                const int where = static_cast<int>(text.indexOf(name));
                if (where >= 0) {
                    text.replace(where, static_cast<int>(qstrlen(name)), random.Pick(names));
                    break;
                }
            }
            break;
        }
        default: {
            // "fs = 48000" becomes "fs = 048000" or "fs = 1e12 48000".
            const int fs = static_cast<int>(text.indexOf("fs = "));
            if (fs >= 0)
                text.insert(fs + 5, random.Chance(1, 2) ? "0" : "1e12 ");
            break;
        }
        }
    }
    return text;
}

QString SoakFiles::PathToOpen()
{
    // The flag is tested before the draw, so a session without foreign files spends no random
    // number here.
    if (offerForeign && random.Chance(1, 5))
        return ForeignPath();
    // Out of 20: 11 an existing report, 4 a mutated copy, 2 an odd file, 1 a missing file, 2 a new
    // report. A choice whose list is empty falls through to the next branch that fits.
    const int choice = random.Below(20);
    if (choice < 11 && !reports.isEmpty())
        return reports[random.Below(static_cast<int>(reports.size()))];
    if (choice < 15 && !reports.isEmpty()) {
        QFile source(reports[random.Below(static_cast<int>(reports.size()))]);
        if (!source.open(QIODevice::ReadOnly))
            return source.fileName();
        odd << Write(NewName(QStringLiteral("mutated")), Mutated(source.readAll()));
        Trim(odd, kMaxOdd);
        return odd.last();
    }
    if (choice < 17 && !odd.isEmpty())
        return odd[random.Below(static_cast<int>(odd.size()))];
    // NewName puts an underscore and a number in each name, so nothing here creates this one.
    if (choice < 18)
        return folder + QStringLiteral("/missing.txt");
    reports << Write(NewName(QStringLiteral("generated")), GeneratedReport());
    Trim(reports, kMaxReports);
    return reports.last();
}

void SoakFiles::PopulateForeign()
{
    for (int i = 0; i < 8; ++i)
        foreign << Write(NewName(QStringLiteral("foreign")), ForeignText());
    offerForeign = true;
}

void SoakFiles::AddForeign(const QString& path)
{
    // A path listed twice would lose its file when Trim removed the first entry, while the second
    // still offered it.
    if (foreign.contains(path))
        return;
    foreign << path;
    Trim(foreign, kMaxForeign);
}

QString SoakFiles::ForeignPath()
{
    // Out of 10: 5 an existing file, 3 a new one, 2 a new one mutated. With no file listed, the
    // first 5 also make a new one.
    const int choice = random.Below(10);
    if (choice < 5 && !foreign.isEmpty())
        return foreign[random.Below(static_cast<int>(foreign.size()))];
    QByteArray text = ForeignText();
    if (choice >= 8)
        text = Mutated(text);
    foreign << Write(NewName(QStringLiteral("foreign")), text);
    Trim(foreign, kMaxForeign);
    return foreign.last();
}

// The text of a filter as other tools write it: one of Orvane's exports (which state their
// sampling frequency, or do not), bare section rows, or a transfer function b / a.
QByteArray SoakFiles::ForeignText()
{
    FilterDesign sections {};
    sections.nbSections = random.Chance(1, 20) ? random.Between(19, 22) : random.Between(1, 8);
    // Bounds the writes into biquads. nbSections may stay larger, which gives the bare rows below
    // more sections than a design holds.
    const int rows = std::min(sections.nbSections, kMaxSections);
    for (int i = 0; i < rows; ++i)
        sections.biquads[i] = { random.Uniform(-1.9, 1.9), random.Uniform(-0.95, 0.95),
            random.Uniform(-2, 2), random.Uniform(-2, 2), random.Uniform(-2, 2) };
    const int choice = random.Below(10);
    if (choice < 5) {
        // The exporter must not be told of more sections than were filled. If it refuses the
        // format, control falls through to the bare rows.
        sections.nbSections = rows;
        const double rates[] = { 8000, 44100, 48000, 96000, 1 };
        ExportSource source;
        source.cascade = &sections;
        source.fs = random.Pick(rates);
        const std::span<const ExportFormatInfo> formats = ExportFormats();
        const ExportFormat format = formats[random.Below(static_cast<int>(formats.size()))].format;
        FilterExport made;
        if (MakeFilterExport(source, format, made) == kExportMade)
            return QByteArray::fromStdString(made.text);
    }
    QByteArray text;
    if (choice < 8) {
        // numpy's savetxt of an sos array: six numbers a row, a0 = 1, no sampling frequency.
        for (int i = 0; i < sections.nbSections; ++i) {
            // Rows beyond kMaxSections repeat the filled sections from the first. Seventeen digits
            // let a double read back exactly.
            const BIQUAD& s = sections.biquads[i % kMaxSections];
            for (double c : { s.b0, s.b1, s.b2, 1.0, s.a1, s.a2 })
                text += QByteArray::number(c, 'g', 17) + ' ';
            text += '\n';
        }
        return text;
    }
    // b = [...] and a = [...] of one to six poles.
    const int poles = random.Between(1, 6);
    // For 2 poles b gets 3 values and a gets the leading 1 and 2 values.
    QByteArray b = "b = [";
    QByteArray a = "a = [1";
    for (int i = 0; i <= poles; ++i)
        b += (i ? ", " : "") + QByteArray::number(random.Uniform(-1, 1), 'g', 17);
    for (int i = 1; i <= poles; ++i)
        a += ", " + QByteArray::number(random.Uniform(-0.5, 0.5) / i, 'g', 17);
    return b + "]\n" + a + "]\n";
}

QString SoakFiles::PathToSave()
{
    if (random.Chance(1, 20))
        return folder + QStringLiteral("/no_such_folder/saved.txt");
    return NewName(QStringLiteral("saved"));
}

void SoakFiles::AddSaved(const QString& path)
{
    // Saving again to a listed path must not list it twice, or Trim could delete a file that is
    // still on offer.
    if (reports.contains(path))
        return;
    reports << path;
    Trim(reports, kMaxReports);
}

QString SoakFiles::FieldText()
{
    if (random.Chance(1, 4)) {
        // A random value with a random unit.
        const char* const units[] = { "", " Hz", " kHz", " dB", "Hz", " s" };
        const double value
            = random.Chance(1, 2) ? random.Between(-10, 200000) : random.Uniform(-5, 5) * 1000;
        // The precision decides the notation: 150000 with 2 digits gives "1.5e+05", and the
        // decimal comma makes it "1,5e+05".
        QString text = QString::number(value, 'g', random.Between(1, 8));
        if (random.Chance(1, 3))
            text.replace(QLatin1Char('.'), QLatin1Char(','));
        return text + QString::fromLatin1(random.Pick(units));
    }
    // From 309 nines on the value is beyond the largest double; shorter runs still fit.
    if (random.Chance(1, 50))
        return QString(random.Between(100, 400), QLatin1Char('9'));
    return QString::fromLatin1(random.Pick(kFieldTexts));
}
