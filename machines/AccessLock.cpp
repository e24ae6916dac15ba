/*
 * Decides whether a typed access code unlocks advanced editing for a client. LoadFile turns the
 * settings file into a list of entries: sectionClient picks the sections that count, and
 * parseEntry takes each value apart and refuses malformed ones. Accepts then derives a hash from
 * the typed code with each relevant entry's own salt and iteration count and compares it with the
 * stored one. MakeHashEntry writes the format that parseEntry reads, so the two must change
 * together.
 */
#include "machines/AccessLock.h"

#include "platform/PrivateProfile.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

namespace accesscode {

// One block is enough because the wanted hash is exactly as long as one HMAC-SHA256 result, 32
// bytes. A longer hash would need further blocks with their own block numbers.
QByteArray Pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    QByteArray block = salt;
    // The block number 1 as four big-endian bytes. The length is passed explicitly because the
    // literal starts with zero bytes.
    block.append("\x00\x00\x00\x01", 4);
    mac.addData(block);
    QByteArray u = mac.result();
    QByteArray t = u;
    // After the copy t and u share one buffer; data() detaches t, so the XOR below does not alter
    // u, the input of the next round.
    char* out = t.data();
    // Starts at 1 because the first HMAC is already in t: 10000 iterations make 9999 rounds here.
    for (int i = 1; i < iterations; ++i) {
        // reset() drops the message but keeps the key, so the password is set only once.
        mac.reset();
        mac.addData(u);
        u = mac.result();
        const char* next = u.constData();
        for (qsizetype k = 0; k < kHashBytes; ++k) out[k] = static_cast<char>(out[k] ^ next[k]);
    }
    u.fill('\0');
    block.fill('\0');
    return t;
}

// Nothing is checked here: parseEntry takes the result only when iterations lies within
// kMinIterations..kMaxIterations and a given salt has 8 to 64 bytes.
QString MakeHashEntry(const QString& code, int iterations, QByteArray salt)
{
    if (salt.isEmpty()) {
        salt.resize(kSaltBytes);
        QRandomGenerator::system()->generate(salt.begin(), salt.end());
    }
    QByteArray password = code.toUtf8();
    const QByteArray hash = Pbkdf2Sha256(password, salt, iterations);
    password.fill('\0');
    return QStringLiteral("pbkdf2-sha256:%1:%2:%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(hash.toHex()));
}

} // namespace accesscode

namespace {

// Lies outside the client indexes, so it cannot be mistaken for a real client.
constexpr int kEveryClient = -1;

// The client a section's codes belong to: kEveryClient for [all], N for [client.N] with N in
// 0..36; false for any other section.
bool sectionClient(const QString& name, int* client)
{
    if (name == QLatin1String("all")) {
        *client = kEveryClient;
        return true;
    }
    static const QString prefix = QStringLiteral("client.");
    if (!name.startsWith(prefix)) return false;
    const QString digits = name.sliced(prefix.size());
    // Two digits at most, so toInt cannot overflow. A leading zero passes: "client.02" means
    // client 2, like "client.2".
    if (digits.isEmpty() || digits.size() > 2) return false;
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    const int n = digits.toInt();
    if (n > CAccessCodes::kLastClientIndex) return false;
    *client = n;
    return true;
}

// fromHex skips characters that are not hex digits, so they are refused beforehand instead of
// being silently dropped.
bool decodeHex(const QString& text, qsizetype bytes, QByteArray* out)
{
    if (text.size() != 2 * bytes) return false;
    for (QChar c : text) {
        const bool hex = (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
        if (!hex) return false;
    }
    *out = QByteArray::fromHex(text.toLatin1());
    return out->size() == bytes;
}

// On failure salt may already be overwritten, so the caller must discard the outputs; LoadFile
// uses a fresh Entry per key.
bool parseEntry(const QString& value, int* iterations, QByteArray* salt, QByteArray* hash)
{
    const QStringList parts = value.split(QLatin1Char(':'));
    if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256")) return false;
    // Eight digits reach 99999999 at most, which fits an int; the real limits are tested after the
    // conversion.
    if (parts[1].isEmpty() || parts[1].size() > 8) return false;
    for (QChar c : parts[1])
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    const int n = parts[1].toInt();
    if (n < accesscode::kMinIterations || n > accesscode::kMaxIterations) return false;
    // Salts of 8 to 64 bytes; the tool makes 16.
    const qsizetype saltBytes = parts[2].size() / 2;
    // An odd digit count fails in decodeHex: 17 digits give 8 bytes, which need 16 digits.
    if (saltBytes < 8 || saltBytes > 64 || !decodeHex(parts[2], saltBytes, salt)) return false;
    if (!decodeHex(parts[3], accesscode::kHashBytes, hash)) return false;
    *iterations = n;
    return true;
}

// Equal lengths and bytes, in a time that does not depend on where they differ.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size()) return false;
    unsigned diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned>(static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]));
    return diff == 0;
}

} // namespace

bool CAccessCodes::LoadFile(const QString& path, QString* error)
{
    // Cleared before reading, so a failed load cannot leave the codes of an earlier file in force.
    m_entries.clear();
    CProfileFile file;
    switch (file.Load(path)) {
    case CProfileFile::LoadResult::Loaded: break;
    case CProfileFile::LoadResult::Missing:
        if (error) *error = QStringLiteral("no access-code file at ") + path;
        return false;
    case CProfileFile::LoadResult::TooLarge:
        if (error) *error = QStringLiteral("the access-code file is too large: ") + path;
        return false;
    case CProfileFile::LoadResult::Unsupported:
        if (error) *error = QStringLiteral("the access-code file is in an encoding that is not read: ") + path;
        return false;
    case CProfileFile::LoadResult::Unreadable:
    default:
        if (error) *error = QStringLiteral("cannot read the access-code file ") + path;
        return false;
    }
    QStringList bad;
    QStringList seen;
    for (const QString& name : file.SectionNames()) {
        int client = kEveryClient;
        if (!sectionClient(name, &client)) continue;
        // Lookups go to the first section of a name; a repeated header adds nothing.
        if (seen.contains(name, Qt::CaseInsensitive)) continue;
        seen.append(name);
        for (const QString& key : file.KeyNames(name)) {
            QString value;
            file.GetValue(name, key, &value);
            Entry e;
            e.client = client;
            // A malformed entry does not fail the load: the result stays true and only the error
            // text tells of it.
            if (parseEntry(value, &e.iterations, &e.salt, &e.hash)) m_entries.push_back(std::move(e));
            else bad.append(QStringLiteral("[%1] %2").arg(name, key));
        }
    }
    if (error) {
        *error = bad.isEmpty() ? QString()
                               : QStringLiteral("entries that are not access-code hashes: ") + bad.join(QStringLiteral(", "));
    }
    return true;
}

bool CAccessCodes::Accepts(const QString& typedCode, int clientIndex) const
{
    // Without this test an index such as -1 would still be tried against the [all] codes.
    if (clientIndex < 0 || clientIndex > kLastClientIndex) return false;
    QByteArray password = typedCode.toUtf8();
    // Every candidate is checked, so the time taken does not tell which one matched.
    bool accepted = false;
    for (const Entry& e : m_entries) {
        if (e.client != kEveryClient && e.client != clientIndex) continue;
        QByteArray derived = accesscode::Pbkdf2Sha256(password, e.salt, e.iterations);
        // The comparison stands left of ||, so it also runs after a match; the other way round it
        // would be skipped.
        accepted = sameBytes(derived, e.hash) || accepted;
        derived.fill('\0');
    }
    password.fill('\0');
    return accepted;
}

// Reads the file anew at each call, so a changed file counts from the next check. A file that
// cannot be loaded refuses the code.
BOOL CheckEditAccessCodeForIndex(const QString& typedCode, int clientIndex, const QString& codesPath)
{
    if (clientIndex < 0 || clientIndex > CAccessCodes::kLastClientIndex) return FALSE;
    CAccessCodes codes;
    if (!codes.LoadFile(codesPath)) return FALSE;
    return codes.Accepts(typedCode, clientIndex) ? TRUE : FALSE;
}
