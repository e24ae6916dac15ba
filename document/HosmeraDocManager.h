// The pattern editor's document manager: one pattern open at a time (opening a file first closes
// the document of the active view), and the open and save dialogs of the pattern files.
#pragma once

#include "document/DocFramework.h"

class CSockDoc;

class CHosmeraDocManager : public CDocManager
{
public:
    CDocument* OpenDocumentFile(const QString& path) override;
    BOOL DoPromptFileName(QString& name, UINT titleId, DWORD flags, BOOL open, CDocTemplate* docTemplate) override;
    CDocument* OnFileNew() override;

    // The path as given on a command line or by the shell: quotes stripped, made absolute;
    // empty when it cannot be made a path.
    static QString NormalisePath(const QString& path);
};

// The single template of the pattern editor: documents of CSockDoc.
std::unique_ptr<CDocTemplate> MakeSockDocTemplate();
