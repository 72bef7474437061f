// SPDX-License-Identifier: MIT
// Quantised response on the ideal grid and its pass-band and stop-band figures.
#include "analysis/precision_response.h"

#include "analysis/internal/cascade_arithmetic.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// Whether f (Hz) lies in the pass band the request names; nyq = fs / 2.
bool InRequestedPassBand(const FilterSpec& request, double f, double nyq)
{
    switch (request.type) {
    case kLowPass:
        return f <= request.fc1;
    case kHighPass:
        return f >= request.fc1 && f <= nyq;
    case kBandPass:
        return f >= request.fc1 && f <= request.fc2;
    case kBandStop:
        return f <= request.fc1 || (f >= request.fc2 && f <= nyq);
    // A type outside the four above matches no frequency, so the comparison leaves the pass-band
    // figure undefined for it.
    default:
        return false;
    }
}

// The steps are compared bit for bit: the comparison pairs the two tables by level and index
// alone, so even slightly different steps would set values at different frequencies against each
// other.
bool SameGrid(const ResponseTables& a, const ResponseTables& b)
{
    for (int level = 0; level < kRespLevels; ++level) {
        if (a.respStep[level] != b.respStep[level] || a.respCount[level] != b.respCount[level])
            return false;
    }
    return true;
}

} // namespace

int ComputeQuantisedResponse(const CResponse& response, ResponseTables& tables,
    const QuantisedCascade& cascade, double fs, double fmax, double requestFs, uint32_t dBRounding,
    int analyzerMode)
{
    // requestFs is only the fallback rate, which the sweep takes when fs is not above 0.
    return response.ComputeFrequencyResponse(
        tables, QuantisedDesign(cascade), fs, fmax, requestFs, dBRounding, analyzerMode);
}

// The dB that the sweep writes for a magnitude of 0.
const double kZeroMagnitudeDb = std::log(cascade::kMagnitudeFloor) * cascade::kDbPerNeper;

int ComparePrecisionResponses(const ResponseTables& ideal, const ResponseTables& quantised,
    const FilterSpec* request, PrecisionFigures& figures)
{
    if (!SameGrid(ideal, quantised))
        return -1;

    // The peak needs its own pass over all levels, because both band tests below depend on its
    // final value.
    double peak = -std::numeric_limits<double>::infinity();
    for (int level = 0; level < kRespLevels; ++level) {
        const int count = std::clamp(ideal.respCount[level], 0, kRespPoints);
        for (int i = 0; i < count; ++i)
            peak = std::max(peak, ideal.respDb[level][i]);
    }
    const double depth = (request != nullptr && request->kind == kCauer) ? request->attenuation
                                                                         : kDefaultStopDepthDb;
    const double nyq = ideal.nyquist;

    PrecisionFigures result;
    double deviation = 0.0;
    double loudestStop = -std::numeric_limits<double>::infinity();
    for (int level = 0; level < kRespLevels; ++level) {
        const int count = std::clamp(ideal.respCount[level], 0, kRespPoints);
        for (int i = 0; i < count; ++i) {
            // Each level counts from 0 Hz with its own step, so levels can cover the same
            // frequencies. Points seen twice do no harm, since the figures are maxima and not sums
            // or means.
            const double f = i * ideal.respStep[level];
            const double idealDb = ideal.respDb[level][i];
            const double quantisedDb = quantised.respDb[level][i];
            // A magnitude of 0 (a numerator of zeros) has no dB: the sweep's floor value stands
            // in for it, and no figure is measured on it.
            if (idealDb <= kZeroMagnitudeDb || quantisedDb <= kZeroMagnitudeDb)
                continue;
            const bool pass = request != nullptr ? InRequestedPassBand(*request, f, nyq)
                                                 : idealDb >= peak - kHalfPowerDb;
            if (pass) {
                result.passbandDefined = true;
                deviation = std::max(deviation, std::fabs(quantisedDb - idealDb));
            }
            // Tested apart from the pass band, so a point may count in both bands or in neither.
            // With a peak of 0.5 dB and a depth of 40 dB, the stop band is every point where the
            // ideal response is at or below -39.5 dB.
            if (idealDb <= peak - depth) {
                result.stopbandDefined = true;
                loudestStop = std::max(loudestStop, quantisedDb);
            }
        }
    }
    if (result.passbandDefined)
        result.passbandDeviationDb = deviation;
    // A loudest stop-band point of -62.5 dB gives 62.5; one above 0 dB gives a negative
    // attenuation. Without the flag test, an empty band would report infinity.
    if (result.stopbandDefined)
        result.stopbandAttenuationDb = -loudestStop;
    figures = result;
    return 0;
}

int ComputePrecisionFigures(const CResponse& response, const FilterDesign& ideal,
    const QuantisedCascade& cascade, const FilterSpec* request, double fs,
    PrecisionFigures& figures)
{
    // The negated comparison also rejects NaN; infinity needs the second test.
    if (!(fs > 0.0) || !std::isfinite(fs))
        return -1;
    const double nyq = 0.5 * fs;
    auto idealTables = std::make_unique<ResponseTables>();
    auto quantisedTables = std::make_unique<ResponseTables>();
    // The dB rounding and the mode only shape the axis, which the figures do not read.
    if (response.ComputeFrequencyResponse(*idealTables, ideal, fs, nyq, 0.0, 20, 1) != 1
        || ComputeQuantisedResponse(response, *quantisedTables, cascade, fs, nyq, 0.0, 20, 1) != 1)
        return -1;
    // Both sweeps had the same fs and upper frequency, which alone determine steps and counts, so
    // the grids match.
    return ComparePrecisionResponses(*idealTables, *quantisedTables, request, figures);
}
