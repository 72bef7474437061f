// SPDX-License-Identifier: MIT
// Compiled help archive reading through chmlib.
#include "ui/help/chm_archive.h"

#include <QFile>
#include <chm_lib.h>
#include <cstring>
#include <strings.h>

namespace {

// Objects larger than this are not help pages or pictures; refusing them keeps a damaged
// directory entry from asking for gigabytes.
constexpr long long kMaxObjectSize = 64LL * 1024 * 1024;

// Gives object paths the leading slash that archive lookups need: "index.html" becomes
// "/index.html", and a path that has one is unchanged.
QString Normalised(const QString& objectPath)
{
    return objectPath.startsWith(QLatin1Char('/')) ? objectPath : QLatin1Char('/') + objectPath;
}

// Matches the ending without regard to case. The length tests come first so that path + n - 4 and
// path + n - 5 never point before the string.
bool IsPage(const char* path)
{
    const size_t n = std::strlen(path);
    return (n > 4 && strcasecmp(path + n - 4, ".htm") == 0)
        || (n > 5 && strcasecmp(path + n - 5, ".html") == 0);
}

// Callback of FirstPage: context is its QString. CONTINUE moves on to the next object, while
// SUCCESS ends the enumeration, so the first page found is kept.
int CollectFirstPage(chmFile*, chmUnitInfo* info, void* context)
{
    if (!IsPage(info->path))
        return CHM_ENUMERATOR_CONTINUE;
    *static_cast<QString*>(context) = QString::fromLatin1(info->path);
    return CHM_ENUMERATOR_SUCCESS;
}

} // namespace

ChmArchive::~ChmArchive()
{
    Close();
}

bool ChmArchive::Open(const QString& path)
{
    // Releases an archive that is already open; if the new one fails to open, the object is left
    // closed.
    Close();
    file = chm_open(QFile::encodeName(path).constData());
    return file != nullptr;
}

void ChmArchive::Close()
{
    if (file != nullptr)
        chm_close(file);
    // The null handle marks the archive as closed, so a second Close, such as the destructor's,
    // does nothing.
    file = nullptr;
}

QByteArray ChmArchive::Read(const QString& objectPath) const
{
    if (file == nullptr)
        return {};
    chmUnitInfo info;
    const QByteArray name = Normalised(objectPath).toUtf8();
    if (chm_resolve_object(file, name.constData(), &info) != CHM_RESOLVE_SUCCESS)
        return {};
    // Checked before the buffer is allocated, because the length comes from the archive itself.
    if (info.length == 0 || info.length > static_cast<LONGUINT64>(kMaxObjectSize))
        return {};
    QByteArray data(static_cast<qsizetype>(info.length), Qt::Uninitialized);
    const LONGINT64 got = chm_retrieve_object(file, &info,
        reinterpret_cast<unsigned char*>(data.data()), 0, static_cast<LONGINT64>(info.length));
    // The buffer starts uninitialised, so a short read is dropped whole rather than returned with
    // undefined bytes.
    if (got != static_cast<LONGINT64>(info.length))
        return {};
    return data;
}

bool ChmArchive::Contains(const QString& objectPath) const
{
    if (file == nullptr)
        return false;
    chmUnitInfo info;
    const QByteArray name = Normalised(objectPath).toUtf8();
    return chm_resolve_object(file, name.constData(), &info) == CHM_RESOLVE_SUCCESS;
}

QString ChmArchive::SystemRecord(int code) const
{
    // /#SYSTEM: a 4-byte version, then records of a 2-byte code, a 2-byte length and the
    // data, all little-endian; text records end with a NUL inside their length.
    const QByteArray system = Read(QStringLiteral("/#SYSTEM"));
    // The unsigned casts prevent sign extension: bytes 0x90 0x01 give 0x0190, or 400. The caller
    // must make sure that at + 1 is inside the data.
    const auto word = [&system](qsizetype at) {
        return static_cast<int>(static_cast<unsigned char>(system[at]))
            | static_cast<int>(static_cast<unsigned char>(system[at + 1])) << 8;
    };
    qsizetype at = 4;
    // A record header needs four bytes. A missing /#SYSTEM reads as an empty array, so the loop is
    // skipped and the result is empty.
    while (at + 4 <= system.size()) {
        const int recordCode = word(at);
        const int length = word(at + 2);
        at += 4;
        // A record that claims more data than remains ends the search.
        if (at + length > system.size())
            break;
        if (recordCode == code) {
            QByteArray text = system.mid(at, length);
            const qsizetype nul = text.indexOf('\0');
            if (nul >= 0)
                text.truncate(nul);
            return QString::fromLatin1(text);
        }
        at += length;
    }
    return {};
}

QString ChmArchive::FirstPage() const
{
    QString page;
    if (file != nullptr)
        chm_enumerate(file, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, CollectFirstPage, &page);
    return page;
}

QString ChmArchive::DefaultTopic() const
{
    const QString topic = SystemRecord(2);
    // A named topic that is not stored in the archive also falls back to the first page.
    if (!topic.isEmpty() && Contains(topic))
        return Normalised(topic);
    return FirstPage();
}

QString ChmArchive::Title() const
{
    return SystemRecord(3);
}
