// SPDX-License-Identifier: MIT
// The file dialogs' start folders, kept per purpose in the "Files" settings group.
#include "workflow/file_folders.h"

#include "workflow/preferences.h"

#include <QDir>
#include <QFileInfo>
#include <initializer_list>

namespace {

// Finds a start folder by building a list of candidates in order of preference and returning the
// first that exists on disk. Remembering a choice writes the same settings key that the lookup
// reads, with KeyOf as the one link between a purpose and its key. Folders are checked at each
// lookup, so one deleted since it was stored is passed over without an error.
constexpr const char* kFilesGroup = "Files";

const char* KeyOf(FilePurpose purpose)
{
    switch (purpose) {
    case FilePurpose::kLoad:
        return "LoadFolder";
    case FilePurpose::kSave:
        return "SaveFolder";
    case FilePurpose::kExport:
        return "ExportFolder";
    }
    return "LoadFolder";
}

bool IsFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

} // namespace

QString FolderOfChosenPath(const QString& chosenPath)
{
    if (chosenPath.isEmpty())
        return {};
    const QFileInfo info(chosenPath);
    // A file that does not exist yet, as when saving under a new name, is not a folder and so
    // gives its parent.
    return info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}

QString DialogStartFolder(
    PreferenceStore& preferences, FilePurpose purpose, const QString& fallback)
{
    PreferenceGroup& files = preferences.Group(kFilesGroup);
    // A purpose with nothing stored yields an empty string, which IsFolder rejects in the loop
    // below.
    auto stored = [&files](FilePurpose of) { return files.ReadText(KeyOf(of), QString()); };

    QStringList candidates { stored(purpose), fallback };
    switch (purpose) {
    case FilePurpose::kLoad:
        candidates << stored(FilePurpose::kSave);
        break;
    case FilePurpose::kSave:
        candidates << stored(FilePurpose::kLoad);
        break;
    case FilePurpose::kExport:
        candidates << stored(FilePurpose::kSave) << stored(FilePurpose::kLoad);
        break;
    }
    candidates << QDir::homePath();
    for (const QString& candidate : candidates) {
        if (IsFolder(candidate))
            return QFileInfo(candidate).absoluteFilePath();
    }
    return {};
}

void RememberDialogFolder(
    PreferenceStore& preferences, FilePurpose purpose, const QString& chosenPath)
{
    const QString folder = FolderOfChosenPath(chosenPath);
    if (folder.isEmpty())
        return;
    preferences.Group(kFilesGroup).WriteText(KeyOf(purpose), folder);
}
