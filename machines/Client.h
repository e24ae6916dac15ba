// Client profiles: the machine makers whose machines the editor serves, numbered 0..35.
#pragma once

#include "platform/WinTypes.h"

#include <array>
#include <memory>

// Number of client profiles (client index 0..35).
inline constexpr int kClientCount = 36;

// The column entries of a pattern as the machine fit compares them: three per colour-feed group
// 1 to 6, in column order; entry k describes column k + 1 and counts as present when it is
// neither 0 nor 0xFFFF.
using ColumnEntries = std::array<DWORD, 18>;

// True when a column entry names a column that is in use.
constexpr bool IsColumnEntryPresent(DWORD entry) { return entry != 0 && entry != 0xFFFF; }

// One client profile: its index and the range of machine types it searches. A small value type;
// the machine parameter file keeps a copy of the edition's client. The default object is the
// default client, client 0.
class CClient
{
public:
    CClient();
    CClient(const CClient&) = default;
    CClient& operator=(const CClient&) = default;
    virtual ~CClient();

    // Whether the client makes this machine type: the search range, or the client's own set of
    // types where it has one.
    virtual BOOL OwnsType(int type) const;
    virtual BOOL IsValid() const;
    // The first owned type of the search range whose column flags match the entries, or -1.
    // The result is the searched type index, not the type the machine object reports.
    virtual int FindType(const ColumnEntries* entries) const;

    int m_nId = 0;         // client index 0..35
    int m_nTypeCount = 0;  // number of machine types the client makes
    int m_nFirstType = 0;  // first type index of the search range
    int m_nLastType = 0;   // last type index of the search range (inclusive)

private:
    friend std::unique_ptr<CClient> CreateClient(int clientIndex);
    explicit CClient(int clientIndex); // clientIndex in 0..kClientCount - 1
};

// A new client object of that index with its catalogue fields; NULL for an index outside
// 0..35 or when memory runs out.
std::unique_ptr<CClient> CreateClient(int clientIndex);
