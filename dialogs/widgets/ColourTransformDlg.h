// The colour transform dialog: for every colour of a picture the target view colour it becomes,
// proposed as the nearest legend colour and changeable per row; OK converts the picture.
//
// Order of use: SetSourceColors (optional), SetTargetColors, SetSourceBitmap, the target size
// (Model().m_nDstWidth, m_nDstHeight),
// DoModal; after IDOK m_hResult holds the converted picture (null when none could be made).
// On the program's dialog base: Enter and Escape do not close it (Escape ends a cell edit).
#pragma once

#include "common/widgets/DialogEx.h"
#include "dialogs/ColourTransform.h"

#include <QDialog>
#include <QImage>
#include <QList>

#include <set>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

class CCrTransformDlg : public CDialogEx
{
    Q_OBJECT
public:
    explicit CCrTransformDlg(QWidget* parent = nullptr);

    void SetSourceColors(const QList<tagCOLOROBJ>& colors) { m_model.SetSourceColors(colors); }
    void SetTargetColors(const QList<tagCOLOROBJ>& colors) { m_model.SetTargetColors(colors); }
    // False when there are no target colours or no picture.
    bool SetSourceBitmap(const QImage& picture, const std::set<COLORREF>& excluded = {})
    {
        return m_model.SetSourceBitmap(picture, excluded);
    }

    int DoModal();

    // Runs the dialog on plain values: the picture, the colours of the source column (may be
    // empty), the target view's legend, the colours to leave out and the target pattern's size.
    // True after OK with result set to the converted picture; false after Cancel, or, with a
    // message, when the target list is empty or the picture is null.
    static bool Run(QWidget* parent, const QImage& picture, const QList<tagCOLOROBJ>& sourceColors,
                    const QList<tagCOLOROBJ>& targetColors, const std::set<COLORREF>& excluded, int targetWidth,
                    int targetHeight, QImage& result);

    CColourTransform& Model() { return m_model; }
    QImage m_hResult;

    QTableWidget* Grid() const { return m_grid; }
    QLabel* SourceInfo() const { return m_sourceInfo; }
    QLabel* TargetInfo() const { return m_targetInfo; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillGrid();
    void OnOK();

    CColourTransform m_model;
    QTableWidget* m_grid = nullptr;  // 100, over 32747
    QLabel* m_sourceInfo = nullptr;  // 32748
    QLabel* m_targetInfo = nullptr;  // 32749
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
