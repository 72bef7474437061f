// SPDX-License-Identifier: MIT
// The requirement drawn on the magnitude picture: the pass and stop bands with their limits, the
// margin of the current filter against them (the figures of orvane-cli check, from
// analysis/requirement_margin), kept up to date with every design, analysis and sweep.
#pragma once

#include "analysis/requirement_margin.h"
#include "engine/min_order.h"
#include "workflow/filter_state.h"

#include <optional>
#include <string>

class FilterWorkflow;

struct RequirementMaskState
{
    bool shown = false; // a requirement is drawn
    // The requirement as given; its fs is the current filter's at each measurement.
    OrderRequirement requirement {};
    // The last requirement of the Minimum order dialog whose Use designed a filter: the first
    // values of the requirement dialog when it is of the current type.
    std::optional<OrderRequirement> fromMinimumOrder;
    // The requirement checked at the current sampling frequency (an edge may lie beyond a new
    // Nyquist frequency), and when it holds, the current filter's margin against it.
    RequirementCheck check;
    bool measured = false;
    RequirementMargin margin;
    // The levels drawn: the pass band's largest magnitude less the ripple (the floor of the pass
    // bands) and less the attenuation (the ceiling of the stop bands), dB.
    double passFloorDb = 0;
    double stopCeilingDb = 0;
    uint64_t serial = 0;
};

// The state's requirement when one is drawn (null otherwise).
const RequirementMaskState* ShownRequirement(const FilterState& state);

// Draws requirement from now on (its fs is ignored: the current filter's is used) and measures
// the current filter against it. The check of the edges and values at the current sampling
// frequency is returned; when it fails, nothing changes.
RequirementCheck ShowRequirement(FilterWorkflow& workflow, const OrderRequirement& requirement);
void RemoveRequirement(FilterState& state);
// Notes the requirement of the Minimum order dialog behind a design.
void RememberOrderRequirement(FilterState& state, const OrderRequirement& requirement);

// The first values of the requirement dialog: the Minimum order dialog's requirement when it is
// of the current type, else the one drawn when it is, else one made from the current request
// (its type, fs, corners and ripple, the stop edges and attenuation of PrefillOrderRequirement;
// a ripple of 1 dB when the request has none).
OrderRequirement RequirementPrefill(const FilterState& state);

// The requirement's part of FilterWorkflow::UpdateDerivedData: the margin measured again for the
// current filter. Does nothing when no requirement is drawn.
void UpdateRequirementMask(FilterState& state);

// The legend's line: "Requirement met, margin 0.123 dB", "Requirement missed, margin -0.456 dB",
// or "Requirement not applicable: <reason>".
std::string RequirementLegend(const RequirementMaskState& mask);
