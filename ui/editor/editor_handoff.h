// SPDX-License-Identifier: MIT
// The application side of the editor: opening the editor with the report of the mode, handing
// reports to it, closing it, and serving its notices by reading the filter back from its text.
#pragma once

#include "ui/editor/edit_frame.h"
#include "ui/editor_port.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>
#include <string>

class EditorPrinting;

inline constexpr const char* kEditorOpenTitle = "Filter Parameters View & Edit";
inline constexpr const char* kNotValidFilterFile = "Not a valid Orvane filter File";

// Also the receiver of the editor's notices: they are posted to it and served one by one, in
// the order posted, after the handler that posted them has returned.
class EditorHandoff : public QObject, public EditorPort
{
public:
    // printing answers the editor's print dialog; null gives the toolkit's own.
    explicit EditorHandoff(DesignHost& host, EditorPrinting* printing = nullptr);
    ~EditorHandoff() override;

    void OpenEditor() override;
    int RefreshEditor() override;
    int ShowReportInEditor() override;
    void CloseEditor() override;
    bool IsOpen() const override;
    int ReadEditorFilter(FilterSpec& spec, FilterDesign& design) override;
    void SetEditorTitle(const QString& path) override;
    bool TextChanged() const override;
    bool SaveText() override;
    void DiscardText() override;

    // The handler of the editor's notice. lastText is the text of an editor that closed.
    void OnEditorNotice(int code, const std::optional<QByteArray>& lastText);

    // The editor window, or null when there is none or it is closing.
    CEdit_Frame* Frame() const;

protected:
    bool event(QEvent* event) override;

private:
    // Reads the filter of a closed editor's last text.
    int ReadClosedEditorFilter(const QByteArray& text, FilterSpec& spec, FilterDesign& design);
    // Why the text of a closed editor (lastText) or of the open one is no filter.
    std::string UnreadableTextReason(const std::optional<QByteArray>& lastText);

    DesignHost& host;
    std::unique_ptr<EditorPrinting> ownPrinting;
    EditorPrinting& printing;
    QPointer<CEdit_Frame> frame;
};
