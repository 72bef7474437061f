// SPDX-License-Identifier: MIT
// Test doubles for the main window: the scripted dialogs (tests/ui/fake_dialogs.h) and a window
// on a private settings store.
#pragma once

#include "app/orvane_app.h"
#include "tests/ui/fake_dialogs.h"
#include "ui/dialogs.h"
#include "ui/editor_port.h"
#include "ui/export_dialog.h"
#include "ui/orvane_dlg.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QQueue>
#include <QSettings>
#include <QTemporaryDir>
#include <QVector>
#include <memory>

// A settings store in a temporary XDG configuration folder, seeded with values before the
// window starts.
class TestStore
{
public:
    TestStore() { qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path())); }
    QString FileName() const { return dir.path() + QStringLiteral("/Kestrom/Orvane.ini"); }
    void Seed(const QString& name, const QVariant& value)
    {
        QSettings settings(FileName(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Preferences/") + name, value);
    }
    QVariant Value(const QString& name) const
    {
        QSettings settings(FileName(), QSettings::IniFormat);
        return settings.value(QStringLiteral("Preferences/") + name);
    }
    QString Folder() const { return dir.path(); }

private:
    QTemporaryDir dir;
};

// The real main window on the application state, as start-up builds it.
struct TestWindow
{
    explicit TestWindow(TestStore& store)
        : store(store)
        , app(MakeLarge<COrvaneApp>())
    {
        opened = app->OpenSettingsStore();
        app->ResetStartState();
        dialog = std::make_unique<COrvaneDlg>(*app, dialogs);
    }
    ~TestWindow()
    {
        dialog.reset();
        app.reset();
    }
    QString Text(int id) const { return dialog->Field(id)->text(); }
    void Type(int id, const QString& text) { dialog->Field(id)->setText(text); }
    bool Enabled(int id) const { return dialog->Control(id)->isEnabled(); }

    TestStore& store;
    FakeDialogs dialogs;
    LargePtr<COrvaneApp> app;
    std::unique_ptr<COrvaneDlg> dialog;
    bool opened = false;
};

// Small helpers of the window tests that drive menus and read pictures.
namespace uitest {

// Clicks a button; anything else is left alone.
inline void Click(QWidget* widget)
{
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->click();
}

// The entries of a menu, separators as "-".
inline QStringList EntryTexts(QMenu& menu)
{
    QStringList texts;
    for (QAction* a : menu.actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

// The menu's entry of that text, or null.
inline QAction* Entry(QMenu& menu, const QString& text)
{
    for (QAction* a : menu.actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// A pixel of a picture, alpha ignored.
inline QRgb Pixel(const QImage& image, int x, int y)
{
    return image.pixel(x, y) | 0xff000000u;
}

} // namespace uitest
