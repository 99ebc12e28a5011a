// CTextItemPreview: the text box dialog's preview of the text object being edited. It keeps a
// pointer to the dialog's item (not a copy) and paints it afresh whenever it is invalidated:
// the text in the item's font, colours, transparency and alignment, centred on a pale ground.
#pragma once

#include "platform/ui/static.h"
#include "uikit/base/textitem.h"

class CTextItemPreview : public CStatic {
    DECLARE_DYNAMIC(CTextItemPreview)

public:
    static constexpr COLORREF kGround = 0xFBF4F0;

    CTextItemPreview() = default;

    void SetItem(TextItem* item) { m_pItem = item; }
    TextItem* GetItem() const { return m_pItem; }

    // Draws the item into `dc` over `client` (the ground is not painted).
    void DrawItemText(CDC* dc, const RECT& client) const;

    virtual BOOL OnEraseBkgnd(CDC* dc);
    void OnPaint();

protected:
    DECLARE_MESSAGE_MAP()

private:
    TextItem* m_pItem = nullptr;
};
