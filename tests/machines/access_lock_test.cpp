/*
 * Tries typed codes with CheckEditAccessCode against the AccessCodes.ini in the build's binary
 * folder, then with CAccessCodes against an ini composed on the spot. The first part fixes which
 * client indices a code opens, the second how entries are hashed, parsed and matched. Refusals
 * count as much as acceptances: foreign indices, stray spaces, a null client, a missing file and
 * malformed entries.
 */
#include "machines/AccessLock.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

// Any client profile with its catalogue index in m_nId.
struct Client
{
    int m_nId;
};

QString ShippedCodes() { return QDir(testsupport::BuildBinDir()).filePath(QStringLiteral("AccessCodes.ini")); }

struct AccessCase
{
    const char* code;
    int client;
    BOOL accepted;
};

// The typed code stays out of test names and output.
void PrintTo(const AccessCase& c, std::ostream* os) { *os << "client " << c.client; }

class ShippedAccessCodes : public ::testing::TestWithParam<AccessCase> {};

TEST_P(ShippedAccessCodes, AcceptExactlyTheirClients)
{
    const AccessCase& c = GetParam();
    const Client client{c.client};
    EXPECT_EQ(CheckEditAccessCode(QString::fromUtf8(c.code), &client, ShippedCodes()), c.accepted)
        << "client " << c.client;
}

// One code is tried at 36 and at 37, which pins the last index it opens, and at -1 below the
// range. The inputs with a leading or trailing space show that a code is compared untrimmed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShippedAccessCodes,
    ::testing::Values(AccessCase{"31946", 0, TRUE}, AccessCase{"31946", 35, TRUE}, AccessCase{"31946", 36, TRUE},
                      AccessCase{"2539", 2, TRUE}, AccessCase{"2539", 3, FALSE}, AccessCase{"82317", 35, TRUE},
                      AccessCase{"60412", 4, TRUE}, AccessCase{"60412", 2, FALSE}, AccessCase{"6284", 18, TRUE},
                      AccessCase{"4613", 20, TRUE}, AccessCase{"31946", 37, FALSE}, AccessCase{"31946", -1, FALSE},
                      AccessCase{"31946 ", 0, FALSE}, AccessCase{" 2539", 2, FALSE}, AccessCase{"", 0, FALSE}),
    [](const auto& info) {
        // gtest allows only letters, digits and underscores here, so -1 is spelt out: the twelfth
        // case becomes case11_clientminus1. The index keeps names apart where a client occurs
        // twice.
        return "case" + std::to_string(info.index) + "_client" + (info.param.client < 0 ? std::string("minus1")
                                                                  : std::to_string(info.param.client));
    });

TEST(AccessLock, MissingClientOrFileRefuses)
{
    // The parameter type is deduced from this file's own Client, and a bare nullptr would give
    // nothing to deduce.
    EXPECT_EQ(CheckEditAccessCode(QStringLiteral("31946"), static_cast<const Client*>(nullptr), ShippedCodes()), FALSE);
    QTemporaryDir dir;
    const Client client{0};
    EXPECT_EQ(CheckEditAccessCode(QStringLiteral("31946"), &client, dir.filePath(QStringLiteral("none.ini"))), FALSE);
}

TEST(AccessLock, ShippedFileHoldsNoCodeInTheClear)
{
    const QByteArray text = testsupport::ReadAll(ShippedCodes());
    // Without this an empty text would pass the loop below, since it contains nothing.
    ASSERT_FALSE(text.isEmpty());
    for (const char* code : {"31946", "82317", "2539", "60412", "6284", "4613"})
        EXPECT_FALSE(text.contains(code)) << code;
}

TEST(AccessLock, HashIsPbkdf2Sha256)
{
    // RFC 7914 section 11 test vector of PBKDF2-HMAC-SHA256 (first 32 bytes).
    EXPECT_EQ(accesscode::Pbkdf2Sha256("passwd", "salt", 1).toHex(),
              QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"));
}

TEST(AccessLock, MadeEntriesAreAcceptedAndBadEntriesLeftOut)
{
    const int n = accesscode::kMinIterations;
    const QString made = accesscode::MakeHashEntry(QStringLiteral("Ab 1"), n);
    EXPECT_NE(made, accesscode::MakeHashEntry(QStringLiteral("Ab 1"), n)) << "salts are random";
    const QString fixedSalt = accesscode::MakeHashEntry(QStringLiteral("x"), n, QByteArray(16, '\x01'));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("AccessCodes.ini"));
    // Six entries are written and two count: c of client.7 and c of [all]. The entry named short
    // has 10 iterations, hex has a salt that is not hexadecimal, and the sections client.37 and
    // other add nothing.
    const QString text = QStringLiteral("[client.7]\nc=%1\nshort=pbkdf2-sha256:10:00000000000000000000000000000000:%2\n"
                                        "hex=pbkdf2-sha256:%3:zz:%2\n[client.37]\nc=%4\n[other]\nc=%4\n[all]\nc=%5\n")
                             .arg(made, QString(64, QLatin1Char('0')), QString::number(n), fixedSalt, fixedSalt);
    ASSERT_TRUE(testsupport::WriteAll(path, text.toUtf8()));

    CAccessCodes codes;
    QString error;
    ASSERT_TRUE(codes.LoadFile(path, &error));
    EXPECT_EQ(codes.EntryCount(), 2u);
    EXPECT_TRUE(error.contains(QStringLiteral("[client.7] short"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("[client.7] hex")));
    EXPECT_TRUE(codes.Accepts(QStringLiteral("Ab 1"), 7));
    EXPECT_FALSE(codes.Accepts(QStringLiteral("ab 1"), 7));
    EXPECT_FALSE(codes.Accepts(QStringLiteral("Ab 1"), 6));
    EXPECT_TRUE(codes.Accepts(QStringLiteral("x"), 36));
    // Index 37 stays refused although [client.37] holds the very entry that [all] opens for 36.
    EXPECT_FALSE(codes.Accepts(QStringLiteral("x"), 37));
}

} // namespace
