// A painter on a device context's surface, clipped to the DC's clip region and drawing in
// logical units. Internal to platform/gdi.
#pragma once

#include <QPainter>

#include "platform/gdi/gdiimpl.h"

namespace kovanta::gdi {

class DcPainter {
public:
    explicit DcPainter(const Dc& dc, bool mapped = true) {
        const Surface s = dc.GetSurface();
        if (!s.image || s.image->isNull()) return;
        painter_.begin(s.image);
        if (!painter_.isActive()) return;
        painter_.setRenderHint(QPainter::Antialiasing, false);
        painter_.setRenderHint(QPainter::TextAntialiasing, true);
        QTransform base;
        if (s.flipped) base = QTransform(1, 0, 0, -1, 0, s.height);
        painter_.setWorldTransform(base);
        painter_.setClipRegion(dc.EffectiveClip());
        if (mapped) painter_.setWorldTransform(dc.Mapping() * base);
        mono_ = s.mono;
    }
    bool active() const { return painter_.isActive(); }
    bool mono() const { return mono_; }
    QPainter& operator*() { return painter_; }
    QPainter* operator->() { return &painter_; }

private:
    QPainter painter_;
    bool mono_ = false;
};

}  // namespace kovanta::gdi
