/*
 * Pins how client indices, names, folders and fixed-size name tags map onto each other. The table
 * kNameCases feeds the round trip: an index gives a name, MakeClientTag cuts it to CP936 bytes,
 * and decoding those bytes has to lead back to the same index. Further tests cover texts and
 * indices outside the table, and the last one runs the table through the dorvin lookups, which
 * differ for a few clients. Names are compared in their cut form, so whatever follows the tag's
 * last whole character does not tell clients apart.
 */
#include "machines/Client.h"
#include "machines/ClientNames.h"
#include "platform/Cp936.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

// ---- the name table, with the tag each name gives ----

struct NameCase
{
    int client;
    const char* name;
    const char* folder;
    const char* tagForm; // the name cut to the whole characters that fit in 8 bytes
    int tagBytes;
};

// In CP936 a Latin letter takes one byte and a Chinese character two. Lomberg plus one character
// would need 9 bytes, so its tag stops at 7, while Pravik plus one character fills 8 exactly.
// Folders repeat, as Nettra does for 1, 7 and 17, so a folder does not identify a client.
const NameCase kNameCases[] = {
    {0, "Lomberg机械", "Lomberg", "Lomberg", 7},      {1, "Pravik机械", "Nettra", "Pravik机", 8},
    {2, "Corvane机械", "Corvane", "Corvane", 7},      {3, "Tormel机械", "Tormel", "Tormel机", 8},
    {4, "Cramel7F毛", "Brisca", "Cramel7F", 8},       {5, "Stelmo机械", "Stelmo", "Stelmo机", 8},
    {6, "Velta棉袜", "Velta", "Velta棉", 7},          {7, "Pravik双色", "Nettra", "Pravik双", 8},
    {8, "Quarel机械", "Quarel", "Quarel机", 8},       {9, "Ardeno机械", "Ardeno", "Ardeno机", 8},
    {10, "Vimbra棉袜", "Vimbra", "Vimbra棉", 8},      {11, "Ostrin机械", "Ostrin", "Ostrin机", 8},
    {12, "Velta双针", "Double", "Velta双", 7},        {13, "Palmaro棉袜", "Palmaro", "Palmaro", 7},
    {14, "Trevik棉袜", "Trevik", "Trevik棉", 8},      {15, "Hollin棉袜", "Hollin", "Hollin棉", 8},
    {16, "Brisca棉袜", "Brisca", "Brisca棉", 8},      {17, "PravikDB型", "Nettra", "PravikDB", 8},
    {18, "Barlex棉袜", "Zorvan", "Barlex棉", 8},      {19, "Marnec机械", "Marnec", "Marnec机", 8},
    {20, "Dervo棉袜", "Dervo", "Dervo棉", 7},         {21, "Kesmor机械", "Kesmor", "Kesmor机", 8},
    {22, "Glanto机械", "Glanto", "Glanto机", 8},      {23, "Ferrow机械", "Ferrow", "Ferrow机", 8},
    {24, "Lusko机械", "Lusko", "Lusko机", 7},         {25, "Bravel机械", "Bravel", "Bravel机", 8},
    {26, "Orvane机械", "Orvane", "Orvane机", 8},      {27, "Selmic精工", "Selmic", "Selmic精", 8},
    {28, "Tandro科技", "Tandro", "Tandro科", 8},      {29, "Movrel机械", "Movrel", "Movrel机", 8},
    {30, "Pellin机械", "Pellin", "Pellin机", 8},      {31, "Grevan棉袜", "Grevan", "Grevan棉", 8},
    {32, "Tormel7F", "Tormel", "Tormel7F", 8},        {33, "Solvik棉袜", "Solvik", "Solvik棉", 8},
    {34, "Brisca双路", "Brisca", "Brisca双", 8},      {35, "Corvane7F", "Corvane", "Corvane7", 8},
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << "client " << c.client; }

class ClientNameTable : public ::testing::TestWithParam<NameCase> {};

TEST_P(ClientNameTable, NameFolderAndTagRoundTrip)
{
    const NameCase& c = GetParam();
    EXPECT_EQ(GetClientName(c.client), U(c.name));
    EXPECT_EQ(GetClientFolder(c.client), U(c.folder));

    const auto client = CreateClient(c.client);
    ASSERT_TRUE(client);
    // The extra byte behind the tag is a guard against writing too far. The fill is not zero, so
    // the zero padding expected below has to come from MakeClientTag itself.
    BYTE tag[kClientTagSize + 1];
    std::memset(tag, 0xAA, sizeof tag);
    // The result counts the bytes of text without the padding, 7 for client 0.
    EXPECT_EQ(MakeClientTag(client.get(), tag), c.tagBytes);
    EXPECT_EQ(tag[kClientTagSize], 0xAA) << "wrote past the tag";
    QByteArray expected = cp936::Encode(U(c.tagForm));
    expected.append(QByteArray(kClientTagSize - expected.size(), '\0'));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(tag), kClientTagSize), expected);

    // The tag as a file gives it back identifies the same client, as does the full name.
    const QString fromFile = cp936::Decode(reinterpret_cast<const char*>(tag), kClientTagSize);
    EXPECT_EQ(fromFile, U(c.tagForm));
    EXPECT_EQ(GetClientIndex(fromFile), c.client);
    EXPECT_EQ(GetClientIndex(U(c.name)), c.client);
    EXPECT_TRUE(IsClientName(c.client, fromFile));
    EXPECT_TRUE(IsClientName(c.client, U(c.name)));
}

INSTANTIATE_TEST_SUITE_P(AllClients, ClientNameTable, ::testing::ValuesIn(kNameCases),
                         [](const auto& info) { return "client" + std::to_string(info.param.client); });

TEST(ClientTag, NoTwoClientsShareATag)
{
    // Fails when the number of clients changes and the table does not follow, which would leave a
    // client out of the round trip.
    ASSERT_EQ(std::size(kNameCases), static_cast<std::size_t>(kClientCount));
    BYTE tags[kClientCount][kClientTagSize];
    for (int i = 0; i < kClientCount; ++i) ASSERT_GT(MakeClientTag(CreateClient(i).get(), tags[i]), 0);
    for (int i = 0; i < kClientCount; ++i)
        for (int j = 0; j < kClientCount; ++j) {
            if (i == j) continue;
            EXPECT_NE(std::memcmp(tags[i], tags[j], kClientTagSize), 0) << i << " and " << j;
            // Both orders of a pair are needed because IsClientName is not symmetric: 34 takes the
            // name of 16, but 16 does not take that of 34. The match holds although the two tags
            // differ.
            EXPECT_EQ(IsClientName(i, GetClientName(j)) != FALSE, i == 34 && j == 16) << i << " and " << j;
        }
}

TEST(ClientTag, ClientsWithoutNameGiveAnEmptyTag)
{
    BYTE tag[kClientTagSize];
    // GetClientIndex gives 36 for empty text and 37 for unknown text; neither has a name to make a
    // tag from.
    for (int id : {36, 37, -1}) {
        CClient client;
        client.m_nId = id;
        std::memset(tag, 0xAA, sizeof tag);
        EXPECT_EQ(MakeClientTag(&client, tag), 0) << id;
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(tag), kClientTagSize), QByteArray(kClientTagSize, '\0'));
    }
    std::memset(tag, 0xAA, sizeof tag);
    // With a null client the stale fill still has to go from the tag; with a null buffer the
    // result is just 0.
    EXPECT_EQ(MakeClientTag(nullptr, tag), 0);
    EXPECT_EQ(tag[0], 0);
    EXPECT_EQ(MakeClientTag(CreateClient(6).get(), nullptr), 0);
}

// ---- lookups ----

TEST(GetClientIndex, ComparesTagForms)
{
    struct Case { const char* text; int expected; };
    // The text is cut to tag form first, so Tormel7FX becomes Tormel7F and finds 32. Within the
    // tag the bytes must agree: a small first letter or a trailing space gives 37. Client 7 is
    // also found under a second name that is not in kNameCases.
    const Case cases[] = {
        {"Pravik双色", 7}, {"Pravik毛圈", 7}, {"Pravik毛", 7}, {"", 36}, {"Pravik", 37},
        {"Lomberg", 0}, {"Lomberg机械厂", 0}, {"lomberg机械", 37}, {"Lomberg ", 37},
        {"Tormel7F", 32}, {"Tormel7FX", 32}, {"Tormel机", 3}, {"Corvane7", 35}, {"Brisca双路", 34},
    };
    for (const Case& c : cases) EXPECT_EQ(GetClientIndex(U(c.text)), c.expected) << c.text;
}

TEST(ClientTables, IndicesOutsideTheTable)
{
    for (int index : {36, 37, 40, -1}) EXPECT_TRUE(GetClientName(index).isEmpty()) << index;
    // Index 36 has a folder although it has no name. The other indices outside the table fall back
    // to Velta.
    const struct { int index; const char* folder; } folders[] = {
        {40, "Velta"}, {37, "Velta"}, {-1, "Velta"}, {36, "Zorvan 7F"}, {17, "Nettra"}, {18, "Zorvan"},
    };
    for (const auto& f : folders) EXPECT_EQ(GetClientFolder(f.index), U(f.folder)) << f.index;
}

TEST(IsClientName, Client34AlsoAcceptsClient16)
{
    EXPECT_TRUE(IsClientName(34, U("Brisca棉袜")));
    EXPECT_TRUE(IsClientName(34, U("Brisca双路")));
    EXPECT_FALSE(IsClientName(16, U("Brisca双路")));
    EXPECT_TRUE(IsClientName(16, U("Brisca棉袜")));
    EXPECT_FALSE(IsClientName(0, U("Pravik机械")));
    // Index 40 has no name to compare with, so even client 0's name is refused.
    EXPECT_FALSE(IsClientName(40, U("Lomberg机械")));
}

TEST(GetUsbBackupFolder, RootFolderAndUsbBackup)
{
    const auto client = CreateClient(2);
    EXPECT_EQ(GetUsbBackupFolder(client.get(), QStringLiteral("/home/u/")), QStringLiteral("/home/u/Corvane/USB Backup/"));
    // The root may come without its closing slash; the result is the same.
    EXPECT_EQ(GetUsbBackupFolder(client.get(), QStringLiteral("/home/u")), QStringLiteral("/home/u/Corvane/USB Backup/"));
    EXPECT_TRUE(GetUsbBackupFolder(nullptr, QStringLiteral("/home/u/")).isEmpty());
}

TEST(LauncherClientTables, OlderCopyDiffersOnlyWhereItShould)
{
    struct Case { const char* text; int expected; };
    // Here 34 is found under another name, and its name from kNameCases gives 36, which is why the
    // loop below leaves it out. Empty and unknown text both give 36, where the other
    // GetClientIndex separates them as 36 and 37.
    const Case cases[] = {
        {"Brisca机械", 34}, {"Brisca双路", 36}, {"Pravik毛圈", 7}, {"", 36}, {"Pravik", 36},
        {"Lomberg机械", 0}, {"Corvane7F", 35},
    };
    for (const Case& c : cases) EXPECT_EQ(dorvin::GetClientIndex(U(c.text)), c.expected) << c.text;
    for (const NameCase& c : kNameCases) {
        if (c.client != 34) {
            EXPECT_EQ(dorvin::GetClientIndex(U(c.name)), c.client) << c.client;
        }
        EXPECT_EQ(dorvin::GetClientFolder(c.client), U(c.client == 18 ? "Barlex" : c.folder)) << c.client;
    }
    // Index 36 shares the fallback folder here, while the other GetClientFolder gives it one of
    // its own.
    for (int index : {36, 37, -1}) EXPECT_EQ(dorvin::GetClientFolder(index), QStringLiteral("Velta")) << index;
}

} // namespace
