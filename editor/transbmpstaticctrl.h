// The Image Size dialog's link picture: a static that draws the link bitmap at its top left on
// the ground the dialog gives its statics, the bitmap's surround (the colour of its top-left
// pixel) left out.
#pragma once

#include <memory>

#include "platform/ui/static.h"

class CZipTransBitmap;

class CTransBmpStaticCtrl : public CStatic {
public:
    // Loads the link bitmap of the current bundle.
    CTransBmpStaticCtrl();
    ~CTransBmpStaticCtrl() override;

    // The bitmap's size; 0 x 0 when the bundle has none.
    SIZE GetBitmapSize() const;

    void OnPaint();

protected:
    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<CZipTransBitmap> m_pBitmap;  // null when it could not be loaded
};
