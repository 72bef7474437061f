// SPDX-License-Identifier: MIT
// Sound files read and written in blocks of interleaved frames, through libsndfile: WAV, AIFF,
// FLAC and the other containers it knows, with 8/16/24/32-bit PCM, float or double samples.
// Samples travel as doubles at full scale +-1; PCM words convert exactly both ways.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

// The sample type of a file's data.
enum class SoundSubtype
{
    kPcm8,
    kPcm16,
    kPcm24,
    kPcm32,
    kFloat,
    kDouble
};

// "pcm8", "pcm16", "pcm24", "pcm32", "float", "double".
const char* SoundSubtypeName(SoundSubtype subtype);
// The subtype of a name of SoundSubtypeName; false for any other name.
bool ParseSoundSubtype(const std::string& name, SoundSubtype& subtype);
// Bits of a PCM word (8 .. 32); 0 for float and double.
int PcmBits(SoundSubtype subtype);

struct SoundInfo
{
    int rate = 0; // frames per second
    int channels = 0;
    int64_t frames = 0; // frames per channel, as the file's header states them
    int container = 0; // libsndfile's major format (SF_FORMAT_WAV, ...)
    SoundSubtype subtype = SoundSubtype::kPcm16;
    std::string containerName; // "WAV", "FLAC", ...
};

// An open file being read.
class SoundSource
{
public:
    virtual ~SoundSource() = default;
    virtual const SoundInfo& Info() const = 0;
    // Reads up to frames frames into samples (frames * channels doubles, interleaved). Returns
    // the frames read, 0 at the end of the data, or -1 after a failure (Error says why). A file
    // that ends before the frames its header states fails as truncated.
    virtual int64_t Read(double* samples, int64_t frames) = 0;
    // Why the last call failed, with the file's name.
    virtual std::string Error() const = 0;
};

// A file being written.
class SoundSink
{
public:
    virtual ~SoundSink() = default;
    // Writes frames frames of samples (interleaved). PCM words are round(x 2^(B-1)), halves
    // away from zero, held to the word's range: each sample held counts as clipped. Float and
    // double samples are written as they are. False after a failure (Error says why).
    virtual bool Write(const double* samples, int64_t frames) = 0;
    // Completes the file (its header); false after a failure.
    virtual bool Finish() = 0;
    virtual std::string Error() const = 0;
    // Samples held to the PCM range so far.
    virtual int64_t Clipped() const = 0;
};

// Opens the sound file at path for reading. Null with error set ("Could not read the sound
// file <path>: <reason>", the reason libsndfile's own or "is a folder", "sample type ... is not
// supported", "truncated: ...") when it cannot be read.
std::unique_ptr<SoundSource> OpenSoundFile(const std::string& path, std::string& error);

// Starts a sound file in fd (a new, empty file open for reading and writing, left open) with
// info's rate, channels, container and subtype; name is the file's name for the messages. Null
// with error set ("Could not write the sound file <name>: <reason>") when libsndfile cannot
// write that combination.
std::unique_ptr<SoundSink> CreateSoundFile(
    int fd, const SoundInfo& info, const std::string& name, std::string& error);

// The PCM word of a sample with bits bits (8 .. 32): round(x 2^(bits-1)), halves away from
// zero, held to -2^(bits-1) .. 2^(bits-1) - 1 (clipped set when it was held); NaN gives 0.
int32_t PcmWord(double x, int bits, bool& clipped);
