// libFuzzer entry for the ini reader and writer (manufactory.ini, the contact and valve-name
// files, Dorvin.ini and its language files). Every input is one file. Besides what the
// sanitizers watch, it checks what the callers rely on, and aborts when one fails:
// - a file parses (or is refused as UTF-16) and, unchanged, comes back byte for byte;
// - writing one value leaves every other key reading as before, the file keeps its encoding,
//   and the written value reads back.
#include "platform/PrivateProfile.h"

#include <QList>
#include <QPair>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "ini property broken: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    CProfileFile file;
    if (!file.Parse(bytes))
        return 0;
    Check(file.Serialize() == bytes, "an unchanged file comes back byte for byte");

    QList<QPair<QString, QString>> keys;
    for (const QString& section : file.SectionNames()) {
        for (const QString& key : file.KeyNames(section)) {
            Check(file.GetValue(section, key, nullptr), "a listed key can be read");
            keys.append({section, key});
        }
    }

    // The input's last bytes choose the write: an existing key or a new one, and the value.
    static const QString kValues[] = {QStringLiteral("1"), QString::fromUtf8("中文"), QString(),
                                      QString::fromUtf8("é ; [x]")};
    const std::uint8_t pick = size ? data[size - 1] : 0;
    QString section = QStringLiteral("fuzz");
    QString key = QStringLiteral("k");
    if (!keys.isEmpty() && (pick & 1)) {
        section = keys[(pick >> 1) % keys.size()].first;
        key = keys[(pick >> 1) % keys.size()].second;
    }
    const QString value = kValues[(pick >> 4) % (sizeof kValues / sizeof kValues[0])];

    CProfileFile written = file;
    if (!written.SetValue(section, key, value))
        return 0;
    CProfileFile again;
    Check(again.Parse(written.Serialize()), "a written file parses");
    Check(again.Encoding() == file.Encoding(), "a write keeps the encoding");
    Check(again.GetString(section, key, QStringLiteral("-")) == value, "the written value reads back");
    const QString none = QStringLiteral("\x01");
    for (const auto& [s, k] : keys) {
        if (s.compare(section, Qt::CaseInsensitive) == 0 && k.compare(key, Qt::CaseInsensitive) == 0)
            continue;
        Check(again.GetString(s, k, none) == file.GetString(s, k, none), "other keys read as before");
    }
    return 0;
}
