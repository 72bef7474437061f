// SPDX-License-Identifier: MIT
// The application's workflows on the shared state: taking a request from the panel, Create's
// design sequence with its messages, reading a filter file as Load does, setting up the Filter
// Analyzer for a cascade of sections, and writing or saving the report of the current mode.
// The window calls them and shows what they leave in the state; orvane-cli calls the same.
#pragma once

#include "analysis/response.h"
#include "engine/validate.h"
#include "formats/filter_import.h"
#include "formats/message_sink.h"
#include "formats/report_clock.h"
#include "formats/report_reader.h"
#include "workflow/display_rules.h"
#include "workflow/filter_state.h"
#include "workflow/preferences.h"

#include <functional>
#include <string>

class CPreferences;

// Outcome of the design sequence; the values are the sequence's error codes.
enum class DesignOutcome : int
{
    kDesigned = 0,
    kInvalidParameters = -1, // the request was refused by validation as the panel read it
    kDesignFailed = -2, // validation or the engine refused the request
    kResponseFailed = -3 // the frequency response could not be computed
};

// "Parameters not valid for this type of filter: error -1", "Could not design the filter:
// error -2" or "Could not calculate the frequency response: error -3"; empty for kDesigned.
std::string DesignFailureMessage(DesignOutcome outcome);

// Why the request failed, with the value and the limit it broke ("fc1 = 30000 Hz lies outside
// 0 .. 24000 Hz, half the sampling frequency"): the line shown under the failure's message.
// problem is validation's finding for kInvalidParameters; fMax the range of the response.
std::string DesignFailureReason(
    const FilterSpec& request, DesignOutcome outcome, SpecProblem problem, double fMax);

// What the panel's request did to the state (TakeRequest).
struct RequestUpdate
{
    bool valid; // the request passed validation
    bool edgesExchanged; // validation exchanged the band edges
    SpecProblem problem; // why validation refused the request
    int changes; // bits of the values that changed: 1 fs, 2 fc1, 4 fc2 (band types)
};

// Outcome of reading a filter file as Load does.
enum class LoadOutcome
{
    kDesignReport, // a design report: its request is in the result, to be designed again
    kSections, // a text of biquad sections: the sections and the text's fs are in the result
    kCannotOpen, // "Could not open File <path>: error <errno>" was shown
    kCannotRead, // "Could not read the File" was shown
    kNotAFilter // "Not a valid Orvane filter File" was shown
};

// A filter text as Load recognises it.
struct LoadedFilter
{
    FilterSpec spec; // the request of a design report (ripple or attenuation 0 when not stated)
    FilterDesign design; // the sections of a text of sections
    double fs; // Hz: the text's "fs =" value, 0 when it has none
    // The sections came from another form (formats/filter_import.h): an export, section rows,
    // a transfer function. Without fs in the text, the caller asks for it instead of assuming one.
    bool imported;
    ImportForm form; // of imported sections
};

// The longest file text Load reads; the rest of a longer file is ignored.
inline constexpr int kLoadLimit = 65534;

class FilterWorkflow
{
public:
    // prefs may be null (orvane-cli: nothing is stored, the defaults are used, and the groups
    // beside the preferences live in memory). The state, the preferences, the message sink and
    // the clock must outlive the workflow.
    FilterWorkflow(
        FilterState& state, CPreferences* prefs, MessageSink& messages, const ReportClock& clock);

    FilterState& State() { return st; }
    DisplayRules& Display() { return display; }
    // The preference groups beside the preferences key: the preferences' own, or the
    // workflow's groups in memory when it has no preferences.
    PreferenceStore& Preferences() { return groups; }
    // The response that sweeps the state's tables; it keeps the unit-circle values of the grid,
    // which sweeps of other cascades on the same grid read back.
    const CResponse& Response() const { return response; }
    MessageSink& Messages() { return messages.get(); }
    void SetClock(const ReportClock& reportClock) { clock = &reportClock; }
    void SetMessages(MessageSink& sink) { messages = sink; }

    // Takes a request as the panel reads it (kind, type, order and the values as their fields
    // read them) into the state's request with the panel's corrections, and validates it there.
    // Notes which of fs, fc1 and fc2 changed, as a design reacts to them.
    RequestUpdate TakeRequest(const FilterSpec& read);
    // The request that TakeRequest would make of read (the corrections, the upper edge of a
    // low or high pass kept from the state's request, validation's exchange of the band edges),
    // with the state left as it is; validation, when given, receives validation's verdict.
    FilterSpec PreviewRequest(const FilterSpec& read, SpecValidation* validation = nullptr) const;

    // The design sequence on the state's request after TakeRequest (update is its result): a
    // changed frequency resets the range to 0 .. fs/2; the tables and the marker are cleared;
    // validation, the design and the response up to f. max follow. On success the design and
    // its response replace the current ones, the request is stored in the preferences, the
    // marker goes to the corner or band centre, the default file name follows the design.
    // A failure leaves the last design in place with its request, and the pictures empty
    // (designValid cleared).
    DesignOutcome Design(const RequestUpdate& update);
    // TakeRequest and Design on a request that is not read from a panel (orvane-cli, a loaded
    // design report in a tool), with the failure message shown through ShowError.
    DesignOutcome DesignRequest(const FilterSpec& request);
    // Shows the failure message of outcome through ShowError, with the reason of the last failed
    // design on the next line; true for kDesigned.
    bool ReportOutcome(DesignOutcome outcome);

    // The Filter Analyzer on the sections in the state's design: the sampling frequency is the
    // request's (48000 Hz when it has none, or one that is not a positive number), the response is
    // swept up to 1.5 times Nyquist (cut to its leading digit) and the marker goes to a tenth of
    // that, at most 1000 Hz. False when the response cannot be computed (the state is then
    // unchanged but for the tables).
    bool SetUpAnalysis();
    // Takes analysed sections with their sampling frequency (0: keep the request's) and sets up
    // the Filter Analyzer on them; a sampling frequency that differs from the request's resets
    // the range to 0 .. fs/2 (cut to its leading digit), as a design does.
    bool TakeSections(const FilterDesign& sections, double fs);

    // Reads at most kLoadLimit bytes of the file at path into the report buffer and recognises
    // them: a report as the reader takes it, else any form the importer knows (then kSections
    // with filter.imported set). The outcome's message is shown for the failures, for a text
    // that is not a filter with the importer's reason on its second line. filter is cleared
    // first.
    LoadOutcome ReadFilterFile(const char* path, LoadedFilter& filter);
    // A loaded design report's request as the panel takes it: the ripple of a Butterworth report
    // and the attenuation of a Butterworth or Chebyshev report, which the report does not state,
    // keep the current request's values (the defaults 0.1 dB and 60 dB when it has none).
    FilterSpec LoadedRequest(const FilterSpec& loaded) const;
    // The same with the values to keep taken from current (the panel's fields in the window).
    static FilterSpec LoadedRequest(const FilterSpec& loaded, const FilterSpec& current);
    // Load's switch of mode on a recognised text (outcome kDesignReport or kSections). A design
    // report enters the Filter Synthesizer: request holds the current values on entry (the
    // panel's in the window) and the report's request as the panel takes it on return
    // (LoadedRequest), for the caller to design. A text of sections enters the Filter Analyzer
    // and is taken with TakeSections. The mode follows the text even when its sections cannot
    // be analysed, so a front end sets its panel from analyzerMode alone. Returns false for
    // sections that could not be analysed and for any other outcome (nothing changed then).
    bool EnterLoadedFilter(LoadOutcome outcome, const LoadedFilter& loaded, FilterSpec& request);

    // The report of the current mode into the report buffer (the analysis report in the Filter
    // Analyzer, the design report otherwise), the writer's messages through the sink; true when
    // the buffer then holds a report.
    bool WriteReportForMode();
    // Why Save writes nothing although a report could be written: after a failed design in the
    // Filter Synthesizer the state keeps the last valid design, which the panel no longer
    // shows. The text names that design; empty when Save may go on.
    std::string SaveRefusal() const;
    // The same for Export of the state's filter, in both modes: after a failed design the
    // pictures show no filter, and the state's sections may not even be those of its request.
    std::string ExportRefusal() const;
    // Rewrites the report of the current mode and saves it at path; false after the writer's or
    // the save's message.
    bool SaveReport(const char* path);

    // The dB axis rounding in use (the dBRounding preference, 20 without preferences).
    uint32_t DbRounding() const;

    // Whether Design and SetUpAnalysis sweep the response (on by default). A caller that only
    // writes the report or evaluates the cascade at points of its own (orvane-cli design and
    // response) turns it off: the outcomes and the messages stay those of the sweep, which
    // fails only when the sweep grid has no point, and the tables then hold no response
    // (every level count 0).
    void SetResponseSweep(bool sweep) { sweepResponse = sweep; }

    // Sweeps the response of the state's design (or sections) again, up to fmax Hz; false when
    // it cannot be computed.
    bool ComputeResponse(double fmax);

    // What the pictures and the tools derive from the design and its response besides the
    // magnitude: run after every sweep of the current design or sections, and when a view or
    // the number format changes. Each capability adds its part here.
    void UpdateDerivedData();

    // The number format the cascade is checked in (workflow/precision_workflow.cpp). Sets the
    // state's precision, stores it in the preference group "Precision" (with preferences) and
    // quantises and sweeps the current design or sections again. Returns 0; -1 with error set
    // (the value and its limit) when the format is not valid, the state unchanged.
    int SetPrecision(const PrecisionFormat& format, std::string* error = nullptr);
    // The precision kept in the preference group "Precision" into the state (double without
    // preferences or with nothing valid stored), applied to the current design as SetPrecision.
    void RestorePrecision();
    // The state's design or sections quantised to format (double included: the values as they
    // are, with their pole radii and status) and swept on the grid of the state's tables, into
    // result; the state's own choice is left alone. Returns result.valid: false without a valid
    // design, or when a coefficient is not a finite number or the grid holds no point.
    bool QuantiseCurrent(const PrecisionFormat& format, PrecisionResult& result);
    // The figures of result against the state's design, both swept up to the Nyquist frequency
    // on the first call after each quantisation; null when result is not valid.
    const PrecisionFigures* FiguresOf(PrecisionResult& result);

private:
    // The refusal of SaveRefusal and ExportRefusal: "Nothing to <command>: ...", and the last
    // valid design that is not <participle>, to <verb> after Create.
    std::string NothingToWrite(const char* command, const char* verb, const char* participle) const;
    void UpdatePrecision();

    bool Sweep(const FilterDesign& design, double fmax);
    bool sweepResponse = true;

    FilterState& st;
    CPreferences* prefs;
    MemoryPreferenceStore memoryGroups;
    PreferenceStore& groups;
    std::reference_wrapper<MessageSink> messages;
    const ReportClock* clock;
    DisplayRules display;
    CResponse response;
    // The state's design is a design of a request (not analysed sections); a failed design
    // then puts that request back, so that the report describes what the state holds.
    bool holdsDesign = false;
    std::string failureReason; // of the last failed design
    FilterSpec designedSpec {};
    FilterDesign scratchDesign {};
};
