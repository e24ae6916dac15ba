/*
 * Keeps a base picture and a list of tools, and rebuilds the working picture by replaying tools on
 * the base. Undo and redo replay a shorter or longer part of the list, so an entry's tool must
 * give the same result every time. The working picture should match the base plus the first
 * m_nUndoPos entries.
 */
#include "heeleditor/KelvaryDoc.h"

#include <algorithm>

namespace kelvary {

bool CHeelCanvas::Create(int width, int height, const BYTE* cells, qint64 available)
{
    CCellLayer working;
    if (!working.Create(width, height, 0)) return false;
    // A buffer too short for the size is ignored, which leaves a blank picture.
    if (cells && available >= qint64(width) * height)
        working.Assign(width, height, cells, width, available);
    m_base = std::move(working);
    m_working.ShareFrom(m_base);
    SizeChanged();
    return true;
}

void CHeelCanvas::ResetFromBase()
{
    // Must be compared before sharing, which makes the sizes equal.
    const bool resized = m_working.Width() != m_base.Width() || m_working.Height() != m_base.Height();
    m_working.ShareFrom(m_base);
    if (resized) SizeChanged();
}

void CHeelCanvas::ReplayOnWorking(CMoveTool& tool)
{
    const int w = m_working.Width(), h = m_working.Height();
    tool.Apply(m_working);
    if (m_working.Width() != w || m_working.Height() != h) SizeChanged();
}

void CHeelCanvas::MergeIntoBase(CMoveTool& tool) { tool.Apply(m_base); }

void CKelvaryDoc::PushUndoEntry(const QString& name, UndoEntry entry)
{
    // At the limit, the oldest tool is applied to the base before it is dropped, or later replays
    // would lose its effect. The names shift down with it.
    if (m_nUndoPos >= kMaxEntries && !m_undo.empty()) {
        UndoEntry& oldest = m_undo.front();
        if (oldest.viewIndex != -1 && oldest.tool && m_pView) m_pView->MergeIntoBase(*oldest.tool);
        m_undo.pop_front();
        std::rotate(m_names.begin(), m_names.begin() + 1, m_names.end());
        m_names.back().clear();
        m_nUndoPos = kMaxEntries - 1;
    }
    m_names[static_cast<size_t>(m_nUndoPos)] = name;
    // Whatever was undone cannot be redone any more.
    while (static_cast<int>(m_undo.size()) > m_nUndoPos) m_undo.pop_back();
    m_undo.push_back(std::move(entry));
    ++m_nUndoPos;
    m_nRedoLimit = 0;
}

void CKelvaryDoc::ReplayUpTo(int count)
{
    if (!m_pView) return;
    m_pView->ResetFromBase();
    const int n = std::min(count, static_cast<int>(m_undo.size()));
    for (int i = 0; i < n; ++i) {
        UndoEntry& entry = m_undo[static_cast<size_t>(i)];
        if (entry.viewIndex == -1 || !entry.tool) continue;
        m_pView->ReplayOnWorking(*entry.tool);
    }
    m_pView->PictureReplayed();
}

void CKelvaryDoc::Undo(int n)
{
    n = std::min(n, m_nUndoPos);
    if (n <= 0) return;
    ReplayUpTo(m_nUndoPos - n);
    // Set by the first undo of a series only. After five entries, Undo(2) gives limit 5 and
    // position 3; Undo(1) keeps 5 and gives 2; Redo(9) is cut to 3 and clears the limit.
    if (m_nRedoLimit == 0) m_nRedoLimit = m_nUndoPos;
    m_nUndoPos -= n;
}

void CKelvaryDoc::Redo(int n)
{
    if (m_nRedoLimit == 0) return;
    n = std::min(n, m_nRedoLimit - m_nUndoPos);
    if (n <= 0) return;
    ReplayUpTo(m_nUndoPos + n);
    m_nUndoPos += n;
    if (m_nUndoPos == m_nRedoLimit) m_nRedoLimit = 0;
}

QStringList CKelvaryDoc::UndoNames() const
{
    QStringList names;
    for (int i = m_nUndoPos - 1; i >= 0; --i) names << m_names[static_cast<size_t>(i)];
    return names;
}

QStringList CKelvaryDoc::RedoNames() const
{
    QStringList names;
    if (m_nRedoLimit == 0) return names;
    // The most recently undone action first: redoing n actions redoes the first n names.
    for (int i = m_nUndoPos; i < m_nRedoLimit; ++i) names << m_names[static_cast<size_t>(i)];
    return names;
}

} // namespace kelvary
