// SPDX-License-Identifier: MIT
// Writes the design record of one request as a data file for the report goldens: every double
// as a C99 hexadecimal float, so the goldens and the tests read exactly the engine's values.
//   formats_dump_design KIND TYPE ORDER RIPPLE FS FC1 FC2 ATTENUATION
#include "engine/design.h"
#include "engine/validate.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    if (argc != 9) {
        fprintf(stderr, "usage: %s KIND TYPE ORDER RIPPLE FS FC1 FC2 ATTENUATION\n", argv[0]);
        return 2;
    }
    FilterSpec spec {};
    spec.kind = static_cast<FilterKind>(atoi(argv[1]));
    spec.type = static_cast<FilterType>(atoi(argv[2]));
    spec.order = atoi(argv[3]);
    spec.coefCapacity = kMaxRoots;
    spec.ripple = strtod(argv[4], nullptr);
    spec.fs = strtod(argv[5], nullptr);
    spec.fc1 = strtod(argv[6], nullptr);
    spec.fc2 = strtod(argv[7], nullptr);
    spec.attenuation = strtod(argv[8], nullptr);
    FilterDesign design {};
    if (!ValidateFilterSpec(spec) || DesignFilter(spec, design) != 0) {
        fprintf(stderr, "the request cannot be designed\n");
        return 1;
    }
    printf("spec %d %d %d %a %a %a %a %a\n", spec.kind, spec.type, spec.order, spec.ripple, spec.fs,
        spec.fc1, spec.fc2, spec.attenuation);
    printf("counts %d %d %d\n", design.nbPoles, design.nbCoefs, design.nbSections);
    for (int i = 0; i < design.nbPoles; ++i)
        printf("pole %a %a\n", design.poles[i].re, design.poles[i].im);
    for (int i = 0; i < design.nbPoles; ++i)
        printf("zero %a %a\n", design.zeros[i].re, design.zeros[i].im);
    for (int i = 0; i < design.nbCoefs; ++i)
        printf("coef %a %a\n", design.denCoefs[i], design.numCoefs[i]);
    for (int i = 0; i < design.nbSections; ++i) {
        const BIQUAD& s = design.biquads[i];
        printf("biquad %a %a %a %a %a\n", s.a1, s.a2, s.b0, s.b1, s.b2);
    }
    return 0;
}
