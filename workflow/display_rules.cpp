// SPDX-License-Identifier: MIT
// The display state's rules and their texts.
#include "workflow/display_rules.h"

#include "util/cformat.h"
#include "util/util.h"
#include "workflow/marker_rule.h"
#include "workflow/preferences.h"
#include "workflow/time_response.h"

#include <algorithm>
#include <cmath>

namespace {

// The logarithmic scale shows three decades.
constexpr double kDecades = 1000;

} // namespace

std::string RangeText(double hz)
{
    if (hz < 1000)
        return FormatC("%g Hz", hz);
    return FormatC("%g kHz", hz / 1000);
}

std::string MarkerText(double hz)
{
    if (hz < 100)
        return FormatC("%.1f Hz", hz);
    return FormatC("%g Hz", hz);
}

std::string TimeScaleText(double seconds)
{
    if (seconds >= kMaxTimeScale)
        return "10 s";
    if (seconds <= kMinTimeScale)
        return "1 ms";
    if (seconds >= 1)
        return FormatC("%d s", static_cast<int>(seconds));
    return FormatC("%d ms", static_cast<int>(seconds * 1000));
}

// The loop tests the clamped value but steps the unclamped t. For a 1000 Hz marker on 500 columns
// it starts at 0.5 s, where a period spans one column, and goes down the ladder to 0.02 s, where
// 20 periods take 25 columns each. A gridWidth of 0 skips the fit and returns the clamped 500
// periods.
double AutoTimeScaleFor(double markerHz, int gridWidth)
{
    if (!(markerHz > 0) || !std::isfinite(markerHz))
        return 1;
    double t = 500 / markerHz;
    for (int pass = 0; pass < 100; ++pass) {
        const double v = std::clamp(t, kMinTimeScale, kMaxTimeScale);
        if (gridWidth == 0 || gridWidth / (v * markerHz) >= 20)
            return v;
        t = CUtil::Step125(false, t);
    }
    return 1;
}

// The band centre is the arithmetic mean, so corners at 1000 and 2000 Hz put the marker at 1500
// Hz. For the other types fc2 stands in when fc1 is not above 0.
double DesignMarker(const FilterSpec& spec)
{
    if (IsBandType(spec.type))
        return (spec.fc1 + spec.fc2) / 2;
    return spec.fc1 > 0 ? spec.fc1 : spec.fc2;
}

// At a Nyquist frequency of 24000 Hz, 1.5 times is 36000, which is cut to 30000 Hz.
double StartRangeTop(double nyquist)
{
    return CUtil::FloorToLeadingDigit(1.5 * nyquist);
}

DisplayRules::DisplayRules(FilterState& state, CPreferences* preferences)
    : st(state)
    , prefs(preferences)
{ }

void DisplayRules::SetFmin(double hz)
{
    // The negated comparison also turns NaN into 0, which a plain hz < 0.99 would let through.
    if (!(hz >= 0.99))
        hz = 0;
    if (hz > st.fMax)
        hz = st.fMax;
    st.fMin = hz;
    if (prefs)
        prefs->WriteFminX1000(hz);
    UpdateFrequencyAxis(st);
}

void DisplayRules::SetFmax(double hz)
{
    if (!(hz > 0))
        hz = 0;
    if (hz < st.fMin)
        hz = st.fMin;
    st.fMax = hz;
    if (prefs)
        prefs->WriteFmaxX1000(hz);
    UpdateFrequencyAxis(st);
}

// Differs from SetFmax in the lower cut: 0.5 Hz becomes 0 here, while SetFmax keeps it.
void DisplayRules::SetFmaxStep(double hz)
{
    if (!(hz >= 0.99))
        hz = 0;
    if (hz < st.fMin)
        hz = st.fMin;
    st.fMax = hz;
    if (prefs)
        prefs->WriteFmaxX1000(hz);
    UpdateFrequencyAxis(st);
}

double DisplayRules::SetTimeScale(double seconds)
{
    // This must come before the clamp, which would let NaN through and turn infinity into 10 s.
    if (!std::isfinite(seconds))
        seconds = 0.1;
    seconds = std::clamp(seconds, kMinTimeScale, kMaxTimeScale);
    st.tMax = seconds;
    if (prefs)
        prefs->WriteTimeScale(seconds);
    UpdateTimeResponse(st);
    return seconds;
}

double DisplayRules::AutoTimeScale(int gridWidth)
{
    return SetTimeScale(AutoTimeScaleFor(st.markerFrequency, gridWidth));
}

void DisplayRules::ShowFrequency(double hz)
{
    st.markerFrequency = LimitedMarker(st, hz);
}

double DisplayRules::TypedFrequency(double hz)
{
    if (st.spec.fs > 0 && hz > st.spec.fs / 2)
        hz = st.spec.fs / 2;
    ShowFrequency(hz);
    return st.markerFrequency;
}

bool DisplayRules::StepFmin(bool up)
{
    // On the logarithmic scale f. min is derived from f. max, so the direction is ignored and f.
    // min is put back to f. max / 1000. An f. max of 0 is replaced first, since the quotient would
    // be 0.
    if (st.logScale) {
        if (st.fMax == 0)
            st.fMax = 30000;
        SetFmin(st.fMax / kDecades);
        SettleLogRange();
        return false;
    }
    // Values below 0.99 count as 0, so a step up enters the ladder at 1 Hz.
    if (st.fMin < 0.99) {
        SetFmin(up ? 1 : 0);
        return true;
    }
    const double c = CUtil::FloorToLeadingDigit(CUtil::StepLeadingDigit(up, st.fMin));
    SetFmin(std::max(std::min(c, StartRangeTop(st.tables.nyquist)), 0.0));
    return true;
}

bool DisplayRules::StepFmax(bool up)
{
    if (st.fMax < 0.99) {
        SetFmaxStep(up ? 1 : 0);
        SettleLogRange();
        return true;
    }
    const double c = CUtil::FloorToLeadingDigit(CUtil::StepLeadingDigit(up, st.fMax));
    double value = std::min(c, StartRangeTop(st.tables.nyquist));
    if (!(value > 0))
        value = 30000;
    // The new top is stored before SetFmin, which limits f. min by st.fMax. On the linear scale f.
    // min stays, and SetFmaxStep lifts the value back to it: with f. min at 5000, a step to 4000
    // leaves f. max at 5000.
    st.fMax = value;
    if (st.logScale)
        SetFmin(value / kDecades);
    SetFmaxStep(value);
    SettleLogRange();
    return true;
}

void DisplayRules::StepTmax(bool up)
{
    SetTimeScale(std::clamp(CUtil::Step125(up, st.tMax), kMinTimeScale, kMaxTimeScale));
}

void DisplayRules::StepFrequency(bool up, double typed)
{
    const double v = TypedFrequency(typed);
    if (v < 0.99) {
        ShowFrequency(up ? 1 : 0);
        return;
    }
    // Rounding first keeps the steps on round values: 1234 Hz becomes 1230, the step is 12.3 cut
    // to 10, and the marker goes to 1240 or 1220. The smallest step is 0.1 Hz.
    const double r = CUtil::RoundTo3Digits(v);
    const double s = CUtil::FloorToLeadingDigit(std::max(r / 100, 0.1));
    const double value = up ? r + s : r - s;
    ShowFrequency(std::max(std::min(value, st.tables.nyquist), 0.0));
}

void DisplayRules::SetLinear()
{
    st.logScale = 0;
    if (prefs) {
        prefs->WriteLogFreqScale(0);
        SetFmin(prefs->ReadFminX1000());
    } else {
        SetFmin(0);
    }
}

void DisplayRules::SetLogarithmic()
{
    // The flag must be set before SettleLogRange, which returns at once on the linear scale.
    st.logScale = 1;
    if (prefs)
        prefs->WriteLogFreqScale(1);
    SetFmin(st.fMax / kDecades);
    SettleLogRange();
}

bool DisplayRules::SettleLogRange()
{
    if (!st.logScale)
        return false;
    bool moved = false;
    const double nyquist = st.tables.nyquist;
    // The factor 1.51 leaves room above the 1.5 of StartRangeTop, so that a range set from there
    // is not cut again. With a Nyquist frequency of 24000 the limit is 36240: an f. max of 40000
    // drops to 30000, and f. min follows to 30.
    if (nyquist > 0 && st.fMax > 1.51 * nyquist) {
        const double corrected = CUtil::FloorToLeadingDigit(1.51 * nyquist);
        if (corrected != st.fMax) {
            SetFmax(corrected);
            moved = true;
        }
    }
    const double f0 = st.fMax / kDecades;
    if (st.fMin != f0)
        SetFmin(f0);
    // A marker below the range's start sits at its start.
    st.markerFrequency = LimitedMarker(st, st.markerFrequency);
    return moved;
}

void DisplayRules::ResetRangeForRequest()
{
    // Clearing f. min first keeps an old, higher f. min from holding up the new f. max in SetFmax.
    SetFmin(0);
    SetFmax(StartRangeTop(st.spec.fs / 2));
    SetFmin(0);
    ShowFrequency(DesignMarker(st.spec));
    SettleLogRange();
}

void DisplayRules::ResetRangeForDesign()
{
    // Both fields are assigned directly first, so that neither setter limits its value by the old
    // range; the setters then store them and update the axis. With fs at 48000, f. max becomes
    // 20000.
    st.fMin = 0;
    st.fMax = CUtil::FloorToLeadingDigit(0.5 * st.spec.fs);
    SetFmin(st.fMin);
    SetFmax(st.fMax);
}

void DisplayRules::RestoreTimeScale()
{
    if (prefs)
        SetTimeScale(prefs->ReadTimeScale());
}

void DisplayRules::RestoreScale()
{
    if (prefs)
        st.logScale = prefs->ReadLogFreqScale();
    if (st.fMax == 0)
        SetFmax(30000);
    SetFmin(st.logScale ? st.fMax / kDecades : 0);
    SettleLogRange();
}
