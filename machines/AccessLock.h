// The advanced-editing lock: access codes that unlock the functions only the machine maker's
// service staff should use (advanced rights of the chain and action editors, the machine
// parameter file editor).
//
// The codes are an installation setting, AccessCodes.ini in the program folder. It holds no code
// in the clear, only salted PBKDF2-HMAC-SHA256 hashes (made with the hash-access-code tool):
//
//     [all]                 codes every client accepts
//     code1=pbkdf2-sha256:<iterations>:<salt, hex>:<hash, hex>
//     [client.2]            codes only client 2 accepts
//     code1=...
//
// A typed code is compared exactly (case and blanks count) and is never logged or stored.
#pragma once

#include "platform/WinTypes.h"

#include <QByteArray>
#include <QString>
#include <vector>

// The access codes of an installation, as loaded from its settings file.
class CAccessCodes
{
public:
    // Highest client index that may hold a code.
    static constexpr int kLastClientIndex = 36;

    // Replaces the codes with those of the file. A missing, unreadable or oversized file leaves
    // no codes and returns false. Entries that are not well-formed hashes are left out; when
    // error is given it then names their sections and keys.
    bool LoadFile(const QString& path, QString* error = nullptr);

    // True when the code equals one of the codes every client accepts or one of the client's
    // own; false for a client index outside 0..36.
    bool Accepts(const QString& typedCode, int clientIndex) const;

    std::size_t EntryCount() const { return m_entries.size(); }

private:
    struct Entry
    {
        int client = -1; // -1: every client
        int iterations = 0;
        QByteArray salt;
        QByteArray hash;
    };
    std::vector<Entry> m_entries;
};

// Checks a typed code for a client index against the codes of the settings file at codesPath.
BOOL CheckEditAccessCodeForIndex(const QString& typedCode, int clientIndex, const QString& codesPath);

// Checks a typed code for the client of the current machine; a missing client refuses every code.
// Client is any client profile with the catalogue index in m_nId.
template <class Client>
BOOL CheckEditAccessCode(const QString& typedCode, const Client* client, const QString& codesPath)
{
    if (client == nullptr) return FALSE;
    return CheckEditAccessCodeForIndex(typedCode, client->m_nId, codesPath);
}

namespace accesscode {

constexpr int kDefaultIterations = 100000;
constexpr int kMinIterations = 10000;
constexpr int kMaxIterations = 2000000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

// PBKDF2 with HMAC-SHA256, one 32-byte block.
QByteArray Pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations);

// The settings value for a code, "pbkdf2-sha256:<iterations>:<salt>:<hash>"; a fresh random
// salt from the system's generator when salt is empty.
QString MakeHashEntry(const QString& code, int iterations = kDefaultIterations, QByteArray salt = {});

} // namespace accesscode
