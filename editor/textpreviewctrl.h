// CTextPreviewCtrl: the preview of the text box dialog when the editor places or edits a text
// box. It shows the image fitted into the control, centred and framed in black (the frame
// inside the control), with the box
// being edited drawn over it as it will land on the image: at the box's position, scaled as
// the image is, cut at the image's edges, its ground left out when it is transparent. It keeps
// a pointer to the dialog's item (not a copy) and paints it afresh whenever it is invalidated;
// the image and its tone are fixed for the run of the dialog.
#pragma once

#include <vector>

#include "editor/editorimage.h"
#include "imaging/bitmap.h"
#include "platform/ui/static.h"
#include "uikit/base/textitem.h"

class CTextPreviewCtrl : public CStatic {
    DECLARE_DYNAMIC(CTextPreviewCtrl)

public:
    CTextPreviewCtrl() = default;

    void SetItem(TextItem* item) { m_pItem = item; }
    TextItem* GetItem() const { return m_pItem; }
    // The image the box is placed on (not owned: it outlives the dialog), the adjustment
    // values shown over it, and its tone (0 normal, 1 grey, 2 sepia), which the box's colours
    // follow. The values are applied to the reduced copy only.
    void SetImage(const kovanta::imaging::Bitmap* image,
                  std::vector<kovanta::editor::AdjustValue> values, int tone);

    // Where the image lies in the control and how many control pixels an image pixel takes;
    // empty and 0 before the first layout or without an image.
    RECT ImageRect() const { return m_rcImage; }
    double Scale() const { return m_scale; }

    virtual BOOL OnEraseBkgnd(CDC* dc);
    void OnPaint();

protected:
    DECLARE_MESSAGE_MAP()

private:
    // Fits the image into the client area once, and keeps a copy reduced to that size.
    void LayoutImage();

    TextItem* m_pItem = nullptr;
    const kovanta::imaging::Bitmap* m_pImage = nullptr;
    std::vector<kovanta::editor::AdjustValue> m_values;
    int m_tone = 0;
    bool m_laidOut = false;
    RECT m_rcImage{0, 0, 0, 0};
    double m_scale = 0.0;
    kovanta::imaging::Bitmap m_shown;
};
