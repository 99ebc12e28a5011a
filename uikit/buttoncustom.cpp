/*
 * Cuts a bitmap strip into per-state faces sized for the button and paints them on request.
 * LoadBitmaps reads the strip and passes it to CutFaces, which fills m_faces; DrawItem later lets
 * m_decor call back into DrawFace for one of them. The faces do not follow a later resize, so they
 * have to be cut again through LoadBitmaps, SetMargins or CutFaces.
 */
#include "uikit/buttoncustom.h"

#include <algorithm>

#include "platform/gdi/crect.h"
#include "platform/ui/paintdc.h"
#include "uikit/base/dib.h"
#include "uikit/base/fontcustom.h"
#include "uikit/btncustom.h"

IMPLEMENT_DYNAMIC(CButtonCustom, CButton)

BEGIN_MESSAGE_MAP(CButtonCustom, CButton)
ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgnd)
ON_WM_CREATE()
ON_WM_MOUSEMOVE()
ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
ON_WM_TIMER()
END_MESSAGE_MAP()

CButtonCustom::CButtonCustom() = default;

CButtonCustom::~CButtonCustom() {
    DestroyWindow();
}

// Stops at the first face that fails. Faces cut before it stay in place and m_nFacesState may
// already say kFacesCut, which is why DrawFace also checks the handle of the face it wants.
BOOL CButtonCustom::CutFaces(CDC* strip, int stripWidth, int stripHeight, int nStates) {
    if (!m_hWnd || !strip) return FALSE;
    CRect rc;
    GetClientRect(&rc);
    CClientDC dc(this);
    for (int i = 0; i < kovanta::kButtonFaceCount; ++i) {
        const bool ok = kovanta::CutStripFace(&dc, strip, stripWidth, stripHeight, nStates, i,
                                              rc.Width(), rc.Height(), m_margins, &m_faces[i]);
        // A face whose bitmap exists counts as cut, even when a copy into it failed.
        if (m_faces[i].GetSafeHandle()) m_nFacesState = kFacesCut;
        if (!ok) return FALSE;
    }
    return TRUE;
}

BOOL CButtonCustom::LoadBitmaps(UINT nID, int nStates, int top, int bottom, int left, int right) {
    // Stored before anything can fail, so a call made before the window exists returns FALSE but
    // lets a later SetMargins cut the faces.
    m_margins = {top, bottom, left, right};
    m_nBitmapId = nID;
    m_nStates = nStates;
    // The strip comes from the bundle in force, so a language bundle can bring its own faces.
    CDib dib;
    if (!dib.ReadFromCurrentResource(nID) || !m_hWnd) return FALSE;
    CClientDC dc(this);
    CBitmap strip;
    if (!strip.Attach(dib.MakeBitmap(dc))) return FALSE;
    CDC stripDC;
    if (!stripDC.CreateCompatibleDC(&dc)) return FALSE;
    CBitmap* old = stripDC.SelectObject(&strip);
    const BOOL ok = CutFaces(&stripDC, dib.GetWidth(), dib.GetHeight(), nStates);
    // The strip must be out of the context before it is deleted at the end of the scope.
    stripDC.SelectObject(old);
    return ok;
}

void CButtonCustom::SetPressed(BOOL bPressed) {
    // Reduced to 0 or 1, so two different nonzero values do not count as a change.
    const int pressed = bPressed ? 1 : 0;
    if (pressed == m_nPressed) return;
    m_nPressed = pressed;
    if (m_hWnd) Invalidate(TRUE);
}

void CButtonCustom::SetMargins(int top, int bottom, int left, int right) {
    m_margins = {top, bottom, left, right};
    // Both are 0 until LoadBitmaps has been called; after CutFaces alone, new margins wait for the
    // next cut.
    if (m_nBitmapId && m_nStates) LoadBitmaps(m_nBitmapId, m_nStates, top, bottom, left, right);
}

void CButtonCustom::PreSubclassWindow() {
    // A subclassed control already exists and gets no WM_CREATE here, so OnCreate alone would miss
    // it.
    m_decor.CreateTooltip(this);
    CButton::PreSubclassWindow();
}

int CButtonCustom::OnCreate(LPCREATESTRUCT) {
    if (Default() == -1) return -1;
    m_decor.CreateTooltip(this);
    return 0;
}

void CButtonCustom::DrawFace(CDC* pDC, int nFace) {
    if (m_nFacesState == kFacesNotCut || nFace < 0 || nFace >= kovanta::kButtonFaceCount) return;
    if (!m_faces[nFace].GetSafeHandle()) return;
    // Faces keep the size they were cut at, drawn from the top-left corner.
    CRect rc;
    GetClientRect(&rc);
    BITMAP bm{};
    m_faces[nFace].GetBitmap(&bm);
    // The smaller size wins in each direction: a face cut at 80 by 24 on a button now 100 by 20 is
    // drawn 80 by 20.
    kovanta::DrawKeyedFace(pDC, &m_faces[nFace], std::min(int(rc.Width()), int(bm.bmWidth)),
                           std::min(int(rc.Height()), int(bm.bmHeight)), m_keyColor);
}

void CButtonCustom::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    if (!m_bDrawEnabled || !lpDIS) return;
    m_decor.DrawItem(this, lpDIS, m_nPressed, m_bHover,
                     [this](CDC* pDC, int nFace) { DrawFace(pDC, nFace); });
}

void CButtonCustom::OnMouseMove(UINT, POINT) {
    m_decor.OnMouseMove(this, m_bHover);
    Default();
}

void CButtonCustom::OnTimer(UINT_PTR nIDEvent) {
    // This class does not derive from CBtnCustom, so it borrows that class's timer identifier and
    // polling for its own window.
    if (nIDEvent == CBtnCustom::kLeaveTimer)
        CBtnCustom::PollLeave(this);
    else
        Default();
}

LRESULT CButtonCustom::OnMouseLeave(WPARAM, LPARAM) {
    m_decor.OnMouseLeave(this, m_bHover);
    return 0;
}

BOOL CButtonCustom::PreTranslateMessage(MSG* pMsg) {
    m_decor.Relay(this, pMsg);
    return CWnd::PreTranslateMessage(pMsg);
}
