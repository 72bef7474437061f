// SPDX-License-Identifier: MIT
// A bounded search for the zero-input limit cycles of a fixed-point cascade in the arithmetic
// of the bit-exact model: granular cycles from the truncation (the dead band's constants
// included) and, where the output wraps, overflow oscillations.
#pragma once

#include "quant/quantiser.h"

#include <atomic>
#include <cstdint>
#include <functional>

// A state of one section: the last two inputs and outputs, as stored words.
struct SectionWords
{
    int64_t x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    bool operator==(const SectionWords&) const = default;
};

struct LimitCycle
{
    bool found = false;
    int period = 0; // samples after which the state repeats
    // The largest |output word| of any section along the cycle, in LSB.
    int64_t amplitudeLsb = 0;
    // An output left the word range along the cycle (wrapped or saturated): an overflow
    // oscillation rather than a granular cycle.
    bool overflow = false;
    // An initial state (per section, in the cascade's order) that lies on the cycle: run with
    // zero input from it, the state repeats after period samples.
    SectionWords initialState[kMaxSections] = {};
    int nbSections = 0; // sections of initialState: 1 for a section alone
};

// True when a is the larger cycle: a found cycle over none, then the larger amplitude, then
// the longer period.
bool LargerCycle(const LimitCycle& a, const LimitCycle& b);

struct LimitCycleSearch
{
    // False when the cascade is not fixed point or a quantised section is not strictly stable:
    // a cycle there says nothing the status does not.
    bool applies = false;
    // False when the search was cancelled or ran out of time before its last trial.
    bool complete = false;
    int nbSections = 0;
    // Each section alone, with zero input (its state's x1 and x2 then 0).
    LimitCycle section[kMaxSections];
    // The whole cascade: the largest cycle found.
    LimitCycle cascade;
    long long trials = 0;
};

struct LimitCycleOptions
{
    double seconds = 1.0; // time budget of the whole search
    int trialsPerSection = 400; // random starting states per section
    int cascadeTrials = 200; // random starting states of the whole cascade
    int maxSteps = 1 << 17; // longest run of one trial (transient plus twice the period)
    const std::atomic<bool>* cancel = nullptr; // set by another thread to stop the search
    std::function<void(double)> progress; // 0 .. 1, called between trials
};

// Searches cascade's zero-input cycles: for each section alone, every state with |y1|, |y2|
// up to 8 LSB and random states whose amplitude spreads evenly over the octaves up to full
// scale; then the whole cascade from every section on its largest cycle, and from random states.
// Each trial runs until its state repeats (Brent's cycle detection on the full state) or
// maxSteps. The random states come from a fixed seed: the same cascade gives the same result
// unless the time runs out. Returns the search; its figures mean something only when applies.
LimitCycleSearch SearchLimitCycles(
    const QuantisedCascade& cascade, const LimitCycleOptions& options);
