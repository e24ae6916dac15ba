// Builders shared by the chain tests: the chain string texts and small chains made by hand.
#pragma once

#include "chain/ChainBlock.h"
#include "chain/ChainText.h"
#include "common/StringTable.h"
#include "tests/support/TestSupport.h"

#include <QString>

#include <initializer_list>

namespace chaintest {

// The chain texts as shipped (the Chinese fragment of the string table).
inline const CStringTable& Strings()
{
    static const CStringTable table = [] {
        CStringTable t;
        t.LoadFile(testsupport::SourceDir() + QStringLiteral("/resources/strings/CHS/chain.txt"));
        return t;
    }();
    return table;
}

// The default command names (entry c - 1 names code c).
inline QStringList CommandNames()
{
    return ChainStringList(Strings(), 739);
}

inline QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// A part of the given type that passes every check on its own.
inline ChainPart MakePart(int type, int size = 10)
{
    ChainPart part;
    ResetChainPart(part);
    part.partType = static_cast<WORD>(type);
    part.size = static_cast<WORD>(size);
    part.speed = 100;
    return part;
}

// A chain of the given part types in slots 0.., named "T", with the given needle count.
inline PatternMainBlock MakeChain(std::initializer_list<int> types, int needles = 200)
{
    PatternMainBlock block;
    InitChainBlock(block);
    int n = 0;
    for (int type : types)
        block.parts[n++] = MakePart(type);
    SetChainTotalNeedles(block, needles);
    SetChainName(QStringLiteral("T"), block);
    return block;
}

// Sets the circle-control rows of a part from {action, loops, feature} triples.
inline void SetRows(ChainPart& part, std::initializer_list<CircleControlWord> rows)
{
    int i = 0;
    for (CircleControlWord w : rows)
        part.circleControl[i++] = w;
}

inline CircleControlWord Row(int action, int loops = 0, int feature = 0)
{
    return CircleControlWord::Make(action, loops, feature);
}

} // namespace chaintest
