#include "machines/ClientNames.h"

#include "machines/Client.h"
#include "common/TextHelpers.h"

#include <QByteArray>
#include <cstring>

namespace {

// Names 0..35 as files carry them; entry 36 has no name.
const char* const kClientNames[kEmptyClientIndex + 1] = {
    "Lomberg机械", "Pravik机械", "Corvane机械", "Tormel机械", "Cramel7F毛", "Stelmo机械",
    "Velta棉袜", "Pravik双色", "Quarel机械", "Ardeno机械", "Vimbra棉袜", "Ostrin机械",
    "Velta双针", "Palmaro棉袜", "Trevik棉袜", "Hollin棉袜", "Brisca棉袜", "PravikDB型",
    "Barlex棉袜", "Marnec机械", "Dervo棉袜", "Kesmor机械", "Glanto机械", "Ferrow机械",
    "Lusko机械", "Bravel机械", "Orvane机械", "Selmic精工", "Tandro科技", "Movrel机械",
    "Pellin机械", "Grevan棉袜", "Tormel7F", "Solvik棉袜", "Brisca双路", "Corvane7F",
    "",
};

const char* const kClientFolders[kEmptyClientIndex + 1] = {
    "Lomberg", "Nettra", "Corvane", "Tormel", "Brisca", "Stelmo", "Velta", "Nettra", "Quarel",
    "Ardeno", "Vimbra", "Ostrin", "Double", "Palmaro", "Trevik", "Hollin", "Brisca", "Nettra",
    "Zorvan", "Marnec", "Dervo", "Kesmor", "Glanto", "Ferrow", "Lusko", "Bravel", "Orvane",
    "Selmic", "Tandro", "Movrel", "Pellin", "Grevan", "Tormel", "Solvik", "Brisca", "Corvane",
    "Zorvan 7F",
};

// The launcher's older copy of the tables: no empty entry 36, another name for client 34 and
// another folder for client 18.
const char* const kLauncherClientNames[kClientCount] = {
    "Lomberg机械", "Pravik机械", "Corvane机械", "Tormel机械", "Cramel7F毛", "Stelmo机械",
    "Velta棉袜", "Pravik双色", "Quarel机械", "Ardeno机械", "Vimbra棉袜", "Ostrin机械",
    "Velta双针", "Palmaro棉袜", "Trevik棉袜", "Hollin棉袜", "Brisca棉袜", "PravikDB型",
    "Barlex棉袜", "Marnec机械", "Dervo棉袜", "Kesmor机械", "Glanto机械", "Ferrow机械",
    "Lusko机械", "Bravel机械", "Orvane机械", "Selmic精工", "Tandro科技", "Movrel机械",
    "Pellin机械", "Grevan棉袜", "Tormel7F", "Solvik棉袜", "Brisca机械", "Corvane7F",
};

const char* const kLauncherClientFolders[kClientCount] = {
    "Lomberg", "Nettra", "Corvane", "Tormel", "Brisca", "Stelmo", "Velta", "Nettra", "Quarel",
    "Ardeno", "Vimbra", "Ostrin", "Double", "Palmaro", "Trevik", "Hollin", "Brisca", "Nettra",
    "Barlex", "Marnec", "Dervo", "Kesmor", "Glanto", "Ferrow", "Lusko", "Bravel", "Orvane",
    "Selmic", "Tandro", "Movrel", "Pellin", "Grevan", "Tormel", "Solvik", "Brisca", "Corvane",
};

// The folder of an index outside the table: the maker's own.
const char* const kDefaultFolder = "Velta";

// An older name of client 7's product line, still found in files.
const char* const kClient7Alias = "Pravik毛圈";

// The text cut the way a client tag cuts it: the whole characters whose code page 936 bytes
// fit in the tag (unencodable characters count as "?"), as far as the first NUL.
QString TagForm(const QString& text)
{
    char tag[kClientTagSize];
    qsizetype length = 0;
    while (length < text.size()) {
        const bool pair = text.at(length).isHighSurrogate() && length + 1 < text.size()
                          && text.at(length + 1).isLowSurrogate();
        const qsizetype next = length + (pair ? 2 : 1);
        if (WideToGbk(kClientTagSize, tag, text.left(next)) == 0)
            break;
        length = next;
    }
    return text.left(length);
}

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// The first of the names with the text's tag form, else 7 for the alias, else noMatch.
int FindClientIndex(const char* const* names, int count, const QString& text, int noMatch)
{
    const QString form = TagForm(text);
    for (int i = 0; i < count; ++i)
        if (form == TagForm(Utf8(names[i]))) return i;
    if (form == TagForm(Utf8(kClient7Alias))) return 7;
    return noMatch;
}

} // namespace

QString GetClientName(int index)
{
    if (index < 0 || index > kEmptyClientIndex) return QString();
    return Utf8(kClientNames[index]);
}

int GetClientIndex(const QString& text)
{
    return FindClientIndex(kClientNames, kEmptyClientIndex + 1, text, kUnknownClientIndex);
}

BOOL IsClientName(int index, const QString& text)
{
    const QString form = TagForm(text);
    if (form == TagForm(GetClientName(index))) return TRUE;
    if (index == 34 && form == TagForm(GetClientName(16))) return TRUE;
    return FALSE;
}

QString GetClientFolder(int index)
{
    if (index < 0 || index > kEmptyClientIndex) return Utf8(kDefaultFolder);
    return Utf8(kClientFolders[index]);
}

int MakeClientTag(const CClient* client, BYTE* tag)
{
    if (!tag) return 0;
    std::memset(tag, 0, kClientTagSize);
    if (!client) return 0;
    // A longer name keeps the whole characters that fit; no code page 936 byte is zero.
    WideToGbk(kClientTagSize, tag, GetClientName(client->m_nId));
    return static_cast<int>(qstrnlen(reinterpret_cast<const char*>(tag), kClientTagSize));
}

QString GetUsbBackupFolder(const CClient* client, const QString& backupRoot)
{
    if (!client) return QString();
    QString root = backupRoot;
    if (!root.isEmpty() && !root.endsWith(QLatin1Char('/'))) root += QLatin1Char('/');
    return root + GetClientFolder(client->m_nId) + QStringLiteral("/USB Backup/");
}

namespace dorvin {

int GetClientIndex(const QString& text)
{
    return FindClientIndex(kLauncherClientNames, kClientCount, text, kLauncherUnknownClientIndex);
}

QString GetClientFolder(int index)
{
    if (index < 0 || index >= kClientCount) return Utf8(kDefaultFolder);
    return Utf8(kLauncherClientFolders[index]);
}

} // namespace dorvin
