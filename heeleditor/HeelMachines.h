// The heel editor's own small catalogue of machine descriptions: six 7F machine types of three
// client firms, and the client record that finds which of its types matches a set of column flags.
#pragma once

#include "platform/WinTypes.h"

#include <QString>
#include <array>

namespace kelvary {

class CClient
{
public:
    CClient() = default;
    CClient(int id, int typeCount, int firstType, int lastType)
        : m_nId(id), m_nTypeCount(typeCount), m_nFirstType(firstType), m_nLastType(lastType)
    {
    }
    virtual ~CClient() = default;
    CClient(const CClient&) = default;
    CClient& operator=(const CClient&) = default;

    virtual BOOL IsValid() const { return TRUE; }
    // The first of the client's types whose column flags 1..15 equal the given ones (any non-zero
    // value counts as set), or -1.
    virtual int FindType(const std::array<int, 15>& columnFlags) const;

    int m_nId = 3;
    int m_nTypeCount = 0;
    int m_nFirstType = -1;
    int m_nLastType = -1;
};

class CMachine
{
public:
    static constexpr int kColumnCount = 17;
    static constexpr int kFeatureCount = 23;

    CMachine();
    virtual ~CMachine() = default;
    CMachine(const CMachine&) = default;
    CMachine& operator=(const CMachine&) = default;

    virtual BOOL IsValid() const { return TRUE; }
    // Whether a column is not used by this type (every column for the default description).
    virtual BOOL IsColumnUnused(int column) const;
    // Whether a feature is switched off for this type (none for the default description).
    virtual BOOL IsFeatureOff(int index) const;

    QString m_strModelCode;
    int m_nType = 0;
    CClient m_client;
    int m_nCount = 4;
    std::array<BOOL, kColumnCount> m_columnFlags{};
    std::array<BOOL, kFeatureCount> m_featureFlags{};
    std::array<int, 5> m_reserved{};
};

// Copies the description of machine type 0..5 into target; any other type leaves it unchanged
// (false).
bool BuildMachine(int type, CMachine& target);

// The class name of a type's description (for instance "CPravikNormal"), empty for others.
const char* MachineClassName(int type);

} // namespace kelvary
