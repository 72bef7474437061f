// SPDX-License-Identifier: MIT
// Test doubles for the main window: message boxes and file dialogs answered by the test, and a
// window on a private settings store.
#pragma once

#include "app/orvane_app.h"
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

// Records every box and dialog; answers Yes/No and Save/Discard/Cancel boxes, file dialogs and
// the filters of save dialogs from queues (a Yes/No box without a queued answer is answered Yes,
// a Save/Discard/Cancel box Cancel, a file dialog without one is cancelled).
class FakeDialogs : public UiDialogs
{
public:
    MessageAnswer ShowMessage(const MessageRequest& request) override
    {
        messages << request;
        if (!request.yesNo && !request.saveDiscard)
            return MessageAnswer::Ok;
        if (answers.isEmpty())
            return request.yesNo ? MessageAnswer::Yes : MessageAnswer::Cancel;
        return answers.dequeue();
    }
    QString GetOpenFileName(const FileDialogRequest& request) override
    {
        openRequests << request;
        return openPaths.isEmpty() ? QString() : openPaths.dequeue();
    }
    QString GetSaveFileName(const FileDialogRequest& request) override
    {
        saveRequests << request;
        return savePaths.isEmpty() ? QString() : savePaths.dequeue();
    }
    // The chosen filter comes from saveFilters, or is the one the request selects first.
    QString GetSaveFileNameAndFilter(
        const FileDialogRequest& request, QString& selectedFilter) override
    {
        selectedFilter = !saveFilters.isEmpty() ? saveFilters.dequeue()
            : request.selectedFilter.isEmpty()  ? request.filters.value(0)
                                                : request.selectedFilter;
        return GetSaveFileName(request);
    }
    // The sampling frequency from fsAnswers; cancelled (0) when none is queued.
    double AskSamplingFrequency(QWidget*, double suggested) override
    {
        fsQuestions << suggested;
        return fsAnswers.isEmpty() ? 0 : fsAnswers.dequeue();
    }
    // An export's C name from nameAnswers (an empty one cancels), the suggested name when none
    // is queued; with realNameDialog the real dialog asks (the test answers it).
    QString AskExportName(QWidget* owner, const QString& suggested) override
    {
        nameQuestions << suggested;
        if (realNameDialog)
            return AskExportNameWithDialog(owner, suggested);
        return nameAnswers.isEmpty() ? suggested : nameAnswers.dequeue();
    }
    // A progress dialog that records every fraction in progress and answers Cancel from the
    // cancelAfter-th fraction on (never while it is negative).
    std::unique_ptr<ProgressDialog> StartProgress(
        QWidget*, const QString& caption, const QString&) override
    {
        progressCaptions << caption;
        struct Fake : ProgressDialog
        {
            explicit Fake(FakeDialogs& d)
                : owner(d)
            { }
            void SetFraction(double fraction) override { owner.progress << fraction; }
            bool Cancelled() const override
            {
                return owner.cancelAfter >= 0 && owner.progress.size() >= owner.cancelAfter;
            }
            FakeDialogs& owner;
        };
        return std::make_unique<Fake>(*this);
    }
    QStringList Texts() const
    {
        QStringList texts;
        for (const MessageRequest& m : messages)
            texts << m.text;
        return texts;
    }

    QVector<MessageRequest> messages;
    QQueue<MessageAnswer> answers;
    QVector<FileDialogRequest> openRequests;
    QVector<FileDialogRequest> saveRequests;
    QQueue<QString> openPaths;
    QQueue<QString> savePaths;
    QQueue<QString> saveFilters;
    QVector<double> fsQuestions;
    QQueue<double> fsAnswers;
    QStringList nameQuestions;
    QQueue<QString> nameAnswers;
    bool realNameDialog = false;
    QStringList progressCaptions;
    QVector<double> progress;
    int cancelAfter = -1;
};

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
