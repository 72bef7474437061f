// SPDX-License-Identifier: MIT
// The number format of the coefficients on the shared state: the choice with its preference,
// the quantised cascade and its sweep after every new design or analysis, and the figures.
#include "workflow/filter_workflow.h"
#include "workflow/preferences.h"

#include <algorithm>
#include <memory>

namespace {

// The preference group of the choice and the value that holds its name ("q15", "q16.14", ...).
constexpr const char* kPrecisionGroup = "Precision";
constexpr const char* kFormatValue = "Format";

// Why a format record is not valid: the word or fraction limits of qW.F, or a record that
// names no format.
std::string InvalidFormatText(const PrecisionFormat& format)
{
    std::string error;
    PrecisionFormat unused;
    if (format.kind == PrecisionKind::kQFormat
        && MakeQFormat(format.wordBits, format.fractionBits, unused, error) != 0)
        return error;
    return "Not a number format of the coefficients";
}

} // namespace

int FilterWorkflow::SetPrecision(const PrecisionFormat& format, std::string* error)
{
    if (!IsValidFormat(format)) {
        if (error)
            *error = InvalidFormatText(format);
        return -1;
    }
    st.precision = format;
    Preferences()
        .Group(kPrecisionGroup)
        .WriteText(kFormatValue, QString::fromStdString(PrecisionFormatName(format)));
    // The quantised poles of an open Pole-Zero window follow the format too.
    UpdateDerivedData();
    return 0;
}

void FilterWorkflow::RestorePrecision()
{
    PrecisionFormat format = kDoubleFormat;
    const QByteArray stored
        = Preferences().Group(kPrecisionGroup).ReadText(kFormatValue, QString()).toUtf8();
    std::string error;
    if (ParsePrecisionFormat(std::string_view(stored.constData(), stored.size()), format, error)
        != 0)
        format = kDoubleFormat;
    st.precision = format;
    UpdatePrecision();
}

// With double nothing is kept, so that a double design costs no more than before.
void FilterWorkflow::UpdatePrecision()
{
    // The status of the sections as they are, whatever the format: a hand-edited a2 = 1.05 is
    // unstable in double too.
    st.designStatus = SectionStatus::kStable;
    const int sections = std::clamp(st.design.nbSections, 0, kMaxSections);
    for (int k = 0; k < sections; ++k)
        st.designStatus = std::max(
            st.designStatus, ValueStatus(st.design.biquads[k].a1, st.design.biquads[k].a2));
    if (st.precision.kind == PrecisionKind::kDouble) {
        st.quantised.reset();
        return;
    }
    if (!st.quantised)
        st.quantised = MakeLarge<PrecisionResult>();
    QuantiseCurrent(st.precision, *st.quantised);
}

bool FilterWorkflow::QuantiseCurrent(const PrecisionFormat& format, PrecisionResult& result)
{
    result.valid = false;
    result.figuresMade = false;
    if (!st.designValid || QuantiseCascade(st.design, format, result.cascade) != 0)
        return false;
    result.valid = SweepQuantisedOnGrid(response, st.tables, result.cascade, DbRounding(),
                       st.analyzerMode, result.tables)
        == 1;
    return result.valid;
}

const PrecisionFigures* FilterWorkflow::FiguresOf(PrecisionResult& result)
{
    if (!result.valid)
        return nullptr;
    if (!result.figuresMade) {
        // A design is measured in the bands of its request; analysed sections around their
        // own peak.
        const FilterSpec* request = st.analyzerMode == 0 ? &st.spec : nullptr;
        if (ComputePrecisionFigures(
                response, st.design, result.cascade, request, st.spec.fs, result.figures)
            != 0)
            return nullptr;
        result.figuresMade = true;
    }
    return &result.figures;
}
