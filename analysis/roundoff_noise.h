// SPDX-License-Identifier: MIT
// The round-off noise of a fixed-point cascade run by the direct-form-I kernels (64-bit
// accumulator, output shifted right with truncation): each section's quantisation point
// modelled as additive noise through its path to the cascade's output.
#pragma once

#include "quant/quantiser.h"

struct RoundoffNoise
{
    // False when the cascade is not fixed point, or a quantised section is not strictly stable
    // (its noise gain is unbounded): no figure below then means anything.
    bool applies = false;
    int nbSections = 0;
    // Mean and variance of each quantisation point's error, in full-scale units (1 = one LSB
    // times 2^(W-1)). The output word is floor(acc / 2^F): the error takes the 2^F values
    // -j 2^-F LSB, j = 0 .. 2^F - 1, with mean -(1 - 2^-F) / 2 LSB and variance
    // (1 - 2^-2F) / 12 LSB^2.
    double pointMean = 0;
    double pointVariance = 0;
    // Per section, in the cascade's order: the energy sum g_k[n]^2 of the path
    // G_k = (1 / A_k) H_{k+1} ... H_N from its quantisation point to the output, and the path's
    // DC gain G_k(1).
    double pathEnergy[kMaxSections] = {};
    double pathDcGain[kMaxSections] = {};
    // The output noise power that section k's point alone causes: variance * energy +
    // (mean * G_k(1))^2; and in dB relative to a full-scale sine (power 1/2).
    double sectionPower[kMaxSections] = {};
    double sectionDbfs[kMaxSections] = {};
    // The DC offset at the output, sum of mean * G_k(1): the truncations' means arrive together.
    double outputMean = 0;
    // sum of variance * energy + outputMean^2, and in dB relative to a full-scale sine.
    double totalPower = 0;
    double totalDbfs = 0;
};

// The noise of cascade as CascadeArithmetic's fixed-point model runs it (its words and
// fractionBits, its output word of W bits), assuming no output ever leaves the word range.
RoundoffNoise CascadeRoundoffNoise(const QuantisedCascade& cascade);

// The noise's power spectral density at the normalised angular frequency w (0 .. pi), without
// the DC line: sum over k of variance |G_k(e^jw)|^2, such that a white noise of power P reads P.
// In dB relative to a full-scale sine: 10 log10(density / 0.5). -infinity where the noise
// does not apply or the density is 0.
double NoiseDensityDbfs(const QuantisedCascade& cascade, const RoundoffNoise& noise, double w);

// 10 log10(power / 0.5), -infinity for a power of 0.
double PowerDbfs(double power);
