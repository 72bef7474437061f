// SPDX-License-Identifier: MIT
// The kinds without a radio: chosen from the kind group's right-click menu in one action and
// designed at once, named by the group's caption, their unused fields greyed, kept over a
// restart; the three radios and the default caption untouched.
#include "tests/ui/ui_test_support.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QMenu>
#include <QRadioButton>
#include <QTest>

namespace {

// The kind group's menu entry whose text begins with prefix, or null.
QAction* KindEntry(COrvaneDlg& dialog, QMenu& menu, const QString& prefix)
{
    // Null when the dialog has no kind group or no entry matches. The action comes from the
    // caller's menu, so that menu must stay alive while the result is in use.
    QGroupBox* box = dialog.KindGroup();
    if (!box)
        return nullptr;
    // The point handed over decides what is offered: the centre of the kind group brings its
    // entries, while menuOnlyOnTheKindGroup passes a point elsewhere and must not see them.
    dialog.FillContextMenu(menu, box->geometry().center());
    for (QAction* action : menu.actions())
        if (action->text().startsWith(prefix))
            return action;
    return nullptr;
}

// A kind chosen from the menu has no radio of its own, so none of the three may stay checked;
// otherwise the panel would show two kinds at once.
bool NoKindRadioChecked(COrvaneDlg& dialog)
{
    for (int id : { Ctl::Butterworth, Ctl::Chebyshev, Ctl::Cauer })
        if (dialog.Radio(id)->isChecked())
            return false;
    return true;
}

} // namespace

class KindMenuTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around each data row as well as each plain test, so settings
    // stored by one row cannot reach the next.
    void init() { store = std::make_unique<TestStore>(); }
    void cleanup() { store.reset(); }

    void defaultPanelKeepsItsCaption();
    void entryDesignsAndGreysUnusedFields_data();
    void entryDesignsAndGreysUnusedFields();
    void radioReturnsToTheSpecifiedKinds();
    void chosenKindSurvivesARestart();
    void menuOnlyOnTheKindGroup();
    void failedDesignKeepsThePanelsKind_data();
    void failedDesignKeepsThePanelsKind();

private:
    // Outlives the windows a test opens on it, since they are locals of the test function and
    // cleanup runs after that returns.
    std::unique_ptr<TestStore> store;
};

void KindMenuTest::defaultPanelKeepsItsCaption()
{
    TestWindow w(*store);
    QVERIFY(w.dialog->KindGroup());
    QCOMPARE(w.dialog->KindGroup()->title(), QStringLiteral("Kind"));
    QVERIFY(w.dialog->Radio(Ctl::Butterworth)->isChecked());
}

// The three Bessel rows share one caption and differ only in the norm. The Chebyshev II row still
// expects kBesselMag, because the norm is compared for each kind.
void KindMenuTest::entryDesignsAndGreysUnusedFields_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("norm");
    QTest::addColumn<bool>("attenuation");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Chebyshev II uses the attenuation")
        << "Chebyshev II" << int(kChebyshev2) << int(kBesselMag) << true << "Kind: Cheb. II";
    QTest::newRow("Bessel mag uses neither")
        << "Bessel, mag" << int(kBessel) << int(kBesselMag) << false << "Kind: Bessel";
    QTest::newRow("Bessel phase") << "Bessel, phase" << int(kBessel) << int(kBesselPhase) << false
                                  << "Kind: Bessel";
    QTest::newRow("Bessel delay") << "Bessel, delay" << int(kBessel) << int(kBesselDelay) << false
                                  << "Kind: Bessel";
}

void KindMenuTest::entryDesignsAndGreysUnusedFields()
{
    QFETCH(QString, entry);
    QFETCH(int, kind);
    QFETCH(int, norm);
    QFETCH(bool, attenuation);
    QFETCH(QString, caption);
    TestWindow w(*store);
    COrvaneDlg& d = *w.dialog;
    // Cauer uses both ripple and attenuation, so a field found greyed later was greyed by the menu
    // entry and not already off.
    d.Radio(Ctl::Cauer)->click();
    QMenu menu;
    QAction* action = KindEntry(d, menu, entry);
    QVERIFY(action);
    QVERIFY(action->isEnabled());
    QVERIFY(!action->isChecked());
    const int designsBefore = w.app->designMade;
    // The Cauer click can have designed too. Counting from 0 here makes the 1 expected below mean
    // that the entry alone designed, and did so once.
    w.app->designMade = 0;
    action->trigger();
    QVERIFY2(w.dialogs.messages.isEmpty(), qPrintable(w.dialogs.Texts().join('|')));
    QCOMPARE(w.app->designMade, 1);
    Q_UNUSED(designsBefore);
    QCOMPARE(int(w.app->spec.kind), kind);
    QCOMPARE(int(w.app->spec.besselNorm), norm);
    QVERIFY(NoKindRadioChecked(d));
    QCOMPARE(d.KindGroup()->title(), caption);
    // Ripple is greyed in every row; the attenuation stays enabled for Chebyshev II only.
    QVERIFY(!w.Enabled(Ctl::Ripple));
    QCOMPARE(w.Enabled(Ctl::Attenuation), attenuation);

    // Create designs the kind in use again, and the menu shows it checked.
    d.Control(Ctl::Create)->setFocus();
    // With no radio checked, Create cannot take the kind from the radios; it has to keep the one
    // chosen from the menu.
    qobject_cast<QAbstractButton*>(d.Control(Ctl::Create))->click();
    QCOMPARE(int(w.app->spec.kind), kind);
    QMenu again;
    QAction* checked = KindEntry(d, again, entry);
    QVERIFY(checked && checked->isChecked());
}

void KindMenuTest::radioReturnsToTheSpecifiedKinds()
{
    TestWindow w(*store);
    COrvaneDlg& d = *w.dialog;
    QMenu menu;
    QAction* bessel = KindEntry(d, menu, QStringLiteral("Bessel, phase"));
    QVERIFY(bessel);
    bessel->trigger();
    QCOMPARE(int(w.app->spec.kind), int(kBessel));
    // The way back: a radio click must drop the menu's kind, restore the plain caption and set the
    // fields for Chebyshev, with ripple on and attenuation off.
    d.Radio(Ctl::Chebyshev)->click();
    QCOMPARE(int(w.app->spec.kind), int(kChebyshev));
    QCOMPARE(d.KindGroup()->title(), QStringLiteral("Kind"));
    QVERIFY(w.Enabled(Ctl::Ripple));
    QVERIFY(!w.Enabled(Ctl::Attenuation));
    QVERIFY(d.Radio(Ctl::Chebyshev)->isChecked());
}

void KindMenuTest::chosenKindSurvivesARestart()
{
    {
        // The inner block destroys the first window before the second opens on the same store, so
        // the kind and the norm can reach the second only through the stored settings.
        TestWindow w(*store);
        QMenu menu;
        QAction* bessel = KindEntry(*w.dialog, menu, QStringLiteral("Bessel, delay"));
        QVERIFY(bessel);
        bessel->trigger();
        QCOMPARE(w.app->designMade, 1);
    }
    TestWindow w(*store);
    QCOMPARE(int(w.app->spec.kind), int(kBessel));
    QCOMPARE(int(w.app->spec.besselNorm), int(kBesselDelay));
    QCOMPARE(w.dialog->KindGroup()->title(), QStringLiteral("Kind: Bessel"));
    QVERIFY(NoKindRadioChecked(*w.dialog));
}

void KindMenuTest::menuOnlyOnTheKindGroup()
{
    TestWindow w(*store);
    QMenu menu;
    // The low pass radio belongs to the filter types, so its centre lies outside the kind group.
    const QPoint typeArea = w.dialog->Control(Ctl::LowPass)->geometry().center();
    w.dialog->FillContextMenu(menu, typeArea);
    for (QAction* action : menu.actions())
        QVERIFY2(!action->text().startsWith(QLatin1String("Bessel")), qPrintable(action->text()));
}

// A kind chosen from the menu whose design fails stays the panel's kind, with its
// normalisation: the state goes back to the last design, but the next Create (or a click on a
// type) designs the kind the caption names, not "kind (code 0)".
void KindMenuTest::failedDesignKeepsThePanelsKind_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("norm");
    QTest::newRow("Chebyshev II") << "Chebyshev II" << int(kChebyshev2) << int(kBesselMag);
    QTest::newRow("Bessel phase") << "Bessel, phase" << int(kBessel) << int(kBesselPhase);
    QTest::newRow("Bessel delay") << "Bessel, delay" << int(kBessel) << int(kBesselDelay);
}

void KindMenuTest::failedDesignKeepsThePanelsKind()
{
    QFETCH(QString, entry);
    QFETCH(int, kind);
    QFETCH(int, norm);
    TestWindow w(*store);
    COrvaneDlg& d = *w.dialog;
    // A first Bessel design of the other normalisation, so that the state's norm differs.
    QMenu first;
    KindEntry(d, first, QStringLiteral("Bessel, mag"))->trigger();
    d.Radio(Ctl::Butterworth)->click();
    QCOMPARE(int(w.app->spec.kind), int(kButterworth));

    // Half of 1000 Hz is 500 Hz, far below the 30000 Hz corner, so the design the entry starts has
    // to fail.
    w.Type(Ctl::Fs, QStringLiteral("1000 Hz"));
    w.Type(Ctl::Fc1, QStringLiteral("30000 Hz"));
    QMenu menu;
    QAction* action = KindEntry(d, menu, entry);
    QVERIFY(action);
    action->trigger();
    QVERIFY(!d.DesignValid());
    QCOMPARE(d.KindGroup()->title(), KindCaption(kind));

    // Drops the messages of the failed design, so the check below sees only those of the next one.
    w.dialogs.messages.clear();
    w.Type(Ctl::Fs, QStringLiteral("8000 Hz"));
    w.Type(Ctl::Fc1, QStringLiteral("1000 Hz"));
    // Clicking a type designs without naming a kind, so the kind and norm checked below must come
    // from what the panel kept after the failure.
    d.Radio(Ctl::HighPass)->click();
    QVERIFY2(w.dialogs.messages.isEmpty(), qPrintable(w.dialogs.Texts().join('|')));
    QVERIFY(d.DesignValid());
    QCOMPARE(int(w.app->spec.kind), kind);
    QCOMPARE(int(w.app->spec.besselNorm), norm);
    QCOMPARE(int(w.app->spec.type), int(kHighPass));
    QMenu again;
    QAction* checked = KindEntry(d, again, entry);
    QVERIFY(checked && checked->isChecked());
}

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included after
// it; without that its meta-object code would be missing at link time.
QTEST_MAIN(KindMenuTest)
#include "kind_menu_test.moc"
