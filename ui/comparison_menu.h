// SPDX-License-Identifier: MIT
// The frequency picture's entries for comparing filters: "Keep for comparison", "Remove" with
// a submenu naming each kept filter, and "Clear comparisons".
#pragma once

class COrvaneDlg;
class QMenu;

// The entries, enabled as they apply: Keep while a design or analysed sections are shown and
// fewer than four filters are kept; Remove and Clear while one is kept.
void AddComparisonEntries(COrvaneDlg& dialog, QMenu& menu);
