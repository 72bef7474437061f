// SPDX-License-Identifier: MIT
// The round-off noise model of a fixed-point direct-form-I cascade.
#include "analysis/roundoff_noise.h"

#include "quant/section_scaling.h"

#include <cmath>
#include <complex>

namespace {

// The path of section k's quantisation point: its own denominator, then every later section.
int NoisePath(const QuantisedCascade& q, int k, BIQUAD* path)
{
    const BIQUAD& own = q.sections[k].values;
    // The numerator is 1 because the error enters at the section's output word: it comes back
    // through a1 and a2 but never passes the section's own b coefficients.
    path[0] = { own.a1, own.a2, 1.0, 0.0, 0.0 };
    int count = 1;
    for (int j = k + 1; j < q.nbSections; ++j)
        path[count++] = q.sections[j].values;
    return count;
}

std::complex<double> SectionAt(const BIQUAD& s, std::complex<double> z1)
{
    const std::complex<double> z2 = z1 * z1;
    return (s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 + s.a1 * z1 + s.a2 * z2);
}

} // namespace

// A power of 0.005 gives 10 log10(0.01) = -20 dB; a negative or NaN power fails the test too and
// gives -infinity.
double PowerDbfs(double power)
{
    return power > 0 ? 10 * std::log10(power / 0.5) : -INFINITY;
}

RoundoffNoise CascadeRoundoffNoise(const QuantisedCascade& q)
{
    RoundoffNoise noise;
    noise.nbSections = q.nbSections;
    // The count is checked before the loops, which index fixed arrays of kMaxSections entries;
    // each early return leaves applies false.
    if (!IsFixedPoint(q.format) || q.nbSections < 1 || q.nbSections > kMaxSections)
        return noise;
    for (int k = 0; k < q.nbSections; ++k) {
        if (q.sections[k].status != SectionStatus::kStable)
            return noise;
    }
    const double lsb = std::ldexp(1.0, -(q.format.wordBits - 1));
    const double grains = std::ldexp(1.0, -q.fractionBits);
    // With F = 1 the error is 0 or -1/2 LSB: mean -(1 - 1/2) / 2 = -1/4 LSB and variance (1 - 1/4)
    // / 12 = 1/16 LSB^2.
    noise.pointMean = -(1 - grains) / 2 * lsb;
    noise.pointVariance = (1 - grains * grains) / 12 * lsb * lsb;

    for (int k = 0; k < q.nbSections; ++k) {
        BIQUAD path[kMaxSections];
        const int count = NoisePath(q, k, path);
        double norms[kMaxSections];
        if (!NodeNorms(path, count, ScaleNorm::kL2, norms))
            return noise;
        // The last node is the path's output, and the square of its L2 norm is the energy sum.
        noise.pathEnergy[k] = norms[count - 1] * norms[count - 1];
        std::complex<double> dc = 1.0;
        for (int j = 0; j < count; ++j)
            dc *= SectionAt(path[j], 1.0);
        noise.pathDcGain[k] = dc.real();
        const double offset = noise.pointMean * noise.pathDcGain[k];
        noise.sectionPower[k] = noise.pointVariance * noise.pathEnergy[k] + offset * offset;
        noise.sectionDbfs[k] = PowerDbfs(noise.sectionPower[k]);
        noise.outputMean += offset;
        noise.totalPower += noise.pointVariance * noise.pathEnergy[k];
    }
    // Variances add, but the offsets add as amplitudes and are squared once: two offsets of m give
    // 4 m^2, not 2 m^2, so totalPower is not the sum of sectionPower.
    noise.totalPower += noise.outputMean * noise.outputMean;
    noise.totalDbfs = PowerDbfs(noise.totalPower);
    noise.applies = true;
    return noise;
}

double NoiseDensityDbfs(const QuantisedCascade& q, const RoundoffNoise& noise, double w)
{
    if (!noise.applies)
        return -INFINITY;
    const std::complex<double> z1 = std::polar(1.0, -w);
    double density = 0;
    for (int k = 0; k < q.nbSections; ++k) {
        BIQUAD path[kMaxSections];
        const int count = NoisePath(q, k, path);
        std::complex<double> g = 1.0;
        for (int j = 0; j < count; ++j)
            g *= SectionAt(path[j], z1);
        density += noise.pointVariance * std::norm(g);
    }
    return PowerDbfs(density);
}
