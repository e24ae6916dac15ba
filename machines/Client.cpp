/*
 * Holds the catalogue of client profiles and finds which of a client's machine types fits a
 * pattern. A client object copies the counts and range of its row, while its own set of types
 * stays in the table and is looked up through m_nId. FindType walks the range, lets OwnsType drop
 * types that are not the client's, and builds a machine for each remaining type to compare its
 * columns.
 */
#include "machines/Client.h"

#include "machines/Machine.h"

#include <cstdint>
#include <new>

namespace {

// The one is 64 bits wide because type numbers go beyond 31. The type must lie in 0..63, as a
// wider or negative shift is undefined.
constexpr std::uint64_t Bit(int type) { return std::uint64_t{1} << type; }

// One client of the catalogue: its type count, its search range and, where the client accepts
// its own set of types instead of the whole range, that set.
struct ClientRow
{
    int typeCount;
    int firstType;
    int lastType;
    std::uint64_t ownedTypes; // 0: the client owns its search range
};

// A row's position is its client index, so rows must not be reordered. A range may span types the
// client does not own: client 2 searches 4 to 30 but owns just 4, 5 and 30.
constexpr ClientRow kClients[kClientCount] = {
    {2,  0,  1, 0},                                     //  0 CClientLomberg
    {1,  3,  3, Bit(3) | Bit(36)},                      //  1 CClientPravik
    {3,  4, 30, Bit(4) | Bit(5) | Bit(30)},             //  2 CClientCorvane
    {3,  6,  7, Bit(6) | Bit(7)},                       //  3 CClientTormel
    {1,  8,  8, 0},                                     //  4 CClientCramel
    {2,  9, 34, Bit(9) | Bit(34)},                      //  5 CClientStelmo
    {1, 10, 10, 0},                                     //  6 CClientVelta
    {2, 11, 24, 0},                                     //  7 CClientPravikTerry
    {1, 12, 12, 0},                                     //  8 CClientQuarel
    {1, 13, 13, 0},                                     //  9 CClientArdeno
    {2, 14, 25, Bit(14) | Bit(25)},                     // 10 CClientVimbra
    {1, 15, 15, 0},                                     // 11 CClientOstrin
    {1, 16, 16, 0},                                     // 12 CClientVeltaDouble
    {4, 17, 43, Bit(17) | Bit(18) | Bit(19) | Bit(43)}, // 13 CClientPalmaro
    {1, 20, 20, 0},                                     // 14 CClientTrevik
    {1, 21, 21, 0},                                     // 15 CClientHollin
    {2, 22, 23, 0},                                     // 16 CClientBrisca
    {1, 24, 24, Bit(24)},                               // 17 CClientNettraD
    {2, 26, 42, Bit(26) | Bit(42)},                     // 18 CClientBarlex
    {1, 27, 27, 0},                                     // 19 CClientMarnec
    {2, 28, 29, 0},                                     // 20 CClientDervo
    {2, 31, 35, Bit(31) | Bit(35)},                     // 21 CClientKesmor
    {1, 32, 32, 0},                                     // 22 CClientGlanto
    {1, 33, 33, 0},                                     // 23 CClientFerrow
    {1, 37, 37, Bit(37)},                               // 24 CClientLusko
    {1, 38, 38, 0},                                     // 25 CClientBriscaTe
    {1, 39, 39, 0},                                     // 26 CClientOrvane
    {1, 40, 40, Bit(40)},                               // 27 CClientSelmic
    {1, 41, 41, 0},                                     // 28 CClientTandro
    {1, 44, 44, Bit(44)},                               // 29 CClientMovrel
    {2, 45, 46, Bit(45) | Bit(46)},                     // 30 CClientPellin
    {1, 47, 47, Bit(47)},                               // 31 CClientGrevan
    {1, 48, 48, Bit(48)},                               // 32 CClientTormel7F
    {1, 49, 49, Bit(49)},                               // 33 CClientSolvik
    {1, 51, 51, Bit(51)},                               // 34 CClientBrisca_Narv
    {1, 52, 52, Bit(52)},                               // 35 CClientCorvane_7F
};

} // namespace

CClient::CClient() : CClient(0) {}

// The index is used unchecked; CreateClient tests it first and the default constructor passes 0.
CClient::CClient(int clientIndex)
{
    const ClientRow& row = kClients[clientIndex];
    m_nId = clientIndex;
    m_nTypeCount = row.typeCount;
    m_nFirstType = row.firstType;
    m_nLastType = row.lastType;
}

CClient::~CClient() = default;

BOOL CClient::OwnsType(int type) const
{
    // The index test guards the table access, since m_nId is a public field. An index outside the
    // catalogue falls through to the range fields.
    if (m_nId >= 0 && m_nId < kClientCount && kClients[m_nId].ownedTypes != 0)
        return type >= 0 && type < 64 && (kClients[m_nId].ownedTypes & Bit(type)) != 0;
    return m_nFirstType <= type && type <= m_nLastType;
}

BOOL CClient::IsValid() const { return TRUE; }

// Types are tried in ascending order, so the lowest matching one wins when several fit.
int CClient::FindType(const ColumnEntries* entries) const
{
    const int first = m_nFirstType < 0 ? 0 : m_nFirstType;
    for (int t = first; t <= m_nLastType && t < kMachineTypeCount; ++t) {
        // Tested before a machine is built, so client 2 builds at most three machines for its 27
        // type numbers.
        if (!OwnsType(t)) continue;
        // The machine serves only this comparison and is freed at the end of the round; a type
        // without a machine is passed over.
        const std::unique_ptr<CMachine> machine = CreateMachine(t);
        if (machine && MatchColumns(entries, machine.get())) return t;
    }
    return -1;
}

std::unique_ptr<CClient> CreateClient(int clientIndex)
{
    if (clientIndex < 0 || clientIndex >= kClientCount) return nullptr;
    // The constructor is private, so make_unique could not call it; the nothrow form turns a
    // failed allocation into a null pointer instead of an exception.
    return std::unique_ptr<CClient>(new (std::nothrow) CClient(clientIndex));
}
