// The file dialog with which a picture is chosen for import into a pattern view: Qt's own file
// dialog with a panel beside it that previews the selected picture, states its size and colour
// depth, and shows it reduced to two to seven levels. OK always loads the chosen file; a file
// that cannot be loaded is refused with its reason and the dialog stays open.
#pragma once

#include "dialogs/PictureImport.h"

#include <QFileDialog>

class CPictureEx;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;

class CFileDialogEx : public QFileDialog
{
    Q_OBJECT
public:
    CFileDialogEx(QWidget* parent, const QString& title);

    int DoModal();

    // Runs the dialog on plain values: the title (empty: "加载位图文件") and the folder it opens
    // in. True after OK with result filled; false after Cancel.
    static bool Run(QWidget* parent, const QString& title, const QString& folder, PictureImportResult& result);

    // Loads the file into the preview and updates the panel (a selection in the file list).
    void OnFileSelected(const QString& path);
    // What OK hands back (valid after OK).
    const PictureImportResult& Result() const { return m_result; }

    CPictureEx* PreviewControl() const { return m_preview; }
    QLabel* InfoLabel() const { return m_info; }
    QRadioButton* LevelButton(int index) const;
    QSlider* Slider(int index) const { return m_sliders[index]; }
    QCheckBox* NoPreviewCheck() const { return m_noPreview; }
    QLineEdit* NewWidthEdit() const { return m_newWidth; }
    QLineEdit* NewHeightEdit() const { return m_newHeight; }

public slots:
    void accept() override;

private:
    void OnSelectionChanged(const QString& path);
    void OnLevelClicked(int button);
    void OnNoPreviewClicked();
    void AfterPanelCommand();
    void UpdateLevelControls(int bitCount);
    void ReadSliders();

    CPictureEx* m_preview = nullptr;   // 33089
    QLabel* m_info = nullptr;          // 33088
    QButtonGroup* m_levels = nullptr;  // 33078..33083
    QSlider* m_sliders[3] = {};        // 33084..33086
    QCheckBox* m_noPreview = nullptr;  // 33087
    QLineEdit* m_newWidth = nullptr;   // 33090
    QLineEdit* m_newHeight = nullptr;  // 33091
    PictureImportResult m_result;
};
