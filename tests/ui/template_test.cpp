// SPDX-License-Identifier: MIT
// Dialog 102 as built from its template: every control's number, kind, caption and rectangle in
// dialog units, the tab order, the radio groups, the dialog-unit conversion and the up-down
// control's deltas.
#include "ui/dialog_template.h"
#include "ui/picture_frame.h"
#include "ui/updown.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

class TemplateTest : public QObject
{
    Q_OBJECT

private slots:
    void controlMatchesDesign_data();
    void controlMatchesDesign();
    void dialogHeader();
    void tabOrderIsButtonsAndFields();
    void radioGroupsAreExclusiveAndSeparate();
    void builtGeometryFollowsUnits();
    void dialogUnitsRoundLikeMulDiv_data();
    void dialogUnitsRoundLikeMulDiv();
    void baseUnitsComeFromFontMetrics();
    void aboutStringResource();
    void upDownReportsSignedDelta();
    void upDownKeysAndDisabled();
};

// Gives one row for each control. The position in the table is the index into the template's list,
// so a control that is moved, added or left out shifts the rows after it and makes them fail too.
void TemplateTest::controlMatchesDesign_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("rect");
    struct Row
    {
        // -1 marks a control without a number of its own, such as a label or a group box.
        int id;
        const char* kind;
        const char* caption;
        int x, y, w, h;
    };
    // The design of dialog 102, in tab order.
    const Row rows[] = {
        { 1005, "group", "Frequency Response", 70, 1, 655, 217 },
        { 1000, "frame", "", 73, 10, 648, 205 },
        { 1006, "group", "Time Response (to a sine wave burst)", 70, 235, 655, 217 },
        { 1001, "frame", "", 73, 243, 648, 205 },
        { -1, "group", "File", 3, 5, 63, 54 },
        { 1010, "button", "Load", 7, 17, 53, 13 },
        { 1011, "button", "Save", 7, 39, 53, 13 },
        { -1, "group", "Type", 3, 64, 63, 67 },
        { 1020, "radio", "Low Pass", 7, 74, 44, 10 },
        { 1021, "radio", "High Pass", 7, 88, 44, 10 },
        { 1022, "radio", "Band Pass", 7, 102, 44, 10 },
        { 1023, "radio", "Band Stop", 7, 116, 44, 10 },
        { -1, "group", "Kind", 3, 136, 63, 52 },
        { 1030, "radio", "Butterworth", 7, 146, 51, 10 },
        { 1031, "radio", "Chebyshev", 7, 160, 50, 10 },
        { 1032, "radio", "Cauer(Elliptic)", 7, 174, 56, 10 },
        { -1, "group", "Properties", 3, 191, 63, 147 },
        { -1, "label", "Sampling Freq", 10, 201, 47, 8 },
        { -1, "label", "Corner Freq 1", 10, 223, 50, 8 },
        { -1, "label", "Corner Freq 2", 10, 245, 50, 8 },
        { -1, "label", "Filter Order", 10, 267, 50, 8 },
        { -1, "label", "Atten. target", 10, 289, 50, 8 },
        { -1, "label", "Max Ripple", 10, 312, 50, 8 },
        { 1040, "edit", "", 7, 210, 53, 12 },
        { 1041, "edit", "", 7, 232, 53, 12 },
        { 1042, "edit", "", 7, 254, 53, 12 },
        { 1043, "edit", "", 7, 276, 53, 12 },
        { 1044, "edit", "", 7, 298, 53, 12 },
        { 1045, "edit", "", 7, 320, 53, 12 },
        { 1054, "label", "f. max", 635, 222, 22, 8 },
        { 1053, "edit", "", 663, 220, 45, 12 },
        { 1055, "spin", "", 708, 220, 11, 12 },
        { 1051, "label", "f. min", 73, 222, 22, 8 },
        { 1050, "edit", "", 98, 220, 45, 12 },
        { 1052, "spin", "", 143, 220, 11, 12 },
        { 1046, "label", "f. scale", 515, 222, 28, 8 },
        { 1047, "radio", "Lin.", 551, 222, 29, 10 },
        { 1048, "radio", "Log.", 588, 222, 29, 10 },
        { 1056, "label", "t. max", 635, 456, 22, 8 },
        { 1057, "edit", "", 663, 454, 45, 12 },
        { 1058, "spin", "", 708, 454, 11, 12 },
        { 1059, "label", "frequency", 63, 456, 34, 8 },
        { 1060, "edit", "", 98, 454, 45, 12 },
        { 1061, "spin", "", 143, 454, 11, 12 },
        { -1, "group", "Process", 3, 341, 63, 73 },
        { 1063, "button", "Filter Editor", 7, 374, 53, 13 },
        { 1065, "button", "Analyze", 7, 395, 53, 13 },
        { 1070, "button", "Help", 7, 420, 53, 13 },
        { 2, "button", "Quit", 7, 440, 53, 13 },
        { 1062, "defbutton", "Create", 7, 353, 53, 13 },
    };
    int index = 0;
    for (const Row& r : rows) {
        // The index in front keeps the names unique where number and caption would not. Controls
        // without a number are named by caption, as in "4 group File", the others by number, as in
        // "0 group 1005".
        const QString name
            = QStringLiteral("%1 %2 %3")
                  .arg(index)
                  .arg(r.kind)
                  .arg(r.id >= 0 ? QString::number(r.id) : QString::fromLatin1(r.caption));
        QTest::newRow(qPrintable(name))
            << index << r.id << QString::fromLatin1(r.kind) << QString::fromLatin1(r.caption)
            << QRect(r.x, r.y, r.w, r.h);
        ++index;
    }
}

void TemplateTest::controlMatchesDesign()
{
    QFETCH(int, index);
    QFETCH(int, id);
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(QRect, rect);
    DialogTemplate dialog;
    QVERIFY(LoadDialogTemplate(102, dialog));
    // The count is checked before at(index), which requires a valid index, and it also catches a
    // control added after the last row.
    QCOMPARE(dialog.controls.size(), 50);
    const ControlTemplate& c = dialog.controls.at(index);
    QCOMPARE(c.id, id);
    QCOMPARE(c.kind, kind);
    QCOMPARE(c.caption, caption);
    QCOMPARE(c.rect, rect);
    // Tab stops are the push buttons and every edit field, read-only ones included.
    const bool stop = kind == QLatin1String("button") || kind == QLatin1String("defbutton")
        || kind == QLatin1String("edit");
    QCOMPARE(c.tabStop, stop);
    if (kind == QLatin1String("label"))
        QVERIFY(c.groupStart);
    // The three limit fields are only displayed and are changed by their spins; 1060 below is
    // aligned like them but can be typed in.
    if (id == 1053 || id == 1050 || id == 1057) {
        QVERIFY(c.readOnly);
        QVERIFY(c.rightAligned);
    }
    if (id == 1060) {
        QVERIFY(!c.readOnly);
        QVERIFY(c.rightAligned);
    }
    if (id >= 1040 && id <= 1045) {
        QVERIFY(c.border);
        QVERIFY(c.hscroll);
        QVERIFY(!c.readOnly);
    }
}

void TemplateTest::dialogHeader()
{
    DialogTemplate dialog;
    QVERIFY(LoadDialogTemplate(102, dialog));
    QCOMPARE(dialog.caption, QStringLiteral("Orvane"));
    QCOMPARE(dialog.size, QSize(728, 470));
    QCOMPARE(dialog.fontFace, QStringLiteral("MS Shell Dlg"));
    QCOMPARE(dialog.fontPoints, 8);
    // A number without a template makes the load return false.
    QVERIFY(!LoadDialogTemplate(999, dialog));
}

// Builds the dialog and walks Qt's focus chain from Load, comparing each stop with the list. The
// order is that of the template and not of the screen: 1053 comes before 1050, which lies to its
// left, and Create (1062) comes last.
void TemplateTest::tabOrderIsButtonsAndFields()
{
    DialogTemplate dialog;
    QVERIFY(LoadDialogTemplate(102, dialog));
    QWidget parent;
    const BuiltDialog built = BuildDialog(&parent, dialog, DialogUnitsForFont(DialogFont(dialog)));
    const int expected[] = { 1010, 1011, 1040, 1041, 1042, 1043, 1044, 1045, 1053, 1050, 1057, 1060,
        1063, 1065, 1070, 2, 1062 };
    QWidget* w = built.byId.value(1010);
    for (int id : expected) {
        QCOMPARE(w, built.byId.value(id));
        QCOMPARE(w->focusPolicy(), Qt::StrongFocus);
        w = w->nextInFocusChain();
        // The chain also holds the parent and the widgets that are no tab stops, and these are
        // passed over. It is a ring, so after the last stop the walk arrives at 1010 again and
        // ends there.
        while (w->focusPolicy() != Qt::StrongFocus && w != built.byId.value(1010))
            w = w->nextInFocusChain();
    }
    // One or more controls of each kind that Tab should pass by: radio buttons, spins, frames and
    // a group box.
    for (int id : { 1020, 1030, 1047, 1052, 1055, 1058, 1061, 1000, 1001, 1005 })
        QVERIFY2(built.byId.value(id)->focusPolicy() != Qt::StrongFocus,
            qPrintable(QString::number(id)));
    QVERIFY(static_cast<QPushButton*>(built.byId.value(1062))->isDefault());
}

void TemplateTest::radioGroupsAreExclusiveAndSeparate()
{
    DialogTemplate dialog;
    QVERIFY(LoadDialogTemplate(102, dialog));
    QWidget parent;
    const BuiltDialog built = BuildDialog(&parent, dialog, DialogUnitsForFont(DialogFont(dialog)));
    // Type has four buttons, Kind three and the frequency scale two, in template order.
    QCOMPARE(built.radioGroups.size(), 3);
    QCOMPARE(built.radioGroups[0]->buttons().size(), 4);
    QCOMPARE(built.radioGroups[1]->buttons().size(), 3);
    QCOMPARE(built.radioGroups[2]->buttons().size(), 2);
    auto* low = static_cast<QRadioButton*>(built.byId.value(1020));
    auto* band = static_cast<QRadioButton*>(built.byId.value(1022));
    auto* cheby = static_cast<QRadioButton*>(built.byId.value(1031));
    low->click();
    // Chosen between two clicks in the Type group: Band Pass must clear Low Pass and leave
    // Chebyshev checked, which would fail if all radio buttons under the one parent excluded each
    // other.
    cheby->click();
    band->click();
    QVERIFY(!low->isChecked());
    QVERIFY(band->isChecked());
    QVERIFY(cheby->isChecked());
    // The id in the button group is the control's number, so the checked id can be used directly
    // as a control number.
    QCOMPARE(built.radioGroups[0]->id(band), 1022);
}

void TemplateTest::builtGeometryFollowsUnits()
{
    DialogTemplate dialog;
    QVERIFY(LoadDialogTemplate(102, dialog));
    // Fixed units in place of those of the font, so that the expected pixels do not depend on the
    // fonts installed.
    const DialogUnits units { 6, 13 };
    QWidget parent;
    const BuiltDialog built = BuildDialog(&parent, dialog, units);
    // 648 x 205 units at base units 6 x 13: 972 x 333 pixels; x 73 -> 109.5 -> 110.
    QCOMPARE(built.byId.value(1000)->geometry(), QRect(110, 16, 972, 333));
    QVERIFY(qobject_cast<CPictureFrame*>(built.byId.value(1001)));
    QVERIFY(qobject_cast<CUpDown*>(built.byId.value(1055)));
    QVERIFY(qobject_cast<QGroupBox*>(built.byId.value(1005)));
    auto* fmax = qobject_cast<QLineEdit*>(built.byId.value(1053));
    QVERIFY(fmax && fmax->isReadOnly());
    QVERIFY(fmax->alignment() & Qt::AlignRight);
}

void TemplateTest::dialogUnitsRoundLikeMulDiv_data()
{
    QTest::addColumn<int>("baseX");
    QTest::addColumn<int>("baseY");
    QTest::addColumn<QRect>("units");
    QTest::addColumn<QRect>("pixels");
    QTest::newRow("graph frame at 6x13")
        << 6 << 13 << QRect(73, 10, 648, 205) << QRect(110, 16, 972, 333);
    // x is 1 * 6 / 4 = 1.5 and becomes 2; the height is 5 * 12 / 8 = 7.5 and becomes 8. Width and
    // height are converted on their own: 3 * 6 / 4 = 4.5 gives 5, whereas the right edge at 6 less
    // the left edge at 2 would give 4.
    QTest::newRow("half rounds away from zero")
        << 6 << 12 << QRect(1, 1, 3, 5) << QRect(2, 2, 5, 8);
    // 728 * 7 / 4 is exactly 1274, and 470 * 14 / 8 = 822.5 goes up to 823.
    QTest::newRow("whole dialog at 7x14")
        << 7 << 14 << QRect(0, 0, 728, 470) << QRect(0, 0, 1274, 823);
    // The top is 220 * 11 / 8 = 302.5, so 303; the width 11 * 5 / 4 = 13.75 gives 14 and the
    // height 12 * 11 / 8 = 16.5 gives 17.
    QTest::newRow("spin at 5x11") << 5 << 11 << QRect(708, 220, 11, 12) << QRect(885, 303, 14, 17);
}

void TemplateTest::dialogUnitsRoundLikeMulDiv()
{
    QFETCH(int, baseX);
    QFETCH(int, baseY);
    QFETCH(QRect, units);
    QFETCH(QRect, pixels);
    const DialogUnits du { baseX, baseY };
    QCOMPARE(du.ToPixels(units), pixels);
}

void TemplateTest::baseUnitsComeFromFontMetrics()
{
    DialogTemplate dialog;
    QVERIFY(LoadDialogTemplate(102, dialog));
    const QFont font = DialogFont(dialog);
    const DialogUnits units = DialogUnitsForFont(font);
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The mean width of the 52 letters, rounded in whole numbers: a total of 338 gives 338 / 26 =
    // 13, then (13 + 1) / 2 = 7, for a mean of 6.5.
    QCOMPARE(units.baseX, (letters / 26 + 1) / 2);
    QCOMPARE(units.baseY, metrics.height());
    // The two checks above follow whatever font was found, so these ranges catch one whose size is
    // far from that of an 8 point dialog font.
    QVERIFY(units.baseX >= 4 && units.baseX <= 10);
    QVERIFY(units.baseY >= 10 && units.baseY <= 20);
    // Logs the units, since the pixel size of the dialog on this machine follows from them.
    qInfo("dialog base units %d x %d", units.baseX, units.baseY);
}

void TemplateTest::aboutStringResource()
{
    // The ampersand is part of the string and marks the menu's shortcut letter. A number without a
    // string gives an empty one.
    QCOMPARE(LoadStringResource(101), QStringLiteral("&About Orvane..."));
    QVERIFY(LoadStringResource(7).isEmpty());
}

void TemplateTest::upDownReportsSignedDelta()
{
    CUpDown spin;
    spin.resize(16, 20);
    spin.show();
    // The spy has to be connected before the clicks, as it records only signals sent after that.
    QSignalSpy spy(&spin, &CUpDown::deltaPos);
    spin.UpButton()->click();
    spin.DownButton()->click();
    QCOMPARE(spy.size(), 2);
    // Up sends -1 and down 1, so a receiver that raises its value on up has to turn the sign
    // round.
    QCOMPARE(spy.at(0).at(0).toInt(), -1);
    QCOMPARE(spy.at(1).at(0).toInt(), 1);
    // With auto-repeat a button that is held down goes on sending steps.
    QVERIFY(spin.UpButton()->autoRepeat());
    QVERIFY(spin.DownButton()->autoRepeat());
    // The up button ends above the first row of the down button, so the two do not overlap at this
    // small size.
    QVERIFY(spin.UpButton()->geometry().bottom() < spin.DownButton()->geometry().top());
}

void TemplateTest::upDownKeysAndDisabled()
{
    CUpDown spin;
    spin.resize(16, 20);
    QSignalSpy spy(&spin, &CUpDown::deltaPos);
    QTest::keyClick(&spin, Qt::Key_Up);
    QTest::keyClick(&spin, Qt::Key_Down);
    QTest::keyClick(&spin, Qt::Key_Left);
    // Three keys but two signals: the left arrow sends nothing.
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(0).at(0).toInt(), -1);
    QCOMPARE(spy.at(1).at(0).toInt(), 1);
    // Qt passes the disabled state on to the child buttons, and click() on a disabled button emits
    // nothing, so the count stays at two.
    spin.setEnabled(false);
    QVERIFY(!spin.UpButton()->isEnabled());
    spin.UpButton()->click();
    QCOMPARE(spy.size(), 2);
}

// Makes the application object first, which the widgets and font metrics in these tests need.
QTEST_MAIN(TemplateTest)
#include "template_test.moc"
