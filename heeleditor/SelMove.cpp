#include "heeleditor/SelMove.h"

// Placeholder bodies until the selection lands; the declarations above are the contract.
namespace kelvary {

bool CSelMove::s_bNewRectangle = false;

CSelMove::CSelMove() = default;
std::unique_ptr<CMoveTool> CSelMove::Clone() const { return std::make_unique<CSelMove>(*this); }
void CSelMove::DrawPreview(CCellLayer&) {}
void CSelMove::Apply(CCellLayer&) {}
void CSelMove::OnMouseMove(IDrawView*, UINT, int, int) {}
void CSelMove::OnLButtonDown(IDrawView*, UINT, int, int) {}
void CSelMove::OnLButtonUp(IDrawView*, UINT, int, int) {}
void CSelMove::OnLButtonDblClk(IDrawView*, UINT, int, int) {}
void CSelMove::DrawFrame(QPainter&, int) {}
int CSelMove::HitTest(int, int, bool) { return 1; }
bool CSelMove::WantsKey(const ToolKeyMessage&) { return false; }
bool CSelMove::OnKey(const ToolKeyMessage&, IDrawView*) { return false; }
bool CSelMove::HasSelection() const { return false; }
void CSelMove::ClearSelectionRect() {}
void CSelMove::DrawHandles(QPainter&, int) {}
void CSelMove::DrawRotationHandle(int, QPainter&) {}
void CSelMove::CaptureBlock() {}
void CSelMove::SaveSourceRect() {}
bool CSelMove::RestoreLastSelection() { return false; }
void CSelMove::ResetSelection() {}
void CSelMove::WriteBackSelectionSettings() {}
std::optional<CCellRegion> CSelMove::GetSelectionRegion() const { return std::nullopt; }
void CSelMove::SetBlock(const QImage& block) { m_block = block; }
int CSelMove::HandleMargin(int cellSize) { return cellSize == 1 ? 3 : cellSize == 2 ? 2 : cellSize <= 4 && cellSize >= 3 ? 1 : 0; }

} // namespace kelvary
