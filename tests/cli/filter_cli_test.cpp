// SPDX-License-Identifier: MIT
// orvane-cli filter end to end: double output against scipy.signal.sosfilt, fixed-point output
// against the exported arrays compiled with the kernels' C model, every input sample type with
// one and several channels, the summary, the saving rules and bad input.
#include "tests/cli/wav_file.h"
#include "tests/formats/fixed_kernel_program.h"
#include "tests/formats/scratch_folder.h"
#include "tests/support/cli_process.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <pty.h>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string kData = std::string(ORVANE_CLI_TEST_DIR) + "/data/sound/";

// The band-pass cascade of the scipy reference (scipy.signal.butter(8, [500, 4000], fs=48000)).
const std::string kBandPass = kData + "bandpass_sos.txt";

// One resonant section with a gain of 10 at 0 Hz: full-scale input overflows it.
const char kLoudSection[] = "1 0 0 1 -1.8 0.9\n";

// PCM16 words of the generator the reference script uses:
// state = (1103515245 state + 12345) mod 2^31, word = (state >> 8) mod 2^16 - 2^15.
std::vector<double> LcgWords(size_t count)
{
    uint64_t state = 12345;
    std::vector<double> words(count);
    for (double& w : words) {
        state = (1103515245 * state + 12345) % (uint64_t { 1 } << 31);
        w = static_cast<double>(static_cast<int64_t>((state >> 8) % 65536) - 32768);
    }
    return words;
}

class FilterCli : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(scratch.Created()); }

    std::string Path(const std::string& name) const { return scratch.Path() + "/" + name; }

    CliResult Run(const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> all { "filter" };
        all.insert(all.end(), arguments.begin(), arguments.end());
        return RunProgram(ORVANE_CLI_PATH, all, scratch.Path());
    }

    std::string Write(const std::string& name, const std::string& bytes) const
    {
        testfiles::WriteFile(Path(name), bytes);
        return Path(name);
    }

    // The files of the scratch folder other than the given ones and the runner's own.
    std::vector<std::string> Others(const std::vector<std::string>& known) const
    {
        std::vector<std::string> others;
        for (const auto& entry : std::filesystem::directory_iterator(scratch.Path())) {
            const std::string name = entry.path().filename().string();
            if (name == ".stdout" || name == ".stderr")
                continue;
            if (std::find(known.begin(), known.end(), name) == known.end())
                others.push_back(name);
        }
        return others;
    }

    testfiles::ScratchFolder scratch { "orvane-filter" };
};

// Double output, read back bit for bit from a double WAV, against scipy's sosfilt on the same
// samples: a stereo file of 9000 frames, longer than one block.
TEST_F(FilterCli, DoubleMatchesScipySosfilt)
{
    const std::string in = Write("in.wav", wav::Make(wav::kPcm16, 2, 48000, LcgWords(9000 * 2)));
    const CliResult r
        = Run({ kBandPass, in, "-o", Path("out.wav"), "--fs", "48000", "--subtype", "double" });
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "") << "no progress bar when standard error is not a terminal";
    const wav::Contents out = wav::Read(Path("out.wav"));
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.formatTag, 3);
    EXPECT_EQ(out.bits, 64);
    EXPECT_EQ(out.channels, 2);
    EXPECT_EQ(out.rate, 48000);
    ASSERT_EQ(out.samples.size(), 9000u * 2);
    std::ifstream reference(kData + "bandpass_sosfilt.txt");
    std::string line;
    int checked = 0;
    while (std::getline(reference, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        size_t n = 0;
        double y0 = 0;
        double y1 = 0;
        fields >> n >> y0 >> y1;
        ASSERT_LT(n, 9000u);
        EXPECT_NEAR(out.samples[2 * n], y0, 1e-12) << "frame " << n;
        EXPECT_NEAR(out.samples[2 * n + 1], y1, 1e-12) << "frame " << n;
        ++checked;
    }
    EXPECT_GT(checked, 500) << "the reference file was read";
}

// A fixed-point case: the format, the sample type that carries its words, the filter and the
// implementation options.
struct FixedCase
{
    const char* name;
    const char* precision;
    wav::Type type;
    bool loud; // the resonant section: saturations (Q15) or wrap-arounds (Q31)
    std::vector<std::string> options;
};

std::string PrintFixed(const ::testing::TestParamInfo<FixedCase>& info)
{
    return info.param.name;
}

class FixedPointFilter : public FilterCli, public ::testing::WithParamInterface<FixedCase>
{
};

// The output words equal, sample for sample, what the exported Cortex-M arrays give when
// compiled with the kernels' C model and run on each channel's input words.
TEST_P(FixedPointFilter, EqualsTheCompiledExport)
{
    const FixedCase& c = GetParam();
    const bool q31 = c.type.bits == 32;
    const std::string filter = c.loud ? Write("loud.txt", kLoudSection) : kBandPass;
    constexpr int kFrames = 9000;
    std::vector<double> words = LcgWords(kFrames * 2);
    if (q31)
        for (double& w : words)
            w = w * 65536 + (static_cast<int64_t>(w) & 0xffff);
    const std::string in = Write("in.wav", wav::Make(c.type, 2, 48000, words));

    std::vector<std::string> args { filter, in, "-o", Path("out.wav"), "--fs", "48000",
        "--precision", c.precision };
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliResult r = Run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const wav::Contents out = wav::Read(Path("out.wav"));
    ASSERT_TRUE(out.ok);
    ASSERT_EQ(out.bits, c.type.bits);
    ASSERT_EQ(out.samples.size(), words.size());

    std::vector<std::string> exportArgs { "export", filter, "--fs", "48000", "--format",
        q31 ? "cmsis-q31" : "cmsis-q15" };
    exportArgs.insert(exportArgs.end(), c.options.begin(), c.options.end());
    const CliResult e = RunProgram(ORVANE_CLI_PATH, exportArgs, scratch.Path());
    ASSERT_EQ(e.status, 0) << e.err;
    testfiles::WriteFile(Path("export.h"), e.out);
    const std::string program = std::string("#include <stdio.h>\n#include <string.h>\n#include "
                                            "\"export.h\"\n#define MAXN ")
        + std::to_string(kFrames) + "\n#define WORD_BITS " + (q31 ? "32" : "16")
        + "\n#define STRIDE " + (q31 ? "5" : "6") + "\n" + kFixedKernelProgram;
    testfiles::WriteFile(Path("program.c"), program);
    const std::string compile = std::string(ORVANE_SYSTEM_CC)
        + " -x c -std=c99 -O2 -ffp-contract=off -Wall -Wextra -pedantic -Werror -o "
        + Path("program") + " " + Path("program.c") + " 2> " + Path("compile.txt");
    ASSERT_EQ(std::system(compile.c_str()), 0) << testfiles::ReadFile(Path("compile.txt")) << e.out;
    std::ostringstream input;
    input << "2 " << kFrames << "\n";
    for (int channel = 0; channel < 2; ++channel)
        for (int n = 0; n < kFrames; ++n)
            input << static_cast<long long>(words[2 * n + channel]) << "\n";
    testfiles::WriteFile(Path("input.txt"), input.str());
    const std::string run
        = Path("program") + " < " + Path("input.txt") + " > " + Path("output.txt");
    ASSERT_EQ(std::system(run.c_str()), 0);
    std::istringstream kernel(testfiles::ReadFile(Path("output.txt")));
    int differing = 0;
    for (int channel = 0; channel < 2; ++channel) {
        for (int n = 0; n < kFrames; ++n) {
            long long y = 0;
            ASSERT_TRUE(kernel >> y);
            if (static_cast<double>(y) != out.samples[2 * n + channel] && ++differing <= 5)
                ADD_FAILURE() << "channel " << channel << ", frame " << n << ": kernel " << y
                              << ", filter " << out.samples[2 * n + channel];
        }
    }
    EXPECT_EQ(differing, 0);
    // The resonant section overflows; l1 scaling promises that nothing does.
    const std::string none = q31 ? "wrap-arounds: 0\n" : "saturations: 0\n";
    const bool l1 = std::find(c.options.begin(), c.options.end(), "l1") != c.options.end();
    if (c.loud) {
        EXPECT_EQ(r.out.find(none), std::string::npos) << r.out;
    }
    if (l1) {
        EXPECT_NE(r.out.find(none), std::string::npos) << r.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, FixedPointFilter,
    ::testing::Values(FixedCase { "Q15", "q15", wav::kPcm16, false, {} },
        FixedCase {
            "Q15DownL1", "q15", wav::kPcm16, false, { "--order", "down", "--scale", "l1" } },
        FixedCase { "Q15Saturating", "q15", wav::kPcm16, true, {} },
        FixedCase { "Q31", "q31", wav::kPcm32, false, {} },
        FixedCase { "Q31Linf", "q31", wav::kPcm32, false, { "--scale", "linf" } },
        FixedCase { "Q31UpL1", "q31", wav::kPcm32, false, { "--order", "up", "--scale", "l1" } },
        FixedCase { "Q31Wrapping", "q31", wav::kPcm32, true, {} }),
    PrintFixed);

// An input sample type with a channel count.
struct TypeCase
{
    wav::Type type;
    int channels;
};

std::string PrintType(const ::testing::TestParamInfo<TypeCase>& info)
{
    return std::string(info.param.type.name) + "_" + std::to_string(info.param.channels) + "ch";
}

class InputTypes : public FilterCli, public ::testing::WithParamInterface<TypeCase>
{
};

// The cascade of bandpass_sos.txt run here in long double, direct form I, per channel.
std::vector<long double> Reference(const std::vector<long double>& x, int channels)
{
    std::ifstream file(kBandPass);
    std::vector<std::vector<long double>> sos;
    for (std::string line; std::getline(file, line);) {
        std::istringstream fields(line);
        std::vector<long double> row(6);
        for (long double& v : row)
            fields >> v;
        sos.push_back(row);
    }
    std::vector<long double> y = x;
    for (int c = 0; c < channels; ++c) {
        for (const auto& s : sos) {
            long double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
            for (size_t n = static_cast<size_t>(c); n < y.size();
                 n += static_cast<size_t>(channels)) {
                const long double in = y[n];
                const long double out = s[0] * in + s[1] * x1 + s[2] * x2 - s[4] * y1 - s[5] * y2;
                x2 = x1;
                x1 = in;
                y2 = y1;
                y1 = out;
                y[n] = out;
            }
        }
    }
    return y;
}

// Every sample type is read exactly: a double output of the filter equals the cascade run on
// the file's exact values; without --subtype the output keeps the input's sample type.
TEST_P(InputTypes, ReadExactlyAndKept)
{
    const TypeCase& c = GetParam();
    const int frames = 1500;
    const std::vector<double> lcg = LcgWords(static_cast<size_t>(frames * c.channels));
    std::vector<double> stored(lcg.size());
    std::vector<long double> exact(lcg.size());
    for (size_t i = 0; i < lcg.size(); ++i) {
        const double x = lcg[i] / 32768 * 0.9; // values below full scale, of every fraction
        if (c.type.isFloat) {
            stored[i] = c.type.bits == 32 ? static_cast<double>(static_cast<float>(x)) : x;
            exact[i] = stored[i];
        } else {
            stored[i] = std::round(std::ldexp(x, c.type.bits - 1));
            exact[i] = std::ldexp(static_cast<long double>(stored[i]), 1 - c.type.bits);
        }
    }
    const std::string in = Write("in.wav", wav::Make(c.type, c.channels, 48000, stored));
    const CliResult r
        = Run({ kBandPass, in, "-o", Path("out.wav"), "--fs", "48000", "--subtype", "double" });
    ASSERT_EQ(r.status, 0) << r.err;
    const wav::Contents out = wav::Read(Path("out.wav"));
    ASSERT_TRUE(out.ok);
    ASSERT_EQ(out.channels, c.channels);
    ASSERT_EQ(out.samples.size(), exact.size());
    const std::vector<long double> expected = Reference(exact, c.channels);
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_NEAR(out.samples[i], static_cast<double>(expected[i]), 1e-12) << "sample " << i;
    EXPECT_NE(r.out.find("samples per channel: 1500 ("), std::string::npos) << r.out;

    const CliResult kept = Run({ kBandPass, in, "-o", Path("kept.wav"), "--fs", "48000" });
    ASSERT_EQ(kept.status, 0) << kept.err;
    const wav::Contents same = wav::Read(Path("kept.wav"));
    EXPECT_EQ(same.formatTag, c.type.isFloat ? 3 : 1);
    EXPECT_EQ(same.bits, c.type.bits);
    EXPECT_EQ(same.channels, c.channels);
}

INSTANTIATE_TEST_SUITE_P(Types, InputTypes,
    ::testing::Values(TypeCase { wav::kPcm16, 1 }, TypeCase { wav::kPcm24, 1 },
        TypeCase { wav::kPcm32, 1 }, TypeCase { wav::kFloat, 1 }, TypeCase { wav::kDouble, 1 },
        TypeCase { wav::kPcm16, 3 }, TypeCase { wav::kPcm24, 3 }, TypeCase { wav::kPcm32, 3 },
        TypeCase { wav::kFloat, 3 }, TypeCase { wav::kDouble, 3 }),
    PrintType);

// The summary: samples, peaks in dBFS and the samples clipped to the PCM range on writing
// (none in a float output, which holds them).
TEST_F(FilterCli, SummaryCountsClippingAndPeaks)
{
    const std::string loud = Write("loud.txt", kLoudSection);
    std::vector<double> words = LcgWords(4000);
    const std::string in = Write("in.wav", wav::Make(wav::kPcm16, 1, 48000, words));
    double peak = 0;
    for (double w : words)
        peak = std::max(peak, std::fabs(w) / 32768);
    char inputPeak[64];
    // Two decimals, a magnitude under 0.005 dB shown as 0.00 (no "-0.00").
    const double peakDb = 20 * std::log10(peak);
    snprintf(inputPeak, sizeof inputPeak, "input peak: %.2f dBFS\n",
        std::fabs(peakDb) < 0.005 ? 0.0 : peakDb);

    const CliResult pcm = Run({ loud, in, "-o", Path("pcm.wav"), "--fs", "48000" });
    ASSERT_EQ(pcm.status, 0) << pcm.err;
    EXPECT_NE(pcm.out.find("samples per channel: 4000 (1 channel, 48000 Hz, double)\n"),
        std::string::npos)
        << pcm.out;
    EXPECT_NE(pcm.out.find(inputPeak), std::string::npos) << pcm.out;
    EXPECT_NE(pcm.out.find("output peak: 0.00 dBFS\n"), std::string::npos) << pcm.out;
    const wav::Contents held = wav::Read(Path("pcm.wav"));
    long long atLimit = 0;
    for (double w : held.samples)
        atLimit += (w == 32767 || w == -32768) ? 1 : 0;
    ASSERT_GT(atLimit, 0);
    EXPECT_NE(pcm.out.find("clipped output samples: "), std::string::npos);
    const long long clipped
        = std::atoll(pcm.out.substr(pcm.out.find("clipped output samples: ") + 24).c_str());
    EXPECT_GT(clipped, 0);
    EXPECT_LE(clipped, atLimit);

    const CliResult flt
        = Run({ loud, in, "-o", Path("float.wav"), "--fs", "48000", "--subtype", "float" });
    ASSERT_EQ(flt.status, 0) << flt.err;
    EXPECT_NE(flt.out.find("clipped output samples: 0 (float)\n"), std::string::npos) << flt.out;
    const wav::Contents kept = wav::Read(Path("float.wav"));
    double outPeak = 0;
    for (double y : kept.samples)
        outPeak = std::max(outPeak, std::fabs(y));
    ASSERT_GT(outPeak, 1.0);
    char outputPeak[64];
    snprintf(outputPeak, sizeof outputPeak, "output peak: %.2f dBFS\n", 20 * std::log10(outPeak));
    EXPECT_NE(flt.out.find(outputPeak), std::string::npos) << flt.out;
}

// The output is saved as every save: an existing file keeps its mode and its other hard links.
TEST_F(FilterCli, OutputKeepsModeAndLinks)
{
    const std::string in = Write("in.wav", wav::Make(wav::kPcm16, 1, 48000, LcgWords(300)));
    const std::string out = Write("out.wav", "old");
    ASSERT_EQ(chmod(out.c_str(), 0640), 0);
    ASSERT_EQ(link(out.c_str(), Path("other-name.wav").c_str()), 0);
    const CliResult r = Run({ kBandPass, in, "-o", out, "--fs", "48000" });
    ASSERT_EQ(r.status, 0) << r.err;
    struct stat st
    {
    };
    ASSERT_EQ(stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_nlink, 2u);
    EXPECT_TRUE(wav::Read(Path("other-name.wav")).ok);
    EXPECT_EQ(wav::Read(out).samples.size(), 300u);
    EXPECT_EQ(Others({ "in.wav", "out.wav", "other-name.wav" }), std::vector<std::string> {});
}

// Where standard error goes in a progress case: a pseudo-terminal or a pipe.
enum class ErrorSink
{
    kTerminal,
    kPipe
};

// Runs orvane-cli with standard error on a new pseudo-terminal (raw, so that the bytes arrive as
// written) or a pipe, standard output into a file of folder; progressAfter, when given, is set
// as ORVANE_PROGRESS_AFTER_MS. Answers the bytes of standard error; status gets the exit status.
std::string RunWithErrorOn(ErrorSink sink, const std::vector<std::string>& arguments,
    const std::string& folder, const char* progressAfter, int& status)
{
    status = -1;
    int readEnd = -1;
    int writeEnd = -1;
    if (sink == ErrorSink::kTerminal) {
        if (openpty(&readEnd, &writeEnd, nullptr, nullptr, nullptr) != 0)
            return "openpty failed";
        termios raw {};
        tcgetattr(writeEnd, &raw);
        cfmakeraw(&raw);
        tcsetattr(writeEnd, TCSANOW, &raw);
    } else {
        int ends[2];
        if (pipe(ends) != 0)
            return "pipe failed";
        readEnd = ends[0];
        writeEnd = ends[1];
    }
    std::vector<std::string> all { ORVANE_CLI_PATH, "filter" };
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string outPath = folder + "/.stdout";
    const pid_t child = fork();
    if (child == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(writeEnd, STDERR_FILENO) < 0)
            _exit(127);
        close(readEnd);
        if (progressAfter)
            setenv("ORVANE_PROGRESS_AFTER_MS", progressAfter, 1);
        else
            unsetenv("ORVANE_PROGRESS_AFTER_MS");
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(writeEnd);
    std::string err;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(readEnd, buffer, sizeof buffer);
        if (got > 0)
            err.append(buffer, static_cast<size_t>(got));
        else if (got < 0 && errno == EINTR)
            continue;
        else
            break; // the end of a pipe, or EIO once the terminal's last writer has gone
    }
    close(readEnd);
    int raw = 0;
    if (child > 0 && waitpid(child, &raw, 0) == child && WIFEXITED(raw))
        status = WEXITSTATUS(raw);
    return err;
}

struct ProgressCase
{
    const char* name;
    ErrorSink sink;
    const char* progressAfter; // ORVANE_PROGRESS_AFTER_MS, or unset
    int frames;
    bool bar; // a bar is drawn
};

std::string PrintProgress(const ::testing::TestParamInfo<ProgressCase>& info)
{
    return info.param.name;
}

class ProgressBarOnError : public FilterCli, public ::testing::WithParamInterface<ProgressCase>
{
};

// The bar appears on a terminal once the work has taken its time (the test aid makes that no
// time at all), never on a pipe, and not for work shorter than the default second; a drawn bar
// is wiped at the end, leaving the line clean. Three blocks of input: the bar is drawn after
// the first.
TEST_P(ProgressBarOnError, DrawnOnATerminalOnly)
{
    const ProgressCase& c = GetParam();
    const std::string in = Write(
        "in.wav", wav::Make(wav::kPcm16, 1, 48000, LcgWords(static_cast<size_t>(c.frames))));
    int status = -1;
    const std::string err
        = RunWithErrorOn(c.sink, { kBandPass, in, "-o", Path("out.wav"), "--fs", "48000" },
            scratch.Path(), c.progressAfter, status);
    ASSERT_EQ(status, 0) << err;
    EXPECT_EQ(wav::Read(Path("out.wav")).samples.size(), static_cast<size_t>(c.frames));
    if (!c.bar) {
        EXPECT_EQ(err, "");
        return;
    }
    const std::regex drawn("\\r\\[[# ]{40}\\] {0,2}[0-9]{1,3}%");
    EXPECT_TRUE(std::regex_search(err, drawn)) << err;
    const std::string wipe = "\r\033[K";
    ASSERT_GE(err.size(), wipe.size());
    EXPECT_EQ(err.substr(err.size() - wipe.size()), wipe) << "the line is cleared at the end";
    EXPECT_EQ(err.find('\n'), std::string::npos) << "the bar never starts a new line";
}

INSTANTIATE_TEST_SUITE_P(Sinks, ProgressBarOnError,
    ::testing::Values(ProgressCase { "TerminalAtOnce", ErrorSink::kTerminal, "0", 3 * 8192, true },
        ProgressCase { "PipeAtOnce", ErrorSink::kPipe, "0", 3 * 8192, false },
        ProgressCase { "TerminalShortWork", ErrorSink::kTerminal, nullptr, 1000, false },
        ProgressCase { "TerminalAidNotANumber", ErrorSink::kTerminal, "0x10", 1000, false }),
    PrintProgress);

// A file of the wrong rate is refused naming both rates, unless --ignore-rate.
TEST_F(FilterCli, RateMismatch)
{
    const std::string in = Write("in.wav", wav::Make(wav::kPcm16, 1, 44100, LcgWords(300)));
    const CliResult refused = Run({ kBandPass, in, "-o", Path("out.wav"), "--fs", "48000" });
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("44100 Hz"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("48000 Hz"), std::string::npos) << refused.err;
    EXPECT_FALSE(std::filesystem::exists(Path("out.wav")));
    const CliResult taken
        = Run({ kBandPass, in, "-o", Path("out.wav"), "--fs", "48000", "--ignore-rate" });
    EXPECT_EQ(taken.status, 0) << taken.err;
    EXPECT_EQ(wav::Read(Path("out.wav")).rate, 44100);
}

// Bad input: the reason (libsndfile's where it is its own) with the file's name, exit 1, and
// nothing written: an existing output keeps its bytes and no other file appears.
struct BadCase
{
    const char* name;
    const char* reason; // part of the message on standard error
    int status;
};

class BadInput : public FilterCli, public ::testing::WithParamInterface<BadCase>
{
protected:
    // The input of the case (created in the scratch folder) and the output argument.
    void Prepare(const std::string& name, std::string& in, std::string& out)
    {
        const std::string good = wav::Make(wav::kPcm16, 1, 48000, LcgWords(1000));
        in = Path("in.wav");
        out = Path("out.wav");
        if (name == "Missing")
            in = Path("missing.wav");
        else if (name == "Empty")
            Write("in.wav", "");
        else if (name == "Truncated")
            Write("in.wav", good.substr(0, 1000));
        else if (name == "NotAudio")
            Write("in.wav", "b0 b1 b2 a0 a1 a2\nthis is text, not sound\n");
        else if (name == "Folder")
            in = scratch.Path();
        else if (name == "UnknownFormatTag")
            Write("in.wav", wav::Make(wav::kPcm16, 1, 48000, LcgWords(1000), 0x7777));
        else if (name == "ALawSamples")
            Write("in.wav", wav::Make({ "alaw", 8, false }, 1, 48000, LcgWords(0), 6) + "");
        else if (name == "OutputIsInput")
            out = Write("in.wav", good);
        else if (name == "OutputLinksToInput") {
            Write("in.wav", good);
            out = Path("link.wav");
            ASSERT_EQ(symlink(in.c_str(), out.c_str()), 0);
        } else if (name == "OutputIsADevice") {
            Write("in.wav", good);
            out = "/dev/null";
        } else if (name == "UnknownSubtype")
            Write("in.wav", good);
        if (out == Path("out.wav"))
            Write("out.wav", "old");
    }
};

std::string PrintBad(const ::testing::TestParamInfo<BadCase>& info)
{
    return info.param.name;
}

TEST_P(BadInput, RefusedAndNothingWritten)
{
    const BadCase& c = GetParam();
    std::string in;
    std::string out;
    Prepare(c.name, in, out);
    std::vector<std::string> args { kBandPass, in, "-o", out, "--fs", "48000" };
    if (std::string(c.name) == "UnknownSubtype") {
        args.push_back("--subtype");
        args.push_back("pcm12");
    }
    const CliResult r = Run(args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    if (c.status == 1 && out == Path("out.wav")) {
        EXPECT_NE(r.err.find(in), std::string::npos) << "the file is named: " << r.err;
    }
    EXPECT_EQ(r.out, "");
    if (out == Path("out.wav")) {
        EXPECT_EQ(testfiles::ReadFile(out), "old");
    }
    EXPECT_EQ(Others({ "in.wav", "out.wav", "link.wav" }), std::vector<std::string> {});
}

INSTANTIATE_TEST_SUITE_P(Files, BadInput,
    ::testing::Values(BadCase { "Missing", "No such file or directory", 1 },
        BadCase { "Empty", "Format not recognised", 1 }, BadCase { "Truncated", "truncated", 1 },
        BadCase { "NotAudio", "Format not recognised", 1 }, BadCase { "Folder", "is a folder", 1 },
        BadCase { "UnknownFormatTag", "Malformed 'fmt ' chunk", 1 },
        BadCase { "ALawSamples", "sample type A-Law is not supported", 1 },
        BadCase { "OutputIsInput", "The output is the input file", 1 },
        BadCase { "OutputLinksToInput", "The output is the input file", 1 },
        BadCase { "OutputIsADevice", "/dev/null: not a regular file", 1 },
        BadCase { "UnknownSubtype", "--subtype: 'pcm12'", 2 }),
    PrintBad);

} // namespace
