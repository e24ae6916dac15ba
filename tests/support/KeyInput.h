// Keys typed into the real controls, as the user types them.
#pragma once

#include "common/widgets/GridCtrlExt.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace testsupport {

// A key to the widget with the focus, its events handled before the next step.
inline void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    QCoreApplication::processEvents();
}

// Types text into the cell: the cell made current, the characters typed, Enter.
inline void TypeInCell(CGridCtrlExt* grid, int row, int column, const QString& text)
{
    grid->setFocus();
    grid->SetCurrentCell(row, column);
    for (QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    Key(Qt::Key_Return);
}

// Replaces the field's text: select all, type.
inline void Type(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

} // namespace testsupport
