// The client name and folder tables, the lookups on them and the client tag that pattern and
// machine parameter files carry: the client's name in code page 936, cut to the whole
// characters that fit in 8 bytes and zero-padded. Names are always compared in that cut form.
#pragma once

#include "platform/WinTypes.h"

#include <QString>

class CClient;

// Size of the client tag field of the files.
inline constexpr int kClientTagSize = 8;
// The entry of the name table that has no name.
inline constexpr int kEmptyClientIndex = 36;
// The result of a lookup that recognises no client.
inline constexpr int kUnknownClientIndex = 37;

// The client's name for 0..35; empty for 36 and any other index.
QString GetClientName(int index);

// The first index 0..36 whose name has the same tag form as the text (so the empty text gives
// 36); the older name of client 7's product line gives 7; no match gives 37.
int GetClientIndex(const QString& text);

// TRUE when the text has the tag form of that client's name; client 34 also accepts the name
// of client 16.
BOOL IsClientName(int index, const QString& text);

// The client's short folder name (several clients share one); 36 gives "Zorvan 7F", any index
// above 36 or below 0 "Velta".
QString GetClientFolder(int index);

// Writes the client's tag into the kClientTagSize bytes at tag (cleared first) and returns the
// number of tag bytes, 0 when the client has no name (or no client or buffer is given).
int MakeClientTag(const CClient* client, BYTE* tag);

// The client's default backup folder under the backup root: root + folder name + "/USB Backup/".
// Empty without a client.
QString GetUsbBackupFolder(const CClient* client, const QString& backupRoot);

// The launcher's own older copy of the lookups, for the files it opens: 36 names without the
// empty entry, where client 34 is "Brisca机械".
namespace dorvin {

// The result of the launcher's lookup that recognises no client.
inline constexpr int kLauncherUnknownClientIndex = 36;

// The first index 0..35 whose name has the same tag form as the text; the alias gives 7; no
// match (the empty text included) gives 36.
int GetClientIndex(const QString& text);
// The client's short folder name; client 18 gives "Barlex"; any index outside 0..35 "Velta".
QString GetClientFolder(int index);

} // namespace dorvin
