// SPDX-License-Identifier: MIT
// Validation of a design request, with the corrections it makes in place and the notice it gives
// when it puts the band edges in order.
#pragma once

#include "engine/filter_types.h"

// Told when the validation exchanges the two band edges, so that a view can show the new values.
class BandEdgeObserver
{
public:
    virtual ~BandEdgeObserver() = default;
    virtual void ShowBandEdges(double fc1, double fc2) = 0;
};

// Registers the observer of ValidateFilterSpec; nullptr removes it. The observer is not owned.
void SetBandEdgeObserver(BandEdgeObserver* observer);

// Returns 1 when the request can be designed, 0 when not. Rejects an unknown kind or type, an
// order above 16, a sampling frequency that is not a finite number above 0, a corner frequency
// outside [0, fs/2] (fc1 > 0 for Low Pass, fc1 < fs/2 for High Pass, fc1 != fc2 for the band
// types) and a ripple or attenuation that is not a finite number. Corrects in place: fc2 outside
// [0, fs/2] becomes 0 for Low Pass and High Pass; band edges given in decreasing order are
// exchanged (and the observer told); ripple becomes |ripple| limited to 3 dB, attenuation
// |attenuation| limited to 120 dB. An order below 1 passes; DesignFilter rejects it.
int ValidateFilterSpec(FilterSpec& spec);
