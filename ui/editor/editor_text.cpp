// SPDX-License-Identifier: MIT
// The editor's text copies and the 8-bit conversions of its text.
#include "ui/editor/editor_text.h"

#include <QTextDocument>
#include <algorithm>
#include <cstring>

// Takes 8-bit snapshots of the editor's text to tell whether it changed, and converts between file
// bytes and the control's text. FillCopy makes a snapshot and CopiesDiffer compares two.
// DetectLineEnd needs the file's original bytes, because ControlFormOf reduces every line end to
// LF; BytesOfDocument then writes the line end it is given.
void ClearCopy(EditorCopy& copy)
{
    std::memset(copy.text, 0, sizeof copy.text);
    copy.length = 0;
}

void FillCopy(EditorCopy& copy, const QByteArray& text)
{
    // Zeroing first leaves a NUL after the copied bytes: 70000 characters store 65535, while
    // length stays 70000.
    ClearCopy(copy);
    const int held = static_cast<int>(std::min<qsizetype>(text.size(), kEditorTextLimit));
    std::memcpy(copy.text, text.constData(), static_cast<size_t>(held));
    copy.length = static_cast<int>(std::min<qsizetype>(text.size(), INT32_MAX));
}

bool CopiesDiffer(const EditorCopy& a, const EditorCopy& b)
{
    if (a.length != b.length)
        return true;
    const int held = std::min(a.length, kEditorTextLimit);
    return std::memcmp(a.text, b.text, static_cast<size_t>(held)) != 0;
}

LineEnd DetectLineEnd(const QByteArray& bytes)
{
    if (bytes.contains("\r\n") || !bytes.contains('\n'))
        return LineEnd::CrLf;
    return LineEnd::Lf;
}

QString ControlFormOf(const QByteArray& bytes)
{
    QString text = QString::fromLatin1(bytes);
    // CR LF must go first, or each pair would become two line ends.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QByteArray BytesOfDocument(const QTextDocument& document, LineEnd lineEnd)
{
    // toRawText, unlike toPlainText, keeps non-breaking spaces (byte 0xA0) as they are.
    const QString raw = document.toRawText();
    const char* end = lineEnd == LineEnd::CrLf ? "\r\n" : "\n";
    QByteArray bytes;
    bytes.reserve(raw.size() + raw.size() / 32);
    for (const QChar c : raw) {
        const char16_t u = c.unicode();
        if (u == QChar::ParagraphSeparator || u == QChar::LineSeparator)
            bytes.append(end);
        else
            bytes.append(u <= 0xFF ? static_cast<char>(u) : '?');
    }
    return bytes;
}
