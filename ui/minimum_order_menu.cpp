// SPDX-License-Identifier: MIT
// The minimum order of a requirement in the frequency picture's menu.
#include "ui/orvane_dlg.h"

#include <QMenu>

void COrvaneDlg::AddMinimumOrderEntries(QMenu&, PlotPicture) { }
