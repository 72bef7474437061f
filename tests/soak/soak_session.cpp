// SPDX-License-Identifier: MIT
// The actions and invariants of a soak session.
#include "tests/soak/soak_session.h"

#include "app/orvane_app.h"
#include "formats/report_reader.h"
#include "resources/editor/editor_menu.h"
#include "ui/editor/edit_frame.h"
#include "ui/editor/editor_handoff.h"
#include "ui/orvane_dlg.h"
#include "ui/picture_frame.h"
#include "ui/updown.h"
#include "util/cformat.h"
#include "workflow/display_rules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Note drops the oldest entry beyond this count, so a failure is reported with the actions that
// led up to it and the log stays short.
constexpr int kRecentActions = 40;

constexpr int kTypeRadios[] = { Ctl::LowPass, Ctl::HighPass, Ctl::BandPass, Ctl::BandStop };
constexpr int kKindRadios[] = { Ctl::Butterworth, Ctl::Chebyshev, Ctl::Cauer };
constexpr int kPanelFields[]
    = { Ctl::Fs, Ctl::Fc1, Ctl::Fc2, Ctl::Order, Ctl::Attenuation, Ctl::Ripple };
// The panel fields and the marker's frequency. The latter is not in kPanelFields because
// CheckInvariants expects those to be disabled in the analyzer.
constexpr int kTypedFields[]
    = { Ctl::Fs, Ctl::Fc1, Ctl::Fc2, Ctl::Order, Ctl::Attenuation, Ctl::Ripple, Ctl::Frequency };
constexpr int kSpins[] = { Ctl::FminSpin, Ctl::FmaxSpin, Ctl::TmaxSpin, Ctl::FrequencySpin };

const QString kSynthesizerTitle = QStringLiteral("Orvane : Filter Synthesizer");
const QString kAnalyzerTitle = QStringLiteral("Orvane : Filter Analyzer");
const QString kCouldNotCreate = QStringLiteral("Could not create File!");

// The f. min and f. max displays.
QString RangeDisplay(double hz)
{
    return QString::fromLatin1(RangeText(hz).c_str());
}

// Relative tolerance for numbers that went through the report's text: 44100 may be off by 0.441. A
// written 0 must read back as exactly 0, and a NaN is near nothing.
bool Near(double read, double written)
{
    return std::fabs(read - written) <= 1e-5 * std::fabs(written);
}

// Guards the key-by-key typing of QTest, which is meant for plain characters. An empty text
// passes, and typing it then just leaves the field cleared.
bool IsPrintableAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() < 32 || c.unicode() > 126)
            return false;
    return true;
}

} // namespace

// Answers at once instead of showing a box. The text is kept for the step, where the save checks
// look for error messages and Step logs them.
MessageAnswer SoakDialogs::ShowMessage(const MessageRequest& request)
{
    stepMessages << request.text;
    if (request.saveDiscard) {
        const MessageAnswer answers[]
            = { MessageAnswer::Save, MessageAnswer::Discard, MessageAnswer::Cancel };
        // Goes round Save, Discard and Cancel in turn, without a draw, so each answer comes up in
        // every three such questions.
        return answers[saveAnswers++ % 3];
    }
    if (!request.yesNo)
        return MessageAnswer::Ok;
    return answerYes() ? MessageAnswer::Yes : MessageAnswer::No;
}

QString SoakDialogs::GetSaveFileNameAndFilter(
    const FileDialogRequest& request, QString& selectedFilter)
{
    // -1 stands for a request without filters. The clamp keeps an answer outside the list from
    // indexing past it.
    const int index = request.filters.isEmpty()
        ? -1
        : std::clamp(pickFilter(static_cast<int>(request.filters.size())), 0,
            static_cast<int>(request.filters.size()) - 1);
    selectedFilter = index < 0 ? QString() : request.filters[index];
    QString path = savePath();
    // The path comes with ".txt" and must end as the chosen filter asks: "saved_31.txt" is cut to
    // "saved_31" and gets that filter's name end.
    if (!path.isEmpty() && index >= 0 && index < request.nameEnds.size()
        && path.endsWith(QLatin1String(".txt")))
        path = path.chopped(4) + request.nameEnds[index];
    // A cancelled dialog leaves the last path and filter of an earlier save in place. Step clears
    // the owner alone of these three, so the owner has to be checked before the path is used.
    if (!path.isEmpty()) {
        lastSaveOwner = request.owner;
        lastSavePath = path;
        lastFilter = selectedFilter;
    }
    return path;
}

double SoakDialogs::AskSamplingFrequency(QWidget*, double suggested)
{
    fsAsked = true;
    askedFs = samplingFrequency(suggested);
    return askedFs;
}

QString SoakDialogs::AskExportName(QWidget*, const QString& suggested)
{
    const QString name = exportName(suggested);
    // Stays true for the rest of the step once a name question was cancelled, even if a later one
    // is answered.
    nameCancelled = nameCancelled || name.isEmpty();
    return name;
}

// The dialogs of "Filter a sound file..." list sound files first.
static bool IsSoundRequest(const FileDialogRequest& request)
{
    return !request.filters.isEmpty()
        && request.filters[0].startsWith(QLatin1String("Sound Files"));
}

QString SoakDialogs::GetOpenFileName(const FileDialogRequest& request)
{
    // The chosen input is remembered so that the save dialog can derive its output from it.
    // Without a sound callback the request is answered like any other open dialog.
    if (IsSoundRequest(request) && soundOpenPath)
        return sound.input = soundOpenPath();
    return openPath();
}

QString SoakDialogs::GetSaveFileName(const FileDialogRequest& request)
{
    if (IsSoundRequest(request) && soundSavePath) {
        sound.output = soundSavePath(sound.input);
        // The old contents are read before the path is returned, since the caller may overwrite
        // the file right after. A file that exists but cannot be opened counts as existing with
        // empty contents.
        QFile before(sound.output);
        sound.outputExisted = before.exists();
        sound.outputBefore = before.open(QIODevice::ReadOnly) ? before.readAll() : QByteArray();
        return sound.output;
    }
    const QString path = savePath();
    if (!path.isEmpty()) {
        lastSaveOwner = request.owner;
        lastSavePath = path;
    }
    return path;
}

// Two print requests in three are cancelled. The rest go to one PDF file, so no printer is needed
// and each print replaces the one before.
bool SoakPrinting::ChoosePrinter(QPrinter& printer, QWidget*)
{
    if (!random.Chance(1, 3))
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return true;
}

SoakSession::SoakSession(uint64_t seed, const QString& sessionFolder, SoakReach sessionReach)
    : random(seed)
    , reach(sessionReach)
    , folder(sessionFolder)
    , files(sessionFolder + QStringLiteral("/files"), random)
    , printing(random, sessionFolder + QStringLiteral("/print.pdf"))
{
    // SoakFiles needs its folder to exist, so this comes before Populate.
    QDir().mkpath(files.Folder());
    // Has to be set before StartWindow opens the settings store, so that the session reads and
    // writes settings in its own folder, the one HandEditSettings edits.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder + QStringLiteral("/config")));
    // The callbacks capture this, so the session must stay where it was built.
    dialogs.answerYes = [this] { return random.Chance(3, 4); };
    // An empty path means Cancel, for one dialog in ten.
    dialogs.openPath = [this] { return random.Chance(1, 10) ? QString() : files.PathToOpen(); };
    dialogs.savePath = [this] { return random.Chance(1, 10) ? QString() : files.PathToSave(); };
    // A specified session answers as the dialogs' defaults do, without a draw: the first
    // filter, and Cancel to the sampling-frequency question.
    dialogs.pickFilter
        = [this](int count) { return reach == SoakReach::kAll ? random.Below(count) : 0; };
    // What a user types into the sampling-frequency question: the value offered, a usual rate,
    // the limits of the question, or Cancel.
    dialogs.samplingFrequency = [this](double suggested) {
        const double rates[]
            = { 0, 8000, 44100, 48000, 96000, 1e-3, 1, kAskedSamplingFrequencyMaximum, 22050.5 };
        if (reach != SoakReach::kAll)
            return 0.0;
        return random.Chance(1, 3) ? suggested : random.Pick(rates);
    };
    dialogs.exportName = [this](const QString& suggested) {
        // With full reach 7 answers in 10 keep the suggested name, 1 cancels and 2 take one of
        // five names, few enough that the same name comes up again.
        if (reach != SoakReach::kAll || random.Chance(7, 10))
            return suggested;
        return random.Chance(1, 3) ? QString()
                                   : QStringLiteral("soak_filter_%1").arg(random.Below(5));
    };
    qFormat = std::make_unique<SoakQFormatPort>(random, [this] { return files.FieldText(); });
    requirementPort
        = std::make_unique<SoakRequirementPort>(random, [this] { return files.FieldText(); });
    files.Populate();
    if (reach == SoakReach::kAll) {
        files.PopulateForeign();
        MakeSoundFiles();
    }
    // Comes last because the window uses the dialogs and ports set up above.
    StartWindow();
}

SoakSession::~SoakSession()
{
    // Runs while the members are still alive, so the window is taken down in the order StopWindow
    // needs and not in that of the members.
    StopWindow();
}

// Builds a fresh application state and window as a program start does. The window refers to app
// and dialogs, and the handoff to the window, so each is made after what it refers to; StopWindow
// goes the other way. The dialogs, ports and files outlive it, which lets Restart call it again.
void SoakSession::StartWindow()
{
    kept.clear();
    app = MakeLarge<COrvaneApp>();
    app->OpenSettingsStore();
    app->ResetStartState();
    help = CreateHelpPort();
    // Cuts a path that is too long and still ends it with a null character.
    qstrncpy(app->helpFilePath, ORVANE_SOAK_HELP_FILE, sizeof app->helpFilePath);
    window = std::make_unique<COrvaneDlg>(*app, dialogs);
    window->SetReportClock(&clock);
    handoff = std::make_unique<EditorHandoff>(*window, &printing);
    window->SetEditorPort(handoff.get());
    window->SetHelpPort(help.get());
    window->SetQFormatPort(qFormat.get());
    window->SetRequirementPort(requirementPort.get());
    window->show();
    Deliver();
}

void SoakSession::StopWindow()
{
    // Makes a second call do nothing.
    if (!window)
        return;
    // The window must let go of each port before the port is destroyed, and the handoff must go
    // before the window it refers to.
    window->SetEditorPort(nullptr);
    handoff.reset();
    window->SetHelpPort(nullptr);
    window.reset();
    help.reset();
    app.reset();
    Deliver();
}

// No event loop runs between steps, so events are handled here. Objects given to deleteLater need
// the explicit DeferredDelete call, since processEvents alone leaves them waiting.
void SoakSession::Deliver()
{
    // Handling one event may post another or delete a further object later; four passes let such
    // chains settle before the state is checked.
    for (int pass = 0; pass < 4; ++pass) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void SoakSession::Note(const QString& action)
{
    recent << action;
    if (recent.size() > kRecentActions)
        recent.removeFirst();
}

QString SoakSession::RecentActions() const
{
    return recent.join(QLatin1Char('\n'));
}

void SoakSession::Restart(bool handEditSettings)
{
    Note(QStringLiteral("Quit and start again%1")
             .arg(handEditSettings ? QStringLiteral(", settings edited by hand") : QString()));
    // The click comes first so that the program's own way of quitting runs before the objects are
    // destroyed.
    if (auto* quit = qobject_cast<QPushButton*>(window->Control(Ctl::Quit)))
        quit->click();
    StopWindow();
    // Edited between the two windows: the old application is gone and the new one has not yet
    // opened its settings, so it starts from the edited file.
    if (handEditSettings)
        HandEditSettings();
    StartWindow();
}

// One line of the settings file gets a text of the field corpus as its value, is removed, or
// a line of garbage is added.
void SoakSession::HandEditSettings()
{
    const QString path = folder + QStringLiteral("/config/Kestrom/Orvane.ini");
    QFile file(path);
    // Without a settings file there is nothing to edit, and the restart goes on as a plain one.
    if (!file.open(QIODevice::ReadOnly))
        return;
    // split gives at least one element, even for an empty file, so the draw below has a valid
    // range.
    QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    const int at = random.Below(static_cast<int>(lines.size()));
    const int eq = static_cast<int>(lines[at].indexOf('='));
    switch (random.Below(3)) {
    case 0:
        // Keeps the key and the equals sign: "key=5" becomes "key=abc". A line without a key is
        // left as it is.
        if (eq > 0)
            lines[at] = lines[at].left(eq + 1) + files.FieldText().toLatin1();
        break;
    case 1:
        lines.removeAt(at);
        break;
    default:
        lines.insert(at, files.FieldText().toLatin1());
        break;
    }
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(lines.join('\n'));
}

// Performs one random action. The records of the dialogs are cleared first because the checks
// after an action use them to tell what this action did. The tests of reach come before the draw,
// so a specified session spends no random number on choosing between the two groups of actions.
void SoakSession::Step()
{
    dialogs.stepMessages.clear();
    dialogs.lastSaveOwner = nullptr;
    dialogs.fsAsked = false;
    dialogs.nameCancelled = false;
    dialogs.sound = {};
    // The Minimum order dialog is modal to the whole application: while it is open, the user
    // acts on it alone.
    if (reach == SoakReach::kAll && window->MinimumOrderDialog())
        MinimumOrderAction();
    else if (reach == SoakReach::kAll && random.Below(100) < 22)
        WindowAction();
    else
        SpecifiedAction();
    // The effects of the action have to arrive before the caller checks the invariants.
    Deliver();
    if (!dialogs.stepMessages.isEmpty())
        Note(QStringLiteral("    boxes: ") + dialogs.stepMessages.join(QStringLiteral(" | ")));
}

void SoakSession::SpecifiedAction()
{
    // In thousandths: 110 radios, 160 typed fields, 290 commands, 120 spins, 30 scale, 60 marker,
    // 20 keys, 207 editor and 3 restarts. A restart is rare so that state can build up over many
    // steps.
    const int choice = random.Below(1000);
    if (choice < 110)
        ClickTypeOrKind();
    else if (choice < 270)
        TypeField();
    else if (choice < 560)
        ClickCommand();
    else if (choice < 680)
        StepSpin();
    else if (choice < 710)
        ClickScale();
    else if (choice < 770)
        DragMarker();
    else if (choice < 790)
        PressKey();
    else if (choice < 997)
        EditorAction();
    else
        Restart(random.Chance(1, 2));
}

void SoakSession::ClickTypeOrKind()
{
    const bool type = random.Chance(1, 2);
    const int id = type ? random.Pick(kTypeRadios) : random.Pick(kKindRadios);
    Note(QStringLiteral("click radio %1").arg(id));
    // In the analyzer these radios are disabled, and a click on a disabled button does nothing.
    window->Radio(id)->click();
}

void SoakSession::TypeField()
{
    const int id = random.Pick(kTypedFields);
    QLineEdit* field = window->Field(id);
    // The text is drawn and logged before the test for a disabled field, so the log shows attempts
    // that had no effect too.
    const QString text = files.FieldText();
    Note(QStringLiteral("type \"%1\" into %2").arg(text).arg(id));
    if (!field->isEnabled())
        return;
    // One printable text in five is typed key by key, so the window also sees each half-typed
    // value, such as "4" and "48" on the way to "48000". The others arrive in one change.
    if (random.Chance(1, 5) && IsPrintableAscii(text)) {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    } else {
        field->setText(text);
    }
    // Half of the typed marker frequencies are confirmed with Return; the rest stay in the field
    // unconfirmed.
    if (id == Ctl::Frequency && random.Chance(1, 2))
        QTest::keyClick(field, Qt::Key_Return);
}

void SoakSession::ClickCommand()
{
    // In percent: 28 Create, 20 Analyze, 20 Load, 16 Save, 13 the editor and 3 Help.
    const int choice = random.Below(100);
    int id = Ctl::Create;
    if (choice < 28)
        id = Ctl::Create;
    else if (choice < 48)
        id = Ctl::Analyze;
    else if (choice < 68)
        id = Ctl::Load;
    else if (choice < 84) {
        // Save makes its own click because the file it writes has to be checked afterwards.
        Save();
        return;
    } else if (choice < 97)
        id = Ctl::FilterEditor;
    else
        id = Ctl::Help;
    Note(QStringLiteral("click button %1").arg(id));
    qobject_cast<QPushButton*>(window->Control(id))->click();
}

// Save of the main window; a report it writes must read back as the filter of the window.
void SoakSession::Save()
{
    Note(QStringLiteral("click Save"));
    qobject_cast<QPushButton*>(window->Control(Ctl::Save))->click();
    // The dialog is answered inside the click, so the owner is known by now. Another owner or none
    // means that the window got no path, and there is nothing to check.
    if (dialogs.lastSaveOwner != window.get())
        return;
    const QString path = dialogs.lastSavePath;
    Note(QStringLiteral("    saved to %1").arg(path));
    // The refusal's box is "Could not create File!" with the reason on its second line.
    const bool refused = std::any_of(dialogs.stepMessages.cbegin(), dialogs.stepMessages.cend(),
        [](const QString& text) { return text.startsWith(kCouldNotCreate + QLatin1Char('\n')); });
    const bool folderExists = QFileInfo(QFileInfo(path).absolutePath()).isDir();
    // PathToSave now and then names a missing folder. There an error box is the right outcome and
    // silence is the failure; the path is not remembered, as no file can be there.
    if (!folderExists) {
        if (!refused)
            pendingFailure = QStringLiteral("a save into a missing folder showed no error");
        return;
    }
    if (refused) {
        pendingFailure = QStringLiteral("a save into an existing folder failed: %1").arg(path);
        return;
    }
    // The result waits in pendingFailure until CheckInvariants returns it. The file joins the
    // reports even when the check failed, so later loads may take it.
    pendingFailure = CheckSavedFile(path);
    files.AddSaved(path);
}

// Compares the file in three stages: its bytes with the report in memory, the sections read from
// it with the design, and then the sampling frequency in the analyzer or the whole request in the
// synthesizer. Returns the first difference, or an empty string.
QString SoakSession::CheckSavedFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("the saved file %1 cannot be read").arg(path);
    const QByteArray bytes = file.readAll();
    const COrvaneApp& a = *app;
    if (bytes != QByteArray(a.report.reportText, a.report.reportLength))
        return QStringLiteral("the saved file %1 differs from the report").arg(path);

    const std::string text(bytes.constData(), static_cast<size_t>(bytes.size()));
    auto read = std::make_unique<FilterDesign>();
    double fs = 0;
    const int sections = ReadBiquadSections(text.c_str(), *read, fs);
    const int count = a.design.nbSections;
    // One infinite or NaN coefficient drops the comparison of the sections, since its text need
    // not read back as the same value.
    bool finite = true;
    for (int i = 0; i < count; ++i) {
        const BIQUAD& s = a.design.biquads[i];
        finite = finite && std::isfinite(s.a1) && std::isfinite(s.a2) && std::isfinite(s.b0)
            && std::isfinite(s.b1) && std::isfinite(s.b2);
    }
    if (count >= 1 && finite) {
        // Compares bits, with no tolerance: the coefficients must be written with enough digits to
        // give the same doubles, and a -0 must not come back as 0.
        if (sections != count
            || std::memcmp(read->biquads, a.design.biquads, sizeof(BIQUAD) * count) != 0)
            return QStringLiteral("the sections of %1 read back as %2 of %3")
                .arg(path)
                .arg(sections)
                .arg(count);
    }
    // An analysis has no request to compare, so the sampling frequency alone is checked, as twice
    // the Nyquist frequency: 24000 stands for 48000. Values outside the tested range are let
    // through.
    if (a.analyzerMode) {
        const double written = 2 * a.tables.nyquist;
        if (written > 0 && written < 0.99e10 && !Near(fs, written))
            return QStringLiteral("the sampling frequency of %1 reads %2, not %3")
                .arg(path)
                .arg(fs)
                .arg(written);
        return {};
    }
    const FilterSpec& s = a.spec;
    // The second edge has a meaning for the two band types alone, so an odd fc2 left over in a low
    // pass request is no failure.
    const bool twoEdges = s.type == kBandPass || s.type == kBandStop;
    // Random typing can leave a request that is not expected to survive the trip through the text.
    // The header is checked only when type, kind, order and frequencies are all usable.
    const bool readable = s.type >= 1 && s.type <= 4 && s.kind >= 1 && s.kind <= 3 && s.order >= 1
        && std::isfinite(s.fs) && s.fs > 0 && std::isfinite(s.fc1) && s.fc1 >= 0
        && (!twoEdges || (std::isfinite(s.fc2) && s.fc2 >= 0));
    if (!readable)
        return {};
    FilterSpec header {};
    if (ReadReportHeader(text.c_str(), header) != 1)
        return QStringLiteral("the header of %1 cannot be read").arg(path);
    // Ripple is compared unless the kind is Butterworth, and attenuation for Cauer alone, because
    // the other kinds do not use them.
    if (header.type != s.type || header.kind != s.kind || header.order != s.order
        || !Near(header.fs, s.fs) || !Near(header.fc1, s.fc1)
        || (twoEdges && !Near(header.fc2, s.fc2))
        || (s.kind != kButterworth && !Near(header.ripple, s.ripple))
        || (s.kind == kCauer && !Near(header.attenuation, s.attenuation)))
        return QStringLiteral("the request in %1 reads back differently").arg(path);
    return {};
}

void SoakSession::StepSpin()
{
    const int id = random.Pick(kSpins);
    const bool up = random.Chance(1, 2);
    // One time in five the arrow is clicked 2 to 12 times in a row, which reaches the ends of a
    // range sooner than single clicks.
    const int steps = random.Chance(1, 5) ? random.Between(2, 12) : 1;
    Note(QStringLiteral("spin %1 %2 x%3").arg(id).arg(up ? "up" : "down").arg(steps));
    CUpDown* spin = window->Spin(id);
    // Clicks the button instead of calling the handler, so a disabled arrow ignores it as it would
    // a user.
    for (int i = 0; i < steps; ++i)
        (up ? spin->UpButton() : spin->DownButton())->click();
}

void SoakSession::ClickScale()
{
    const int id = random.Chance(1, 2) ? Ctl::Lin : Ctl::Log;
    Note(QStringLiteral("click radio %1").arg(id));
    window->Radio(id)->click();
}

void SoakSession::DragMarker()
{
    CPictureFrame* frame = window->Picture(Ctl::FreqFrame);
    const int width = frame->width();
    const int height = frame->height();
    // May lie up to 5 pixels outside the frame, so some presses miss the plot.
    const QPoint start(random.Between(-5, width + 5), random.Between(-5, height + 5));
    Note(QStringLiteral("drag marker from %1,%2").arg(start.x()).arg(start.y()));
    QTest::mousePress(frame, Qt::LeftButton, {}, start);
    QPoint at = start;
    // With no moves this is a plain click at the start point.
    const int moves = random.Between(0, 6);
    for (int i = 0; i < moves; ++i) {
        // One move in eight leaves the frame through the bottom, 40 pixels below it at the same x,
        // while the button is still held.
        at = random.Chance(1, 8)
            ? QPoint(at.x(), height + 40)
            : QPoint(random.Between(0, width - 1), random.Between(0, height - 1));
        QTest::mouseMove(frame, at);
    }
    // Released at the last position, inside or outside, so no drag is left open for the next
    // action.
    QTest::mouseRelease(frame, Qt::LeftButton, {}, at);
}

void SoakSession::PressKey()
{
    // The marker's field is favoured: half the draws take it directly and one in seven of the
    // rest, 4/7 in all.
    const int id = random.Chance(1, 2) ? Ctl::Frequency : random.Pick(kTypedFields);
    const Qt::Key keys[] = { Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape };
    const Qt::Key key = random.Pick(keys);
    Note(QStringLiteral("key %1 in %2").arg(key).arg(id));
    QWidget* field = window->Field(id);
    if (field->isEnabled())
        QTest::keyClick(field, key);
}

void SoakSession::EditorAction()
{
    CEdit_Frame* editor = handoff->Frame();
    // Commands need an editor window, so without one the action is to open it.
    if (!editor) {
        Note(QStringLiteral("click button %1 (no editor)").arg(Ctl::FilterEditor));
        qobject_cast<QPushButton*>(window->Control(Ctl::FilterEditor))->click();
        return;
    }
    // In percent: 42 text edits, 13 Save As, 7 Save, 8 Open, 3 New, 12 undo and clipboard, 10
    // closing, 3 drops, 1 print and 1 a bar switched.
    const int choice = random.Below(100);
    if (choice < 42) {
        EditEditorText();
        return;
    }
    int command = 0;
    if (choice < 55)
        command = kCmdSaveAs;
    else if (choice < 62)
        command = kCmdSave;
    else if (choice < 70)
        command = kCmdOpen;
    else if (choice < 73)
        command = kCmdNew;
    else if (choice < 85) {
        const int commands[] = { kCmdUndo, kCmdCut, kCmdCopy, kCmdPaste };
        command = random.Pick(commands);
        QTextCursor cursor = editor->Edit()->textCursor();
        // characterCount includes the final paragraph mark, so it is at least 1 and each position
        // drawn, 0 to length - 1, is valid even in an empty document.
        const int length = editor->Edit()->document()->characterCount();
        cursor.setPosition(random.Below(length));
        // Keeps the anchor, so the text between the two positions is selected, in either
        // direction. Equal positions select nothing.
        cursor.setPosition(random.Below(length), QTextCursor::KeepAnchor);
        editor->Edit()->setTextCursor(cursor);
    } else if (choice < 95)
        command = random.Chance(1, 2) ? kCmdExit : -1;
    else if (choice < 98) {
        const QString path = files.PathToOpen();
        Note(QStringLiteral("drop %1 on the editor").arg(path));
        editor->OnDropFiles({ QUrl::fromLocalFile(path) });
        return;
    } else if (choice < 99)
        command = kCmdPrint;
    else
        command = random.Chance(1, 2) ? kCmdToolbar : kCmdStatusBar;
    // -1 is no command: it closes the window itself, as its close button would, instead of going
    // through Exit.
    if (command == -1) {
        Note(QStringLiteral("close the editor window"));
        editor->close();
        return;
    }
    Note(QStringLiteral("editor command %1").arg(command));
    // Save writes the file of the text without a dialog; Save As (and Save of a text without
    // a file) only once its dialog was answered with a path.
    const bool direct = command == kCmdSave && !editor->FilePath().isEmpty();
    // Whether the save is direct has to be settled before this call, which may change the path.
    // Afterwards the owner of the last save dialog also reveals a save that another command led
    // to, for example after a question about unsaved text.
    editor->OnCommand(command);
    if (direct || dialogs.lastSaveOwner == editor)
        pendingFailure = CheckEditorSave(*editor);
}

// A text the editor saved without an error box is in its file, byte for byte.
QString SoakSession::CheckEditorSave(const CEdit_Frame& editor)
{
    const QString path = editor.FilePath();
    if (path.isEmpty())
        return {};
    // A box that names the file counts as a reported error, and the file then need not match the
    // text.
    for (const QString& message : std::as_const(dialogs.stepMessages))
        if (message.contains(QDir::toNativeSeparators(path)))
            return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("the editor's file %1 is missing after a save").arg(path);
    if (file.readAll() != editor.Text())
        return QStringLiteral("the editor's file %1 differs from its text").arg(path);
    files.AddSaved(path);
    return {};
}

// Edits as a user makes them: a new order, a coefficient changed or broken, text typed or
// deleted anywhere, or the whole text replaced by another report.
void SoakSession::EditEditorText()
{
    QPlainTextEdit* edit = handoff->Frame()->Edit();
    QTextDocument* document = edit->document();
    const int choice = random.Below(6);
    if (choice == 0) {
        QTextCursor order = document->find(QStringLiteral("Order "));
        Note(QStringLiteral("edit the order"));
        // find returns a null cursor when the text has no order. Otherwise the match is selected,
        // and the move extends it over the number, so "Order 4 " is replaced as a whole.
        if (!order.isNull()) {
            order.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
            order.insertText(QStringLiteral("Order %1 ").arg(random.Between(-2, 20)));
        }
        return;
    }
    if (choice == 1) {
        const char* const names[] = { "a0 =", "a1 =", "a2 =", "b0 =", "b1 =", "b2 =", "fs =" };
        const QString name = QString::fromLatin1(random.Pick(names));
        QTextCursor at(document);
        const int skip = random.Below(8);
        // Walks over up to 8 matches and stops at the last one found, so later sections are edited
        // as well as the first. Each search goes on behind the previous match.
        for (int i = 0; i <= skip; ++i) {
            const QTextCursor next = document->find(name, at);
            if (next.isNull())
                break;
            at = next;
        }
        const QString value = files.FieldText();
        Note(QStringLiteral("edit %1 to \"%2\"").arg(name, value));
        // No selection means that the name does not occur at all, and the text stays as it is.
        if (at.hasSelection()) {
            at.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
            at.insertText(name + QLatin1Char(' ') + value);
        }
        return;
    }
    const int length = document->characterCount();
    QTextCursor cursor(document);
    cursor.setPosition(random.Below(length));
    if (choice == 2) {
        // length - 1 is the last valid position; going past it would be refused and leave nothing
        // selected.
        cursor.setPosition(std::min(length - 1, cursor.position() + random.Between(1, 200)),
            QTextCursor::KeepAnchor);
        Note(QStringLiteral("delete %1 characters").arg(cursor.selectedText().size()));
        cursor.removeSelectedText();
        return;
    }
    if (choice == 3) {
        const QString text = files.FieldText();
        Note(QStringLiteral("type \"%1\" into the editor").arg(text));
        // Key events go to the widget's own cursor, so it has to be moved first. Inserting through
        // cursor, as for unprintable text, changes the document directly.
        edit->setTextCursor(cursor);
        if (IsPrintableAscii(text))
            QTest::keyClicks(edit, text);
        else
            cursor.insertText(text);
        return;
    }
    const QByteArray report = files.GeneratedReport();
    // Choice 4 puts in the report as written and choice 5 a mutated one.
    const QByteArray text = choice == 4 ? report : files.Mutated(report);
    Note(QStringLiteral("replace the editor's text (%1 bytes)").arg(text.size()));
    edit->setPlainText(
        QString::fromLatin1(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// Returns a failure held over from the action first, and otherwise all rules that the present
// state breaks, joined into one text. An empty string means that everything holds.
QString SoakSession::CheckInvariants()
{
    // exchange empties the stored text, so one failure is reported once and does not hide the
    // checks of later steps.
    if (!pendingFailure.isEmpty())
        return std::exchange(pendingFailure, QString());
    if (!qFormat->failure.isEmpty())
        return std::exchange(qFormat->failure, QString());
    const COrvaneApp& a = *app;
    COrvaneDlg& w = *window;
    QStringList broken;
    // Collects instead of stopping at the first broken rule, since one fault often shows in
    // several places.
    auto expect = [&broken](bool holds, const QString& what) {
        if (!holds)
            broken << what;
    };
    const FilterDesign& d = a.design;
    expect(d.nbSections >= 0 && d.nbSections <= kMaxSections,
        QStringLiteral("nbSections is %1").arg(d.nbSections));
    expect(
        d.nbPoles >= 0 && d.nbPoles <= kMaxRoots, QStringLiteral("nbPoles is %1").arg(d.nbPoles));
    expect(
        d.nbCoefs >= 0 && d.nbCoefs <= kMaxRoots, QStringLiteral("nbCoefs is %1").arg(d.nbCoefs));
    // The finite tests matter for the upper end: an infinite f. max would pass the comparison.
    expect(std::isfinite(a.fMin) && std::isfinite(a.fMax) && a.fMin >= 0 && a.fMin <= a.fMax,
        QStringLiteral("f. min %1 and f. max %2").arg(a.fMin).arg(a.fMax));
    expect(std::isfinite(a.markerFrequency) && a.markerFrequency >= 0,
        QStringLiteral("marker frequency %1").arg(a.markerFrequency));
    const double tMax = a.plotter.TMax();
    expect(tMax >= 0.001 && tMax <= 10, QStringLiteral("t. max %1").arg(tMax));
    for (int level = 0; level < kRespLevels; ++level)
        expect(a.tables.respCount[level] >= 0 && a.tables.respCount[level] <= kRespPoints,
            QStringLiteral("respCount[%1] is %2").arg(level).arg(a.tables.respCount[level]));

    // The mode, the panel and the title agree.
    const bool analyzer = a.analyzerMode == 1;
    expect(a.analyzerMode == 0 || analyzer, QStringLiteral("analyzerMode %1").arg(a.analyzerMode));
    for (int id : kTypeRadios)
        expect(w.Control(id)->isEnabled() == !analyzer, QStringLiteral("radio %1 enabled").arg(id));
    for (int id : kKindRadios)
        expect(w.Control(id)->isEnabled() == !analyzer, QStringLiteral("radio %1 enabled").arg(id));
    if (analyzer) {
        for (int id : kPanelFields)
            expect(!w.Control(id)->isEnabled(),
                QStringLiteral("field %1 enabled in the analyzer").arg(id));
    } else {
        for (int id : { Ctl::Fs, Ctl::Fc1, Ctl::Order })
            expect(w.Control(id)->isEnabled(), QStringLiteral("field %1 disabled").arg(id));
        // Both tests are false while no type is chosen, and the state of the second edge field is
        // then left unchecked.
        const bool band
            = w.Radio(Ctl::BandPass)->isChecked() || w.Radio(Ctl::BandStop)->isChecked();
        const bool oneEdge
            = w.Radio(Ctl::LowPass)->isChecked() || w.Radio(Ctl::HighPass)->isChecked();
        if (band || oneEdge)
            expect(w.Control(Ctl::Fc2)->isEnabled() == band,
                QStringLiteral("Corner Freq 2 enabled state"));
        // Ripple belongs to Chebyshev and Cauer, attenuation to Cauer alone. Without a chosen kind
        // neither field is checked.
        if (w.Radio(Ctl::Butterworth)->isChecked() || w.Radio(Ctl::Chebyshev)->isChecked()
            || w.Radio(Ctl::Cauer)->isChecked()) {
            expect(w.Control(Ctl::Ripple)->isEnabled() == !w.Radio(Ctl::Butterworth)->isChecked(),
                QStringLiteral("Max Ripple enabled state"));
            expect(w.Control(Ctl::Attenuation)->isEnabled() == w.Radio(Ctl::Cauer)->isChecked(),
                QStringLiteral("Atten. target enabled state"));
        }
    }
    const QString title = w.windowTitle();
    expect(
        title == QStringLiteral("Orvane") || title == kSynthesizerTitle || title == kAnalyzerTitle,
        QStringLiteral("title \"%1\"").arg(title));
    // Checked one way only: the synthesizer must not carry the analyzer's title, but the analyzer
    // may show another of the three.
    expect(analyzer || title != kAnalyzerTitle,
        QStringLiteral("title \"%1\" in the synthesizer").arg(title));

    // The frequency scale and its controls.
    expect(w.Radio(Ctl::Lin)->isChecked() == (a.logScale == 0)
            && w.Radio(Ctl::Log)->isChecked() == (a.logScale != 0),
        QStringLiteral("Lin./Log. against logScale %1").arg(a.logScale));
    expect(w.Control(Ctl::FminSpin)->isEnabled() == (a.logScale == 0),
        QStringLiteral("f. min spin enabled state"));
    // Compared as text through RangeText, so the rounding of the display does not count as a
    // difference.
    expect(w.Field(Ctl::FmaxDisplay)->text() == RangeDisplay(a.fMax),
        QStringLiteral("f. max shows \"%1\" for %2")
            .arg(w.Field(Ctl::FmaxDisplay)->text())
            .arg(a.fMax));
    // On the logarithmic scale the plot keeps f. min at f. max / 1000 itself; below 0.99 Hz the
    // (disabled) display shows 0 Hz, as SetFmin writes it.
    const QString fMinShown = w.Field(Ctl::FminDisplay)->text();
    expect(fMinShown == RangeDisplay(a.fMin)
            || (a.logScale != 0 && a.fMin < 0.99 && fMinShown == RangeDisplay(0)),
        QStringLiteral("f. min shows \"%1\" for %2")
            .arg(w.Field(Ctl::FminDisplay)->text())
            .arg(a.fMin));

    // Designs, the editor and the window.
    if (w.DesignValid())
        expect(a.designMade == 1 && d.nbSections >= 1,
            QStringLiteral("a valid design without sections"));
    // The application's flag and the handoff's window must change together, or one side would
    // believe in an editor that the other has lost.
    expect((a.editorOpen != 0) == (handoff->Frame() != nullptr),
        QStringLiteral("editorOpen %1 against the editor window").arg(a.editorOpen));
    expect(w.isVisible(), QStringLiteral("the main window closed"));
    const QString windows = CheckWindows();
    expect(windows.isEmpty(), windows);
    return broken.join(QStringLiteral("; "));
}
