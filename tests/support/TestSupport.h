// Small helpers the tests share.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A fixture file under tests/fixtures.
QString FixturePath(const QString& relative);
// The build tree's program folder (where the executables and the Language folder are).
QString BuildBinDir();
// Reads a whole file (empty when missing).
QByteArray ReadAll(const QString& path);
// Writes a whole file, creating folders; false on failure.
bool WriteAll(const QString& path, const QByteArray& bytes);

} // namespace testsupport
