// The main frame's panes: views of the album document, each created by its run-time class. Until
// their contents come they draw an empty area in the body colour.
#pragma once

#include "platform/ui/view.h"

class CPaneView : public CView {
    DECLARE_DYNAMIC(CPaneView)

public:
    void OnDraw(CDC* dc) override;
    void OnPaint();

protected:
    DECLARE_MESSAGE_MAP()
};

// The folder pane is the browser's own view.
#include "browser/treeshellcustom.h"
// The thumbnail pane is the browser's own view.
#include "browser/thumbcontainer.h"

// The image information pane is the browser's own view.
#include "browser/infoviewex.h"

// The album view (albumview/albumview.h) inside the album container (uikit/albumcontainer.h).
#include "albumview/albumview.h"
#include "uikit/albumcontainer.h"
