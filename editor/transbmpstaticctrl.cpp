#include "editor/transbmpstaticctrl.h"

#include "data/ids/pictavo.h"
#include "platform/ui/paintdc.h"
#include "uikit/base/dib.h"

BEGIN_MESSAGE_MAP(CTransBmpStaticCtrl, CStatic)
ON_WM_PAINT()
END_MESSAGE_MAP()

CTransBmpStaticCtrl::CTransBmpStaticCtrl() : m_pBitmap(std::make_unique<CZipTransBitmap>()) {
    if (!m_pBitmap->Load(IDB_SIZE_LINK, COLORREF(-1))) m_pBitmap.reset();
}

CTransBmpStaticCtrl::~CTransBmpStaticCtrl() = default;

SIZE CTransBmpStaticCtrl::GetBitmapSize() const {
    if (!m_pBitmap) return SIZE{0, 0};
    return SIZE{m_pBitmap->GetWidth(), m_pBitmap->GetHeight()};
}

void CTransBmpStaticCtrl::OnPaint() {
    CPaintDC dc(this);
    if (!m_pBitmap) return;
    // The mask is a one-bit bitmap: its bits take the DC's text (0) and background (1) colours.
    const COLORREF text = dc.SetTextColor(0x000000);
    const COLORREF back = dc.SetBkColor(0xFFFFFF);
    m_pBitmap->Draw(dc.GetSafeHdc(), 0, 0, -1, -1);
    dc.SetTextColor(text);
    dc.SetBkColor(back);
}
