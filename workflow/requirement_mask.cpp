// SPDX-License-Identifier: MIT
// The requirement drawn on the magnitude picture and the current filter's margin against it.
#include "workflow/requirement_mask.h"

#include "analysis/response.h"
#include "util/cformat.h"
#include "workflow/filter_workflow.h"
#include "workflow/minimum_order.h"

namespace {

RequirementMaskState& MaskOf(FilterState& state)
{
    // The mask is created on first need, so readers of state.requirement must expect null until a
    // requirement has been shown or remembered.
    if (!state.requirement)
        state.requirement = std::make_shared<RequirementMaskState>();
    return *state.requirement;
}

// The edges and values as orvane-cli check takes them: the ripple and attenuation limits of a
// design kind do not apply to a check.
RequirementCheck CheckAt(OrderRequirement requirement, double fs)
{
    // requirement is a copy, so the caller's fs stays as it was.
    requirement.fs = fs;
    return CheckOrderRequirement(requirement, kButterworth);
}

void Measure(const FilterState& st, RequirementMaskState& mask)
{
    // Cleared first, so that an early return below leaves the mask unmeasured; margin and the two
    // levels may then still hold older figures and count only while measured is true.
    mask.measured = false;
    mask.check = CheckAt(mask.requirement, st.spec.fs);
    if (mask.check.error != RequirementError::kNone || !st.designValid
        || UsableSections(st.design) == 0)
        return;
    // A copy takes the current fs, since the stored requirement keeps the one it had when it was
    // shown.
    OrderRequirement r = mask.requirement;
    r.fs = st.spec.fs;
    mask.margin = MeasureMargin(st.design, r);
    // Both levels hang from the pass band's largest magnitude. With passMaxDb 0.2, ripple 1 and
    // attenuation 60, the floor is -0.8 dB and the ceiling -59.8 dB.
    mask.passFloorDb = mask.margin.passMaxDb - r.ripple;
    mask.stopCeilingDb = mask.margin.passMaxDb - r.attenuation;
    mask.measured = true;
}

} // namespace

const RequirementMaskState* ShownRequirement(const FilterState& state)
{
    return state.requirement && state.requirement->shown ? state.requirement.get() : nullptr;
}

RequirementCheck ShowRequirement(FilterWorkflow& workflow, const OrderRequirement& requirement)
{
    FilterState& st = workflow.State();
    const RequirementCheck check = CheckAt(requirement, st.spec.fs);
    // Returns before MaskOf is called, so a refused requirement neither creates a mask nor
    // disturbs the one drawn.
    if (check.error != RequirementError::kNone)
        return check;
    RequirementMaskState& mask = MaskOf(st);
    mask.shown = true;
    mask.requirement = requirement;
    mask.requirement.fs = st.spec.fs;
    ++mask.serial;
    Measure(st, mask);
    return check;
}

void RemoveRequirement(FilterState& state)
{
    if (!state.requirement)
        return;
    // The mask is hidden, not released, because fromMinimumOrder must outlive the removal to serve
    // RequirementPrefill.
    state.requirement->shown = false;
    state.requirement->measured = false;
    ++state.requirement->serial;
}

void RememberOrderRequirement(FilterState& state, const OrderRequirement& requirement)
{
    MaskOf(state).fromMinimumOrder = requirement;
}

OrderRequirement RequirementPrefill(const FilterState& state)
{
    const RequirementMaskState* mask = state.requirement.get();
    // A remembered requirement counts even when nothing is drawn.
    if (mask && mask->fromMinimumOrder && mask->fromMinimumOrder->type == state.spec.type)
        return *mask->fromMinimumOrder;
    if (mask && mask->shown && mask->requirement.type == state.spec.type)
        return mask->requirement;
    const OrderPrefill prefill = PrefillOrderRequirement(state.spec);
    OrderRequirement r = RequirementOfRequest(state.spec, prefill.stop1, prefill.stop2,
        prefill.attenuation > 0 ? prefill.attenuation : 60);
    // Written as a negation so that NaN is replaced as well as zero and negative ripples.
    if (!(r.ripple > 0))
        r.ripple = 1;
    return r;
}

void UpdateRequirementMask(FilterState& state)
{
    if (!state.requirement || !state.requirement->shown)
        return;
    ++state.requirement->serial;
    Measure(state, *state.requirement);
}

std::string RequirementLegend(const RequirementMaskState& mask)
{
    // The failed check is tested first: it also leaves measured false, and its reason would
    // otherwise be lost.
    if (mask.check.error != RequirementError::kNone)
        return "Requirement not applicable: " + mask.check.message;
    if (!mask.measured)
        return "Requirement: no filter to measure";
    // A margin that rounds to zero is written 0.000, never -0.000.
    std::string margin = FormatC("%.3f", mask.margin.marginDb);
    // For example, -0.0004 formats as -0.000. Met or missed follows margin.meets, not this rounded
    // text.
    if (margin == "-0.000")
        margin = "0.000";
    return FormatC(
        "Requirement %s, margin %s dB", mask.margin.meets ? "met" : "missed", margin.c_str());
}
