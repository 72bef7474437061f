// SPDX-License-Identifier: MIT
// Fuzz target of the sound-file reading path: any bytes as a file, opened and read to the end in
// blocks as the filter reads it. Every refusal names the file and gives a reason; an opened file
// has channels and a rate, gives finite samples within [-1, 1] for PCM, never more frames than
// its header states, and its reading ends.
#include "formats/sound_file.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/orvane-fuzz-sound-" + std::to_string(getpid()) + ".wav";
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    if (size)
        fwrite(data, 1, size, f);
    fclose(f);
    std::string error;
    const std::unique_ptr<SoundSource> source = OpenSoundFile(path, error);
    if (!source) {
        Check(error.find(path) != std::string::npos);
        Check(error.size() > path.size() + 2);
        return 0;
    }
    const SoundInfo& info = source->Info();
    Check(info.channels >= 1 && info.rate >= 1);
    // A header may claim any number of channels: read a few frames at a time.
    constexpr int64_t kFrames = 64;
    if (info.channels > 1024)
        return 0;
    std::vector<double> block(static_cast<size_t>(kFrames * info.channels));
    int64_t total = 0;
    for (int blocks = 0; blocks < 4096; ++blocks) {
        const int64_t got = source->Read(block.data(), kFrames);
        if (got < 0) {
            Check(source->Error().find(path) != std::string::npos);
            break;
        }
        if (got == 0)
            break;
        Check(got <= kFrames);
        total += got;
        for (int64_t i = 0; i < got * info.channels; ++i) {
            const double x = block[static_cast<size_t>(i)];
            if (PcmBits(info.subtype) > 0)
                Check(x >= -1.0 && x < 1.0);
        }
    }
    Check(info.frames < 0 || total <= info.frames || info.frames == 0);
    return 0;
}
