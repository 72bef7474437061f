// SPDX-License-Identifier: MIT
// The Implementation window: a window of its own, owned by the main window, that shows the
// current filter as a fixed-point kernel will run it (the number format, the order of the
// sections and their scaling chosen here), a row per section, the output noise, and the
// limit-cycle search run on another thread with its progress.
#pragma once

#include "workflow/implementation_workflow.h"

#include <QWidget>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QThread;

// The settings group of the window's choice and of its place.
inline constexpr const char* kImplementationGroup = "Implementation";

class CImplementationWindow : public QWidget
{
    Q_OBJECT

public:
    // Opens the state's implementation view with the stored choice and shows it; changed is
    // called after every change of choice (the main window repaints its pictures). The choice
    // and the window's place are kept in preferences. The state and the preferences must
    // outlive the window.
    CImplementationWindow(FilterState& state, PreferenceStore& preferences, QWidget* owner,
        std::function<void()> changed);
    ~CImplementationWindow() override;

    // Shows the view again when the state's view changed since it was shown: a new design or
    // analysis, a Load, a failed design. A running search of the old view is cancelled.
    void Follow();

    // Starts the limit-cycle search of the view shown (nothing while one runs or when there is
    // no implementation); Cancel stops it.
    void StartSearch();
    void CancelSearch();
    bool Searching() const { return searchThread != nullptr; }

    // The controls, for the tests.
    QComboBox* FormatBox() const { return formatBox; }
    QComboBox* OrderBox() const { return orderBox; }
    QComboBox* ScaleBox() const { return scaleBox; }
    QTableWidget* Table() const { return table; }
    QPushButton* SearchButton() const { return searchButton; }
    QPushButton* CancelButton() const { return cancelButton; }
    QProgressBar* Progress() const { return progress; }
    QString SummaryText() const;
    QString CycleText() const;

signals:
    // A search ended: finished, cancelled or dropped because the view changed meanwhile.
    void searchEnded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FillChoices();
    void ChoiceChanged();
    void Show();
    void SearchDone();
    void StopSearch();

    FilterState& st;
    PreferenceStore& preferences;
    std::function<void()> changed;
    QComboBox* formatBox = nullptr;
    QComboBox* orderBox = nullptr;
    QComboBox* scaleBox = nullptr;
    QTableWidget* table = nullptr;
    QLabel* summary = nullptr;
    QLabel* status = nullptr;
    QLabel* cycle = nullptr;
    QPushButton* searchButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QProgressBar* progress = nullptr;
    uint64_t shownSerial = 0;
    bool shownValid = false;
    bool filling = false;

    // The running search: its job, its thread, and what it shares with the thread.
    ImplementationCycleJob job;
    QThread* searchThread = nullptr;
    std::shared_ptr<std::atomic<bool>> cancel;
    std::shared_ptr<std::atomic<int>> permille;
    class QTimer* progressTimer = nullptr;
};

// The Implementation window: the open one brought to the front, or a new one beside the main
// window (or at its stored place).
class COrvaneDlg;
CImplementationWindow* OpenImplementationWindow(COrvaneDlg& dialog);
// The open Implementation window, or null.
CImplementationWindow* FindImplementationWindow(const COrvaneDlg& dialog);
