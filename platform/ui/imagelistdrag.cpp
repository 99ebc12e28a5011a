// Drag images of image lists: the picture that follows the pointer while a view drags one of
// its items (the folder tree's folder drag). It is no window of the window system: a small
// top-level Qt window of its own, frameless, never active, that input passes through, so the
// window under the pointer keeps getting the mouse while the picture floats over it. The
// picture shows every other pixel, in a checkerboard, so that what lies under it stays
// readable also where no compositing manager blends windows.
#include <QtGui/QBitmap>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include <memory>

#include "platform/ui/imagelist.h"
#include "platform/ui/winapi.h"
#include "platform/ui/wnd.h"

namespace {

// The pixels of the picture that show: every other one, where the picture is not transparent.
QBitmap SeeThroughMask(const QImage& picture, QSize size) {
    const QImage scaled = picture.convertToFormat(QImage::Format_ARGB32)
                              .scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QImage mask(size, QImage::Format_MonoLSB);
    mask.setColorCount(2);
    mask.setColor(0, qRgb(255, 255, 255));  // 0: hidden
    mask.setColor(1, qRgb(0, 0, 0));        // 1: shown
    mask.fill(0);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (((x + y) & 1) == 0 && qAlpha(scaled.pixel(x, y)) > 0) mask.setPixel(x, y, 1);
    return QBitmap::fromImage(mask);
}

class DragImageWindow : public QWidget {
public:
    explicit DragImageWindow(QImage picture)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                               Qt::WindowDoesNotAcceptFocus),
          picture_(std::move(picture)) {
        setObjectName(QStringLiteral("KovantaDragImage"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
        const QSize size = picture_.deviceIndependentSize().toSize();
        resize(size);
        setMask(SeeThroughMask(picture_, size));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(QPoint(0, 0), picture_);
    }

private:
    QImage picture_;
};

struct Drag {
    HIMAGELIST list = nullptr;
    POINT hotspot{0, 0};
    HWND lock = nullptr;
    POINT at{0, 0};  // the hot spot, relative to the lock window's frame
    bool entered = false;
    bool shown = false;
    std::unique_ptr<DragImageWindow> window;
};

// One drag at a time, on the user-interface thread.
std::unique_ptr<Drag>& Current() {
    static std::unique_ptr<Drag> drag;
    return drag;
}

POINT LockOrigin(HWND lock) {
    RECT frame{0, 0, 0, 0};
    if (lock && ::IsWindow(lock)) ::GetWindowRect(lock, &frame);
    return POINT{frame.left, frame.top};
}

// Puts the window where the drag says and shows or hides it.
void Place(Drag& drag) {
    const POINT origin = LockOrigin(drag.lock);
    drag.window->move(int(origin.x + drag.at.x - drag.hotspot.x), int(origin.y + drag.at.y - drag.hotspot.y));
    const bool visible = drag.entered && drag.shown;
    if (visible != drag.window->isVisible()) drag.window->setVisible(visible);
}

}  // namespace

BOOL ImageList_BeginDrag(HIMAGELIST list, int index, int hotspotX, int hotspotY) {
    const QImage picture = kovanta::ui::ImageListPicture(list, index);
    if (picture.isNull()) return FALSE;
    ImageList_EndDrag();
    auto drag = std::make_unique<Drag>();
    drag->list = list;
    drag->hotspot = POINT{hotspotX, hotspotY};
    drag->window = std::make_unique<DragImageWindow>(picture);
    Current() = std::move(drag);
    return TRUE;
}

BOOL ImageList_DragEnter(HWND lock, int x, int y) {
    Drag* drag = Current().get();
    if (!drag) return FALSE;
    drag->lock = lock;
    drag->at = POINT{x, y};
    drag->entered = drag->shown = true;
    Place(*drag);
    return TRUE;
}

BOOL ImageList_DragMove(int x, int y) {
    Drag* drag = Current().get();
    if (!drag) return FALSE;
    drag->at = POINT{x, y};
    Place(*drag);
    return TRUE;
}

BOOL ImageList_DragShowNolock(BOOL show) {
    Drag* drag = Current().get();
    if (!drag) return FALSE;
    drag->shown = show != FALSE;
    Place(*drag);
    return TRUE;
}

BOOL ImageList_DragLeave(HWND) {
    Drag* drag = Current().get();
    if (!drag) return FALSE;
    drag->entered = false;
    Place(*drag);
    return TRUE;
}

void ImageList_EndDrag() {
    Current().reset();
}

HIMAGELIST ImageList_GetDragImage(POINT* at, POINT* hotspot) {
    const Drag* drag = Current().get();
    if (!drag) return nullptr;
    if (at) {
        const POINT origin = LockOrigin(drag->lock);
        *at = POINT{origin.x + drag->at.x, origin.y + drag->at.y};
    }
    if (hotspot) *hotspot = drag->hotspot;
    return drag->list;
}

BOOL CImageList::DragEnter(CWnd* lock, POINT point) {
    return ImageList_DragEnter(lock ? lock->m_hWnd : nullptr, point.x, point.y);
}

BOOL CImageList::DragLeave(CWnd* lock) {
    return ImageList_DragLeave(lock ? lock->m_hWnd : nullptr);
}
