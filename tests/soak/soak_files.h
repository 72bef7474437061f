// SPDX-License-Identifier: MIT
// The files a soak session loads: reports written by the report writers from random designs
// and sections, the same reports mutated as a hand edit or a damaged disk would, reports saved
// by the session itself, and files that are no report at all.
#pragma once

#include "tests/soak/soak_random.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class SoakFiles
{
public:
    // Files live in folder, which must exist.
    SoakFiles(const QString& folder, SoakRandom& random);

    // Writes the starting set: generated design and analysis reports and odd files.
    void Populate();
    // Adds files of other tools (exports of generated sections in every format, section rows
    // without a sampling frequency, transfer functions); from then on PathToOpen offers them
    // too, and new ones, now and then mutated.
    void PopulateForeign();
    // Remembers a file of another tool that the session wrote (an export).
    void AddForeign(const QString& path);
    // A path for an open dialog: mostly an existing report, sometimes a mutated copy made now,
    // a folder, a missing file or an odd file.
    QString PathToOpen();
    // A new path for a save dialog (the file does not exist yet), or now and then a path in a
    // folder that does not exist.
    QString PathToSave();
    // Remembers a report that the session saved, so that later loads may take it.
    void AddSaved(const QString& path);

    // A report text written by the writers: a random valid design, or random sections.
    QByteArray GeneratedReport();
    // text with one to three random changes.
    QByteArray Mutated(const QByteArray& text);
    // One of the corpus texts typed into fields: good values, edge values and garbage.
    QString FieldText();

    const QString& Folder() const { return folder; }

private:
    QString Write(const QString& name, const QByteArray& bytes);
    QString NewName(const QString& stem);
    QString ForeignPath();
    QByteArray ForeignText();

    QString folder;
    SoakRandom& random;
    QStringList reports; // generated and saved reports, for loading and mutating
    QStringList odd; // files that are not reports
    QStringList foreign; // files of other tools
    bool offerForeign = false;
    int counter = 0;
};
