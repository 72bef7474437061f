// SPDX-License-Identifier: MIT
// The workflows of the application on its shared state.
#include "workflow/filter_workflow.h"

#include "analysis/sweep_grid.h"
#include "engine/design.h"
#include "engine/validate.h"
#include "formats/file_name.h"
#include "formats/report_reader.h"
#include "formats/report_writer.h"
#include "util/cformat.h"
#include "util/util.h"
#include "workflow/comparison.h"
#include "workflow/implementation_workflow.h"
#include "workflow/marker_rule.h"
#include "workflow/preferences.h"
#include "workflow/request.h"
#include "workflow/requirement_mask.h"
#include "workflow/time_response.h"
#include "workflow/views.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The sampling frequency of sections whose text names none.
constexpr double kDefaultAnalysisFs = 48000;
// The dB axis rounding without preferences (tenths of a dB).
constexpr uint32_t kDefaultDbRounding = 20;

// A value in a reason as it was given ("3.0000001", where "%g" shows "3").
std::string Shown(double x)
{
    return ShortestC(x);
}

} // namespace

std::string DesignFailureMessage(DesignOutcome outcome)
{
    const char* format = nullptr;
    switch (outcome) {
    case DesignOutcome::kDesigned:
        return {};
    case DesignOutcome::kInvalidParameters:
        format = "Parameters not valid for this type of filter: error %d";
        break;
    case DesignOutcome::kDesignFailed:
        format = "Could not design the filter: error %d";
        break;
    case DesignOutcome::kResponseFailed:
        format = "Could not calculate the frequency response: error %d";
        break;
    }
    return FormatC(format, static_cast<int>(outcome));
}

std::string DesignFailureReason(
    const FilterSpec& r, DesignOutcome outcome, SpecProblem problem, double fMax)
{
    const double nyq = r.fs / 2;
    switch (outcome) {
    case DesignOutcome::kDesigned:
        return {};
    case DesignOutcome::kInvalidParameters:
        switch (problem) {
        case SpecProblem::kNone:
            return {};
        case SpecProblem::kNotFinite:
            if (!std::isfinite(r.fs))
                return "the sampling frequency is not a finite number";
            if (!std::isfinite(r.fc1))
                return "fc1 is not a finite number";
            return !std::isfinite(r.ripple) ? "the ripple is not a finite number"
                                            : "the attenuation is not a finite number";
        case SpecProblem::kUnknownKind:
            return FormatC("the kind (code %d) is not Butterworth, Chebyshev or Cauer", r.kind);
        case SpecProblem::kOrderAbove16:
            return FormatC("the order %d is above 16", r.order);
        case SpecProblem::kFsNotPositive:
            return r.fs > 0.0
                ? FormatC(
                    "the sampling frequency (%s Hz) is not below 1e10 Hz", Shown(r.fs).c_str())
                : FormatC("the sampling frequency (%s Hz) is not above 0 Hz", Shown(r.fs).c_str());
        case SpecProblem::kFc1OutsideRange:
            return FormatC("fc1 = %s Hz lies outside 0 .. %s Hz, half the sampling frequency",
                Shown(r.fc1).c_str(), Shown(nyq).c_str());
        case SpecProblem::kFc2OutsideRange:
            return FormatC("fc2 = %s Hz lies outside 0 .. %s Hz, half the sampling frequency",
                Shown(r.fc2).c_str(), Shown(nyq).c_str());
        case SpecProblem::kLowPassAtZero:
            return "a Low Pass corner must lie above 0 Hz (a negative corner is corrected to 0 "
                   "Hz): give "
                   "a corner above 0 Hz";
        case SpecProblem::kHighPassAtNyquist:
            return FormatC(
                "a High Pass corner must lie below half the sampling frequency (%s "
                "Hz), the value a higher corner is corrected to: give a corner below %s Hz",
                Shown(nyq).c_str(), Shown(nyq).c_str());
        case SpecProblem::kBandEdgesEqual:
            return FormatC("the two band edges are equal (%s Hz)", Shown(r.fc1).c_str());
        case SpecProblem::kUnknownType:
            return FormatC(
                "the type (code %d) is not Low Pass, High Pass, Band Pass or Band Stop", r.type);
        }
        return {};
    case DesignOutcome::kDesignFailed:
        if (r.order < 1)
            return FormatC("the order %d is below 1", r.order);
        if ((r.kind == kChebyshev || r.kind == kCauer) && !(r.ripple > 0))
            return "the ripple must be above 0 dB";
        if ((r.kind == kCauer || r.kind == kChebyshev2) && !(r.attenuation > 0))
            return "the attenuation must be above 0 dB";
        // The panel corrects a corner above half the sampling frequency to that limit, where a
        // Low Pass cannot lie: the reason says what to type instead.
        if (r.type == kLowPass && r.fc1 >= nyq)
            return FormatC(
                "a Low Pass corner must lie below half the sampling frequency (%s "
                "Hz), the value a higher corner is corrected to: give a corner below %s Hz",
                Shown(nyq).c_str(), Shown(nyq).c_str());
        if (r.type == kHighPass && r.fc1 <= 0)
            return "a High Pass corner must lie above 0 Hz (a negative corner is corrected to 0 "
                   "Hz): "
                   "give a corner above 0 Hz";
        if (IsBandType(r.type) && (std::max(r.fc1, r.fc2) >= nyq || std::min(r.fc1, r.fc2) <= 0))
            return FormatC("a band edge lies at 0 Hz or at half the sampling frequency (%s Hz): "
                           "give both corners between 0 and %s Hz",
                Shown(nyq).c_str(), Shown(nyq).c_str());
        if (r.kind == kCauer)
            return FormatC("no Cauer design of order %d reaches %s dB with %s dB of ripple "
                           "here, or a pole falls on or outside the unit circle",
                r.order, Shown(r.attenuation).c_str(), Shown(r.ripple).c_str());
        return FormatC("a pole falls on or outside the unit circle: the band is too narrow, or "
                       "too near 0 Hz or half the sampling frequency, for order %d",
            r.order);
    case DesignOutcome::kResponseFailed:
        return FormatC(
            "f. max is %s Hz: no point of the response can be computed", Shown(fMax).c_str());
    }
    return {};
}

FilterWorkflow::FilterWorkflow(FilterState& state, CPreferences* preferences, MessageSink& sink,
    const ReportClock& reportClock)
    : st(state)
    , prefs(preferences)
    , groups(preferences ? preferences->Groups() : static_cast<PreferenceStore&>(memoryGroups))
    , messages(sink)
    , clock(&reportClock)
    , display(state, preferences)
{ }

uint32_t FilterWorkflow::DbRounding() const
{
    return prefs ? prefs->ReadDBRounding() : kDefaultDbRounding;
}

bool FilterWorkflow::Sweep(const FilterDesign& design, double fmax)
{
    // Analysed sections are shown at a sampling frequency a filter text can hold, whatever the
    // panel's fields were left with: their analysis report must read back.
    if (st.analyzerMode && !IsUsableSamplingFrequency(st.spec.fs))
        st.spec.fs = kDefaultAnalysisFs;
    if (!sweepResponse) {
        // The sweep's own test of success without its work: a positive sampling frequency and
        // at least one point on the grid.
        if (!(st.spec.fs > 0.0))
            return false;
        const SweepGrid grid = MakeSweepGrid(st.spec.fs, fmax);
        st.tables.nyquist = grid.nyquist;
        int points = 0;
        for (int level = 0; level < kRespLevels; ++level) {
            points += grid.count[level];
            st.tables.respCount[level] = 0;
        }
        return points > 0;
    }
    return response.ComputeFrequencyResponse(
               st.tables, design, st.spec.fs, fmax, st.spec.fs, DbRounding(), st.analyzerMode)
        != 0;
}

bool FilterWorkflow::ComputeResponse(double fmax)
{
    if (!Sweep(st.design, fmax)) {
        failureReason = DesignFailureReason(
            st.spec, DesignOutcome::kResponseFailed, SpecProblem::kNone, fmax);
        return false;
    }
    UpdateDerivedData();
    return true;
}

void FilterWorkflow::UpdateDerivedData()
{
    UpdatePrecision();
    UpdateViewData(st);
    UpdateComparisons(st, DbRounding(), response);
    UpdateRequirementMask(st);
    UpdateImplementationView(st);
    UpdateFrequencyAxis(st);
    UpdateTimeResponse(st, true);
}

namespace {

// The state's request with read's corrected values taken in: every value but the upper edge of
// a low or high pass, which keeps the state's (the panel's field is not read for those types).
FilterSpec TakenRequest(const FilterSpec& current, const FilterSpec& read)
{
    FilterSpec corrected = read;
    CorrectRequest(corrected);
    FilterSpec spec = current;
    spec.type = corrected.type;
    spec.kind = corrected.kind;
    spec.order = corrected.order;
    spec.fs = corrected.fs;
    spec.fc1 = corrected.fc1;
    if (IsBandType(corrected.type))
        spec.fc2 = corrected.fc2;
    spec.ripple = corrected.ripple;
    spec.attenuation = corrected.attenuation;
    spec.besselNorm = corrected.besselNorm;
    spec.coefCapacity = corrected.coefCapacity;
    return spec;
}

} // namespace

FilterSpec FilterWorkflow::PreviewRequest(const FilterSpec& read, SpecValidation* validation) const
{
    FilterSpec spec = TakenRequest(st.spec, read);
    const SpecValidation verdict = ValidateFilterSpec(spec);
    if (validation)
        *validation = verdict;
    return spec;
}

RequestUpdate FilterWorkflow::TakeRequest(const FilterSpec& read)
{
    SpecValidation validation {};
    const FilterSpec taken = PreviewRequest(read, &validation);
    // The changes are those of the corrected values, before validation exchanged any edges.
    FilterSpec corrected = read;
    CorrectRequest(corrected);
    FilterSpec& spec = st.spec;
    int changes = 0;
    if (corrected.fs != spec.fs)
        changes |= 1;
    if (corrected.fc1 != spec.fc1)
        changes |= 2;
    if (IsBandType(corrected.type) && corrected.fc2 != spec.fc2)
        changes |= 4;
    if (IsUsableSamplingFrequency(taken.fs))
        st.tables.nyquist = taken.fs / 2;
    spec = taken;
    return { validation.valid, validation.edgesExchanged, validation.problem, changes };
}

DesignOutcome FilterWorkflow::Design(const RequestUpdate& update)
{
    DesignOutcome outcome = DesignOutcome::kDesigned;
    if (!update.valid) {
        outcome = DesignOutcome::kInvalidParameters;
    } else {
        if (update.changes != 0)
            display.ResetRangeForDesign();
        ResponseTables& t = st.tables;
        std::memset(t.respDb, 0, sizeof t.respDb);
        std::memset(t.respStep, 0, sizeof t.respStep);
        std::memset(t.respCount, 0, sizeof t.respCount);
        st.markerFrequency = 0;
        // A sampling frequency no filter may have keeps the axis of the filter before it: the
        // analysis report of sections still shown names that one.
        if (IsUsableSamplingFrequency(st.spec.fs))
            t.nyquist = st.spec.fs / 2;

        FilterDesign& fresh = scratchDesign;
        fresh = FilterDesign {};
        if (!ValidateFilterSpec(st.spec) || DesignFilter(st.spec, fresh) != kDesigned)
            outcome = DesignOutcome::kDesignFailed;
        else if (!Sweep(fresh, st.fMax))
            outcome = DesignOutcome::kResponseFailed;
        else
            st.design = fresh;
    }

    if (outcome != DesignOutcome::kDesigned) {
        failureReason = DesignFailureReason(st.spec, outcome, update.problem, st.fMax);
        // The last design stays, described by its own request; the pictures show nothing.
        if (holdsDesign)
            st.spec = designedSpec;
        st.designValid = false;
        // The time picture shows no design either.
        UpdateTimeResponse(st);
        return outcome;
    }
    designedSpec = st.spec;
    holdsDesign = true;
    if (prefs)
        prefs->SaveFilterSpec(st.spec);
    display.ShowFrequency(DesignMarker(st.spec));
    display.SettleLogRange();
    st.designMade = 1;
    st.designValid = true;
    UpdateDerivedData();
    const std::optional<std::string> name = BuildDefaultFileName(st.spec);
    const std::string text = name ? *name : std::string("Orvane");
    std::snprintf(st.defaultFileName, sizeof st.defaultFileName, "%s", text.c_str());
    return outcome;
}

bool FilterWorkflow::ReportOutcome(DesignOutcome outcome)
{
    if (outcome == DesignOutcome::kDesigned)
        return true;
    std::string text = DesignFailureMessage(outcome);
    if (!failureReason.empty())
        text += "\n" + failureReason;
    messages.get().ShowError(text.c_str());
    return false;
}

DesignOutcome FilterWorkflow::DesignRequest(const FilterSpec& request)
{
    const DesignOutcome outcome = Design(TakeRequest(request));
    ReportOutcome(outcome);
    return outcome;
}

bool FilterWorkflow::SetUpAnalysis()
{
    // A request left with a sampling frequency that no filter text may hold (a failed design
    // keeps what the panel read) has none for the sections either: the analysis report must
    // read back.
    if (!IsUsableSamplingFrequency(st.spec.fs))
        st.spec.fs = kDefaultAnalysisFs;
    st.tables.nyquist = st.spec.fs / 2;
    const double top = StartRangeTop(st.tables.nyquist);
    if (!Sweep(st.design, top)) {
        failureReason
            = DesignFailureReason(st.spec, DesignOutcome::kResponseFailed, SpecProblem::kNone, top);
        return false;
    }
    holdsDesign = false;
    display.ShowFrequency(std::min(0.1 * top, 1000.0));
    display.SettleLogRange();
    st.designMade = 1;
    st.designValid = true;
    UpdateDerivedData();
    return true;
}

bool FilterWorkflow::TakeSections(const FilterDesign& sections, double fs)
{
    st.design = sections;
    const double previousFs = st.spec.fs;
    if (fs > 0)
        st.spec.fs = fs;
    if (!IsUsableSamplingFrequency(st.spec.fs))
        st.spec.fs = kDefaultAnalysisFs;
    // A text of another sampling frequency gets its own frequency axis, as a design does.
    if (st.spec.fs != previousFs)
        display.ResetRangeForDesign();
    return SetUpAnalysis();
}

LoadOutcome FilterWorkflow::ReadFilterFile(const char* path, LoadedFilter& filter)
{
    filter = LoadedFilter {};
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // The system's message, and the system error's own words on the next line.
        const int error = errno;
        messages.get().ShowMessage(
            (FormatC("Could not open File %s: error %d\n", path, error) + std::strerror(error))
                .c_str());
        return LoadOutcome::kCannotOpen;
    }
    struct stat info
    {
    };
    ssize_t wanted = 0;
    bool cut = false; // a regular file longer than the limit is read in part
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        wanted = static_cast<ssize_t>(std::min<off_t>(info.st_size, kLoadLimit));
        cut = info.st_size > kLoadLimit;
    } else if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode))
        wanted = -1;
    else
        wanted = kLoadLimit; // a pipe or a device: read what comes, up to the limit
    ReportBuffer& report = st.report;
    std::memset(report.reportText, 0, sizeof report.reportText);
    report.reportLength = 0;
    ssize_t total = 0;
    int error = wanted < 0 ? EISDIR : 0;
    while (error == 0 && total < wanted) {
        const ssize_t n
            = ::read(fd, report.reportText + total, static_cast<size_t>(wanted - total));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            error = errno;
        if (n <= 0)
            break;
        total += n;
    }
    ::close(fd);
    if (error != 0) {
        messages.get().ShowMessage(
            (std::string("Could not read the File\n") + std::strerror(error) + ": " + path)
                .c_str());
        return LoadOutcome::kCannotRead;
    }
    report.reportLength = static_cast<int32_t>(total);

    std::string reason;
    switch (
        RecogniseFilterText(report.reportText, filter.spec, filter.design, filter.fs, &reason)) {
    case FilterTextKind::kDesign:
        return LoadOutcome::kDesignReport;
    case FilterTextKind::kSections:
        return LoadOutcome::kSections;
    case FilterTextKind::kNone:
        break;
    }
    // The system's message, and why on the next line: bytes that are no text are told so
    // before anything the reader found in the part before their first NUL.
    const std::string notText = NotTextReason(report.reportText, static_cast<size_t>(total));
    if (!notText.empty()) {
        reason = notText;
    } else {
        // Neither a report nor a text of sections: the forms of other tools (section rows, a
        // transfer function, the exports) are tried.
        ImportedFilter imported;
        std::string importReason;
        const ImportStatus status
            = ImportFilterText(std::string_view(report.reportText, static_cast<size_t>(total)),
                imported, importReason);
        if (status == ImportStatus::kImported) {
            filter.design = imported.design;
            filter.fs = imported.fs;
            filter.imported = true;
            filter.form = imported.form;
            return LoadOutcome::kSections;
        }
        // A text with nothing of a report (no header, no "Biquad section" block) is told where
        // the importer stopped too; a form it recognised is told its own fault alone.
        FilterDesign blocks {};
        double blocksFs = 0;
        const bool reportLike = std::strncmp(report.reportText, "Orvane", 6) == 0
            || ReadBiquadSections(report.reportText, blocks, blocksFs) != 0;
        if (status == ImportStatus::kRefused)
            reason = importReason;
        else if (!reportLike && total > 0)
            reason += "; nor is it a filter of another tool: " + importReason;
        if (cut)
            reason += FormatC(" (only the first %d bytes of the File are read)", kLoadLimit);
    }
    messages.get().ShowMessage(NotAFilterMessage(reason).c_str());
    return LoadOutcome::kNotAFilter;
}

FilterSpec FilterWorkflow::LoadedRequest(const FilterSpec& loaded) const
{
    return LoadedRequest(loaded, st.spec);
}

FilterSpec FilterWorkflow::LoadedRequest(const FilterSpec& loaded, const FilterSpec& current)
{
    // A design report states the ripple of Chebyshev and Cauer designs, the attenuation of Cauer
    // and Chebyshev II designs and the normalisation of Bessel designs only; what it does not
    // state keeps the current request's value.
    FilterSpec request = loaded;
    const bool statesRipple = loaded.kind == kChebyshev || loaded.kind == kCauer;
    const bool statesAttenuation = loaded.kind == kCauer || loaded.kind == kChebyshev2;
    if (loaded.kind != kBessel)
        request.besselNorm = current.besselNorm;
    if (!statesRipple)
        request.ripple = current.ripple != 0 ? current.ripple : kDefaultRipple;
    if (!statesAttenuation)
        request.attenuation = current.attenuation != 0 ? current.attenuation : kDefaultAttenuation;
    return request;
}

bool FilterWorkflow::EnterLoadedFilter(
    LoadOutcome outcome, const LoadedFilter& loaded, FilterSpec& request)
{
    switch (outcome) {
    case LoadOutcome::kDesignReport:
        st.analyzerMode = 0;
        request = LoadedRequest(loaded.spec, request);
        return true;
    case LoadOutcome::kSections:
        st.analyzerMode = 1;
        return TakeSections(loaded.design, loaded.fs);
    default:
        return false;
    }
}

std::string FilterWorkflow::NothingToWrite(
    const char* command, const char* verb, const char* participle) const
{
    if (st.analyzerMode != 0 || st.designMade == 0 || st.designValid)
        return {};
    const std::string refusal = std::string("Nothing to ") + command
        + ": the parameters in the panel give no valid design.";
    // Sections analysed before hold no design of a request to name.
    if (!holdsDesign)
        return refusal;
    return refusal + "\nThe last valid design, " + st.defaultFileName + ", is not " + participle
        + "; Create it again to " + verb + " it.";
}

std::string FilterWorkflow::SaveRefusal() const
{
    return NothingToWrite("Save", "save", "saved");
}

std::string FilterWorkflow::ExportRefusal() const
{
    // The Filter Analyzer entered through a failed design shows no filter either; the state
    // then holds the filter before, which the request's sampling frequency may not describe.
    if (st.analyzerMode != 0 && st.designMade != 0 && !st.designValid)
        return "Nothing to Export: the Filter Analyzer shows no valid filter.";
    return NothingToWrite("Export", "export", "exported");
}

bool FilterWorkflow::WriteReportForMode()
{
    const ReportContext context { st.report, st.spec, st.design, st.designMade != 0,
        st.analyzerMode != 0, st.tables.nyquist, *clock, messages.get() };
    return WriteModeReport(context) != 0 && st.report.reportLength > 0;
}

bool FilterWorkflow::SaveReport(const char* path)
{
    const ReportContext context { st.report, st.spec, st.design, st.designMade != 0,
        st.analyzerMode != 0, st.tables.nyquist, *clock, messages.get() };
    return SaveReportFile(context, path) != 0;
}
