// The print dialog's page preview: the paper drawn to scale with its width and height written
// beside it (in inches or mm, after the user's measurement locale), and the picture placed on
// it as the printer will place it. It also tells whether the picture reaches beyond the
// printable area.
#pragma once

#include "editor/printgeometry.h"
#include "imaging/bitmap.h"
#include "platform/gdi/printsettings.h"
#include "platform/ui/wnd.h"

class CPrintPreviewCtrl : public CWnd {
public:
    static constexpr COLORREF kBackground = 0xFBF4F0;

    CPrintPreviewCtrl();
    ~CPrintPreviewCtrl() override;

    // The picture to show; the control keeps a small copy.
    void SetImage(const kovanta::imaging::Bitmap& picture);
    // The paper and placement to show; repaints.
    void Update(const kovanta::PrintSettings& settings, const kovanta::editor::PrintLayout& layout);
    BOOL IsClipped() const { return m_placed.clipped; }
    // Whether sizes are shown in inches (a U.S. measurement locale) rather than mm.
    static bool UsesInches();

    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);

private:
    kovanta::imaging::Bitmap m_thumbnail;
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
    int m_pictureXDpi = 0;
    int m_pictureYDpi = 0;
    kovanta::PrinterPage m_page;
    kovanta::editor::PlacedImage m_placed;
    int m_paperWidth = 0;   // tenths of a millimetre, as the paper lies
    int m_paperHeight = 0;

protected:
    DECLARE_MESSAGE_MAP()
};
