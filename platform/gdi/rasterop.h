// The pixel engine under the device context: raster operations on whole device units, in our
// own loops, because the painter has no three-operand operations and no pattern blits.
#pragma once

#include <QImage>
#include <QRegion>

#include "platform/gdi/gdiimpl.h"

namespace kovanta::gdi {

// Applies a three-operand raster operation (the operation's index byte) bit by bit to pattern,
// source and destination.
inline QRgb Rop3(BYTE rop, QRgb p, QRgb s, QRgb d) {
    switch (rop) {
        case 0x00: return 0xFF000000u;
        case 0xFF: return 0xFFFFFFFFu;
        case 0xCC: return s | 0xFF000000u;
        case 0xF0: return p | 0xFF000000u;
        case 0xAA: return d | 0xFF000000u;
        case 0x55: return ~d | 0xFF000000u;
        case 0x33: return ~s | 0xFF000000u;
        case 0x88: return (s & d) | 0xFF000000u;
        case 0xEE: return (s | d) | 0xFF000000u;
        case 0x66: return (s ^ d) | 0xFF000000u;
        case 0xC0: return (p & s) | 0xFF000000u;
        case 0x5A: return (p ^ d) | 0xFF000000u;
        case 0xA0: return (p & d) | 0xFF000000u;
        case 0xBB: return (~s | d) | 0xFF000000u;
        default: break;
    }
    QRgb out = 0;
    for (int i = 0; i < 8; ++i) {
        if (!(rop & (1 << i))) continue;
        out |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return out | 0xFF000000u;
}

// The three-operand index byte of a two-operand operation (pen with destination).
inline BYTE Rop2ToRop3(int rop2) {
    const int table = (rop2 - 1) & 15;  // bit (pen << 1 | dest)
    BYTE rop = 0;
    for (int i = 0; i < 8; ++i) {
        const int p = (i >> 2) & 1, d = i & 1;
        if (table & (1 << (p << 1 | d))) rop |= BYTE(1 << i);
    }
    return rop;
}

inline bool UsesPattern(BYTE rop) { return ((rop >> 4) & 0x0F) != (rop & 0x0F); }
inline bool UsesSource(BYTE rop) { return ((rop >> 2) & 0x33) != (rop & 0x33); }

// The colour of a brush at a device unit, or false where it leaves the destination alone (a
// hollow brush, or the gaps of a hatch in transparent background mode).
class BrushSampler {
public:
    BrushSampler() = default;
    BrushSampler(const Dc& dc, const Brush* brush);
    static BrushSampler Solid(COLORREF color, bool mono);
    bool empty() const { return kind_ == K::None; }
    // The one colour of a solid brush, as Sample gives it at every unit; false for any other.
    bool SolidColour(QRgb* out) const {
        if (kind_ != K::Solid) return false;
        *out = solid_;
        return true;
    }
    bool Sample(int x, int y, QRgb* out) const {
        switch (kind_) {
            case K::None: return false;
            case K::Solid: *out = solid_; return true;
            case K::Pattern: {
                const int px = Mod(x - org_.x(), pattern_.width());
                const int py = Mod(y - org_.y(), pattern_.height());
                const QRgb v = reinterpret_cast<const QRgb*>(pattern_.constScanLine(py))[px];
                if (!mono_) {
                    *out = v;
                    return true;
                }
                const bool set = (v & 0xFFFFFF) != 0;
                if (set) {
                    *out = one_;
                    return true;
                }
                if (zeroTransparent_) return false;
                *out = zero_;
                return true;
            }
        }
        return false;
    }

private:
    static int Mod(int a, int n) { return ((a % n) + n) % n; }
    enum class K { None, Solid, Pattern } kind_ = K::None;
    QRgb solid_ = 0;
    QImage pattern_;
    bool mono_ = false;
    QRgb one_ = 0, zero_ = 0;
    bool zeroTransparent_ = false;
    QPoint org_;
};

// Runs `rop` over a region of device units of the DC's surface, limited by its clip. `source`
// (may be null) is an image of the surface's pixel size whose pixel (0, 0) lies on the image
// pixel `sourceOrigin` of the surface.
void ApplyRop(const Dc& dc, const QRegion& deviceRegion, const BrushSampler& brush, BYTE rop,
              const QImage* source = nullptr, QPoint sourceOrigin = QPoint());

}  // namespace kovanta::gdi
