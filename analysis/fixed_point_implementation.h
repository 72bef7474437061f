// SPDX-License-Identifier: MIT
// A cascade as it will run in fixed point: its sections ordered and scaled, quantised, and
// what that implementation does to a signal: the gain from the input to every section's
// output, the round-off noise at the output and the zero-input limit cycles.
#pragma once

#include "analysis/limit_cycles.h"
#include "analysis/roundoff_noise.h"
#include "quant/quantiser.h"
#include "quant/section_scaling.h"

#include <atomic>
#include <functional>
#include <string>

struct FixedPointImplementation
{
    PrecisionFormat format = kQ15Format;
    ScaledCascade scaled {}; // the order, the real factors and the scaled sections
    QuantisedCascade quantised {}; // scaled.design in format
    // Gains from the cascade's input to each section's output, quantised coefficients, in
    // implemented order: the peak over frequency (safe for sines) and the impulse response's
    // absolute sum (safe for any input); infinite from an unstable section on.
    double peakGain[kMaxSections] = {};
    double sumGain[kMaxSections] = {};
    RoundoffNoise noise {};
    bool cyclesSearched = false;
    LimitCycleSearch cycles {};
};

// Orders and scales design (ScaleCascade), quantises the result to format (QuantiseCascade)
// and measures it (MeasureImplementation); the limit cycles are left unsearched.
// With l1 scaling the promise is that no input within full scale overflows a section, and the
// quantised cascade must keep it too: where a quantised node's l1 gain plus the bound of the
// truncations before it (each under one LSB, through the l1 gain of its path) exceeds the
// largest word, that section's factor is lowered by the excess (out.scaled.scale and
// overallGain include it) and the cascade is quantised again.
// Returns 0 with out filled; -1 when design has no section or more than kMaxSections, -2 when
// a coefficient is not finite, -3 when format is not a valid fixed-point format.
int ImplementCascade(const FilterDesign& design, const PrecisionFormat& format, SectionOrder order,
    ScaleNorm norm, FixedPointImplementation& out);

// Recomputes the gains and the noise of out.quantised (after its words were changed).
void MeasureImplementation(FixedPointImplementation& out);

// The largest of the gains of the first count nodes and the node (0-based) where it is.
double LargestGain(const double* gains, int count, int& node);

// Headroom in bits of a node whose gain is g: log2(1 / g), negative when a full-scale input can
// overflow it; infinite for a gain of 0.
double HeadroomBits(double gain);

// The limit-cycle search of an implementation, bounded to about a second for the longest
// cascade (proportionally less for a shorter one), cancellable through cancel and reporting its
// progress (0 .. 1) through progress, both optional. Sets impl.cycles and impl.cyclesSearched.
void SearchImplementationCycles(FixedPointImplementation& impl,
    const std::atomic<bool>* cancel = nullptr, std::function<void(double)> progress = {});

// "found, a granular cycle of period 7, amplitude 12 LSB", "found, the dead band: a constant
// of 1 LSB", "found, an overflow oscillation of period 50, amplitude 2100834986 LSB", "none
// found", "none found (search cut short)", "does not apply" or "not searched".
std::string LimitCycleText(const FixedPointImplementation& impl);
