// SPDX-License-Identifier: MIT
// The time picture's simulation on the state.
#include "workflow/time_response.h"

#include "quant/cascade_arithmetic.h"
#include "util/cformat.h"
#include "workflow/views.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// FNV-1a over the bytes of the sections in use and the sampling frequency.
uint64_t CascadeDigest(const FilterState& st)
{
    // The digest covers raw bytes, so a change of any bit in these values, however small, gives a
    // new digest and with it a new run.
    uint64_t h = 14695981039346656037ull;
    auto add = [&h](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t k = 0; k < size; ++k) {
            h ^= bytes[k];
            h *= 1099511628211ull;
        }
    };
    // The clamp bounds how many sections are read, so a count outside 0 .. kMaxSections cannot
    // size the read below; a negative count hashes no section bytes. The count itself is hashed
    // unclamped.
    const int sections = std::clamp(st.design.nbSections, 0, kMaxSections);
    add(&st.design.nbSections, sizeof st.design.nbSections);
    add(st.design.biquads, sizeof(BIQUAD) * static_cast<size_t>(sections));
    add(&st.spec.fs, sizeof st.spec.fs);
    return h;
}

} // namespace

// Defined here because the unique_ptr member needs the complete CascadeArithmetic to destroy it,
// and the header only declares that class.
TimeResponseData::TimeResponseData() = default;
TimeResponseData::~TimeResponseData() = default;

const TimeResponseData* UpdateTimeResponse(FilterState& st, bool force)
{
    // Without columns even force runs nothing: the caller gets the previous result, or null.
    if (st.timeColumns <= 0)
        return st.timeResponse.get();
    // This snapshot must cover all that the request below takes from the state. A value added to
    // the request but not here could change without causing a new run.
    TimeResponseInputs inputs;
    inputs.cascade = CascadeDigest(st);
    inputs.precision = st.precision;
    inputs.nyquist = st.tables.nyquist;
    inputs.markerFrequency = st.markerFrequency;
    inputs.tMax = st.tMax;
    inputs.columns = st.timeColumns;
    inputs.analyzerMode = st.analyzerMode;
    inputs.view = st.timeView;
    inputs.designValid = st.designValid;
    if (!st.timeResponse)
        st.timeResponse = std::make_shared<TimeResponseData>();
    TimeResponseData& data = *st.timeResponse;
    // The made flag keeps a fresh object, whose inputs are defaults, from passing for a finished
    // run. A NaN among the doubles never compares equal, so it leads to a new run on each call.
    if (data.made && !force && data.inputs == inputs)
        return &data;

    BurstRequest request {};
    request.fs = st.spec.fs;
    request.frequency = st.markerFrequency;
    request.tMax = st.tMax;
    request.gridWidth = st.timeColumns;
    request.analyzerMode = st.analyzerMode;
    request.designValid = st.designValid;
    request.arithmetic = nullptr;
    // Each quantised run gets a newly built arithmetic, so the overflow counts read afterwards are
    // not those of an earlier run. When QuantisedInUse gives null, the request keeps its null
    // pointer.
    if (const PrecisionResult* q = QuantisedInUse(st)) {
        if (!data.arithmetic)
            data.arithmetic = std::make_unique<CascadeArithmetic>(q->cascade);
        else
            *data.arithmetic = CascadeArithmetic(q->cascade);
        request.arithmetic = data.arithmetic.get();
    }
    request.input = TimeInputOf(st.timeView);
    // Local copies, so that whatever the run does with the markers cannot reach the state. The
    // burst starts at the marker's frequency.
    double nyquist = st.tables.nyquist;
    double marker = st.markerFrequency;
    double burstFrequency = st.markerFrequency;
    BurstMarkers markers { nyquist, marker, burstFrequency };
    data.status = data.burst.Run(request, st.design, markers);
    data.warning = data.burst.result().warning;
    data.saturations = 0;
    data.wraps = 0;
    data.firstOverflowSection = -1;
    // The request's pointer is tested because it tells what this run used; data.arithmetic can
    // still hold the object of an earlier run.
    if (request.arithmetic && data.status != kBurstNoDesign) {
        const CascadeArithmetic::OverflowCount& o = request.arithmetic->overflows();
        data.saturations = o.saturations;
        data.wraps = o.wraps;
        data.firstOverflowSection = o.firstSection;
    }
    // The peak test below is a negated less-than so that a NaN peak, which fails every ordering
    // comparison, also counts as out of range.
    const BurstResult& r = data.burst.result();
    // The arithmetic stands for an unbounded value with kOverflowValue: such an output cannot be
    // scaled or drawn.
    if (data.status == kBurstSimulated
        && (!(r.peak < kOverflowValue) || !std::isfinite(r.outputGain))) {
        data.status = kBurstOutOfRange;
        data.warning = "! Out of Range !";
    }
    // Recorded whatever the status, so a run that ended without a picture is not repeated until an
    // input changes.
    data.inputs = inputs;
    data.made = true;
    return &data;
}

std::string OverflowLegend(const TimeResponseData& data)
{
    if (data.firstOverflowSection < 0 || (data.saturations <= 0 && data.wraps <= 0))
        return {};
    // The input is named from the run's own snapshot, so the legend matches the counts even if the
    // state's view has changed since.
    const char* input = "burst";
    if (data.inputs.view == TimeView::kImpulse)
        input = "impulse";
    else if (data.inputs.view == TimeView::kStep)
        input = "step";
    // With 1 saturation, 3 wraps, the step view and first section 0 the text is "step: 1
    // saturation, 3 wrap-arounds from section 1".
    std::string counts;
    if (data.saturations > 0)
        counts = FormatC("%lld saturation%s", data.saturations, data.saturations == 1 ? "" : "s");
    if (data.wraps > 0)
        counts += FormatC("%s%lld wrap-around%s", counts.empty() ? "" : ", ", data.wraps,
            data.wraps == 1 ? "" : "s");
    return FormatC("%s: %s from section %d", input, counts.c_str(), data.firstOverflowSection + 1);
}
