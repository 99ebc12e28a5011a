// A memory device context for flicker-free painting: it draws into an off-screen bitmap that
// covers a rectangle of the target and copies it onto the target in one block when destroyed.
#pragma once

#include "platform/gdi/crect.h"
#include "platform/gdi/dc.h"

class CMemDC : public CDC {
public:
    // The bitmap is compatible with `target` and as large as `rect`; the caller draws in the
    // target's own coordinates, and the rectangle starts filled with the button-face colour.
    // An empty rectangle makes a DC that draws nowhere and copies nothing.
    CMemDC(CDC* target, const CRect& rect);
    ~CMemDC() override;

private:
    CBitmap* m_bitmap = nullptr;     // owned; null for an empty rectangle
    CBitmap* m_oldBitmap = nullptr;  // selected back before the bitmap goes
    CDC* m_pDC = nullptr;            // not owned
    CRect m_rect;
};
