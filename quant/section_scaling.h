// SPDX-License-Identifier: MIT
// The order in which a cascade's sections run and the scale factors folded into their
// numerators, so that the gain from the cascade's input to every section's output is 1 in a
// chosen norm; the norms themselves (L-infinity, L2, l1) of those node transfer functions.
#pragma once

#include "engine/filter_types.h"

#include <optional>
#include <string>
#include <string_view>

enum class SectionOrder
{
    kDesigned, // the report's order
    kUp, // by increasing largest pole radius: the least resonant section first
    kDown // by decreasing largest pole radius: the most resonant section first
};

enum class ScaleNorm
{
    kNone, // no factor: the sections as designed
    kLinf, // peak of |F(e^jw)| over frequency: a full-scale sine never exceeds full scale
    kL2, // sqrt(sum f[n]^2): unit variance for white input, the noise-friendly choice
    kL1 // sum |f[n]|: no input bounded by 1 can exceed 1
};

// "designed", "up", "down"; "none", "linf", "l2", "l1".
const char* SectionOrderName(SectionOrder order);
const char* ScaleNormName(ScaleNorm norm);
// The value of a name, compared exactly; nothing for an unknown name.
std::optional<SectionOrder> ParseSectionOrder(std::string_view name);
std::optional<ScaleNorm> ParseScaleNorm(std::string_view name);
// "designed, up, down" and "none, linf, l2, l1", for usage messages.
std::string SectionOrderNames();
std::string ScaleNormNames();

// The norm of the transfer function from the input of sections[0] to the output of each
// section k (the product of the first k + 1 sections), for k in 0 .. count - 1, into norms.
// kNone gives 1 for every node. L2 and l1 sum the impulse response until its tail is below
// 1e-13 of the sum (at most kMaxNormSamples samples); L-infinity searches a grid refined around
// every pole angle and then polishes each local peak by golden-section search (relative error
// below 1e-9). Returns true; false when a denominator of the first count sections is not
// strictly stable or a coefficient is not finite, and then the norms of the node where that
// happens and of every later node are infinite.
bool NodeNorms(const BIQUAD* sections, int count, ScaleNorm norm, double* norms);

// Longest impulse response summed by NodeNorms.
inline constexpr int kMaxNormSamples = 1 << 23;

// The peak magnitude over frequency of one product of sections (NodeNorms' L-infinity of its
// last node) and the normalised angular frequency (0 .. pi) where it is reached.
double PeakGain(const BIQUAD* sections, int count, double* where = nullptr);

// A cascade put in an order and scaled.
struct ScaledCascade
{
    SectionOrder order = SectionOrder::kDesigned;
    ScaleNorm norm = ScaleNorm::kNone;
    int nbSections = 0;
    // The designed (report) index, 0-based, of each section in implemented order.
    int source[kMaxSections] = {};
    // The factor folded into each section's numerator, in implemented order.
    double scale[kMaxSections] = {};
    // The product of the factors: the scaled cascade is overallGain times the designed one.
    double overallGain = 1;
    // The designed largest pole radius of each section, in implemented order.
    double poleRadius[kMaxSections] = {};
    // nbSections and biquads in implemented order with the scaled numerators; the other fields
    // are 0.
    FilterDesign design {};
    // False when a designed section is not strictly stable, so that no norm is finite: the
    // factors are then 1 (the sections reordered only).
    bool scaled = true;
};

// Orders the sections of design (ties keep the designed order) and computes the factors: with
// n_k the chosen norm from the input to the output of the k-th section in the new order
// (n_0 = 1 before the first), g_k = n_{k-1} / n_k, so that after folding g_1 .. g_k into the
// numerators every node's norm is exactly 1, and overallGain = 1 / n_N.
// Returns 0 with out filled; -1 when design has no section or more than kMaxSections; -2 when a
// coefficient is not finite. out is untouched on failure.
int ScaleCascade(
    const FilterDesign& design, SectionOrder order, ScaleNorm norm, ScaledCascade& out);
