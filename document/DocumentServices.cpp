#include "document/DocumentServices.h"

#include "document/UndoHistory.h"
#include "patterndata/FileTypes.h"

namespace {

class CSilentShell : public IDocumentShell
{
public:
    int FileType() const override { return m_nFileType; }
    void SetFileType(int fileType) override { m_nFileType = fileType; }

private:
    int m_nFileType = kFileTypePAT;
};

CSilentShell g_silentShell;
IDocumentShell* g_shell = nullptr;
IDocumentDialogs g_silentDialogs;
IDocumentDialogs* g_dialogs = nullptr;
IPatternFileDialogs g_silentFileDialogs;
IPatternFileDialogs* g_fileDialogs = nullptr;
DocumentEditingFactory g_editingFactory = nullptr;

} // namespace

IDocumentShell& DocumentShell() { return g_shell ? *g_shell : g_silentShell; }
void SetDocumentShell(IDocumentShell* shell) { g_shell = shell; }
IDocumentDialogs& DocumentDialogs() { return g_dialogs ? *g_dialogs : g_silentDialogs; }
void SetDocumentDialogs(IDocumentDialogs* dialogs) { g_dialogs = dialogs; }
IPatternFileDialogs& PatternFileDialogs() { return g_fileDialogs ? *g_fileDialogs : g_silentFileDialogs; }
void SetPatternFileDialogs(IPatternFileDialogs* dialogs) { g_fileDialogs = dialogs; }
void SetDocumentEditingFactory(DocumentEditingFactory factory) { g_editingFactory = factory; }

std::unique_ptr<IDocumentEditing> MakeDocumentEditing()
{
    if (g_editingFactory)
        if (auto editing = g_editingFactory())
            return editing;
    return std::make_unique<CDocumentEditing>();
}
