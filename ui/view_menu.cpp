// SPDX-License-Identifier: MIT
// The views of the two pictures and the Pole-Zero window in the pictures' menus.
#include "ui/orvane_dlg.h"

#include <QMenu>

void COrvaneDlg::AddViewEntries(QMenu&, PlotPicture) { }
