// SPDX-License-Identifier: MIT
// The editor's 8-bit texts: the copies that decide whether a text was changed (each editor window
// holds its own two), and the conversions between file bytes (Latin-1, one character per byte) and the text control.
#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// Each copy holds at most kEditorTextLimit characters and a NUL.
inline constexpr int kEditorCopySize = 64536;
inline constexpr int kEditorTextLimit = kEditorCopySize - 1;

// A text is read as a filter only when it holds at least kMinFilterText and fewer than
// kMaxFilterText characters.
inline constexpr int kMinFilterText = 16;
inline constexpr int kMaxFilterText = 64520;

struct EditorCopy
{
    char text[kEditorCopySize]; // the first characters of the text, NUL-terminated
    int length; // characters of the whole text, also beyond what text holds
};

void ClearCopy(EditorCopy& copy);
void FillCopy(EditorCopy& copy, const QByteArray& text);
// A text is changed when it differs from the reference in any character or in length.
bool CopiesDiffer(const EditorCopy& a, const EditorCopy& b);

// How lines end in the file a text came from; a saved text gets the same line ends.
enum class LineEnd
{
    CrLf,
    Lf
};

// CR LF when the bytes hold one, LF otherwise; a text without any line end gets CR LF, the
// line end of the reports.
LineEnd DetectLineEnd(const QByteArray& bytes);

// File bytes as the control's text: one character per byte, CR LF and lone CR become LF.
QString ControlFormOf(const QByteArray& bytes);

// The document's text as bytes: paragraph and line separators become the given line end,
// characters above 255 (pasted from elsewhere) become '?'. Non-breaking spaces stay 0xA0.
QByteArray BytesOfDocument(const QTextDocument& document, LineEnd lineEnd);
