// The small document framework of the programs: a document with its path, title and modified
// flag, the template that creates documents of one kind, and the manager that keeps the
// templates and opens files. Headless: frames and views attach themselves from above.
#pragma once

#include "platform/WinTypes.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class CDocTemplate;

// A document: path, title and modified flag, and the steps of new, open and save.
class CDocument
{
public:
    CDocument() = default;
    virtual ~CDocument() = default;
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    const QString& GetPathName() const { return m_strPathName; }
    // Takes the path (and its file name as the title); adds it to the recent files when asked.
    virtual void SetPathName(const QString& path, BOOL addToRecent = TRUE);
    // Empties the path without touching the title.
    void ClearPathName() { m_strPathName.clear(); }
    const QString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const QString& title) { m_strTitle = title; }
    // A document without a file takes the untitled name of the language now loaded (after a
    // language switch); a document with a file keeps its file name.
    void RetitleUntitled();

    virtual BOOL IsModified() const { return m_bModified; }
    virtual void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }

    CDocTemplate* GetDocTemplate() const { return m_pTemplate; }

    // Default: empties the path, the title becomes "Untitled", not modified.
    virtual BOOL OnNewDocument();
    // Default: loads the file through LoadDocument; on success takes the path, not modified.
    virtual BOOL OnOpenDocument(const QString& path);
    // Default: stores through StoreDocument; on success clears the modified flag.
    virtual BOOL OnSaveDocument(const QString& path);
    // Asks to save a modified document: Yes saves (FALSE when the save fails), No discards,
    // Cancel refuses. An unmodified document agrees at once.
    virtual BOOL SaveModified();
    // Saves under the name (the path when empty; a prompt when both are missing); replace makes
    // the name the document's path.
    virtual BOOL DoSave(const QString& name, BOOL replace = TRUE);
    virtual BOOL DoFileSave();
    // Closes the document: it leaves its template and is destroyed.
    virtual void OnCloseDocument();

protected:
    // Reads the file into the document; FALSE when it could not be read.
    virtual BOOL LoadDocument(const QString& path) = 0;
    // Writes the document to the file; FALSE when it could not be written.
    virtual BOOL StoreDocument(const QString& path) = 0;
    // Asks for a file name for DoSave; FALSE on cancel.
    virtual BOOL PromptSaveName(QString& name, BOOL replace);
    // Called by SetPathName when the path is to go into the recent files.
    virtual void AddToRecentFiles(const QString& /*path*/) {}

private:
    friend class CDocTemplate;
    QString m_strPathName;
    QString m_strTitle;
    BOOL m_bModified = FALSE;
    CDocTemplate* m_pTemplate = nullptr;
};

// How well a template fits a path.
enum class DocMatch { No, Yes, AlreadyOpen };

// Creates and holds the documents of one kind.
class CDocTemplate
{
public:
    using Factory = std::function<std::unique_ptr<CDocument>()>;
    explicit CDocTemplate(Factory factory, QStringList extensions = {});
    virtual ~CDocTemplate();
    CDocTemplate(const CDocTemplate&) = delete;
    CDocTemplate& operator=(const CDocTemplate&) = delete;

    // A template with no extension list matches every path.
    virtual DocMatch MatchDocType(const QString& path, CDocument*& match) const;
    // A new document, or the file opened in one; NULL when that fails (the document is dropped).
    virtual CDocument* OpenDocumentFile(const QString& path);
    // Removes and destroys the document.
    void RemoveDocument(CDocument* document);
    const std::vector<std::unique_ptr<CDocument>>& Documents() const { return m_documents; }

private:
    Factory m_factory;
    QStringList m_extensions;
    std::vector<std::unique_ptr<CDocument>> m_documents;
};

// Keeps the templates and opens files through the best of them.
class CDocManager
{
public:
    CDocManager() = default;
    virtual ~CDocManager() = default;
    CDocManager(const CDocManager&) = delete;
    CDocManager& operator=(const CDocManager&) = delete;

    void AddDocTemplate(std::unique_ptr<CDocTemplate> docTemplate);
    const std::vector<std::unique_ptr<CDocTemplate>>& Templates() const { return m_templates; }
    // Every open document of every template.
    std::vector<CDocument*> Documents() const;

    virtual CDocument* OpenDocumentFile(const QString& path) = 0;
    // Asks for a file name; TRUE when the user confirmed (the path is in name).
    virtual BOOL DoPromptFileName(QString& name, UINT titleId, DWORD flags, BOOL open, CDocTemplate* docTemplate) = 0;
    // A new document of the first template; NULL when it could not be created.
    virtual CDocument* OnFileNew();

private:
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
};

// The manager in force for the documents' save prompts (not owned); NULL = none.
CDocManager* DocManager();
void SetDocManager(CDocManager* manager);

// Told of every document just before it closes, so that the windows showing it let go of it
// (one observer; an empty function removes it).
using DocumentCloseObserver = std::function<void(CDocument*)>;
void SetDocumentCloseObserver(DocumentCloseObserver observer);
