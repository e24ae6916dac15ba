// The pattern file dialogs: the open and save dialog of the document manager (CPatFileDialog)
// and the open dialog of the pattern import (CSockFileDialog). Both are the toolkit's own file
// dialog with a panel that previews the selected pattern's main layer and states its type and
// size.
#pragma once

#include "dialogs/PatternPreview.h"
#include "document/DocumentServices.h"

#include <QFileDialog>

#include <functional>

class QLabel;

class CPatFileDialogBase : public QFileDialog
{
    Q_OBJECT
public:
    // The preview panel's two parts.
    QLabel* InfoLabel() const { return m_info; }
    QLabel* PreviewLabel() const { return m_preview; }
    // The file selected last (empty for a folder or before any selection).
    const QString& SelectedPath() const { return m_pszPath; }
    const PatternPreview& Preview() const { return m_current; }

    // The panel shows the selected file.
    virtual void UpdatePreviewInfo();

protected:
    CPatFileDialogBase(QWidget* parent, const QString& filter, AcceptMode mode, bool unknownMakerText);
    void accept() override;

private:
    void OnSelectionChanged(const QString& path);

    QLabel* m_info = nullptr;
    QLabel* m_preview = nullptr;
    QString m_pszPath;
    PatternPreview m_current;
    bool m_bUnknownMakerText = false;
};

class CPatFileDialog : public CPatFileDialogBase
{
    Q_OBJECT
public:
    CPatFileDialog(bool open, const QString& filter, QWidget* parent = nullptr);
};

class CSockFileDialog : public CPatFileDialogBase
{
    Q_OBJECT
public:
    explicit CSockFileDialog(const QString& filter, QWidget* parent = nullptr);
};

// The import's file dialog on its filter and title; true after OK with the chosen file in path.
bool RunSockFileDialog(QWidget* parent, const QString& title, const QString& filter, QString& path);

// A save dialog gives a name typed without an extension that of the type chosen in its filter,
// from the entry selected now and from every entry the user chooses later.
void FollowNameFilterSuffix(QFileDialog& dialog);

// The document manager's file dialogs as the program installs them (SetPatternFileDialogs):
// opening and saving go through CPatFileDialog with its preview (the plain dialog when the
// request asks for none); a save dialog starts on the type of its default extension unless the
// request preselects an entry, and the extension follows the type chosen.
class CPatternFileDialogs : public IPatternFileDialogs
{
public:
    using ParentSource = std::function<QWidget*()>;
    explicit CPatternFileDialogs(ParentSource parent = {});
    bool Run(FileDialogRequest& request) override;

    // The dialog as Run shows it (the caller owns it); for the tests and pictures.
    static std::unique_ptr<QFileDialog> MakeDialog(const FileDialogRequest& request, QWidget* parent);
    // Takes the dialog's result into the request.
    static void TakeResult(const QFileDialog& dialog, FileDialogRequest& request);

private:
    ParentSource m_parent;
};
