// SPDX-License-Identifier: MIT
// Read-only access to a compiled help file (.chm): its pages, images and default topic.
#pragma once

#include <QByteArray>
#include <QString>

struct chmFile;

class ChmArchive
{
public:
    ChmArchive() = default;
    ~ChmArchive();
    ChmArchive(const ChmArchive&) = delete;
    ChmArchive& operator=(const ChmArchive&) = delete;

    // Opens the file; false when it is missing or not a compiled help file.
    bool Open(const QString& path);
    void Close();
    bool IsOpen() const { return file != nullptr; }

    // The stored object at an absolute path inside the archive ("/index.html"); an empty
    // array when there is none or it cannot be read.
    QByteArray Read(const QString& objectPath) const;
    bool Contains(const QString& objectPath) const;

    // The page the help project named as its default topic, as an absolute path; the first
    // stored page when the project named none; empty for an archive without pages.
    QString DefaultTopic() const;
    // The help project's title, empty when it has none.
    QString Title() const;

private:
    // The text of one record of the /#SYSTEM object (code 2: default topic, 3: title).
    QString SystemRecord(int code) const;
    QString FirstPage() const;

    chmFile* file = nullptr;
};
