// SPDX-License-Identifier: MIT
// Sound files through libsndfile. PCM is read and written as 32-bit words, left-justified as
// libsndfile hands them over (a 16-bit sample s arrives as s 2^16), and converted here, so that
// a word becomes word / 2^31 exactly and a sample becomes the word it rounds to, whatever
// normalisation libsndfile would apply to doubles.
#include "formats/sound_file.h"

#include "quant/cascade_arithmetic.h"

#include <cmath>
#include <cstring>
#include <sndfile.h>
#include <sys/stat.h>
#include <vector>

namespace {

// Ties one sample type to its name in text and to its libsndfile code, so that the lookups in both
// directions read the same row.
struct SubtypeName
{
    SoundSubtype subtype;
    const char* name;
    int sndfile; // libsndfile's subtype
};

// Unsigned 8-bit PCM has no row: SubtypeOf maps it to kPcm8 when reading, and CreateSoundFile
// picks it for WAV when writing. A new subtype needs a row here and a case in PcmBits.
constexpr SubtypeName kSubtypes[] = {
    { SoundSubtype::kPcm8, "pcm8", SF_FORMAT_PCM_S8 },
    { SoundSubtype::kPcm16, "pcm16", SF_FORMAT_PCM_16 },
    { SoundSubtype::kPcm24, "pcm24", SF_FORMAT_PCM_24 },
    { SoundSubtype::kPcm32, "pcm32", SF_FORMAT_PCM_32 },
    { SoundSubtype::kFloat, "float", SF_FORMAT_FLOAT },
    { SoundSubtype::kDouble, "double", SF_FORMAT_DOUBLE },
};

// The name libsndfile gives a subtype code ("U-Law", "IMA ADPCM"), or its number.
std::string SndfileSubtypeName(int format)
{
    SF_FORMAT_INFO info {};
    info.format = format & SF_FORMAT_SUBMASK;
    // The query concerns the library and not an open file, hence the null handle; 0 means that it
    // succeeded.
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) == 0 && info.name)
        return info.name;
    char text[32];
    snprintf(text, sizeof text, "0x%04x", format & SF_FORMAT_SUBMASK);
    return text;
}

// The same query as for the subtype, made with the container bits; the result is the usual file
// extension, which CreateSoundFile puts in its refusal.
std::string ContainerName(int format)
{
    SF_FORMAT_INFO info {};
    info.format = format & SF_FORMAT_TYPEMASK;
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) == 0 && info.extension)
        return info.extension;
    return "unknown";
}

// Unsigned 8-bit PCM (WAV's 8-bit type) reads and writes as signed words like the others.
bool SubtypeOf(int format, SoundSubtype& subtype)
{
    const int code = format & SF_FORMAT_SUBMASK;
    if (code == SF_FORMAT_PCM_U8) {
        subtype = SoundSubtype::kPcm8;
        return true;
    }
    for (const SubtypeName& s : kSubtypes) {
        if (s.sndfile == code) {
            subtype = s.subtype;
            return true;
        }
    }
    return false;
}

// libsndfile reads the data a header promises only as far as the file goes, and says so in its
// log alone ("data : 2000 (should be 956)"): such a file is refused as truncated.
bool HeaderPromisesMore(SNDFILE* file, std::string& line)
{
    // The buffer is zero-filled and its last byte is withheld from libsndfile, so the scan below
    // finds a NUL even when the log fills it.
    std::vector<char> log(1 << 14, '\0');
    sf_command(file, SFC_GET_LOG_INFO, log.data(), static_cast<int>(log.size() - 1));
    const char* text = log.data();
    while (*text) {
        const char* end = std::strchr(text, '\n');
        const size_t length = end ? static_cast<size_t>(end - text) : std::strlen(text);
        const std::string one(text, length);
        // The sample chunk is called "data" in WAV and "SSND" in AIFF. Matching at the start of
        // the line keeps corrected sizes of other chunks from refusing a file.
        const bool data = one.rfind("data", 0) == 0 || one.rfind("SSND", 0) == 0;
        if (data && one.find("(should be") != std::string::npos) {
            line = one;
            return true;
        }
        // Steps over the LF when there is one; a last line without it lands on the NUL and ends
        // the loop.
        text += length + (end ? 1 : 0);
    }
    return false;
}

// Owns the libsndfile handle from construction and closes it on destruction; copying is deleted
// because two owners would close it twice.
class SndfileSource : public SoundSource
{
public:
    SndfileSource(SNDFILE* f, const SoundInfo& i, const std::string& p)
        : file(f)
        , info(i)
        , path(p)
    { }
    ~SndfileSource() override { sf_close(file); }
    SndfileSource(const SndfileSource&) = delete;
    SndfileSource& operator=(const SndfileSource&) = delete;

    const SoundInfo& Info() const override { return info; }

    // Returns the frames read, 0 at the end or when none are asked for, and -1 on an error with
    // its text in Error(). samples must hold frames * channels values, interleaved.
    int64_t Read(double* samples, int64_t frames) override
    {
        if (frames <= 0 || done)
            return 0;
        const bool pcm = PcmBits(info.subtype) > 0;
        int64_t got = 0;
        if (pcm) {
            words.resize(static_cast<size_t>(frames * info.channels));
            got = sf_readf_int(file, words.data(), frames);
            // A 16-bit sample of 16384 arrives as 2^30 and becomes 0.5. A double holds every
            // 32-bit word exactly, so nothing is rounded.
            for (int64_t i = 0; i < got * info.channels; ++i)
                samples[i] = std::ldexp(static_cast<double>(words[static_cast<size_t>(i)]), -31);
        } else {
            got = sf_readf_double(file, samples, frames);
        }
        if (sf_error(file) != SF_ERR_NO_ERROR) {
            error = Reason(sf_strerror(file));
            return -1;
        }
        read += got;
        if (got < frames) {
            // A short count marks the end. With 1000 frames promised and blocks of 400, counts of
            // 400, 400 and 150 total 950, so the last call returns -1 instead of passing off a cut
            // file as complete.
            done = true;
            if (read < info.frames) {
                error = Reason("truncated: " + std::to_string(read) + " of "
                    + std::to_string(info.frames) + " frames");
                return -1;
            }
        }
        return got;
    }

    std::string Error() const override { return error; }

private:
    std::string Reason(const std::string& why) const
    {
        return "Could not read the sound file " + path + ": " + why;
    }

    SNDFILE* file;
    SoundInfo info;
    std::string path;
    std::string error;
    std::vector<int> words;
    // Frames read so far over all calls, held against info.frames at the end.
    int64_t read = 0;
    bool done = false;
};

// Owns the handle until Finish closes it; a null file marks the finished state. The destructor
// closes an unfinished file but drops the status, so a caller must call Finish to learn of a
// failed close.
class SndfileSink : public SoundSink
{
public:
    SndfileSink(SNDFILE* f, const SoundInfo& i, const std::string& n)
        : file(f)
        , info(i)
        , name(n)
        , bits(PcmBits(i.subtype))
    { }
    ~SndfileSink() override
    {
        if (file)
            sf_close(file);
    }
    SndfileSink(const SndfileSink&) = delete;
    SndfileSink& operator=(const SndfileSink&) = delete;

    bool Write(const double* samples, int64_t frames) override
    {
        if (!file)
            return Fail("the file is complete");
        sf_count_t put = 0;
        if (bits > 0) {
            const size_t count = static_cast<size_t>(frames * info.channels);
            words.resize(count);
            for (size_t i = 0; i < count; ++i) {
                bool held = false;
                // The word comes back right-justified. It is shifted as unsigned because a
                // negative value may come: at 16 bits, -1 becomes 0xFFFF0000.
                const int32_t w = PcmWord(samples[i], bits, held);
                // Counts samples, not frames: a stereo frame held in both channels adds 2.
                clipped += held ? 1 : 0;
                // Left-justified, as libsndfile takes 32-bit words for every PCM width.
                words[i] = static_cast<int>(static_cast<uint32_t>(w) << (32 - bits));
            }
            put = sf_writef_int(file, words.data(), frames);
        } else {
            put = sf_writef_double(file, samples, frames);
        }
        if (put != frames)
            return Fail(sf_strerror(file));
        return true;
    }

    bool Finish() override
    {
        if (!file)
            return true;
        sf_write_sync(file);
        const int status = sf_close(file);
        // Cleared before the status is examined, so that neither the destructor nor a second
        // Finish closes the handle again.
        file = nullptr;
        // The handle is gone by now, so the message comes from the status code and not from the
        // file.
        if (status != 0)
            return Fail(sf_error_number(status));
        return true;
    }

    std::string Error() const override { return error; }
    int64_t Clipped() const override { return clipped; }

private:
    // Returns false so that callers can record the reason and leave in one statement.
    bool Fail(const std::string& why)
    {
        error = "Could not write the sound file " + name + ": " + why;
        return false;
    }

    SNDFILE* file;
    SoundInfo info;
    std::string name;
    int bits;
    std::string error;
    std::vector<int> words;
    int64_t clipped = 0;
};

} // namespace

const char* SoundSubtypeName(SoundSubtype subtype)
{
    for (const SubtypeName& s : kSubtypes)
        if (s.subtype == subtype)
            return s.name;
    return "";
}

// The match is exact, case included; subtype is left untouched when the name is unknown.
bool ParseSoundSubtype(const std::string& name, SoundSubtype& subtype)
{
    for (const SubtypeName& s : kSubtypes) {
        if (name == s.name) {
            subtype = s.subtype;
            return true;
        }
    }
    return false;
}

// 0 stands for the floating-point types, and Read and Write choose between the integer and double
// paths by it.
int PcmBits(SoundSubtype subtype)
{
    switch (subtype) {
    case SoundSubtype::kPcm8:
        return 8;
    case SoundSubtype::kPcm16:
        return 16;
    case SoundSubtype::kPcm24:
        return 24;
    case SoundSubtype::kPcm32:
        return 32;
    case SoundSubtype::kFloat:
    case SoundSubtype::kDouble:
        break;
    }
    return 0;
}

int32_t PcmWord(double x, int bits, bool& clipped)
{
    const int32_t word = CascadeArithmetic::InputWord(x, bits);
    // The word is held exactly when x lies beyond the last word by half a step or more.
    const double scaled = std::ldexp(x, bits - 1);
    // At 16 bits, 0.99998 scales to 32767.34 and rounds to 32767, which fits; 1.0 scales to 32768,
    // which no 16-bit word holds, so it counts. The comparison is made in double because 2^31
    // would overflow int32_t. NaN differs from every word and is excluded explicitly.
    clipped = std::round(scaled) != static_cast<double>(word) && !std::isnan(x);
    return word;
}

std::unique_ptr<SoundSource> OpenSoundFile(const std::string& path, std::string& error)
{
    const std::string prefix = "Could not read the sound file " + path + ": ";
    struct stat st
    {
    };
    // libsndfile takes a folder for a file of an unknown format.
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        error = prefix + "is a folder";
        return nullptr;
    }
    SF_INFO sf {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &sf);
    if (!file) {
        // No handle exists after a failed open; a null argument asks for the error of that open.
        error = prefix + sf_strerror(nullptr);
        return nullptr;
    }
    SoundInfo info;
    info.rate = sf.samplerate;
    info.channels = sf.channels;
    info.frames = sf.frames;
    // Just the container bits are kept, so that CreateSoundFile can combine them with another
    // subtype.
    info.container = sf.format & SF_FORMAT_TYPEMASK;
    info.containerName = ContainerName(sf.format);
    std::string line;
    if (!SubtypeOf(sf.format, info.subtype)) {
        error = prefix + "sample type " + SndfileSubtypeName(sf.format)
            + " is not supported (8/16/24/32-bit PCM, float, double)";
    } else if (sf.channels < 1 || sf.samplerate < 1) {
        error = prefix + "no channel or no sample rate";
    } else if (HeaderPromisesMore(file, line)) {
        error = prefix + "truncated (" + line + ")";
    } else {
        return std::make_unique<SndfileSource>(file, info, path);
    }
    // Reached by the refusals above; on success the source has taken over the handle.
    sf_close(file);
    return nullptr;
}

std::unique_ptr<SoundSink> CreateSoundFile(
    int fd, const SoundInfo& info, const std::string& name, std::string& error)
{
    SF_INFO sf {};
    sf.samplerate = info.rate;
    sf.channels = info.channels;
    int subtype = SF_FORMAT_PCM_16;
    for (const SubtypeName& s : kSubtypes)
        if (s.subtype == info.subtype)
            subtype = s.sndfile;
    // WAV's 8-bit PCM is unsigned; libsndfile converts the words.
    if (info.subtype == SoundSubtype::kPcm8 && info.container == SF_FORMAT_WAV)
        subtype = SF_FORMAT_PCM_U8;
    sf.format = info.container | subtype;
    const std::string prefix = "Could not write the sound file " + name + ": ";
    // Checked before opening so that the refusal can name the container and the sample type.
    if (!sf_format_check(&sf)) {
        error = prefix + info.containerName + " cannot hold " + SoundSubtypeName(info.subtype)
            + " samples";
        return nullptr;
    }
    // SF_FALSE leaves fd with the caller: closing the sink does not close it, and it must stay
    // open until the sink is finished or destroyed.
    SNDFILE* file = sf_open_fd(fd, SFM_WRITE, &sf, SF_FALSE);
    if (!file) {
        error = prefix + sf_strerror(nullptr);
        return nullptr;
    }
    return std::make_unique<SndfileSink>(file, info, name);
}
