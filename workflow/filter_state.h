// SPDX-License-Identifier: MIT
// The state that the workflows read and write and that both pictures are drawn from: the
// request, the design or analysed sections, the response tables, the display range, the marker,
// t. max, the modes and the report buffer. The application object owns one for the window;
// orvane-cli makes its own. It is 1.6 MiB (the response tables): make it with MakeLarge
// (util/large_memory.h).
#pragma once

#include "analysis/response_tables.h"
#include "engine/filter_types.h"
#include "formats/report_buffer.h"
#include "quant/precision_format.h"
#include "util/large_memory.h"
#include "workflow/precision_state.h"

#include <cstdint>
#include <memory>

// Sizes of the fixed text buffers, terminator included.
inline constexpr int kFolderCapacity = 260;
inline constexpr int kDefaultFileNameCapacity = 512;

struct TimeResponseData;
struct ViewData;
struct ImplementationHolder;
struct ComparisonSet;
struct RequirementMaskState;

// What the frequency picture shows.
enum class FrequencyView : int32_t
{
    kMagnitude = 0, // the magnitude in dB (the default)
    kPhase = 1, // the unwrapped phase in degrees
    kGroupDelay = 2 // the group delay in samples
};

// What the time picture runs through the cascade.
enum class TimeView : int32_t
{
    kSineBurst = 0, // the sine burst at the marker frequency (the default)
    kImpulse = 1,
    kStep = 2
};

// The frequency picture's axis as the marker rule reads it (workflow/marker_rule.h), set by the
// rules and by the picture's layout, read by painting: the picture's width and the left end and
// width of its grid in picture columns, the hertz per grid column of the curve last drawable,
// and the marker's column (-1 before it is first placed).
struct FrequencyAxis
{
    int pictureWidth = 0;
    int gridLeft = 0;
    int gridWidth = 0;
    double hzPerPixel = 0;
    int markerColumn = -1;
};

// About 1.6 MiB, nearly all of it the response tables that the first sweep writes whole.
struct FilterState
{
    // The frequency-response tables of the current filter: tables.respDb[3][65536],
    // respStep[3], respCount[3], nyquist (half the sampling frequency, Hz) and the dB extremes.
    ResponseTables tables {};
    double fMin = 0; // f. min, left end of the frequency axis, Hz
    double fMax = 20000; // f. max, right end of the frequency axis, Hz

    FilterSpec spec {}; // the current design request
    FilterDesign design {}; // the current design, or the analysed biquad sections
    double markerFrequency = 0; // Hz: the marker, and the frequency of the time graph's burst
    double tMax = 0.1; // t. max, the span of the time graph, seconds
    int32_t designMade = 0; // 1 once a design or an analysis has succeeded
    bool designValid = false; // the pictures show the current design (cleared by a failure)
    int32_t editorOpen = 0; // 1 while the editor window exists
    int32_t logScale = 0; // 0 linear, 1 logarithmic frequency axis
    int32_t analyzerMode = 0; // 0 Filter Synthesizer, 1 Filter Analyzer

    char loadFolder[kFolderCapacity] {}; // folder of the last loaded file (preference FileInPath)
    char saveFolder[kFolderCapacity] {}; // folder of the last saved file

    // The report text: report.reportText[65536] (also the text of a loaded file),
    // report.reportLength, and report.reportOverflow (set when a report did not fit).
    ReportBuffer report {};
    char defaultFileName[kDefaultFileNameCapacity] = "Orvane"; // suggested name for Save

    // The views of the two pictures, and the number format the cascade is checked in (double:
    // the design alone, as it is).
    FrequencyView frequencyView = FrequencyView::kMagnitude;
    TimeView timeView = TimeView::kSineBurst;
    PrecisionFormat precision = kDoubleFormat;
    // The worst status of the design's or analysed sections in double (stable, marginal or
    // unstable), from the last UpdateDerivedData.
    SectionStatus designStatus = SectionStatus::kStable;
    // The cascade in that format beside the design (1.5 MiB); allocated only while a format
    // other than double is chosen.
    LargePtr<PrecisionResult> quantised;
    // What the views derive from the design: the table of a frequency view other than the
    // magnitude and the pole-zero points (workflow/views.h); null until one is asked for.
    std::shared_ptr<ViewData> views;
    // The Implementation window's choice, implementation and curves
    // (workflow/implementation_workflow.h); null until the window first opens.
    std::shared_ptr<ImplementationHolder> implementation;
    // The time picture's simulation (workflow/time_response.h), over timeColumns columns: the
    // time picture's grid width, set when the pictures are laid out (0 before,
    // SetPictureLayout in workflow/marker_rule.h).
    std::shared_ptr<TimeResponseData> timeResponse;
    int timeColumns = 0;
    FrequencyAxis frequencyAxis;
    // The filters kept for comparison (workflow/comparison.h); null until one is kept.
    std::shared_ptr<ComparisonSet> comparisons;
    // The requirement drawn on the magnitude picture (workflow/requirement_mask.h); null until
    // one is given.
    std::shared_ptr<RequirementMaskState> requirement;
};

// The state's cascade in the chosen number format when there is one to show and run: a format
// other than double whose quantisation succeeded; null otherwise.
inline const PrecisionResult* QuantisedInUse(const FilterState& st)
{
    if (st.precision.kind == PrecisionKind::kDouble || !st.quantised || !st.quantised->valid)
        return nullptr;
    return st.quantised.get();
}
