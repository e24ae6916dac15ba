#include "common/widgets/QtMessageBoxes.h"

#include "common/WaitCursor.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QPushButton>

namespace {

int AnswerOf(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Abort: return IDABORT;
    case QMessageBox::Retry: return IDRETRY;
    case QMessageBox::Ignore: return IDIGNORE;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return 0;
    }
}

} // namespace

QList<QMessageBox::StandardButton> CQtMessageBoxes::Buttons(UINT flags)
{
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return {QMessageBox::Ok, QMessageBox::Cancel};
    case MB_ABORTRETRYIGNORE: return {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore};
    case MB_YESNOCANCEL: return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    case MB_YESNO: return {QMessageBox::Yes, QMessageBox::No};
    case MB_RETRYCANCEL: return {QMessageBox::Retry, QMessageBox::Cancel};
    default: return {QMessageBox::Ok};
    }
}

QMessageBox::Icon CQtMessageBoxes::Icon(UINT flags)
{
    switch (flags & MB_ICONMASK) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

int MessageBoxWidthForCaption(const QFontMetrics& metrics, const QString& caption)
{
    // The title bar's icon and its close button, with room to spare.
    return metrics.horizontalAdvance(caption) + 8 * metrics.height();
}

int CQtMessageBoxes::Show(const QString& text, const QString& caption, UINT flags)
{
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner) owner = QApplication::activeWindow();
    QMessageBox box(Icon(flags), caption, text, QMessageBox::NoButton, owner);

    const QList<QMessageBox::StandardButton> buttons = Buttons(flags);
    const int safe = SafeMessageBoxAnswer(flags);
    for (const QMessageBox::StandardButton button : buttons) {
        QPushButton* pushButton = box.addButton(button);
        if (AnswerOf(button) == safe) box.setEscapeButton(pushButton);
    }
    const qsizetype defaultIndex = (flags & MB_DEFBUTTON2) && buttons.size() > 1 ? 1 : 0;
    box.setDefaultButton(buttons[defaultIndex]);
    // A short text makes a narrow box whose title bar cuts the caption ("P...t"): the box is made
    // wide enough for the caption beside the title bar's icon and buttons.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(MessageBoxWidthForCaption(box.fontMetrics(), caption), 0, QSizePolicy::Minimum,
                                      QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    // Over the window that asks, not wherever the window system puts a new window.
    if (owner) {
        box.adjustSize();
        box.move(owner->frameGeometry().center() - QPoint(box.width() / 2, box.height() / 2));
    }

    // A box shown in the middle of a long command waits for the designer with the arrow.
    const CWaitCursorPause pause;
    box.exec();
    const int answer = AnswerOf(box.standardButton(box.clickedButton()));
    return answer ? answer : safe;
}
