// SPDX-License-Identifier: MIT
// The number format of the coefficients in the frequency picture's menu.
#include "ui/orvane_dlg.h"

#include <QMenu>

void COrvaneDlg::AddPrecisionEntries(QMenu&, PlotPicture) { }
