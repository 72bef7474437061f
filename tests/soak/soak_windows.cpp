// SPDX-License-Identifier: MIT
// The soak session beyond the panel, the editor and help: the pictures' right-click menus (the
// views, the number formats with the Q format dialog, the Pole-Zero window, the Minimum order
// dialog, Export), the kind group's menu (Chebyshev II, Bessel), the Pole-Zero window itself,
// the Minimum order dialog with its Use buttons and the editor's Export; and the invariants of
// those windows.
#include "analysis/fixed_point_implementation.h"
#include "analysis/pole_zero.h"
#include "app/orvane_app.h"
#include "engine/validate.h"
#include "formats/export.h"
#include "formats/filter_import.h"
#include "formats/report_reader.h"
#include "plot/pole_zero_plot.h"
#include "resources/editor/editor_menu.h"
#include "tests/soak/soak_session.h"
#include "ui/about_dlg.h"
#include "ui/editor/edit_frame.h"
#include "ui/editor/editor_handoff.h"
#include "ui/export_dialog.h"
#include "ui/implementation_window.h"
#include "ui/minimum_order_dlg.h"
#include "ui/orvane_dlg.h"
#include "ui/pole_zero_window.h"
#include "ui/view_menu.h"
#include "workflow/comparison.h"
#include "workflow/minimum_order.h"
#include "workflow/views.h"

#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

const QString kCouldNotCreate = QStringLiteral("Could not create File!");
// PoleZeroAction compares this with the raw text of the menu's actions, mnemonic included, while
// TriggerEntry compares the entry texts after CollectEntries has taken the ampersands out. An
// entry renamed in the menu has to be renamed here too, or PoleZeroAction reports it as missing.
const QString kPoleZeroEntry = QStringLiteral("Pole-Zero");
const QString kExportEntry = QStringLiteral("Export...");
const QString kKeepEntry = QStringLiteral("Keep for comparison");
const QString kClearEntry = QStringLiteral("Clear comparisons");
// CollectEntries joins a sub-menu's title and its entry with a slash, so "Remove/" followed by a
// kept filter's name is the path of the entry that removes it. FollowComparisonEntry cuts this
// prefix off to get the name back.
const QString kRemovePrefix = QStringLiteral("Remove/");
const QString kImplementationEntry = QStringLiteral("Implementation...");

// The rows of the Implementation window's table, as texts.
QList<QStringList> TableRows(const QTableWidget& table)
{
    QList<QStringList> rows;
    for (int r = 0; r < table.rowCount(); ++r) {
        QStringList cells;
        // A cell without an item reads as an empty text, so it compares equal to an empty string
        // from RowsOf instead of ending in a null pointer.
        for (int c = 0; c < table.columnCount(); ++c)
            cells << (table.item(r, c) ? table.item(r, c)->text() : QString());
        rows << cells;
    }
    return rows;
}

// The implementation's rows in the same shape as TableRows gives, so that CheckWindows can compare
// the two lists directly. The members are listed in the order of the table's columns: a column
// moved or added in the window has to be followed here.
QList<QStringList> RowsOf(const FixedPointImplementation& impl)
{
    QList<QStringList> rows;
    for (const ImplementationRow& row : ImplementationRows(impl)) {
        QStringList cells;
        for (const std::string* cell :
            { &row.source, &row.poleRadius, &row.scale, &row.peakGain, &row.headroom, &row.noise })
            cells << QString::fromStdString(*cell);
        rows << cells;
    }
    return rows;
}

// The kinds whose Use button MinimumOrderAction draws from.
constexpr FilterKind kOrderKinds[] = { kButterworth, kChebyshev, kCauer };
// The kind group's radios. Chebyshev II and Bessel have none, which is why CheckWindows judges
// those two by the group's caption.
constexpr int kKindRadios[] = { Ctl::Butterworth, Ctl::Chebyshev, Ctl::Cauer };

struct MenuEntry
{
    QString path; // "Coefficients/Q15"
    // Borrowed from the menu that was walked: an entry is usable only as long as that menu lives.
    QAction* action;
};

// The enabled entries of a menu and of its sub-menus.
void CollectEntries(const QMenu& menu, const QString& prefix, QList<MenuEntry>& entries)
{
    // Sub-menus are walked depth first, and their own titles become part of the prefix rather than
    // entries. A disabled sub-menu is skipped with everything below it.
    for (QAction* action : menu.actions()) {
        if (action->isSeparator() || !action->isEnabled())
            continue;
        // The ampersand marks the keyboard mnemonic and is not part of the name: "&Export..."
        // becomes "Export...", which the constants above can be compared with.
        QString text = action->text();
        text.remove(QLatin1Char('&'));
        if (const QMenu* sub = action->menu())
            CollectEntries(*sub, prefix + text + QLatin1Char('/'), entries);
        else
            entries.append({ prefix + text, action });
    }
}

QPoint PointIn(SoakRandom& random, const QRect& area)
{
    // QRect's right() and bottom() are the last pixels inside the rectangle: for a left edge of 10
    // and a width of 100 the bounds passed are 10 and 109.
    return { random.Between(area.left(), area.right()), random.Between(area.top(), area.bottom()) };
}

// The points have to agree in order as well as in value. Comparing the bytes is stricter than ==:
// 0.0 and -0.0 differ here, while a NaN equals another with the same bits. It suits two lists
// calculated in the same way from the same sections.
bool SamePoints(const std::vector<PoleZeroPoint>& a, const std::vector<PoleZeroPoint>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i].z, &b[i].z, sizeof(Complex)) != 0
            || a[i].multiplicity != b[i].multiplicity)
            return false;
    return true;
}

// Compares the coefficients of the sections in use; array entries from nbSections on are ignored.
// With != a zero equals a negative zero, which the exports need, and a NaN differs from
// everything, itself included.
bool SameSections(const FilterDesign& a, const FilterDesign& b)
{
    if (a.nbSections != b.nbSections)
        return false;
    for (int i = 0; i < a.nbSections; ++i) {
        const BIQUAD& x = a.biquads[i];
        const BIQUAD& y = b.biquads[i];
        if (x.a1 != y.a1 || x.a2 != y.a2 || x.b0 != y.b0 || x.b1 != y.b1 || x.b2 != y.b2)
            return false;
    }
    return true;
}

// The tolerance is relative to the second argument: around 48000 it is 0.000048. A written value
// of 0 therefore accepts nothing but 0, and a NaN on either side is never near.
bool Near(double read, double written)
{
    return std::fabs(read - written) <= 1e-9 * std::fabs(written);
}

// Formats that print every coefficient with the digits that give it back exactly.
bool ExactFormat(ExportFormat format)
{
    // A format not listed falls to the default and is held to less: its export must still read
    // back with the right number of sections, but the coefficients are not compared.
    switch (format) {
    case ExportFormat::kCDouble:
    case ExportFormat::kSos:
    case ExportFormat::kMatlab:
    case ExportFormat::kCsv:
    case ExportFormat::kJson:
        return true;
    default:
        return false;
    }
}

} // namespace

// Stands in for the user at the Q format dialog. The dialog is filled and read without being
// executed, so no modal loop starts here. A result of false means cancelled and leaves format as
// it was.
bool SoakQFormatPort::AskQFormat(
    QWidget* owner, const PrecisionFormat& current, PrecisionFormat& format)
{
    CQFormatDlg dialog(current, owner);
    // The word length is drawn once for both fields, so that the fraction can be drawn around its
    // limits: for a word of 16 it lies between -2 and 17, which gives ordinary formats and ones
    // just past either end. In two draws of ten a field keeps its prefilled text instead.
    const int word = random.Between(1, 40);
    for (QLineEdit* field : { dialog.WordField(), dialog.FractionField() }) {
        const int choice = random.Below(10);
        if (choice < 6)
            field->setText(
                QString::number(field == dialog.WordField() ? word : random.Between(-2, word + 1)));
        else if (choice < 8)
            field->setText(fieldText());
    }
    // The OK button is pressable exactly when the dialog names no fault.
    const bool pressable = dialog.OkButton()->isEnabled();
    // A mismatch is kept in failure and does not end the call: what follows still goes by the
    // state of the button.
    if (pressable != dialog.Message().isEmpty())
        failure = QStringLiteral("the Q format dialog's OK button is %1 with the message \"%2\"")
                      .arg(pressable ? QStringLiteral("enabled") : QStringLiteral("disabled"),
                          dialog.Message());
    // A disabled OK button leaves the user nothing but Cancel; an enabled one is also passed over
    // now and then, so that cancelling a valid format is tried too.
    if (!pressable || random.Chance(1, 4))
        return false;
    format = dialog.Format();
    return true;
}

std::optional<OrderRequirement> SoakRequirementPort::AskRequirement(
    QWidget* owner, const OrderRequirement& prefill)
{
    CRequirementDlg dialog(prefill, owner);
    // None, one or two tries at typing. The same field may be drawn twice, and a hidden field uses
    // up its try without being typed into.
    const int typed = random.Below(3);
    for (int i = 0; i < typed; ++i) {
        QLineEdit* field = dialog.Field(random.Below(CRequirementDlg::kFieldCount));
        // The dialog is never shown, so isVisible() would be false for all its fields.
        // isVisibleTo() asks whether the field would be seen if the dialog were.
        if (!field->isVisibleTo(&dialog))
            continue;
        if (random.Chance(1, 2)) {
            field->setText(fieldText());
        } else {
            // A value near the one shown, which the dialog mostly accepts.
            bool ok = false;
            // The number is the part before the first space: "1000 Hz" gives 1000 and is replaced
            // by a value from 500 to 1500, without its unit. A text that is no number gives way to
            // a plain 1000.
            const double value = field->text().section(QLatin1Char(' '), 0, 0).toDouble(&ok);
            field->setText(QString::number(ok ? value * random.Uniform(0.5, 1.5) : 1000.0));
        }
    }
    if (random.Chance(1, 5))
        return std::nullopt;
    return dialog.Read();
}

void SoakSession::Reach(const QString& what)
{
    // A key not met before starts at zero. The randomised session prints these counts at its end,
    // which shows the roads it never took.
    ++reached[what];
}

void SoakSession::WindowAction()
{
    // The bounds are cumulative, so the shares are 54, 14, 16, 7, 6 and 3 in a hundred. Changing
    // one bound shifts the shares on both sides of it, and changes what a recorded seed replays.
    const int choice = random.Below(100);
    if (choice < 54)
        MenuAction();
    else if (choice < 68)
        PoleZeroAction();
    else if (choice < 84)
        ImplementationAction();
    else if (choice < 91)
        EditorExport();
    else if (choice < 97)
        SoundAction();
    else
        AbsurdOrderAction();
}

// A right click on a picture, on the kind group or elsewhere in the window, and one of the
// enabled entries of its menu.
void SoakSession::MenuAction()
{
    // The frequency picture gets 55 draws in a hundred, the time picture 25, the kind group 15 and
    // the whole window 5. Without a kind group its 15 go to the whole window as well.
    const int choice = random.Below(100);
    QPoint at;
    QString where;
    if (choice < 55) {
        at = PointIn(random, window->FreqFrameRect());
        where = QStringLiteral("frequency picture");
    } else if (choice < 80) {
        at = PointIn(random, window->TimeFrameRect());
        where = QStringLiteral("time picture");
    } else if (choice < 95 && window->KindGroup()) {
        at = PointIn(random, window->KindGroup()->geometry());
        where = QStringLiteral("kind group");
    } else {
        at = PointIn(random, window->rect());
        where = QStringLiteral("window");
    }
    // The menu is filled but never popped up, so no menu loop waits for a pointer. It has to stay
    // alive until TriggerEntry returns, because the entries collected there point at its actions.
    QMenu menu;
    window->FillContextMenu(menu, at);
    TriggerEntry(menu, where);
}

void SoakSession::TriggerEntry(QMenu& menu, const QString& where)
{
    QList<MenuEntry> entries;
    CollectEntries(menu, QString(), entries);
    // There has to be something to draw from before random.Below() is given the size. A click with
    // an empty menu is a valid step and is merely noted.
    if (entries.isEmpty()) {
        Note(QStringLiteral("right click on the %1: no entry").arg(where));
        return;
    }
    MenuEntry entry = entries[random.Below(static_cast<int>(entries.size()))];
    // A user comes back to the first choice of a group (the magnitude, the sine burst, double)
    // as often as to all the others: the session spends its time in the usual views as well.
    if (QActionGroup* group = entry.action->actionGroup();
        group && entry.action->isCheckable() && random.Chance(1, 2)) {
        // With five enabled choices in a group, a draw that lands on the group ends at its first
        // choice in six cases of ten: half by this rule and a fifth of the other half by chance.
        // If the first choice is disabled it is not among the entries, and the drawn one stays.
        QAction* first = group->actions().constFirst();
        for (const MenuEntry& other : std::as_const(entries))
            if (other.action == first)
                entry = other;
    }
    // Noted before the entry is triggered, so that the list of recent actions already names it if
    // the action itself goes wrong. In the counts all Remove entries share one key, or each kept
    // filter's name would add its own.
    Note(QStringLiteral("right click on the %1: \"%2\"").arg(where, entry.path));
    Reach(entry.path.startsWith(kRemovePrefix) ? kRemovePrefix + QStringLiteral("(a kept filter)")
                                               : entry.path);
    // Armed before the trigger: an entry that opens a modal dialog does not return until the
    // dialog is closed, and it is the dialog's own event loop that then runs the guard.
    ArmModalGuard();
    // Every entry goes through here, not just those of the comparisons: that is how a change of
    // the kept filters by an unrelated entry is noticed.
    FollowComparisonEntry(entry.path, [&entry] { entry.action->trigger(); });
    if (entry.path == kExportEntry && dialogs.lastSaveOwner == window.get())
        pendingFailure = CheckExport(dialogs.lastSavePath, dialogs.lastFilter, true);
}

// Keep, Remove and Clear of the comparisons, mirrored in the session's own list.
void SoakSession::FollowComparisonEntry(const QString& path, const std::function<void()>& trigger)
{
    // The count and the index are taken before the trigger, since the removed filter can no longer
    // be found by its name afterwards. An index of -1 stands for no removal. The search relies on
    // the names being distinct, which CheckWindows verifies.
    const int before = KeptCount(*app);
    int removed = -1;
    if (path.startsWith(kRemovePrefix)) {
        const std::string name = path.mid(kRemovePrefix.size()).toStdString();
        if (const ComparisonSet* set = Comparisons(*app))
            for (size_t i = 0; i < set->kept.size(); ++i)
                if (set->kept[i]->name == name)
                    removed = static_cast<int>(i);
    }
    // The filter as it stands before the entry runs is the one that Keep is expected to store.
    const Kept candidate { app->design, app->spec.fs };
    trigger();
    const int after = KeptCount(*app);
    // A Keep that leaves the count unchanged counts as refused and falls through all the branches:
    // from 2 filters, 3 add the candidate, 2 change nothing and 1 is a failure. Clear empties the
    // mirror whatever the count says; filters that survived it then show up in CheckWindows as a
    // difference between the two counts.
    if (path == kKeepEntry && after == before + 1)
        kept.push_back(candidate);
    else if (removed >= 0 && after == before - 1)
        kept.erase(kept.begin() + removed);
    else if (path == kClearEntry)
        kept.clear();
    else if (after != before)
        pendingFailure = QStringLiteral("\"%1\" changed the kept filters from %2 to %3")
                             .arg(path)
                             .arg(before)
                             .arg(after);
}

void SoakSession::PoleZeroAction()
{
    // The first call opens the window and returns; later ones, finding it open, move the pointer
    // in it, resize it or close it. After a close the next call opens it again.
    CPoleZeroWindow* poleZero = FindPoleZeroWindow(*window);
    if (!poleZero) {
        QMenu menu;
        const bool frequency = random.Chance(1, 2);
        window->FillContextMenu(
            menu, (frequency ? window->FreqFrameRect() : window->TimeFrameRect()).center());
        for (QAction* action : menu.actions()) {
            if (action->text() == kPoleZeroEntry) {
                Note(QStringLiteral("right click on the %1 picture: \"Pole-Zero\"")
                         .arg(frequency ? QStringLiteral("frequency") : QStringLiteral("time")));
                Reach(kPoleZeroEntry);
                action->trigger();
                return;
            }
        }
        // Both pictures are expected to offer the entry at their centre at any time, so its
        // absence is a failure rather than a step without effect.
        pendingFailure = QStringLiteral("no Pole-Zero entry in the picture's menu");
        return;
    }
    const int choice = random.Below(100);
    if (choice < 55) {
        CPoleZeroCanvas* canvas = poleZero->Canvas();
        // The margin of 4 pixels lets the pointer also land just outside the canvas: for a width
        // of 300 the horizontal position runs from -4 to 304.
        const QPoint at(
            random.Between(-4, canvas->width() + 4), random.Between(-4, canvas->height() + 4));
        Note(QStringLiteral("pointer at %1,%2 in the Pole-Zero window").arg(at.x()).arg(at.y()));
        Reach(QStringLiteral("Pole-Zero window: pointer"));
        QTest::mouseMove(canvas, at);
    } else {
        // Of the 45 draws left, 25 resize the window and 20, from 80 on, close it.
        ResizeOrClose(*poleZero, QStringLiteral("Pole-Zero window"), choice >= 80, 1000);
    }
}

// An owned window resized to a drawn size (up to tallest pixels high) or closed.
void SoakSession::ResizeOrClose(QWidget& owned, const QString& name, bool close, int tallest)
{
    if (close) {
        Note(QStringLiteral("close the %1").arg(name));
        Reach(name + QStringLiteral(": close"));
        owned.close();
        return;
    }
    // The smallest sizes may lie below the window's own minimum; resize() then stops at that
    // minimum, so the size noted is the one asked for, not always the one reached.
    const QSize size(random.Between(50, 1200), random.Between(50, tallest));
    Note(QStringLiteral("resize the %1 to %2 x %3").arg(name).arg(size.width()).arg(size.height()));
    Reach(name + QStringLiteral(": resize"));
    owned.resize(size);
}

// The Implementation window: opened from the frequency picture's menu, then its format, order
// and scaling chosen, its limit-cycle search started and cancelled, or the window closed.
void SoakSession::ImplementationAction()
{
    CImplementationWindow* implementation = FindImplementationWindow(*window);
    if (!implementation) {
        QMenu menu;
        window->FillContextMenu(menu, window->FreqFrameRect().center());
        for (QAction* action : menu.actions()) {
            if (action->text() == kImplementationEntry) {
                Note(QStringLiteral("right click on the frequency picture: \"%1\"")
                         .arg(kImplementationEntry));
                Reach(kImplementationEntry);
                action->trigger();
                return;
            }
        }
        pendingFailure = QStringLiteral("no Implementation entry in the frequency picture's menu");
        return;
    }
    const int choice = random.Below(100);
    if (choice < 45) {
        // The boxes and the names below share one index and have to stay in the same order, or the
        // log names the wrong choice.
        QComboBox* boxes[] = { implementation->FormatBox(), implementation->OrderBox(),
            implementation->ScaleBox() };
        const char* const names[] = { "format", "order", "scaling" };
        const int which = random.Below(3);
        QComboBox* box = boxes[which];
        // A box without items offers no index to draw, so the step ends without a note.
        if (box->count() == 0)
            return;
        // The current index may be drawn again, in which case the box reports no change.
        const int index = random.Below(box->count());
        Note(QStringLiteral("choose the %1 \"%2\" in the Implementation window")
                 .arg(QLatin1String(names[which]), box->itemText(index)));
        Reach(QStringLiteral("Implementation window: %1").arg(QLatin1String(names[which])));
        box->setCurrentIndex(index);
    } else if (choice < 65) {
        QPushButton* search = implementation->SearchButton();
        Note(QStringLiteral("limit-cycle search%1")
                 .arg(search->isEnabled() ? QString() : QStringLiteral(" (disabled)")));
        // A disabled button is noted but neither clicked nor counted as reached, so the counts
        // speak of searches actually asked for. The cancel branch below does the same.
        if (!search->isEnabled())
            return;
        Reach(QStringLiteral("Implementation window: search"));
        search->click();
    } else if (choice < 80) {
        QPushButton* cancel = implementation->CancelButton();
        Note(QStringLiteral("cancel the limit-cycle search%1")
                 .arg(cancel->isEnabled() ? QString() : QStringLiteral(" (disabled)")));
        if (!cancel->isEnabled())
            return;
        Reach(QStringLiteral("Implementation window: cancel"));
        cancel->click();
    } else if (choice < 90) {
        // The search runs on its own thread: a while for it to go on or end.
        Note(QStringLiteral("wait for the Implementation window"));
        // At most five rounds of 20 ms, about a tenth of a second, and fewer when the search ends
        // first. Events are delivered between the naps because this is the thread of the windows,
        // which take none while it sleeps.
        for (int i = 0; i < 5 && implementation->Searching(); ++i) {
            QThread::msleep(20);
            Deliver();
        }
    } else {
        Note(QStringLiteral("close the Implementation window"));
        Reach(QStringLiteral("Implementation window: close"));
        // The window may be closed while its search is still running; that case is part of the
        // session.
        implementation->close();
    }
}

// Fields typed, a Use button pressed, or the dialog closed.
void SoakSession::MinimumOrderAction()
{
    // The dialog has to be open: the pointer is used without a check.
    CMinimumOrderDlg* dialog = window->MinimumOrderDialog();
    const int choice = random.Below(100);
    if (choice < 45) {
        QLineEdit* fields[]
            = { dialog->Stop1Field(), dialog->Stop2Field(), dialog->AttenuationField() };
        QLineEdit* field = random.Pick(fields);
        // The second stop field or the attenuation can be hidden, in which case the first stop
        // field takes the text.
        if (!field->isVisibleTo(dialog))
            field = dialog->Stop1Field();
        QString text;
        if (random.Chance(1, 2)) {
            text = files.FieldText();
        } else if (field == dialog->AttenuationField()) {
            text = QStringLiteral("%1 dB").arg(random.Uniform(1, 150), 0, 'g', 4);
        } else {
            // Frequencies are drawn around the corner the field belongs to, on either side of it:
            // for a corner of 1000 Hz from 200 to 3000 Hz.
            const double corner = field == dialog->Stop2Field() ? app->spec.fc2 : app->spec.fc1;
            text = QStringLiteral("%1 Hz").arg(corner * random.Uniform(0.2, 3), 0, 'g', 6);
        }
        Note(QStringLiteral("type \"%1\" into the Minimum order dialog").arg(text));
        Reach(QStringLiteral("Minimum order: type"));
        field->setText(text);
        return;
    }
    if (choice < 80) {
        const FilterKind kind = random.Pick(kOrderKinds);
        QPushButton* use = dialog->UseButton(kind);
        // Read before the click, because the order the row shows at this moment is what the button
        // promises, and the design made by the click may change the dialog.
        const QString order = dialog->OrderLabel(kind)->text();
        Note(QStringLiteral("Use of kind %1 in the Minimum order dialog (order \"%2\"%3)")
                 .arg(kind)
                 .arg(order, use->isEnabled() ? QString() : QStringLiteral(", disabled")));
        if (!use->isEnabled()) {
            Reach(QStringLiteral("Minimum order: Use (disabled)"));
            return;
        }
        Reach(QStringLiteral("Minimum order: Use"));
        // Stored before the click and judged by CheckWindows, which compares the kind and the
        // order with the resulting design.
        pendingUse = UseRequest { kind, order.toInt() };
        use->click();
        return;
    }
    Note(QStringLiteral("close the Minimum order dialog"));
    Reach(QStringLiteral("Minimum order: close"));
    if (random.Chance(1, 2))
        QTest::keyClick(dialog, Qt::Key_Escape);
    else
        dialog->close();
}

// The editor's File > Export (the editor is opened first when it is closed).
void SoakSession::EditorExport()
{
    CEdit_Frame* editor = handoff->Frame();
    // Without an editor the step goes into opening one, and the export is left to a later draw.
    if (!editor) {
        Note(QStringLiteral("click button %1 (no editor)").arg(Ctl::FilterEditor));
        qobject_cast<QPushButton*>(window->Control(Ctl::FilterEditor))->click();
        return;
    }
    Note(QStringLiteral("editor command %1").arg(kCmdExport));
    Reach(QStringLiteral("Editor: Export..."));
    editor->OnCommand(kCmdExport);
    // The editor exports its own text, which may differ from the filter the window shows, so the
    // file is only required to read back.
    if (dialogs.lastSaveOwner == editor)
        pendingFailure = CheckExport(dialogs.lastSavePath, dialogs.lastFilter, false);
}

// An export the dialog was answered for: written, or refused with a box. A written file reads
// back through the importer; an export of the main window reads back as the filter the window
// shows, at its sampling frequency.
QString SoakSession::CheckExport(const QString& path, const QString& filter, bool fromWindow)
{
    Note(QStringLiteral("    exported to %1 as \"%2\"").arg(path, filter));
    if (!QFileInfo::exists(path)) {
        // A missing file is accepted when a box said why or when the name was cancelled; silence
        // is the failure.
        if (dialogs.stepMessages.isEmpty() && !dialogs.nameCancelled)
            return QStringLiteral("an export to %1 wrote nothing and said nothing").arg(path);
        return {};
    }
    for (const QString& message : std::as_const(dialogs.stepMessages))
        if (message.startsWith(kCouldNotCreate))
            return QStringLiteral("an export to %1 was refused but wrote the file").arg(path);
    files.AddForeign(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("the export %1 cannot be read").arg(path);
    const QByteArray bytes = file.readAll();
    ImportedFilter imported;
    std::string reason;
    // The text is passed with its length, so a zero byte does not cut it short. The view does not
    // own the bytes, which have to outlive the call.
    const ImportStatus status
        = ImportFilterText(std::string_view(bytes.constData(), bytes.size()), imported, reason);
    if (status != ImportStatus::kImported)
        return QStringLiteral("the export %1 does not read back: %2")
            .arg(path, QString::fromStdString(reason));
    if (!fromWindow)
        return {};
    const COrvaneApp& a = *app;
    if (!window->DesignValid())
        return QStringLiteral("Export wrote %1 while the window shows no valid filter").arg(path);
    const FilterDesign& shown = a.design;
    // The number of sections is checked for all formats, also those that round the coefficients,
    // and before the values, so that its message is the one given.
    if (imported.design.nbSections != shown.nbSections)
        return QStringLiteral("the export %1 holds %2 sections, the window %3")
            .arg(path)
            .arg(imported.design.nbSections)
            .arg(shown.nbSections);
    // Compared by value: a zero may come back without its sign.
    const std::optional<ExportFormat> format = FormatOfExportFilter(filter);
    if (format && ExactFormat(*format) && !SameSections(imported.design, shown))
        return QStringLiteral("the sections of the export %1 differ from the window's").arg(path);
    // A frequency not above 0 means that the file gave none to compare.
    if (imported.fs > 0 && !Near(imported.fs, a.spec.fs))
        return QStringLiteral("the export %1 states fs = %2 Hz, the window shows %3 Hz")
            .arg(path)
            .arg(imported.fs, 0, 'g', 17)
            .arg(a.spec.fs, 0, 'g', 17);
    return {};
}

void SoakSession::ArmModalGuard()
{
    // With no delay the guard runs in the next pass of an event loop, a modal dialog's own loop
    // included. The window is the timer's context, so the guard is dropped if the window is
    // destroyed first.
    QTimer::singleShot(0, window.get(), [this] { CloseStrayModals(); });
}

// A modal dialog that no interface of the tests answers would wait forever: it is closed, and
// only the About box may be met that way.
void SoakSession::CloseStrayModals()
{
    QWidget* modal = QApplication::activeModalWidget();
    // The Minimum order dialog may stay open between steps. Meeting it, or no modal window at all,
    // ends the chain of guards.
    if (!modal || modal == window->MinimumOrderDialog())
        return;
    Note(QStringLiteral("    closed the modal window \"%1\"").arg(modal->windowTitle()));
    // An earlier failure is kept, since it is nearer to the cause.
    if (!dynamic_cast<CAboutDlg*>(modal) && pendingFailure.isEmpty())
        pendingFailure
            = QStringLiteral("the modal window \"%1\" opened outside the dialogs the tests answer")
                  .arg(modal->windowTitle());
    // Closing one dialog can uncover or bring up another, so the guard is armed again until none
    // is left.
    modal->close();
    ArmModalGuard();
}

QString SoakSession::CheckWindows()
{
    const COrvaneApp& a = *app;
    COrvaneDlg& w = *window;
    QStringList broken;
    // The text is built before the call even when the rule holds, so its arguments have to be
    // valid in that case too; hence the null check on the modal window's title below.
    auto expect = [&broken](bool holds, const QString& what) {
        if (!holds)
            broken << what;
    };
    const bool analyzer = a.analyzerMode == 1;

    // No dialog waits between steps but the Minimum order dialog, and every window shown is
    // the main window, its editor, its help or a window it owns.
    QWidget* modal = QApplication::activeModalWidget();
    expect(!modal || modal == w.MinimumOrderDialog(),
        QStringLiteral("the modal window \"%1\" is left open")
            .arg(modal ? modal->windowTitle() : QString()));
    // Hidden windows are also in this list and are passed over. Ownership is asked one level deep:
    // a visible window whose parent is another window than the main one is reported.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || top == &w || top == handoff->Frame() || top == w.HelpWindow()
            || top->parentWidget() == &w)
            continue;
        broken
            << QStringLiteral("the window \"%1\" is open without an owner").arg(top->windowTitle());
    }
    // The Minimum order dialog designs from a request: never over the Filter Analyzer.
    expect(!w.MinimumOrderDialog() || !analyzer,
        QStringLiteral("the Minimum order dialog is open in the Filter Analyzer"));
    // Its Use buttons design at the requirement's sampling frequency: one that no design takes
    // (not above 0, or from 1e10 Hz up) gives no order to use.
    if (const CMinimumOrderDlg* order = w.MinimumOrderDialog()) {
        const double fs = order->Requirement().fs;
        const bool designable = fs > 0 && fs < kWritableSamplingFrequency;
        // The rule works one way: a disabled button at a usable frequency is no fault, since the
        // requirement may have no answer there.
        for (FilterKind kind : OrderSearchKinds())
            expect(designable || !order->UseButton(kind)->isEnabled(),
                QStringLiteral("the Minimum order dialog offers kind %1 at fs = %2 Hz")
                    .arg(kind)
                    .arg(fs, 0, 'g', 17));
    }

    // A Use button designs the kind and the order its row showed.
    if (pendingUse) {
        // Taken out as it is read, so that one click is judged once and not again after the next
        // step.
        const UseRequest use = *std::exchange(pendingUse, std::nullopt);
        expect(dialogs.stepMessages.isEmpty(),
            QStringLiteral("Use of order %1 showed \"%2\"")
                .arg(use.order)
                .arg(dialogs.stepMessages.join(QStringLiteral(" | "))));
        expect(w.DesignValid() && a.spec.kind == use.kind && a.spec.order == use.order,
            QStringLiteral("Use of kind %1 order %2 designed kind %3 order %4%5")
                .arg(use.kind)
                .arg(use.order)
                .arg(a.spec.kind)
                .arg(a.spec.order)
                .arg(w.DesignValid() ? QString() : QStringLiteral(", no valid design")));
    }

    // A file of another tool whose sampling frequency the user gave is analysed at it.
    if (dialogs.fsAsked)
        Reach(dialogs.askedFs > 0 ? QStringLiteral("Load: sampling frequency given")
                                  : QStringLiteral("Load: sampling frequency cancelled"));
    // Nothing is expected of a frequency that is not usable or of a load that showed a box: the
    // filter before it may still be the current one.
    if (dialogs.fsAsked && IsUsableSamplingFrequency(dialogs.askedFs)
        && dialogs.stepMessages.isEmpty())
        expect(analyzer && Near(a.spec.fs, dialogs.askedFs),
            QStringLiteral("sections imported at %1 Hz are analysed at %2 Hz (analyzer %3)")
                .arg(dialogs.askedFs, 0, 'g', 17)
                .arg(a.spec.fs, 0, 'g', 17)
                .arg(a.analyzerMode));

    // The kind group's caption names a kind without a radio only while no radio is checked,
    // and the fields of that kind are the ones enabled.
    if (const QGroupBox* kind = w.KindGroup()) {
        bool radioChecked = false;
        for (int id : kKindRadios)
            radioChecked = radioChecked || w.Radio(id)->isChecked();
        const QString caption = kind->title();
        if (radioChecked)
            expect(caption == QLatin1String("Kind"),
                QStringLiteral("the kind group reads \"%1\" with a kind radio checked")
                    .arg(caption));
        // No radio checked together with the plain caption passes. The Filter Analyzer is left
        // out, as its filter comes from sections rather than from a chosen kind.
        if (!analyzer && !radioChecked && caption != QLatin1String("Kind")) {
            const bool chebyshev2 = caption == KindCaption(kChebyshev2);
            expect(chebyshev2 || caption == KindCaption(kBessel),
                QStringLiteral("the kind group reads \"%1\"").arg(caption));
            expect(!w.Control(Ctl::Ripple)->isEnabled(),
                QStringLiteral("Max Ripple enabled for \"%1\"").arg(caption));
            // Checked in both directions: enabled for Chebyshev II and disabled for Bessel, while
            // the ripple is disabled for the two of them.
            expect(w.Control(Ctl::Attenuation)->isEnabled() == chebyshev2,
                QStringLiteral("Atten. target enabled state for \"%1\"").arg(caption));
        }
    }

    // The views follow the filter: the frequency view's table is the current sweep's, the
    // time picture's title names its input.
    if (a.frequencyView != FrequencyView::kMagnitude && w.DesignValid())
        expect(CurrentFrequencyViewTable(a) != nullptr,
            QStringLiteral("the %1 view has no table of the current filter")
                .arg(QString::fromLatin1(FrequencyViewName(a.frequencyView))));
    if (const auto* box = qobject_cast<const QGroupBox*>(w.Control(Ctl::TimeGroup))) {
        // The impulse and the step have fixed titles; in the remaining view the title just has to
        // contain "burst".
        const bool titleOfView = a.timeView == TimeView::kImpulse
            ? box->title() == QLatin1String(kImpulseGroupTitle)
            : a.timeView == TimeView::kStep ? box->title() == QLatin1String(kStepGroupTitle)
                                            : box->title().contains(QLatin1String("burst"));
        expect(titleOfView,
            QStringLiteral("the time picture reads \"%1\" in the %2 view")
                .arg(box->title(), QString::fromLatin1(TimeViewName(a.timeView))));
    }

    // The kept filters are those kept, unchanged, and swept for the current filter's range.
    const ComparisonSet* set = Comparisons(a);
    const int keptCount = KeptCount(a);
    expect(keptCount == static_cast<int>(kept.size()),
        QStringLiteral("%1 filters kept, %2 were").arg(keptCount).arg(kept.size()));
    // The two lists are compared by index, which needs equal lengths. When they differ, the count
    // above is the one thing reported.
    if (set && keptCount == static_cast<int>(kept.size())) {
        for (int i = 0; i < keptCount; ++i) {
            const KeptFilter& k = *set->kept[i];
            const Kept& mirror = kept[i];
            expect(k.fs == mirror.fs && SameSections(k.design, mirror.design),
                QStringLiteral("the kept filter \"%1\" changed since it was kept")
                    .arg(QString::fromStdString(k.name)));
            // Looks back at the earlier filters only, so each pair is compared once.
            for (int j = 0; j < i; ++j)
                expect(set->kept[j]->name != k.name,
                    QStringLiteral("two kept filters are named \"%1\"")
                        .arg(QString::fromStdString(k.name)));
        }
        if (keptCount > 0 && w.DesignValid()) {
            const ResponseTables& t = a.tables;
            // The top of a sweep is its step times the number of points. The values are compared
            // exactly, so the kept filters must be swept again whenever the current filter's range
            // changes.
            expect(set->sweptNyquist == t.nyquist && set->sweptTop == t.respStep[0] * kRespPoints,
                QStringLiteral("the kept filters are swept up to %1 Hz of %2 Hz, the filter up to "
                               "%3 Hz of %4 Hz")
                    .arg(set->sweptTop)
                    .arg(set->sweptNyquist)
                    .arg(t.respStep[0] * kRespPoints)
                    .arg(t.nyquist));
            // A kept filter without a sweep passes, and the magnitude view asks for no table of
            // its own; in the other views the kept table has to be of the view shown.
            for (const std::unique_ptr<KeptFilter>& k : set->kept)
                expect(!k->swept || a.frequencyView == FrequencyView::kMagnitude
                        || k->view.view == a.frequencyView,
                    QStringLiteral("the kept filter \"%1\" has no %2 table")
                        .arg(QString::fromStdString(k->name),
                            QString::fromLatin1(FrequencyViewName(a.frequencyView))));
        }
    }

    // The Implementation window shows the implementation of the current filter in its choice,
    // as one made now would be.
    if (CImplementationWindow* implementation = FindImplementationWindow(w)) {
        const ImplementationView* view = CurrentImplementationView(a);
        expect(!view || w.DesignValid(),
            QStringLiteral("the Implementation window holds an implementation of no valid filter"));
        if (view) {
            auto fresh = std::make_unique<FixedPointImplementation>();
            // A result of 0 means that the implementation was made. The rows are then compared as
            // texts, so a difference below the printed digits does not count.
            const bool made = ImplementCascade(a.design, view->choice.format, view->choice.order,
                                  view->choice.norm, *fresh)
                == 0;
            expect(made && RowsOf(*fresh) == RowsOf(view->impl) && view->fs == a.spec.fs,
                QStringLiteral("the Implementation window's view is not that of the current "
                               "filter"));
            // The check before this one compares the view with the filter, this one the table with
            // the view: together they tell whether the calculation or the display is out of date.
            expect(TableRows(*implementation->Table()) == RowsOf(view->impl),
                QStringLiteral("the Implementation window's table shows other rows than its "
                               "view"));
        } else {
            expect(implementation->Table()->rowCount() == 0,
                QStringLiteral("the Implementation window shows rows without an implementation"));
        }
    }

    // The Pole-Zero window shows the points of the current filter in the current number
    // format, as a diagram drawn now would.
    if (CPoleZeroWindow* poleZero = FindPoleZeroWindow(w)) {
        const PoleZeroView* view = CurrentPoleZeroView(a);
        // Holds in both directions: points without a valid filter are as wrong as a valid filter
        // without points.
        expect((view != nullptr) == w.DesignValid(),
            QStringLiteral("the Pole-Zero window has %1 points for %2 filter")
                .arg(view ? QStringLiteral("the") : QStringLiteral("no"),
                    w.DesignValid() ? QStringLiteral("a valid") : QStringLiteral("no valid")));
        if (view) {
            const PoleZeroData points = PoleZeroPoints(a.design);
            expect(SamePoints(view->ideal.poles, points.poles)
                    && SamePoints(view->ideal.zeros, points.zeros),
                QStringLiteral("the Pole-Zero points are not those of the current sections"));
            expect(view->fs == a.spec.fs && view->format == a.precision,
                QStringLiteral("the Pole-Zero points are of fs %1 Hz, not %2 Hz, or of another "
                               "number format")
                    .arg(view->fs)
                    .arg(a.spec.fs));
        }
        // The same lower limit as the window's own diagram, without which the two pictures would
        // differ in size: a canvas of 100 by 300 is drawn at 160 by 300.
        const QSize size = poleZero->Canvas()->size().expandedTo(QSize(160, 160));
        CPoleZeroPlot fresh;
        // The view may be null here, so the diagram shown without a valid filter is compared as
        // well.
        fresh.Draw(view, size.width(), size.height());
        expect(fresh.Image() == poleZero->Plot().Image(),
            QStringLiteral("the Pole-Zero window shows another diagram than the current one"));
    }
    const QString sound = CheckSound();
    expect(sound.isEmpty(), sound);
    // All broken rules are collected rather than just the first, since one cause often breaks
    // several. An empty text means that they all hold.
    return broken.join(QStringLiteral("; "));
}
