// CInfoMetaDlg: the page that shows the Exif lines of an image (the information pane's "Info"
// tab and the image properties dialog's metadata tab).
#pragma once

#include "browser/richtextpage.h"

class CImageInfoDraw;

class CInfoMetaDlg : public CRichTextPage {
    DECLARE_DYNAMIC(CInfoMetaDlg)

public:
    static constexpr UINT kTextId = 1000;

    CInfoMetaDlg();
    // The reader whose lines the page shows (not owned); set before creation.
    void SetInfo(CImageInfoDraw* info) { m_pInfo = info; }
    // Fills the page from the reader's last read.
    void ShowInfo();
    // Empties the page.
    void ClearInfo();

    BOOL OnInitDialog() override;

private:
    CImageInfoDraw* m_pInfo = nullptr;
};
