// SPDX-License-Identifier: MIT
// Default file names built from a design request.
#include "formats/file_name.h"

#include "util/cformat.h"

namespace {

// Builds a suggested file name from a design request: the record is checked, its type and kind
// codes pick short names from the two tables, then order, frequencies and kind-specific parameters
// follow. Codes count from 1, so row order must match their values.
const char* const kTypeShort[] = { "LP", "BP", "HP", "BS" };
const char* const kKindShort[] = { "But", "Che", "Ell", "Pap", "Ch2", "Bes" };

// Codes above the tables (not found in validated records) take the fourth row.
template <size_t N> const char* ShortName(const char* const (&names)[N], int code)
{
    // With six kinds, code 6 reads names[5], "Bes", while 7 falls back to names[3], "Pap". Code 0
    // would index before the array, so callers must reject it first.
    return names[(code > static_cast<int>(N) ? 4 : code) - 1];
}

} // namespace

std::optional<std::string> BuildDefaultFileName(const FilterSpec& spec)
{
    // The negated test also refuses a NaN fs, for which a plain fs <= 0.0 would be false.
    if (!(spec.fs > 0.0) || spec.kind < 1 || spec.type < 1)
        return std::nullopt;
    const char* type = ShortName(kTypeShort, spec.type);
    const char* kind = ShortName(kKindShort, spec.kind);
    std::string name;
    if (IsBandType(spec.type))
        name = FormatC(
            "Orvane_%s_%s_O%d_Fc%g-%g@Fs%g", type, kind, spec.order, spec.fc1, spec.fc2, spec.fs);
    else
        name = FormatC("Orvane_%s_%s_O%d_Fc%g@Fs%g", type, kind, spec.order, spec.fc1, spec.fs);
    // A kind that matches no branch, or a Bessel norm without a name, leaves the name as it is.
    if (spec.kind == kCauer)
        name += FormatC(",Rip=%g,Att=%g", spec.ripple, spec.attenuation);
    else if (spec.kind == kChebyshev)
        name += FormatC(",Rip=%g", spec.ripple);
    else if (spec.kind == kChebyshev2)
        name += FormatC(",Att=%g", spec.attenuation);
    else if (spec.kind == kBessel && BesselNormName(spec.besselNorm))
        name += FormatC(",Norm=%s", BesselNormName(spec.besselNorm));
    return name;
}
