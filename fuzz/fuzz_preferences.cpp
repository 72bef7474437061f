// SPDX-License-Identifier: MIT
// Fuzz target of the preference readers on hand-edited settings files: any bytes as the INI
// file of the settings store, read at start-up by the real readers and shown by the real main
// window. Every value must come out corrected into its range, a second reading must give the
// same values (the defaults written back by the first are the values it used), and the window
// must start consistent from them.
#include "app/orvane_app.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_qt_support.h"
#include "ui/orvane_dlg.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Every value the start-up and the window read from the store.
struct ReadValues
{
    FilterSpec spec;
    double timeScale;
    int logScale;
    double fMin;
    uint32_t dbRounding;
    char fileInPath[kFolderCapacity];
};

// Every change of a setting rewrites the settings file and flushes it to disk; a folder in
// memory (/dev/shm) keeps that from being the whole cost of an input.
QString ScratchTemplate()
{
    const QString shm = QStringLiteral("/dev/shm");
    const QString base
        = QFileInfo(shm).isDir() && QFileInfo(shm).isWritable() ? shm : QDir::tempPath();
    return base + QStringLiteral("/orvane_fuzz_preferences-XXXXXX");
}

struct Session : FuzzWindow
{
    Session()
        : folder(ScratchTemplate())
    {
        FUZZ_CHECK(folder.isValid());
    }
    // Every input gets a configuration folder of its own, so that no settings file read
    // before (and cached by the toolkit) stands in for the new one.
    QString NextConfigFolder() { return folder.filePath(QString::number(++runs)); }

    QTemporaryDir folder;
    unsigned long runs = 0;
};

ReadValues ReadAll(COrvaneApp& app)
{
    ReadValues values {};
    app.prefs.LoadFilterSpec(values.spec);
    values.timeScale = app.prefs.ReadTimeScale();
    values.logScale = app.prefs.ReadLogFreqScale();
    values.fMin = app.prefs.ReadFminX1000();
    values.dbRounding = app.prefs.ReadDBRounding();
    app.prefs.ReadFileInPath(values.fileInPath, sizeof values.fileInPath);
    return values;
}

void CheckRanges(const ReadValues& v)
{
    const FilterSpec& s = v.spec;
    FUZZ_CHECK(s.kind >= 1 && s.kind <= 3);
    FUZZ_CHECK(s.type >= 1 && s.type <= 4);
    FUZZ_CHECK(s.order >= 1 && s.order <= 200);
    FUZZ_CHECK(std::isfinite(s.fs) && s.fs >= 0);
    FUZZ_CHECK(s.fc1 >= 0 && s.fc1 <= s.fs / 2);
    FUZZ_CHECK(s.fc2 >= 0 && s.fc2 <= s.fs / 2);
    FUZZ_CHECK(s.attenuation >= 0 && s.attenuation <= 120);
    FUZZ_CHECK(s.ripple >= 0 && s.ripple <= 3);
    FUZZ_CHECK(v.timeScale >= 0.01 && v.timeScale <= 10);
    FUZZ_CHECK(v.logScale == 0 || v.logScale == 1);
    FUZZ_CHECK(v.fMin >= 0 && v.fMin <= 4294967.295);
    FUZZ_CHECK(v.dbRounding >= 10 && v.dbRounding <= 100);
    FUZZ_CHECK(memchr(v.fileInPath, '\0', sizeof v.fileInPath) != nullptr);
}

bool SameValues(const ReadValues& a, const ReadValues& b)
{
    return memcmp(&a.spec, &b.spec, sizeof a.spec) == 0 && a.timeScale == b.timeScale
        && a.logScale == b.logScale && a.fMin == b.fMin && a.dbRounding == b.dbRounding
        && strcmp(a.fileInPath, b.fileInPath) == 0;
}

// A short text buffer: the reader keeps to its capacity and terminates it.
void CheckShortRead(COrvaneApp& app)
{
    char buffer[12];
    memset(buffer, 0x5a, sizeof buffer);
    const int n = app.prefs.ReadString(buffer, 8, "FileInPath", "");
    FUZZ_CHECK(n >= 0 && n < 8);
    FUZZ_CHECK(memchr(buffer, '\0', 8) != nullptr);
    for (size_t i = 8; i < sizeof buffer; ++i)
        FUZZ_CHECK(buffer[i] == 0x5a);
}

// The main window's start from the values read, and the panel's reading of them.
void CheckWindow(Session& s, const ReadValues& v)
{
    COrvaneApp& app = *s.app;
    COrvaneDlg& dialog = *s.dialog;
    app.ResetState();
    app.analyzerMode = 0;
    app.spec = v.spec;
    app.plotter.SetTMax(v.timeScale);
    dialog.SetTimeScale(v.timeScale);
    dialog.ShowSpec();
    app.logScale = v.logScale;
    dialog.Radio(v.logScale ? Ctl::Log : Ctl::Lin)->setChecked(true);
    if (app.fMax == 0)
        dialog.SetFmax(30000);
    dialog.SetFmin(v.logScale ? app.fMax / 1000 : 0);
    dialog.EnablePanel(true);

    FUZZ_CHECK(app.fMin >= 0 && app.fMin <= app.fMax && std::isfinite(app.fMax));
    FUZZ_CHECK(app.markerFrequency >= 0 && std::isfinite(app.markerFrequency));
    FUZZ_CHECK(dialog.Field(Ctl::Order)->text().toInt() >= 1);
    FUZZ_CHECK(dialog.Field(Ctl::Order)->text().toInt() <= kMaxOrder);
    // The panel reads back what it shows, as the first Create does.
    const RequestUpdate update = dialog.ReadPanel();
    FUZZ_CHECK(!update.valid || (update.changes >= 0 && update.changes <= 7));
    FUZZ_CHECK(app.spec.order >= 1 && app.spec.order <= kMaxOrder);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Session& s = TheSession<Session>();
    const QString config = s.NextConfigFolder();
    FUZZ_CHECK(QDir().mkpath(config + QStringLiteral("/Kestrom")));
    {
        QFile file(config + QStringLiteral("/Kestrom/Orvane.ini"));
        FUZZ_CHECK(file.open(QIODevice::WriteOnly));
        FUZZ_CHECK(file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size))
            == static_cast<qint64>(size));
    }
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));

    COrvaneApp& app = *s.app;
    // A hand-edited file never keeps the program from starting.
    FUZZ_CHECK(app.OpenSettingsStore());
    const ReadValues first = ReadAll(app);
    CheckRanges(first);
    const ReadValues second = ReadAll(app);
    FUZZ_CHECK(SameValues(first, second));
    CheckShortRead(app);
    CheckWindow(s, first);

    app.appKey.Close();
    app.prefsKey.Close();
    QDir(config).removeRecursively();
    return 0;
}
