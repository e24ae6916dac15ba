#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

QString FixturePath(const QString& relative)
{
    return QDir(QStringLiteral(HOS_FIXTURE_DIR)).filePath(relative);
}

QString BuildBinDir() { return QDir(QStringLiteral(HOS_BINARY_DIR)).filePath(QStringLiteral("bin")); }

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(bytes) == bytes.size();
}

} // namespace testsupport
