/*
 * Lets the user choose a picture in a Qt file dialog with a preview panel added to it, and packs
 * that picture with its reduction settings into a PictureImportResult. The picture held by the
 * preview control is the shared state: the sliders write its parameters, the level buttons its
 * reduction flag and cluster count, and loading and reduction both run on it. Selecting a file
 * loads it there for show. accept() loads the chosen file again, applies the reduction, fills
 * m_result and closes. Run() copies the result out only after OK.
 */
#include "dialogs/widgets/PictureImportDlg.h"

#include "common/StringTable.h"
#include "common/widgets/PictureControls.h"
#include "platform/MessageBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

QString ClickToPreviewText()
{
    return LoadResString(IDS_PICTURE_CLICK_TO_PREVIEW, QStringLiteral("Click a picture file to preview it!"));
}

} // namespace

CFileDialogEx::CFileDialogEx(QWidget* parent, const QString& title) : QFileDialog(parent)
{
    // Qt's own dialog is needed because the panel goes into its grid layout below; a native dialog
    // has no widget layout to extend.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setWindowTitle(title.isEmpty() ? LoadResString(IDS_PICTURE_LOAD_TITLE, QStringLiteral("Load Bitmap File")) : title);
    setNameFilter(PictureImportFilter());

    auto* group = new QGroupBox(LoadResString(IDS_PICTURE_GROUP, QStringLiteral("Picture information")), this);
    group->setObjectName(QStringLiteral("PicturePanel"));
    auto* panel = new QVBoxLayout(group);
    m_preview = new CPictureEx(group);
    m_preview->setObjectName(QStringLiteral("PicturePreview"));
    m_preview->setFixedSize(180, 150);
    panel->addWidget(m_preview);
    m_info = new QLabel(group);
    m_info->setObjectName(QStringLiteral("PictureInfo"));
    // Room for five lines of text plus 8 pixels, so the panel below does not move when a short
    // text appears or is cleared.
    m_info->setMinimumHeight(m_info->fontMetrics().lineSpacing() * 5 + 8);
    m_info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    panel->addWidget(m_info);

    m_levels = new QButtonGroup(this);
    auto* levels = new QGridLayout;
    // Button ids 0..5 stand for 2..7 levels. Id 3, for example, is "5 levels", is named Levels5
    // and sits in row 1, column 1 of the two-column grid.
    for (int i = 0; i < 6; ++i) {
        auto* button = new QRadioButton(
            LoadResString(IDS_PICTURE_LEVELS_FIRST + UINT(i), QStringLiteral("%1 levels").arg(i + 2)), group);
        button->setObjectName(QStringLiteral("Levels%1").arg(i + 2));
        m_levels->addButton(button, i);
        levels->addWidget(button, i / 2, i % 2);
    }
    panel->addLayout(levels);
    for (int i = 0; i < 3; ++i) {
        auto* slider = new QSlider(Qt::Horizontal, group);
        slider->setObjectName(QStringLiteral("Slider%1").arg(i));
        slider->setRange(0, 100);
        slider->setTickInterval(10);
        slider->setTickPosition(QSlider::TicksBelow);
        // Set before the signals are connected: a rerun at this point would call ReadSliders while
        // entries of m_sliders are still null.
        slider->setValue(m_preview->Picture().m_nParams[i]);
        m_sliders[i] = slider;
        panel->addWidget(slider);
        // The clustering runs over every pixel: once when a drag ends, not on each of its steps
        // (a key or a click on the groove is one step and reruns it at once).
        const auto rerun = [this] {
            ReadSliders();
            m_preview->ApplyColourReduction();
        };
        connect(slider, &QSlider::valueChanged, this, [slider, rerun] {
            if (!slider->isSliderDown())
                rerun();
        });
        connect(slider, &QSlider::sliderReleased, this, rerun);
    }
    m_noPreview = new QCheckBox(LoadResString(IDS_PICTURE_NO_PREVIEW, QStringLiteral("No preview")), group);
    m_noPreview->setObjectName(QStringLiteral("NoPreview"));
    panel->addWidget(m_noPreview);
    auto* sizes = new QGridLayout;
    m_newWidth = new QLineEdit(group);
    m_newWidth->setObjectName(QStringLiteral("NewWidth"));
    m_newHeight = new QLineEdit(group);
    m_newHeight->setObjectName(QStringLiteral("NewHeight"));
    // The validator filters typing only and still lets a field be left empty; accept() then fills
    // in the picture's own size.
    for (QLineEdit* edit : {m_newWidth, m_newHeight})
        edit->setValidator(new QIntValidator(0, 999999, edit));
    sizes->addWidget(new QLabel(LoadResString(IDS_PICTURE_NEW_WIDTH, QStringLiteral("New width")), group), 0, 0);
    sizes->addWidget(m_newWidth, 0, 1);
    sizes->addWidget(new QLabel(LoadResString(IDS_PICTURE_NEW_HEIGHT, QStringLiteral("New height")), group), 1, 0);
    sizes->addWidget(m_newHeight, 1, 1);
    panel->addLayout(sizes);
    panel->addStretch(1);

    // columnCount() is the first free column, so the panel lands to the right of everything Qt
    // placed and spans all its rows.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(group, 0, grid->columnCount(), grid->rowCount(), 1);

    // No picture is loaded yet, hence bit count 0. The call touches the preview, the buttons and
    // the sliders, so it has to follow their creation.
    UpdateLevelControls(0);
    m_preview->SetText(ClickToPreviewText());

    connect(this, &QFileDialog::currentChanged, this, [this](const QString& path) { OnSelectionChanged(path); });
    // idClicked comes from clicks, not from setChecked, so unchecking the buttons in
    // UpdateLevelControls starts no reduction.
    connect(m_levels, &QButtonGroup::idClicked, this, [this](int id) {
        OnLevelClicked(id);
        AfterPanelCommand();
    });
    connect(m_noPreview, &QCheckBox::clicked, this, [this] {
        OnNoPreviewClicked();
        AfterPanelCommand();
    });
}

int CFileDialogEx::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

// Null for an index outside 0..5, as the group has no button with such an id.
QRadioButton* CFileDialogEx::LevelButton(int index) const
{
    return qobject_cast<QRadioButton*>(m_levels->button(index));
}

// Converts the three slider positions into the picture's parameters. It reduces nothing itself;
// callers run it before a load or a reduction so that the clustering works with what the sliders
// show.
void CFileDialogEx::ReadSliders()
{
    for (int i = 0; i < 3; ++i)
        m_preview->Picture().m_nParams[i] = PictureSliderParameter(m_sliders[i]->value());
}

void CFileDialogEx::UpdateLevelControls(int bitCount)
{
    const bool enabled = PictureLevelsEnabled(bitCount);
    if (!enabled) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted for the loop and restored afterwards.
        m_levels->setExclusive(false);
        for (QAbstractButton* button : m_levels->buttons())
            button->setChecked(false);
        m_levels->setExclusive(true);
        // No level is chosen any more: the next picture is not reduced either, so the preview
        // and the import follow what the panel shows.
        m_preview->Picture().m_bReduce = FALSE;
    }
    for (QAbstractButton* button : m_levels->buttons())
        button->setEnabled(enabled);
    for (QSlider* slider : m_sliders)
        slider->setEnabled(enabled);
}

// An empty path, a folder or a switched-off preview leaves the panel as it is; with the preview
// off, a file is loaded only by accept().
void CFileDialogEx::OnSelectionChanged(const QString& path)
{
    if (path.isEmpty() || QFileInfo(path).isDir() || m_noPreview->isChecked()) return;
    OnFileSelected(path);
}

void CFileDialogEx::OnFileSelected(const QString& path)
{
    ReadSliders();
    if (!m_preview->LoadPicture(path)) {
        // The picture shown before stays; the reason is told.
        m_info->setText(PictureLoadErrorText(m_preview->Picture().LastError()));
        return;
    }
    const CPictureReduction& picture = m_preview->Picture();
    // Must precede the reduction: for a bit count without levels it unchecks the buttons and
    // clears m_bReduce.
    UpdateLevelControls(picture.BitCount());
    // A level chosen before applies to the new picture as well.
    m_preview->ApplyColourReduction();
    m_info->setText(PictureInfoText(picture.Width(), picture.Height(), picture.BitCount()));
    // Each newly previewed picture overwrites both size fields, so a size typed by the user lasts
    // only until the next selection.
    m_newWidth->setText(QString::number(picture.Width()));
    m_newHeight->setText(QString::number(picture.Height()));
}

void CFileDialogEx::OnLevelClicked(int button)
{
    // The checked button decides; the clicked id counts only when the group reports none checked
    // (-1).
    const int levels = PictureLevelCount(m_levels->checkedId() >= 0 ? m_levels->checkedId() : button);
    if (levels == 0) return;
    CPictureReduction& picture = m_preview->Picture();
    picture.m_bReduce = TRUE;
    picture.m_nClusters = levels;
    m_preview->ApplyColourReduction();
}

// Acts only when the box has just been checked. Nothing here unloads the picture, and unchecking
// the box brings no new load until the next selection.
void CFileDialogEx::OnNoPreviewClicked()
{
    if (!m_noPreview->isChecked()) return;
    m_preview->m_background = m_preview->palette().color(QPalette::Button);
    m_preview->update();
    m_info->clear();
}

void CFileDialogEx::AfterPanelCommand()
{
    if (!m_noPreview->isChecked()) {
        m_preview->SetText(ClickToPreviewText());
    } else {
        m_preview->SetText(LoadResString(IDS_PICTURE_NO_PREVIEW_STATE, QStringLiteral("Preview is off")));
        m_preview->m_background = m_preview->palette().color(QPalette::Button);
    }
}

void CFileDialogEx::accept()
{
    // value(0) yields an empty string when nothing is selected, which takes the same path as a
    // folder or a missing name.
    const QStringList files = selectedFiles();
    const QString path = files.value(0);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        QFileDialog::accept(); // a folder is opened, a missing name refused by the dialog itself
        return;
    }
    // The chosen file is loaded whatever the preview setting, so that the picture handed back is
    // always the chosen one.
    ReadSliders();
    CPictureReduction& picture = m_preview->Picture();
    if (!m_preview->LoadPicture(path)) {
        HosMessageBox(PictureLoadErrorText(picture.LastError()), windowTitle(), MB_OK | MB_ICONERROR);
        // Returning without the base accept() keeps the dialog open, and m_result is still
        // untouched.
        return;
    }
    if (!m_noPreview->isChecked()) {
        UpdateLevelControls(picture.BitCount());
        m_info->setText(PictureInfoText(picture.Width(), picture.Height(), picture.BitCount()));
    }
    // The chosen level applies to the picture taken, whether or not it was previewed; without a
    // checked level button nothing is reduced.
    if (m_levels->checkedId() < 0)
        picture.m_bReduce = FALSE;
    const bool reduced = m_preview->ApplyColourReduction();
    // Only empty fields are filled. For a 300 x 200 picture with no width and a typed height of
    // 100, the new size becomes 300 x 100.
    if (m_newWidth->text().isEmpty()) m_newWidth->setText(QString::number(picture.Width()));
    if (m_newHeight->text().isEmpty()) m_newHeight->setText(QString::number(picture.Height()));
    picture.m_nNewWidth = m_newWidth->text().toInt();
    picture.m_nNewHeight = m_newHeight->text().toInt();

    // Started afresh after the last refusal, so no value of an earlier result can remain.
    m_result = PictureImportResult{};
    m_result.path = path;
    m_result.picture = picture.Source();
    m_result.width = picture.Width();
    m_result.height = picture.Height();
    m_result.bitCount = picture.BitCount();
    // 0 levels means not reduced; the reduced picture below is then left at its default.
    m_result.levels = reduced ? picture.m_nClusters : 0;
    for (int i = 0; i < 3; ++i)
        m_result.params[i] = picture.m_nParams[i];
    m_result.newWidth = picture.m_nNewWidth;
    m_result.newHeight = picture.m_nNewHeight;
    if (m_result.levels > 0)
        m_result.reduced = picture.Preview().copy();
    QFileDialog::accept();
}

// On Cancel the caller's result is not touched. An empty folder leaves the start directory to Qt.
bool CFileDialogEx::Run(QWidget* parent, const QString& title, const QString& folder, PictureImportResult& result)
{
    CFileDialogEx dlg(parent, title);
    if (!folder.isEmpty()) dlg.setDirectory(folder);
    if (dlg.DoModal() != IDOK) return false;
    result = dlg.Result();
    return true;
}
