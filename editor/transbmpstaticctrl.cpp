#include "editor/transbmpstaticctrl.h"

#include "data/ids/pictavo.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/winapi.h"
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
    // The ground a static of the dialog shows, where the bitmap's surround is left out.
    RECT client;
    GetClientRect(&client);
    auto brush = reinterpret_cast<HBRUSH>(GetParent()->SendMessage(
        WM_CTLCOLORSTATIC, WPARAM(dc.GetSafeHdc()), LPARAM(m_hWnd)));
    ::FillRect(dc.GetSafeHdc(), &client, brush ? brush : ::GetSysColorBrush(COLOR_BTNFACE));
    if (!m_pBitmap) return;
    // The mask is a one-bit bitmap: its bits take the DC's text (0) and background (1) colours.
    const COLORREF text = dc.SetTextColor(0x000000);
    const COLORREF back = dc.SetBkColor(0xFFFFFF);
    m_pBitmap->Draw(dc.GetSafeHdc(), 0, 0, -1, -1);
    dc.SetTextColor(text);
    dc.SetBkColor(back);
}
