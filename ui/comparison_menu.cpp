// SPDX-License-Identifier: MIT
// Keeping, removing and clearing the filters compared in the frequency picture.
#include "ui/comparison_menu.h"

#include "app/orvane_app.h"
#include "ui/orvane_dlg.h"
#include "workflow/comparison.h"

#include <QAction>
#include <QMenu>

// Fills the menu with the Keep, Remove and Clear entries, reading the kept filters and the
// validity of the design once, at the call. The enabled states and the names in the submenu are
// that moment's, so the menu has to be built anew after a change. Each action changes the
// comparison set and then asks the dialog for a repaint.
void AddComparisonEntries(COrvaneDlg& dialog, QMenu& menu)
{
    FilterState& state = dialog.App();
    const int kept = KeptCount(state);
    QAction* keep = menu.addAction(QObject::tr("Keep for comparison"));
    keep->setEnabled(state.designValid && state.designMade && kept < kMaxKeptFilters);
    QObject::connect(keep, &QAction::triggered, &dialog, [&dialog] {
        KeepForComparison(dialog.Workflow());
        dialog.RequestRepaint();
    });

    QMenu* remove = menu.addMenu(QObject::tr("Remove"));
    remove->setEnabled(kept > 0);
    if (const ComparisonSet* set = Comparisons(state)) {
        for (int k = 0; k < kept; ++k) {
            QAction* entry = remove->addAction(QString::fromStdString(set->kept[k]->name));
            // The index k is copied and names a position in the set, so it fits the entry's name
            // only while the kept filters are as they were when the menu was built.
            QObject::connect(entry, &QAction::triggered, &dialog, [&dialog, k] {
                RemoveComparison(dialog.App(), k);
                dialog.RequestRepaint();
            });
        }
    }
    QAction* clear = menu.addAction(QObject::tr("Clear comparisons"));
    clear->setEnabled(kept > 0);
    QObject::connect(clear, &QAction::triggered, &dialog, [&dialog] {
        ClearComparisons(dialog.App());
        dialog.RequestRepaint();
    });
    menu.addSeparator();
}
