/*
 * Carries documents from creation to destruction. A template makes a document with its factory,
 * owns it, and has it start empty or load its file. The document saves itself through the virtual
 * StoreDocument and asks the manager for a name when it has no path it can write to. Closing runs
 * the observer first and then lets the template destroy the document, so plain pointers to it end
 * there. The manager pointer and the observer are shared by the whole program, and without a
 * manager a save that needs a prompt fails.
 */
#include "document/DocFramework.h"

#include "common/StringTable.h"
#include "document/DocumentStrings.h"
#include "platform/MessageBox.h"

#include <QFileInfo>

#include <algorithm>

namespace {
CDocManager* g_docManager = nullptr;
DocumentCloseObserver& CloseObserver()
{
    static DocumentCloseObserver observer;
    return observer;
}
}

CDocManager* DocManager() { return g_docManager; }
void SetDocManager(CDocManager* manager) { g_docManager = manager; }
void SetDocumentCloseObserver(DocumentCloseObserver observer) { CloseObserver() = std::move(observer); }

void CDocument::SetPathName(const QString& path, BOOL addToRecent)
{
    m_strPathName = path;
    SetTitle(QFileInfo(path).fileName());
    if (addToRecent && !path.isEmpty())
        AddToRecentFiles(path);
}

BOOL CDocument::OnNewDocument()
{
    m_strPathName.clear();
    SetTitle(LoadResString(kIdsUntitled, QStringLiteral("Untitled")));
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::RetitleUntitled()
{
    if (m_strPathName.isEmpty())
        SetTitle(LoadResString(kIdsUntitled, QStringLiteral("Untitled")));
}

BOOL CDocument::OnOpenDocument(const QString& path)
{
    if (!LoadDocument(path))
        return FALSE;
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(const QString& path)
{
    if (!StoreDocument(path))
        return FALSE;
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    QString name = m_strTitle.isEmpty() ? QFileInfo(m_strPathName).fileName() : m_strTitle;
    const QString text = LoadResString(kIdsAskToSave, QStringLiteral("Save changes to %1?")).arg(name);
    switch (HosMessageBox(text, QString(), MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        // The result is passed on: a cancelled name prompt or a failed store gives FALSE, so a
        // caller about to close can keep the document.
        return DoFileSave();
    default:
        return TRUE;
    }
}

BOOL CDocument::PromptSaveName(QString& name, BOOL replace)
{
    CDocManager* manager = DocManager();
    if (!manager)
        return FALSE;
    return manager->DoPromptFileName(name, replace ? kIdsSaveAsTitle : kIdsSaveCopyAsTitle, 0, FALSE, m_pTemplate);
}

BOOL CDocument::DoSave(const QString& nameIn, BOOL replace)
{
    QString name = nameIn;
    if (name.isEmpty()) {
        // The prompt starts from the current path. A document without one offers its title, but
        // only when the chosen name is to become its path.
        name = m_strPathName;
        if (name.isEmpty() && replace)
            name = m_strTitle;
        if (!PromptSaveName(name, replace))
            return FALSE;
    }
    if (!OnSaveDocument(name))
        return FALSE;
    if (replace)
        SetPathName(name);
    return TRUE;
}

BOOL CDocument::DoFileSave()
{
    const QFileInfo info(m_strPathName);
    // An existing read-only file leads to the prompt, like a document without a path, while a file
    // that has since been deleted is written again under its old path.
    if (m_strPathName.isEmpty() || (info.exists() && !info.isWritable()))
        return DoSave(QString(), TRUE);
    return DoSave(m_strPathName, TRUE);
}

void CDocument::OnCloseDocument()
{
    // The observer is copied first, so the function being run stays alive even if the call
    // replaces the registered one.
    if (const DocumentCloseObserver observer = CloseObserver())
        observer(this);
    // No member may be used after the removal. A document without a template isn't destroyed here.
    if (m_pTemplate)
        m_pTemplate->RemoveDocument(this); // destroys this
}

CDocTemplate::CDocTemplate(Factory factory, QStringList extensions)
    : m_factory(std::move(factory)), m_extensions(std::move(extensions))
{
}

CDocTemplate::~CDocTemplate() = default;

DocMatch CDocTemplate::MatchDocType(const QString& path, CDocument*& match) const
{
    match = nullptr;
    const QString full = QFileInfo(path).absoluteFilePath();
    for (const auto& doc : m_documents) {
        if (!doc->GetPathName().isEmpty() && QFileInfo(doc->GetPathName()).absoluteFilePath() == full) {
            match = doc.get();
            return DocMatch::AlreadyOpen;
        }
    }
    if (m_extensions.isEmpty())
        return DocMatch::Yes;
    const QString suffix = QFileInfo(path).suffix();
    for (const QString& ext : m_extensions)
        if (suffix.compare(ext, Qt::CaseInsensitive) == 0)
            return DocMatch::Yes;
    return DocMatch::No;
}

CDocument* CDocTemplate::OpenDocumentFile(const QString& path)
{
    std::unique_ptr<CDocument> doc = m_factory ? m_factory() : nullptr;
    if (!doc)
        return nullptr;
    doc->m_pTemplate = this;
    CDocument* raw = doc.get();
    // The template owns the document before it is opened, so a failure is undone through
    // RemoveDocument, which destroys it and leaves raw dangling.
    m_documents.push_back(std::move(doc));
    const BOOL ok = path.isEmpty() ? raw->OnNewDocument() : raw->OnOpenDocument(path);
    if (!ok) {
        RemoveDocument(raw);
        return nullptr;
    }
    // The path is set only after a successful load, so with the default OnOpenDocument GetPathName
    // is still empty while LoadDocument runs.
    if (!path.isEmpty())
        raw->SetPathName(path);
    return raw;
}

void CDocTemplate::RemoveDocument(CDocument* document)
{
    auto it = std::find_if(m_documents.begin(), m_documents.end(),
                           [document](const auto& doc) { return doc.get() == document; });
    if (it != m_documents.end())
        m_documents.erase(it);
}

void CDocManager::AddDocTemplate(std::unique_ptr<CDocTemplate> docTemplate)
{
    if (docTemplate)
        m_templates.push_back(std::move(docTemplate));
}

std::vector<CDocument*> CDocManager::Documents() const
{
    std::vector<CDocument*> docs;
    for (const auto& t : m_templates)
        for (const auto& d : t->Documents())
            docs.push_back(d.get());
    return docs;
}

CDocument* CDocManager::OnFileNew()
{
    if (m_templates.empty())
        return nullptr;
    // The empty path is what makes OpenDocumentFile call OnNewDocument instead of loading a file.
    return m_templates.front()->OpenDocumentFile(QString());
}
