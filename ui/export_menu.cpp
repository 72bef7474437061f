// SPDX-License-Identifier: MIT
// The exports of the current filter in the pictures' menus.
#include "ui/orvane_dlg.h"

#include <QMenu>

void COrvaneDlg::AddExportEntries(QMenu&, PlotPicture) { }
