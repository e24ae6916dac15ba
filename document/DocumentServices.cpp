/*
 * Keeps one pointer per service for the whole program and picks the object in force at each call:
 * the installed one, or a silent static one when the pointer is null. A newly set service
 * therefore counts from the next getter call, while a reference fetched earlier still names the
 * old object.
 */
#include "document/DocumentServices.h"

#include "document/UndoHistory.h"
#include "patterndata/FileTypes.h"

#include <algorithm>

namespace {

// Overrides just the two pure virtual methods; the file type is remembered so that a set value
// reads back.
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
// The base class serves as the silent dialog: each Run method returns false, which callers take as
// Cancel.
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

bool RunDensityTables(IDocumentDialogs& dialogs, std::span<BYTE, 16> cylinder, std::span<BYTE, 16> edge,
                      std::span<BYTE, 16> sinker)
{
    DensityRequest request;
    std::ranges::copy(cylinder, request.cylinder.begin());
    std::ranges::copy(edge, request.edge.begin());
    std::ranges::copy(sinker, request.sinker.begin());
    // The dialog edits a copy, so the caller's tables change only after OK.
    if (!dialogs.RunDensity(request))
        return false;
    std::ranges::copy(request.cylinder, cylinder.begin());
    std::ranges::copy(request.edge, edge.begin());
    std::ranges::copy(request.sinker, sinker.begin());
    return true;
}
IPatternFileDialogs& PatternFileDialogs() { return g_fileDialogs ? *g_fileDialogs : g_silentFileDialogs; }
void SetPatternFileDialogs(IPatternFileDialogs* dialogs) { g_fileDialogs = dialogs; }
void SetDocumentEditingFactory(DocumentEditingFactory factory) { g_editingFactory = factory; }

std::unique_ptr<IDocumentEditing> MakeDocumentEditing()
{
    // A factory that returns null falls through to the default, so the result is never null.
    if (g_editingFactory)
        if (auto editing = g_editingFactory())
            return editing;
    return std::make_unique<CDocumentEditing>();
}
