// CInfoPropDlg: the image properties dialog's page of file properties (name, folder, size, the
// three times and the attributes).
#pragma once

#include "browser/richtextpage.h"

class CImageInfoDraw;

class CInfoPropDlg : public CRichTextPage {
    DECLARE_DYNAMIC(CInfoPropDlg)

public:
    static constexpr UINT kTextId = 1026;

    CInfoPropDlg();
    // The reader whose file lines the page shows (not owned); set before creation.
    void SetInfo(CImageInfoDraw* info) { m_pInfo = info; }

    BOOL OnInitDialog() override;

private:
    CImageInfoDraw* m_pInfo = nullptr;
};
