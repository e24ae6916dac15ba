#include "dialogs/widgets/PatFileDialog.h"

#include "common/StringTable.h"
#include "common/WaitCursor.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include <optional>

namespace {

constexpr UINT kIdsClickToPreview = 162;
// A longer path than this leaves the panel on the file it showed.
constexpr qsizetype kMaxSelectedPath = 520;
constexpr int kPreviewWidth = 180;
constexpr int kPreviewHeight = 240;

} // namespace

CPatFileDialogBase::CPatFileDialogBase(QWidget* parent, const QString& filter, AcceptMode mode,
                                       bool unknownMakerText)
    : QFileDialog(parent), m_bUnknownMakerText(unknownMakerText)
{
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(mode);
    setFileMode(mode == AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // The filter's own text names the patterns already.
    setOption(QFileDialog::HideNameFilterDetails, true);
    setNameFilters(DialogNameFilters(filter));

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PreviewPanel"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(6, 0, 0, 0);
    m_info = new QLabel(QStringLiteral("PAT Info"), panel);
    m_info->setObjectName(QStringLiteral("Static32749"));
    m_info->setTextFormat(Qt::PlainText);
    // A long line wraps: the panel keeps its width, and the list beside it its place.
    m_info->setWordWrap(true);
    m_info->setMinimumHeight(m_info->fontMetrics().lineSpacing() * 3 + 4);
    m_info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_preview = new QLabel(LoadResString(kIdsClickToPreview, QStringLiteral("Click a picture file to preview!")), panel);
    m_preview->setObjectName(QStringLiteral("Static32750"));
    m_preview->setWordWrap(true);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_preview->setFixedSize(kPreviewWidth, kPreviewHeight);
    m_preview->setAutoFillBackground(true);
    column->addWidget(m_info);
    column->addWidget(m_preview);
    column->addStretch(1);
    panel->setFixedWidth(column->contentsMargins().left() + kPreviewWidth + column->contentsMargins().right());
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(panel, 0, grid->columnCount(), grid->rowCount(), 1);

    connect(this, &QFileDialog::currentChanged, this, &CPatFileDialogBase::OnSelectionChanged);
}

void CPatFileDialogBase::OnSelectionChanged(const QString& path)
{
    if (path.size() > kMaxSelectedPath)
        return;
    const QFileInfo info(path);
    m_pszPath = path.isEmpty() || info.isDir() ? QString() : path;
    UpdatePreviewInfo();
}

void CPatFileDialogBase::UpdatePreviewInfo()
{
    {
        // The preview reads the whole pattern: a second and more for the largest ones, after a
        // click on the file or the Return that opens it.
        std::optional<CWaitCursor> wait;
        if (!m_pszPath.isEmpty())
            wait.emplace();
        m_current = LoadPatternPreview(m_pszPath, DocumentShell().CurrentMachineType());
    }
    if (m_current.picture.isNull()) {
        m_preview->setPixmap(QPixmap());
        m_preview->clear();
    } else {
        // The whole pattern fits the panel; each cell stays a sharp block.
        const QSize room = m_preview->contentsRect().size() - QSize(4, 4);
        const QImage picture = m_current.picture.scaled(room, Qt::KeepAspectRatio, Qt::FastTransformation);
        m_preview->setPixmap(QPixmap::fromImage(picture));
    }
    m_info->setText(PatternPreviewInfo(m_current, m_bUnknownMakerText));
}

void CPatFileDialogBase::accept()
{
    // A typed name shows in the panel before the dialog closes.
    const QStringList chosen = selectedFiles();
    if (!chosen.isEmpty())
        OnSelectionChanged(chosen.first());
    QFileDialog::accept();
    // The command that asked for the file goes on with it at once (an open reads it again): the
    // wait cursor stays until the event loop runs again. Not before the toolkit's own checks,
    // whose questions come with the arrow.
    if (!chosen.isEmpty() && result() == QDialog::Accepted)
        CWaitCursor::HoldUntilQueuedWorkIsDone();
}

CPatFileDialog::CPatFileDialog(bool open, const QString& filter, QWidget* parent)
    : CPatFileDialogBase(parent, filter, open ? AcceptOpen : AcceptSave, true)
{
}

CSockFileDialog::CSockFileDialog(const QString& filter, QWidget* parent)
    : CPatFileDialogBase(parent, filter, AcceptOpen, false)
{
}

bool RunSockFileDialog(QWidget* parent, const QString& title, const QString& filter, QString& path)
{
    CSockFileDialog dialog(filter, parent);
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = dialog.selectedFiles().first();
    return true;
}

CPatternFileDialogs::CPatternFileDialogs(ParentSource parent) : m_parent(std::move(parent)) {}

namespace {

// The selected entry of the dialog's filter with its patterns: the dialog itself names the entry
// as shown, which lacks them when the details are hidden.
QString SelectedNameFilterWithPatterns(const QFileDialog& dialog)
{
    const QStringList filters = dialog.nameFilters();
    if (const auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        types && types->currentIndex() >= 0 && types->currentIndex() < filters.size())
        return filters.at(types->currentIndex());
    return dialog.selectedNameFilter();
}

} // namespace

void FollowNameFilterSuffix(QFileDialog& dialog)
{
    QFileDialog* raw = &dialog;
    const auto follow = [raw] {
        const QString suffix = NameFilterSuffix(SelectedNameFilterWithPatterns(*raw));
        if (!suffix.isEmpty())
            raw->setDefaultSuffix(suffix);
    };
    QObject::connect(raw, &QFileDialog::filterSelected, raw, follow);
    follow();
}

std::unique_ptr<QFileDialog> CPatternFileDialogs::MakeDialog(const FileDialogRequest& request, QWidget* parent)
{
    std::unique_ptr<QFileDialog> dialog;
    if (request.preview) {
        dialog = std::make_unique<CPatFileDialog>(request.open, request.filter, parent);
    } else {
        dialog = std::make_unique<QFileDialog>(parent);
        dialog->setOption(QFileDialog::DontUseNativeDialog, true);
        dialog->setOption(QFileDialog::HideNameFilterDetails, true);
        dialog->setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        dialog->setFileMode(request.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        dialog->setNameFilters(DialogNameFilters(request.filter));
    }
    if (!request.title.isEmpty())
        dialog->setWindowTitle(request.title);
    const QStringList filters = dialog->nameFilters();
    int index = request.filterIndex;
    // Without a preselected entry a save dialog starts on the type of its default extension.
    if ((index < 1 || index > filters.size()) && !request.open)
        index = NameFilterIndexOfSuffix(filters, request.defaultExtension);
    if (index >= 1 && index <= filters.size())
        dialog->selectNameFilter(filters.at(index - 1));
    if (!request.open) {
        if (!(request.flags & OFN_OVERWRITEPROMPT))
            dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
        const QString& extension = request.defaultExtension;
        dialog->setDefaultSuffix(extension.startsWith(QLatin1Char('.')) ? extension.mid(1) : extension);
        FollowNameFilterSuffix(*dialog);
    }
    if (!request.fileName.isEmpty()) {
        const QFileInfo name(request.fileName);
        if (name.isAbsolute())
            dialog->setDirectory(name.absolutePath());
        dialog->selectFile(name.fileName());
    }
    return dialog;
}

void CPatternFileDialogs::TakeResult(const QFileDialog& dialog, FileDialogRequest& request)
{
    const QStringList chosen = dialog.selectedFiles();
    if (!chosen.isEmpty())
        request.fileName = chosen.first();
}

bool CPatternFileDialogs::Run(FileDialogRequest& request)
{
    QWidget* parent = m_parent ? m_parent() : QApplication::activeWindow();
    std::unique_ptr<QFileDialog> dialog = MakeDialog(request, parent);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return false;
    TakeResult(*dialog, request);
    return true;
}
