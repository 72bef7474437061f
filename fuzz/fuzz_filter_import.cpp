// SPDX-License-Identifier: MIT
// Fuzz target of the importer: any bytes, cut to what a Load hands over (65534 bytes), must give
// one of its three outcomes, a reason on every refusal, a cascade of 1 to 18 sections of finite
// coefficients on success, and never a read outside the text.
#include "formats/filter_import.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr size_t kLoadLimit = 65534;

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kLoadLimit)
        size = kLoadLimit;
    // Exactly the text, in a buffer of its own, so that a read past the end is caught.
    const std::unique_ptr<char[]> text(new char[size ? size : 1]);
    if (size)
        memcpy(text.get(), data, size);
    ImportedFilter filter;
    std::string reason;
    const ImportStatus status
        = ImportFilterText(std::string_view(text.get(), size), filter, reason);
    if (status != ImportStatus::kImported) {
        Check(!reason.empty());
        Check(filter.design.nbSections == 0);
        return 0;
    }
    Check(filter.design.nbSections >= 1 && filter.design.nbSections <= kMaxSections);
    Check(filter.fs >= 0 && filter.fs < 1e10);
    for (int k = 0; k < filter.design.nbSections; ++k) {
        const BIQUAD& s = filter.design.biquads[k];
        for (double v : { s.a1, s.a2, s.b0, s.b1, s.b2 })
            Check(std::isfinite(v));
    }
    return 0;
}
