// SPDX-License-Identifier: MIT
// Where the file dialogs of both windows start: the folder last used for each purpose, kept in
// the "Files" group of the settings, else the user's home folder.
#pragma once

#include <QString>

class PreferenceStore;

// What a file dialog is for. Load also covers the editor's Open, Save its Save As; Export is
// every export of the main window and of the editor.
enum class FilePurpose
{
    kLoad,
    kSave,
    kExport,
};

// The folder a dialog for purpose starts in: the first of these that names an existing folder:
//   1. the folder last used for that purpose (group "Files": LoadFolder, SaveFolder or
//      ExportFolder);
//   2. fallback, the caller's own candidate (for example the folder of the editor's file);
//   3. the folders of the related purposes: Load tries SaveFolder, Save tries LoadFolder,
//      Export tries SaveFolder then LoadFolder;
//   4. the user's home folder.
// Never the program's own folder, which is read-only once installed. Returns "" only when not
// even the home folder exists.
QString DialogStartFolder(
    PreferenceStore& preferences, FilePurpose purpose, const QString& fallback = QString());

// Remembers the folder of a path chosen in a dialog for purpose: the path itself when it names
// a folder, else the folder that holds it, as an absolute path. An empty path changes nothing.
void RememberDialogFolder(
    PreferenceStore& preferences, FilePurpose purpose, const QString& chosenPath);

// The folder that a chosen path stands for, as RememberDialogFolder stores it.
QString FolderOfChosenPath(const QString& chosenPath);
