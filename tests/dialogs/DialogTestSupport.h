// Shared pieces of the dialog tests: the shipped string table of a language, the message boxes
// recorded, and keys typed into the real controls.
#pragma once

#include "common/StringTable.h"
#include "platform/MessageBox.h"
#include "tests/support/KeyInput.h"
#include "tests/support/TestSupport.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace dialogtest {

// The table of a language as the build ships it.
inline QString BuiltTablePath(const QString& abbrev)
{
    return CStringTable::TablePath(QDir(testsupport::BuildBinDir()).filePath(QStringLiteral("Language")),
                                   QStringLiteral("Hosmera"), abbrev);
}

using testsupport::Key;
using testsupport::Type;
using testsupport::TypeInCell;

// A click on a check box's box.
inline void Click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// The Chinese table loaded and every box recorded; both put back afterwards.
class DialogTest : public ::testing::Test
{
protected:
    DialogTest() : m_savedStrings(CurrentStringTable()) { UseLanguage(QStringLiteral("CHS")); }
    ~DialogTest() override { CurrentStringTable() = m_savedStrings; }

    void UseLanguage(const QString& abbrev)
    {
        ASSERT_TRUE(CurrentStringTable().LoadFile(BuiltTablePath(abbrev))) << qPrintable(abbrev);
    }

    CScriptedMessageBoxes boxes;

private:
    CStringTable m_savedStrings;
    CMessageBoxServiceScope m_boxScope{&boxes};
};

} // namespace dialogtest
