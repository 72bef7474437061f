// SPDX-License-Identifier: MIT
// The bounded search for zero-input limit cycles, on the bit-exact fixed-point model.
#include "analysis/limit_cycles.h"

#include "quant/cascade_arithmetic.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using State = std::vector<CascadeArithmetic::WordState>;

// Small states tried in every section: |y1|, |y2| up to this many LSB.
constexpr int kSmallStates = 8;

// Trial compares whole snapshots: with zero input the next state follows from the present one, so
// a state met twice is met again forever.
State Snapshot(const CascadeArithmetic& arithmetic)
{
    State s(static_cast<size_t>(arithmetic.sectionCount()));
    for (int k = 0; k < arithmetic.sectionCount(); ++k)
        s[static_cast<size_t>(k)] = arithmetic.SectionState(k);
    return s;
}

// s must hold one entry per section of arithmetic.
void Restore(CascadeArithmetic& arithmetic, const State& s)
{
    for (int k = 0; k < arithmetic.sectionCount(); ++k)
        arithmetic.SetSectionState(k, s[static_cast<size_t>(k)]);
}

bool IsZero(const State& s)
{
    return std::all_of(s.begin(), s.end(), [](const CascadeArithmetic::WordState& w) {
        return w.x1 == 0 && w.x2 == 0 && w.y1 == 0 && w.y2 == 0;
    });
}

// Runs trials on a caller's arithmetic under one deadline. SearchLimitCycles moves end and clears
// stopped between its phases, so one object serves the whole search.
class Search
{
public:
    Search(const LimitCycleOptions& o, Clock::time_point deadline)
        : options(o)
        , end(deadline)
    { }

    // Latches: once the deadline or a cancel has been seen it keeps returning true, without
    // reading the clock, until stopped is cleared from outside.
    bool Stopped()
    {
        if (stopped)
            return true;
        if ((options.cancel && options.cancel->load()) || Clock::now() >= end)
            stopped = true;
        return stopped;
    }

    // Runs arithmetic with zero input from start until its state repeats (Brent's algorithm);
    // the cycle found, if any and not the zero state.
    LimitCycle Trial(CascadeArithmetic& arithmetic, const State& start)
    {
        LimitCycle cycle;
        Restore(arithmetic, start);
        State tortoise = start;
        arithmetic.FilterWord(0);
        State hare = Snapshot(arithmetic);
        long long power = 1;
        long long lambda = 1;
        long long steps = 1;
        // The tortoise jumps to the hare after 1, 2, 4, ... steps, and lambda counts the steps
        // since. Example: states s0 s1 s2 s3 s4 and back to s2. The tortoise moves to s1, then to
        // s3; the hare goes on through s4 and s2 and meets it at s3 with lambda = 3, the period.
        while (hare != tortoise) {
            // Giving up returns a cycle that is not found, the same answer as for a state that
            // dies out. The clock and the cancel flag are looked at once in 4096 steps to keep the
            // loop cheap.
            if (steps >= options.maxSteps || ((steps & 4095) == 0 && Stopped()))
                return cycle;
            if (power == lambda) {
                tortoise = hare;
                power *= 2;
                lambda = 0;
            }
            arithmetic.FilterWord(0);
            hare = Snapshot(arithmetic);
            ++lambda;
            ++steps;
        }
        // Reaching rest also ends the loop, with period 1. A constant state other than zero passes
        // this test and is reported as a cycle of period 1.
        if (IsZero(tortoise))
            return cycle;
        cycle.found = true;
        cycle.period = static_cast<int>(lambda);
        cycle.nbSections = arithmetic.sectionCount();
        // The tortoise is on the cycle itself, not on the transient from start, so a run from this
        // state repeats from its first sample.
        for (int k = 0; k < cycle.nbSections; ++k) {
            const CascadeArithmetic::WordState& w = tortoise[static_cast<size_t>(k)];
            cycle.initialState[k] = { w.x1, w.x2, w.y1, w.y2 };
        }
        // Replays exactly one period to measure it. Overflows are taken as a difference over this
        // replay, so those met on the way into the cycle do not count.
        Restore(arithmetic, tortoise);
        const CascadeArithmetic::OverflowCount before = arithmetic.overflows();
        for (long long i = 0; i < lambda; ++i) {
            arithmetic.FilterWord(0);
            for (int k = 0; k < cycle.nbSections; ++k)
                cycle.amplitudeLsb = std::max<int64_t>(
                    cycle.amplitudeLsb, std::llabs(arithmetic.SectionState(k).y1));
        }
        const CascadeArithmetic::OverflowCount& after = arithmetic.overflows();
        cycle.overflow = after.saturations != before.saturations || after.wraps != before.wraps;
        return cycle;
    }

    // Held by reference: the caller's options must outlive the search.
    const LimitCycleOptions& options;
    Clock::time_point end;
    bool stopped = false;
};

QuantisedCascade SectionAlone(const QuantisedCascade& q, int k)
{
    QuantisedCascade one = q;
    one.nbSections = 1;
    one.sections[0] = q.sections[k];
    return one;
}

// A random word whose size spreads evenly over the octaves up to full scale.
int64_t RandomWord(std::mt19937_64& random, int wordBits)
{
    std::uniform_real_distribution<double> octave(0.0, wordBits - 1.0);
    const double amplitude = std::exp2(octave(random));
    std::uniform_real_distribution<double> within(-amplitude, amplitude);
    const double top = std::ldexp(1.0, wordBits - 1);
    // Rounding can reach +2^(wordBits-1), which a word cannot hold: with 16 bits, 32767.6 rounds
    // to 32768 and is clamped to 32767.
    return static_cast<int64_t>(std::clamp(std::round(within(random)), -top, top - 1));
}

} // namespace

// A strict order: found before not found, then amplitude, then period. Equal cycles give false, so
// the search keeps the one it met first.
bool LargerCycle(const LimitCycle& a, const LimitCycle& b)
{
    if (a.found != b.found)
        return a.found;
    if (a.amplitudeLsb != b.amplitudeLsb)
        return a.amplitudeLsb > b.amplitudeLsb;
    return a.period > b.period;
}

LimitCycleSearch SearchLimitCycles(const QuantisedCascade& q, const LimitCycleOptions& options)
{
    LimitCycleSearch result;
    result.nbSections = q.nbSections;
    if (!IsFixedPoint(q.format) || q.nbSections < 1 || q.nbSections > kMaxSections)
        return result;
    // One section with another status is enough to return before applies is set.
    for (int k = 0; k < q.nbSections; ++k) {
        if (q.sections[k].status != SectionStatus::kStable)
            return result;
    }
    result.applies = true;
    const auto start = Clock::now();
    const auto budget = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(std::max(options.seconds, 0.0)));
    Search search(options, start + budget);
    // The fixed seed makes each run draw the same sequence of starts; only the time limit or a
    // cancel changes how many are tried.
    std::mt19937_64 random(0x6f7276616e65ULL);
    const int wordBits = q.format.wordBits;
    const int n = q.nbSections;
    const long long smallTrials = (2 * kSmallStates + 1) * (2 * kSmallStates + 1);
    // An upper bound: the lone n stands for the cascade starts taken from section cycles, and
    // sections without a cycle give none. With 2 sections, 100 trials each and 50 cascade trials
    // it is 2 * (289 + 100) + 2 + 50 = 830.
    const double planned = static_cast<double>(n) * (smallTrials + options.trialsPerSection) + n
        + options.cascadeTrials;
    const auto report = [&]() {
        if (options.progress)
            options.progress(std::min(1.0, static_cast<double>(result.trials) / planned));
    };

    // Each section alone gets an equal share of 60 % of the budget.
    bool sectionsComplete = true;
    for (int k = 0; k < n && !search.Stopped(); ++k) {
        // Deadlines count from the common start: 3 sections and 10 s give 2, 4 and 6 s.
        search.end = std::min(start + budget, start + budget * 6 / 10 * (k + 1) / n);
        CascadeArithmetic arithmetic(SectionAlone(q, k));
        LimitCycle& best = result.section[k];
        // A section alone with zero input has zero input history, so only y1 and y2 are varied.
        const auto consider = [&](int64_t y1, int64_t y2) {
            const LimitCycle c = search.Trial(arithmetic, { { 0, 0, y1, y2 } });
            if (LargerCycle(c, best))
                best = c;
            ++result.trials;
        };
        for (int64_t y1 = -kSmallStates; y1 <= kSmallStates; ++y1)
            for (int64_t y2 = -kSmallStates; y2 <= kSmallStates; ++y2)
                consider(y1, y2);
        report();
        int t = 0;
        for (; t < options.trialsPerSection && Clock::now() < search.end; ++t) {
            if (options.cancel && options.cancel->load())
                break;
            consider(RandomWord(random, wordBits), RandomWord(random, wordBits));
            if (t % 16 == 0)
                report();
        }
        // Here stopped tells that a trial was cut short, which t alone would not show.
        sectionsComplete = sectionsComplete && t == options.trialsPerSection && !search.stopped;
        search.stopped = options.cancel && options.cancel->load();
    }

    // The cascade: from each section's largest cycle (the sections before it at rest, as
    // zero input leaves the first), then from random states.
    search.end = start + budget;
    // The flag latches, so it is cleared to give the cascade the rest of the budget; a cancel is
    // seen again at the next Stopped().
    search.stopped = false;
    CascadeArithmetic cascade(q);
    const auto considerCascade = [&](const State& s) {
        const LimitCycle c = search.Trial(cascade, s);
        if (LargerCycle(c, result.cascade))
            result.cascade = c;
        ++result.trials;
    };
    for (int k = 0; k < n && !search.Stopped(); ++k) {
        if (!result.section[k].found)
            continue;
        State s(static_cast<size_t>(n));
        // Only the outputs are copied: the section ran on zero input, so its x1 and x2 are 0 on
        // the cycle.
        const SectionWords& w = result.section[k].initialState[0];
        s[static_cast<size_t>(k)] = { 0, 0, w.y1, w.y2 };
        considerCascade(s);
    }
    int t = 0;
    // The count is tested first, so a deadline passing after the last trial does not set stopped
    // and spoil complete.
    for (; t < options.cascadeTrials && !search.Stopped(); ++t) {
        State s(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k) {
            const int64_t y1 = RandomWord(random, wordBits);
            const int64_t y2 = RandomWord(random, wordBits);
            // The inputs of a section are the outputs of the one before it.
            const CascadeArithmetic::WordState before
                = k > 0 ? s[static_cast<size_t>(k - 1)] : CascadeArithmetic::WordState {};
            s[static_cast<size_t>(k)] = { before.y1, before.y2, y1, y2 };
        }
        considerCascade(s);
        if (t % 8 == 0)
            report();
    }
    // Means that the planned trials ran without being cut by time or cancel; trials that gave up
    // at maxSteps still count as run.
    result.complete = sectionsComplete && !search.stopped && t == options.cascadeTrials;
    report();
    return result;
}
