// The heel editor's two small value dialogs: the canvas height (500..10000) and the line type with
// its gap (0..10 each). OK refuses a value out of range with the range message and keeps the
// dialog open.
#pragma once

#include "heeleditor/HeelForms.h"

#include <QDialog>

class QLineEdit;
class QDialogButtonBox;

namespace kelvary {

class CDlgHeight : public QDialog
{
    Q_OBJECT
public:
    static constexpr int IDC_HEIGHT = 1055;

    explicit CDlgHeight(QWidget* parent = nullptr);
    // The value shown at start (the view's canvas height) and the value after OK.
    void SetHeight(int height);
    int Height() const { return m_nHeight; }
    QLineEdit* HeightEdit() const { return m_pEdit; }

    void accept() override;

private:
    int m_nHeight = kCanvasHeightRange.min;
    QLineEdit* m_pEdit = nullptr;
};

class CLineMode : public QDialog
{
    Q_OBJECT
public:
    static constexpr int IDC_LINE_TYPE = 1044;
    static constexpr int IDC_LINE_GAP = 1045;

    explicit CLineMode(QWidget* parent = nullptr);
    // Line type and gap shown at start (from the drawing settings) and after OK.
    void SetValues(int lineType, int lineGap);
    int LineType() const { return m_nLineType; }
    int LineGap() const { return m_nLineGap; }
    QLineEdit* LineTypeEdit() const { return m_pType; }
    QLineEdit* LineGapEdit() const { return m_pGap; }

    void accept() override;

private:
    int m_nLineType = 0;
    int m_nLineGap = 0;
    QLineEdit* m_pType = nullptr;
    QLineEdit* m_pGap = nullptr;
};

} // namespace kelvary
