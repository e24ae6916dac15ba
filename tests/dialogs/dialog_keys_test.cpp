// Enter and Escape in the dialogs on the program's dialog base (the re-colour, colour transform
// and import conversion dialogs): whatever control has the focus, neither key closes the dialog
// or runs its OK; the buttons still do.
#include "dialogs/widgets/ColourDialogs.h"
#include "dialogs/widgets/ColourTransformDlg.h"
#include "dialogs/widgets/ImportDialogs.h"
#include "tests/dialogs/DialogTestSupport.h"

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>

#include <functional>
#include <memory>

namespace {

class DialogBaseKeys : public dialogtest::DialogTest
{
};

// Holds a built but not yet shown dialog. ok and grid point at widgets inside it and are valid
// only while dialog keeps it alive.
struct Opened
{
    std::unique_ptr<QDialog> dialog;
    QPushButton* ok = nullptr;
    QWidget* grid = nullptr;
};

Opened Recolour()
{
    auto dlg = std::make_unique<CChongSeDlg>();
    dlg->SetColorSet({ColourViewSelection{std::int32_t(ColorTable[1]), {}}});
    dlg->m_columns = {RecolourColumn{3, QStringLiteral("V3"), false, true}};
    // The widget pointers are read before the move, because dlg is null afterwards. Putting
    // std::move(dlg) first in the braces would empty it before OkButton() is called, as braces
    // evaluate left to right.
    Opened o{nullptr, dlg->OkButton(), dlg->Grid()};
    o.dialog = std::move(dlg);
    return o;
}

Opened Transform()
{
    auto dlg = std::make_unique<CCrTransformDlg>();
    dlg->SetTargetColors({tagCOLOROBJ(0xFFFFFF, QStringLiteral("W")), tagCOLOROBJ(0x0000FF, QStringLiteral("R"))});
    QImage picture(2, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(250, 10, 10));
    picture.setPixel(1, 0, qRgb(240, 240, 240));
    // EXPECT and not ASSERT: ASSERT returns without a value, which does not compile in a function
    // returning Opened.
    EXPECT_TRUE(dlg->SetSourceBitmap(picture));
    Opened o{nullptr, dlg->OkButton(), dlg->Grid()};
    o.dialog = std::move(dlg);
    return o;
}

Opened ImportConversion()
{
    auto dlg = std::make_unique<CLoadConform>();
    dlg->m_nFileType = 12;
    dlg->m_usedColours[0] = 1;
    Opened o{nullptr, dlg->OkButton(), dlg->PartGrid()};
    o.dialog = std::move(dlg);
    return o;
}

TEST_F(DialogBaseKeys, EnterAndEscapeCloseNoneOfTheseDialogs)
{
    const struct
    {
        const char* name;
        std::function<Opened()> open;
    } dialogs[] = {{"re-colour", Recolour}, {"colour transform", Transform}, {"import conversion", ImportConversion}};
    for (const auto& d : dialogs) {
        for (const bool onButton : {false, true}) {
            // A fresh dialog for each of the six passes, since the click on OK at the end closes
            // it.
            Opened o = d.open();
            o.dialog->show();
            QApplication::setActiveWindow(o.dialog.get());
            QWidget* focus = onButton ? static_cast<QWidget*>(o.ok) : o.grid;
            focus->setFocus();
            for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
                QTest::keyClick(focus, key);
                EXPECT_TRUE(o.dialog->isVisible()) << d.name << (onButton ? " on OK" : " in the grid") << " key " << key;
                // A result of 0 is also what reject() leaves, so this only catches an accept; the
                // visibility check is what catches Escape.
                EXPECT_EQ(o.dialog->result(), 0) << d.name;
            }
            // QDialog passes Enter to its default button, so OK must not be one, not even while it
            // has the focus.
            EXPECT_FALSE(o.ok->isDefault()) << d.name;
            // The button still closes it.
            QTest::mouseClick(o.ok, Qt::LeftButton);
            EXPECT_FALSE(o.dialog->isVisible()) << d.name;
        }
    }
}

} // namespace
